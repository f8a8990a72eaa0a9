#include "quarvilib/controls/ZCGUIControl.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCAnimation.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

ZTResContainerType* gNoContainer = nullptr;

ZTResContainerType*& ContainerOf(CStandardGUI_X* owner) {
    return owner != nullptr ? owner->ResourceContainerRef() : gNoContainer;
}

bool NoAlwaysDraw(const CStandardGUI_X* owner) {
    return owner != nullptr && owner->HasGUIFlag(CStandardGUI_X::kNoAlwaysDraw);
}

ZCGUIControl* ControlNamed(CStandardGUI_X* owner, const char* name) {
    return owner != nullptr ? dynamic_cast<ZCGUIControl*>(owner->GetControlPtrByName(name)) : nullptr;
}

ZURect<short> Moved(const ZURect<short>& rect, short dx, short dy) {
    return {short(rect.top + dy), short(rect.left + dx), short(rect.bottom + dy), short(rect.right + dx)};
}

void MoveWindow(ZCStaticText* window, short dx, short dy) {
    if (window != nullptr) window->SetDrawableRect(Moved(window->GetDrawableRect(), dx, dy));
}

void ResizeWindow(ZCStaticText* window, const ZURect<short>& before, const ZURect<short>& after) {
    if (window != nullptr && window->GetDrawableRect() == before) window->SetDrawableRect(after);
}

ZURect<short> Union(const ZURect<short>& a, const ZURect<short>& b) {
    return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right)};
}

} // namespace

ZCGUIControl::ZCGUIControl(CStandardGUI_X* owner)
    : CDrawable(ContainerOf(owner)), ZCMouseHover(NoAlwaysDraw(owner)), fOwner(owner),
      fBackgroundImages(ContainerOf(owner), 0), fForegroundImages(ContainerOf(owner), 0),
      fSelectionImages(ContainerOf(owner), kNumSelectionSlots), fAlphaSelection(ContainerOf(owner)),
      fScaleMarksMask(ContainerOf(owner)), fSequenceImages(ContainerOf(owner), 0),
      fGeneralRect1(GetDrawableRect()), fGeneralRect2(GetDrawableRect()) {}

ZCGUIControl::ZCGUIControl(const ZCGUIControl& other)
    : ZCBaseControl(other), CSelectable(other), CDrawable(other), ZCMouseHover(other), ZCNeedToDrawListener(other),
      fOwner(other.fOwner), fDisabled(other.fDisabled), fMouseOver(other.fMouseOver),
      fHighlightLevel(other.fHighlightLevel), fIgnoreNextMouseUp(other.fIgnoreNextMouseUp),
      fIgnoreNextMouseDown(other.fIgnoreNextMouseDown), fMouseUpStep(other.fMouseUpStep),
      fDragFactor(other.fDragFactor), fPage(other.fPage), fRedrawCounter(other.fRedrawCounter),
      fMaxSelection(other.fMaxSelection), fClassType(other.fClassType), fFatherControlName(other.fFatherControlName),
      fFatherControl(other.fFatherControl), fDependents(other.fDependents), fDrawDependents(other.fDrawDependents),
      fDependentNames(other.fDependentNames), fDrawDependentNames(other.fDrawDependentNames),
      fBackgroundImages(other.fBackgroundImages), fForegroundImages(other.fForegroundImages),
      fSelectionImages(other.fSelectionImages), fAlphaSelection(other.fAlphaSelection),
      fScaleMarksMask(other.fScaleMarksMask), fSequenceImages(other.fSequenceImages), fDirection(other.fDirection),
      fLastOpaquePixel(other.fLastOpaquePixel), fReleasePosition(other.fReleasePosition),
      fAcceptableCharacters(other.fAcceptableCharacters), fDescribedRect(other.fDescribedRect), fGeneralRect1(other.fGeneralRect1),
      fGeneralRect2(other.fGeneralRect2), fDragRunning(other.fDragRunning), fDisableMode(other.fDisableMode),
      fValueAtMouseDown(other.fValueAtMouseDown), fValueChangedByDrag(other.fValueChangedByDrag),
      fHasControlColor(other.fHasControlColor), fControlColor(other.fControlColor), fColorRects(other.fColorRects),
      fPopupMenuHandler(other.fPopupMenuHandler) {}

