/*
 * Turns mouse and touch events on toolbar buttons into Broadcast_Execute calls. Menu buttons send
 * through Command at the press, while about, copy and switch wait for the release and check that
 * the mouse is still inside. Image mode, capture and redraw come from X_CToolbarButton, so an
 * override that leaves out the base release has to do the parts it needs itself.
 */
#include "quarvilib/gui/toolbar/ToolbarButtons.h"

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCEventData.h"

namespace qrQuarviV12_6_0_140 {

// Press-menu buttons.

X_CPressMenuButton::Buffer* X_CPressMenuButton::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)valueRange;
    track = false;
    RunPressCommand(event, [&] { Command(event); });
    return nullptr;
}

// The command waits for TouchUp, so one touch runs it once.
X_CPressMenuButton::Buffer* X_CPressMenuButton::TouchDown(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)event;
    (void)valueRange;
    track = false;
    return nullptr;
}

// Replays press and release through the virtual hooks, so the MouseDownSelf overrides of the help
// and side chain buttons serve touch as well.
X_CPressMenuButton::Buffer* X_CPressMenuButton::TouchUp(Event& event) {
    ZURect<double> valueRange{};
    bool track = false;
    MouseDownSelf(event, valueRange, track);
    return MouseUpSelf(event);
}

void X_CLoadButton::Command(Event& event) { Broadcast_ExecuteLoadPreset(PressMenuPoint(event)); }

void X_CSaveButton::Command(Event& event) { Broadcast_ExecuteSavePreset(PressMenuPoint(event)); }

// Bypasses RunPressCommand to leave the image alone, and so has to mark the event consumed itself.
X_CHelpButton::Buffer* X_CHelpButton::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)valueRange;
    track = false;
    Command(event);
    event.fConsumed = true;
    return nullptr;
}

void X_CHelpButton::Command(Event& event) { Broadcast_ExecuteHelp(HelpMenuPoint(event)); }

// Release buttons.

X_CAboutButton::Buffer* X_CAboutButton::MouseUpSelf(Event& event) {
    Buffer* chain = X_CToolbarButton::MouseUpSelf(event);
    if (IsMouseInside(event)) Broadcast_ExecuteAbout();
    return chain;
}

X_CCopyButton::Buffer* X_CCopyButton::MouseUpSelf(Event& event) {
    if (IsMouseInside(event)) Broadcast_ExecuteCopy();
    return X_CToolbarButton::MouseUpSelf(event);
}

X_CSwitchButton::Buffer* X_CSwitchButton::MouseUpSelf(Event& event) {
    if (IsMouseInside(event)) {
        if (event.GetKeyModifiers()[PluginViewManager::ePrimaryKey]) {
            Broadcast_ExecuteRenameSetup();
        } else {
            // Flips before the broadcast, so a listener already reads the new text. With "Setup A"
            // and "Setup B", "Setup A" becomes "Setup B"; any other current text becomes "Setup
            // A".
            if (UsesNewPresetMechanism()) UpdateText((GetCurrentText() == GetText(0) ? GetText(1) : GetText(0)).c_str());
            Broadcast_ExecuteSwitch();
        }
    }
    return X_CToolbarButton::MouseUpSelf(event);
}

// Side chain.

X_CSideChainButton::Buffer* X_CSideChainButton::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)valueRange;
    track = false;
    Command(event);
    return nullptr;
}

// Replaces the base drag, which would set the image from the mouse position; here the image mode
// stands for the side chain state.
X_CSideChainButton::Buffer* X_CSideChainButton::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx,
                                                              double dy) {
    (void)event;
    (void)valueRange;
    (void)dx;
    (void)dy;
    return nullptr;
}

void X_CSideChainButton::Command(Event& event) {
    (void)event;
    // The image mode is the state asked about: idle requests on, pressed requests off. It is not
    // changed here.
    if (GetBMPMode() == eBmpIdle) Broadcast_ExecuteSideChainActive(true);
    else if (GetBMPMode() == eBmpPressed) Broadcast_ExecuteSideChainActive(false);
}

// Preset loader.

int X_CPresetLoader::FinishCreate() {
    auto window = std::make_unique<ZCStaticText>(CDrawable::ResourceContainer());
    // With the strings "A" and "B" the window shows "B"; without strings it stays as constructed.
    if (!GetTextStrings().empty()) window->SetText(GetTextStrings().back().c_str());
    SetTextWindow(std::move(window));
    return 0;
}

X_CPresetLoader::Buffer* X_CPresetLoader::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)event;
    (void)valueRange;
    track = false;
    SetBMPMode(eBmpPressed);
    return nullptr;
}

X_CPresetLoader::Buffer* X_CPresetLoader::MouseUpSelf(Event& event) {
    (void)event;
    SetBMPMode(eBmpIdle);
    return nullptr;
}

// Plug-in specific button.

int X_CPluginSpecificButton::ReadFromXMLWithAlg(const XML::CXMLElement* element, cALGORITHM* algorithm,
                                                bool asController) {
    // The base call has to come first, because it reads the "Flags" child that both lines below
    // query.
    const int result = X_CToolbarButton::ReadFromXMLWithAlg(element, algorithm, asController);
    fActsLikeToggle = GetControlFlag(SpecificToolbarActsLikeToggle);
    SetDrawText(!GetControlFlag(ReceiveEmptyTextEntry));
    return result;
}

X_CPluginSpecificButton::Buffer* X_CPluginSpecificButton::MouseUpSelf(Event& event) {
    Text command = GetText(0);
    if (command.empty()) command = GetName().c_str();
    // A toggle sends wherever the mouse is released and leaves the image to SetToggleState; a
    // plain button goes idle and sends only when released inside.
    if (fActsLikeToggle) {
        Broadcast_ExecutePluginSpecific(command);
    } else {
        SetBMPMode(eBmpIdle);
        if (IsMouseInside(event)) Broadcast_ExecutePluginSpecific(command);
    }
    ReleaseCapture();
    SetNeedToRedrawControl();
    return nullptr;
}

void X_CPluginSpecificButton::SetToggleState(bool on) {
    fToggleState = on;
    SetBMPMode(on ? eBmpPressed : eBmpIdle);
}

void X_CPluginSpecificButton::ToggleState() { SetToggleState(!fToggleState); }

void X_CPluginSpecificButton::ReplaceImage(std::size_t slot, int16_t resID) {
    // Only an image already in the slot gets the new resource; an empty slot stays empty.
    if (ZCBaseImage* image = Images().GetImagePtr(slot, 0)) image->SetResID(resID);
}

} // namespace qrQuarviV12_6_0_140
