#pragma once
// The reverb's planner that fades the network out and in around every change of layout.

#include "brimvale/effects/pluginset/Planner.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** A layout change glides the gains to 0 over the fade time; the new layout is built once the
    fade has run out (counted by tick) and fades in. While hold is on, layout changes wait until
    it is released. */
class ClickFreePlanner final : public Planner {
public:
    static constexpr float kFadeTimeMs = 20.0f;

    ClickFreePlanner(Worker* engine, float sampleRate);

    void setHold(bool on) override;
    /** Starts the fade out (or defers while hold is on). */
    void rebuildLayout() override;
    /** Nothing while fading out: the rebuild recomputes them. */
    void updateFilters(float rampSeconds) override;
    void updateGains(float rampSeconds) override;

    /** Audio thread. Counts n processed samples off the fade; builds the layout when it ends. */
    void tick(int32_t n);
    /** Builds a pending layout at once. */
    void flush();

    bool isFading() const { return fadeCountdown > 0; }
    bool isRebuildPending() const { return rebuildPending; }

private:
    float fadeTime = kFadeTimeMs;
    int32_t fadeCountdown = 0;
    bool rebuildPending = false;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
