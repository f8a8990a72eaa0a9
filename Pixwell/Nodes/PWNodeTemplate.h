#pragma once

#include <atomic>
#include <cstdint>

#include "Pixwell/Nodes/PWColor.h"
#include "platform/Geometry.h"

namespace tonaro {

class PWNodeGroup;

/** The base of every scene-graph node. Minimal form: depth, size, visibility and colour,
    and the per-frame passes a group calls; geometry, motion and scrolling come later. */
class PWNodeTemplate {
public:
    PWNodeTemplate() = default;
    virtual ~PWNodeTemplate() = default;
    PWNodeTemplate(const PWNodeTemplate&) = delete;
    PWNodeTemplate& operator=(const PWNodeTemplate&) = delete;

    uint16_t z() const { return z_; }
    /** Does not re-sort the parent's list. */
    void setZ(uint16_t z) { z_ = z; }
    /** -1, 0 or 1 by ascending z. */
    int compare(const PWNodeTemplate& other) const { return z_ < other.z_ ? -1 : (z_ > other.z_ ? 1 : 0); }

    const platform::CGSize& size() const { return size_; }
    void setSize(const platform::CGSize& size) { size_ = size; }
    /** Lower-left corner in the parent group's coordinates. */
    const platform::CGPoint& position() const { return position_; }
    void setPosition(const platform::CGPoint& position) { position_ = position; }
    /** Position and size. */
    platform::CGRect frame() const { return {position_, size_}; }
    /** The frame offset by the positions of all parent groups (screen coordinates). */
    platform::CGRect getAbsoluteFrame() const;

    bool visible() const { return visible_.load(); }
    /** When changed: stores it and asks the render thread for a frame. */
    void setVisible(bool visible);
    /** Visible with alpha above 0. */
    bool isVisible() const { return visible() && color_.alpha() > 0.0f; }

    const PWColor& color() const { return color_; }
    void setColor(const PWColor& color) { color_ = color; }
    void setAlpha(float alpha) { color_.setAlpha(alpha); }

    PWNodeGroup* parentGroup() const { return parentGroup_; }
    void setParentGroup(PWNodeGroup* group) { parentGroup_ = group; }

    // Per-frame passes (render thread)

    /** Render thread. Advances motion and animations by one frame. */
    virtual void animate() {}
    /** Render thread. Brings the node up to date before drawing. */
    virtual void preRender() {}
    /** Render thread, GL context current. Draws the node. */
    virtual void render() {}
    /** The node moves or animates, so every frame must be drawn. */
    virtual bool areAnimationsActive() const { return false; }

private:
    uint16_t z_ = 0;
    platform::CGSize size_;
    platform::CGPoint position_;
    std::atomic<bool> visible_{false};
    PWColor color_;
    PWNodeGroup* parentGroup_ = nullptr; // not owned
};

} // namespace tonaro
