/*
 * Ties a control to the parameters it is registered for. Registrations that want graphics updates
 * are entered with the algorithm under their position in fRegistrations, so each change to the
 * list has to keep both sides in step through leave and enter. A registration's own algorithm goes
 * before the control's, which is only the fallback. Lead parameter, reset marks, undo, offsets and
 * graph output all work on this same list, and destruction takes the remaining entries out again.
 */
#include "quarvilib/controls/ZCBaseControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/controls/gs/GraphicStreamTags.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/strings/ZCFixedStringOperators.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

/** The register information that re-binding a registration must not lose. */
struct SavedRegisterInfo {
    // Takes a copy, so it has to be built before the registration is changed and restored after
    // the last call that could alter the information.
    explicit SavedRegisterInfo(const ZCParamRegistrationData& registration) : info(registration.GetRegisterInfo()) {}
    void RestoreInto(ZCParamRegistrationData& registration) const { registration.GetRegisterInfo() = info; }
    ZCRegisterInfo info;
};

/** Draws the vertices just written: a black line strip one unit wide, in frame units. */
qrGS::SGSDrawVertices GraphVerticesRecord() {
    // The braces set all fields to zero, so those not assigned below have a defined value in the
    // stream.
    qrGS::SGSDrawVertices record{};
    record.header = {qrGS::Tag::kDrawVertices, std::int32_t(sizeof(qrGS::SGSDrawVertices))};
    record.method = qrGS::Tag::kLineStrip;
    record.stroke_width = 1.0f;
    record.stroke_pattern = 0xFFFF;
    record.draw_color = {0, 0, 0, 255};
    record.scale = {1.0f, 1.0f, 1.0f};
    return record;
}

} // namespace

ZCBaseControl::~ZCBaseControl() {
    // The algorithm was given this control's address with each entry, so the entries have to go
    // before the object does.
    UnRegisterAll();
}

char* ZCBaseControl::GetControlNameOfLength(int length, char* text) const {
    // The length includes the terminating zero. Outside 1..255 the text is left as it was.
    if (text == nullptr || length < 1 || length > 255) return text;
    // With length 5, the name "Threshold" becomes "Thre" plus the zero; with length 1 only the
    // zero is written.
    const std::size_t copied = std::min(std::strlen(fName.c_str()), std::size_t(length - 1));
    std::memcpy(text, fName.c_str(), copied);
    text[copied] = '\0';
    return text;
}

int32_t ZCBaseControl::GetLeadParamID() const {
    // The lead is a position in the list, not a parameter index; if it points outside the list,
    // the answer is -1.
    if (fLeadRegistration < 0 || std::size_t(fLeadRegistration) >= fRegistrations.size()) return -1;
    return int32_t(fRegistrations[std::size_t(fLeadRegistration)].GetParamIndex());
}

// Registrations.

cALGORITHM* ZCBaseControl::algorithmOf(const ZCParamRegistrationData& registration) const {
    return registration.GetAlgorithm() != nullptr ? registration.GetAlgorithm() : fAlgorithm;
}

cALGORITHM* ZCBaseControl::controllerAlgorithm(std::size_t position) const {
    const ZCParamRegistrationData& registration = fRegistrations[position];
    cALGORITHM* algorithm = algorithmOf(registration);
    // Decides for both enter and leave whether a registration has an entry. The two must get the
    // same answer, so a registration's parameter, graphics flag or array data may change only
    // while it is not entered.
    const bool entered = registration.GetUpdateGraphics() && !registration.IsParamArrayRegData() &&
                         algorithm != nullptr && registration.GetParamIndex() < algorithm->GetNumParams();
    return entered ? algorithm : nullptr;
}

void ZCBaseControl::enter(std::size_t position) {
    if (cALGORITHM* algorithm = controllerAlgorithm(position))
        algorithm->AddParamController(fRegistrations[position].GetParamIndex(), int64_t(position), this);
}

void ZCBaseControl::leave(std::size_t position) {
    if (cALGORITHM* algorithm = controllerAlgorithm(position))
        algorithm->RemoveParamController(fRegistrations[position].GetParamIndex(), int64_t(position), this);
}

void ZCBaseControl::refreshTexts(ZCParamRegistrationData& registration) {
    // The texts need the registration's own algorithm; the control's fallback is not enough here.
    if (algorithmOf(registration) == nullptr || registration.GetAlgorithm() == nullptr) return;
    registration.UpdateValue();
    registration.UpdateLabel();
    registration.UpdateUnits();
}

