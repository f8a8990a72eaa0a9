/*
 * Carries a change of one parameter over to the parameters that share a link group with it.
 * FinishCreate registers the link functions by name, builds the groups from the parameter records
 * and stores a last value for each grouped parameter, in that order because each step uses the one
 * before. LinkParams then runs a pass: it moves the members of the active groups, follows their
 * groups in turn, and at the end evens out the moves and stores new last values. The marks, the
 * list of linked parameters and the smallest move are shared by the whole pass, so only its
 * outermost call resets them.
 */
#include "quarvilib/controls/ZCLinkGroups.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "quarvilib/params/sCONTROL_PARAM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Written to ToUpdate wherever this code changes a parameter's value.
constexpr int32_t kUpdateLevel = 3;
// Upper end of the state range for parameters that are not toggles; relative and reverse links
// clamp to it.
constexpr double kTopState = 1000.0;

} // namespace

// Link functions.

void ZCLinkAbsoluteImpl::LinkFunc(unsigned long source, unsigned long target) {
    // Switches off the final evening-out for this pass, since that would pull the target away from
    // the value copied here.
    fGroups->SetCorrectModifications(false);
    const int setup = fGroups->Setup();
    sCONTROL_PARAM& record = fGroups->Param(target);
    // The real-world value is copied and the state derived from it through the target's own scale,
    // so two parameters with different scales still show the same value.
    record.dRealWorld[setup] = fGroups->Param(source).dRealWorld[setup];
    ZCLinkGroups::RecomputeState(record, setup);
    record.ToUpdate = kUpdateLevel;
}

void ZCLinkRelativeImpl::LinkFunc(unsigned long source, unsigned long target) { fGroups->LinkRelative(source, target); }

void ZCLinkReverseImpl::LinkFunc(unsigned long source, unsigned long target) { fGroups->LinkReverse(source, target); }

// Creation.

// Out of line, as the destructor: the maps' code compiles here, not in every user.
ZCLinkGroups::ZCLinkGroups(std::vector<sCONTROL_PARAM>& params, const int& activeSetup)
    : fParams(&params), fActiveSetup(&activeSetup) {}

ZCLinkGroups::~ZCLinkGroups() = default;

// The index is not checked, so callers must pass one below the number of parameters.
sCONTROL_PARAM& ZCLinkGroups::Param(unsigned long param) { return (*fParams)[param]; }

void ZCLinkGroups::RecomputeState(sCONTROL_PARAM& record, int setup) {
    // A record without an inverse scale function keeps its state.
    if (record.InverseScaleFunc) record.dState[setup] = record.InverseScaleFunc(record.dRealWorld[setup], &record.fScale);
}

void ZCLinkGroups::RecomputeRealWorld(sCONTROL_PARAM& record, int setup) {
    // The real-world value is rewritten only if it no longer maps to the state. A value that
    // already matches thus stays exact and is not nudged by rounding on the way through the scale.
    if (record.ScaleFunc && record.RealWorldToState(record.dRealWorld[setup]) != record.dState[setup])
        record.dRealWorld[setup] = record.ScaleFunc(record.dState[setup], &record.fScale);
}

// The order is fixed: the group map takes pointers from the function map, and the last values are
// gathered by walking the groups.
int ZCLinkGroups::FinishCreate() {
    InitFunctionsMap();
    InitLinkGroupsInfoMap();
    InitLastValuesMap();
    return 0;
}

void ZCLinkGroups::InitFunctionsMap() {
    fFunctions["Reverse"] = std::make_unique<ZCLinkReverseImpl>(this);
    fFunctions["Absolute"] = std::make_unique<ZCLinkAbsoluteImpl>(this);
    fFunctions["Relative"] = std::make_unique<ZCLinkRelativeImpl>(this);
    // The hook comes after the built-in functions, so it can add names or replace one, and before
    // any group has taken a pointer.
    InitFunctionsMapSelf();
}

void ZCLinkGroups::AddFunctionInMap(const FunctionName& name, ZCLinkFuncInterface* function) {
    // Takes ownership and deletes a function already held under that name, so no group may still
    // point to the old one.
    fFunctions[name.c_str()].reset(function);
}

