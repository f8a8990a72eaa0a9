/*
 * Reads and writes effect parameters by number and translates those numbers to automation types
 * and back. A table built at first use holds, for each index, the classes that have such a
 * parameter with their getter and setter; find() walks that list and takes the first entry whose
 * class matches the effect. Both get() and set() go through find(), and set() then shapes the
 * value to what the index takes. The translation needs no effect: it is a forward rule, and a
 * reverse list filled by running that rule over every index.
 */
#include "Model/Effects/EffectParameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

#include "Model/Effects/EffectAccessors.h"
#include "Model/Effects/SNBrimvaleBeatloom.h"
#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNDravikAmpSim.h"
#include "Model/Effects/SNDravikBitReduction.h"
#include "Model/Effects/SNDravikChorus.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikEarlyReflections.h"
#include "Model/Effects/SNDravikEchoTemplate.h"
#include "Model/Effects/SNDravikEnhancer.h"
#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "Model/Effects/SNDravikNonLinearReverb.h"
#include "Model/Effects/SNDravikOverdrive.h"
#include "Model/Effects/SNDravikPanTremolo.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "Model/Effects/SNDravikRotarySpeaker.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "Model/Effects/SNDravikTalkBox.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Model/Effects/SNDravikWahPedal.h"
#include "Sonnery/Effects/SNDelay.h"
#include "Sonnery/Effects/SNFilter.h"