ZCGUIControl::~ZCGUIControl() {
    for (auto& [animation, registration] : fAnimations)
        if (animation != nullptr) animation->SetRedrawListener(nullptr);
}

void ZCGUIControl::AssertGUIThread() const {
    assert(std::this_thread::get_id() == fGUIThread && "GUI controls are touched on the GUI thread only");
}

ZCGUIControl::Buffer* ZCGUIControl::Join(Buffer* chain, Buffer* next) const {
    if (chain == nullptr) return next;
    if (next == nullptr) return chain;
    return fOwner != nullptr ? fOwner->ChainBuffers(chain, next) : chain;
}

// Finishing.

int ZCGUIControl::FinishCreate() {
    AssertGUIThread();
    for (const ZCFixedString<63>& name : fDependentNames)
        if (ZCGUIControl* dependent = ControlNamed(fOwner, name.c_str())) fDependents.push_back(dependent);
    if (NoAlwaysDraw(fOwner))
        for (const ZCFixedString<63>& name : fDrawDependentNames)
            if (ZCGUIControl* dependent = ControlNamed(fOwner, name.c_str())) fDrawDependents.push_back(dependent);
    if (!fFatherControlName.empty()) fFatherControl = ControlNamed(fOwner, fFatherControlName.c_str());
    const bool cyclic = IsCyclicControl();
    for (const ZCParamRegistrationData& registration : GetRegistrations())
        if ((cyclic || registration.IsActiveControllerParameterDiscrete()) && GetControlFlag(SetOppositeNextState))
            fDragFactor = -1.0;
    if (GetControlFlag(HasDynamicGUI_OnInit) && fOwner != nullptr &&
        fOwner->IsDiagnosticsFolderPresent("FreezeDynamicGUI_Controls"))
        Hide();
    fDependentNames.clear();
    SetSelection(0, true);
    FinishCreateSelf();
    RegisterWithAnimations();
    SetNeedToRedrawControl();
    return 0;
}

void ZCGUIControl::RegisterWithAnimations() {
    fAnimations.clear();
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        if (registration.GetBitmapWin().IsEmpty()) continue;
        std::vector<ZCAnimation*> animations;
        registration.GetAnimatedImageList(animations);
        for (ZCAnimation* animation : animations) fAnimations.emplace_back(animation, &registration);
    }
    for (auto& [animation, registration] : fAnimations) {
        (void)registration;
        if (animation != nullptr) animation->SetRedrawListener(this);
    }
}

bool ZCGUIControl::IsCyclicControl() const {
    const cALGORITHM* algorithm = GetAlgorithm();
    if (algorithm == nullptr) return false;
    return std::any_of(GetRegistrations().begin(), GetRegistrations().end(), [&](const ZCParamRegistrationData& r) {
        return r.GetParamIndex() < algorithm->GetNumParams() &&
               algorithm->GetParamFlags(r.GetParamIndex()).test(eFlagCyclicContinuous);
    });
}

// Geometry.

void ZCGUIControl::Move(short x, short y) {
    const Rect rect = GetDrawableRect();
    const auto dx = short(x - rect.left);
    const auto dy = short(y - rect.top);
    SetDrawableRect(Moved(rect, dx, dy));
    fGeneralRect1 = Moved(fGeneralRect1, dx, dy);
    fGeneralRect2 = Moved(fGeneralRect2, dx, dy);
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        if (!registration.GetBitmapWin().IsEmpty()) registration.SetBitmapWin(Moved(registration.GetBitmapWin(), dx, dy));
        MoveWindow(registration.GetValueWin(), dx, dy);
        MoveWindow(registration.GetUnitsWin(), dx, dy);
        MoveWindow(registration.GetLabelWin(), dx, dy);
        if (ZCGraphDataBase* graph = registration.GetGraphDataFromParam())
            graph->SetDrawableRect(Moved(graph->GetDrawableRect(), dx, dy));
    }
}

void ZCGUIControl::Resize(short width, short height) {
    const Rect before = GetDrawableRect();
    const Rect after{before.top, before.left, short(before.top + height), short(before.left + width)};
    SetDrawableRect(after);
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        if (registration.GetBitmapWin() == before) registration.SetBitmapWin(after);
        ResizeWindow(registration.GetValueWin(), before, after);
        ResizeWindow(registration.GetUnitsWin(), before, after);
        ResizeWindow(registration.GetLabelWin(), before, after);
        ZCGraphDataBase* graph = registration.GetGraphDataFromParam();
        if (graph != nullptr && graph->GetDrawableRect() == before) graph->SetDrawableRect(after);
    }
}

