#pragma once
// The GUI-maker tool of the developer edit modes: moves, resizes, deletes and re-images the
// controls of the running GUI, and writes the edited description back into the plug-in's
// "GUIXML" resource when it ends.

#include <cstdint>
#include <string>
#include <vector>

#include "quarvilib/foundation/files/ZCFileType.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/gui/ZCGUIEditor.h"

namespace platform {
class View;
}

namespace qrQuarviV12_6_0_140 {

class CSelectable;
class ZCBaseImage;

/** The filter of the image dialog. */
extern const ZCFileType kPNGFileTypeMap;

/** Asks for an image file ("Please Select Image To Open:") starting in the folder, over the
    host view (null declines). True with the chosen path on confirmation;
    otherwise the path is left as it was. */
bool LoadPNGFileDialog(FM::ZCStPath& chosen, const platform::View* host, const FM::ZCStPath& folder);

class ZCGUIEditorGUIMaker : public ZCGUIEditor {
public:
    /** The codes of the menu items. */
    enum EItem {
        kReposition = 1,
        kResize = 2,
        kForegroundImage = 3,
        kBackgroundImage = 4,
        kIdleImage = 5,
        kAutoImage = 6,
        kSelectedImage = 7,
        kActiveImage = 8,
        kDisabledImage = 9,
        kDelete = 10,
        kNewControl = 11,
    };
    static constexpr int kNoDrag = 12;
    static constexpr std::size_t kMaxEditorText = 1023;

    ZCGUIEditorGUIMaker(CQuarviEditModes_X* editModes, CStandardGUI_X* gui, cALGORITHM* algorithm);
    ~ZCGUIEditorGUIMaker() override;

    /** Selects the topmost control under the mouse (none: no selection); Shift+Secondary (no
        Alt) then opens the menu for every control there. */
    void MouseDown(Event* event) override;
    /** Moves or resizes the selected control after the mouse, as the drag mode says. */
    void MouseDrag(Event* event) override;
    /** Ends the tool and writes the GUI's description into its "GUIXML" resource 1000. */
    void Exit() override;

    void PopupMenu_Prepare(std::vector<CSelectable*>& clicked);
    void PopupMenu_PrepareController(ZCGUIControl* control);
    void PopupMenu_Activate(Event* event);
    /** Sets the resource id of the image the code names (3 foreground, 4 background, 6 to 9
        selection states 1 to 4, any other state 0) when the control has it; with resize, the
        control takes the image's size, its top-left corner kept. */
    void SetControlImage(ZCGUIControl* control, short resID, int code, bool resize);
    /** The control's top-left corner goes to the point less the grab offset. */
    void MoveControl(ZCGUIControl* control, ZCPoint2D<short> point);
    /** The control's far corner goes to the point. */
    void ResizeControl(ZCGUIControl* control, ZCPoint2D<short> point);
    /** The control's description as editor text (tabs as four spaces, CRLF line ends, at most
        1023 characters). */
    void PopulateEditorWindow(const ZCGUIControl* control);
    /** Replaces the selected control with one read from the text; the parse result. A parsed
        text of an unknown class has removed the selected control and adds none. */
    int UpdateControllerFromXMLBuffer(const ZCFixedStringBase& text);
    /** The editor window does not exist here: both act on an empty text. */
    bool OnOK();
    int OnApply();
    void OnCancel() {}
    void OnClose() { fSelected = nullptr; }

    ZCGUIControl* GetSelectedControl() const { return fSelected; }
    int GetDragMode() const { return fDragMode; }
    /** The edit modes' move (1) or resize (2) for the host's editor selectors. */
    void SetDragMode(int mode) { fDragMode = mode; }
    const FM::ZCStPath& GetImageFolder() const { return fImageFolder; }
    const std::string& GetEditorText() const { return fEditorText; }
    const ZSMenu* Menu() const { return fMenu; }

private:
    void actOn(int code);
    void chooseImage(int code);
    static ZCBaseImage* imageFor(ZCGUIControl& control, int code);

    ZSMenu* fMenu = nullptr;
    ZCGUIControl* fSelected = nullptr; // not owned
    int fDragMode = kNoDrag;
    ZCPoint2D<short> fGrabOffset;
    FM::ZCStPath fImageFolder;
    std::string fEditorText;
};

} // namespace qrQuarviV12_6_0_140
