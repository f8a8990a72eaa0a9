#pragma once
// The base of toolbar buttons: a button that changes no parameter and broadcasts one toolbar
// command to its GUI, with a text window, idle, pressed and disabled images and its own
// "ToolButton" description.
#include <memory>
#include <mutex>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/toolbar/ZCSystemBarBroadcaster.h"
#include "quarvilib/gui/widgets/Toggles.h"

namespace qrQuarviV12_6_0_140 {

class ZCStaticText;

/** Its GUI is its one listener. The GUI's dispatch calls the three mouse hooks directly. The text
    may change on a host thread (a parameter it automates marks the preset modified) while the
    GUI draws: the current text and the text window's text change and are drawn under a lock of
    the button's own. */
class X_CToolbarButton : public CButton_X, public ZCSystemBarBroadcaster {
public:
    enum EImageSlot : std::size_t { e_bmpIdle = 0, eBMPSelectionMode = 1, e_bmpDisabled = 2, kImageSlots = 3 };
    enum enumBmpModeType : int32_t { eBmpPressed = 0, eBmpIdle = 1 };
    using Text = ZCFixedString<127>;

    explicit X_CToolbarButton(CStandardGUI_X* owner);
    X_CToolbarButton(const X_CToolbarButton& other);
    ~X_CToolbarButton() override;
    ZCBaseControl* Clone() const override { return new X_CToolbarButton(*this); }

    int ReadFromXMLWithAlg(const XML::CXMLElement* element, cALGORITHM* algorithm, bool asController) override;
    /** Fills the given "ToolButton" element. */
    XML::CXMLElement* WriteToXMLWithAlg(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void Show() override { CDrawable::Show(); }
    /** The disabled, idle or pressed image, then the text window. */
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;

    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) override;
    Buffer* MouseUpSelf(Event& event) override;

    virtual void SetBMPMode(enumBmpModeType mode);
    virtual void UpdateTextFromIndex(unsigned index);
    virtual void UpdateText(const char* text);
    /** Shows the current text again when there is one. */
    virtual void UpdateText();
    /** The text window takes the button's rectangle, 2 points narrower on each side. */
    virtual void UpdateTextDrawableRect();
    /** Text string n; empty when n is out of range. */
    Text GetText(std::size_t n) const;

    enumBmpModeType GetBMPMode() const { return fBmpMode; }
    Text GetCurrentText() const;
    const std::vector<Text>& GetTextStrings() const { return fTextStrings; }
    ZCStaticText* GetTextWindow() const { return fTextWindow.get(); }
    ZCBaseImageVector& Images() { return m_bmps; }
    bool IsPressed() const { return fPressed; }
    bool UsesNewPresetMechanism() const { return fNewPresetMechanism; }

protected:
    /** The button reads as a plain button; a button of its own keys overrides this. */
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override {
        return CButton_X::ReadFromXMLWithAlgSelf(element, algorithm);
    }
    /** Load, save and preset-menu buttons: the menu opens at the button's bottom-left corner. */
    MenuPoint PressMenuPoint(const Event& event) const;
    /** The help menu's point: the offset is taken before scaling. */
    MenuPoint HelpMenuPoint(const Event& event) const;
    /** A press that opens a menu: pressed while the command runs, the event consumed. */
    template <typename Command> void RunPressCommand(Event& event, Command command) {
        fPressed = true;
        SetBMPMode(eBmpPressed);
        command();
        SetBMPMode(eBmpIdle);
        fPressed = false;
        event.fConsumed = true;
        SetNeedToRedrawControl();
    }
    bool IsMouseInside(const Event& event);
    /** Lets the mouse go that the press captured for the GUI's plug-in view. */
    void ReleaseCapture() const;
    void SetTextWindow(std::unique_ptr<ZCStaticText> window);
    std::vector<Text>& TextStrings() { return fTextStrings; }
    void SetDrawText(bool on) { fDrawText = on; }

private:
    PluginViewManager::ZSPluginView* pluginView() const;
    /** The button's rectangle, 2 points narrower on each side. */
    ZURect<short> defaultTextRect() const;
    void readTextWindow(const XML::CXMLElement& element);
    void readImages(const XML::CXMLElement& element);
    void writeTextWindow(XML::CXMLElement& element) const;
    void writeImages(XML::CXMLElement& element);
    /** Under the text lock. */
    void showInTextWindow(const Text& text);

    mutable std::mutex fTextLock;
    Text fCurrentText;
    ZCBaseImageVector m_bmps;
    enumBmpModeType fBmpMode = eBmpIdle;
    bool fPressed = false;
    std::vector<Text> fTextStrings;
    std::unique_ptr<ZCStaticText> fTextWindow;
    bool fDrawText = true;
    bool fNewPresetMechanism = false;
};

} // namespace qrQuarviV12_6_0_140