ZCLinkFuncInterface* ZCLinkGroups::GetFunction(const char* name) const {
    const auto found = fFunctions.find(name);
    // Null for an unknown name; the lookup adds nothing to the map.
    return found == fFunctions.end() ? nullptr : found->second.get();
}

void ZCLinkGroups::InitLinkGroupsInfoMap() {
    // Built once. Later calls return at once, which keeps changes made by the setters below.
    if (fInfoMapReady) return;
    fGroups.clear();
    for (unsigned long param = 0; param < fParams->size(); ++param) {
        const sCONTROL_PARAM& record = (*fParams)[param];
        for (const int32_t number : record.m_LinkGroups) {
            sLinkGroupInfo& group = fGroups[number];
            group.params.push_back(param);
            group.groupNumber = number;
        }
        for (const ControlledLinkGroup& controlled : record.m_ControlledLinkGroups) {
            // The controlling parameter need not be a member of the group. If several parameters
            // name the same group, the last one in index order wins.
            for (const int32_t number : controlled.m_GroupNumbers) {
                sLinkGroupInfo& group = fGroups[number];
                group.controllingParam = param;
                group.enableValue = controlled.m_LinkEnabledValue;
                // An unregistered name yields a null function, and takesPart then keeps the group
                // out of linking.
                group.linkFunction = fFunctions[controlled.m_LinkFunction.c_str()].get();
            }
        }
    }
    fInfoMapReady = true;
}

void ZCLinkGroups::AdjustLinkGroupsToCurrentGuiControls() {
    for (sCONTROL_PARAM& record : *fParams) {
        // A parameter without controllers on the GUI has its groups linked permanently and
        // absolutely, whatever function and controlling parameter they had before.
        if (!record.GetControllers().empty()) continue;
        for (const int32_t number : record.m_LinkGroups) {
            sLinkGroupInfo& group = fGroups[number];
            group.alwaysActive = true;
            group.linkFunction = GetFunction("Absolute");
        }
    }
}

void ZCLinkGroups::SetGroupInfo(int32_t number, unsigned long controllingParam, double enableValue,
                                ZCLinkFuncInterface& function, bool enabled, bool alwaysActive) {
    // Creates the group if needed and leaves its member list alone. The function is held by
    // address, so it must outlive the group's use of it.
    sLinkGroupInfo& group = fGroups[number];
    group.groupNumber = number;
    group.controllingParam = controllingParam;
    group.enableValue = enableValue;
    group.linkFunction = &function;
    group.enabled = enabled;
    group.alwaysActive = alwaysActive;
}

void ZCLinkGroups::SetGroupState(int32_t group, bool enabled) {
    fGroups[group].enabled = enabled;
}

void ZCLinkGroups::SetGroupAlwaysActive(int32_t group, bool alwaysActive) {
    fGroups[group].alwaysActive = alwaysActive;
}

// Queries.

bool ZCLinkGroups::ShouldLinkParams(unsigned long param, double value) const {
    if (param == kNoParam || param >= fParams->size()) return false;
    // An exact comparison: the controlling parameter must hold precisely the enable value.
    return (*fParams)[param].dRealWorld[Setup()] == value;
}

bool ZCLinkGroups::IsLinkGroupEnabled(unsigned long paramIndex, int number) const {
    (void)paramIndex;
    const auto found = fGroups.find(number);
    const sLinkGroupInfo group = found == fGroups.end() ? sLinkGroupInfo{} : found->second;
    // Goes by the controlling parameter alone; the enabled and alwaysActive marks play no part
    // here, though they do in takesPart.
    return ShouldLinkParams(group.controllingParam, group.enableValue);
}

bool ZCLinkGroups::IsParamInLinkedMode(unsigned long paramIndex) const {
    if (paramIndex >= fParams->size()) return false;
    // GetParamLinkGroups returns a reference, so both iterators belong to the same vector.
    return std::any_of(GetParamLinkGroups(paramIndex).begin(), GetParamLinkGroups(paramIndex).end(),
                       [&](int32_t number) { return IsLinkGroupEnabled(paramIndex, number); });
}

const std::vector<int32_t>& ZCLinkGroups::GetParamLinkGroups(unsigned long param) const {
    return (*fParams)[param].m_LinkGroups;
}

