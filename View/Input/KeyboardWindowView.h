#pragma once

#include <atomic>
#include <memory>

#include "View/Controllers/ViewTemplate.h"
#include "View/Input/KeyboardMinimap.h"

namespace tonaro {

class Keyboard;
class PWNode;
class PWNodeGroup;
class PWTouch;

/** The window of an on-screen keyboard: its zoom and scroll over a row of keys, kept inside a
    range of keys, stored in the keyboard model that all keyboards share, and shown by a minimap
    whose covers, handles and drags follow and move it. A subclass builds the nodes
    (keyboardBg_, groupKeys_, minimap_), may name a row that moves and scales with the keys, and
    may narrow the range. Main thread, as every view's; the minimap's per-frame update runs
    there (GuiController::frameStep). */
class KeyboardWindowView : public ViewTemplate {
public:
    struct KeyRange {
        float lo, hi;
    };
    struct ZoomLimits {
        float min, max;
    };

    float zoom() const { return zoom_.load(); }
    float getKeyboardXForKey(float key) const;
    float getKeyboardKeyForX(float x) const;
    /** The zoom that shows positions l to r. */
    float getZoomFromLeftKey(float left, float right) const;
    /** Not limited here; `animated` has no effect. */
    void setZoom(float zoom, bool animated);
    /** Position k at the left edge, kept inside the range; stores the window. */
    void scrollToKey(float key, bool animated);
    void clampKeyLeft(float& left, float& right) const;
    /** Keeps the left edge inside the range. */
    void clampKeyboard();
    /** Zooms (within the limits) and scrolls to the stored window. */
    void applyKeyboardViewParams();
    /** Covers and handles follow the visible window. Also render thread, per frame. */
    void updateMinimap();
    /** x from the left edge of the minimap keys. */
    void minimapTouchBeganAtX(float x);
    void minimapTouchedAtX(float x);
    void minimapHandleLeftMovedToX(float x);
    void minimapHandleRightMovedToX(float x);
    /** Key touches negated: a minimap scroll took them over; their keys sound on. */
    void flagKeyboardTouchesAsScrolled();

    // Minimap touches; points in this view's coordinates

    /** A touch beginning at p scrolls when it is the minimap's only touch and on its keys. */
    void minimapTouchBeganAt(platform::CGPoint p);
    /** A touch holding a handle moves it to p; false when it holds none. */
    bool minimapHandleTouchMovedTo(const PWTouch& touch, platform::CGPoint p);
    /** Scrolls to p when one touch began on the minimap. */
    void minimapDraggedTo(platform::CGPoint p);

protected:
    /** `pauseRenderingToZoom`: a zoom to the stored window waits for the frame being drawn. */
    KeyboardWindowView(Pixwell& pixwell, ZoomLimits limits, bool pauseRenderingToZoom);

    /** The hidden root group in `group` at `z` with the black keyboard area (z 1) and the
        keys' group (z 2). */
    PWNodeGroup& buildKeyArea(PWNodeGroup* group, uint16_t z);
    /** The white-key width taken from `whiteKey`'s texture, then the minimap in `root`. */
    void buildMinimap(PWNodeGroup& root, PWNode& whiteKey);

    /** Keyboard positions the window stays inside: the whole keyboard unless narrowed. */
    virtual KeyRange windowRange() const;
    /** The y of the row that follows the keys, once scrolled. */
    virtual double followingRowY() const { return 0; }

    Keyboard& keyboard_;
    std::atomic<float> zoom_{1.0f};
    /** White-key width of the texture at zoom 1. */
    double whiteKeyWidth_ = 1;
    PWNodeGroup* groupKeys_ = nullptr;
    PWNode* keyboardBg_ = nullptr;
    /** Moves and scales horizontally with the keys; none when null. */
    PWNodeGroup* followingRow_ = nullptr;
    std::unique_ptr<KeyboardMinimap> minimap_;

private:
    /** Stores the window, rounding the right key the way the left one was rounded. */
    void storeWindow(float left, float right);
    bool oneTouchOnMinimap() const;
    /** x from the left edge of the minimap keys. */
    float minimapX(platform::CGPoint p) const;
    bool zoomAllowed(float zoom) const { return zoom >= limits_.min && zoom <= limits_.max; }

    const ZoomLimits limits_;
    const bool pauseRenderingToZoom_;
};

} // namespace tonaro
