#pragma once

#include <cstdint>

namespace tonaro {

/** The on-screen keyboard's view model. Minimal form: the settings the project file keeps;
    the keyboard view re-reads them on "applyKeyboardViewParams". */
class Keyboard {
public:
    static Keyboard& sharedInstance();

    /** 1..2. */
    uint8_t numRows() const { return numRows_; }
    void setNumRows(uint8_t rows) { numRows_ = rows; }
    uint8_t lowerRowLeftKey() const { return lowerRowLeftKey_; }
    void setLowerRowLeftKey(uint8_t key) { lowerRowLeftKey_ = key; }
    uint8_t lowerRowRightKey() const { return lowerRowRightKey_; }
    void setLowerRowRightKey(uint8_t key) { lowerRowRightKey_ = key; }
    bool showAllKeylabels() const { return showAllKeylabels_; }
    void setShowAllKeylabels(bool show) { showAllKeylabels_ = show; }
    /** A setting; projects do not restore it. */
    bool velocityEnabled() const { return velocityEnabled_; }
    void setVelocityEnabled(bool enabled) { velocityEnabled_ = enabled; }
    /** A setting: touches between two black keys play the white key below them. */
    bool touchBetweenBlackKeys() const { return touchBetweenBlackKeys_; }
    void setTouchBetweenBlackKeys(bool enabled) { touchBetweenBlackKeys_ = enabled; }
    /** Semitones. */
    int8_t transposition() const { return transposition_; }
    void setTransposition(int8_t semitones) { transposition_ = semitones; }

private:
    uint8_t numRows_ = 1;
    uint8_t lowerRowLeftKey_ = 48;
    uint8_t lowerRowRightKey_ = 72;
    bool showAllKeylabels_ = false;
    bool velocityEnabled_ = true;
    bool touchBetweenBlackKeys_ = true;
    int8_t transposition_ = 0;
};

} // namespace tonaro
