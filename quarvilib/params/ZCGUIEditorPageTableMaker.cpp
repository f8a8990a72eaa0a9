/*
 * Turns a developer's clicks on GUI controls into a paged XML list of control names. A click that
 * neither opens the menu nor hides the label goes to push, which stores an entry and labels it
 * with its page and slot. The menu's output choice first moves the entries into an element tree,
 * then writes that tree and exits. Labels and tree both divide by fControlsPerPage, so they agree
 * on where a page starts.
 */
#include "quarvilib/params/ZCGUIEditorPageTableMaker.h"

#include <algorithm>
#include <string>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCEventData.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr short kPageTableLabelHeight = 20;
constexpr short kPageTableLabelWidth = 230;
constexpr short kPageTableLabelBottomMargin = 30;
constexpr short kPageTableLabelRightMargin = 250;
constexpr short kPageTableLabelWithoutControl = 100;

} // namespace

// Any mode other than 4 gets eight controls per page, so the later divisions never meet a zero.
ZCGUIEditorPageTableMaker::ZCGUIEditorPageTableMaker(CQuarviEditModes_X* editModes, CStandardGUI_X* gui,
                                                     cALGORITHM* algorithm, int editMode)
    : ZCGUIEditor(editModes, gui, algorithm), fControlsPerPage(editMode == kOneControlPerPageMode ? 1 : 8) {}

ZCGUIEditorPageTableMaker::~ZCGUIEditorPageTableMaker() {
    PluginViewManager::DisposeMenu(fMenu);
}

void ZCGUIEditorPageTableMaker::MouseDown(Event* event) {
    if (event == nullptr) return;
    // A true answer ends the handling here, so the click that opened the menu does not also add an
    // entry.
    if (HandleMenuClick(*event, fMenu, [this, event] {
            PopupMenu_Prepare();
            PopupMenu_Activate(event);
        }))
        return;
    if (event->GetMouseButtonPressed()[PluginViewManager::eSecondaryButton]) {
        fLabelVisible = false;
        return;
    }
    push(FirstSelectableControlAt(*event));
    fLabelVisible = true;
}

void ZCGUIEditorPageTableMaker::PopupMenu_Prepare() {
    if (fMenu == nullptr) return;
    using Info = PluginViewManager::ZCMenuItemInfo;
    // The title, the separator and Exit share userData 0, and PopupMenu_Activate treats any choice
    // but the output item as Exit.
    fMenu->items = {MenuItem("PageTableMaker:", 0, Info::kDisabled),
                    MenuItem("Output Page Table to XML", kOutputPageTableItem),
                    MenuItem("Separator", 0, Info::kSeparator), MenuItem("Exit", 0)};
}

void ZCGUIEditorPageTableMaker::PopupMenu_Activate(Event* event) {
    PluginViewManager::ZCMenuItemInfo chosen;
    if (!ShowPopup(fMenu, event, chosen)) return;
    if (chosen.userData == kOutputPageTableItem) {
        FillXMLElementTree();
        OutputToXML_PageTable();
    } else {
        Exit();
    }
}

void ZCGUIEditorPageTableMaker::push(ZCGUIControl* control) {
    // Blank entries skip the duplicate test, so several can stand in the table. A repeated control
    // adds no entry: the last entry's label moves to it and shows the notice in place of its
    // number.
    if (control != nullptr &&
        std::any_of(fEntries.begin(), fEntries.end(),
                    [control](const CntrlInfo& entry) { return entry.control == control; })) {
        PrepareTextBox(control, "Control is already in Page Table");
        return;
    }
    CntrlInfo entry;
    entry.control = control;
    entry.name = control != nullptr ? control->GetName().c_str() : " ";
    if (control != nullptr && fGUI != nullptr) {
        const auto& controls = fGUI->Controls();
        entry.index = uint64_t(std::find(controls.begin(), controls.end(), control) - controls.begin());
    }
    ZTResContainerType* none = nullptr;
    entry.label = std::make_shared<ZCStaticText>(fGUI != nullptr ? fGUI->ResourceContainerRef() : none);
    const int32_t before = fEntryCount;
    fEntries.push_back(std::move(entry));
    fEntryCount = int32_t(fEntries.size());
    // before is the count ahead of this push. With eight per page, the ninth entry has before 8
    // and fEntryCount 9, which gives group 8 / 8 + 1 = 2 and control 8 % 8 + 1 = 1.
    const std::string text = "Group number " + std::to_string(before / fControlsPerPage + 1) +
                             " |  Control number " + std::to_string((fEntryCount - 1) % fControlsPerPage + 1);
    PrepareTextBox(control, text.c_str());
}

void ZCGUIEditorPageTableMaker::PrepareTextBox(const ZCGUIControl* control, const char* text) {
    if (fEntries.empty()) return;
    constexpr short at = kPageTableLabelWithoutControl;
    const ZURect<short> rect =
        control != nullptr
            ? LabelRectAt(*control, kPageTableLabelWidth, kPageTableLabelHeight, kPageTableLabelBottomMargin,
                          kPageTableLabelRightMargin)
            : ZURect<short>{at, at, short(at + kPageTableLabelHeight), short(at + kPageTableLabelWidth)};
    // The label written is the last entry's, whatever control is passed, so push must append a new
    // entry before it calls this.
    ZCStaticText& label = *fEntries.back().label;
    label.SetDrawableRect(rect);
    label.SetText(text);
}

std::shared_ptr<ZCStaticText> ZCGUIEditorPageTableMaker::GetDrawableText() const {
    return fEntries.empty() ? nullptr : fEntries.back().label;
}

void ZCGUIEditorPageTableMaker::FillXMLElementTree() {
    fDocument = std::make_unique<XML::CXMLElement>("PageTable_List", "");
    XML::CXMLElement* page = nullptr;
    for (std::size_t i = 0; i < fEntries.size(); ++i) {
        // Index 0 always opens a page, so page is set before the first ID is added to it.
        if (i % std::size_t(fControlsPerPage) == 0) {
            page = new XML::CXMLElement("Page", "");
            page->AddAttrib("num", int(i / std::size_t(fControlsPerPage) + 1));
            fDocument->push_back(page);
        }
        page->push_back(new XML::CXMLElement("ID", fEntries[i].name.c_str()));
    }
    // List and count are reset together, so the next control is again group 1, control 1.
    fEntries.clear();
    fEntryCount = 0;
}

void ZCGUIEditorPageTableMaker::OutputToXML_PageTable() {
    if (fDocument != nullptr) {
        WriteToUserFile(*fDocument, " OutputPageTable.xml");
        fDocument->Clear();
    }
    Exit();
}

} // namespace qrQuarviV12_6_0_140
