#pragma once
// The page-table tool of the developer edit modes: the developer clicks controls one after the
// other, the tool numbers them into pages of a control-surface page table and writes the table
// as "PageTable_List" XML ("Page" elements numbered by "num", one "ID" per control name).

#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/gui/ZCGUIEditor.h"

namespace qrQuarviV12_6_0_140 {

class ZCGUIControl;
class ZCStaticText;
namespace XML {
class CXMLElement;
}

class ZCGUIEditorPageTableMaker : public ZCGUIEditor {
public:
    /** Edit mode 3 puts eight controls on a page, edit mode 4 one. */
    static constexpr int kContinuousControlsMode = 3;
    static constexpr int kOneControlPerPageMode = 4;
    static constexpr int64_t kOutputPageTableItem = 1000;

    /** One clicked control; a blank entry (no control) has the name " " and index 0. */
    using CntrlInfo = ClickedControl;

    ZCGUIEditorPageTableMaker(CQuarviEditModes_X* editModes, CStandardGUI_X* gui, cALGORITHM* algorithm,
                              int editMode);
    ~ZCGUIEditorPageTableMaker() override;

    /** Shift+Secondary (no Alt) opens the tool's menu; button 2 hides the label; any other
        click adds the first control under the mouse that has selections (or a blank entry). */
    void MouseDown(Event* event) override;

    void PopupMenu_Prepare();
    /** Shows the menu at the event's position and carries out the choice. */
    void PopupMenu_Activate(Event* event);
    void push(ZCGUIControl* control);
    /** The entries into a fresh document, pages of controls-per-page entries; empties the entries. */
    void FillXMLElementTree();
    /** Asks for the file, writes the document, then clears it and exits. */
    void OutputToXML_PageTable();
    /** Places the last entry's label at the control (or at 100, 100) with the text. */
    void PrepareTextBox(const ZCGUIControl* control, const char* text);
    /** The last entry's label, or null without entries. */
    std::shared_ptr<ZCStaticText> GetDrawableText() const;

    bool IsLabelVisible() const { return fLabelVisible; }
    int32_t ControlsPerPage() const { return fControlsPerPage; }
    const std::vector<CntrlInfo>& Entries() const { return fEntries; }
    const XML::CXMLElement* Document() const { return fDocument.get(); }
    const ZSMenu* Menu() const { return fMenu; }

private:
    ZSMenu* fMenu = nullptr;
    std::unique_ptr<XML::CXMLElement> fDocument;
    std::vector<CntrlInfo> fEntries;
    int32_t fEntryCount = 0;
    int32_t fControlsPerPage;
    bool fLabelVisible = true;
};

} // namespace qrQuarviV12_6_0_140
