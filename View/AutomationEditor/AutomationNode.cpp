/*
 * Feeds one automation lane, picked by type and target, to the generic event lane drawing.
 * Changing the type or target looks up a new value scale and marks the frame changed. While
 * drawing, readPoints copies the lane's points out of the store, and the other overrides work on
 * that copy and the current scale. The scale is an immutable object behind a shared pointer that
 * is swapped under nodeLock(), so a reader keeps a consistent one during a change.
 */
#include "View/AutomationEditor/AutomationNode.h"

#include <algorithm>
#include <mutex>

#include "Model/Audio/Automator.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "View/MidiEditor/MidiEditorRegionSpanNode.h"

namespace tonaro {

// Starts with a default-built scale, so valueScale() never returns null, even before the first
// lookup.
AutomationNode::AutomationNode(PWTextureManager* textureManager)
    : EventLaneNode(textureManager), valueScale_(std::make_shared<Automator::ValueScale>()),
      automator_(&Automator::sharedInstance()) {}

AutomationNode::~AutomationNode() = default;

void AutomationNode::setType(uint32_t type) {
    // exchange stores the new type and returns the old one in a single step, so an unchanged type
    // skips the lookup and the redraw.
    if (type_.exchange(type) == type) return;
    updateValueScale();
    setFrameChanged(true);
}

void AutomationNode::setTargetId(int32_t target) {
    if (targetId_.exchange(target) == target) return;
    updateValueScale();
    setFrameChanged(true);
}

void AutomationNode::updateValueScale() {
    // The lookup runs before nodeLock() is taken; the lock covers only the pointer swap.
    auto scale = std::make_shared<const Automator::ValueScale>(Automator::valueScale(type(), targetId()));
    std::lock_guard guard(nodeLock());
    valueScale_ = std::move(scale);
}

std::shared_ptr<const Automator::ValueScale> AutomationNode::valueScale() const {
    std::lock_guard guard(nodeLock());
    return valueScale_;
}

bool AutomationNode::readPoints(LanePoints& points) {
    points.positions.clear();
    points.values.clear();
    points.curves.clear();
    points.selected.clear();
    Automator& store = automator();
    // The store's lock is taken before the lane's and held until the copy is done. Other code that
    // needs both must keep this order to avoid a deadlock.
    platform::SemaphoreGuard storeGuard(store.storeLock());
    const Automator::LanePtr lane = store.getAutomationWithType(type(), targetId());
    overwritten_ = lane && lane->overwrite;
    // A missing lane counts as a successful read of no points, since the vectors were cleared
    // above.
    if (!lane) return true;
    platform::SemaphoreGuard laneGuard(lane->lock());
    const AutomationLane::Points& stored = lane->pointsLocked();
    points.positions.assign(stored.positions.begin(), stored.positions.end());
    points.values.assign(stored.values.begin(), stored.values.end());
    points.curves.assign(stored.curves.begin(), stored.curves.end());
    points.selected.assign(stored.selected.begin(), stored.selected.end());
    return true;
}

EventLaneNode::PointWindow AutomationNode::pointWindow(const LanePoints& points, float startTick,
                                                       float endTick) const {
    const uint32_t count = uint32_t(points.positions.size());
    uint32_t g, a;
    indexRange(points.positions, double(MidiEditorRegionSpanNode::tickToUnsigned(startTick)),
               double(MidiEditorRegionSpanNode::tickToUnsigned(endTick)), g, a);
    // Widens the range by a point on each side, within the array, so segments crossing the
    // window's edges are included. With 5 points, g = 2 and a = 4 give {1, 5}; a = 5 also gives 5.
    return {g > 0 ? g - 1 : 0, std::min(a, count - 1) + 1};
}

float AutomationNode::yFromValue(float value, float height) const {
    return std::clamp(valueScale()->normalize(value), 0.0f, 1.0f) * height;
}

float AutomationNode::valueFromFraction(float fraction) const {
    return valueScale()->denormalize(fraction);
}

std::optional<uint32_t> AutomationNode::overwriteCursor() const {
    if (!overwritten_) return std::nullopt;
    // A negative cursor becomes 0, as the unsigned cast would turn it into a huge tick.
    return uint32_t(std::max(Project::sharedInstance().song().cursor(), 0));
}

} // namespace tonaro
