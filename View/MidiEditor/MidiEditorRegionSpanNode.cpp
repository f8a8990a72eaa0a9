/*
 * Converts between a region's ticks and a node's pixels, and works out how far vertices are
 * shifted at the left clip edge. Rebuilds and queries take a copy of the region first, then a Span
 * from it, so one calculation never mixes two regions.
 */
#include "View/MidiEditor/MidiEditorRegionSpanNode.h"

#include <cmath>
#include <limits>
#include <utility>

#include "Model/Project/MidiRegion.h"

namespace tonaro {

MidiEditorRegionSpanNode::MidiEditorRegionSpanNode(PWTextureManager* textureManager) : PWNode(textureManager) {}

MidiEditorRegionSpanNode::~MidiEditorRegionSpanNode() = default;

std::shared_ptr<MidiRegion> MidiEditorRegionSpanNode::region() const {
    std::lock_guard guard(lock_);
    return region_;
}

void MidiEditorRegionSpanNode::setRegion(std::shared_ptr<MidiRegion> region) {
    // Declared outside the locked block so that, if this is the last reference, the old region is
    // destroyed after the lock is released.
    std::shared_ptr<MidiRegion> outgoing;
    {
        std::lock_guard guard(lock_);
        if (region == region_) return;
        outgoing = std::exchange(region_, std::move(region));
    }
    setFrameChanged(true);
}

float MidiEditorRegionSpanNode::getTickFromX(float x) const {
    const std::shared_ptr<MidiRegion> shown = region();
    return spanOf(shown.get()).tickFromX(x);
}

platform::CGRect MidiEditorRegionSpanNode::frame() {
    if (frameChanged()) updateFrameKeepingMark();
    return storedFrame();
}

uint32_t MidiEditorRegionSpanNode::tickToUnsigned(float tick) {
    // As a float the maximum rounds up to 4294967296, so the >= below catches values the cast
    // could not hold.
    constexpr float kTop = float(std::numeric_limits<uint32_t>::max());
    if (!(tick > 0)) return 0;
    if (tick >= kTop) return std::numeric_limits<uint32_t>::max();
    return uint32_t(tick);
}

MidiEditorRegionSpanNode::Span MidiEditorRegionSpanNode::spanOf(const MidiRegion* region) const {
    Span span;
    span.width = float(size().width);
    span.height = float(size().height);
    if (region) {
        span.start = float(region->pos());
        span.length = float(region->length());
    }
    return span;
}

MidiEditorRegionSpanNode::Clip MidiEditorRegionSpanNode::clip() const {
    Clip c;
    c.right = float(storedFrame().size.width);
    if (!clippingEnabled()) return c;
    const float nodeX = float(storedFrame().origin.x), leftX = clippingLeftX();
    c.enabled = true;
    c.left = leftX - nodeX;
    c.right = clippingRightX() - nodeX;
    // With the node at -300 and the left edge at 100 the shift is -400: a vertex at 400 is stored
    // as 0, and clipTranslation adds the 400 back.
    c.shift = nodeX < leftX ? nodeX - leftX : 0;
    return c;
}

float MidiEditorRegionSpanNode::clipTranslation() const {
    return -clip().shift;
}

} // namespace tonaro
