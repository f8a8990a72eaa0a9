/*
 * Maps an automation type number to its name, its default curve, its 0 to 1 scale and its display
 * text. The functions hold no state and sort types with the same small predicates, so a new type
 * may need an entry in several of them. normalize and denormalize are inverse pairs, branch by
 * branch, and must change together. Types without a branch of their own pass through both
 * unchanged and are shown as a percentage.
 */
#include "Model/Audio/AutomationTypeTable.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "Model/Project/TrackTemplate.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr uint32_t kDelayBeat = 11003;
constexpr uint32_t kDelayTiming = 11004;
constexpr uint32_t kCompressorRatio = 11015;
constexpr uint32_t kBrickwallThreshold = 11016;
constexpr uint32_t kBrickwallRelease = 11017;
constexpr uint32_t kFirstLoopSwitch = 11025;
constexpr uint32_t kLastLoopSwitch = 11043;
constexpr uint32_t kLoopFilterSwitch = 11045;
constexpr uint32_t kWhirlGrid = 11044;
constexpr uint32_t kFilterType = 11046;
constexpr uint32_t kSatType = 11068;
constexpr std::array<uint32_t, 8> kStripSwitches = {11047, 11050, 11051, 11052, 11058, 11059, 11060, 11067};

// Indexed by type minus kFirstSynth, so the order is part of the numbering, and the entries must
// reach as far as kLastSynth.
constexpr std::array<const char*, 30> kSynthNames = {
    "SY Octave",      "SY OSC1 Coarse", "SY OSC1 Fine",  "SY OSC1 Level",    "SY OSC2 Coarse", "SY OSC2 Fine",
    "SY OSC2 Level",  "SY Noise",       "SY FLT Cutoff", "SY FLT Res",       "SY FLT Dist",    "SY ENV Amount",
    "SY Amp Level",   "SY Attack",      "SY Decay",      "SY Sustain",       "SY Release",     "SY FLT Attack",
    "SY FLT Decay",   "SY FLT Sustain", "SY FLT Release", "SY LFO Frequency", "SY LFO Pitch",  "SY LFO Cutoff",
    "SY LFO PWM",     "SY Chorus Rate", "SY Chorus Depth", "SY Chorus Mix",  "SY Delay Feedback", "SY Delay Mix"};

constexpr std::array<const char*, 24> kEffectParamNames = {
    "Mix",  "Rate", "Depth", "Feedback", "Threshold", "Attack", "Release", "Drive", "Bass",  "Treble", "Gain",     "Time",
    "Pan",  "Damp", "Width", "Mid",      "Phase",     "Shape",  "Dirt",    "Tone",  "Slew",  "Reso",   "PreDelay", "Diff"};

// Indexed by type minus kFirstNamedEffectType: an entry put in the middle would shift the names of
// all types after it.
constexpr std::array<const char*, 70> kEffectTypeNames = {
    "Delay Beat", "Delay Timing", "EQ1 Gain", "EQ1 Freq", "EQ2 Gain", "EQ2 Freq", "EQ3 Gain", "EQ3 Freq",
    "EQ4 Gain", "EQ4 Freq", "Filter Freq", "Filter Reso", "Compressor Ratio", "Brickwall Threshold",
    "Brickwall Release", "Gate Range", "Wah Pedal", "Wah Tracking", "Enhancer Low Depth", "Enhancer Low Tune",
    "Enhancer Hi Depth", "Enhancer Hi Tune", "WhirlFX Backspin", "WhirlFX Reverse", "WhirlFX Tapestart",
    "WhirlFX Scratch", "WhirlFX TapeStop 1", "WhirlFX Slowdown", "WhirlFX TapeStop 2", "WhirlFX Stutter 8",
    "WhirlFX Stutter 6", "WhirlFX Stutter 4", "WhirlFX Stutter 3", "WhirlFX Stutter 2", "WhirlFX Slur 2",
    "WhirlFX Slur 4", "WhirlFX Cycle 4", "WhirlFX Cycle 2", "WhirlFX Cycle 1", "WhirlFX Staccato", "WhirlFX Mute",
    "WhirlFX Grid", "WhirlFX Filter", "Filter Type", "Filter Bypass", "Filter LoCut", "Filter HiCut",
    "Comp Bypass", "Comp AutoMakeUp", "Comp AutoRel", "Comp Ratio", "Comp Thresh", "Comp Attack", "Comp Release",
    "Comp MakeUp", "Gate Bypass", "Gate SC", "Gate Listen", "Gate Range", "Gate Thresh", "Gate Attack",
    "Gate Release", "Gate Freq", "Gate Q", "Sat Bypass", "Sat Type", "Sat Drive", "Sat EQ Lo", "Sat EQ Hi",
    "Sat Gain"};

