#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "View/Input/KeyboardKeyPlayer.h"
#include "View/Input/KeyboardWindowView.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class Keyboard;
class MidiTrack;
class PWLabel;
class PWNode;
class PWNodeGroup;

/** The input panel's on-screen piano keyboard: one row of 85 keys, keyboard positions 0..84
    playing MIDI keys 24..108, scrolled and zoomed inside its area, with a minimap strip along
    its top that shows the whole keyboard, the visible window and two handles that resize it.
    Touching a key plays it on the selected MIDI track (source 2). Touches arrive on the main
    thread as copies relative to the input panel; notices and the minimap's per-frame update
    (GuiController::frameStep) run there too. Key states: 0 up, 1 down, 2 marked (a note of the
    chord being edited); a key node's `touched` flag means held by a finger of this view. Both
    are changed under the key player's lock. */
class KeyboardView : public KeyboardWindowView, public KeyboardTouchSurface {
public:
    static constexpr uint8_t kKeyCount = 85;
    static constexpr float kMinZoom = 0.35f;
    static constexpr float kMaxZoom = 3.0f;
    static constexpr float kInitialZoom = 1.2f;
    static constexpr float kInitialKey = 50;
    /** Touch flags besides key + 1: no key under a touch that began on the keys. */
    static constexpr int32_t kNoKeyFlag = KeyboardKeyPlayer::kNoKeyFlag;
    /** The on-screen keyboard's source number at the track mediator. */
    static constexpr int32_t kKeyboardSource = KeyboardKeyPlayer::kKeyboardSource;
    static constexpr uint8_t kFixedVelocity = KeyboardKeyPlayer::kFixedVelocity;
    enum KeyState : uint16_t { kKeyUp = 0, kKeyDown = 1, kKeyMarked = 2 };

    /** In the scene-graph root at z 1. */
    explicit KeyboardView(Pixwell& pixwell);
    /** In `group` (the scene-graph root when null) at `z`; hidden. */
    KeyboardView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z);
    ~KeyboardView() override;

    // Layout and display (KeyboardView.cpp)

    void setVisible(bool visible) override;
    /** Lays the keys and the minimap out; the same rectangle again does nothing. */
    void setFrame(const platform::CGRect& frame) override;
    /** MIDI key `key` shown down or up unless marked; keys outside 24..108 change nothing. */
    void drawKey(uint8_t key, bool down);
    /** Every key in state 1 loses its touched flag and goes up. */
    void drawAllKeysUp();
    /** Marks the keys of the chord being edited; clears the old marks first. */
    void updateChordEditMode();
    uint8_t chordEditMode() const { return chordEditMode_.load(); }
    void setChordEditMode(uint8_t mode) { chordEditMode_.store(mode); }
    PWNodeGroup* groupKeys() const { return groupKeys_; }
    /** State and touched flag of keyboard position `i` (tests and drawing checks). */
    uint16_t keyState(uint8_t i) const;
    bool keyTouched(uint8_t i) const;
    uint16_t minimapKeyState(uint8_t i) const;
    PWNode* keyNode(uint8_t i) const { return keys_[i]; }
    PWNode* keyboardBg() const { return keyboardBg_; }
    PWNodeGroup* groupMinimap() const { return minimap_->group(); }
    PWNodeGroup* groupMinimapKeys() const { return minimap_->keysGroup(); }
    PWNodeGroup* groupKeyLabelsC() const { return groupKeyLabelsC_; }
    PWNodeGroup* groupKeyLabelsNonC() const { return groupKeyLabelsNonC_; }
    PWNode* minimapCoverLeft() const { return minimap_->coverLeft(); }
    PWNode* minimapCoverRight() const { return minimap_->coverRight(); }
    PWNode* minimapHandleLeft() const { return minimap_->handleLeft(); }
    PWNode* minimapHandleRight() const { return minimap_->handleRight(); }
    /** Labels of the white keys; null for black keys. */
    PWLabel* keyLabel(uint8_t i) const { return keyLabels_[i]; }

    // Touches and notes (KeyboardViewTouches.cpp); points relative to this view's root

    /** Keyboard position 0..84 under the point, −1 for none. */
    int16_t getKeyIndexFromPoint(platform::CGPoint p) const override;
    /** 0..1: 1 at the key's front edge. */
    float getVelocityFromPoint(platform::CGPoint p, bool keyIsWhite) const override;
    /** Active touches of the scene whose point lies on keyboard position `key`. */
    int getNumTouchesOnKey(uint8_t key) const override;
    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;
    /** Note-off for every touched key; the marks stay, so each finger's end sends one more. */
    void releaseAllTouchedKeys();
    /** Note-off for every sounding key no finger and no MIDI input holds. */
    void releaseAllButTouchedKeys();
    /** Adds the MIDI key to the chord being edited, or removes it. */
    void toggleChordButtonKey(uint8_t key);

private:
    void build(PWNodeGroup* group, uint16_t z);
    void placeKeys();
    void observe();
    /** White-key width of the texture at zoom 1. */
    double whiteKeyWidth() const { return whiteKeyWidth_; }
    /** The selected instrument's keys, else the whole keyboard. */
    KeyRange windowRange() const override;
    /** Height of the keys on screen. */
    double keyHeight() const;
    KeyboardKeyRow::HitArea hitArea() const;
    std::shared_ptr<MidiTrack> selectedTrack() const;

    std::atomic<uint8_t> chordEditMode_{0};
    KeyboardKeyRow::KeyNodes keys_{};
    PWNodeGroup* groupKeyLabelsC_ = nullptr;
    PWNodeGroup* groupKeyLabelsNonC_ = nullptr;
    std::array<PWLabel*, kKeyCount> keyLabels_{};
    std::unique_ptr<KeyboardKeyPlayer> player_; // key states and touched flags
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
