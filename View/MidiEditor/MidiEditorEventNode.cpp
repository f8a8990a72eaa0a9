/*
 * Feeds the shared lane drawing with one region's events of one kind. The setters swap region and
 * kind under the node's lock and mark the frame changed; the next rebuild copies both, queries the
 * region and picks the indices to draw.
 */
#include "View/MidiEditor/MidiEditorEventNode.h"

#include <algorithm>
#include <utility>

#include "Model/Project/MidiRegion.h"

namespace tonaro {

MidiEditorEventNode::MidiEditorEventNode(PWTextureManager* textureManager) : EventLaneNode(textureManager) {}

MidiEditorEventNode::~MidiEditorEventNode() = default;

std::shared_ptr<MidiRegion> MidiEditorEventNode::region() const {
    std::lock_guard guard(nodeLock());
    return region_;
}

void MidiEditorEventNode::setRegion(std::shared_ptr<MidiRegion> region) {
    // Declared outside the locked block, so if this was the last reference the old region is
    // destroyed only after the lock is released.
    std::shared_ptr<MidiRegion> outgoing;
    {
        std::lock_guard guard(nodeLock());
        if (region == region_) return;
        outgoing = std::exchange(region_, std::move(region));
    }
    setFrameChanged(true);
}

int32_t MidiEditorEventNode::type() const {
    std::lock_guard guard(nodeLock());
    return type_;
}

uint8_t MidiEditorEventNode::typeCC() const {
    std::lock_guard guard(nodeLock());
    return typeCC_;
}

void MidiEditorEventNode::setType(int32_t type, uint8_t cc) {
    {
        std::lock_guard guard(nodeLock());
        if ((type == type_ && cc == typeCC_) || type < kPitchBend || type > kController) return;
        type_ = type;
        // setType(3, 7) therefore leaves typeCC_ as it was.
        if (type == kController) typeCC_ = cc;
    }
    setFrameChanged(true);
}

bool MidiEditorEventNode::readPoints(LanePoints& points) {
    std::shared_ptr<MidiRegion> shown;
    int32_t type;
    uint8_t cc;
    {
        // Only the copying is locked; the region is queried afterwards, kept alive by shown.
        std::lock_guard guard(nodeLock());
        shown = region_;
        type = type_;
        cc = typeCC_;
    }
    if (!shown) return false;
    points.positions.clear();
    points.values.clear();
    // Left empty, which buildCurve() reads as hold, then jump for every segment.
    points.curves.clear();
    selection_.clear();
    shown->getEventPositions(points.positions, points.values, selection_, type, cc);
    points.selected.assign(selection_.begin(), selection_.end());
    return true;
}

EventLaneNode::PointWindow MidiEditorEventNode::pointWindow(const LanePoints& points, float startTick,
                                                            float endTick) const {
    const uint32_t count = uint32_t(points.positions.size());
    uint32_t g, a;
    indexRange(points.positions, startTick, endTick, g, a);
    // Widens the range by a point on each side where there is one. With four points, g = 2 and a =
    // 2 give 1 to 3; a = 4 stays 4, the index of the tail.
    return {g > 0 ? g - 1 : 0, a + 1 < count ? a + 1 : a};
}

float MidiEditorEventNode::yFromValue(float value, float height) const {
    // Values above 1 stop at the top edge.
    return std::min(value, 1.0f) * height;
}

} // namespace tonaro