// Gains and frequencies of the four bands alternate: 11005, 11007, 11009 and 11011 are gains, and
// the even numbers 11006 to 11012 are the frequencies.
bool isEqGain(uint32_t type) {
    return type >= 11005 && type <= 11011 && (type - 11005) % 2 == 0;
}

bool isEqFrequency(uint32_t type) {
    return type >= 11006 && type <= 11012 && (type - 11006) % 2 == 0;
}

bool isStripSwitch(uint32_t type) {
    for (uint32_t t : kStripSwitches)
        if (t == type) return true;
    return false;
}

// Narrower than isSwitch: only types whose text is On or Off. Delay beat, delay timing, the grid
// and the filter and saturation types also step, but valueText gives them words of their own.
bool isOnOffSwitch(uint32_t type) {
    return type == AutomationTypeTable::kMute || (type >= kFirstLoopSwitch && type <= kLastLoopSwitch) ||
           type == kLoopFilterSwitch || isStripSwitch(type);
}

std::string format(const char* pattern, double value) {
    // Longer results are cut to 63 characters. The pattern must hold exactly one conversion, and
    // that for a double.
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string percent(float value) {
    return format("%.0f%%", double(value) * 100.0);
}

} // namespace

// Types whose values jump from one setting to the next. The range from kFirstLoopSwitch to
// kLoopFilterSwitch takes in the grid, 11044, as well; kFirstSynth is the octave, the first synth
// name.
bool AutomationTypeTable::isSwitch(uint32_t type) {
    return type == kMute || type == kFirstSynth || type == kDelayBeat || type == kDelayTiming ||
           type == kCompressorRatio || (type >= kFirstLoopSwitch && type <= kLoopFilterSwitch) ||
           type == kFilterType || isStripSwitch(type) || type == kSatType;
}

int32_t AutomationTypeTable::defaultCurve(uint32_t type) {
    // 0 is a step and 2 a ramp in AutomationLane. A ramp between two settings would pass through
    // values in between, such as 0.5 between off and on.
    return isSwitch(type) ? 0 : 2;
}

float AutomationTypeTable::normalize(float v, uint32_t type) {
    // A fourth root gives the quiet end more room: a sixteenth of kMaxVolume sits at 0.5, since
    // 0.5 to the fourth power is 0.0625.
    if (type == kVolume) return std::pow(v / kMaxVolume, 0.25f);
    // The direction is reversed: pan 1 maps to 0, pan 0 to 0.5 and pan -1 to 1.
    if (type == kPan) return (1.0f - v) / 2.0f;
    // Below 1 the root would be taken of a negative number and give NaN, so such values map to 0.
    if (type == kDelayBeat) return v < 1.0f ? 0.0f : std::sqrt((v - 1.0f) / 63.0f);
    if (type == kDelayTiming) return (v - 1.0f) / 2.0f;
    if (isEqGain(type)) return (v + 24.0f) / 48.0f;
    // A square law over 20 to 20000 Hz: 0.5 stands for 19980 * 0.25 + 20 = 5015 Hz. Values under
    // 20 map to 0 to keep the root real.
    if (isEqFrequency(type)) return v < 20.0f ? 0.0f : std::sqrt((v - 20.0f) / 19980.0f);
    // Covers -20 to 0 dB, so -5 dB becomes 0.75.
    if (type == kBrickwallThreshold) return (v + 20.0f) / 20.0f;
    if (type == kBrickwallRelease) return (v - 3.0f) / 997.0f;
    if (type == kWhirlGrid) return (v - 0.0625f) / 0.4375f;
    if (type == kFilterType) return v / 2.0f;
    return v;
}