ZCGUIControl::Rect ZCGUIControl::GetImageRect() const {
    bool any = false;
    Rect united{};
    for (const ZCParamRegistrationData& registration : GetRegistrations()) {
        if (registration.GetBitmapWin().IsEmpty()) continue;
        united = any ? Union(united, registration.GetBitmapWin()) : registration.GetBitmapWin();
        any = true;
    }
    return any ? united : GetDrawableRect();
}

ZCGUIControl::Rect ZCGUIControl::GetValueRect() const {
    Rect rect = GetDrawableRect();
    const int64_t index = WhichParamIndexCanEnterText();
    if (index >= 0 && std::size_t(index) < GetRegistrations().size())
        if (const ZCStaticText* window = GetRegistrations()[std::size_t(index)].GetValueWin())
            rect = window->GetDrawableRect();
    return GetValueRectSelf(rect);
}

bool ZCGUIControl::IsPointInsideMovementRect(Point point) const {
    const Rect& rect = fAlphaSelection.GetPositionRect();
    return rect.left <= point.h && point.h < rect.right && rect.top <= point.v && point.v < rect.bottom;
}

ZCGUIControl::Point ZCGUIControl::CalcRelativeClickPoint(Point point) const {
    const Rect& rect = GetDrawableRect();
    return {short(point.h - rect.left), short(point.v - rect.top)};
}

// Visibility and disabling.

void ZCGUIControl::Show() {
    if (fDisabled && GetControlFlag(HideWhenDisabled)) return;
    CDrawable::Show();
}

void ZCGUIControl::Hide() {
    if (IsHidden(false)) return;
    if (fOwner != nullptr) fOwner->SetNeedToRedrawGUI();
    CDrawable::Hide();
}

void ZCGUIControl::SetDisabled() {
    fDisabled = true;
    SetMinMax(0, 0);
    if (GetControlFlag(HideWhenDisabled) || GetControlFlag(Hidden)) Hide();
}

void ZCGUIControl::ClearDisabled() {
    fDisabled = false;
    SetMinMax(0, int32_t(fMaxSelection));
    if (GetControlFlag(HideWhenDisabled) && !GetControlFlag(Hidden)) Show();
}

bool ZCGUIControl::ShouldDisableGUIControl(int64_t key) const {
    const cALGORITHM* algorithm = GetAlgorithm();
    switch (fDisableMode) {
    case eWhenRequested: {
        if (key < 0 || std::size_t(key) >= GetRegistrations().size() || algorithm == nullptr) return false;
        const unsigned long param = GetRegistrations()[std::size_t(key)].GetParamIndex();
        return param < algorithm->GetNumParams() && algorithm->GetParamDisabledMode(param) != 0;
    }
    case eWhenAllDisabled:
        return IsAllRegisteredParamsDisabled();
    default:
        return false;
    }
}

bool ZCGUIControl::IsAllRegisteredParamsDisabled() const {
    const cALGORITHM* algorithm = GetAlgorithm();
    return std::all_of(GetRegistrations().begin(), GetRegistrations().end(), [&](const ZCParamRegistrationData& r) {
        return algorithm != nullptr && r.GetParamIndex() < algorithm->GetNumParams() &&
               algorithm->GetParamDisabledMode(r.GetParamIndex()) != 0;
    });
}

void ZCGUIControl::UpdateDisabledMode(int64_t key) {
    AssertGUIThread();
    if (GetControlFlag(IgnoreDisableMode)) return;
    const bool disable = ShouldDisableGUIControl(key);
    if (disable == fDisabled) return;
    if (disable && GetSelection() == 3 && fOwner != nullptr) fOwner->DeSelectControl(this);
    if (disable) SetDisabled();
    else ClearDisabled();
}

int ZCGUIControl::SetControlFlag(const char* name, bool on) {
    if (name != nullptr && std::strncmp(name, "NoMultipleSelection", 19) == 0) {
        SetSelectableFlag(eNoMultipleSelection, on);
        return -1;
    }
    const int flag = ZCBaseControl::SetControlFlag(name, on);
    if (name != nullptr && std::strncmp(name, "Hidden", 6) == 0) {
        if (on) {
            Hide();
            SetDisabled();
        } else {
            Show();
            ClearDisabled();
        }
    }
    return flag;
}

