// The standard GUI's life: construction, building, finishing, activation, disposal, undo, and
// what its controls ask of it.
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/standard/ZCSkinsData.h"

#include <cmath>
#include <cstdio>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/resources/ComponentXMLResources.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/DesktopServices.h"
#include "quarvilib/foundation/utils/DiagnosticsFolders.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "quarvilib/gui/standard/GuiSizes.h"
#include "quarvilib/params/undo/ZCUndoCommandPreset.h"
#include "quarvilib/runtime/CPublicAlg.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/scan/ZCFeatureFlagsScanner.h"
#include "quarvilib/scan/ZCPluginRedisReporter.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kResizeSupported = "GUI_resize_supported";

ZCFixedString<127> ValueName(const char* gui, const char* suffix) {
    ZCFixedString<127> name(gui);
    name << ":" << suffix;
    return name;
}

} // namespace

CStandardGUI_X::CStandardGUI_X(ZTResContainerType*& container, const char* name)
    : CDrawable(container), fContainer(container), fName(name != nullptr ? name : ""), fGroups(fContainer) {
    ZCFeatureFlagsScanner flags;
    fNewPresetMechanism = flags.IsFeatureFlagEnabled("UseNewPresetMechanism", false);
}

CStandardGUI_X::~CStandardGUI_X() {
    if (fValuesBound && fAlgorithm != nullptr) fAlgorithm->UnbindGUIValues(*this);
}

// Building.

int CStandardGUI_X::InitGui(cALGORITHM* algorithm, int16_t key) {
    fKey = key;
    XML::CXMLElement* description = nullptr;
    const QuarviComponentInfo component = algorithm != nullptr ? algorithm->GetCD() : QuarviComponentInfo();
    const int found = GetAndFilterXMLResourceByComponentInfoAfterResolvingTemplates(*this, ZCResKey("GUIXML", key),
                                                                                    component, description, 0);
    const int result = initGui(algorithm, found == 0 ? description : nullptr);
    InitSkins();
    return result;
}

bool CStandardGUI_X::IsGUIResizeSupported() const {
    return fAlgorithm != nullptr && fAlgorithm->GetPluginValue_bool(kResizeSupported, false);
}

int CStandardGUI_X::InitGuiWithoutImages(cALGORITHM* algorithm, int16_t key) {
    fWithoutImages = true;
    return InitGui(algorithm, key);
}

int CStandardGUI_X::InitGuiFromXML(cALGORITHM* algorithm, const XML::CXMLElement* description) {
    return initGui(algorithm, description);
}

int CStandardGUI_X::initGui(cALGORITHM* algorithm, const XML::CXMLElement* description) {
    fAlgorithm = algorithm;
    if (fAlgorithm != nullptr) {
        fComponent = fAlgorithm->GetCD();
        fAlgorithm->BindGUIValues(*this);
        fValuesBound = true;
    }
    if (!fHtmlManager) fHtmlManager = std::make_unique<ZCHtmlManager>(fAlgorithm, this);
    if (description != nullptr) ReadFromXML(description);
    if (IsGUIResizeSupported())
        fScalingFactor = GuiSizes::getInstance().ReadGuiSizeFromPrefs(fAlgorithm->GetAlgType().GetString().c_str()) *
                         fDefaultScalingFactor;
    else fScalingFactor = fDefaultScalingFactor;
    for (ZCGUIControl* control : *fControlList)
        if (std::find(fOwnedControls.begin(), fOwnedControls.end(), control) == fOwnedControls.end())
            fOwnedControls.push_back(control);
    if (!fTabHorizontal.empty()) PrepareTabOrder();
    PrepareControlOrder();
    fGUIResourceLoaded = description != nullptr;
    if (fAlgorithm != nullptr) fAlgorithm->InitDefaultGUISelf(this);
    AutomaticTestingDump();
    return 0;
}

int CStandardGUI_X::FinishCreate() {
    if (!HasGUIFlag(kNoImages) && !fWithoutImages)
        for (ZCGUIControl* control : *fControlList) control->FinishCreate();
    if (fAlgorithm != nullptr && HasGUIFlag(kFollowChainerScaling))
        fAlgorithm->SetPluginValue_bool(ValueName(fName.c_str(), "GUI_scaling_should_follow_chainer").c_str(), true);
    BuildTabGroups();
    BuildSelectableList();
    BuildDragDrop_DroppableMap();
    fEditModes.SetGUI(this, fAlgorithm);
    if (fAlgorithm != nullptr) {
        if (!fListening) fAlgorithm->Broadcaster().AddListener(this);
        fListening = true;
        fAlgorithm->DefaultGUIFinishCreateSelf(this);
        SetupTitleChanged(EPluginSetup(fAlgorithm->GetActiveSetup()));
        fAlgorithm->AdjustLinkGroupsToCurrentGuiControls();
    }
    if (fAlgorithm != nullptr) UpdateSkin(fAlgorithm->GetDefaultSkin().c_str());
    SetNeedToRedrawGUI();
    ReportDetail("gui state", "initialized");
    return 0;
}

// Activation.

int CStandardGUI_X::ActivateWindow(PluginViewManager::ZSPluginView* view) {
    fPluginView = view;
    if (!IsScalingFactorFitsCurrentScreen(fScalingFactor)) fScalingFactor = fDefaultScalingFactor;
    CreateUndoManager();
    SetNeedToRedrawGUI();
    if (fHtmlManager) fHtmlManager->SetAllHTMLsPluginViewRef(view);
    char address[16];
    std::snprintf(address, sizeof address, "%llu", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(view)));
    ReportDetail("active window", address);
    return 0;
}

int CStandardGUI_X::DeactivateWindow() {
    if (fHtmlManager && (fAlgorithm == nullptr || !fAlgorithm->fResizeInProgress)) fHtmlManager->HideAllHTMLs();
    fTextBoxOpen = false;
    fPluginView = nullptr;
    GoHome(false);
    ReportDetail("active window", "deactivated");
    return 0;
}

bool CStandardGUI_X::IsScalingFactorFitsCurrentScreen(double factor) const {
    if (fAlgorithm != nullptr && fAlgorithm->GetPluginValue_bool("GUI_screen_oversize_supported", false)) return true;
    const std::vector<ZURect<int>> screens = GetScreensRectsInPixels();
    const ZCPoint2D<int> origin = GetViewOriginInPixels();
    const auto holder = std::find_if(screens.begin(), screens.end(), [origin](const ZURect<int>& screen) {
        return screen.left <= origin.h && origin.h < screen.right && screen.top <= origin.v && origin.v < screen.bottom;
    });
    if (holder == screens.end()) return true;
    // Scaled as the rectangle's edges truncate, in doubles so that no factor overflows them.
    const Rect& view = GetDrawableRect();
    const auto edge = [factor](short value) { return std::trunc(double(value) * factor); };
    const double width = edge(view.right) - edge(view.left);
    const double height = edge(view.bottom) - edge(view.top);
    return width <= double(holder->Width()) && height <= double(holder->Height());
}

std::vector<ZURect<int>> CStandardGUI_X::GetScreensRectsInPixels() const {
    std::vector<ZURect<int>> screens;
    Utils::GetAllScreensRectsInPixels(screens);
    return screens;
}

void CStandardGUI_X::SetViewRect(const Rect* rect) {
    if (rect != nullptr && !(*rect == GetDrawableRect())) SetDrawableRect(*rect);
}

void CStandardGUI_X::GetViewRect(Rect* rect) const {
    if (rect != nullptr) *rect = GetDrawableRect();
}

// Undo.

void CStandardGUI_X::CreateUndoManager() {
    if (fUndoManager != nullptr) return;
    if (Undo::API::CreateDefaultUndoManager(fUndoManager) != 0) return;
    const int64_t level = fAlgorithm != nullptr ? fAlgorithm->GetUndoLevel() : 32;
    Undo::API::SetUndoLevel(fUndoManager, uint16_t(level));
    Undo::API::AddUndoEvent(fUndoManager, ZCFixedString<63>("Initial Settings"));
    RecordUndo(Undo::EInsertToStackType(0), 0);
}

int CStandardGUI_X::RecordUndo(Undo::EInsertToStackType stackType, Undo::EUndoType undoType) {
    if (fAlgorithm == nullptr || fAlgorithm->GetUndoLevel() == 0 || Undo::API::GetNumEvents(fUndoManager) == 0) return 0;
    auto command = std::make_unique<Undo::ZCUndoCommandPreset>(CPublicAlg(fAlgorithm), undoType, nullptr);
    const int result = Undo::API::InsertCommand(fUndoManager, command.get(), stackType);
    if (result == 0) command.release();
    return result;
}

// Disposal.

void CStandardGUI_X::deleteAll(ControlList& list) {
    for (ZCGUIControl* control : list) delete control;
    list.clear();
}

void CStandardGUI_X::Dispose() {
    DeactivateWindow();
    fControlList = fBuiltControlList.get();
    fSkins.reset();
    if (fAlgorithm != nullptr) {
        fAlgorithm->Broadcaster().RemoveListener(this);
        fListening = false;
    }
    fControlList->clear();
    children_.clear();
    fTabGroups.clear();
    fDroppable.clear();
    fControlRects.clear();
    fTopmost = nullptr;
    ClearEventState();
    deleteAll(fTemplateControls);
    deleteAll(fOwnedControls);
    deleteAll(fToolbarControls);
    fToolbarKinds.clear();
    fGroups.Clear();
    ClearBasePicts();
    fGUIResourceLoaded = false;
    if (fUndoManager != nullptr) Undo::API::DisposeUndoManager(fUndoManager);
    ReportDetail("gui state", "disposed");
    if (fValuesBound && fAlgorithm != nullptr) fAlgorithm->UnbindGUIValues(*this);
    fValuesBound = false;
    ReleaseAllLoadedResources();
    fHtmlManager.reset();
}

void CStandardGUI_X::ReportDetail(const char* key, const char* value) const {
    if (fAlgorithm == nullptr) return;
    ZCPluginRedisReporter* reporter = fAlgorithm->GetRedisReporter();
    if (reporter != nullptr && reporter->IsUsable()) reporter->report_runtime_detail(key, value);
}

// What the controls ask.

CStandardGUI_X::Buffer* CStandardGUI_X::ChainBuffers(Buffer* first, Buffer* second) {
    if (first == nullptr) return second;
    if (second == nullptr) return first;
    if (fAlgorithm == nullptr) return nullptr;
    return fAlgorithm->Memory().ChainBufs(first, second);
}

void CStandardGUI_X::ExecuteAndDisposeBuffer(Buffer** chain) {
    if (chain == nullptr || *chain == nullptr || fAlgorithm == nullptr) return;
    fAlgorithm->Memory().SendAndFreeBuffers(*chain, 0, true);
    *chain = nullptr;
}

bool CStandardGUI_X::IsDiagnosticsFolderPresent(const char* name) const {
    FM::ZCStPath component;
    return fContainer != nullptr && RM::GetContainerPath(fContainer, component) == 0 &&
           IsExistSpecificDiagnosticsFolder(component, name);
}

ZCGUIControl* CStandardGUI_X::CreateSpecificControls(const ZCFixedStringBase& className) {
    if (fAlgorithm == nullptr) return nullptr;
    std::unique_ptr<ZCBaseControl> control = fAlgorithm->CreateSpecificControls(this, className);
    auto* gui = dynamic_cast<ZCGUIControl*>(control.get());
    if (gui != nullptr) control.release();
    return gui;
}

ZCGUIControl* CStandardGUI_X::CreateCustomToolbarControls(const ZCFixedStringBase& kind) {
    if (fAlgorithm == nullptr) return nullptr;
    std::unique_ptr<ZCBaseControl> control = fAlgorithm->CreateCustomToolbarControls(this, kind);
    auto* gui = dynamic_cast<ZCGUIControl*>(control.get());
    if (gui != nullptr) control.release();
    return gui;
}

// Values the host reads.

bool CStandardGUI_X::GetLimitRect(int index, ZURect<double>& rect) const {
    (void)index;
    (void)rect;
    return false;
}

bool CStandardGUI_X::IsToolbarControlUnderPoint(int16_t x, int16_t y) const {
    for (const ZCGUIControl* control : fToolbarControls) {
        const Rect& rect = control->GetDrawableRect();
        if (!control->IsHidden(true) && x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) return true;
    }
    return false;
}

void CStandardGUI_X::GetControlNameByLocation(int16_t x, int16_t y, ZCFixedStringBase& name) const {
    const int index = InsideWhichControl({x, y});
    name = index < 0 ? "" : (*fControlList)[std::size_t(index)]->GetName().c_str();
}

bool CStandardGUI_X::IsControlSelected(const char* name) const {
    const ZCGUIControl* control = GetGUIControlPtrByName(name);
    return control != nullptr && IsSelected(control);
}

} // namespace qrQuarviV12_6_0_140