// Nothing is clamped or rounded: n outside 0 to 1 leaves the parameter's range, and stepped types
// can get values in between, such as 16.75 for a delay beat at 0.5.
float AutomationTypeTable::denormalize(float n, uint32_t type) {
    if (type == kVolume) return n * n * n * n * kMaxVolume;
    if (type == kPan) return 1.0f - 2.0f * n;
    if (type == kDelayBeat) return 63.0f * n * n + 1.0f;
    if (type == kDelayTiming) return 2.0f * n + 1.0f;
    if (isEqGain(type)) return 48.0f * n - 24.0f;
    if (isEqFrequency(type)) return 19980.0f * n * n + 20.0f;
    if (type == kBrickwallThreshold) return 20.0f * n - 20.0f;
    if (type == kBrickwallRelease) return 997.0f * n + 3.0f;
    if (type == kWhirlGrid) return 0.4375f * n + 0.0625f;
    if (type == kFilterType) return 2.0f * n;
    return n;
}

std::string AutomationTypeTable::name(uint32_t type) {
    switch (type) {
    case kVolume: return "Volume";
    case kPan: return "Pan";
    case kMute: return "Mute";
    case 4: return "Send Level 1";
    case 5: return "Send Level 2";
    case 6: return "Send Level 3";
    default: break;
    }
    if (type >= kFirstSynth && type <= kLastSynth) return kSynthNames[type - kFirstSynth];
    // The upper limit comes from the array's size, so a name added at the end is picked up without
    // another change.
    if (type >= kFirstEffectParam && type < kFirstEffectParam + kEffectParamNames.size())
        return kEffectParamNames[type - kFirstEffectParam];
    if (type >= kFirstNamedEffectType && type <= kLastNamedEffectType)
        return kEffectTypeNames[type - kFirstNamedEffectType];
    // An unknown type has an empty name, which callers can test for.
    return {};
}

std::string AutomationTypeTable::valueText(float v, uint32_t type) {
    const double d = v;
    if (type == kVolume) return TrackTemplate::getStringForVolume(v) + "dB";
    if (type == kPan) return TrackTemplate::getStringForPan(v);
    // Comes before the more specific tests; the saturation type is not in this group, so it still
    // reaches its Tube or Tape text.
    if (isOnOffSwitch(type)) return platform::L(v >= 0.5f ? "On" : "Off");
    if (type == kDelayBeat) return format("1/%.0f", d);
    if (type == kDelayTiming) return platform::L(v == 3.0f ? "Triplet" : v == 2.0f ? "Dotted" : "Normal");
    if (isEqGain(type) || type == kBrickwallThreshold) return format("%.1fdB", d);
    if (isEqFrequency(type)) return format("%.0fHz", d);
    if (type == kBrickwallRelease) return format("%.0fms", d);
    // 1/16, 1/8 and 1/4 are powers of two, which a float holds exactly, so comparing with == works
    // for them.
    if (type == kWhirlGrid) return v == 0.0625f ? "1/16" : v == 0.125f ? "1/8" : v == 0.25f ? "1/4" : "1/2";
    if (type == kFilterType) return platform::L(v == 2.0f ? "BP" : v == 1.0f ? "HP" : "LP");
    if (type == kSatType) return platform::L(v >= 0.5f ? "Tube" : "Tape");
    return percent(v);
}

} // namespace tonaro