// Value display.

void ZCGUIControl::UpdatePointer(int64_t key) {
    AssertGUIThread();
    if (key < 0 || std::size_t(key) >= GetRegistrations().size()) return;
    if (!IsHidden(false) && !(fOwner != nullptr && fOwner->HasGUIFlag(CStandardGUI_X::kNoImages))) UpdatePointerSelf(key);
    ZCParamRegistrationData& registration = GetRegistrations()[std::size_t(key)];
    if (registration.GetAlgorithm() != nullptr) {
        registration.UpdateValue();
        registration.UpdateLabel();
    }
    SetNeedToRedrawControl();
}

int64_t ZCGUIControl::WhichParamIndexCanEnterText() const {
    for (std::size_t position = 0; position < GetRegistrations().size(); ++position)
        if (GetRegistrations()[position].GetValueWin() != nullptr) return int64_t(position);
    return GetLeadRegistrationIndex();
}

void ZCGUIControl::RemoveDrawAttributesForParam(unsigned long paramIndex) {
    for (ZCParamRegistrationData& registration : GetRegistrations())
        if (registration.GetParamIndex() == paramIndex) registration.RemoveDrawAttributes();
}

bool ZCGUIControl::GetValueWinText(ZCFixedStringBase& text) const {
    const cALGORITHM* algorithm = GetAlgorithm();
    for (const ZCParamRegistrationData& registration : GetRegistrations()) {
        if (registration.GetValueWin() == nullptr) continue;
        const unsigned long param = registration.GetParamIndex();
        if (algorithm != nullptr && param < algorithm->GetNumParams())
            algorithm->TranslateParam(param, algorithm->GetParamState(param), text);
        return true;
    }
    return false;
}

// Selection, hover and redraw.

void ZCGUIControl::SetControlHighlightInfo(bool select, bool highlight) {
    fHighlightLevel = highlight ? 1 : 0;
    if (select) SetSelectionSelf();
}

ZCBaseImage* ZCGUIControl::GetSelectionBitmap() {
    const int slot = fDisabled ? int(eDisabled) : std::max(GetSelection(), int32_t(fHighlightLevel));
    return fSelectionImages.GetImagePtr(std::size_t(slot), 0);
}

int16_t ZCGUIControl::GetSelectionBitmapResID() {
    ZCBaseImage* image = GetSelectionBitmap();
    return image != nullptr ? image->GetResID() : int16_t(-1);
}

int16_t ZCGUIControl::GetHoverImageID() {
    ZCBaseImage* image = fSelectionImages.GetImagePtr(eHover, 0);
    return image != nullptr ? image->GetResID() : int16_t(-1);
}

CSelectable* ZCGUIControl::FindNextHighestSelectable(ENeighbors direction) const {
    CSelectable* found = CSelectable::FindNextHighestSelectable(direction);
    const CSelectable* self = this;
    // Hidden controls are stepped over: continue the walk from each of them.
    for (int steps = 0; found != nullptr && found != self && steps < kMaxNeighborSteps; ++steps) {
        const auto* control = dynamic_cast<const ZCGUIControl*>(found);
        if (control == nullptr || !control->IsHidden(true)) return found;
        CSelectable* next = found->GetNeighbor(direction);
        if (next == nullptr) return const_cast<ZCGUIControl*>(this);
        found = next;
    }
    return found;
}

void ZCGUIControl::SetNeedToRedrawControl() {
    for (ZCGUIControl* dependent : fDrawDependents) dependent->SetNeedToRedrawControlOnly();
    SetNeedToRedrawControlOnly();
}

bool ZCGUIControl::NeedToRedrawControl() {
    for (auto& [animation, registration] : fAnimations)
        if (animation != nullptr && registration != nullptr &&
            static_cast<ZCBaseImage*>(animation) == registration->GetParamCurrentImage())
            animation->UpdateTimer();
    return fRedrawCounter != 0;
}

void ZCGUIControl::SetBkgColor(const ZCRGBAColor& color) {
    if (!fHasControlColor) return;
    fControlColor = color;
    SetNeedToRedrawControlOnly();
}

} // namespace qrQuarviV12_6_0_140
