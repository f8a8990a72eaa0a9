// The algorithm's parameters: accessors, conversions, updates, drags and stepping.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/foundation/resources/ResourceLocks.h"
#include "quarvilib/foundation/threads/ThreadFunctions.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

double ClampState(double state) {
    return std::clamp(state, cALGORITHM::kMinState, cALGORITHM::kMaxState);
}

bool IsOutsideStates(double state) {
    return state > cALGORITHM::kMaxState || state < cALGORITHM::kMinState;
}

// Brings back a state that has run past an end by less than one range. With states from 0 to 1,
// 1.25 becomes 0.25 and -0.25 becomes 0.75; exactly 1 stays 1.
double WrapState(double state) {
    if (state > cALGORITHM::kMaxState) return state - cALGORITHM::kMaxState;
    if (state < cALGORITHM::kMinState) return state + cALGORITHM::kMaxState;
    return state;
}

// A parameter without a scale function has no real-world counterpart for a state, and 0.0 stands
// in for it.
double Forward(const sCONTROL_PARAM& param, double state) {
    return param.ScaleFunc ? param.ScaleFunc(state, &param.fScale) : 0.0;
}

} // namespace

bool cALGORITHM::IsParamChangingPreset(ZTParamFlags flags) {
    return !flags.test(eFlagDisplayOnlyParam) && !flags.test(eFlagDontSaveToPreset);
}

// The clamped state is written back to the caller and kept as the reset state even when
// UpdateParamState then finds nothing to change and returns null.
cALGORITHM::Buffer* cALGORITHM::SetParamResetState(unsigned long index, double& state) {
    state = ClampState(state);
    fParams[index].dResetState = state;
    return UpdateParamState(index, state, true);
}

// Elements of a parameter array are found under their suffixed names, such as "Gain_1". Null and
// unknown names give -1.
long cALGORITHM::GetParamIDFromName(const char* name) const {
    if (name == nullptr) return -1;
    for (std::size_t index = 0; index < fParams.size(); ++index)
        if (std::strcmp(fParams[index].m_sName.c_str(), name) == 0) return long(index);
    return -1;
}

double cALGORITHM::GetParamState(unsigned long index) const {
    return index < fParams.size() ? fParams[index].dState[fActiveSetup].load() : 0.0;
}

double cALGORITHM::GetParamRealWorld(unsigned long index) const {
    return index < fParams.size() ? fParams[index].dRealWorld[fActiveSetup].load() : 0.0;
}

// Unlike the two getters above, the conversions do not check index, which must lie inside the
// table.
double cALGORITHM::RealWorldToState(unsigned long index, double realWorld) const {
    return ClampState(fParams[index].RealWorldToState(realWorld));
}

double cALGORITHM::StateToRealWorld(unsigned long index, double state) const {
    return Forward(fParams[index], ClampState(state));
}

int cALGORITHM::SetStateAndRealWorld(sCONTROL_PARAM& record, int setup, double state) {
    record.dState[setup] = state;
    // The real-world value is recomputed only if it does not already lead to this state. An exact
    // value, such as a typed -6, is thus not replaced by a rounded one from the scale function.
    if (record.RealWorldToState(record.dRealWorld[setup]) != state && record.ScaleFunc)
        record.dRealWorld[setup] = Forward(record, state);
    return 0;
}

// Tells UpdateParamState to go on although nothing moved. A parameter that holds back while
// dragged needs this after its drag, because DragParam has already stored the final state and a
// plain comparison would see no change.
bool cALGORITHM::IsUpdateParamAlwayesRequired(unsigned long index) const {
    const sCONTROL_PARAM& param = fParams[index];
    const ZTParamFlags flags = param.GetFlags();
    return flags.test(eFlagDisplayOnlyParam) || flags.test(eFlagAlwaysUpdate) ||
           (flags.test(eFlagDontUpdateWhileDrag) && isDragFinished(index)) || param.m_bForceUpdate;
}

