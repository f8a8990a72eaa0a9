/*
 * Connects a screen control to one parameter of a cALGORITHM and turns mouse, touch and direct
 * input into requests for a new parameter state. An input method checks that the control reacts to
 * the event, works out fCurrentState and in most cases ends in UpdateParamValue, which applies a
 * fixed state, clamps and hands the request to the algorithm. The algorithm holds the real
 * parameter state, and fCurrentState is the last one worked out here. The object also owns the
 * label, units and value windows and the image data, which can be replaced without touching the
 * binding.
 */
#include "quarvilib/params/ZCParamRegistrationData.h"

#include <algorithm>
#include <cmath>

#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCAnimation.h"
#include "quarvilib/params/extensions/ZCParamExtensionImage.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

double ClampState(double state) {
    return std::clamp(state, cALGORITHM::kMinState, cALGORITHM::kMaxState);
}

/** Offsets of these types are added to the state. */
bool IsRelativeType(ERegisterType type, bool withPinch) {
    switch (type) {
    case ERegisterType::MouseVertical:
    case ERegisterType::MouseHorizontal:
    case ERegisterType::MouseDrawVertical:
    case ERegisterType::MouseDrawHorizontal:
    case ERegisterType::ZoomX:
    case ERegisterType::ZoomY:
    case ERegisterType::ScrollX:
    case ERegisterType::ScrollY:
        return true;
    case ERegisterType::TouchPinchVertical:
    case ERegisterType::TouchPinchHorizontal:
        return withPinch;
    default:
        return false;
    }
}

/** Offsets of these types step through the states and wrap. */
bool IsSteppingType(ERegisterType type) {
    return type == ERegisterType::MouseDown || type == ERegisterType::MouseUp;
}

// Copies the object as a T, which suits the text windows. An empty source gives an empty result.
template <typename T> std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source) {
    return source ? std::make_unique<T>(*source) : nullptr;
}

// The held object is of a derived class, so it has to copy itself through CreateCopy; copying it
// as the base type would lose the derived part. Overload resolution prefers this plain function to
// the template.
std::unique_ptr<ZCParamExtension> CopyOf(const std::unique_ptr<ZCParamExtension>& source) {
    return source ? source->CreateCopy() : nullptr;
}

} // namespace

// Creation and binding.

ZCParamRegistrationData::ZCParamRegistrationData() = default;

ZCParamRegistrationData::ZCParamRegistrationData(unsigned long paramIndex) : fParamIndex(paramIndex) {}

// The algorithm is stored by the initializer list because SetRegisteredParam already asks it for
// the parameter's states in the body.
ZCParamRegistrationData::ZCParamRegistrationData(cALGORITHM* algorithm, unsigned long paramIndex,
                                                 bool updateGraphics, ZCRegisterInfo info)
    : fAlgorithm(algorithm), fRegisterInfo(info) {
    SetRegisteredParam(paramIndex, updateGraphics);
}

// Registers a whole array by name: no index is set and no state is read from the algorithm here.
ZCParamRegistrationData::ZCParamRegistrationData(cALGORITHM* algorithm, const ZCFixedString<127>& arrayName,
                                                 bool updateGraphics, ZCRegisterInfo info)
    : fAlgorithm(algorithm), fUpdateGraphics(updateGraphics), fRegisterInfo(info), fParamArrayName(arrayName),
      fIsParamArray(true) {}

ZCParamRegistrationData::ZCParamRegistrationData(const ZCParamRegistrationData& other) {
    copyFrom(other);
}

ZCParamRegistrationData& ZCParamRegistrationData::operator=(const ZCParamRegistrationData& other) {
    if (this != &other) copyFrom(other);
    return *this;
}

ZCParamRegistrationData::~ZCParamRegistrationData() = default;

