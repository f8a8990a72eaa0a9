/*
 * Turns incoming levels into display positions. A level is merged with those of the same clock
 * reading, limited to maxLevel, held up by the fallen-back old level, passed through the attack
 * and holdPeak hooks and mapped through a scale table. The linear level stays in displayed for the
 * next fall-back, while CurveData stores the mapped position. Views are told only when the
 * position or a subclass's peak has changed.
 */
#include "brimvale/sdk/pluginset/VuMeterData.h"

#include <algorithm>
#include <cmath>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kPowerLawEntries = 45;
constexpr double kPowerOffset = 0.707237823506417;
constexpr double kPowerExponent = 0.7;
constexpr double kPowerScale = 0.32 / 14.120142283692005;
constexpr double kLogOffset = 2.9995654882259823;
constexpr double kLogSlope = 0.5037037002455406;
constexpr double kSecondsPerMs = 0.001;

// Entry 0 stays 0, since the power law would raise a negative number to 0.7 there and give NaN.
// Entries 1 to 44 follow the power law, and from 45 on a logarithm takes over near 0.32 and
// reaches 1.0 at entry 999.
std::vector<double> makeScaleTable() {
    std::vector<double> table(VuMeterData::kScaleEntries, 0.0);
    for (int32_t i = 1; i < kPowerLawEntries; ++i)
        table[size_t(i)] = std::pow(i - kPowerOffset, kPowerExponent) * kPowerScale;
    for (int32_t i = kPowerLawEntries; i < VuMeterData::kScaleEntries; ++i)
        table[size_t(i)] = (std::log10(double(i)) - kLogOffset) * kLogSlope + 1.0;
    return table;
}

} // namespace

VuMeterData::VuMeterData(uint32_t capacity, std::vector<int32_t> ids, EditController* owner)
    : CurveData(capacity, ids, owner), firstId(ids.empty() ? 0 : ids.front()), lastTime(capacity, 0.0),
      displayed(capacity, 0.0f), pending(ids.size()), scaleTable(makeScaleTable()) {}

int32_t VuMeterData::channelOf(int32_t id) const {
    // Ids without gaps are found by distance: with first id 200, id 203 gives 3. idAt confirms the
    // guess, and slotOf answers for lists with gaps.
    const int32_t guess = id - firstId;
    if (guess >= 0 && uint32_t(guess) < idCount() && idAt(uint32_t(guess)) == id) return guess;
    return slotOf(id);
}

void VuMeterData::storeViewValue(float& field, float value) {
    const bool differs = field != value;
    field = value;
    if (differs) deferUpdate(firstId);
}

void VuMeterData::setValueForId(int32_t id, float value) {
    if (id == kChannelCountId) {
        channels = int32_t(value);
        deferUpdate(kChannelCountId);
        return;
    }
    if (id == kAuxValueId) return storeViewValue(auxValue, value);
    if (id == kMaxValueId) return storeViewValue(maxValue, value);
    const int32_t i = channelOf(id);
    if (i < 0 || uint32_t(i) >= displayed.size()) return;

    double dt = 0.0;
    float fallback = 0.0f;
    bool changed = false;
    double nowMs = 0.0;
    // Without a clock, dt and fallback stay 0, so a lower level shows at once and nothing is
    // merged.
    if (clockMilliseconds(nowMs)) {
        const double now = nowMs * kSecondsPerMs;
        dt = now - lastTime[size_t(i)];
        // No time has passed for this channel, so only the highest level is kept: 0.2 then 0.5
        // leaves 0.5 for the next update with a new time.
        if (dt == 0.0) {
            Pending& merged = pending[size_t(i)];
            merged.value = merged.set ? std::max(merged.value, value) : value;
            merged.set = true;
            return;
        }
        fallback = decay(i, changed, dt);
        lastTime[size_t(i)] = now;
    }
    if (pending[size_t(i)].set) {
        value = std::max(value, pending[size_t(i)].value);
        pending[size_t(i)] = Pending{};
    }
    float level = std::clamp(value, 0.0f, maxLevel);
    // With 0.5 displayed and a fallback of 0.4, a level of 0.3 shows as 0.4, 0.45 stays as it is,
    // and 0.6 goes through attack.
    if (level < fallback)
        level = fallback;
    else if (level > displayed[size_t(i)])
        level = attack(i, level, dt);
    if (level < kSilentLevel) level = 0.0f;
    displayed[size_t(i)] = level;
    holdPeak(i, changed, level);

    const float position = mapToDisplay(level);
    float stored = 0.0f;
    CurveData::valueForId(id, stored);
    if (position != stored) {
        CurveData::setValueForId(id, position);
        changed = true;
    }
    if (changed) deferUpdate(firstId);
}

bool VuMeterData::valueForId(int32_t id, float& value) const {
    switch (id) {
    case kChannelCountId: value = float(channels); return true;
    case kMinLevelId: value = minLevel; return true;
    case kMaxLevelId: value = maxLevel; return true;
    case kMaxValueId: value = maxValue; return true;
    case kAuxValueId: value = auxValue; return true;
    default: return CurveData::valueForId(id, value);
    }
}

void VuMeterData::ensureCapacity(uint32_t n) {
    if (n != displayed.size()) {
        lastTime.assign(n, 0.0);
        displayed.assign(n, 0.0f);
    }
    CurveData::ensureCapacity(n);
}

float VuMeterData::decay(int32_t index, bool&, double dt) {
    // At rate 2, a level of 0.5 falls to 0.4 after 0.1 s. From 0.5 s on the product is zero or
    // negative, and the test below turns it into 0.
    const float fallback = float(displayed[size_t(index)] * (1.0 - decayRate * dt));
    return fallback < kSilentLevel ? 0.0f : fallback;
}

float VuMeterData::mapToDisplay(float level) const {
    // Level 1.0 rounds to entry 707, about 0.92 of the scale; the default maxLevel reaches entry
    // 999.
    const int32_t index = std::clamp(int32_t(std::floor(level * scaleFactor + 0.5)), 0, kScaleEntries - 1);
    const double position = scaleTable[size_t(index)];
    // Levels below about 0.0007 round to entry 0; those not under minLevel show half of entry 1,
    // so a faint signal stays visible.
    if (position == 0.0 && level >= minLevel) return float(scaleTable[1] * 0.5);
    return float(position);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