// Foretells whether a state would alter the real-world value, with nothing stored. It quantizes
// first, as UpdateParamState does, so a state that snaps back to the present step counts as no
// change.
bool cALGORITHM::DoesNewStateChangeRealWorld(unsigned long index, double state) const {
    if (IsOutsideStates(state)) return false;
    const sCONTROL_PARAM& param = fParams[index];
    if (!param.IsContinuous()) state = param.QuantizeState(state);
    const double realWorld = param.dRealWorld[fActiveSetup];
    if (param.RealWorldToState(realWorld) == state || !param.ScaleFunc) return false;
    return Forward(param, state) != realWorld;
}

// Stores a state and returns the buffers that bring the process up to date, or null when the state
// is out of range or nothing needs sending. The lock is held throughout, so the comparison, the
// storing and UpdateParamSelf see one consistent record.
cALGORITHM::Buffer* cALGORITHM::UpdateParamState(unsigned long index, double state, bool notify) {
    if (IsOutsideStates(state)) return nullptr;
    ZCStMutexObtain lock(fParamLock);
    sCONTROL_PARAM& param = fParams[index];
    if (!param.IsContinuous()) state = param.QuantizeState(state);
    const bool always = IsUpdateParamAlwayesRequired(index);
    // Compared after quantizing, so small moves within one step of a discrete parameter end here.
    if (state == param.dState[fActiveSetup] && !always) return nullptr;
    const double previous = param.dRealWorld[fActiveSetup];
    SetStateAndRealWorld(param, fActiveSetup, state);
    const ZTParamFlags flags = param.GetFlags();
    // There are two setups, 0 and 1, so 1 - fActiveSetup is the other one. It gets the same state
    // to keep a common parameter equal in both.
    if (flags.test(eFlagSetupsCommon)) SetStateAndRealWorld(param, 1 - fActiveSetup, state);
    const double current = param.dRealWorld[fActiveSetup];
    const bool moved = std::fabs(current - previous) >= kRealWorldEpsilon;
    // The state has changed, but the real-world value by less than the epsilon: the display is
    // refreshed, while the process and the listeners are left alone.
    if (!moved && !always) {
        param.ToUpdate = kDisplayRefreshLevel;
        return nullptr;
    }
    Buffer* chain = UpdateParamSelf(index);
    if (IsParamChangingPreset(flags)) {
        // After a drag, the stored value already equals the new one, so moved is false. Dragged
        // from 0 to -6, the value -6 is compared with the drag's start of 0, and the preset still
        // counts as modified.
        const bool againstDragStart =
            !moved && flags.test(eFlagDontUpdateWhileDrag) && current != param.m_dDragStartRealWorld;
        if (moved || againstDragStart) fBroadcaster.PresetModified(EPluginSetup(fActiveSetup));
    }
    if (notify) NotifyParamValue(index);
    return chain;
}

// Works from the real-world value, compares it exactly and neither limits nor quantizes it.
// UpdateParamRequestRealWorld is the entry that limits first and notifies afterwards.
cALGORITHM::Buffer* cALGORITHM::UpdateParamRealWorld(unsigned long index, double realWorld) {
    ZCStMutexObtain lock(fParamLock);
    sCONTROL_PARAM& param = fParams[index];
    const ZTParamFlags flags = param.GetFlags();
    const double previous = param.dRealWorld[fActiveSetup];
    const bool always = flags.test(eFlagDisplayOnlyParam) || flags.test(eFlagAlwaysUpdate);
    if (!always && realWorld == previous) return nullptr;
    param.dRealWorld[fActiveSetup] = realWorld;
    // Without an inverse scale function the state cannot follow and keeps its former value.
    if (param.InverseScaleFunc) param.dState[fActiveSetup] = param.RealWorldToState(realWorld);
    Buffer* chain = UpdateParamSelf(index);
    if (realWorld != previous && IsParamChangingPreset(flags)) fBroadcaster.PresetModified(EPluginSetup(fActiveSetup));
    return chain;
}

cALGORITHM::Buffer* cALGORITHM::UpdateParamRequestRealWorld(unsigned long index, double realWorld) {
    if (index >= fParams.size()) return nullptr;
    // Limiting comes before the comparison. With a maximum of 12 and a present value of 12, a
    // request for 20 becomes 12 and sends no notification.
    fParams[index].LimitRealWorld(realWorld);
    const double previous = GetParamRealWorld(index);
    Buffer* chain = UpdateParamRealWorld(index, realWorld);
    if (previous != realWorld) NotifyParamValue(index);
    return chain;
}

