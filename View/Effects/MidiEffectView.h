#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "View/Controllers/ViewTemplate.h"
#include "View/Effects/HostedViewOverlay.h"
#include "View/Effects/PresetBrowser.h"
#include "platform/AudioUnit.h"
#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class GuiConstants;
class MidiEffectServices;
class MidiTrack;
class PWLabel;
class PWNode;
class PWNodeGroup;
class SNAudioUnitExtNode;

/** The bottom panel of one MIDI-effect slot of the selected MIDI track: a content area (the
    effect's own view, a spinner while it loads, or a note for an empty slot) under a menu bar
    with the power, record-to-track, MIDI-thru, full-screen and close switches, and a preset
    browser of the effect's factory presets and user files that slides in from the left. It sits
    on the input panel when that is shown and takes the rest of the height otherwise, never more
    than its normal height. While the effect's view is shown the engine may not idle; hiding it
    after a parameter changed there saves one undo step. A popup over a shown view hides the
    panel until the popups are closed. Touches and notices reach it on the main thread
    (ViewTemplate); a preset browser's row taps run on a global queue (PresetBrowser). */
class MidiEffectView : public ViewTemplate, private PresetBrowserClient {
public:
    static constexpr int32_t kUndoTypePower = 10;
    static constexpr int32_t kUndoTypeSettings = 14;
    static constexpr int32_t kUndoTypeMidiEffect = 16;
    static constexpr uint32_t kMenuEntry = 296;
    static constexpr uint32_t kContentEntry = 739;
    static constexpr uint32_t kMenuBarEntry = 151;
    static constexpr uint32_t kInputOffsetEntry = 248;

    MidiEffectView();
    /** `overlays`: the window's for none. */
    explicit MidiEffectView(Pixwell& pixwell, platform::OverlayHost* overlays = nullptr);
    ~MidiEffectView() override;

    /** The input panel this one sits on; nullptr: none. */
    void setInputView(ViewTemplate* inputView) { inputView_ = inputView; }
    ViewTemplate* inputView() const { return inputView_; }
    uint8_t slot() const { return slot_.load(); }
    void setSlot(uint8_t slot) { slot_.store(slot); }
    bool closedByPopup() const { return closedByPopup_.load(); }
    void setClosedByPopup(bool v) { closedByPopup_.store(v); }
    bool fullscreen() const { return fullscreen_.load(); }
    /** YES while no effect view is shown. */
    bool hidden() const { return hidden_.load(); }

    /** Slides in (or out); hiding also hides the effect's view. */
    void setVisible(bool visible) override;
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    /** "toggleMidiEffectView": the shown slot again hides the panel; another one unloads the
        first one's view and shows the new slot. */
    void toggle(const platform::Notification& notification);
    void setFrame(const platform::CGRect& frame) override;
    /** The frame from the input panel: on it, or at the bottom; leaves full screen when the
        input panel shows. */
    void autoUpdateFrame();
    /** Button states from the slot. */
    void update();

    void powerBtnTouched();
    void recToTrackBtnTouched();
    void midiThruBtnTouched();
    void fullscreenTrackBtnTouched();
    /** Also offers the effect's unit the two view sizes and selects the one in use. */
    void setFullscreen(bool fullscreen);
    void disableFullscreen();

    // The effect's own view

    /** In points: the content area right of the preset browser, up to the menu bar. */
    platform::CGRect getAUViewFrame() const;
    /** Asks the slot's node for its view controller and attaches its view; a spinner while
        the node is still being made. */
    void showView();
    /** The effect's view is on screen: placed and shown, the change flag cleared, the engine
        kept awake. */
    void viewAttached();
    /** Re-places the attached view and shows it. */
    void autoSetAUViewFrame();
    /** Hides the attached view, leaving it attached. */
    void hideAUXView();
    /** Detaches a view whose slot or unit is gone; requests one for a shown slot without. */
    void updateAuxView();
    /** "SNAudioUnitExtConnected": the slot's node is ready, its view is requested. */
    void SNAudioUnitExtConnected(const platform::Notification& notification);
    void resetParamChangeFlag();
    std::shared_ptr<platform::AUViewController> auViewController() const { return overlay_.controller(); }
    std::shared_ptr<platform::OverlayView> workaroundView() const { return overlay_.workaroundView(); }
    const std::array<platform::AUAudioUnitViewConfiguration, 2>& auViewConfigs() const {
        return auViewConfigs_;
    }
    /** Marks the view hidden; one undo step when a parameter changed; the engine may idle. */
    void hideView();
    /** Detaches the effect's view; the engine may idle. */
    void unloadView();
    /** YES: the engine may idle unless the sequencer plays; NO: it may not and is woken. */
    void allowSonneryIdle(bool allowed);
    /** Undo type 16 for the slot's track (0 for a slot beyond its effects). */
    void saveUndo();
    /** "hideAUViewAndRack": a shown view hides the panel until the popups close. */
    void hideViewAndRack();
    /** "popupClosed". */
    void popupClosed();

