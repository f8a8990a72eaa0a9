#pragma once
// The state and shared operations of the effect set's two-line delays.

#include <memory>
#include <vector>

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/DelayBlend.h"
#include "brimvale/effects/dsp/FadeObject.h"
#include "brimvale/effects/dsp/FilterLCHC.h"
#include "brimvale/effects/dsp/Rms.h"

namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE {

namespace Dsp = BRIMVALE_DSP_NAMESPACE;

/** Two delay lines (A on the left channel, B on the right), each with a low-cut/high-cut
    filter, a feedback state and dry, wet, feedback, pan and duck gains; a side-chain level above
    -40 dB ducks the wet signal. Stereo in and out with a mono side chain only. A derived class
    wires the lines (the routing) and maps the parameters. The lines are made when stereo is
    accepted: until then there are none, so nothing routes and the delay reads 0. */
class DelaysAlgo : public Dsp::Algo<double> {
public:
    static constexpr float kMaxDelayMs = 6001.0f;
    static constexpr float kStartDelayMs = 500.0f;
    static constexpr float kBlendMs = 500.0f;
    static constexpr float kLowCutHz = 50.0f;
    static constexpr float kHighCutHz = 15000.0f;
    static constexpr float kDuckSeconds = 0.2f;
    static constexpr float kDuckThreshold = 0.01f; // -40 dB of full scale
    static constexpr float kSideChainTimeMs = 11.3265f;

    DelaysAlgo(int32_t maxBlockSize, double sampleRate);
    ~DelaysAlgo() override;

    /** Enables or disables gliding of every line, filter and ramp; switching on also resets. */
    void setProcessing(bool on) override;
    /** Only stereo in, stereo out and a mono side chain; a new count makes new lines. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Audio thread. Releases the ducking, then runs the routing. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. Ducks by the side chain's level at the end of the block, then runs the routing. */
    void processWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) override;
    /** Audio thread. Ends running blends and filter glides. */
    void processSilence(int32_t frames) override;
    /** Id 0: the delay of line A plus that of line B (ms); 0 for other ids. */
    double getParameter(int32_t id) override;
    int32_t initialize() override { return Dsp::kAlgoAccepted; }
    int32_t terminate() override { return Dsp::kAlgoAccepted; }
    /** Clears the lines, filters and feedback states. */
    void reset() override;

    /** The delay of a line in ms; 0 for a line not made. */
    float delayMs(int32_t line) const;
    bool isDucking() const { return ducking != 0; }
    int32_t routingCode() const { return routing; }
    int32_t channelCount() const { return int32_t(lines.size()); }

protected:
    struct Line {
        Line(int32_t maxBlockSize, double sampleRate);
        Dsp::DelayBlend delay;
        Dsp::FilterLCHC filter;
        float feedbackState = 0.0f;
        Dsp::FadeObject dry;
        Dsp::FadeObject wet;
        Dsp::FadeObject feedback;
        Dsp::FadeObject pan;
        Dsp::FadeObject duck;
        Dsp::FadeObject* ramps[5] = {&dry, &wet, &feedback, &pan, &duck};
    };

    /** Audio thread. The routing of one block over both lines. */
    virtual void route(float** inputs, float** outputs, int32_t frames) = 0;
    /** Audio thread. One filter step, then the clip to +-1. */
    static float filterAndClip(Dsp::FilterLCHC& filter, float input);
    /** Audio thread. Writes into the delay line; its output becomes the feedback state. */
    static float writeLine(Line& line, float x);
    /** Audio thread. filterAndClip, then writeLine. */
    static float stepLine(Line& line, Dsp::FilterLCHC& filter, float input) {
        return writeLine(line, filterAndClip(filter, input));
    }
    void buildLines(int32_t count);
    bool hasLines() const { return !lines.empty(); }
    void setDuckTargets(float target);
    Line& lineA() { return *lines[size_t(channelA)]; }
    Line& lineB() { return *lines[size_t(channelB)]; }

    int32_t inputChannels = 1;
    int32_t outputChannels = 1;
    int32_t channelA = 0;
    int32_t channelB = 0;
    int32_t routing = 2;
    uint8_t ducking = 0;
    std::vector<std::unique_ptr<Line>> lines;
    std::unique_ptr<Dsp::Rms> sideChainLevel;
};

} // namespace Brimvale::PluginSet::DelaysPlugin::Algo32::inline BRIMVALE_SIDE
