/*
 * Holds back a layout change until the gains have faded out: rebuildLayout starts a countdown, and
 * tick or flush ends it with buildLayout. Filter and gain updates are dropped meanwhile.
 */
#include "brimvale/effects/pluginset/ClickFreePlanner.h"

#include <algorithm>
#include <cmath>

#include "brimvale/effects/pluginset/Worker.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

ClickFreePlanner::ClickFreePlanner(Worker* worker, float rate) : Planner(worker, rate) {}

void ClickFreePlanner::setHold(bool on) {
    Planner::setHold(on);
    if (!on && rebuildPending) rebuildLayout();
}

void ClickFreePlanner::rebuildLayout() {
    if (hold) {
        rebuildPending = true;
        return;
    }
    // 20 ms at 48 kHz makes 960 samples. The minimum of 1 matters because tick and flush take a
    // count of 0 as no fade and would not build.
    const int32_t n = std::max(1, int32_t(std::trunc(fadeTime * sampleRate / 1000.0f)));
    if (engine != nullptr) engine->setGains(n, 0.0f, 0.0f);
    fadeCountdown = n;
    rebuildPending = false;
}

void ClickFreePlanner::updateFilters(float rampSeconds) {
    if (fadeCountdown <= 0) Planner::updateFilters(rampSeconds);
}

void ClickFreePlanner::updateGains(float rampSeconds) {
    if (fadeCountdown <= 0) Planner::updateGains(rampSeconds);
}

void ClickFreePlanner::tick(int32_t n) {
    if (fadeCountdown <= 0) return;
    fadeCountdown -= n;
    if (fadeCountdown > 0) return;
    fadeCountdown = 0;
    buildLayout();
}

void ClickFreePlanner::flush() {
    if (fadeCountdown <= 0) return;
    fadeCountdown = 0;
    buildLayout();
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