namespace tonaro {

namespace {

// Index ranges of the class-specific parameters
constexpr uint32_t kSharedCount = 24;
// Indices 24 to 99 lie between the shared and the specific ones; their lists stay empty, so find()
// yields nothing for them.
constexpr uint32_t kFirstSpecific = 100;
// A trigger's index is 152 plus its number in SNBrimvaleBeatloom, so triggers 0 to 18 fill 152 to
// 170.
constexpr uint32_t kFirstLoopTrigger = 152;
constexpr uint32_t kLastLoopTrigger = 170;
constexpr uint32_t kLoopGrid = 171;
constexpr uint32_t kLoopFilter = 172;
// The strip takes the rest of the space: its parameter 0 is index 173 and parameter 25 is 198,
// which is kLastIndex.
constexpr uint32_t kFirstStripParam = 173;
// Added to a strip index to give its automation type: 173 becomes 11047 and 198 becomes 11072.
constexpr uint32_t kStripTypeOffset = 10874;
// The one shared index without an automation type.
constexpr uint32_t kSync = 12;

/** A getter and setter pair of one class; `arg` is a band or parameter number. */
struct Binding {
    // Must have answered true before get or set is called, since both cast without a check.
    bool (*matches)(const SNEffectTemplate&);
    float (*get)(const SNEffectTemplate&, int);
    void (*set)(SNEffectTemplate&, int, float);
    // Handed to get and set on each call; the functions made by plain() ignore it.
    int arg = 0;
};

// Tests the object's real class, so an object of a derived class also matches an entry for its
// base.
template <typename C> bool isA(const SNEffectTemplate& e) {
    // Decided at compile time; through it index 0 reaches dryWet on every effect without a cast at
    // run time.
    if constexpr (std::is_base_of_v<C, SNEffectTemplate>) return true; // every effect is one
    else return dynamic_cast<const C*>(&e) != nullptr;
}

using effect_accessors::callSet;

// The accessors are template arguments, so the lambdas need no captures and turn into plain
// function pointers. What the getter returns becomes a float, true giving 1. The static_cast is
// valid only because find() has asked isA for the same class.
template <typename C, auto Get, auto Set> Binding plain() {
    return {&isA<C>, [](const SNEffectTemplate& e, int) { return float((static_cast<const C&>(e).*Get)()); },
            [](SNEffectTemplate& e, int, float v) { callSet(static_cast<C&>(e), Set, v); }};
}

/** Accessors that take a band or parameter number first. */
template <typename C, auto Get, auto Set> Binding numbered(int arg) {
    // One pair of lambdas serves all numbers of an accessor pair; the number travels in arg, so
    // the entries for band 1 and band 4 differ just in that field.
    return {&isA<C>, [](const SNEffectTemplate& e, int n) { return float((static_cast<const C&>(e).*Get)(n)); },
            [](SNEffectTemplate& e, int n, float v) { callSet(static_cast<C&>(e), Set, n, v); }, arg};
}

#define TONARO_PARAM(Class, getter, setter) plain<Class, &Class::getter, &Class::setter>()

using Table = std::array<std::vector<Binding>, EffectParameters::kLastIndex + 1>;

// Fills indices 0 to 22. Each assignment replaces the whole list of its index, so this has to run
// before addDravikSpecific(), which appends the set reverb to 8, 9 and 11 and gives 23 its only
// entry.
void addDravikShared(Table& t) {
    t[0] = {TONARO_PARAM(SNEffectTemplate, dryWet, setDryWet)};
    t[1] = {TONARO_PARAM(SNDravikChorus, rate, setRate),       TONARO_PARAM(SNDravikFlanger, rate, setRate),
            TONARO_PARAM(SNDravikPhaser, rate, setRate),       TONARO_PARAM(SNDravikPanTremolo, rate, setRate),
            TONARO_PARAM(SNDravikRotarySpeaker, rate, setRate), TONARO_PARAM(SNDravikBitReduction, rate, setRate),
            TONARO_PARAM(SNDravikTalkBox, rate, setRate),      TONARO_PARAM(SNDravikWahPedal, rate, setRate)};
    t[2] = {TONARO_PARAM(SNDravikChorus, depth, setDepth),       TONARO_PARAM(SNDravikFlanger, depth, setDepth),
            TONARO_PARAM(SNDravikPhaser, depth, setDepth),       TONARO_PARAM(SNDravikBitReduction, depth, setDepth),
            TONARO_PARAM(SNDravikTalkBox, depth, setDepth),      TONARO_PARAM(SNDravikWahPedal, depth, setDepth)};
    t[3] = {TONARO_PARAM(SNDelay, feedback, setFeedback),          TONARO_PARAM(SNDravikFlanger, feedback, setFeedback),
            TONARO_PARAM(SNDravikPhaser, feedback, setFeedback),   TONARO_PARAM(SNDravikTapeDelay, feedback, setFeedback),
            TONARO_PARAM(SNDravikEchoTemplate, feedback, setFeedback)};
    t[4] = {TONARO_PARAM(SNDravikCompressor, threshold, setThreshold), TONARO_PARAM(SNDravikGate, threshold, setThreshold),
            TONARO_PARAM(SNBrimvaleBrickwall, getThreshold, setThreshold)};
    // One index can gather accessors of different names, here attackTime and attack; the index
    // fixes the automation type, the class decides which setter is reached.
    t[5] = {TONARO_PARAM(SNDravikCompressor, attackTime, setAttackTime), TONARO_PARAM(SNDravikLimiter, attackTime, setAttackTime),
            TONARO_PARAM(SNDravikGate, attackTime, setAttackTime), TONARO_PARAM(SNDravikTalkBox, attack, setAttack)};
    t[6] = {TONARO_PARAM(SNDravikCompressor, releaseTime, setReleaseTime),
            TONARO_PARAM(SNDravikLimiter, releaseTime, setReleaseTime),
            TONARO_PARAM(SNDravikGate, releaseTime, setReleaseTime),
            TONARO_PARAM(SNBrimvaleBrickwall, getRelease, setRelease), TONARO_PARAM(SNDravikTalkBox, release, setRelease)};
    t[7] = {TONARO_PARAM(SNDravikLimiter, drive, setDrive), TONARO_PARAM(SNDravikAmpSim, drive, setDrive),
            TONARO_PARAM(SNDravikOverdrive, drive, setDrive)};
    t[8] = {TONARO_PARAM(SNDravikShelfEQ, bass, setBass), TONARO_PARAM(SNDravikStereoWidth, low, setLow),
            TONARO_PARAM(SNDravikNonLinearReverb, lowEq, setLowEq), TONARO_PARAM(SNDravikEarlyReflections, lowEq, setLowEq)};
    t[9] = {TONARO_PARAM(SNDravikShelfEQ, treble, setTreble), TONARO_PARAM(SNDravikAmpSim, treble, setTreble),
            TONARO_PARAM(SNDravikStereoWidth, high, setHigh), TONARO_PARAM(SNDravikNonLinearReverb, highEq, setHighEq),
            TONARO_PARAM(SNDravikEarlyReflections, highEq, setHighEq)};
    t[10] = {TONARO_PARAM(SNDravikCompressor, gain, setGain), TONARO_PARAM(SNDravikGate, gain, setGain),
             TONARO_PARAM(SNDravikStereoWidth, gain, setGain), TONARO_PARAM(SNDravikOverdrive, outputGain, setOutputGain),
             TONARO_PARAM(SNDravikLimiter, outputGain, setOutputGain), TONARO_PARAM(SNDravikTapeDelay, volume34, setVolume34)};
    // For the stereo width this index is its delay. The time of SNDelay is not here but at 101,
    // where set() cuts it to a whole number.
    t[11] = {TONARO_PARAM(SNDravikHallReverb, time, setTime), TONARO_PARAM(SNDravikTapeDelay, time, setTime),
             TONARO_PARAM(SNDravikEchoTemplate, time, setTime), TONARO_PARAM(SNDravikNonLinearReverb, time, setTime),
             TONARO_PARAM(SNDravikEarlyReflections, time, setTime), TONARO_PARAM(SNDravikStereoWidth, delay, setDelay)};
    t[12] = {TONARO_PARAM(SNDravikTapeDelay, sync, setSync), TONARO_PARAM(SNDravikEchoTemplate, sync, setSync),
             TONARO_PARAM(SNDravikTalkBox, sync, setSync), TONARO_PARAM(SNDravikWahPedal, sync, setSync)};
    t[13] = {TONARO_PARAM(SNDravikTapeDelay, pano34, setPano34), TONARO_PARAM(SNDravikEchoTemplate, balance, setBalance)};
    t[14] = {TONARO_PARAM(SNDravikHallReverb, damp, setDamp), TONARO_PARAM(SNDravikEchoTemplate, damp, setDamp)};
    t[15] = {TONARO_PARAM(SNDravikStereoWidth, width, setWidth), TONARO_PARAM(SNDravikRotarySpeaker, width, setWidth)};
    t[16] = {TONARO_PARAM(SNDravikStereoWidth, mid, setMid)};
    t[17] = {TONARO_PARAM(SNDravikPanTremolo, phase, setPhase)};
    t[18] = {TONARO_PARAM(SNDravikPanTremolo, shape, setShape)};
    t[19] = {TONARO_PARAM(SNDravikRotarySpeaker, dirt, setDirt)};
    t[20] = {TONARO_PARAM(SNDravikRotarySpeaker, tone, setTone)};
    t[21] = {TONARO_PARAM(SNDravikBitReduction, slew, setSlew)};
    t[22] = {TONARO_PARAM(SNDravikWahPedal, resonance, setResonance)};
}

void addDravikSpecific(Table& t) {
    // Assigned before the loop below, which appends to this list; the other way round the set
    // reverb would be dropped.
    t[100] = {TONARO_PARAM(SNDravikHallReverb, preDelay, setPreDelay)};
    // The set reverb's parameters by number.
    constexpr std::array<std::pair<uint32_t, int>, 5> kReverb = {{{100, 0}, {11, 1}, {23, 2}, {8, 3}, {9, 4}}};
    // Appending keeps the classes already listed: at 11, parameter 1 of the set reverb joins the
    // times entered by addDravikShared().
    for (const auto& [index, param] : kReverb)
        t[index].push_back(numbered<SNBrimvaleChambraSE, &SNBrimvaleChambraSE::getParam, &SNBrimvaleChambraSE::setParam>(param));
    t[101] = {TONARO_PARAM(SNDelay, time, setTime)};
    t[102] = {TONARO_PARAM(SNDelay, timing, setTiming)};
    // Indices 123 to 125 serve both the separate filter and the one inside SNBrimvaleBeatloom,
    // which forwards to an SNFilter of its own.
    t[123] = {TONARO_PARAM(SNFilter, type, setType), TONARO_PARAM(SNBrimvaleBeatloom, getFilterType, setFilterType)};
    t[124] = {TONARO_PARAM(SNFilter, frequency, setFrequency),
              TONARO_PARAM(SNBrimvaleBeatloom, getFilterFrequency, setFilterFrequency)};
    t[125] = {TONARO_PARAM(SNFilter, resonance, setResonance),
              TONARO_PARAM(SNBrimvaleBeatloom, getFilterResonance, setFilterResonance)};
    t[126] = {TONARO_PARAM(SNDravikCompressor, ratio, setRatio)};
    t[127] = {TONARO_PARAM(SNDravikAmpSim, model, setModel)};
    t[130] = {TONARO_PARAM(SNDravikGate, range, setRange)};
    t[131] = {TONARO_PARAM(SNDravikTapeDelay, vintage, setVintage)};
    t[132] = {TONARO_PARAM(SNDravikTapeDelay, head1, setHead1)};
    t[133] = {TONARO_PARAM(SNDravikTapeDelay, head2, setHead2)};
    t[134] = {TONARO_PARAM(SNDravikTapeDelay, head3, setHead3)};
    t[135] = {TONARO_PARAM(SNDravikTapeDelay, head4, setHead4)};
    t[136] = {TONARO_PARAM(SNDravikStereoWidth, mode, setMode)};
    t[137] = {TONARO_PARAM(SNDravikRotarySpeaker, loHi, setLoHi)};
    t[138] = {TONARO_PARAM(SNDravikRotarySpeaker, speedLow, setSpeedLow)};
    t[139] = {TONARO_PARAM(SNDravikRotarySpeaker, accelLow, setAccelLow)};
    t[140] = {TONARO_PARAM(SNDravikRotarySpeaker, speedHigh, setSpeedHigh)};
    t[141] = {TONARO_PARAM(SNDravikRotarySpeaker, accelHigh, setAccelHigh)};
    t[142] = {TONARO_PARAM(SNDravikBitReduction, mode, setMode)};
    t[143] = {TONARO_PARAM(SNDravikTalkBox, vowel, setVowel)};
    t[144] = {TONARO_PARAM(SNDravikTalkBox, envAmount, setEnvAmount)};
    t[145] = {TONARO_PARAM(SNDravikWahPedal, mode, setMode)};
    t[146] = {TONARO_PARAM(SNDravikWahPedal, pedal, setPedal)};
    t[147] = {TONARO_PARAM(SNDravikWahPedal, tracking, setTracking)};
    t[148] = {TONARO_PARAM(SNDravikEnhancer, lowDepth, setLowDepth)};
    t[149] = {TONARO_PARAM(SNDravikEnhancer, lowTune, setLowTune)};
    t[150] = {TONARO_PARAM(SNDravikEnhancer, highDepth, setHighDepth)};
    t[151] = {TONARO_PARAM(SNDravikEnhancer, highTune, setHighTune)};
}

#define TONARO_BAND(getter, setter, band) \
    numbered<SNBrimvaleVeritone, &SNBrimvaleVeritone::getter, &SNBrimvaleVeritone::setter>(band)

// Writes no index that the two functions before it use, so its place in the building order is
// free.
void addSmallEffects(Table& t) {
    // Bands 1..4 at 103, 108, 113, 118: on, gain, frequency, Q, and for bands 1 and 4 the type.
    constexpr std::array<uint32_t, 4> kBandBase = {103, 108, 113, 118};
    for (int band = 1; band <= 4; ++band) {
        // Bands count from 1 and the array from 0: band 3 reads element 2 and starts at 113, which
        // puts its Q at 116.
        const uint32_t base = kBandBase[size_t(band - 1)];
        t[base] = {TONARO_BAND(getEqEnabled, setEqEnabled, band)};
        t[base + 1] = {TONARO_BAND(getEqGain, setEqGain, band)};
        t[base + 2] = {TONARO_BAND(getEqFrequency, setEqFrequency, band)};
        t[base + 3] = {TONARO_BAND(getEqQ, setEqQ, band)};
    }
    // The type follows the Q of its band, at 103 + 4 and 118 + 4. Bands 2 and 3 get no type, which
    // leaves 112 and 117 empty, and isParameter() refuses those two.
    t[107] = {TONARO_BAND(getEqType, setEqType, 1)};
    t[122] = {TONARO_BAND(getEqType, setEqType, 4)};
    // The triggers must end at 170, because the next index belongs to the grid and is assigned
    // right after this loop.
    for (uint32_t trigger = 0; trigger < SNBrimvaleBeatloom::kTriggers; ++trigger)
        t[kFirstLoopTrigger + trigger] = {
            numbered<SNBrimvaleBeatloom, &SNBrimvaleBeatloom::getParam, &SNBrimvaleBeatloom::setParam>(int(trigger))};
    // Neither a switch nor a choice for set(), so the value arrives unchanged. setGrid() ignores
    // one that is not in its own list, and set() still answers true, as a setter was called.
    t[kLoopGrid] = {TONARO_PARAM(SNBrimvaleBeatloom, getGrid, setGrid)};
    t[kLoopFilter] = {TONARO_PARAM(SNBrimvaleBeatloom, isFilterEnabled, setFilterEnabled)};
    // A second way to the settings that indices 4 and 6 reach as well. The automation types
    // differ: the threshold is 10004 through index 4 and 11016 through this one.
    t[128] = {TONARO_PARAM(SNBrimvaleBrickwall, getThreshold, setThreshold)};
    t[129] = {TONARO_PARAM(SNBrimvaleBrickwall, getRelease, setRelease)};
    // kParamCount can be 26 at most: 173 + 26 is 199, the size of the table, and operator[] does
    // not check its index.
    for (uint32_t param = 0; param < SNBrimvaleChannelStrip::kParamCount; ++param)
        t[kFirstStripParam + param] = {
            numbered<SNBrimvaleChannelStrip, &SNBrimvaleChannelStrip::getParam, &SNBrimvaleChannelStrip::setParam>(
                int(param))};
}

#undef TONARO_BAND

// A local static is initialised once even when several threads arrive together, and nothing
// changes it afterwards, so lookups need no lock. The first caller does the building.
const Table& table() {
    static const Table t = [] {
        Table built;
        addDravikShared(built);
        addDravikSpecific(built);
        addSmallEffects(built);
        return built;
    }();
    return t;
}

// The order within a list matters only where an effect matches two entries; the earlier one then
// decides. The result points into the static table and must not be freed.
const Binding* find(const SNEffectTemplate& effect, uint32_t index) {
    // Has to come before the unchecked table access; it also stops kNoParam, the largest uint32_t.
    if (index > EffectParameters::kLastIndex) return nullptr;
    for (const Binding& b : table()[index])
        if (b.matches(effect)) return &b;
    return nullptr;
}

/** Exclusive upper bound of a choice index's values; 0 for other indices. */
uint32_t choiceLimit(uint32_t index) {
    // A limit of 3 admits the values 0, 1 and 2. The limit belongs to the index and not to a
    // class, so all classes listed at an index share it.
    switch (index) {
    case 107: case 122: case 123: case 145: return 3;
    case 127: return 8;
    case 136: return 4;
    case 142: return 2;
    case 143: return 9;
    default: return 0;
    }
}

// The on switches of the four EQ bands and of the loop filter. Only a value above 0 turns them on,
// so -0.5 means off.
bool isPositiveSwitch(uint32_t index) {
    return index == 103 || index == 108 || index == 113 || index == 118 || index == kLoopFilter;
}

// Sync and the loop triggers turn on with any value except 0, so here -0.5 means on.
bool isNonZeroSwitch(uint32_t index) {
    return index == kSync || (index >= kFirstLoopTrigger && index <= kLastLoopTrigger);
}

/** The loop triggers' automation types; two pairs are crossed. */
constexpr std::array<uint32_t, 19> kLoopTriggerTypes = {11025, 11026, 11027, 11028, 11029, 11030, 11031,
                                                        11032, 11033, 11034, 11035, 11036, 11037, 11039,
                                                        11038, 11040, 11042, 11041, 11043};

} // namespace

// No two indices give the same type, and the reverse list in getParamForAutomationType() depends
// on that. A type added here must also fit that list, which ends at 11072.
uint32_t EffectParameters::getAutomationTypeForParam(uint32_t index) {
    if (index >= kFirstHostedType) return index;
    if (index < kSharedCount) {
        // 0 means no type, so no automation type leads back to sync either.
        if (index == kSync) return 0;
        if (index < kSync) return 10000 + index;
        // The rule below would give 10022, which belongs to index 100.
        if (index == 23) return 10023;
        // Sync has no type, so the indices after it move down by one: 13 gives 10012 and 22 gives
        // 10021.
        return 10000 + index - 1;
    }
    // Specific indices that are neither listed here nor in the two ranges below, such as the EQ
    // switch at 103 or the amp model at 127, end at 0.
    switch (index) {
    case 100: return 10022;
    case 101: return 11003;
    case 102: return 11004;
    case 104: return 11005;
    case 105: return 11006;
    case 109: return 11007;
    case 110: return 11008;
    case 114: return 11009;
    case 115: return 11010;
    case 119: return 11011;
    case 120: return 11012;
    case 123: return 11046;
    case 124: return 11013;
    case 125: return 11014;
    case 126: return 11015;
    case 128: return 11016;
    case 129: return 11017;
    case 130: return 11018;
    case 146: return 11019;
    case 147: return 11020;
    // Four types in a row: 148 gives 11021 and 151 gives 11024.
    case 148: case 149: case 150: case 151: return 11021 + index - 148;
    case kLoopGrid: return 11044;
    case kLoopFilter: return 11045;
    default: break;
    }
    // Index 165, trigger 13, gives 11039 and index 166, trigger 14, gives 11038: the types follow
    // the order of groups and entries in SNBrimvaleBeatloom, not the trigger numbers.
    if (index >= kFirstLoopTrigger && index <= kLastLoopTrigger) return kLoopTriggerTypes[index - kFirstLoopTrigger];
    if (index >= kFirstStripParam && index <= kLastIndex) return index + kStripTypeOffset;
    return 0;
}

// Inverts getAutomationTypeForParam() through a list addressed by type - 10000: type 10013 reads
// element 13 and finds index 14.
uint32_t EffectParameters::getParamForAutomationType(uint32_t type) {
    if (type >= kFirstHostedType) return type;
    if (type == 0) return kNoParam;
    // The list has 173 + 10874 - 10000 + 26 = 1073 elements, which covers 10000 up to the last
    // strip type, 11072. Elements that no index fills keep kNoParam.
    static const std::vector<uint32_t> byType = [] {
        // Every listed type maps back to the one index that names it.
        std::vector<uint32_t> reverse(kFirstStripParam + kStripTypeOffset - 10000 + 26, kNoParam);
        // Indices without a type answer 0 and must be skipped, because 0 - 10000 would wrap to a
        // huge unsigned position.
        for (uint32_t index = 0; index <= kLastIndex; ++index)
            if (const uint32_t t = getAutomationTypeForParam(index); t >= 10000) reverse[t - 10000] = index;
        return reverse;
    }();
    // The lower bound is tested first, as the unsigned subtraction would wrap for a smaller type.
    if (type < 10000 || type - 10000 >= byType.size()) return kNoParam;
    return byType[type - 10000];
}

// Says nothing about a particular effect: an index accepted here may still not apply to the effect
// at hand, which get() and set() find out.
bool EffectParameters::isParameter(uint32_t index) {
    constexpr uint32_t kUnusedEqIndexA = 112, kUnusedEqIndexB = 117;
    if (index < kSharedCount) return true;
    return index >= kFirstSpecific && index <= kLastIndex && index != kUnusedEqIndexA && index != kUnusedEqIndexB;
}

// The empty result lets a caller tell a parameter the effect lacks from one whose value is 0.
std::optional<float> EffectParameters::get(const SNEffectTemplate& effect, uint32_t index) {
    const Binding* b = find(effect, index);
    if (!b) return std::nullopt;
    return b->get(effect, b->arg);
}

bool EffectParameters::set(SNEffectTemplate& effect, uint32_t index, float value) {
    const Binding* b = find(effect, index);
    if (!b) return false;
    float v = value;
    if (const uint32_t limit = choiceLimit(index); limit != 0) {
        // The negated test also refuses NaN, for which both comparisons are false. It looks at the
        // uncut value: with a limit of 3, 2.9 passes and becomes 2, while -0.5 is refused instead
        // of being cut to 0.
        if (!(v >= 0.0f && v < float(limit))) return false;
        v = std::trunc(v);
    } else if (isPositiveSwitch(index)) {
        v = v > 0.0f ? 1.0f : 0.0f;
    } else if (isNonZeroSwitch(index)) {
        v = v != 0.0f ? 1.0f : 0.0f;
    } else if (index == 101 || index == 102) {
        // The time and timing of SNDelay lose their fraction toward zero, 3.7 becoming 3; no range
        // is checked here.
        v = std::trunc(v);
    }
    // Indices that fit none of the cases above pass their value untouched, so any limit on them is
    // up to the class's setter.
    b->set(effect, b->arg, v);
    return true;
}

} // namespace tonaro
