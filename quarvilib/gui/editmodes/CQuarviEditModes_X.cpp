/*
 * Offers a developer menu over a plug-in GUI and runs what is picked from it, including the
 * on-screen editors. A mouse press with the menu chord builds the menu, shows it and hands the
 * chosen item to RunCommand, which reads the command from the item's user data. The menu lives for
 * one showing and is disposed of right after. An editor started this way is held in fEditor and
 * receives presses, drags and releases until it asks to exit on a mouse up. The GUI and the
 * algorithm may both be null, and the steps that use them directly test for that.
 */
#include "quarvilib/gui/editmodes/CQuarviEditModes_X.h"

#include <cstring>
#include <sstream>
#include <string>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/utils/DesktopServices.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/standard/ZCSkinsData.h"
#include "quarvilib/params/ZCGUIEditorGUIMaker.h"
#include "quarvilib/params/ZCGUIEditorPageTableMaker.h"
#include "quarvilib/params/ZCGUIEditorTabMapMaker.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/scan/ZCPluginRedisReporter.h"

namespace qrQuarviV12_6_0_140 {
namespace {

using PluginViewManager::ZCMenuItemInfo;

constexpr int kStopDrawingIdleSelector = 73;
constexpr int kStartDrawingIdleSelector = 72;

ZCMenuItemInfo Item(const char* text, int16_t menuId, int32_t command = CQuarviEditModes_X::kNoMode,
                    uint32_t flags = 0) {
    ZCMenuItemInfo item;
    item.text = text;
    item.menuId = menuId;
    item.flags = flags;
    // An item without a command keeps its user data unset, and RunCommand turns that back into
    // kNoMode. Captions, separators and description lines rely on this.
    if (command != CQuarviEditModes_X::kNoMode) item.SetUserData(command);
    return item;
}

ZCMenuItemInfo Separator() { return Item("", CQuarviEditModes_X::kMainMenuId, CQuarviEditModes_X::kNoMode, ZCMenuItemInfo::kSeparator); }

/** The control's description as lines: tabs become four spaces, empty lines vanish. */
std::vector<std::string> DescriptionLines(ZCGUIControl& control, cALGORITHM* algorithm) {
    XML::CXMLElement element("cController", "");
    // The control writes itself into a temporary element, whose text is then cut into one menu
    // item per line.
    control.WriteToXMLWithAlg(&element, algorithm);
    std::string text;
    XML::CXMLTreeBuilder(element).WriteToString(text);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::string expanded;
        for (char c : line) expanded += c == '\t' ? std::string("    ") : std::string(1, c);
        // getline cuts at '\n' only, so a carriage return would remain at the end. It is removed
        // before the emptiness test, so a line holding nothing else is dropped as well.
        if (!expanded.empty() && expanded.back() == '\r') expanded.pop_back();
        if (!expanded.empty()) lines.push_back(expanded);
    }
    return lines;
}

} // namespace

CQuarviEditModes_X::CQuarviEditModes_X(CStandardGUI_X* gui, const platform::View* view)
    : fGUI(gui), fAlgorithm(gui != nullptr ? gui->GetAlgorithm() : nullptr), fView(view) {}

CQuarviEditModes_X::~CQuarviEditModes_X() { DisposeEditModesMenu(); }

void CQuarviEditModes_X::SetGUI(CStandardGUI_X* gui, cALGORITHM* algorithm) {
    fGUI = gui;
    fAlgorithm = algorithm;
}

bool CQuarviEditModes_X::IsEnabled(const cALGORITHM* algorithm) {
    return algorithm != nullptr && algorithm->GetPluginValue_bool(kEnabledKey, false);
}

bool CQuarviEditModes_X::IsMenuChord(const Event& event) {
    const bool* modifiers = event.GetKeyModifiers();
    return modifiers[PluginViewManager::eShiftKey] && modifiers[PluginViewManager::eSecondaryKey] &&
           !modifiers[PluginViewManager::eAltKey];
}

// Mouse.

bool CQuarviEditModes_X::DoMouseDown(Event* event) {
    if (event == nullptr) return false;
    // A running editor takes every press, the menu chord included, so the menu cannot be opened
    // with the mouse until the editor has ended.
    if (fEditor != nullptr) {
        fEditor->MouseDown(event);
        return true;
    }
    if (!IsMenuChord(*event)) return false;
    bool modeActive = false, menuShown = false;
    ActivateEditMode(event, modeActive, menuShown);
    // The press counts as handled even when the menu closes without a choice.
    return true;
}