// Shared by the copy constructor and the assignment, so a new member must be added here or copies
// will lack it. The algorithm pointer is shared between copies, while windows and specific data
// are duplicated because each object owns its own.
void ZCParamRegistrationData::copyFrom(const ZCParamRegistrationData& other) {
    fAlgorithm = other.fAlgorithm;
    fCurrentState = other.fCurrentState;
    fInitialState = other.fInitialState;
    fParamIndex = other.fParamIndex;
    fUpdateGraphics = other.fUpdateGraphics;
    fFixedState = other.fFixedState;
    fBitmapWinRect = other.fBitmapWinRect;
    fRegisterInfo = other.fRegisterInfo;
    fParamArrayName = other.fParamArrayName;
    fIsParamArray = other.fIsParamArray;
    fLabelWin = CopyOf(other.fLabelWin);
    fUnitsWin = CopyOf(other.fUnitsWin);
    fValueWin = CopyOf(other.fValueWin);
    fSpecificData = CopyOf(other.fSpecificData);
    fHasParamDependantGraphWin = other.fHasParamDependantGraphWin;
    fImageIDStep = other.fImageIDStep;
    fImageResIDs = other.fImageResIDs;
}

// The index is stored even if it can't be bound yet; in that case the two states keep their
// earlier values.
void ZCParamRegistrationData::SetRegisteredParam(unsigned long paramIndex, bool updateGraphics) {
    fParamIndex = paramIndex;
    fUpdateGraphics = updateGraphics;
    if (!isBound()) return;
    fInitialState = fAlgorithm->GetParamInitialState(paramIndex);
    fCurrentState = fAlgorithm->GetParamState(paramIndex);
}

void ZCParamRegistrationData::RemoveParamArrayRegData() {
    fParamArrayName.clear();
    fIsParamArray = false;
}

// Tested anew on each call, so the answer follows the algorithm's current parameter count. With 10
// parameters, the indexes 0 to 9 are bound. Methods that use the parameter check this first,
// directly or through param().
bool ZCParamRegistrationData::isBound() const {
    return fAlgorithm != nullptr && fParamIndex < fAlgorithm->GetNumParams();
}

const sCONTROL_PARAM* ZCParamRegistrationData::param() const {
    return isBound() ? &fAlgorithm->GetParam(fParamIndex) : nullptr;
}

// False for an unbound parameter, so a true answer also tells the caller that fAlgorithm can be
// used.
bool ZCParamRegistrationData::paramHasFlag(int flag) const {
    const sCONTROL_PARAM* record = param();
    return record != nullptr && record->GetFlags().test(std::size_t(flag));
}

// Register types and modifiers.

bool ZCParamRegistrationData::IsRegisteredToType(ERegisterType type, const bool* pressed) const {
    // A null key array means the modifiers don't matter, and the register flag alone decides.
    return GetRegisterFlag(type) && (pressed == nullptr || fRegisterInfo.CompareParamModifiers(pressed));
}

bool ZCParamRegistrationData::reacts(ERegisterType type, const bool* pressed) const {
    return IsRegisteredToType(type, pressed);
}

bool ZCParamRegistrationData::IsOptionReset(const bool* pressed) const {
    if (!GetRegisterFlag(ERegisterType::OptionReset) || pressed == nullptr) return false;
    // Alt has to be the one modifier held: Alt with Shift is no reset.
    return pressed[int(ZEModifier::Alt)] && !pressed[int(ZEModifier::Primary)] &&
           !pressed[int(ZEModifier::Secondary)] && !pressed[int(ZEModifier::Shift)];
}

// Value operations.

ZCParamRegistrationData::Buffer* ZCParamRegistrationData::UpdateParamValue() {
    // A fixed state replaces whatever the caller worked out, so a control registered this way
    // sends the same state for a set, an offset or a reset.
    if (GetRegisterFlag(ERegisterType::FixedState)) fCurrentState = fFixedState;
    // Comes before the binding check, so fCurrentState is in range even when null is returned.
    fCurrentState = ClampState(fCurrentState);
    if (!isBound()) return nullptr;
    return fAlgorithm->UpdateParamRequestState(fParamIndex, fCurrentState);
}

