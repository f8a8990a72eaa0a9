/*
 * Adds a held peak and a maximum per channel to the base ballistics. For each level the base class
 * calls decay, when it has a clock, and then holdPeak; both report a moved peak through changed,
 * so the views are told even if the position stays. Peaks are kept as linear levels and mapped
 * only when queried.
 */
#include "brimvale/sdk/pluginset/VuMeterPhData.h"

#include <algorithm>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

VuMeterPhData::VuMeterPhData(uint32_t capacity, std::vector<int32_t> ids, EditController* owner)
    : VuMeterData(capacity, std::move(ids), owner), held(capacity, 0.0f), maximum(capacity, 0.0f),
      holdTimer(capacity, kHoldSeconds) {}

bool VuMeterPhData::valueForId(int32_t id, float& value) const {
    const bool heldId = id >= kFirstHeldId && id <= kLastHeldId;
    const bool maximumId = id >= kFirstMaximumId && id <= kLastMaximumId;
    if (!heldId && !maximumId) return VuMeterData::valueForId(id, value);
    // Id 5034 gives the held peak of channel 1, and id 5010 its maximum.
    const size_t channel = size_t(id - (heldId ? kFirstHeldId : kFirstMaximumId));
    if (channel >= held.size()) return false; // no such channel
    value = mapToDisplay(heldId ? held[channel] : maximum[channel]);
    return true;
}

void VuMeterPhData::ensureCapacity(uint32_t n) {
    if (n != held.size()) {
        held.assign(n, 0.0f);
        maximum.assign(n, 0.0f);
        holdTimer.assign(n, kHoldSeconds);
    }
    VuMeterData::ensureCapacity(n);
}

float VuMeterPhData::decay(int32_t index, bool& changed, double dt) {
    const float fallback = VuMeterData::decay(index, changed, dt);
    const size_t i = size_t(index);
    if (i >= held.size()) return fallback;
    holdTimer[i] -= float(dt);
    // Once the hold time is used up, the peak falls at every update: at rate 2 with dt 0.1, 0.5
    // becomes 0.4. A long dt makes the factor negative, which the silent test turns into 0.
    if (holdTimer[i] <= 0.0f) {
        float next = held[i] * (1.0f - peakDecayRate * float(dt));
        if (next < kSilentLevel) next = 0.0f;
        if (next != held[i]) changed = true;
        held[i] = next;
        holdTimer[i] = 0.0f;
    }
    return fallback;
}

void VuMeterPhData::holdPeak(int32_t index, bool& changed, float level) {
    const size_t i = size_t(index);
    if (i >= held.size()) return;
    if (level > held[i]) {
        held[i] = level;
        holdTimer[i] = holdTime;
        changed = true;
    } else if (level == held[i]) {
        // A level equal to the peak renews the hold time but moves nothing, so changed is left
        // alone.
        holdTimer[i] = holdTime;
    }
    maximum[i] = std::max(maximum[i], held[i]);
}

void VuMeterPhData::resetMaxima() {
    std::fill(maximum.begin(), maximum.end(), 0.0f);
    maxValue = 0.0f;
}

// Works on the linear levels only; the hold timers keep their values and no update is sent.
void VuMeterPhData::clear() {
    std::fill(displayed.begin(), displayed.end(), 0.0f);
    std::fill(held.begin(), held.end(), 0.0f);
    resetMaxima();
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
