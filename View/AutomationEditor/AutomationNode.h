#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Audio/Automator.h"
#include "View/MidiEditor/EventLaneNode.h"

namespace tonaro {

/** The automation editor's lane: the points of one automation lane (type and target) of the
    automation store, each segment shaped by its point's curve (0 hold then jump, 1 jump then
    hold, 2 straight, others area only). While the lane is being overwritten the segment that
    crosses the song cursor is cut there. Threads as stated atop MidiEditorRegionNode.h. */
class AutomationNode final : public EventLaneNode {
public:
    explicit AutomationNode(PWTextureManager* textureManager);
    ~AutomationNode() override;

    uint32_t type() const { return type_.load(); }
    /** A change marks the frame changed and finds the lane's value scale again. Main thread,
        as are the other setters that find it: they take the song's track list, which the
        drawing must not. */
    void setType(uint32_t type);
    int32_t targetId() const { return targetId_.load(); }
    void setTargetId(int32_t target);
    /** Finds the lane's value scale again (its hosted unit may have been replaced). */
    void updateValueScale();
    /** Pixels the crosshair's vertical bar reaches below the bottom and above the top. */
    float crosshairOverheight() const { return crosshairBelow(); }
    void setCrosshairOverheight(float pixels) { setCrosshairOverheights(pixels, pixels); }
    /** The shared store unless set; not owned. */
    Automator& automator() const { return *automator_.load(); }
    void setAutomator(Automator& automator) { automator_.store(&automator); }

    void didReceiveMemoryWarning() {}

protected:
    /** Copies the lane's points under the store's and the lane's locks. */
    bool readPoints(LanePoints& points) override;
    PointWindow pointWindow(const LanePoints& points, float startTick, float endTick) const override;
    /** The lane's value scale, limited to 0..1. */
    float yFromValue(float value, float height) const override;
    float valueFromFraction(float fraction) const override;
    int32_t tailCurve() const override { return kStraight; }
    std::optional<uint32_t> overwriteCursor() const override;

private:
    std::shared_ptr<const Automator::ValueScale> valueScale() const;

    std::shared_ptr<const Automator::ValueScale> valueScale_; // guarded by nodeLock()
    std::atomic<uint32_t> type_{0};
    std::atomic<int32_t> targetId_{0};
    std::atomic<Automator*> automator_;
    bool overwritten_ = false; // render thread
};

} // namespace tonaro