ZCParamRegistrationData::Buffer* ZCParamRegistrationData::SetParamValue(double state, ERegisterType type,
                                                                        const bool* pressed) {
    // None marks a direct set that belongs to no event and so skips the reaction check. A null
    // result here means that nothing was changed.
    if (type != ERegisterType::None && !reacts(type, pressed)) return nullptr;
    fCurrentState = ClampState(state);
    return UpdateParamValue();
}

// Starts from the algorithm's present state, not from fCurrentState, which may be out of date if
// the parameter was changed elsewhere. The parameter must be bound; OffsetParamValue checks that.
// A type that is neither relative nor stepping leaves the present state as it is and ignores the
// offset.
double ZCParamRegistrationData::offsetState(double offset, ERegisterType type) const {
    double state = fAlgorithm->GetParamState(fParamIndex);
    const int32_t states = fAlgorithm->GetParamNumStates(fParamIndex);
    const bool discrete = fAlgorithm->GetParamType(fParamIndex) == eParamTypeDiscrete;
    if (IsRelativeType(type, true)) {
        state += offset;
        // Discrete states run from 0 to the count less one: with 5 states, state 3 moved by 4
        // gives 7 and is held at 4. The inner max keeps the upper bound from dropping below the
        // lower one when the count is 0, which std::clamp doesn't allow.
        if (discrete) state = std::clamp(state, 0.0, std::max(0.0, double(states - 1)));
    } else if (IsSteppingType(type)) {
        // Stepping past the last state returns to the first: with 4 states, state 3 plus 1 gives
        // 4, and the remainder is 0. A count of 0 skips the remainder, since that would divide by
        // zero.
        long long step = static_cast<long long>(std::trunc(state + offset));
        if (states != 0) step %= states; // the remainder keeps the dividend's sign
        state = double(step);
    }
    // A cyclic parameter carries the overshoot to the other end instead of stopping: kMaxState
    // plus 0.2 becomes 0.2. One turn is applied at most, and UpdateParamValue clamps what is still
    // outside.
    if (paramHasFlag(eFlagCyclicContinuous)) {
        if (state > cALGORITHM::kMaxState)
            state -= cALGORITHM::kMaxState;
        else if (state < cALGORITHM::kMinState)
            state += cALGORITHM::kMaxState;
        return state;
    }
    return ClampState(state);
}

ZCParamRegistrationData::Buffer* ZCParamRegistrationData::OffsetParamValue(double offset, ERegisterType type,
                                                                           const bool* pressed) {
    if (!isBound()) return nullptr;
    const bool dragged = paramHasFlag(eFlagDontUpdateWhileDrag);
    if (!reacts(type, pressed)) {
        // With the flag set, an event that this control doesn't react to still sends a request,
        // carrying the algorithm's present state without the offset.
        if (!dragged) return nullptr;
        fCurrentState = fAlgorithm->GetParamState(fParamIndex);
        return UpdateParamValue();
    }
    fCurrentState = offsetState(offset, type);
    // The drag is reported with the new state before the update request for the same state goes
    // out.
    if (dragged) fAlgorithm->DragParam(fParamIndex, fCurrentState);
    return UpdateParamValue();
}

ZCParamRegistrationData::Buffer*
ZCParamRegistrationData::OffsetParamValueToNextDifferentValue(double offset, ERegisterType type,
                                                              const bool* pressed) {
    if (type != ERegisterType::None && !reacts(type, pressed)) return nullptr;
    if (!isBound()) return nullptr;
    // The algorithm answers with a distance, not a target, so it is added to the present state.
    // The type serves just for the reaction check here, and the wrapping done in offsetState
    // doesn't apply.
    fCurrentState =
        fAlgorithm->GetParamState(fParamIndex) + fAlgorithm->OffsetToNextDifferentState(fParamIndex, offset);
    return UpdateParamValue();
}

