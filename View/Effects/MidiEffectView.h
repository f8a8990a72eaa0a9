#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "View/Controllers/ViewTemplate.h"
#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class GuiConstants;
class MidiEffectServices;
class MidiTrack;
class PWLabel;
class PWNode;
class PWNodeGroup;

/** The bottom panel of one MIDI-effect slot of the selected MIDI track: a content area (the
    effect's own view, a spinner while it loads, or a note for an empty slot) under a menu bar
    with the power, record-to-track, MIDI-thru, full-screen and close switches. It sits on the
    input panel when that is shown and takes the rest of the height otherwise, never more than
    its normal height. While the effect's view is shown the engine may not idle; hiding it after
    a parameter changed there saves one undo step. A popup over a shown view hides the panel
    until the popups are closed. */
class MidiEffectView : public ViewTemplate {
public:
    static constexpr int32_t kUndoTypePower = 10;
    static constexpr int32_t kUndoTypeSettings = 14;
    static constexpr int32_t kUndoTypeMidiEffect = 16;
    static constexpr uint32_t kMenuEntry = 296;
    static constexpr uint32_t kContentEntry = 739;
    static constexpr uint32_t kMenuBarEntry = 151;
    static constexpr uint32_t kInputOffsetEntry = 248;

    MidiEffectView();
    explicit MidiEffectView(Pixwell& pixwell);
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
    void setFullscreen(bool fullscreen) { fullscreen_.store(fullscreen); }
    void disableFullscreen();

    /** The effect's view is on screen: the change flag cleared, the engine kept awake. */
    void viewAttached();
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

    void touchBegan(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWNode* btnPower() const { return btnPower_; }
    PWNode* btnRecToTrack() const { return btnRecToTrack_; }
    PWNode* btnMidiThru() const { return btnMidiThru_; }
    PWNode* btnFullscreen() const { return btnFullscreen_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNode* spinner() const { return spinner_; }
    PWLabel* infoTitleLabel() const { return infoTitleLabel_; }
    PWNodeGroup* groupMenu() const { return groupMenu_; }

private:
    void build();
    const GuiConstants& constants() const;
    /** The selected MIDI track when the slot holds an effect, else nullptr. */
    std::shared_ptr<MidiTrack> trackWithSlot() const;
    double menuHeight() const;

    MidiEffectServices& services_;
    ViewTemplate* inputView_ = nullptr;
    std::atomic<uint8_t> slot_{0};
    std::atomic<bool> hidden_{true};
    /** Set while the effect's view is detached; taken by exchange, so that the render thread,
        background queues and the main thread never unload twice at once. */
    std::atomic<bool> unloadingAUXView_{false};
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
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
