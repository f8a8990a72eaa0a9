#pragma once

#include <memory>

#include "platform/Geometry.h"

namespace tonaro {

class MidiRegion;
class PWTouch;
class TrackListView;

/** The arrange view's draw and select tools on the timelines: a drag on a MIDI track draws one
    region, then the draw tool ends; a drag with the select tool spans a rubber band that
    selects the regions inside, then the select tool ends, and a tap toggles the region under
    the finger. Owned by the view; main thread (the touch queue hands the touches over). */
class EditToolGestures {
public:
    explicit EditToolGestures(TrackListView& view) : view_(view) {}

    /** Notes the snapped start tick on the track under p (view coordinates). */
    void drawRegionAtPoint(platform::CGPoint p);
    /** Makes the region on the first move, then sets its length to the finger. */
    void drawTouchMoved(platform::CGPoint p);
    /** Hands the drawn region over to the song and leaves the draw tool. */
    void drawTouchEnded();
    bool drawing() const { return drawnRegion_ != nullptr; }

    void selectionRectTouchBegan(platform::CGPoint p);
    void selectionRectTouchMoved(platform::CGPoint p);
    void selectionRectTouchEnded(const PWTouch& touch);
    /** Places the rubber band after its ticks and the ruler's range. */
    void updateSelectionRect();

private:
    TrackListView& view_;
    std::shared_ptr<MidiRegion> drawnRegion_;
    float selectionStartTick_ = 0, selectionEndTick_ = 0;
    float selectionStartY_ = 0, selectionEndY_ = 0; // list coordinates
};

} // namespace tonaro