int ZCBaseControl::Register(const ZCParamRegistrationData& registration) {
    if (registration.GetParamIndex() == ZCParamRegistrationData::kNoParam) return -1;
    // A control that is not bound yet takes the algorithm of the registration it is given.
    if (fAlgorithm == nullptr) fAlgorithm = registration.GetAlgorithm();
    const std::size_t position = fRegistrations.size();
    fRegistrations.push_back(registration);
    // From here on the stored copy is used, not the caller's object, because enter looks up the
    // registration by its position in the list.
    ZCParamRegistrationData& added = fRegistrations.back();
    added.SetRegisteredParam(registration.GetParamIndex(), registration.GetUpdateGraphics());
    refreshTexts(added);
    enter(position);
    cALGORITHM* algorithm = algorithmOf(added);
    // A parameter that is constantly disabled puts the control into disabled mode at once, without
    // waiting for a change.
    if (algorithm != nullptr && added.GetParamIndex() < algorithm->GetNumParams() &&
        algorithm->GetParamFlags(added.GetParamIndex()).test(eFlagConstantDisabled))
        UpdateDisabledMode(int64_t(position));
    return 0;
}

int ZCBaseControl::AddParamArrayRegData(const ZCParamRegistrationData& registration) {
    if (!registration.IsParamArrayRegData()) return -1;
    // A place-holder takes a position but is not entered with the algorithm;
    // RegisterFromParamArrayRegData later turns it into a real registration at that same position.
    fRegistrations.push_back(registration);
    return 0;
}

int ZCBaseControl::RegisterFromParamArrayRegData(const char* arrayName, int32_t paramIndex) {
    for (std::size_t position = 0; position < fRegistrations.size(); ++position) {
        ZCParamRegistrationData& registration = fRegistrations[position];
        if (!registration.IsParamArrayRegData() || registration.GetParamArrayName() != arrayName) continue;
        const SavedRegisterInfo saved(registration);
        registration.SetRegisteredParam(static_cast<unsigned long>(paramIndex), registration.GetUpdateGraphics());
        // Has to come before enter, which passes over registrations that still hold array data. It
        // also means that the next call with this name finds the next place-holder, so each call
        // uses up one.
        registration.RemoveParamArrayRegData();
        enter(position);
        refreshTexts(registration);
        saved.RestoreInto(registration);
        return 0;
    }
    return -1;
}

void ZCBaseControl::ChgRegister(cALGORITHM* algorithm, unsigned long oldParam, unsigned long newParam,
                                int16_t controller) {
    for (std::size_t position = 0; position < fRegistrations.size(); ++position) {
        ZCParamRegistrationData& registration = fRegistrations[position];
        if (registration.IsParamArrayRegData() || registration.GetParamIndex() != oldParam) continue;
        const SavedRegisterInfo saved(registration);
        // Must come before the new parameter is set, because the entry is removed under the old
        // index and with the old graphics flag.
        leave(position);
        registration.SetRegisteredParam(newParam, controller != 0);
        // Entered with the algorithm passed in, while leave asks algorithmOf; the two have to be
        // the same one for the entry to be found again. With a null algorithm nothing is entered.
        if (algorithm != nullptr && controller != 0 && newParam < algorithm->GetNumParams())
            algorithm->AddParamController(newParam, int64_t(position), this);
        refreshTexts(registration);
        saved.RestoreInto(registration);
        // Only the first registration of the old parameter is changed.
        return;
    }
}

void ZCBaseControl::UnRegister(std::size_t index) {
    if (index >= fRegistrations.size()) return;
    // Every registration from `index` on is keyed by its position: take them all out, close
    // the gap and enter the later ones again under their new positions.
    for (std::size_t position = index; position < fRegistrations.size(); ++position) leave(position);
    // With three registrations and index 1, positions 1 and 2 have been taken out; the last one
    // moves to 1 and is entered there, while 0 stays untouched.
    fRegistrations.erase(fRegistrations.begin() + std::ptrdiff_t(index));
    for (std::size_t position = index; position < fRegistrations.size(); ++position) enter(position);
}

void ZCBaseControl::UnRegisterParam(unsigned long paramIndex) {
    // Runs backwards because UnRegister closes the gap: only positions already checked move, so
    // none is skipped when a parameter is registered more than once.
    for (std::size_t position = fRegistrations.size(); position-- > 0;)
        if (!fRegistrations[position].IsParamArrayRegData() && fRegistrations[position].GetParamIndex() == paramIndex)
            UnRegister(position);
}

