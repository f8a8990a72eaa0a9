#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Texturing/PWVBO.h"

namespace tonaro {

class PWTexture;

/** A lane of values over time, the common form of the MIDI editor's controller lane and the
    automation editor's lane: the curve through the points, the translucent area under it, a
    marker per point (selected ones with their own texture and colour) and a crosshair while
    the user edits. A tick window maps onto the width, values onto the height. Only the
    points from one before the window to those just after it become geometry. Threads as
    stated atop MidiEditorRegionNode.h. */
class EventLaneNode : public PWNode {
public:
    /** Curve shapes of a segment, by the point it ends at. */
    static constexpr int32_t kHoldThenJump = 0;
    static constexpr int32_t kJumpThenHold = 1;
    static constexpr int32_t kStraight = 2;

    explicit EventLaneNode(PWTextureManager* textureManager);
    ~EventLaneNode() override;

    // Window and crosshair

    float startTick() const;
    float endTick() const;
    /** Stores both and marks the frame changed. */
    void setStartTick(float startTick, float endTick);
    bool drawCrosshair() const { return drawCrosshair_.load(); }
    /** Stores and marks the frame changed. */
    void setDrawCrosshair(bool on);
    float crosshairTick() const { return crosshairTick_.load(); }
    /** A new value marks the frame changed while the crosshair is shown. */
    void setCrosshairTick(float tick);
    /** In the lane's value scale. */
    float crosshairValue() const { return crosshairValue_.load(); }
    void setCrosshairValue(float value);

    // Look (plain stores: the point size shows at the next rebuild, the rest at the next draw)

    float lineWidth() const { return lineWidth_.load(); }
    void setLineWidth(float width) { lineWidth_.store(width); }
    float areaAlpha() const { return areaAlpha_.load(); }
    void setAreaAlpha(float alpha) { areaAlpha_.store(alpha); }
    platform::CGSize pointSize() const;
    void setPointSize(platform::CGSize size);
    float crosshairWidth() const { return crosshairWidth_.load(); }
    void setCrosshairWidth(float width) { crosshairWidth_.store(width); }
    PWColor lineColor() const;
    void setLineColor(const PWColor& color);
    PWColor pointColor() const;
    void setPointColor(const PWColor& color);
    PWColor pointSelColor() const;
    void setPointSelColor(const PWColor& color);
    PWColor crosshairColor() const;
    void setCrosshairColor(const PWColor& color);
    std::shared_ptr<PWTexture> pointTexture() const;
    void setPointTexture(std::shared_ptr<PWTexture> texture);
    std::shared_ptr<PWTexture> pointSelTexture() const;
    /** None: selected markers use the point texture. */
    void setPointSelTexture(std::shared_ptr<PWTexture> texture);

    // Conversions

    /** (tick - start) x width / (end - start); 0 for an empty window. */
    float getXfromTick(float tick) const;
    /** The lane's value as a height. */
    float getYfromValue(float value) const;
    /** A height as the lane's value (from y / height limited to 0..1; 0 without a height). */
    float getValueFromY(float y) const;

    // Render thread

    /** The base frame only; the changed mark stays so that the render thread rebuilds. */
    platform::CGRect frame() override;
    /** Rebuilds curve, area, markers and crosshair. */
    void updateFrame() override;
    void drawTexture() override;
    /** The node's key, the rebuild count and the look, for a group that keeps its picture. */
    bool addPictureKey(PWPictureCache::Key& key) const override;

    const PWVBO& lineVBO() const { return lineVBO_; }
    const PWVBO& areaVBO() const { return areaVBO_; }
    const PWVBO& pointVBO() const { return pointVBO_; }
    const PWVBO& pointSelVBO() const { return pointSelVBO_; }
    const PWVBO& crosshairVBO() const { return crosshairVBO_; }

protected:
    /** The points of a lane, copied out for a rebuild; buffers reused between rebuilds. */
    struct LanePoints {
        std::vector<uint32_t> positions;
        std::vector<float> values;
        std::vector<int32_t> curves; // empty: every segment holds, then jumps
        std::vector<uint8_t> selected;
        /** The copy is usable: every array as long as the positions. */
        bool complete() const {
            return values.size() == positions.size() && selected.size() == positions.size() &&
                   (curves.empty() || curves.size() == positions.size());
        }
    };
    /** The point indices a rebuild visits, `last` possibly the count (the tail). */
    struct PointWindow {
        uint32_t first = 0, last = 0;
    };

    /** Copies the lane's points; false stops the rebuild before anything is built. */
    virtual bool readPoints(LanePoints& points) = 0;
    virtual PointWindow pointWindow(const LanePoints& points, float startTick, float endTick) const = 0;
    /** y for a value of the lane's scale at the given height. */
    virtual float yFromValue(float value, float height) const = 0;
    /** The lane's value for a height fraction 0..1. */
    virtual float valueFromFraction(float fraction) const = 0;
    /** Shape of the tail after the last point. */
    virtual int32_t tailCurve() const = 0;
    /** The song cursor while the lane is being overwritten. */
    virtual std::optional<uint32_t> overwriteCursor() const { return std::nullopt; }

    /** The first index at or after `from` and the first after it beyond `to` (the count
        when none), as the lanes' windows start from. */
    static void indexRange(const std::vector<uint32_t>& positions, double from, double to, uint32_t& g, uint32_t& a);

    void setCrosshairOverheights(float below, float above);
    float crosshairBelow() const { return crosshairBelow_.load(); }
    float crosshairAbove() const { return crosshairAbove_.load(); }
    /** Guards the window, the retained objects and whatever a subclass swaps. */
    std::recursive_mutex& nodeLock() const { return lock_; }

private:
    struct Segment;
    void buildCurve(const LanePoints& points);
    void appendSegment(const Segment& segment);
    void appendMarker(float x, float y, bool selected);
    void buildCrosshair();
    void finishMarkers();
    bool grow(PWVBO& vbo, uint32_t vertices);

    PWVBO lineVBO_;
    PWVBO areaVBO_;
    PWVBO pointVBO_;
    PWVBO pointSelVBO_;
    PWVBO crosshairVBO_;
    LanePoints points_; // render thread
    uint64_t builds_ = 0; // render thread: updateFrame() runs

    mutable std::recursive_mutex lock_;
    float startTick_ = 0, endTick_ = 0;                 // guarded by lock_
    PWColor lineColor_;                                 // guarded by lock_
    PWColor pointColor_ = PWColor::black();             // guarded by lock_
    PWColor pointSelColor_;                             // guarded by lock_
    PWColor crosshairColor_;                            // guarded by lock_
    std::shared_ptr<PWTexture> pointTexture_;           // guarded by lock_
    std::shared_ptr<PWTexture> pointSelTexture_;        // guarded by lock_
    platform::CGSize pointSize_{1, 1};                  // guarded by lock_

    std::atomic<float> lineWidth_{2.0f};
    std::atomic<float> areaAlpha_{0.2f};
    std::atomic<bool> drawCrosshair_{false};
    std::atomic<float> crosshairWidth_{2.0f};
    std::atomic<float> crosshairTick_{0};
    std::atomic<float> crosshairValue_{0};
    std::atomic<float> crosshairBelow_{0};
    std::atomic<float> crosshairAbove_{0};
};

} // namespace tonaro
