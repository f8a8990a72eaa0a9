#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace tonaro {

/** The process-wide model of the on-screen keyboard: the touch settings the user chooses,
    the visible window of keys, the rows and labels the project stores, and the key
    arithmetic every keyboard-like view shares.
    Two numberings with a C at every multiple of 12 meet here: MIDI keys 0..127 (key 60 is
    named C3) and keyboard positions 0..84, where position p plays MIDI key p + 24.
    Fields are atomics: the views write them on the touch queue and notification queues, and
    the track mediator reads `transposition` on whichever thread plays a note. */
class Keyboard {
public:
    /** Keys on the keyboard: positions 0..84. */
    static constexpr uint8_t kKeyCount = 85;
    /** MIDI key of keyboard position 0. */
    static constexpr uint8_t kFirstMidiKey = 24;
    static constexpr uint8_t kWhiteKeysPerOctave = 7;
    static constexpr uint8_t kBlackKeysPerOctave = 5;

    Keyboard();
    static Keyboard& sharedInstance();

    // Settings and the stored window

    /** 1..2; the on-screen keyboard shows one row. */
    uint8_t numRows() const { return numRows_.load(std::memory_order_relaxed); }
    void setNumRows(uint8_t rows) { numRows_.store(rows, std::memory_order_relaxed); }
    /** Keyboard position at the left edge of the visible keyboard. */
    uint8_t lowerRowLeftKey() const { return lowerRowLeftKey_.load(std::memory_order_relaxed); }
    void setLowerRowLeftKey(uint8_t key) { lowerRowLeftKey_.store(key, std::memory_order_relaxed); }
    /** Keyboard position at the right edge of the visible keyboard. */
    uint8_t lowerRowRightKey() const { return lowerRowRightKey_.load(std::memory_order_relaxed); }
    void setLowerRowRightKey(uint8_t key) { lowerRowRightKey_.store(key, std::memory_order_relaxed); }
    /** Stores a view's window of fractional positions: the left key rounded, the right one
        rounded down when the left one was rounded up, else up. */
    void storeWindow(float left, float right);
    /** Kept in the project file; no view reads it. */
    bool showAllKeylabels() const { return showAllKeylabels_.load(std::memory_order_relaxed); }
    void setShowAllKeylabels(bool show) { showAllKeylabels_.store(show, std::memory_order_relaxed); }
    /** The upper part of a white key between two black keys plays that white key. */
    bool touchBetweenBlackKeys() const { return touchBetweenBlackKeys_.load(std::memory_order_relaxed); }
    /** A changed value is stored and posts "settingChanged" on the caller's thread. */
    void setTouchBetweenBlackKeys(bool enabled);
    /** Key names use "B" for A# and "H" for B. */
    bool keylabelsGerman() const { return keylabelsGerman_.load(std::memory_order_relaxed); }
    void setKeylabelsGerman(bool german) { keylabelsGerman_.store(german, std::memory_order_relaxed); }
    /** The vertical touch position sets the velocity; otherwise every note plays at 100.
        Projects do not restore it. */
    bool velocityEnabled() const { return velocityEnabled_.load(std::memory_order_relaxed); }
    /** A changed value is stored and posts "settingChanged" on the caller's thread. */
    void setVelocityEnabled(bool enabled);
    /** Semitones the track mediator adds to played notes. */
    int8_t transposition() const { return transposition_.load(std::memory_order_relaxed); }
    void setTransposition(int8_t semitones) { transposition_.store(semitones, std::memory_order_relaxed); }

    // Keys (MIDI keys or positions)

    /** Keys 128..255 count as white. */
    bool isKeyWhite(uint8_t key) const;
    static bool isKeyC(uint8_t key) { return key % 12 == 0; }
    static bool isKeyCorF(uint8_t key) { return key % 12 == 0 || key % 12 == 5; }
    static bool isKeyEorB(uint8_t key) { return key % 12 == 4 || key % 12 == 11; }
    /** "C3" for 60, "A#-1" for 22, "H2" for 59 with German names; below −12 only the octave. */
    std::string getStringForKey(int32_t key) const;

    // Index arithmetic (pure)

    /** A black key takes the index of the white key on its left. */
    static unsigned getWhiteKeyIndexOfKey(unsigned key);
    /** C, D, F, G and A take the black key above them, E and B the one below them. */
    static unsigned getBlackKeyIndexOfKey(unsigned key);
    static unsigned getKeyIndexOfWhiteKey(unsigned whiteIndex);
    static unsigned getKeyIndexOfBlackKey(unsigned blackIndex);
    /** The fraction inside the key is carried over; 0 below key 0. */
    static float getWhiteKeyIndexOfFloatKey(float key);
    static float getKeyIndexOfWhiteFloatKey(float whiteIndex);

private:
    std::atomic<uint8_t> numRows_{1};
    std::atomic<uint8_t> lowerRowLeftKey_{50};
    std::atomic<uint8_t> lowerRowRightKey_{64};
    std::atomic<bool> showAllKeylabels_{false};
    std::atomic<bool> touchBetweenBlackKeys_{false};
    std::atomic<bool> keylabelsGerman_{false};
    std::atomic<bool> velocityEnabled_{false};
    std::atomic<int8_t> transposition_{0};
    bool keyIsWhite_[128];
};

} // namespace tonaro
