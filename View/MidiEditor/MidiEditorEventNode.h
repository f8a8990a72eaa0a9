#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "View/MidiEditor/EventLaneNode.h"

namespace tonaro {

class MidiRegion;

/** The MIDI editor's controller lane: the events of one region of one kind (2 pitch bend, 3
    aftertouch, 4 program change, 5 controller `typeCC`), values 0..1 as the region normalises
    them, each segment holding its value and jumping at the next event. Threads as stated atop
    MidiEditorRegionNode.h. */
class MidiEditorEventNode final : public EventLaneNode {
public:
    static constexpr int32_t kPitchBend = 2;
    static constexpr int32_t kController = 5;

    explicit MidiEditorEventNode(PWTextureManager* textureManager);
    ~MidiEditorEventNode() override;

    /** Any thread. A copy that keeps the region alive while it is used. */
    std::shared_ptr<MidiRegion> region() const;
    /** A different region is swapped under the node's lock and sets the frame-changed flag. */
    void setRegion(std::shared_ptr<MidiRegion> region);

    int32_t type() const;
    uint8_t typeCC() const;
    /** Kinds outside 2..5 are ignored; the controller number is kept only for kind 5. */
    void setType(int32_t type, uint8_t cc);

    /** Pixels the crosshair's vertical bar reaches below the bottom and above the top. */
    float crosshairOverheightBottom() const { return crosshairBelow(); }
    void setCrosshairOverheightBottom(float pixels) { setCrosshairOverheights(pixels, crosshairAbove()); }
    float crosshairOverheightTop() const { return crosshairAbove(); }
    void setCrosshairOverheightTop(float pixels) { setCrosshairOverheights(crosshairBelow(), pixels); }

    void didReceiveMemoryWarning() {}

protected:
    /** Without a region nothing is rebuilt: every buffer keeps its content. */
    bool readPoints(LanePoints& points) override;
    PointWindow pointWindow(const LanePoints& points, float startTick, float endTick) const override;
    float yFromValue(float value, float height) const override;
    float valueFromFraction(float fraction) const override { return fraction; }
    int32_t tailCurve() const override { return kHoldThenJump; }

private:
    std::shared_ptr<MidiRegion> region_; // guarded by nodeLock()
    int32_t type_ = kPitchBend;          // guarded by nodeLock()
    uint8_t typeCC_ = 1;                 // guarded by nodeLock()
    std::vector<bool> selection_;        // render thread
};

} // namespace tonaro
