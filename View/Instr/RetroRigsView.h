#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "View/Instr/InstrPanelView.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class GuiConstants;
class MidiTrack;
class PWLabel;
class PWNode;
class PWNodeGroup;

/** The instrument rack's panel of the drum-machine add-on: twelve looks ("skins"), two
    instruments each, drawn as a machine with twelve pads that play the skin's drum keys, a
    volume knob for the track, a momentary velocity strip and a note-repeat row over the track's
    arpeggiator, under a menu bar with the browser and close buttons. Only the current skin's
    picture and knob are in texture memory; a skin's pictures are swapped on the render thread
    after the frame, then the skin is laid out on the main thread. Touches and notices reach it
    on the main thread. */
class RetroRigsView final : public InstrPanelView {
public:
    static constexpr int32_t kSkins = 12;
    static constexpr int32_t kNoSkin = 12;
    static constexpr size_t kPads = 12;
    static constexpr size_t kGridButtons = 6;
    static constexpr double kMaxGain = 3.981071706;
    static constexpr double kKnobDragPerPoint = 0.003;
    static constexpr double kDoubleTapSeconds = 0.5;
    static constexpr int32_t kUndoTypeVolume = 6;
    static constexpr uint32_t kAutomationTypeVolume = 1;
    static constexpr int32_t kPadSource = 2;
    static constexpr uint8_t kFullVelocity = 127;

    explicit RetroRigsView(Pixwell& pixwell, PWNodeGroup* parent = nullptr, uint16_t z = 1);
    ~RetroRigsView() override;

    /** The skin of an instrument id; kNoSkin for the others. */
    static int32_t getSkinIndexForInstrId(uint32_t instrId);
    /** The accent colour of a skin (0xRRGGBB). */
    static uint32_t skinAccent(int32_t skin);
    /** The MIDI key of a pad in a skin (skins 0..11, pads 0..11). */
    static uint8_t padKey(int32_t skin, size_t pad);
    /** Knob angle in degrees for a track gain: -150 silent, +150 at +12 dB. */
    static double knobAngleForGain(double gain);
    /** Tests: the next update applies its skin as after the app's start. */
    static void resetSkinAppliedForTesting();

    void setVisible(bool visible) override;
    void setFrame(const platform::CGRect& frame) override;
    void update() override;
    void toggleInstrBrowser();
    void closeInstrBrowser();

    // Pads
    void triggerPad(size_t index);
    void releasePad(size_t index);
    void drawKeyNotification(const platform::Notification& notification);
    void releaseAllButTouchedKeys();

    // Volume knob and velocity
    void volumeKnobTouched(const PWTouch& touch);
    void volumeKnobDoubleTapped();
    /** GUI point. */
    void velocityAreaTouched(platform::CGPoint point);
    void velocityAreaTouchEnded();
    void setVelocity(uint8_t velocity);
    uint8_t velocity() const { return velocity_.load(); }

    // Note repeat
    static uint32_t getGridTicksForBtnIndex(unsigned index);
    static int8_t getBtnIndexForGrid(unsigned ticks);
    int8_t getBtnIndexForCurrentGrid() const;
    void updateNoteRepeatGridBtns();
    void noteRepeatGridBtnTouched(unsigned index);
    void noteRepeatTripletBtnTouched();

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Parts (tests)
    int32_t skin() const { return skin_.load(); }
    PWNodeGroup* groupMenu() const { return groupMenu_; }
    PWNodeGroup* groupGui() const { return groupGui_; }
    PWNode* bg() const { return bg_; }
    PWNode* btnBrowser() const { return btnBrowser_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNode* volumeKnob() const { return volumeKnob_; }
    PWNode* pad(size_t i) const { return pads_[i]; }
    PWNode* btnTriplet() const { return btnTriplet_; }
    PWNode* btnTripletIcon() const { return btnTripletIcon_; }
    PWNode* btnNoteRepeat(size_t i) const { return btnNoteRepeat_[i]; }
    PWNode* noteIcon(size_t i) const { return noteIcon_[i]; }
    PWNode* velocityArea() const { return velocityArea_; }
    PWNode* velocityHighlight() const { return velocityHighlight_; }
    PWLabel* velocityLabel() const { return velocityLabel_; }
    PWLabel* noteGridLabel() const { return noteGridLabel_; }
    PWLabel* instrNameLabel() const { return instrNameLabel_; }
    const platform::CGRect& btnPrevRect() const { return btnPrevRect_; }
    const platform::CGRect& btnNextRect() const { return btnNextRect_; }
    const platform::CGRect& velocityAreaTouchRect() const { return velocityAreaTouchRect_; }
    uint64_t lastTouchTime() const { return lastTouchTime_.load(); }

private:
    void buildMenu();
    void buildGui();
    void observeNotices();
    /** Render thread, after the frame: the textures of skin `s` loaded and shown. */
    void swapSkinPictures(int32_t s);
    /** Main thread: the background's size and the colours of skin `s`. */
    void layoutSkin(int32_t s);
    void placeKnob();
    void drawVelocity();
    std::shared_ptr<MidiTrack> selectedTrack() const;
    /** Idle project, a selected MIDI track, the panel shown. */
    bool shows() const;
    platform::CGPoint guiPoint(platform::CGPoint scene) const;
    void sendNote(uint8_t key, bool on) const;
    void setVolume(double gain, bool onlyIfChanged) const;
    void endVolumeGesture() const;

    const GuiConstants& constants_;
    PWNodeGroup* groupMenu_ = nullptr;
    PWNode* menuBg_ = nullptr;
    PWNode* leftDivider_ = nullptr;
    PWNode* btnBrowser_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNodeGroup* groupGui_ = nullptr;
    PWNode* bg_ = nullptr;
    platform::CGRect btnPrevRect_;
    platform::CGRect btnNextRect_;
    PWLabel* instrNameLabel_ = nullptr;
    std::array<PWNode*, kPads> pads_{};
    PWNode* volumeKnob_ = nullptr;
    std::atomic<uint64_t> lastTouchTime_{0};
    PWNode* btnTriplet_ = nullptr;
    PWNode* btnTripletIcon_ = nullptr;
    std::array<PWNode*, kGridButtons> btnNoteRepeat_{};
    std::array<PWNode*, kGridButtons> noteIcon_{};
    PWLabel* noteGridLabel_ = nullptr;
    std::atomic<uint8_t> velocity_{kFullVelocity};
    platform::CGRect velocityAreaRect_;
    platform::CGRect velocityAreaTouchRect_;
    PWNode* velocityArea_ = nullptr;
    PWNode* velocityHighlight_ = nullptr;
    PWLabel* velocityLabel_ = nullptr;
    std::atomic<int32_t> skin_{0};
    /** Guards the pads' highlights and touched flags against the echo notices. */
    mutable std::mutex padsLock_;
    /** Serialises the repeat buttons' update: the main thread's after a touch and the queued
        notice's, so the later one shows the latest state. */
    std::mutex gridButtonsLock_;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
