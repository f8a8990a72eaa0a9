#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/Geometry.h"

namespace tonaro {

class PWNode;

/** The geometry every piano-like row of 85 keys shares (keyboard positions 0..84): placing
    the key nodes, the hit test with its black-key reach, the velocity by touch height and
    the conversions between keys, white-key indices, x offsets and zoom. Pure functions. */
class KeyboardKeyRow final {
public:
    static constexpr uint8_t kKeyCount = 85;
    using KeyNodes = std::array<PWNode*, kKeyCount>;
    static constexpr double kBlackKeyHeightShare = 0.57;
    static constexpr double kBlackKeyWidthShare = 0.63;
    static constexpr double kBlackKeyShift = 0.1;
    /** Positions 0..84 hold 50 white keys; the last starts at white index 49. */
    static constexpr double kLastWhiteIndex = 49;
    /** One single-precision step below 0.4: the border between the keys' lower and upper parts. */
    static constexpr float kLowerPart = 0.39999998f;

    /** Where a row lies on screen, in the coordinates of the points asked about. */
    struct HitArea {
        platform::CGRect area; // the touch area of the keys
        double left = 0;       // x of key 0's left edge
        double bottom = 0;     // y of the keys' front edge
        double whiteWidth = 1; // white key width on screen
        double keyHeight = 1;  // key height on screen
    };

    /** White keys side by side (w × h) from x 0, black keys of height 0.57 h between them,
        shifted by their pitch class; each node's frame is set. `whiteKeyAt` is called with
        each white key's position and left x. */
    static void place(const KeyNodes& nodes, double whiteWidth, double height,
                      const std::function<void(uint8_t, double)>& whiteKeyAt = {});
    /** Keyboard position under the point, −1 for none; in the upper part a white key's sides
        next to a black key play that black key, its middle only with `betweenBlackKeys`. */
    static int16_t keyIndexAt(platform::CGPoint p, const HitArea& a, bool betweenBlackKeys);
    /** 0..1, 1 at a key's front edge; a black key counts from the top of the lower part. */
    static float velocityAt(platform::CGPoint p, const HitArea& a, bool keyIsWhite, bool betweenBlackKeys);

    /** x of the row that puts position `key` (clamped to 0..84) at `areaX`. */
    static float xForKey(float key, double areaX, double whiteWidth);
    /** Fractional position at screen x for a row starting at `rowX`. */
    static float keyForX(float x, double rowX, double whiteWidth);
    /** Zoom that shows positions `left` to `right` across `areaWidth`; `whiteWidth` at zoom 1. */
    static float zoomFor(float left, float right, double areaWidth, double whiteWidth);
    /** The window of `span` white keys from `left`, kept inside positions lo..hi; past the top
        it ends at the right edge of hi. */
    static void clampWindow(float& left, float& right, float span, float lo, float hi);
};

} // namespace tonaro