void ZCLinkGroups::GetLastValues(unsigned long param, double& realWorld, double& state, int setup) {
    // -1 stands for the active setup. Any other number apart from 0 and 1 leaves both outputs
    // untouched.
    if (setup == -1) setup = Setup();
    if (setup < 0 || setup > 1) return;
    const sLastValues& last = fLastValues[param];
    realWorld = last.realWorld[setup];
    state = last.state[setup];
}

// Last values.

void ZCLinkGroups::UpdateLastValues(unsigned long paramIndex, int setup) {
    if (setup == -1) setup = Setup();
    if (setup < 0 || setup > 1 || paramIndex >= fParams->size()) return;
    sCONTROL_PARAM& record = (*fParams)[paramIndex];
    RecomputeState(record, Setup());
    sLastValues& last = fLastValues[paramIndex];
    last.realWorld[setup] = record.dRealWorld[setup];
    last.state[setup] = record.dState[setup];
}

void ZCLinkGroups::InitLastValuesMap() {
    // Only parameters that belong to a group are covered; one in several groups is simply stored
    // again.
    for (const int setup : {0, 1})
        for (const auto& [number, group] : fGroups)
            for (const unsigned long param : group.params) UpdateLastValues(param, setup);
}

void ZCLinkGroups::CopyLastValuesToOtherSetup(int from, int to) {
    if (from < 0 || from > 1 || to < 0 || to > 1) return;
    for (auto& [param, last] : fLastValues) {
        last.realWorld[to] = last.realWorld[from];
        last.state[to] = last.state[from];
    }
}

// A linking pass.

void ZCLinkGroups::ResetParamUpdatedMap() {
    for (auto& [param, updated] : fParamUpdated) updated = false;
}

void ZCLinkGroups::ResetMinDelta(unsigned long param) {
    // The starting limit is the source's own move since its last value; linked targets can only
    // lower it.
    fMinDelta = std::fabs((*fParams)[param].dState[Setup()] - fLastValues[param].state[Setup()]);
}

void ZCLinkGroups::InitAtFirstCall(unsigned long param) {
    ResetParamUpdatedMap();
    ResetMinDelta(param);
    // Marking the source keeps a circle of groups from leading back and changing it. It also heads
    // the linked list, so the final correction covers it too.
    fParamUpdated[param] = true;
    fLinkedParams = {param};
    fCorrectModifications = true;
}

void ZCLinkGroups::ResetLinkedParam(unsigned long param) {
    sCONTROL_PARAM& record = (*fParams)[param];
    // The mark makes the recursive call treat this parameter as resetting as well, so the reset
    // travels on through its other groups.
    record.m_bResetInProgress = true;
    record.dState[Setup()] = record.dResetState;
    RecomputeRealWorld(record, Setup());
    record.ToUpdate = kUpdateLevel;
}

bool ZCLinkGroups::resetting(unsigned long param) const { return (*fParams)[param].m_bResetInProgress; }

bool ZCLinkGroups::takesPart(const sLinkGroupInfo& group, bool resettingSource) const {
    // An always active group ignores its switch and controlling parameter. While the source is
    // resetting it needs no function either, because members then go to their own reset state.
    if (group.alwaysActive) return group.linkFunction != nullptr || resettingSource;
    return group.enabled && group.linkFunction != nullptr && ShouldLinkParams(group.controllingParam, group.enableValue);
}

