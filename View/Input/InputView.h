#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class KeyboardView;
class MidiTrack;
class PadView;
class PWButton;
class PWNode;
class PWNodeGroup;

/** The input panel: slides up from the bottom edge and plays the selected MIDI track. A menu
    bar along its top (wheels, keys, pads, note repeat, pad mapping copy and paste, close, and
    with the keyboard the chord buttons), the wheel group on the left (pitch wheel, modulation
    wheel, sustain), the keyboard or the pads in the middle and the note-repeat group on the
    right. It keeps in step with the selected track and routes every touch to its control or
    sub-view. Touches, notices and the GUI controller's per-frame layout
    (GuiController::frameStep) reach it on the main thread, as every view's (ViewTemplate). */
class InputView : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 9;
    /** Panel height; also the GUI controller's cap. */
    static constexpr uint32_t kHeightEntry = 247;
    /** Smallest height beside a hosted instrument's view. */
    static constexpr uint32_t kHeightBesideUnitEntry = 248;
    static constexpr uint32_t kMenuHeightEntry = 249;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr int32_t kControlsSource = 1;
    /** The modulation wheel's synth parameter. */
    static constexpr int kModWheelParam = 0x01000001;
    static constexpr uint8_t kChordButtonCount = 10;
    static constexpr uint8_t kGridButtonCount = 6;

    InputView();
    explicit InputView(Pixwell& pixwell);
    ~InputView() override;

    // Layout, showing and height (InputView.cpp)

    void setFrame(const platform::CGRect& frame) override;
    /** Slides the panel up (adding a MIDI track when none is selected) or down. */
    void setVisible(bool visible) override;
    void toggle();
    /** Clamped to the smallest height and the screen less the menu bar. */
    void resizeToHeight(float height);
    /** Fills the screen below an open instrument rack or MIDI-effect view, else the default. */
    void autoSetHeight();
    void setWheelsVisible(bool visible);
    bool wheelsVisible() const { return wheelsVisible_.load(); }
    void setNoteRepeatVisible(bool visible);
    bool noteRepeatVisible() const { return noteRepeatVisible_.load(); }
    /** A side group slides: the play area follows it every frame. */
    bool areAnimationsActive() const;
    /** Render thread: areAnimationsActive() from the animation pass's marks. */
    bool animationsPending() const;
    /** Keys or pads after the selected track's input type; closes for a non-MIDI track. */
    void autosetKeysOrPads();
    /** Adds a MIDI track with instrument 1 and selects it; null when none was added. */
    std::shared_ptr<MidiTrack> addMidiTrack();
    void keysBtnTouched();
    void padsBtnTouched();
    /** Sustain button, modulation wheel and pad buttons after the selected track. */
    void updateLiveTools();
    void noteRepeatBtnTouched() { setNoteRepeatVisible(!noteRepeatVisible()); }

    // Note repeat (InputViewLiveTools.cpp): the selected track's arpeggiator in mode 0

    /** Ticks of grid button `index` (1/2 to 1/64) for the song's resolution. */
    static uint32_t getGridTicksForBtnIndex(unsigned index);
    /** −1 for 0 ticks, else log2(whole note / ticks) − 1 by integer division. */
    static int8_t getBtnIndexForGrid(unsigned ticks);
    /** −1 unless the arpeggiator is enabled. */
    int8_t getBtnIndexForCurrentGrid() const;
    void updateNoteRepeatGridBtns();
    /** Repeats at the button's rate; the lit button switches repeating off. */
    void noteRepeatGridBtnTouched(unsigned index);
    /** Straight or triplet, also while repeating is off. */
    void noteRepeatTripletBtnTouched();
    /** The arpeggiator's side of a grid button for `track`, shared with the drum machine. */
    static void switchNoteRepeatGrid(MidiTrack& track, unsigned index);
    /** The arpeggiator's side of the triplet button for `track`. */
    static void switchNoteRepeatTuplet(MidiTrack& track);
    PWNode* noteRepeatTripletBtn() const { return noteRepeatTripletBtn_; }
    PWButton* noteRepeatGridBtn(uint8_t i) const { return noteRepeatGridBtn_[i]; }

    // Chord buttons (InputViewLiveTools.cpp)

    /** Plays chord button `index` (0..9); in edit mode it becomes the edited one. */
    void chordBtnTouched(uint8_t index);
    void chordBtnReleased(uint8_t index);
    /** Edit mode on with the button edited last, or off (saving the project). */
    void chordEditBtnTouched();
    /** Edit mode off without saving. */
    void disableChordEditMode();
    void updateChordEditMode();
    uint8_t previousEditedChordBtn() const { return previousEditedChordBtn_.load(); }

    // Releasing

    void releaseAllTouchedKeysAndPads();
    void resetAllKeysAndPads();
    /** Releases keys, pads, the pitch wheel and the sustain pedal. */
    void preventHangingControls();
    /** "sleep": only while the panel is shown. */
    void preventHangingControlsOnSleep();

    // Touch routing (InputViewTouches.cpp)

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Wheels and sustain (InputViewWheels.cpp); y above the wheel's bottom

    void pitchWheelTouchedAt(float y);
    void modWheelTouchedAt(float y);
    void sustainBtnTouched(bool down);
    /** Centres the pitch wheel unless the track has no bend. */
    void resetPitchWheel();
    /** −1..1. */
    void drawPitchWheel(float value);
    /** 0..1. */
    void drawModWheel(float value);

    // Peers and parts

    KeyboardView* keyboardView() const { return keyboardView_.get(); }
    PadView* padView() const { return padView_.get(); }
    ViewTemplate* instrRackView() const { return instrRackView_; }
    /** The rack's visibility and height shape the panel's; null: none. */
    void setInstrRackView(ViewTemplate* view) { instrRackView_ = view; }
    ViewTemplate* midiEffectView() const { return midiEffectView_; }
    void setMidiEffectView(ViewTemplate* view) { midiEffectView_ = view; }
    PWNodeGroup* groupMenu() const { return groupMenu_; }
    PWNode* menuBg() const { return menuBg_; }
    PWNode* btnWheel() const { return btnWheel_; }
    PWNode* btnKeys() const { return btnKeys_; }
    PWNode* btnPads() const { return btnPads_; }
    PWNode* btnNoteRepeat() const { return btnNoteRepeat_; }
    PWNode* btnCopyPads() const { return btnCopyPads_; }
    PWNode* btnPastePads() const { return btnPastePads_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNodeGroup* groupChordBtns() const { return groupChordBtns_; }
    PWNode* btnChordEdit() const { return btnChordEdit_; }
    PWButton* btnChord(uint8_t i) const { return btnChord_[i]; }
    PWNodeGroup* groupWheel() const { return groupWheel_; }
    PWNode* wheelBoard() const { return wheelBoard_; }
    PWNode* pitchWheel() const { return pitchWheel_; }
    PWNode* modWheel() const { return modWheel_; }
    PWNode* sustainBtn() const { return sustainBtn_; }
    /** Panel coordinates; laid out on the render thread, read by the touch queue. */
    platform::CGRect pitchWheelRect() const { return guardedRect(pitchWheelRect_); }
    platform::CGRect pitchWheelTouchRect() const { return guardedRect(pitchWheelTouchRect_); }
    platform::CGRect modWheelRect() const { return guardedRect(modWheelRect_); }
    platform::CGRect modWheelTouchRect() const { return guardedRect(modWheelTouchRect_); }
    PWNodeGroup* groupNoteRepeat() const { return groupNoteRepeat_; }

private:
    void build();
    void buildMenu(PWNodeGroup& root);
    void buildWheels(PWNodeGroup& root);
    void buildNoteRepeat(PWNodeGroup& root);
    void observe();
    void layOutMenu(double width, double height, double menuHeight);
    void layOutWheels(double height, double menuHeight);
    void layOutNoteRepeat(double height, double menuHeight);
    void placePitchWheel(bool withModWheel);
    void placeShadows(PWNode* wheel, PWNode* top, PWNode* bottom);
    void updateWheelRects();
    /** The wheel board is shortened by the menu height beside a hosted unit or MIDI effects. */
    double wheelShortening(double menuHeight) const;
    void slideSideGroup(PWNodeGroup& group, platform::CGPoint from, platform::CGPoint to, bool showing);
    std::shared_ptr<MidiTrack> selectedTrack() const;
    void sendControl(int32_t type, uint8_t key, uint16_t value) const;
    void drawWheel(PWNode& wheel, float share);
    void selectInputType(int32_t type);
    /** A rectangle of the panel's coordinates: a node's frame moved by its group's origin. */
    platform::CGRect rectOf(const PWNode& node) const;
    platform::CGRect chordRect(uint8_t i) const;
    bool menuButtonShownAt(const PWNode* button, platform::CGPoint p) const;
    /** Forwards a copy relative to the panel; the copy's flag comes back. */
    template <typename Handler> void forward(ViewTemplate& view, const PWTouch& touch, Handler handler);
    bool padViewTakes(platform::CGPoint p) const;
    bool keyboardTakes(platform::CGPoint p) const;
    void dragHeight(const PWTouch& touch);
    bool routeMenuTouchEnded(platform::CGPoint p, platform::CGPoint s);
    void noteRepeatTouchBegan(platform::CGPoint p);
    void noteRepeatTouchMoved(platform::CGPoint p, platform::CGPoint s);
    /** Sends note-ons or note-offs for chord button `index`'s keys under the list's lock. */
    void sendChordButton(uint8_t index, bool on) const;

    std::atomic<bool> wheelsVisible_{true};
    std::atomic<bool> noteRepeatVisible_{false};
    std::atomic<bool> addingTrack_{false};
    std::atomic<uint8_t> previousEditedChordBtn_{1};
    ViewTemplate* instrRackView_ = nullptr;  // not owned
    ViewTemplate* midiEffectView_ = nullptr; // not owned
    std::unique_ptr<KeyboardView> keyboardView_;
    std::unique_ptr<PadView> padView_;

    PWNode* shadow_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNodeGroup* groupMenu_ = nullptr;
    PWNode* menuBg_ = nullptr;
    PWNode* btnWheel_ = nullptr;
    PWNode* btnKeys_ = nullptr;
    PWNode* btnPads_ = nullptr;
    PWNode* btnNoteRepeat_ = nullptr;
    PWNode* btnCopyPads_ = nullptr;
    PWNode* btnPastePads_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNodeGroup* groupChordBtns_ = nullptr;
    PWNode* btnChordEdit_ = nullptr;
    std::array<PWButton*, kChordButtonCount> btnChord_{};

    PWNodeGroup* groupWheel_ = nullptr;
    PWNode* wheelBg_ = nullptr;
    PWNode* wheelBoard_ = nullptr;
    PWNode* wheelBoardExtension_ = nullptr;
    PWNode* pitchWheel_ = nullptr;
    PWNode* pitchWheelShadowBottom_ = nullptr;
    PWNode* pitchWheelShadowTop_ = nullptr;
    PWNode* modWheel_ = nullptr;
    PWNode* modWheelShadowBottom_ = nullptr;
    PWNode* modWheelShadowTop_ = nullptr;
    PWNode* sustainBtn_ = nullptr;
    platform::CGRect guardedRect(const platform::CGRect& rect) const {
        std::lock_guard guard(rectsLock_);
        return rect;
    }
    mutable std::mutex rectsLock_;
    /** Serialises the repeat buttons' update: the main thread's after a touch and the queued
        notice's, so the later one shows the latest state. */
    std::mutex gridButtonsLock_;
    platform::CGRect pitchWheelRect_, pitchWheelTouchRect_, modWheelRect_, modWheelTouchRect_; // guarded by rectsLock_

    PWNodeGroup* groupNoteRepeat_ = nullptr;
    PWNode* noteRepeatBg_ = nullptr;
    PWNode* noteRepeatBoard_ = nullptr;
    PWNode* noteRepeatTripletBtn_ = nullptr;
    std::array<PWButton*, kGridButtonCount> noteRepeatGridBtn_{};

    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
