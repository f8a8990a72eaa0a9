/*
 * Lets a developer edit the controls of a running GUI with the mouse and a popup menu. MouseDown
 * picks the control and stores where it was grabbed, and a menu choice reaches actOn, which sets
 * the drag mode, deletes, swaps an image or ends the tool. MouseDrag then applies the drag mode to
 * the control picked. These steps share fSelected, a pointer to a control the tool does not own,
 * so code that deletes the control must also clear it. Edits act on the live controls at once, and
 * Exit writes them to the resource.
 */
#include "quarvilib/params/ZCGUIEditorGUIMaker.h"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/files/FileDialogs.h"
#include "quarvilib/foundation/utils/CSelectable.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ZSPluginView.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/standard/ControlFactory.h"

namespace qrQuarviV12_6_0_140 {

const ZCFileType kPNGFileTypeMap("PNG files", "png", ZCFourCC("PNG "), ZCFourCC("PNG "));

bool LoadPNGFileDialog(FM::ZCStPath& chosen, const platform::View* host, const FM::ZCStPath& folder) {
    FM::ZCDialogCreationOptions options;
    options.fFileTypes.push_back(kPNGFileTypeMap);
    options.fTitle = "Open";
    options.fPrompt = "Please Select Image To Open:";
    options.fFolder = folder;
    options.fView = host;
    FM::ZCDialogReply reply;
    // A failed dialog and a cancelled one look the same to the caller; chosen is assigned only
    // after both tests.
    if (FM::SelectFileSystemObjectDialog(options, reply) != 0 || !reply.fConfirmed) return false;
    chosen = reply.fPath;
    return true;
}

namespace {

using Info = PluginViewManager::ZCMenuItemInfo;

/** The leading decimal number of the file's base name; 0 when there is none or it is too big
    for a resource id. */
short ResIDOfFile(const std::filesystem::path& file) {
    // "12_knob.png" gives 12 and "knob.png" gives 0. "40000.png" also gives 0, because a short
    // ends at 32767; strtol caps longer numbers at the limit of long, which the same test turns
    // away.
    const long id = std::strtol(file.filename().c_str(), nullptr, 10);
    return id > 0 && id <= std::numeric_limits<short>::max() ? short(id) : short(0);
}

std::string ImageLine(const char* label, ZCBaseImage* image) {
    return std::string(label) + "\t= " + (image != nullptr ? std::to_string(image->GetOwnResID()) : "No image");
}

/** Tabs as four spaces, line feeds as CRLF, cut to the limit. */
std::string EditorText(const std::string& xml, std::size_t limit) {
    std::string text;
    for (const char c : xml) {
        // The limit applies to the expanded text, so a tab uses up four characters of it and a
        // line feed two.
        if (c == '\t') text += "    ";
        else if (c == '\n') text += "\r\n";
        else text += c;
    }
    if (text.size() > limit) text.resize(limit);
    return text;
}

} // namespace

ZCGUIEditorGUIMaker::ZCGUIEditorGUIMaker(CQuarviEditModes_X* editModes, CStandardGUI_X* gui, cALGORITHM* algorithm)
    : ZCGUIEditor(editModes, gui, algorithm) {}

ZCGUIEditorGUIMaker::~ZCGUIEditorGUIMaker() { PluginViewManager::DisposeMenu(fMenu); }

void ZCGUIEditorGUIMaker::MouseDown(Event* event) {
    if (event == nullptr || fGUI == nullptr) return;
    const ZCPoint2D<short> point = event->GetMouseLocation();
    std::vector<CSelectable*> clicked;
    fGUI->CreateClickedList(clicked, point, event);
    // Cleared before the search, so a click that hits no control ends the selection.
    fSelected = nullptr;
    // The loop does not stop at the first hit: the last control in the list that contains the
    // point becomes the selection, and the grab offset is taken from that one.
    for (CSelectable* selectable : clicked) {
        auto* control = dynamic_cast<ZCGUIControl*>(selectable);
        if (control == nullptr || !control->IsPointInside(point, event)) continue;
        fSelected = control;
        const auto bounds = control->GetBounds();
        // A click at (110, 60) on a control whose corner is at (100, 50) stores (10, 10).
        // MoveControl subtracts it, so the control does not jump to the mouse when a drag begins.
        fGrabOffset = {short(point.h - bounds.left), short(point.v - bounds.top)};
    }
    // The selection is settled before the menu code is handed over, because the menu's actions
    // work on fSelected.
    HandleMenuClick(*event, fMenu, [&] {
        PopupMenu_Prepare(clicked);
        PopupMenu_Activate(event);
    });
}

void ZCGUIEditorGUIMaker::MouseDrag(Event* event) {
    if (event == nullptr || fSelected == nullptr) return;
    // The mode is not reset when a drag ends, so later drags go on moving or resizing until
    // another mode is set. The initial kNoDrag matches neither branch.
    if (fDragMode == kReposition) MoveControl(fSelected, event->GetMouseLocation());
    else if (fDragMode == kResize) ResizeControl(fSelected, event->GetMouseLocation());
}

void ZCGUIEditorGUIMaker::MoveControl(ZCGUIControl* control, ZCPoint2D<short> point) {
    // With a grab offset of (10, 10), a mouse at (130, 80) puts the corner at (120, 70).
    if (control != nullptr) control->Move(short(point.h - fGrabOffset.h), short(point.v - fGrabOffset.v));
}

void ZCGUIEditorGUIMaker::ResizeControl(ZCGUIControl* control, ZCPoint2D<short> point) {
    if (control == nullptr) return;
    const auto bounds = control->GetBounds();
    // The top-left corner stays fixed, so the distance from it to the mouse is the new size: from
    // (100, 50) to (180, 90) gives 80 by 40.
    control->Resize(short(point.h - bounds.left), short(point.v - bounds.top));
}

void ZCGUIEditorGUIMaker::Exit() {
    ZCGUIEditor::Exit();
    // The description is written after the base class has ended the tool, and only if there is a
    // GUI to write.
    if (fGUI != nullptr) fGUI->WriteGUIXMLResource();
}

// The menu.

void ZCGUIEditorGUIMaker::PopupMenu_Prepare(std::vector<CSelectable*>& clicked) {
    if (fMenu == nullptr) return;
    // Each control under the mouse gets its own section, in the order of the list; entries that
    // are not controls are passed over.
    for (CSelectable* selectable : clicked)
        if (auto* control = dynamic_cast<ZCGUIControl*>(selectable)) PopupMenu_PrepareController(control);
    fMenu->items.push_back(MenuItem("New Control (Not Implemented)", kNewControl));
    fMenu->items.push_back(MenuItem("Separator", 0, Info::kSeparator));
    // Code 0 lies below kReposition, which actOn takes as the request to end the tool.
    fMenu->items.push_back(MenuItem("Exit", 0));
}

void ZCGUIEditorGUIMaker::PopupMenu_PrepareController(ZCGUIControl* control) {
    if (fMenu == nullptr || control == nullptr) return;
    // The menus here are flat: a sub-menu is its disabled title followed by its items.
    auto add = [this](const std::string& text, int64_t code, uint32_t flags = 0) {
        fMenu->items.push_back(MenuItem(text.c_str(), code, flags));
    };
    const auto rect = control->GetDrawableRect();
    add(control->GetName().c_str(), 0, Info::kDisabled);
    add("Reposition", kReposition);
    add("Resize", kResize);
    add("Position X\t= " + std::to_string(rect.left), 0);
    add("Position Y\t= " + std::to_string(rect.top), 0);
    add("Width\t= " + std::to_string(rect.Width()), 0);
    add("Height\t= " + std::to_string(rect.Height()), 0);
    add("Separator", 0, Info::kSeparator);
    add("Images", 0, Info::kDisabled);
    add(ImageLine("bmpBKG", control->BackgroundImages().GetCurrentImage()), kBackgroundImage);
    add(ImageLine("bmpFG", control->ForegroundImages().GetCurrentImage()), kForegroundImage);
    add("Bmp Selection:", 0);
    // The order must match the selection states and the codes from kIdleImage on, since the
    // position serves as both: "Selected" is state 2 and gets code 5 + 2 = 7. imageFor turns the
    // code back into the state.
    static constexpr const char* kStates[] = {"Idle", "Auto", "Selected", "Active", "Disabled"};
    for (std::size_t state = 0; state < std::size(kStates); ++state)
        if (ZCBaseImage* image = control->SelectionImages().GetImagePtr(state, 0))
            add(ImageLine(kStates[state], image), int64_t(kIdleImage + state));
    add("Delete \"" + std::string(control->GetName().c_str()) + "\"", kDelete);
}

void ZCGUIEditorGUIMaker::PopupMenu_Activate(Event* event) {
    Info chosen;
    // Nothing happens when ShowPopup reports no choice; chosen is read only on success.
    if (ShowPopup(fMenu, event, chosen)) actOn(int(chosen.userData));
}

void ZCGUIEditorGUIMaker::actOn(int code) {
    // Codes outside 1 to 10 end the tool, so a new action needs a code within this range and a
    // branch below.
    if (code < kReposition || code > kDelete) {
        Exit();
    } else if (code == kReposition || code == kResize) {
        // Only records the mode; the control changes when MouseDrag is next called.
        fDragMode = code;
    } else if (code == kDelete) {
        if (fSelected != nullptr && fGUI != nullptr) fGUI->DeleteControl(fSelected, true);
        // Cleared at once, since the pointer would otherwise refer to a deleted control in the
        // next drag or menu action.
        fSelected = nullptr;
    } else {
        chooseImage(code);
    }
}

// Images.

void ZCGUIEditorGUIMaker::chooseImage(int code) {
    FM::ZCStPath chosen;
    // The dialog host comes from the plug-in view and is null when there is no GUI or no view.
    const platform::View* host = fGUI != nullptr && fGUI->GetPluginView() != nullptr ? fGUI->GetPluginView()->dialogHost : nullptr;
    short resID = 0;
    if (LoadPNGFileDialog(chosen, host, fImageFolder)) {
        const std::filesystem::path file(chosen.c_str());
        std::error_code error;
        // The overload with an error code does not throw; a path that cannot be examined simply
        // counts as no regular file.
        if (std::filesystem::is_regular_file(file, error)) {
            // Remembered so that the next image dialog opens in the folder of the last file
            // chosen.
            fImageFolder = FM::ZCStPath(file.parent_path().c_str());
            resID = ResIDOfFile(file);
        }
    }
    // A new idle, selected or active picture sets the control's size. The foreground, background,
    // auto and disabled ones are fitted in without changing it.
    const bool resize = code == kIdleImage || code == kSelectedImage || code == kActiveImage;
    SetControlImage(fSelected, resID, code, resize);
}

ZCBaseImage* ZCGUIEditorGUIMaker::imageFor(ZCGUIControl& control, int code) {
    switch (code) {
    case kForegroundImage: return control.ForegroundImages().GetCurrentImage();
    case kBackgroundImage: return control.BackgroundImages().GetCurrentImage();
    case kAutoImage:
    case kSelectedImage:
    case kActiveImage:
    // The codes from kIdleImage on run parallel to the states, so kActiveImage gives 8 - 5 = 3.
    case kDisabledImage: return control.SelectionImages().GetImagePtr(std::size_t(code - kIdleImage), 0);
    // kIdleImage comes here as well, together with any code that names no image.
    default: return control.SelectionImages().GetImagePtr(0, 0);
    }
}

void ZCGUIEditorGUIMaker::SetControlImage(ZCGUIControl* control, short resID, int code, bool resize) {
    if (control == nullptr) return;
    ZCBaseImage* image = imageFor(*control, code);
    if (image == nullptr) return;
    // Saved before Clear and put back after the new id is set, so the new picture appears where
    // the former one was.
    const auto position = image->GetPositionRect();
    image->Clear(); // the size of the former picture goes with it
    image->SetResID(resID);
    image->SetPositionRect(position);
    // Comes after SetResID because the default size has to be that of the new picture.
    if (resize) control->Resize(image->GetDefaultWidth(), image->GetDefaultHeight());
}

// The description of one control as text.

void ZCGUIEditorGUIMaker::PopulateEditorWindow(const ZCGUIControl* control) {
    // Emptied before the null test, so a null control leaves an empty text and not the previous
    // control's description.
    fEditorText.clear();
    if (control == nullptr) return;
    XML::CXMLElement element("cController", "");
    // Writing a description leaves the control as it is.
    const_cast<ZCGUIControl*>(control)->WriteToXMLWithAlg(&element, fAlgorithm);
    std::ostringstream xml;
    XML::CXMLElement::WriteXMLToStream(xml, element, false, true, 0);
    fEditorText = EditorText(xml.str(), kMaxEditorText);
}

int ZCGUIEditorGUIMaker::UpdateControllerFromXMLBuffer(const ZCFixedStringBase& text) {
    XML::CXMLElement root;
    int parsed = XML::CXMLTreeBuilder(root).BuildFromSingleBuffer(text.c_str(), text.size());
    // Two sources of failure: the builder's own result, and an error recorded in the element tree
    // although the builder returned 0.
    if (parsed == 0) parsed = root.GetErrorCode();
    // Leaving here keeps the selected control, so a text that does not parse deletes nothing.
    if (parsed != 0 || fGUI == nullptr) return parsed;
    if (fSelected != nullptr) fGUI->DeleteControl(fSelected, false);
    fSelected = nullptr;
    const XML::CXMLElement* type = root.SubElement("Class");
    ZCFixedString<63> className;
    // From here on the code returned is 0: it tells that the text was parsed, not that a control
    // was added.
    if (type == nullptr || !type->GetAttrib("Type", className)) return parsed;
    ZCGUIControl* control = fGUI->CreateSpecificControls(className);
    // The general factory is asked only when the GUI has no control of its own for the class.
    // release() gives up the factory's ownership, and the raw pointer goes on to AddNewControl.
    if (control == nullptr) control = CreateDefaultControls(className, fGUI).release();
    if (control == nullptr) return parsed;
    // The control takes its description before it joins the GUI, so it is added with its settings
    // already read.
    control->ReadFromXMLWithAlg(&root, fAlgorithm, true);
    fGUI->AddNewControl(control, true);
    fSelected = control;
    return parsed;
}

// Reduces the parse code to yes or no, where OnApply passes the code itself on.
bool ZCGUIEditorGUIMaker::OnOK() { return UpdateControllerFromXMLBuffer(ZCFixedString<7>()) == 0; }

int ZCGUIEditorGUIMaker::OnApply() { return UpdateControllerFromXMLBuffer(ZCFixedString<7>()); }

} // namespace qrQuarviV12_6_0_140
