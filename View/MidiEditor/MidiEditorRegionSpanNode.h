#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Pixwell/Nodes/PWNode.h"

namespace tonaro {

class MidiRegion;

/** The common ground of the note area and the velocity lane: a node whose width spans one
    MIDI region's length in ticks, clipped horizontally to the window between the piano
    keyboard and the view's right edge. Threads as stated atop MidiEditorRegionNode.h. */
class MidiEditorRegionSpanNode : public PWNode {
public:
    explicit MidiEditorRegionSpanNode(PWTextureManager* textureManager);
    ~MidiEditorRegionSpanNode() override;

    /** Any thread. A copy that keeps the region alive while it is used. */
    std::shared_ptr<MidiRegion> region() const;
    /** A different region is swapped under the node's lock and marks the frame changed. */
    void setRegion(std::shared_ptr<MidiRegion> region);

    bool drawOffRegionNotes() const { return drawOffRegionNotes_.load(); }
    void setDrawOffRegionNotes(bool on) { drawOffRegionNotes_.store(on); }
    bool clippingEnabled() const { return clippingEnabled_.load(); }
    void setClippingEnabled(bool on) { clippingEnabled_.store(on); }
    /** Clip edges in the parent's coordinates. */
    float clippingLeftX() const { return clippingLeftX_.load(); }
    void setClippingLeftX(float x) { clippingLeftX_.store(x); }
    float clippingRightX() const { return clippingRightX_.load(); }
    void setClippingRightX(float x) { clippingRightX_.store(x); }

    /** Region start + length x `x` / width; the region start while the node has no width. */
    float getTickFromX(float x) const;

    /** The base frame only; the changed mark stays so that the render thread rebuilds. */
    platform::CGRect frame() override;

    /** A tick as a whole unsigned number: negative and NaN become 0, values beyond the
        range its top. */
    static uint32_t tickToUnsigned(float tick);

protected:
    /** The region's span and the node's size, read once for a rebuild or a query. */
    struct Span {
        float start = 0;  // P, ticks
        float length = 0; // L, ticks
        float width = 0;  // W, pixels
        float height = 0; // H, pixels
        /** Ticks and pixels can be converted both ways. */
        bool convertible() const { return width > 0 && length > 0; }
        float xFromTick(float tick) const { return convertible() ? width * (tick - start) / length : 0; }
        float tickFromX(float x) const { return convertible() ? start + length * x / width : start; }
    };
    /** Left and right clip edges and the shift of every vertex, in node coordinates. */
    struct Clip {
        bool enabled = false;
        float left = 0;
        float right = 0;
        float shift = 0;
    };

    Span spanOf(const MidiRegion* region) const;
    /** Render thread, after the frame update. */
    Clip clip() const;
    /** The translation that cancels the shift (0 without one). */
    float clipTranslation() const;
    /** The pixel columns that vertices (shift included) are drawn in, as the node's origin
        and the clip translation place them: sub-pixel bars and notes of one column are merged. */
    struct PixelColumns {
        double origin = 0;
        int of(float x) const {
            const double column = std::floor(origin + double(x));
            return column > -1e9 && column < 1e9 ? int(column) : 0;
        }
    };
    /** Render thread, after the frame update. */
    PixelColumns pixelColumns() const { return {storedFrame().origin.x + clipTranslation()}; }

    /** Guards the region swap and the node's retained objects. */
    std::recursive_mutex& nodeLock() const { return lock_; }

private:
    mutable std::recursive_mutex lock_;
    std::shared_ptr<MidiRegion> region_; // guarded by lock_
    std::atomic<bool> drawOffRegionNotes_{false};
    std::atomic<bool> clippingEnabled_{false};
    std::atomic<float> clippingLeftX_{0};
    std::atomic<float> clippingRightX_{0};
};

} // namespace tonaro
