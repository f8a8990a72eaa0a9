/*
 * Steps the parameters once at a press and repeats the step from a timer while the button is held.
 * MouseDownSelf returns the first step to its caller and starts the timer; YourCallbackFunc then
 * decides at each tick whether another step is due. Dragging only stores the pointer position that
 * the next tick tests. Both paths go through UpdateValue, so the scroller button changes what a
 * step does and keeps the same repeat. The rate lists must have passed validateRates before a tick
 * indexes them.
 */
#include "quarvilib/gui/widgets/CIncDec.h"

#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using T = ERegisterType;

/** Ticks add up their periods: a time within this of a rate counts as reaching it. */
constexpr double kTimeSlack = 1e-9;

/** The numbers joined by one blank, 10 digits each. */
XML::CXMLElement* NumberList(const char* name, const std::vector<double>& values) {
    std::ostringstream text;
    text << std::setprecision(10);
    for (std::size_t i = 0; i < values.size(); ++i) text << (i == 0 ? "" : " ") << values[i];
    return new XML::CXMLElement(name, text.str().c_str());
}

} // namespace

CIncDec::CIncDec(CStandardGUI_X* owner) : CToggle_X(owner), Utils::ZCTimer(kDefaultResolution) {
    SetClassType("IncDec");
}

// The press state is not copied: ticks, elapsed time, the repeat flag and the view start at their
// defaults, so a copy of a held button is not repeating.
CIncDec::CIncDec(const CIncDec& other)
    : CToggle_X(other), Utils::ZCTimer(other.fResolution), fResolution(other.fResolution), fConstant(other.fConstant),
      fRates(other.fRates), fWhenToChangeRates(other.fWhenToChangeRates), fLastPointer(other.fLastPointer),
      fRateIndex(other.fRateIndex) {}

// Stopped here, while the members the callback uses still exist; the timer base is destroyed only
// after them.
CIncDec::~CIncDec() { Stop(); }

int CIncDec::FinishCreateSelf() {
    CToggle_X::FinishCreateSelf();
    validateRates();
    return 0;
}

// Both lists are replaced together, even if just one is at fault: three rates with one change time
// give the default pair. Afterwards there is at least one rate, and every rate but the last has a
// change time.
void CIncDec::validateRates() {
    if (!fRates.empty() && fRates.size() == fWhenToChangeRates.size() + 1) return;
    fRates = kIncDecDefaultRates;
    fWhenToChangeRates = kIncDecDefaultWhenToChangeRate;
}

int CIncDec::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "Constant")
            fConstant = std::atof(child->GetText().c_str());
        else if (name == "Resolution")
            fResolution = std::atof(child->GetText().c_str());
        else if (name == "Rates")
            fRates.clear(), XML::ReadFromXML_Float_Vector(child, fRates);
        else if (name == "WhenToChangeRates")
            fWhenToChangeRates.clear(), XML::ReadFromXML_Float_Vector(child, fWhenToChangeRates);
    }
    // Set after the loop, so the interval follows fResolution whether or not the element was
    // present.
    SetInterval(fResolution);
    return CToggle_X::ReadFromXMLWithAlgSelf(element, algorithm);
}

XML::CXMLElement* CIncDec::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    if (element == nullptr) return element;
    element->push_back(new XML::CXMLElement("Constant", fConstant, std::fixed));
    element->push_back(new XML::CXMLElement("Resolution", fResolution, std::fixed));
    if (!fRates.empty()) element->push_back(NumberList("Rates", fRates));
    if (!fWhenToChangeRates.empty()) element->push_back(NumberList("WhenToChangeRates", fWhenToChangeRates));
    return CToggle_X::WriteToXMLWithAlgSelf(element, algorithm);
}

CIncDec::Buffer* CIncDec::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    if (GetOwnerGUI() != nullptr) GetOwnerGUI()->SetCaptureMouseUpEvent();
    (void)valueRange;
    (void)track;
    Buffer* chain = nullptr;
    // Other buttons start no repeat and change no value.
    if (event.GetMouseButtonPressed()[PluginViewManager::ePrimaryButton]) {
        validateRates();
        fLastPointer = event.GetMouseLocation();
        SetPushed(true);
        fAutoRepeat = true;
        // The first step does not wait for the timer. It is handed back as a chain, not executed
        // here.
        chain = UpdateValue();
        fRateIndex = 0;
        fTicks = 0;
        fSinceLastStep = 0;
        // Kept only to be compared at each tick, never dereferenced.
        fViewAtPress = GetOwnerGUI() != nullptr ? GetOwnerGUI()->GetPluginView() : nullptr;
        // Stopping first makes a press during a running repeat begin again with the current
        // resolution.
        Stop();
        SetInterval(fResolution);
        Start();
    }
    return chain;
}

CIncDec::Buffer* CIncDec::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    (void)valueRange;
    (void)dx;
    (void)dy;
    fLastPointer = event.GetMouseLocation();
    return nullptr;
}

