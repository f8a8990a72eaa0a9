/*
 * Answers two questions about an effect: which automation types can be chosen for it, and which
 * one to start with. Both lookups compare the effect's dynamic type with typeid and split the same
 * way. An SNEffectAU gets its answer from the live parameter tree through hostedTypes, and the
 * other classes get theirs from constant tables. The type lists and the defaults sit in separate
 * tables, so a new effect class may need a row in both. The tables are built once and then only
 * read, while the hosted list is built anew on each call.
 */
#include "View/AutomationEditor/AutomationEffectTypes.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "Model/Effects/EffectParameters.h"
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
#include "Model/Effects/SNDravikEnhancer.h"
#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "Model/Effects/SNDravikLongDelay.h"
#include "Model/Effects/SNDravikNonLinearReverb.h"
#include "Model/Effects/SNDravikOverdrive.h"
#include "Model/Effects/SNDravikPanTremolo.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "Model/Effects/SNDravikRotarySpeaker.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Model/Effects/SNDravikStereoDelay.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "Model/Effects/SNDravikTalkBox.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Model/Effects/SNDravikWahPedal.h"
#include "Sonnery/Effects/SNDelay.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNFilter.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "platform/AudioUnit.h"

namespace tonaro {

namespace {

// One table row, tying a class to its list. The class is held by pointer because std::type_info
// cannot be copied; the object typeid refers to lives until the program ends.
struct EffectTypes {
    const std::type_info* cls;
    std::vector<AutomationEffectTypes::Entry> types;
};

// The table is a function-local static, so it is built on the first call, once even if threads
// race, and the returned reference stays valid afterwards.
const std::vector<EffectTypes>& effectTypeRows() {
    // Each inner pair is a type and its offset: {10013, 2} under SNDravikHallReverb is type 10013
    // at offset 2. Offsets belong to the row, not the type, so 10000 has offset 3 there and 4
    // under SNDelay. They follow list order, not type numbers (SNBrimvaleVeritone begins 11006,
    // 11005), and are no index into the vector, as SNBrimvaleBeatloom goes from 21 to 23. Give a
    // class one row only, since the search stops at the first match.
    static const std::vector<EffectTypes> rows = {
        {&typeid(SNDravikHallReverb), {{10011, 1}, {10013, 2}, {10000, 3}}},
        {&typeid(SNDelay), {{11003, 1}, {11004, 2}, {10003, 3}, {10000, 4}}},
        {&typeid(SNDravikShelfEQ), {{10008, 1}, {10009, 2}}},
        {&typeid(SNFilter), {{11013, 1}, {11014, 2}, {11046, 3}}},
        {&typeid(SNDravikAmpSim), {{10007, 1}, {10009, 2}}},
        {&typeid(SNDravikOverdrive), {{10007, 1}, {10010, 2}}},
        {&typeid(SNDravikChorus), {{10001, 1}, {10002, 2}, {10000, 3}}},
        {&typeid(SNDravikPhaser), {{10001, 1}, {10002, 2}, {10003, 3}, {10000, 4}}},
        {&typeid(SNDravikFlanger), {{10001, 1}, {10002, 2}, {10003, 3}, {10000, 4}}},
        {&typeid(SNDravikCompressor), {{10004, 1}, {10010, 2}, {11015, 3}, {10005, 4}, {10006, 5}}},
        {&typeid(SNDravikLimiter), {{10007, 1}, {10010, 2}, {10005, 3}, {10006, 4}}},
        {&typeid(SNDravikGate), {{10004, 1}, {10010, 2}, {11018, 3}, {10005, 4}, {10006, 5}}},
        {&typeid(SNDravikTapeDelay), {{10011, 1}, {10003, 2}, {10012, 3}, {10010, 4}, {10000, 5}}},
        {&typeid(SNDravikStereoDelay), {{10011, 1}, {10013, 2}, {10003, 3}, {10012, 4}, {10000, 5}}},
        {&typeid(SNDravikLongDelay), {{10011, 1}, {10013, 2}, {10003, 3}, {10012, 4}, {10000, 5}}},
        {&typeid(SNDravikStereoWidth), {{10014, 1}, {10011, 2}, {10008, 3}, {10015, 4}, {10009, 5}, {10010, 6}}},
        {&typeid(SNDravikNonLinearReverb), {{10011, 1}, {10008, 2}, {10009, 3}, {10000, 4}}},
        {&typeid(SNDravikEarlyReflections), {{10011, 1}, {10008, 2}, {10009, 3}, {10000, 4}}},
        {&typeid(SNDravikPanTremolo), {{10001, 1}, {10016, 2}, {10017, 3}, {10000, 4}}},
        {&typeid(SNDravikRotarySpeaker), {{10001, 1}, {10014, 2}, {10018, 3}, {10019, 4}, {10000, 5}}},
        {&typeid(SNDravikBitReduction), {{10001, 1}, {10002, 2}, {10020, 3}, {10000, 4}}},
        {&typeid(SNDravikTalkBox), {{10001, 1}, {10002, 2}, {10005, 3}, {10006, 4}, {10000, 5}}},
        {&typeid(SNDravikWahPedal), {{11019, 1}, {10001, 2}, {10002, 3}, {10021, 4}, {11020, 5}, {10000, 6}}},
        {&typeid(SNDravikEnhancer), {{11021, 1}, {11022, 2}, {11023, 3}, {11024, 4}}},
        {&typeid(SNBrimvaleVeritone), {{11006, 1}, {11005, 2}, {11008, 3}, {11007, 4}, {11010, 5}, {11009, 6}, {11012, 7}, {11011, 8}}},
        {&typeid(SNBrimvaleBrickwall), {{11016, 1}, {11017, 2}}},
        {&typeid(SNBrimvaleChambraSE), {{10022, 1}, {10011, 2}, {10023, 3}, {10008, 4}, {10009, 5}, {10000, 6}}},
        {&typeid(SNBrimvaleBeatloom), {{11025, 1}, {11026, 2}, {11027, 3}, {11028, 4}, {11029, 5}, {11030, 6}, {11031, 7}, {11032, 8}, {11033, 9}, {11034, 10}, {11035, 11}, {11036, 12}, {11037, 13}, {11038, 14}, {11039, 15}, {11040, 16}, {11041, 17}, {11042, 18}, {11043, 19}, {11044, 20}, {11045, 21}, {11013, 23}, {11014, 24}, {11046, 25}}},
        {&typeid(SNBrimvaleChannelStrip), {{11047, 1}, {11048, 2}, {11049, 3}, {11050, 4}, {11051, 5}, {11052, 6}, {11053, 7}, {11054, 8}, {11055, 9}, {11056, 10}, {11057, 11}, {11058, 12}, {11059, 13}, {11060, 14}, {11061, 15}, {11062, 16}, {11063, 17}, {11064, 18}, {11065, 19}, {11066, 20}, {11067, 21}, {11068, 22}, {11069, 23}, {11070, 24}, {11071, 25}, {11072, 26}}},
    };
    return rows;
}

/** A hosted unit's parameters by their lane types (the node's ids), once each, in tree order. */
std::vector<AutomationEffectTypes::Entry> hostedTypes(const SNEffectAU& effect) {
    std::vector<AutomationEffectTypes::Entry> types;
    const auto node = effect.node();
    const auto unit = node ? node->auAudioUnit() : nullptr;
    // Node, unit and tree can each be absent. Every step passes the null on, so the single test
    // below covers all three and yields an empty list.
    const platform::AUParameterTree* tree = unit ? unit->parameterTree() : nullptr;
    if (!tree) return types;
    for (const auto& parameter : tree->allParameters()) {
        // The lane type is the id the node assigns to the address, not the address itself.
        const uint32_t type = node->getIdOfParameterWithAddress(parameter->address());
        // Ids below kFirstHostedType are dropped, so each type in the result is at least that
        // value.
        if (type < EffectParameters::kFirstHostedType) continue;
        // A linear search for each parameter keeps the tree's order and lets the first occurrence
        // hold its place.
        const bool listed =
            std::any_of(types.begin(), types.end(), [&](const auto& entry) { return entry.type == type; });
        // The offset comes from the entries kept so far, so skipped parameters leave no gap: ids
        // A, B, A, C give A 1, B 2, C 3.
        if (!listed) types.push_back({type, int32_t(types.size() + 1)});
    }
    return types;
}

struct EffectDefault {
    const std::type_info* cls;
    uint32_t type;
};

} // namespace

// Returns a copy of the row's list, so the caller may sort or change it without touching the
// shared table.
std::vector<AutomationEffectTypes::Entry> AutomationEffectTypes::typesForEffect(const SNEffectTemplate* effect) {
    if (!effect) return {};
    // The null test has to come first, because typeid on a dereferenced null pointer of a
    // polymorphic type throws std::bad_typeid.
    const std::type_info& cls = typeid(*effect);
    // The exact type match is what makes the static_cast valid. A class derived from SNEffectAU
    // would not pass here and would be looked up in the table instead.
    if (cls == typeid(SNEffectAU)) return hostedTypes(static_cast<const SNEffectAU&>(*effect));
    for (const EffectTypes& row : effectTypeRows())
        if (*row.cls == cls) return row.types;
    return {};
}

uint32_t AutomationEffectTypes::defaultTypeForEffect(const SNEffectTemplate* effect) {
    // Each default also occurs in its class's row above, though not always first:
    // SNDravikCompressor starts at 10010, its offset 2, and SNBrimvaleBeatloom at 11013, its
    // offset 23. Change both tables together.
    static const EffectDefault kDefaults[] = {
        {&typeid(SNDravikShelfEQ), 10008},     {&typeid(SNFilter), 11013},
        {&typeid(SNBrimvaleBeatloom), 11013},  {&typeid(SNDravikAmpSim), 10007},
        {&typeid(SNDravikOverdrive), 10007},   {&typeid(SNDravikLimiter), 10007},
        {&typeid(SNDravikCompressor), 10010},  {&typeid(SNDravikGate), 10010},
        {&typeid(SNBrimvaleVeritone), 11007},  {&typeid(SNBrimvaleBrickwall), 11016},
        {&typeid(SNBrimvaleChannelStrip), 11048},
    };
    constexpr uint32_t kGenericMix = 10000;
    if (!effect) return kGenericMix;
    const std::type_info& cls = typeid(*effect);
    if (cls == typeid(SNEffectAU)) {
        // Builds the whole list to use only its first entry. The order and filtering are therefore
        // those of typesForEffect, and the default is always the first type offered. The empty
        // test guards front().
        const std::vector<Entry> hosted = hostedTypes(static_cast<const SNEffectAU&>(*effect));
        return hosted.empty() ? kGenericMix : hosted.front().type;
    }
    for (const EffectDefault& entry : kDefaults)
        if (*entry.cls == cls) return entry.type;
    return kGenericMix;
}

} // namespace tonaro