// Shows a dragged value without returning buffers or notifying; the update for the process comes
// through UpdateParamState. Out-of-range, display-only and unchanged cases are ignored, and the
// result is 0 in each.
int cALGORITHM::DragParam(unsigned long index, double state) {
    if (IsOutsideStates(state)) return 0;
    sCONTROL_PARAM& param = fParams[index];
    if (param.GetFlags().test(eFlagDisplayOnlyParam) || state == param.dState[fActiveSetup]) return 0;
    // The first move of a drag records the starting point. This has to happen before the new state
    // is stored, since UpdateParamState later compares against it.
    if (param.m_dDragStartState == sCONTROL_PARAM::kNoDrag) {
        markDragFinished(index, false);
        param.m_dDragStartState = param.dState[fActiveSetup];
        param.m_dDragStartRealWorld = param.dRealWorld[fActiveSetup];
    }
    SetStateAndRealWorld(param, fActiveSetup, state);
    param.ToUpdate = kDisplayRefreshLevel;
    DragParamSelf(index, state);
    return 0;
}

int cALGORITHM::FinishDragParam(unsigned long index) {
    sCONTROL_PARAM& param = fParams[index];
    // Must come before the closing UpdateParamState call, which otherwise finds the state
    // unchanged and returns early. The start value in m_dDragStartRealWorld is left in place for
    // that call.
    markDragFinished(index, true);
    param.m_dDragStartState = sCONTROL_PARAM::kNoDrag;
    return 0;
}

bool cALGORITHM::isDragFinished(unsigned long index) const {
    // The vector grows as parameters are dragged, so an index beyond its end means no drag yet and
    // reads as not finished.
    return index < fDragFinished.size() && fDragFinished[index];
}

void cALGORITHM::markDragFinished(unsigned long index, bool finished) {
    if (fDragFinished.size() <= index) fDragFinished.resize(index + 1, false);
    fDragFinished[index] = finished;
}

void cALGORITHM::NotifyParamValue(unsigned long index) {
    if (index < fParams.size()) fAutomationManager->NotifyParamValue(index, GetParamState(index));
}

// Gives the distance to the next state that makes a difference. Only the sign of delta counts, not
// its size.
double cALGORITHM::OffsetToNextDifferentState(unsigned long index, double delta) {
    if (delta == 0) return 0;
    return fParams[index].IsContinuous() ? OffsetToNextDifferentStateContinuous(index, delta)
                                         : OffsetToNextDifferentStateDiscrete(index, delta);
}

double cALGORITHM::OffsetToNextDifferentStateDiscrete(unsigned long index, double delta) {
    const sCONTROL_PARAM& param = fParams[index];
    const double step = param.m_dStateStep;
    const long states = param.m_nStatesNum;
    // States are counted in whole steps. With a step of 0.25 and 5 states, a state of 0.5 is
    // number 2, and moving up gives number 3 and an offset of 0.25.
    const long from = step > 0 ? long(param.dState[fActiveSetup] / step) : 0;
    long to = from + (delta > 0 ? 1 : -1);
    const bool linked = fLinkGroups && fLinkGroups->IsParamInLinkedMode(index);
    // At an end, a non-cyclic or linked parameter stays put and the offset is 0. A cyclic one
    // jumps: from number 4 of 5, up leads to 0 and an offset of -1.0; from 0, down leads to 4 and
    // an offset of +1.0.
    if (param.GetFlags().test(eFlagNotCyclic) || linked) {
        if (to < 0 || to >= states) to = from;
    } else if (to < 0) {
        to += states;
    } else if (states != 0) {
        to %= states;
    }
    return step * double(to - from);
}