CIncDec::Buffer* CIncDec::MouseUpSelf(Event& event) {
    (void)event;
    ReleaseAll();
    return nullptr;
}

void CIncDec::ReleaseAll() {
    Stop();
    fAutoRepeat = false;
    SetPushed(false);
}

// A missing GUI counts as a change, so the rest of the tick can use GetOwnerGUI() without a null
// test.
bool CIncDec::windowChangedSincePress() const {
    return GetOwnerGUI() == nullptr || GetOwnerGUI()->GetPluginView() != fViewAtPress;
}

void CIncDec::YourCallbackFunc() {
    if (windowChangedSincePress()) {
        ReleaseAll();
        return;
    }
    // Time is counted in ticks of fResolution, not read from a clock, and it goes on while the
    // pointer is outside. On its return, a step that has become due is made at the next tick.
    ++fTicks;
    fSinceLastStep += fResolution;
    const bool inside = IsPointInDrawableRect(*this, fLastPointer);
    SetPushed(inside);
    fAutoRepeat = inside;
    if (!inside) return;
    const double rate = fRates[std::size_t(fRateIndex)];
    // With the defaults, ticks of 0.1 reach the rate of 0.6 at the sixth tick. That step also
    // reaches the change time of 0.6, so the rate becomes 0.1 and each later tick makes a step.
    if (fSinceLastStep + kTimeSlack < rate) return;
    Buffer* step = UpdateValue();
    // A tick has no caller to take the chain, so it is executed here.
    if (step != nullptr) GetOwnerGUI()->ExecuteAndDisposeBuffer(&step);
    fSinceLastStep = 0;
    // The rate moves on by at most one place per step, and the last rate stays until the release.
    if (std::size_t(fRateIndex) + 1 < fRates.size() &&
        fWhenToChangeRates[std::size_t(fRateIndex)] <= fResolution * fTicks + kTimeSlack)
        ++fRateIndex;
}

// One chain holds the steps of all registrations; with none, it is null.
CIncDec::Buffer* CIncDec::UpdateValue() {
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations())
        chain = Join(chain, registration.OffsetParamValueToNextDifferentValue(fConstant, T::MouseDown, nullptr));
    return chain;
}

// The scroller button.

ZCParamRegistrationData* LastRegisteredTo(ZCGUIControl& control, ERegisterType first, ERegisterType second) {
    // The pointer leads into the control's own registrations and holds only while that list is
    // unchanged.
    ZCParamRegistrationData* found = nullptr;
    for (ZCParamRegistrationData& registration : control.GetRegistrations())
        if (registration.GetRegisterFlag(first) || registration.GetRegisterFlag(second)) found = &registration;
    return found;
}

int CScrollerButton::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    if (element != nullptr && element->SubElement("IncDecTypeScroll") != nullptr) fType = eScroll;
    // Tested second, so zoom wins if both elements are present; with neither, the type stays as it
    // was.
    if (element != nullptr && element->SubElement("IncDecTypeZoom") != nullptr) fType = eZoom;
    return CIncDec::ReadFromXMLWithAlgSelf(element, algorithm);
}

XML::CXMLElement* CScrollerButton::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    if (element == nullptr) return element;
    if (fType == eScroll) element->push_back(new XML::CXMLElement("IncDecTypeScroll", ""));
    if (fType == eZoom) element->push_back(new XML::CXMLElement("IncDecTypeZoom", ""));
    return CIncDec::WriteToXMLWithAlgSelf(element, algorithm);
}

CScrollerButton::Buffer* CScrollerButton::UpdateValue() {
    ZCParamRegistrationData* scroll = LastRegisteredTo(*this, T::ScrollX, T::ScrollY);
    ZCParamRegistrationData* zoom = LastRegisteredTo(*this, T::ZoomX, T::ZoomY);
    // A button of type eNone, or one without a matching registration, makes no step.
    ZCParamRegistrationData* target = fType == eZoom ? zoom : fType == eScroll ? scroll : nullptr;
    if (target == nullptr || target->GetAlgorithm() == nullptr) return nullptr;
    auto realWorld = [](const ZCParamRegistrationData* r, double none) {
        return r != nullptr && r->GetAlgorithm() != nullptr ? r->GetAlgorithm()->GetParamRealWorld(r->GetParamIndex()) : none;
    };
    // Without a zoom registration the view counts as unzoomed, which also keeps the division below
    // defined.
    const double zoomValue = realWorld(zoom, 1.0);
    const double constant = GetConstant();
    // With zoom 2 and constant 0.5, a zoom step gives 1. A scroll step from 0.1 gives 0.1 + 0.5 x
    // (0.25 + 1) / 2 = 0.4125, so the same constant moves a zoomed view less.
    const double value = fType == eZoom ? zoomValue * constant
                                        : realWorld(scroll, 0.0) + constant * (constant / zoomValue + 1) / zoomValue;
    return target->GetAlgorithm()->UpdateParamRequestRealWorld(target->GetParamIndex(), value);
}

} // namespace qrQuarviV12_6_0_140
