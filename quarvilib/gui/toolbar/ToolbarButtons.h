#pragma once
// The toolbar buttons that each send one command: load, save, help, about, copy, switch, side
// chain, the preset loader and the plug-in specific button.
#include "quarvilib/gui/toolbar/X_CToolbarButton.h"

namespace qrQuarviV12_6_0_140 {

/** A button whose press opens a menu: the command runs at the press (on touch at the release),
    without capture; the release does nothing. */
class X_CPressMenuButton : public X_CToolbarButton {
public:
    using X_CToolbarButton::X_CToolbarButton;
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseUpSelf(Event& event) override {
        (void)event;
        return nullptr;
    }
    Buffer* TouchDown(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* TouchUp(Event& event) override;

protected:
    /** Sends the button's command with the menu point. */
    virtual void Command(Event& event) = 0;
};

/** "Load": the load-preset menu at the button's bottom-left corner. */
class X_CLoadButton : public X_CPressMenuButton {
public:
    using X_CPressMenuButton::X_CPressMenuButton;
    ZCBaseControl* Clone() const override { return new X_CLoadButton(*this); }

protected:
    void Command(Event& event) override;
};

/** "Save": the save-preset menu. */
class X_CSaveButton : public X_CPressMenuButton {
public:
    using X_CPressMenuButton::X_CPressMenuButton;
    ZCBaseControl* Clone() const override { return new X_CSaveButton(*this); }

protected:
    void Command(Event& event) override;
};

/** "Help": the help menu, its offset taken before scaling; no bitmap change. */
class X_CHelpButton : public X_CPressMenuButton {
public:
    using X_CPressMenuButton::X_CPressMenuButton;
    ZCBaseControl* Clone() const override { return new X_CHelpButton(*this); }
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;

protected:
    void Command(Event& event) override;
};

/** "About": released inside, the about box. */
class X_CAboutButton : public X_CToolbarButton {
public:
    using X_CToolbarButton::X_CToolbarButton;
    ZCBaseControl* Clone() const override { return new X_CAboutButton(*this); }
    Buffer* MouseUpSelf(Event& event) override;
};

/** "Copy": released inside, the setup is copied. */
class X_CCopyButton : public X_CToolbarButton {
public:
    using X_CToolbarButton::X_CToolbarButton;
    ZCBaseControl* Clone() const override { return new X_CCopyButton(*this); }
    Buffer* MouseUpSelf(Event& event) override;
};

/** "Switch" (and "Load" with the new preset mechanism): released inside, switches the setup, or
    renames it with modifier 0 held; with the new mechanism the text flips between the first two
    text strings. */
class X_CSwitchButton : public X_CToolbarButton {
public:
    using X_CToolbarButton::X_CToolbarButton;
    ZCBaseControl* Clone() const override { return new X_CSwitchButton(*this); }
    Buffer* MouseUpSelf(Event& event) override;
};

/** "SideChain": the press asks to switch the side chain; the GUI sets the image from the answer. */
class X_CSideChainButton : public X_CPressMenuButton {
public:
    using X_CPressMenuButton::X_CPressMenuButton;
    ZCBaseControl* Clone() const override { return new X_CSideChainButton(*this); }
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) override;

protected:
    void Command(Event& event) override;
};

/** "PresetLoader": shows its last text string; the mouse only changes its image. */
class X_CPresetLoader : public X_CToolbarButton {
public:
    using X_CToolbarButton::X_CToolbarButton;
    ZCBaseControl* Clone() const override { return new X_CPresetLoader(*this); }
    int FinishCreate() override;
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseUpSelf(Event& event) override;
};

/** "PluginSpecific": sends its first text string (or its name) as a command to the plug-in;
    with "SpecificToolbarActsLikeToggle" the plug-in sets its toggle state. */
class X_CPluginSpecificButton : public X_CToolbarButton {
public:
    using X_CToolbarButton::X_CToolbarButton;
    ZCBaseControl* Clone() const override { return new X_CPluginSpecificButton(*this); }
    int ReadFromXMLWithAlg(const XML::CXMLElement* element, cALGORITHM* algorithm, bool asController) override;
    Buffer* MouseUpSelf(Event& event) override;

    void SetToggleState(bool on);
    void ToggleState();
    void ReplaceImage(std::size_t slot, int16_t resID);
    bool GetToggleState() const { return fToggleState; }
    bool ActsLikeToggle() const { return fActsLikeToggle; }

private:
    bool fToggleState = false;
    bool fActsLikeToggle = false;
};

} // namespace qrQuarviV12_6_0_140