double cALGORITHM::OffsetToNextDifferentStateContinuous(unsigned long index, double delta) {
    const sCONTROL_PARAM& param = fParams[index];
    const double step = param.m_dStateStep;
    const double active = param.dState[fActiveSetup];
    const double realWorld = param.dRealWorld[fActiveSetup];
    const bool cyclic = param.GetFlags().test(eFlagCyclicContinuous);
    // A candidate counts once its real-world value differs by at least the epsilon, the same
    // threshold UpdateParamState uses, so the move found will not be dropped there.
    const auto differs = [&](double candidate) {
        return std::fabs(Forward(param, candidate) - realWorld) >= kRealWorldEpsilon;
    };
    double candidate;
    if (delta > 0) {
        // A cyclic parameter starts one step on, so that it can wrap past the end before the
        // search begins.
        const double from = cyclic ? WrapState(active + step) : active;
        // Candidates lie on whole multiples of the step, which must be positive. With a step of
        // 0.25, 0.3 goes to 0.5; 0.5 first gives 0.5 itself, does not differ, and moves on to
        // 0.75.
        candidate = step * std::ceil(from / step);
        while (candidate < kMaxState && !differs(candidate)) candidate += step;
        candidate = std::min(candidate, kMaxState);
    } else {
        const double from = cyclic ? WrapState(active - step) : active;
        candidate = std::max(0.0, step * std::floor(from / step));
        while (candidate > kMinState && !differs(candidate)) candidate -= step;
        candidate = std::max(candidate, kMinState);
    }
    // The candidate goes to its real-world value and back, so the offset leads to the state that
    // the inverse scale gives for that value.
    return param.RealWorldToState(Forward(param, candidate)) - active;
}

// delta is applied to cyclic continuous parameters; for others, and for a null record, the state
// comes back unchanged.
double cALGORITHM::GetParamNextState(const sCONTROL_PARAM* record, double state, double delta) {
    if (record == nullptr || !record->GetFlags().test(eFlagCyclicContinuous)) return state;
    return WrapState(state + delta);
}

int cALGORITHM::GetPluginInfo_GetNextToggleState(unsigned long index, double& state) const {
    const sCONTROL_PARAM& param = fParams[index];
    // Here state is a state number, not a fraction of the range. With 4 states, a non-cyclic 5
    // becomes 3; a cyclic 4 becomes 0 and -1 becomes 3, because one lap is added before the
    // remainder is taken.
    const double states = param.m_nStatesNum;
    if (param.GetFlags().test(eFlagNotCyclic)) state = std::clamp(state, 0.0, std::max(0.0, states - 1));
    else if (states != 0) state = std::fmod(state + states, states);
    return 0;
}

void cALGORITHM::TranslateParam(unsigned long index, double state, ZCFixedStringBase& text) const {
    const sCONTROL_PARAM& param = fParams[index];
    param.GetDisplayFunc()(state, Forward(param, state), text);
}

double cALGORITHM::UpdateMouseDeltaStep(unsigned long index, double delta) const {
    const sCONTROL_PARAM& param = fParams[index];
    return param.GetMouseDeltaFunc() ? param.GetMouseDeltaFunc()(delta) : param.DefaultMouseDelta(delta);
}

void cALGORITHM::markAllForDisplay() {
    for (sCONTROL_PARAM& param : fParams) param.ToUpdate = kDisplayRefreshLevel;
}

// Recomputes real-world values from the states, and UnscaleAllParams goes the other way. Use the
// one whose source was just loaded, as the other side is overwritten.
void cALGORITHM::ScaleAllParams(int setup) {
    setup = resolveSetup(setup);
    for (sCONTROL_PARAM& param : fParams) SetStateAndRealWorld(param, setup, param.dState[setup]);
    if (setup == fActiveSetup) markAllForDisplay();
}

void cALGORITHM::UnscaleAllParams(int setup) {
    setup = resolveSetup(setup);
    // Parameters without an inverse scale function keep their states.
    for (sCONTROL_PARAM& param : fParams)
        if (param.InverseScaleFunc) param.dState[setup] = param.RealWorldToState(param.dRealWorld[setup]);
    if (setup == fActiveSetup) markAllForDisplay();
}

int cALGORITHM::SetMute(bool mute) {
    Buffer* chain = SetMuteSelf(mute);
    // SendAndFreeBuffers disposes of the chain, so it must not be touched afterwards. The mute
    // state is reported whatever the sending returned.
    const int result = fMemory.SendAndFreeBuffers(chain, ZPAPI_PROCESS_MEMORY::kExecuteRealTime, true);
    reportRuntimeDetail("isMute", mute);
    return result;
}