// Tries out an offset without storing or sending anything; the algorithm judges whether the
// resulting state would show a different real-world value.
bool ZCParamRegistrationData::DoesNewStateChangeRealWorld(double offset, ERegisterType type,
                                                          const bool* pressed) const {
    if (!reacts(type, pressed) || !isBound()) return false;
    double candidate = 0.0;
    // Tested first because a fixed state also overrides the offset in UpdateParamValue.
    if (GetRegisterFlag(ERegisterType::FixedState)) {
        candidate = fFixedState;
    } else if (IsRelativeType(type, false)) {
        candidate = fAlgorithm->GetParamState(fParamIndex) + offset;
        // Holds a discrete parameter at its last state: with 3 states, state 2 plus 1 gives 3 and
        // is cut back to 2, so the algorithm is asked about the state already in place.
        if (fAlgorithm->GetParamType(fParamIndex) == eParamTypeDiscrete)
            candidate = std::min(candidate, double(fAlgorithm->GetParamNumStates(fParamIndex) - 1));
        // The lower bound also covers a state count of 0, for which the line above can give -1.
        candidate = candidate < 0 ? 0.0 : std::min(candidate, cALGORITHM::kMaxState);
    }
    return fAlgorithm->DoesNewStateChangeRealWorld(fParamIndex, candidate);
}

ZCParamRegistrationData::Buffer* ZCParamRegistrationData::Reset() {
    // A control with a fixed state goes to that state on reset, not to the parameter's reset
    // state.
    if (GetRegisterFlag(ERegisterType::FixedState)) return UpdateParamValue();
    if (!isBound()) return nullptr;
    fCurrentState = fAlgorithm->GetParamResetState(fParamIndex);
    // Goes to the algorithm's own reset call and so bypasses UpdateParamValue and its clamp.
    return fAlgorithm->SetParamResetState(fParamIndex, fCurrentState);
}

void ZCParamRegistrationData::FinishDragParam() {
    if (paramHasFlag(eFlagDontUpdateWhileDrag)) fAlgorithm->FinishDragParam(fParamIndex);
}

// Like Release, passes straight on to the algorithm without looking at register types or
// modifiers.
void ZCParamRegistrationData::Touch() {
    if (isBound()) fAlgorithm->Touch(fParamIndex);
}

void ZCParamRegistrationData::Release() {
    if (isBound()) fAlgorithm->Release(fParamIndex);
}

bool ZCParamRegistrationData::ShouldSendTouch(const bool* pressed) const {
    if (fAlgorithm == nullptr) return false;
    return fAlgorithm->ShouldSendTouch_Self(fParamIndex, fRegisterInfo.CompareParamModifiers(pressed));
}

// Queries.

double ZCParamRegistrationData::GetValue() const {
    // Reads the live state, which may differ from fCurrentState.
    return isBound() ? fAlgorithm->GetParamState(fParamIndex) : 0.0;
}

int32_t ZCParamRegistrationData::GetNumStates() const {
    return isBound() ? fAlgorithm->GetParamNumStates(fParamIndex) : 0;
}

ZCFixedString<127> ZCParamRegistrationData::GetRegisteredParamName() const {
    return isBound() ? fAlgorithm->GetParamName(fParamIndex) : ZCFixedString<127>();
}

bool ZCParamRegistrationData::IsUnused() const {
    return paramHasFlag(eFlagUnused);
}

sSCALE_INFO ZCParamRegistrationData::GetScaleInfo() const {
    const sCONTROL_PARAM* record = param();
    return record != nullptr ? record->fScale : sSCALE_INFO{};
}

double ZCParamRegistrationData::RealWorldToState(double realWorld) const {
    return isBound() ? fAlgorithm->RealWorldToState(fParamIndex, realWorld) : 0.0;
}

double ZCParamRegistrationData::StateToRealWorld(double state) const {
    return isBound() ? fAlgorithm->StateToRealWorld(fParamIndex, state) : 0.0;
}

void ZCParamRegistrationData::TranslateValue(double state, ZCFixedStringBase& text) const {
    // Leaves the text as the caller passed it when the parameter isn't bound.
    if (isBound()) fAlgorithm->TranslateParam(fParamIndex, state, text);
}

