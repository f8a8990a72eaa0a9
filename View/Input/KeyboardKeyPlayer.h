#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "View/Input/KeyboardKeyRow.h"
#include "platform/Geometry.h"

namespace tonaro {

class Keyboard;
class MidiTrack;
class PWTouch;
class PWTouchHandler;

/** What a keyboard-like view answers about its keys, in its root's coordinates. */
class KeyboardTouchSurface {
public:
    virtual ~KeyboardTouchSurface() = default;
    /** Keyboard position 0..84 under the point, −1 for none. */
    virtual int16_t getKeyIndexFromPoint(platform::CGPoint p) const = 0;
    /** 0..1: 1 at the key's front edge. */
    virtual float getVelocityFromPoint(platform::CGPoint p, bool keyIsWhite) const = 0;
    /** Active touches of the scene whose point lies on keyboard position `key`. */
    virtual int getNumTouchesOnKey(uint8_t key) const = 0;
};

/** Plays the 85 keys of a keyboard-like view on the selected MIDI track (source 2) and keeps
    each key's state with its minimap copy: pressing, gliding to the next key (new note on, then
    old off), two fingers on one key, lifts after a minimap scroll, echoes of notes played
    elsewhere and releasing on request. Key states: 0 up, 1 down, 2 marked (never redrawn here).
    A key node's `touched` flag means held by a finger. Touch flags: position + 1 while holding
    a key, 127 for none, negated after a scroll. States and flags change under lock(): touches
    and echoes reach it on the main thread. */
class KeyboardKeyPlayer final {
public:
    static constexpr int32_t kNoKeyFlag = 127;
    static constexpr int32_t kKeyboardSource = 2;
    static constexpr uint8_t kFixedVelocity = 100;
    enum KeyState : uint16_t { kKeyUp = 0, kKeyDown = 1, kKeyMarked = 2 };

    /** Both node rows must outlive the player. */
    KeyboardKeyPlayer(const Keyboard& keyboard, const KeyboardKeyRow::KeyNodes& keys,
                      const KeyboardKeyRow::KeyNodes& minimapKeys, const KeyboardTouchSurface& surface);
    KeyboardKeyPlayer(const KeyboardKeyPlayer&) = delete;
    KeyboardKeyPlayer& operator=(const KeyboardKeyPlayer&) = delete;

    /** Key held by a flag, −1 for none. */
    static int flagKey(int32_t flag);
    /** Touches of `handler` whose point less `origin` lies on `key` of `surface`. */
    static int countTouchesOnKey(const PWTouchHandler& handler, platform::CGPoint origin,
                                 const KeyboardTouchSurface& surface, uint8_t key);
    /** Key touches that started in `absoluteArea` get their flag negated. */
    static void flagTouchesAsScrolled(const PWTouchHandler& handler, const platform::CGRect& absoluteArea);

    /** 100, or the velocity at the point when the model's velocity setting is on. */
    uint8_t velocityAt(platform::CGPoint p, uint8_t position) const;
    /** Presses the key unless a finger holds it already; false then. */
    bool pressKey(uint8_t position, platform::CGPoint p);
    /** A moved touch with a positive flag plays the key now under it and releases the old one. */
    void glide(PWTouch& touch, platform::CGPoint p);
    /** A lifted touch with a flag releases its key unless another finger holds it; after a
        scroll it releases anyway. `p` is the end point. */
    void endTouch(const PWTouch& touch, platform::CGPoint p);

    /** MIDI key shown down or up unless marked; keys outside 24..108 change nothing. */
    void drawKey(uint8_t midiKey, bool down);
    /** Every key in state 1 loses its touched flag and goes up. */
    void drawAllKeysUp();
    /** Every key up (unless marked) and a note-off for each; the touched flags stay. */
    void releaseAllKeys();
    /** Note-off for every touched key; the marks stay, so each finger's end sends one more. */
    void releaseAllTouchedKeys();
    /** Note-off for every sounding key no finger and no MIDI input holds. */
    void releaseAllButTouchedKeys();

    uint16_t keyState(uint8_t i) const;
    bool keyTouched(uint8_t i) const;
    uint16_t minimapKeyState(uint8_t i) const;
    /** Caller holds lock(). State of the key and its minimap copy. */
    void setKeyStateLocked(uint8_t position, uint16_t state);
    std::recursive_mutex& lock() const { return lock_; }

private:
    std::shared_ptr<MidiTrack> selectedTrack() const;
    void sendNote(uint8_t position, bool on, uint8_t velocity) const;
    void pressKeyLocked(uint8_t position, platform::CGPoint p);
    void releaseKeyLocked(uint8_t position);

    const Keyboard& keyboard_;
    const KeyboardKeyRow::KeyNodes& keys_;
    const KeyboardKeyRow::KeyNodes& minimapKeys_;
    const KeyboardTouchSurface& surface_;
    mutable std::recursive_mutex lock_; // re-entered by note echoes on the same thread
};

} // namespace tonaro