int cALGORITHM::SetDelay(int delay) {
    Buffer* chain = SetDelaySelf(delay);
    return fMemory.SendAndFreeBuffers(chain, ZPAPI_PROCESS_MEMORY::kExecuteRealTime, true);
}

int cALGORITHM::InitAlg(bool send) {
    sendInitAlgChain(send);
    reportRuntimeDetail("alg state", "InitAlg");
    return 0;
}

// InitAlgSelf runs even when send is false; the flag takes effect in SendAndFreeBuffers.
void cALGORITHM::sendInitAlgChain(bool send) {
    Buffer* chain = InitAlgSelf();
    fMemory.SendAndFreeBuffers(chain, ZPAPI_PROCESS_MEMORY::kExecuteStandBy, send);
}

int cALGORITHM::ResetAudioBuffers() {
    // Keeps parameter updates out while the initial state is built and sent.
    ZCStMutexObtain lock(fParamLock);
    sendInitAlgChain(true);
    return 0;
}

// Makes a one-word write at offset, counted from the start of the states. The caller owns the
// buffer; null means it could not be made.
cALGORITHM::Buffer* cALGORITHM::SetSingleStateInt(int offset, int32_t value) const {
    Buffer* buffer = fMemory.NewBuffer(ZPAPI_PROCESS_MEMORY::kStatesSpace, fMemory.WriteOperation(), 0,
                                       fMemory.GetStatesOfs() + offset, 1, 0);
    if (buffer != nullptr) fMemory.Converters().convertInt(value, buffer->data);
    return buffer;
}

cALGORITHM::Buffer* cALGORITHM::SetSingleStateFloat(int offset, double value) const {
    Buffer* buffer = fMemory.NewBuffer(ZPAPI_PROCESS_MEMORY::kStatesSpace, fMemory.WriteOperation(), 0,
                                       fMemory.GetStatesOfs() + offset, 1, 0);
    if (buffer != nullptr) fMemory.Converters().convertFrac(value, buffer->data);
    return buffer;
}

int cALGORITHM::SendFreeAndSplitIntoSmallBuffers(int space, int count, const ProcessMemory::sEXT_BUFF* external,
                                                  const int32_t* values, int sleepMs, int maxPerBuffer) const {
    if (external == nullptr || count <= 0 || maxPerBuffer <= 0) return 0;
    // With 10 values and at most 4 per buffer, the pieces hold 4, 4 and 2 words at positions 0, 4
    // and 8.
    const int piece = std::min(count, maxPerBuffer);
    int result = 0;
    for (int position = 0; position < count; position += piece) {
        const int words = std::min(piece, count - position);
        Buffer* buffer = fMemory.NewBuffer(space, fMemory.WriteOperation(), 0, external->Offset + position, words,
                                           external->refCon);
        if (buffer == nullptr) {
            // A piece without a buffer is skipped and the rest are still sent, so -1 may come with
            // part of the data delivered.
            result = -1;
        } else {
            auto* at = static_cast<uint8_t*>(buffer->data);
            // convertInt returns how far to advance, so the loop needs no knowledge of the word
            // size.
            for (int n = 0; n < words; ++n) at += fMemory.Converters().convertInt(values[position + n], at);
            fMemory.SendAndFreeBuffers(buffer, ZPAPI_PROCESS_MEMORY::kExecuteStandBy, true);
        }
        // Pauses between pieces on a far host. The factor is applied in 64 bits so that a long
        // pause does not overflow an int.
        if (sleepMs != 0 && fIsFarhost) qrThread::sleep(static_cast<long long>(sleepMs) * 1000);
    }
    return result;
}

int cALGORITHM::SetBypass(bool bypass) {
    if (bypass == fBypass) return 0;
    // Stored even while the process is inactive, when the hook is not called. The change flag is
    // set before SetBypassSelf so that the hook can see it.
    fBypass = bypass;
    if (fProcessActive) {
        fBypassChanged = true;
        SetBypassSelf();
    }
    reportRuntimeDetail("isBypassed", bypass);
    return 0;
}

} // namespace qrQuarviV12_6_0_140