bool CQuarviEditModes_X::DoMouseMove(Event* event) {
    if (event == nullptr) return false;
    bool consumed = false;
    // Only a drag with the primary button after a single click reaches the editor; moves during a
    // double click do not.
    if (fEditor != nullptr && event->GetMouseButtonPressed()[PluginViewManager::ePrimaryButton] &&
        event->GetMouseClickCount() == PluginViewManager::eSingleClick) {
        fEditor->MouseDrag(event);
        consumed = true;
    }
    const ZCPoint2D<short> point = event->GetMouseLocation();
    if (fMouseInfo != nullptr && (point.h != fLastMousePoint.h || point.v != fLastMousePoint.v))
        MouseInfo_UpdatePosition(point);
    // The point is remembered even when no position display is on, because RunCommand falls back
    // on it when it has no event.
    fLastMousePoint = point;
    return consumed;
}

bool CQuarviEditModes_X::DoMouseUp(Event* event) {
    if (fEditor == nullptr || event == nullptr) return false;
    fEditor->MouseUp(event);
    // The exit question comes after the editor has handled the release, since that release may be
    // what finishes it. endEditor destroys the editor, so it must not be used after this line; the
    // release still counts as handled.
    if (fEditor->ShouldExit()) endEditor();
    return true;
}

void CQuarviEditModes_X::endEditor() {
    fEditor.reset();
    // The two flags describe the view of the editor that has just gone, so they are cleared
    // together with it.
    fPageTableView = fTabMapView = false;
}

// The menu.

int CQuarviEditModes_X::ActivateEditMode(Event* event, bool& modeActive, bool& menuShown) {
    modeActive = menuShown = false;
    // A menu left from an earlier call is dropped first, so that the items are not appended to it
    // a second time.
    DisposeEditModesMenu();
    PluginViewManager::CreatePopupMenu(PluginViewManager::ZCMenuCreationOptions(14), fMenu);
    PopupMenu_PrepareEditModes(event);
    PopupMenu_DoEditModes(event);
    // This says that the menu was put up, not that something was chosen. By now
    // PopupMenu_DoEditModes has already disposed of the menu.
    menuShown = true;
    modeActive = fMode != kNoMode;
    return 0;
}

void CQuarviEditModes_X::DisposeEditModesMenu() {
    // The submenus are allocated with new in the add methods and must be deleted while the items
    // that point to them still exist. A plain item with a null subMenu is unaffected by the
    // delete.
    if (fMenu != nullptr)
        for (ZCMenuItemInfo& item : fMenu->items) delete item.subMenu;
    PluginViewManager::DisposeMenu(fMenu);
}

void CQuarviEditModes_X::PopupMenu_PrepareEditModes(Event* event) {
    // This lets the method be called without ActivateEditMode. A menu that already exists is
    // extended, not rebuilt.
    if (fMenu == nullptr) PluginViewManager::CreatePopupMenu(PluginViewManager::ZCMenuCreationOptions(14), fMenu);
    addEditorItems();
    // The description lines depend on what lies under the mouse, so without an event they are left
    // out.
    if (event != nullptr) addControlLines(event);
    PluginViewManager::AddMenuItem(fMenu, Separator());
    PluginViewManager::AddMenuItem(fMenu, Item("Html Plugin View is disabled [kEnableHTMLSupport=0]", kMainMenuId,
                                               kNoMode, ZCMenuItemInfo::kDisabled));
    addRedisItems();
    PluginViewManager::AddMenuItem(fMenu, Item("Exit", kMainMenuId));
}

