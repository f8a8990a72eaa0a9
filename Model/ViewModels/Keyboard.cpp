/*
 * Holds the keyboard's settings and converts between keys, white-key indexes, black-key indexes
 * and names. The conversions split a number into octave and remainder and look the remainder up in
 * small tables, so they need no state; only the names depend on a setting.
 */
#include "Model/ViewModels/Keyboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/NotificationCenter.h"

namespace tonaro {
namespace {

constexpr unsigned kKeyboardWhiteOfPitch[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr unsigned kKeyboardBlackOfPitch[12] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4, 4};
constexpr unsigned kKeyboardPitchOfWhite[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr unsigned kKeyboardPitchOfBlack[5] = {1, 3, 6, 8, 10};
constexpr const char* kKeyboardNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr const char* kKeyboardGermanNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "B", "H"};

} // namespace

Keyboard::Keyboard() {
    for (unsigned key = 0; key < 128; ++key) {
        const unsigned m = key % 12;
        keyIsWhite_[key] = m == 0 || m == 2 || m == 4 || m == 5 || m == 7 || m == 9 || m == 11;
    }
}

Keyboard& Keyboard::sharedInstance() {
    static Keyboard instance;
    return instance;
}

void Keyboard::setTouchBetweenBlackKeys(bool enabled) {
    // The exchange yields the old value in one atomic step, so setting the same value again posts
    // nothing.
    if (touchBetweenBlackKeys_.exchange(enabled) == enabled) return;
    platform::post("settingChanged");
}

void Keyboard::setVelocityEnabled(bool enabled) {
    if (velocityEnabled_.exchange(enabled) == enabled) return;
    platform::post("settingChanged");
}

void Keyboard::storeWindow(float left, float right) {
    setLowerRowLeftKey(uint8_t(std::lround(std::max(left, 0.0f))));
    const float stored = lowerRowLeftKey();
    // The right edge is rounded the same way as the left, which keeps the width: 50.3 to 64.3 and
    // 49.6 to 63.6 are both stored as 50 and 64. Negative edges become 0 before the cast to an
    // unsigned byte.
    setLowerRowRightKey(uint8_t(std::max(left > stored ? std::floor(right) : std::ceil(right), 0.0f)));
}

bool Keyboard::isKeyWhite(uint8_t key) const {
    // The range test comes first because the table ends at key 127.
    return key >= 128 || keyIsWhite_[key];
}

std::string Keyboard::getStringForKey(int32_t key) const {
    // Adding 12 covers keys -12 to -1; further down the remainder can be negative and must not
    // index the name tables.
    const int32_t pitch = (key < 0 ? key + 12 : key) % 12;
    const char* note = "";
    if (pitch >= 0) note = keylabelsGerman() ? kKeyboardGermanNames[pitch] : kKeyboardNoteNames[pitch];
    // Floor rather than integer division, which would put key 22 in octave 0 instead of -1.
    const int octave = int(std::floor((double(key) - 24.0) / 12.0));
    char text[16];
    std::snprintf(text, sizeof text, "%s%i", note, octave);
    return text;
}

unsigned Keyboard::getWhiteKeyIndexOfKey(unsigned key) {
    return key / 12 * kWhiteKeysPerOctave + kKeyboardWhiteOfPitch[key % 12];
}

unsigned Keyboard::getBlackKeyIndexOfKey(unsigned key) {
    return key / 12 * kBlackKeysPerOctave + kKeyboardBlackOfPitch[key % 12];
}

unsigned Keyboard::getKeyIndexOfWhiteKey(unsigned whiteIndex) {
    // Undoes getWhiteKeyIndexOfKey for white keys only: key 60 gives 35 and 35 gives 60, but key
    // 61 gives 35 too.
    return whiteIndex / kWhiteKeysPerOctave * 12 + kKeyboardPitchOfWhite[whiteIndex % kWhiteKeysPerOctave];
}

unsigned Keyboard::getKeyIndexOfBlackKey(unsigned blackIndex) {
    return blackIndex / kBlackKeysPerOctave * 12 + kKeyboardPitchOfBlack[blackIndex % kBlackKeysPerOctave];
}

float Keyboard::getWhiteKeyIndexOfFloatKey(float key) {
    if (key < 0) return 0;
    const float whole = std::floor(key);
    return float(getWhiteKeyIndexOfKey(unsigned(whole))) + (key - whole);
}

float Keyboard::getKeyIndexOfWhiteFloatKey(float whiteIndex) {
    // Only the table lookup is held at 0; the fraction is taken from the unclamped index, so -0.5
    // answers -0.5.
    const float whole = std::floor(std::max(whiteIndex, 0.0f));
    return float(getKeyIndexOfWhiteKey(unsigned(whole))) + (whiteIndex - whole);
}

} // namespace tonaro