    // The preset browser

    PresetBrowser& browser() const { return *browser_; }
    void toggleBrowser() { browser_->toggle(); }
    void closeBrowser();
    void rebuildPresetList() { browser_->rebuildPresetList(); }
    void flagCurrentPreset() { browser_->flagCurrentPreset(); }
    bool isScrolling() const override { return browser_->isScrolling(); }
    void updateScrollbars() override { browser_->updateScrollbars(); }

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWNode* btnPower() const { return btnPower_; }
    PWNode* btnRecToTrack() const { return btnRecToTrack_; }
    PWNode* btnMidiThru() const { return btnMidiThru_; }
    PWNode* btnFullscreen() const { return btnFullscreen_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNode* spinner() const { return spinner_; }
    PWLabel* infoTitleLabel() const { return infoTitleLabel_; }
    PWNode* btnPresets() const { return btnPresets_; }
    PWNodeGroup* groupMenu() const { return groupMenu_; }
    PWNodeGroup* groupGui() const { return groupGui_; }

private:
    void build();
    const GuiConstants& constants() const;
    /** The selected MIDI track when the slot holds an effect, else nullptr. */
    std::shared_ptr<MidiTrack> trackWithSlot() const;
    /** The slot's node, or nullptr. */
    std::shared_ptr<SNAudioUnitExtNode> slotNode() const;
    void viewControllerArrived(const std::shared_ptr<platform::AUViewController>& controller);
    platform::CGPoint panelPoint(platform::CGPoint scene) const;
    bool tapped(PWNode& node, const PWTouch& touch) const;

    // The browser's presets: the slot's effect
    bool hasPresetTarget() override { return trackWithSlot() != nullptr; }
    bool presetsAvailable() override;
    std::string presetEffectName() override;
    FactoryPresets factoryPresets() override;
    std::string currentPresetName() override;
    bool loadPresetFile(const std::filesystem::path& file, bool userFile) override;
    bool loadFactoryPreset(const std::string& name) override;
    bool savePresetFile(const std::filesystem::path& file) override;
    void presetNamed(const std::string& name, bool saved) override;
    void presetLoaded(bool loaded) override;
    void presetStateChanged() override { update(); }
    void browserMoved() override;
    void browserToggled(bool) override { update(); }
    Return returnAfterPopup() override;
    bool projectLoading() override;
    double menuHeight() const;

    MidiEffectServices& services_;
    ViewTemplate* inputView_ = nullptr;
    std::atomic<uint8_t> slot_{0};
    std::atomic<bool> hidden_{true};
    /** The effect's view; its detach is taken by exchange, so that the render thread,
        background queues and the main thread never unload twice at once. */
    HostedViewOverlay overlay_;
    std::array<platform::AUAudioUnitViewConfiguration, 2> auViewConfigs_{};
    std::atomic<bool> closedByPopup_{false};
    std::atomic<bool> fullscreen_{false};
    mutable std::recursive_mutex panelLock_;

    PWNode* shadowTop_ = nullptr;
    PWNodeGroup* groupGui_ = nullptr;
    PWNode* bg_ = nullptr;
    PWLabel* infoTitleLabel_ = nullptr;
    PWLabel* infoLabel_ = nullptr;
    PWNode* spinner_ = nullptr;
    PWNodeGroup* groupMenu_ = nullptr;
    PWNode* menuBg_ = nullptr;
    PWNode* iconBg_ = nullptr;
    PWNode* icon_ = nullptr;
    PWNode* btnPresets_ = nullptr;
    PWNode* btnFullscreen_ = nullptr;
    PWNode* btnRecToTrack_ = nullptr;
    PWNode* btnMidiThru_ = nullptr;
    PWNode* btnPower_ = nullptr;
    PWNode* btnClose_ = nullptr;
    std::unique_ptr<PresetBrowser> browser_;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