void ZCBaseControl::UnRegisterAll() {
    // Removing from the back shifts no other registration, so nothing has to be entered again.
    while (!fRegistrations.empty()) {
        leave(fRegistrations.size() - 1);
        fRegistrations.pop_back();
    }
}

// Reset, undo and offsets.

bool ZCBaseControl::NeedToResetParam(const bool* modifiers, const ZCParamRegistrationData& registration) {
    const bool none[kModifierCount] = {false, false, false, false};
    // A null array counts as no modifier pressed.
    const bool* pressed = modifiers != nullptr ? modifiers : none;
    // An option reset needs Alt without Primary or Shift. If that does not apply, the
    // registration's own reset type decides below.
    if (registration.GetRegisterFlag(ERegisterType::OptionReset) && pressed[int(ZEModifier::Alt)] &&
        !pressed[int(ZEModifier::Primary)] && !pressed[int(ZEModifier::Shift)])
        return true;
    return registration.IsRegisteredToType(ERegisterType::Reset, pressed);
}

void ZCBaseControl::SetNeedToResetParams(bool on) {
    for (const ZCParamRegistrationData& registration : fRegistrations) {
        cALGORITHM* algorithm = algorithmOf(registration);
        if (algorithm != nullptr && registration.GetParamIndex() < algorithm->GetNumParams())
            algorithm->GetParam(registration.GetParamIndex()).m_bResetInProgress = on;
    }
}

bool ZCBaseControl::AreRegisteredParamsSavableToUndo() const {
    // One savable registration is enough; an empty list gives false.
    return std::any_of(fRegistrations.begin(), fRegistrations.end(), [](const ZCParamRegistrationData& r) {
        return r.IsParamSavableToUndo() && !r.GetRegisterFlag(ERegisterType::None);
    });
}

ZCBaseControl::Buffer* ZCBaseControl::OffsetParamIter(std::size_t position, double delta) {
    if (position >= fRegistrations.size()) return nullptr;
    ZCParamRegistrationData& registration = fRegistrations[position];
    cALGORITHM* algorithm = algorithmOf(registration);
    if (algorithm == nullptr || registration.GetParamIndex() >= algorithm->GetNumParams()) return nullptr;
    const double start = registration.GetValue();
    double working = start;
    if (delta != 0.0 && !std::isnan(delta)) {
        // At least one round, otherwise the size of the delta rounded up: 0.2 gives one round, 2.5
        // gives three.
        const double steps = std::max(1.0, std::ceil(std::fabs(delta)));
        for (double step = 0; step < steps; ++step) working += registration.OffsetToNextDifferentState(delta);
    }
    // Nothing is requested when the value has not moved, which covers a delta of zero or NaN as
    // well. The clamp comes after this test, so a sum beyond the range still leads to a request
    // for the limit.
    if (working == start) return nullptr;
    return algorithm->UpdateParamRequestState(registration.GetParamIndex(),
                                              std::clamp(working, cALGORITHM::kMinState, cALGORITHM::kMaxState));
}

// Graph data.

int ZCBaseControl::GetGraphDataAsGraphicStream(qrGS::ZCGraphicStreamBinaryWriter& writer, int32_t paramIndex) {
    if (fAlgorithm == nullptr) return 0;
    for (const ZCParamRegistrationData& registration : fRegistrations) {
        const auto param = int32_t(registration.GetParamIndex());
        // -1 stands for every registered parameter; any other index picks out just one.
        if (paramIndex != -1 && param != paramIndex) continue;
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        ZCGraphDataBase* graph = param >= 0 ? fAlgorithm->GetParamGraphData(std::size_t(param)) : nullptr;
        if (graph != nullptr && graph->GetGraphSize() != 0) {
            const std::string id = std::to_string(param);
            writer.MetaData(("ParamID: " + id).c_str());
            // The graph writes its vertices first, and the draw record then refers to them, so the
            // order must stay. A result other than 0 means there are no points, and a remark takes
            // the record's place.
            if (graph->GetGraphDataAsGraphicStream(writer) != 0)
                writer.Remark(("No graph points because graph type is not ZTPoint2s paramID " + id).c_str());
            else
                writer.DrawVertices(GraphVerticesRecord());
        }
        // The parameter asked for has been dealt with, with or without a graph; going on would
        // write it twice if it is registered twice.
        if (paramIndex != -1) break;
    }
    return 0;
}

int ZCBaseControl::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)element;
    (void)algorithm;
    return 0;
}

int ZCBaseControl::UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)element;
    (void)algorithm;
    return 0;
}

} // namespace qrQuarviV12_6_0_140