// Sets linked on every path. The result is a reference, either into the parameter's record or to
// an empty static list, which outlives the call. Without link groups in the algorithm, linked is
// false but the record's list is still returned.
const std::vector<int32_t>& ZCParamRegistrationData::GetParamLinkGroups(bool& linked) const {
    static const std::vector<int32_t> kNone;
    const sCONTROL_PARAM* record = param();
    const ZCLinkGroups* groups = fAlgorithm != nullptr ? fAlgorithm->GetLinkGroups() : nullptr;
    linked = record != nullptr && groups != nullptr && groups->IsParamInLinkedMode(fParamIndex);
    return record != nullptr ? record->m_LinkGroups : kNone;
}

bool ZCParamRegistrationData::IsLinkGroupEnabled(int group) const {
    return isBound() && fAlgorithm->IsLinkGroupEnabled(fParamIndex, group);
}

bool ZCParamRegistrationData::IsActiveControllerParameterDiscrete() const {
    return isBound() && fAlgorithm->GetParamType(fParamIndex) == eParamTypeDiscrete;
}

double ZCParamRegistrationData::GetActiveControllerParameterStateStep() const {
    return isBound() ? fAlgorithm->GetStateStep(fParamIndex) : 0.0;
}

double ZCParamRegistrationData::UpdateMouseDeltaStep(double delta) const {
    // Unbound, the delta comes back unchanged, whereas the neighbouring queries answer 0.
    return isBound() ? fAlgorithm->UpdateMouseDeltaStep(fParamIndex, delta) : delta;
}

double ZCParamRegistrationData::OffsetToNextDifferentState(double offset) const {
    return isBound() ? fAlgorithm->OffsetToNextDifferentState(fParamIndex, offset) : 0.0;
}

void ZCParamRegistrationData::SetParamToUpdateFlag() const {
    if (isBound()) fAlgorithm->SetParamToUpdateFlag(fParamIndex, kUpdateFlagLevel);
}

// An unbound parameter reports none of these flags, so the answer for it is true.
bool ZCParamRegistrationData::IsParamSavableToUndo() const {
    return !paramHasFlag(eFlagDontSaveToPreset) && !paramHasFlag(eFlagDontRecordUndo) &&
           !paramHasFlag(eFlagDisplayOnlyParam);
}

ZCGraphDataBase* ZCParamRegistrationData::GetGraphDataFromParam() const {
    if (!fHasParamDependantGraphWin || !isBound()) return nullptr;
    // The graph data is looked up for the algorithm's active setup, so the answer can change when
    // the setup does.
    return fAlgorithm->GetParam(fParamIndex).GetGraphDataObject(EPluginSetup(fAlgorithm->GetActiveSetup()));
}

// Windows and images.

void ZCParamRegistrationData::SetLabelWin(ZCStaticText* window) {
    fLabelWin.reset(window);
}

void ZCParamRegistrationData::SetValueWin(ZCStaticText* window) {
    fValueWin.reset(window);
}

void ZCParamRegistrationData::SetUnitsWin(ZCStaticText* window) {
    fUnitsWin.reset(window);
    fFixedState = kNoFixedState;
}

void ZCParamRegistrationData::SetSpecificData(ZCParamExtension* data) {
    fSpecificData.reset(data);
}

// Copies the text stored in the parameter's record into the window and does nothing if either is
// absent. UpdateUnits and UpdateValue work the same way.
void ZCParamRegistrationData::UpdateLabel() {
    if (const sCONTROL_PARAM* record = param(); record != nullptr && fLabelWin)
        fLabelWin->SetText(record->mLabelString.c_str());
}

void ZCParamRegistrationData::UpdateUnits() {
    if (const sCONTROL_PARAM* record = param(); record != nullptr && fUnitsWin)
        fUnitsWin->SetText(record->mUnitsString.c_str());
}

