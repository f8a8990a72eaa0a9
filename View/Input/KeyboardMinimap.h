#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "View/Input/KeyboardKeyRow.h"
#include "platform/Geometry.h"

namespace tonaro {

class Keyboard;
class PWNode;
class PWNodeGroup;

/** The minimap strip along the top of a keyboard-like view: the whole keyboard in small keys,
    dark covers over the keys outside the visible window, a handle at each window edge. It lays
    itself out and answers where a minimap touch scrolls or resizes the window; the view that
    owns it scrolls. Main thread, as its view; the handles' touch ids are atomics. */
class KeyboardMinimap final {
public:
    static constexpr uint32_t kHeightEntry = 265;
    static constexpr uint32_t kKeysEntry = 268;

    /** Builds the strip at z 3 of `root`; its small keys are made for `defaultWidth`. */
    KeyboardMinimap(PWNodeGroup& root, const Keyboard& keyboard, double defaultWidth);
    KeyboardMinimap(const KeyboardMinimap&) = delete;
    KeyboardMinimap& operator=(const KeyboardMinimap&) = delete;

    /** Along the top of a root `rootWidth` × `rootHeight`; the small keys take the height of
        entry `keysHeightEntry`; the right cover starts one screen pixel past them. */
    void layOut(double rootWidth, double rootHeight, uint32_t keysHeightEntry, double screenScale);
    /** Covers and handles for a window from fractional position `leftKey` to `rightKey`.
        The caller suspends drawing. */
    void update(float leftKey, float rightKey);

    /** x from the left edge of the small keys. True: the touch began outside the window,
        which jumps to it at once (`scrollKeyForX`); inside, the offset from the window's
        centre is kept so that a drag does not jump. */
    bool beginTouchAtX(float x);
    /** Left key of the window a drag to x centres on (the kept offset applied). */
    float scrollKeyForX(float x) const;
    /** Position 0..85 under x. */
    float keyForX(float x) const;

    PWNodeGroup* group() const { return group_; }
    PWNode* bg() const { return bg_; }
    PWNodeGroup* keysGroup() const { return keysGroup_; }
    const KeyboardKeyRow::KeyNodes& keys() const { return keys_; }
    PWNode* coverLeft() const { return coverLeft_; }
    PWNode* coverRight() const { return coverRight_; }
    PWNode* handleLeft() const { return handleLeft_; }
    PWNode* handleRight() const { return handleRight_; }
    double defaultWidth() const { return defaultWidth_; }
    /** The small keys' frame in the owner's root coordinates. */
    platform::CGRect keysRect() const;
    /** A handle's frame in root coordinates, doubled about its centre. */
    platform::CGRect handleTouchRect(PWNode* handle) const;
    std::atomic<uint32_t>& touchIdLeft() { return touchIdLeft_; }
    std::atomic<uint32_t>& touchIdRight() { return touchIdRight_; }

private:
    PWNodeGroup* group_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* shadow_ = nullptr;
    std::array<PWNode*, 3> borderLine_{};
    double defaultWidth_ = 0;
    PWNodeGroup* keysGroup_ = nullptr;
    KeyboardKeyRow::KeyNodes keys_{};
    PWNode* coverLeft_ = nullptr;
    PWNode* coverRight_ = nullptr;
    PWNode* handleLeft_ = nullptr;
    PWNode* handleRight_ = nullptr;
    std::atomic<uint32_t> touchIdLeft_{0};
    std::atomic<uint32_t> touchIdRight_{0};
    float touchOffsetX_ = 0; // touch queue
};

} // namespace tonaro