void CQuarviEditModes_X::addEditorItems() {
    auto add = [this](ZSMenu* menu, const ZCMenuItemInfo& item) { PluginViewManager::AddMenuItem(menu, item); };
    auto addSubMenu = [this](const char* title, std::initializer_list<ZCMenuItemInfo> items) {
        auto* sub = new ZSMenu;
        for (const ZCMenuItemInfo& item : items) PluginViewManager::AddMenuItem(sub, item);
        ZCMenuItemInfo holder = Item(title, kMainMenuId, kNoMode, ZCMenuItemInfo::kSubMenu);
        // From here on the submenu is reached through the holder item in fMenu, and
        // DisposeEditModesMenu deletes it.
        PluginViewManager::AddSubMenu(fMenu, holder, sub);
    };
    add(fMenu, Item("Edit Modes:", kMainMenuId, kNoMode, ZCMenuItemInfo::kDisabled));
    add(fMenu, Item("Tab Maker", kMainMenuId, kTabMaker));
    add(fMenu, Item("Page Table Maker (begin selecting continuous controls)", kMainMenuId, kPageTableMaker));
    add(fMenu, Item("One Control Per Page Maker", kMainMenuId, kOneControlPerPageMaker));
    addSubMenu("Dump XML", {Item("GUI.xml", kDumpXMLMenuId, kDumpGUI), Item("Params.xml", kDumpXMLMenuId, kDumpParams),
                            Item("Presets.xml", kDumpXMLMenuId, kDumpPresets),
                            Item("DefaultPageTables.xml", kDumpXMLMenuId, kDumpDefaultPageTables)});
    addSubMenu("Quarvi Toolbar", {Item("Load...", kToolbarMenuId, kLoadPreset), Item("Save...", kToolbarMenuId, kSavePreset)});
    if (fGUI != nullptr && fGUI->HasSkins() && fGUI->Skins().GetNumSkins() > 0) {
        ZCSkinsData& skins = fGUI->Skins();
        auto* sub = new ZSMenu;
        // All skins share one command, and RunCommand passes the chosen item's text to changeSkin
        // as the skin name. The text must therefore stay the bare name, without any decoration.
        for (const auto& skin : skins.Details()) PluginViewManager::AddMenuItem(sub, Item(skin.name.c_str(), kSkinMenuId, kChangeSkin));
        const std::string title = std::string("Change Skin (Current: ") + skins.GetAppliedSkinName().c_str() + " )";
        ZCMenuItemInfo holder = Item(title.c_str(), kMainMenuId, kNoMode, ZCMenuItemInfo::kSubMenu);
        PluginViewManager::AddSubMenu(fMenu, holder, sub);
    }
    add(fMenu, Item("Activate GUI Editor", kMainMenuId, kGUIEditor));
    // The check mark follows the existence of fMouseInfo, so it shows whether choosing the item
    // will turn the display off or on.
    add(fMenu, Item("Show Mouse Position", kMainMenuId, kShowMousePosition,
                    fMouseInfo != nullptr ? ZCMenuItemInfo::kChecked : 0));
    add(fMenu, Item("Dump GS Files To Desktop", kMainMenuId, kDumpGraphicStreams));
    add(fMenu, Item("Dump Key/Value To Desktop", kMainMenuId, kDumpKeyValues));
}

void CQuarviEditModes_X::addControlLines(Event* event) {
    if (fGUI == nullptr) return;
    std::vector<CSelectable*> clicked;
    fGUI->CreateClickedList(clicked, event->GetMouseLocation(), event);
    ZCFixedString<63> buttonName;
    ZCGUIControl* button = nullptr;
    if (fGUI->IsToolbarButtonUnderMouse(*event, buttonName, true)) button = fGUI->GetCurrentToolbarControl();
    // The toolbar button joins the list so that it gets a submenu like the controls, and it is
    // enough on its own to keep the list from being empty.
    if (button != nullptr) clicked.push_back(button);
    if (clicked.empty()) return;
    PluginViewManager::AddMenuItem(fMenu, Separator());
    // The counter runs on across all controls, so that each description line gets an id of its
    // own: after a first control with 3 lines at offsets 0 to 2, the second starts at 3.
    int line = 0;
    for (CSelectable* selectable : clicked) {
        auto* control = dynamic_cast<ZCGUIControl*>(selectable);
        // Selectables that are not controls have no description to write and get no submenu.
        if (control == nullptr) continue;
        auto* sub = new ZSMenu;
        for (const std::string& text : DescriptionLines(*control, fAlgorithm))
            PluginViewManager::AddMenuItem(sub, Item(text.c_str(), int16_t(kFirstXMLLineId + line++)));
        const bool isButton = control == button;
        // A visible control is checked. A toolbar button is also checked when it is hidden but
        // enabled, and loses the mark only when it is both hidden and disabled.
        const bool checked = !control->IsHidden(true) || (isButton && !control->IsDisabled());
        const char* title = isButton ? control->GetClassType().c_str() : control->GetName().c_str();
        ZCMenuItemInfo holder =
            Item(title, kMainMenuId, kNoMode, ZCMenuItemInfo::kSubMenu | (checked ? ZCMenuItemInfo::kChecked : 0));
        PluginViewManager::AddSubMenu(fMenu, holder, sub);
    }
}

