#pragma once
// The multi-delay: two lines in a stereo, cross or ping-pong routing.

#include "brimvale/effects/pluginset/delays/DelaysAlgo.h"

namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE {

/** Per-line parameters (ids 0..7 line A, 8..15 line B: delay ms, feedback %, low cut Hz,
    high cut Hz, mix %, pan) and three routings: "Stereo" (each line on its own channel),
    "Cross" (the left input through line B, whose output feeds line A) and "Ping-Pong" (the mono
    sum into both lines, fed back from the longer one). */
class MultiDelaysAlgo final : public DelaysAlgo {
public:
    enum Routing : int32_t { kPingPong = 1, kStereo = 2, kCross = 3 };
    // Parameter ids of line A; line B's are 8 higher.
    enum ParameterId : int32_t { kDelay = 0, kFeedback = 1, kLowCut = 2, kHighCut = 4, kMix = 6, kPanA = 7 };
    static constexpr int32_t kLineBOffset = 8;
    static constexpr int32_t kPanB = 15;
    static constexpr int32_t kRoutingSetup = 17;

    MultiDelaysAlgo(int32_t maxBlockSize, double sampleRate);

    /** Audio thread. Before the routing setup (id 17, value 2) arrives only that id is handled,
        and line values only while the lines are there. */
    void setParameter(int32_t id, double value) override;
    /** The routine of a routing code; other codes change nothing. */
    void setRouting(int32_t code);

    float dryTarget(int32_t line) { return lines[size_t(line)]->dry.getTarget(); }
    float wetTarget(int32_t line) { return lines[size_t(line)]->wet.getTarget(); }
    float feedbackTarget(int32_t line) { return lines[size_t(line)]->feedback.getTarget(); }
    float panTarget(int32_t line) { return lines[size_t(line)]->pan.getTarget(); }

protected:
    void route(float** inputs, float** outputs, int32_t frames) override;

private:
    using Routine = void (MultiDelaysAlgo::*)(float**, float**, int32_t);

    void setLineParameter(Line& line, int32_t parameter, float value, bool isLineB);
    /** Audio thread. The output stage of one sample. */
    void mixOutputs(float** inputs, float** outputs, int32_t n);
    void routeStereo(float** inputs, float** outputs, int32_t frames);
    void routeCross(float** inputs, float** outputs, int32_t frames);
    void routePingPong(float** inputs, float** outputs, int32_t frames);

    Routine routine = &MultiDelaysAlgo::routeStereo;
    bool perLineHandler = false;
};

} // namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE
