/*
 * Drives the preset and the undo and redo buttons of a toolbar. The previous and next preset
 * buttons broadcast on release. A history button either opens a menu of command names on the press
 * or sends a single step on the release, and fMenuShown tells the release which of the two took
 * place. The shared code reaches the undo or redo stack through StackSize, CommandName and
 * SendSteps.
 */
#include "quarvilib/gui/toolbar/PresetUndoButtons.h"

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/ios/ZCPopupMenu.h"
#include "quarvilib/params/undo/UndoAPI.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr int16_t kHistoryMenuID = 0;

// Null when the control has no GUI. IsAbleToUndo and CanRedo test for that before they query the
// manager.
Undo::ZTUndoManagerType* ManagerOf(const ZCGUIControl& control) {
    return control.GetOwnerGUI() != nullptr ? control.GetOwnerGUI()->GetUndoManager() : nullptr;
}

} // namespace

// Presets.

void X_CPresetMenuButton::Command(Event& event) { Broadcast_ExecutePresetMenu(PressMenuPoint(event)); }

X_CPrevPresetButton::Buffer* X_CPrevPresetButton::MouseUpSelf(Event& event) {
    // Releasing outside the button broadcasts nothing, so a press can be called off by dragging
    // away; the base class handles the release in both cases.
    if (IsMouseInside(event)) Broadcast_ExecutePrevPreset();
    return X_CToolbarButton::MouseUpSelf(event);
}

X_CNextPresetButton::Buffer* X_CNextPresetButton::MouseUpSelf(Event& event) {
    if (IsMouseInside(event)) Broadcast_ExecuteNextPreset();
    return X_CToolbarButton::MouseUpSelf(event);
}

// History buttons.

int X_CHistoryButton::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    // The mere presence of "HistoryMenu" switches the menu on, and a null element switches it off.
    fHistoryMenu = element != nullptr && element->SubElement("HistoryMenu") != nullptr;
    return 0;
}

XML::CXMLElement* X_CHistoryButton::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element != nullptr && fHistoryMenu) element->push_back(new XML::CXMLElement("HistoryMenu", ""));
    return element;
}

uint16_t X_CHistoryButton::GetUndoLevel() const {
    // Starts at 1, below the 2 that ShowHistoryMenu asks for, so no menu opens if the call leaves
    // the value as it is.
    uint16_t level = 1;
    Undo::API::GetUndoLevel(ManagerOf(*this), level);
    return level;
}

int X_CHistoryButton::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    // The enabled state is brought up to date at each drawing, before the base class writes its
    // instructions.
    if (IsEnabledNow())
        ClearDisabled();
    else
        SetDisabled();
    return X_CToolbarButton::GetDrawInstructions(writer);
}

X_CHistoryButton::Buffer* X_CHistoryButton::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    Buffer* chain = X_CToolbarButton::MouseDownSelf(event, valueRange, track);
    // Cleared before the menu can open, since ShowHistoryMenu sets it. A value left from the last
    // press would make the release skip its step.
    fMenuShown = false;
    if (fHistoryMenu) ShowHistoryMenu(event);
    return chain;
}

void X_CHistoryButton::ShowHistoryMenu(Event& event) {
    // With a level below 2 or an empty stack no menu opens and fMenuShown stays false, so the
    // release sends one step.
    if (GetUndoLevel() < 2 || StackSize() == 0) return;
    fMenuShown = true;
    ZCPopupMenu menu(kHistoryMenuID);
    CreateHistoryMenu(event, menu);
    X_CToolbarButton::MouseUpSelf(event);
}

int X_CHistoryButton::CreateHistoryMenu(Event& event, ZCPopupMenu& menu) {
    if (menu.CreationResult() != 0) return menu.CreationResult();
    if (const int result = PopulateMenu(menu); result != 0) return result;
    ZCPopupMenu::Item chosen;
    const PluginViewManager::ZCPopupActivateInfo where{GetOwnerGUI() != nullptr ? GetOwnerGUI()->GetPluginView() : nullptr,
                                                       event.GetMouseLocation()};
    const int result = menu.Activate(where, chosen);
    // A menu closed without a choice still goes to HandleSelection, which consumes the event and
    // sends nothing. Other codes leave the event alone.
    if (result == 0 || result == PluginViewManager::kNoItemChosen) HandleSelection(event, result, chosen.userData);
    return result;
}

int X_CHistoryButton::PopulateMenu(ZCPopupMenu& menu) const {
    const std::size_t size = StackSize();
    // Goes from the highest index down; testing before decrementing keeps the unsigned counter
    // from wrapping and covers an empty stack. With three entries, indexes 2, 1, 0 get the item
    // values 0, 1, 2.
    for (std::size_t n = size; n-- > 0;) {
        ZCFixedString<255> name;
        CommandName(n, name);
        if (const int result = menu.AddItem(name.c_str(), int64_t(size - 1 - n)); result != 0) return result;
    }
    return 0;
}

void X_CHistoryButton::HandleSelection(Event& event, int result, int64_t chosenIndex) {
    event.fConsumed = true;
    if (result != 0) return;
    // The item value counts the rows above the chosen one, so choosing the third row, value 2,
    // means three steps. The count is checked against the current stack before it is sent.
    const auto steps = int16_t(chosenIndex + 1);
    if (steps >= 1 && std::size_t(steps) <= StackSize()) SendSteps(uint16_t(steps));
}

X_CHistoryButton::Buffer* X_CHistoryButton::MouseUpSelf(Event& event) {
    // After a menu the release sends no step of its own, otherwise a choice of three steps would
    // become four.
    if (!fMenuShown) SendSteps(1);
    return X_CToolbarButton::MouseUpSelf(event);
}

bool X_CUndoButton::IsAbleToUndo() const {
    Undo::ZTUndoManagerType* manager = ManagerOf(*this);
    // The null test comes first and guards the calls after it. Beyond CanUndo, the stack must hold
    // an entry and the level must not be 0.
    return manager != nullptr && Undo::API::CanUndo(manager) && GetUndoSize() != 0 && GetUndoLevel() != 0;
}

std::size_t X_CUndoButton::GetUndoSize() const { return Undo::API::GetUndoStackSize(ManagerOf(*this)); }

int X_CUndoButton::CommandName(std::size_t n, ZCFixedString<255>& name) const {
    return Undo::API::GetUndoCommandName(ManagerOf(*this), n, name);
}

bool X_CRedoButton::CanRedo() const {
    Undo::ZTUndoManagerType* manager = ManagerOf(*this);
    return manager != nullptr && Undo::API::CanRedo(manager);
}

std::size_t X_CRedoButton::GetRedoSize() const { return Undo::API::GetRedoStackSize(ManagerOf(*this)); }

int X_CRedoButton::CommandName(std::size_t n, ZCFixedString<255>& name) const {
    return Undo::API::GetRedoCommandName(ManagerOf(*this), n, name);
}

} // namespace qrQuarviV12_6_0_140