void CQuarviEditModes_X::addRedisItems() {
    ZCPluginRedisReporter* reporter = fAlgorithm != nullptr ? fAlgorithm->GetRedisReporter() : nullptr;
    // Without a reporter the submenu still appears, with its items greyed out. A reporter that
    // exists but is not usable leaves them enabled and shows "N/A" as the name; RunCommand tests
    // IsUsable again before it copies the name.
    const uint32_t disabled = reporter == nullptr ? ZCMenuItemInfo::kDisabled : 0;
    std::string instance = "instance_name: ";
    instance += reporter != nullptr && reporter->IsUsable() ? reporter->instance_name() : "N/A";
    auto* sub = new ZSMenu;
    for (const ZCMenuItemInfo& item : {Item(instance.c_str(), kRedisMenuId, kCopyInstanceName, disabled),
                                       Item("report params", kRedisMenuId, kReportParams, disabled),
                                       Item("report automation controls", kRedisMenuId, kReportAutomationControls, disabled),
                                       Item("report GUI controls", kRedisMenuId, kReportGUIControls, disabled),
                                       Item("write commands help", kRedisMenuId, kWriteCommandsHelp, disabled)})
        PluginViewManager::AddMenuItem(sub, item);
    ZCMenuItemInfo holder = Item(reporter != nullptr ? "Redis" : "Redis disabled", kMainMenuId, kNoMode, ZCMenuItemInfo::kSubMenu);
    PluginViewManager::AddSubMenu(fMenu, holder, sub);
}

void CQuarviEditModes_X::PopupMenu_DoEditModes(Event* event) {
    if (fMenu != nullptr && event != nullptr) {
        // The popup is placed from the event's mouse location, parent offset and scale, so a null
        // event shows nothing and goes straight to the disposal.
        PluginViewManager::ZCPopupActivateInfo where(fGUI != nullptr ? fGUI->GetPluginView() : nullptr,
                                                     event->GetMouseLocation());
        where.parentOffset = event->GetParentOffset();
        where.scale = event->fScale;
        ZCMenuItemInfo chosen;
        const int result = PluginViewManager::ActivatePopup(where, *fMenu, chosen);
        // Closing the menu without a choice is treated like a choice as far as the event goes: it
        // is consumed. Any other result leaves the event for others to handle.
        if (result == 0 || result == PluginViewManager::kNoItemChosen) {
            event->fConsumed = true;
            ZCFixedString<63> name;
            // This serves the description lines, which carry no command: choosing one that
            // contains "Param Name" puts the name on the clipboard, and RunCommand then falls
            // through to its default case.
            if (ExtractParamNameFromXMLmenuString(chosen.text.c_str(), name)) Utils::CopyStringToClipboard(name);
            RunCommand(chosen, event);
        }
    }
    // The disposal stands outside the condition and after RunCommand, so the menu goes on every
    // path, but not before the command has run.
    DisposeEditModesMenu();
}

void CQuarviEditModes_X::RunCommand(const ZCMenuItemInfo& chosen, Event* event) {
    const int32_t command = chosen.userDataSet ? int32_t(chosen.userData) : kNoMode;
    const ZCPoint2D<short> where = event != nullptr ? event->GetMouseLocation() : fLastMousePoint;
    switch (command) {
    case kTabMaker:
    case kGUIEditor:
    case kPageTableMaker:
    // The command travels on to startEditor, which needs it to tell the two page table variants
    // apart.
    case kOneControlPerPageMaker: startEditor(command); break;
    case kDumpGUI:
    case kDumpParams:
    case kDumpPresets:
    case kDumpDefaultPageTables: DumpXMLDescription(command); break;
    case kShowMousePosition: MouseInfo_ToggleOnOff(); break;
    case kLoadPreset:
        if (fGUI != nullptr) fGUI->System_ExecuteLoadPreset(where);
        break;
    case kSavePreset:
        if (fGUI != nullptr) fGUI->System_ExecuteSavePreset(where);
        break;
    case kChangeSkin: changeSkin(chosen.text.c_str()); break;
    case kDumpGraphicStreams: DumpGraphicStreams(); break;
    case kReportParams: textCommand("{command: report-params, sort-by: name}"); break;
    case kReportAutomationControls: textCommand("{command: report-controls, which: auto, sort-by: name}"); break;
    case kReportGUIControls: textCommand("{command: report-controls, which: gui, sort-by: name}"); break;
    case kCopyInstanceName:
        if (ZCPluginRedisReporter* reporter = fAlgorithm != nullptr ? fAlgorithm->GetRedisReporter() : nullptr;
            reporter != nullptr && reporter->IsUsable())
            Utils::CopyStringToClipboard(ZCFixedString<255>(reporter->instance_name()));
        break;
    case kWriteCommandsHelp: textCommand("{command: commands-help}"); break;
    case kDumpKeyValues: DumpKeyValues(); break;
    default: fMode = kNoMode; break;
    }
}

void CQuarviEditModes_X::startEditor(int32_t command) {
    fPageTableView = fTabMapView = false; // the editor replaced takes its view along
    switch (command) {
    case kTabMaker:
        // The new editor is fully constructed before the assignment destroys the one it replaces,
        // so for a moment both exist.
        fEditor = std::make_unique<ZCGUIEditorTabMapMaker>(this, fGUI, fAlgorithm);
        fTabMapView = true;
        break;
    case kGUIEditor: fEditor = std::make_unique<ZCGUIEditorGUIMaker>(this, fGUI, fAlgorithm); break;
    default:
        // Both page table commands end here, and the command passed in tells the maker which of
        // them was chosen. Any new editor command needs its own case above, or it would open this
        // maker.
        fEditor = std::make_unique<ZCGUIEditorPageTableMaker>(this, fGUI, fAlgorithm, command);
        fPageTableView = true;
        break;
    }
}

void CQuarviEditModes_X::textCommand(const char* command) {
    if (fAlgorithm != nullptr) fAlgorithm->TextCommand(command, nullptr);
}

void CQuarviEditModes_X::changeSkin(const char* name) {
    if (fGUI == nullptr) return;
    const ZTExecCallBack callback = fAlgorithm != nullptr ? fAlgorithm->Memory().GetExecCallBack() : nullptr;
    const int64_t refCon = fAlgorithm != nullptr ? fAlgorithm->GetExecRefcon() : 0;
    // The two callbacks enclose the skin change, using a callback and refCon fetched once
    // beforehand. They must stay paired: an early return added between them would leave out the
    // start call. Without an algorithm or a callback the skin is still changed.
    if (callback != nullptr) callback(kStopDrawingIdleSelector, refCon, nullptr, nullptr, nullptr);
    fGUI->UpdateSkin(name);
    if (callback != nullptr) callback(kStartDrawingIdleSelector, refCon, nullptr, nullptr, nullptr);
}

// The name is the first quoted text of the line. Param Name="Gain"> leaves Gain"> after the
// opening quote; the closing quote is at index 4, and erasing from there gives Gain. A null line
// or one without "Param Name" returns false and leaves the name untouched.
bool CQuarviEditModes_X::ExtractParamNameFromXMLmenuString(const char* line, ZCFixedString<63>& name) {
    if (line == nullptr) return false;
    const ZCFixedString<63> head(line);
    if (std::strstr(head.c_str(), "Param Name") == nullptr) return false;
    const char* quote = std::strchr(head.c_str(), '"');
    // Without a quote, or with nothing after it, the name is empty.
    name = quote != nullptr ? quote + 1 : "";
    const char* end = std::strchr(name.c_str(), '"');
    // Without a closing quote the last character goes.
    name.erase(end != nullptr ? static_cast<long long>(end - name.c_str()) : -1, name.size());
    return true;
}

// The host's GUI-editor bridge.

void CQuarviEditModes_X::EnterGUIEditorMode() {
    // This only restarts a GUI editor that is already running. With no editor, or with one of the
    // other makers, the cast gives null and nothing changes.
    if (dynamic_cast<ZCGUIEditorGUIMaker*>(fEditor.get()) == nullptr) return;
    // Unlike in startEditor, the old editor is destroyed before the new one is constructed, so the
    // two never overlap.
    fEditor.reset();
    fEditor = std::make_unique<ZCGUIEditorGUIMaker>(this, fGUI, fAlgorithm);
}

void CQuarviEditModes_X::ExitGUIEditorMode() {
    // Other editors are left running. startEditor sets neither view flag for the GUI editor, so
    // there is none to clear here.
    if (dynamic_cast<ZCGUIEditorGUIMaker*>(fEditor.get()) != nullptr) fEditor.reset();
}

void CQuarviEditModes_X::SetGUIEditorMode_Move() {
    // The restart comes first because it replaces the editor object; a drag mode set before it
    // would be lost with the old one.
    EnterGUIEditorMode();
    if (auto* maker = dynamic_cast<ZCGUIEditorGUIMaker*>(fEditor.get())) maker->SetDragMode(ZCGUIEditorGUIMaker::kReposition);
}

void CQuarviEditModes_X::SetGUIEditorMode_Resize() {
    EnterGUIEditorMode();
    // The cast is repeated because the restart does nothing when no GUI editor is running; in that
    // case the request is dropped.
    if (auto* maker = dynamic_cast<ZCGUIEditorGUIMaker*>(fEditor.get())) maker->SetDragMode(ZCGUIEditorGUIMaker::kResize);
}

} // namespace qrQuarviV12_6_0_140