void ZCLinkGroups::LinkParams(unsigned long source, bool first) {
    if (source >= fParams->size()) return;
    if (first) {
        InitAtFirstCall(source);
        // A reset sends each parameter to its own default, so the moves must not be evened out.
        if (resetting(source)) fCorrectModifications = false;
    }
    // Works on a copy, so a lookup of an unknown number adds an entry here and not to fGroups.
    std::map<int32_t, sLinkGroupInfo> groups = fGroups;
    for (const int32_t number : (*fParams)[source].m_LinkGroups) {
        const sLinkGroupInfo& group = groups[number];
        if (!takesPart(group, resetting(source))) continue;
        std::vector<unsigned long> moved;
        for (const unsigned long member : group.params) {
            // With groups {1, 2} and {2, 3}, a change of 1 moves 2, and the recursion from 2 moves
            // 3. Parameter 1 is already marked, so the pass ends there.
            if (member == source || fParamUpdated[member]) continue;
            if (resetting(source)) ResetLinkedParam(member);
            else group.linkFunction->LinkFunc(source, member);
            fParamUpdated[member] = true;
            fLinkedParams.push_back(member);
            moved.push_back(member);
        }
        // Recursion waits until the whole group has moved, so direct members take their value from
        // the source and not by way of one another.
        for (const unsigned long member : moved) LinkParams(member, false);
    }
    // Only the outermost call goes on, as the smallest move is known only once the whole pass is
    // done.
    if (!first) return;
    for (const unsigned long param : fLinkedParams) {
        // The correction compares with the last value, so it has to come before that value is
        // overwritten.
        if (fCorrectModifications) CorrectParamModifications(param);
        UpdateLastValues(param, Setup());
        // The source is not reported to the listener, and its reset mark is left as it is.
        if (param == source) continue;
        (*fParams)[param].m_bResetInProgress = false;
        if (fListener != nullptr && fNotify) fListener->OnLinkedParamValueModified(param);
    }
}

void ZCLinkGroups::LinkAbsolute(unsigned long source, unsigned long target) {
    sCONTROL_PARAM& record = (*fParams)[target];
    // Copies the state, not the real-world value as ZCLinkAbsoluteImpl does, and derives the
    // real-world value from it.
    record.dState[Setup()] = (*fParams)[source].dState[Setup()];
    RecomputeRealWorld(record, Setup());
    record.ToUpdate = kUpdateLevel;
}

void ZCLinkGroups::LinkReverseOrRelative(unsigned long source, unsigned long target, bool reverse) {
    const int setup = Setup();
    sCONTROL_PARAM& record = (*fParams)[target];
    // A toggle with 4 positions has states 0 to 3. The max with 0 below keeps the clamp bounds in
    // order when a toggle has no positions.
    const double top = std::strcmp(record.m_scale_type.c_str(), "toggle") == 0 ? record.GetScaleToggle() - 1 : kTopState;
    const double delta = (*fParams)[source].dState[setup] - fLastValues[source].state[setup];
    record.dState[setup] = std::clamp(record.dState[setup] + (reverse ? -delta : delta), 0.0, std::max(0.0, top));
    RecomputeRealWorld(record, setup);
    record.ToUpdate = kUpdateLevel;
    // Clamping can cut a move short. If the source goes from 400 to 460 and the target stands at
    // 970, the target stops at 1000 and the smallest move drops from 60 to 30.
    fMinDelta = std::min(fMinDelta, std::fabs(record.dState[setup] - fLastValues[target].state[setup]));
}

void ZCLinkGroups::CorrectParamModifications(unsigned long param) {
    const int setup = Setup();
    sCONTROL_PARAM& record = (*fParams)[param];
    const double last = fLastValues[param].state[setup];
    if (record.dState[setup] == last) return;
    // Gives each moved parameter the same step in its own direction. In that example the source is
    // set back to 430 and the target stays at 1000; with a target already at its limit the step is
    // 0 and the source returns to 400.
    record.dState[setup] = record.dState[setup] > last ? last + fMinDelta : last - fMinDelta;
    RecomputeRealWorld(record, setup);
    record.ToUpdate = kUpdateLevel;
}

void ZCLinkGroups::EqualizeAllAbsoluteControls(unsigned long param) {
    if (param >= fParams->size()) return;
    const int setup = Setup();
    for (auto& [number, group] : fGroups) {
        // Picks the absolute groups that this parameter controls and that its present value
        // switches on. The test for empty groups protects the front() call below.
        if (group.linkFunction == nullptr || !group.linkFunction->AmIAbsolute() || group.controllingParam != param ||
            group.enableValue != (*fParams)[param].dRealWorld[setup] || group.params.empty())
            continue;
        // The group's first member sets the value for all; states and last values follow, so the
        // next pass measures its moves from here.
        const double value = (*fParams)[group.params.front()].dRealWorld[setup];
        for (const unsigned long member : group.params) {
            sCONTROL_PARAM& record = (*fParams)[member];
            record.dRealWorld[setup] = value;
            RecomputeState(record, setup);
            record.ToUpdate = kUpdateLevel;
            UpdateLastValues(member, setup);
        }
    }
}

} // namespace qrQuarviV12_6_0_140
