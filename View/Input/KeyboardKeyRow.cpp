/*
 * Computes where the keys of a piano row lie and, in reverse, which key, velocity, scroll offset
 * or zoom belongs to a point or range. Positions count black and white keys alike, while x
 * distances are measured in white keys, so the conversions go through Keyboard's white-key
 * indices. y grows from the front edge of the keys towards the back. Apart from place, which sets
 * node frames, the functions work only on their arguments.
 */
#include "View/Input/KeyboardKeyRow.h"

#include <algorithm>
#include <cmath>

#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWNode.h"

namespace tonaro {
namespace {

// 0.63 * 0.1 = 0.063 of a white key's width to each side of its centre.
constexpr double kBlackReach = KeyboardKeyRow::kBlackKeyWidthShare * KeyboardKeyRow::kBlackKeyShift;
constexpr float kLastPositionF = KeyboardKeyRow::kKeyCount - 1;

/** x shift of a black key's node by its pitch class: C# and F# lean left, D# and A# right. */
double blackKeyShift(unsigned pitch, double visibleWidth) {
    if (pitch == 1 || pitch == 6) return -KeyboardKeyRow::kBlackKeyShift * visibleWidth;
    if (pitch == 3 || pitch == 10) return KeyboardKeyRow::kBlackKeyShift * visibleWidth;
    return 0;
}

bool isWhitePitch(unsigned pitch) {
    // Bits 0, 2, 4, 5, 7, 9 and 11 are set: the white pitches counted from C. Expects a pitch of
    // 0..11.
    return (0xAB5u >> pitch) & 1u;
}

} // namespace

void KeyboardKeyRow::place(const KeyNodes& nodes, double w, double h,
                           const std::function<void(uint8_t, double)>& whiteKeyAt) {
    const double blackHeight = std::round(h * kBlackKeyHeightShare);
    const double blackVisible = std::round(w * kBlackKeyWidthShare);
    double x = 0;
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        const unsigned pitch = i % 12;
        if (isWhitePitch(pitch)) {
            nodes[i]->setPosition({x, 0});
            nodes[i]->setSize({w, h});
            if (whiteKeyAt) whiteKeyAt(i, x);
            // x moves on after a black key, or here after E and B, which have none to their right.
            // With w 100, C lies at 0, C# at 44 (50 - 6.3, rounded) and D at 100.
            if (Keyboard::isKeyEorB(i)) x += w;
        } else {
            nodes[i]->setPosition({std::round(x + w / 2 + blackKeyShift(pitch, blackVisible)), h - blackHeight});
            nodes[i]->setSize({blackVisible / kBlackKeyHeightShare, blackHeight});
            x += w;
        }
    }
}

int16_t KeyboardKeyRow::keyIndexAt(platform::CGPoint p, const HitArea& a, bool betweenBlackKeys) {
    if (!platform::CGRectContainsPoint(a.area, p)) return -1;
    const double whiteIndex = std::floor((p.x - a.left) / a.whiteWidth);
    // The touch area may begin left of key 0, and a negative index must not reach the unsigned
    // cast below.
    if (whiteIndex < 0) return -1;
    const int key = int(Keyboard::getKeyIndexOfWhiteKey(unsigned(whiteIndex)));
    int result = key;
    if (p.y - a.bottom > kLowerPart * a.keyHeight) {
        const double centre = a.left + a.whiteWidth * (whiteIndex + 0.5);
        const double reach = a.whiteWidth * kBlackReach;
        const unsigned pitch = unsigned(key % 12);
        const bool blackOnLeft = (0xA94u >> pitch) & 1u;  // D, E, G, A, B
        const bool blackOnRight = (0x2A5u >> pitch) & 1u; // C, D, F, G, A
        // For D from x 50 to 100 the centre is 75 and the reach 3.15: x 60 plays C#, x 90 plays
        // D#, and x 75 plays D only with betweenBlackKeys.
        if (p.x <= centre - reach && blackOnLeft)
            result = key - 1;
        else if (p.x >= centre + reach && blackOnRight)
            result = key + 1;
        else if (!betweenBlackKeys)
            return -1;
    }
    // The last key is a C, whose right side would give 85 here.
    return int16_t(std::min(result, kKeyCount - 1));
}

// Without betweenBlackKeys a white key spends its whole range on the lower part: at height 100, y
// 20 gives 0.5 instead of 0.8. A black key at y 70 gives 1 - 30 / 60 = 0.5.
float KeyboardKeyRow::velocityAt(platform::CGPoint p, const HitArea& a, bool keyIsWhite, bool betweenBlackKeys) {
    const double h = a.keyHeight;
    if (keyIsWhite) {
        const double range = betweenBlackKeys ? h : h - (1 - kLowerPart) * h;
        return 1 - std::clamp(float((p.y - a.bottom) / range), 0.0f, 1.0f);
    }
    return 1 - std::clamp(float((p.y - a.bottom - kLowerPart * h) / (0.6 * h)), 0.0f, 1.0f);
}

float KeyboardKeyRow::xForKey(float key, double areaX, double whiteWidth) {
    return float(areaX - Keyboard::getWhiteKeyIndexOfFloatKey(std::clamp(key, 0.0f, kLastPositionF)) * whiteWidth);
}

float KeyboardKeyRow::keyForX(float x, double rowX, double whiteWidth) {
    return Keyboard::getKeyIndexOfWhiteFloatKey(std::clamp(float((x - rowX) / whiteWidth), 0.0f, kLastPositionF));
}

// 20 white keys of width 25 across 1000 give zoom 2. right must lie above left, since their
// distance is the divisor.
float KeyboardKeyRow::zoomFor(float left, float right, double areaWidth, double whiteWidth) {
    const float whites = Keyboard::getWhiteKeyIndexOfFloatKey(right) - Keyboard::getWhiteKeyIndexOfFloatKey(left);
    return float(areaWidth / (whites * whiteWidth));
}

void KeyboardKeyRow::clampWindow(float& left, float& right, float span, float lo, float hi) {
    right = Keyboard::getKeyIndexOfWhiteFloatKey(Keyboard::getWhiteKeyIndexOfFloatKey(left) + span);
    if (left < lo) left = lo;
    if (right > hi + 1) {
        right = hi;
        // Moves left down so that span white keys still fit: with hi + 1 at white index 50 and
        // span 10, left goes to index 40. A span wider than the range stops at lo.
        const float lowest =
            std::max(Keyboard::getWhiteKeyIndexOfFloatKey(lo), Keyboard::getWhiteKeyIndexOfFloatKey(hi + 1) - span);
        left = std::max(lo, Keyboard::getKeyIndexOfWhiteFloatKey(lowest));
    }
}

} // namespace tonaro