void ZCParamRegistrationData::UpdateValue() {
    if (const sCONTROL_PARAM* record = param(); record != nullptr && fValueWin)
        fValueWin->SetText(record->mValueString.c_str());
}

// Drops what is drawn but keeps the parameter binding and the register types. The windows and the
// specific data are deleted, so pointers to them obtained earlier must not be used afterwards.
void ZCParamRegistrationData::RemoveDrawAttributes() {
    fBitmapWinRect = ZURect<short>{0, 0, 0, 0};
    fValueWin.reset();
    fUnitsWin.reset();
    fLabelWin.reset();
    fSpecificData.reset();
    fFixedState = kNoFixedState;
}

ZCBaseImage* ZCParamRegistrationData::GetParamCurrentImage() const {
    // Null both when there is no specific data and when it is some other kind of extension.
    auto* images = dynamic_cast<ZCParamExtensionImage*>(fSpecificData.get());
    if (images == nullptr || !isBound()) return nullptr;
    const sCONTROL_PARAM& record = fAlgorithm->GetParam(fParamIndex);
    int index = record.m_CurrentImageIndex[0];
    const int frame = record.m_CurrentImageIndex[1];
    // An index of -1 on a parameter that isn't continuous is replaced by the state that matches
    // its real-world value. The cast drops the fraction, so 2.7 picks image 2, and negative states
    // become 0. A continuous parameter passes its -1 on to GetImagePtr.
    if (index == -1 && !record.IsContinuous())
        index = int(std::max(0.0, RealWorldToState(fAlgorithm->GetParamRealWorld(fParamIndex))));
    return images->GetImagePtr(index, frame);
}

int16_t ZCParamRegistrationData::GetParamCurrentImageResID() const {
    ZCBaseImage* image = GetParamCurrentImage();
    return image != nullptr ? image->GetResID() : ZCBaseImage::kNoResID;
}

// Adds to the caller's list without clearing it. Just frame 0 of each image is examined, and the
// pointers refer to the images themselves, not to copies.
void ZCParamRegistrationData::GetAnimatedImageList(std::vector<ZCAnimation*>& animations) const {
    auto* images = dynamic_cast<ZCParamExtensionImage*>(fSpecificData.get());
    if (images == nullptr) return;
    ZCBaseImageVector& list = images->GetImageList();
    for (std::size_t index = 0; index < list.GetImagesVectorSize(); ++index)
        if (auto* animation = dynamic_cast<ZCAnimation*>(list.GetImagePtr(index, 0)))
            animations.push_back(animation);
}

// Takes over the look of a new skin while the parameter, its state and its register types stay.
// Apart from the rectangle, which is replaced in any case, a part that fresh lacks keeps its old
// version.
void ZCParamRegistrationData::UpdateDataForSkinChange(const ZCParamRegistrationData& fresh) {
    fBitmapWinRect = fresh.fBitmapWinRect;
    if (fresh.fLabelWin) {
        // A copy is taken because fresh keeps its own window. The copy also brings along the text
        // of that window, so UpdateLabel then puts the parameter's current label in; units and
        // value follow the same two steps.
        fLabelWin = CopyOf(fresh.fLabelWin);
        UpdateLabel();
    }
    if (fresh.fUnitsWin) {
        fUnitsWin = CopyOf(fresh.fUnitsWin);
        UpdateUnits();
    }
    if (fresh.fValueWin) {
        fValueWin = CopyOf(fresh.fValueWin);
        UpdateValue();
    }
    if (fresh.fSpecificData) fSpecificData = CopyOf(fresh.fSpecificData);
    // A highlight image of -1 in fresh leaves the present drag and drop values in place.
    if (fresh.fRegisterInfo.dragDropValues.highlightImage != -1) {
        fRegisterInfo.SetDragDropValues(sDragDropValues{});
        fRegisterInfo.SetDragDropValues(fresh.fRegisterInfo.dragDropValues);
    }
}

} // namespace qrQuarviV12_6_0_140
