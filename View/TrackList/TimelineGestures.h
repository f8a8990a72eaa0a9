#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Geometry.h"

namespace tonaro {

class PWTouch;
class RegionTemplate;
class SongRulerNode;
class RegionViewTemplate;
class TrackListView;
class TrackTimelineView;

/** The arrange view's touches on its timelines with the normal tool: region taps, double taps
    and holds, region drags in time and across tracks, and handle edits of the selected regions.
    Owned by the view, which forwards the timeline touches; main thread (the touch queue hands
    the touches over, and a hold timer its work). */
class TimelineGestures {
public:
    /** A region held this long without moving amply sets the locators to it. */
    static constexpr double kRegionHoldSeconds = 0.9;
    /** Closer fingers do not zoom the timeline. */
    static constexpr double kMinZoomSpan = 50;

    explicit TimelineGestures(TrackListView& view) : view_(view) {}

    /** A new touch: forgets the region views the previous one hit. */
    void reset();
    /** Finds the region view under the touch and starts its hold. */
    void timelineTouchBegan(const PWTouch& touch);
    /** Gives the touch to the topmost selected region view whose handle it hits. */
    bool isRegionHandleTouchBegan(const PWTouch& touch);
    /** Answers whether a region view took the move (it does even when it ignores it). */
    bool touchMoved(const PWTouch& touch, platform::CGPoint p, uint8_t touchesInTimeline);
    /** Answers whether a region view took the end. */
    bool touchEnded(const PWTouch& touch, platform::CGPoint p, uint8_t touchesInTimeline);
    /** A tap or double tap on the empty timeline at p (view coordinates). */
    void emptyTimelineTapped(platform::CGPoint p);
    /** Sorts the song's regions when the touch changed them. */
    void finishTouch();

    /** Touches the view that now shows the region, after the rows were rebuilt. */
    void retouchRegion(const RegionTemplate* region);
    void regionsMoved(platform::CGPoint p);
    void regionTapped();
    void regionDoubleTapped();
    /** Scrolls the ruler by a one-finger slide of d pixels. */
    void timelineSlideGestureDistance(float d);
    /** Zooms the ruler by d pixels of pinch around the x `center` in view coordinates. */
    void timelinePinchedDistance(float d, float center);
    /** Two fingers at least kMinZoomSpan apart keep the ticks under them. */
    void twoFingerZoom(const PWTouch& touch);
    /** The rubber-band tool's pinch around the fingers' centre. */
    void selectToolPinch(const PWTouch& touch);
    /** Creates a MIDI region spanning the locators on the MIDI track under p. */
    void timelineDoubleTappedAt(platform::CGPoint p);

    RegionViewTemplate* touchedRegionView() const { return touchedRegionView_.get(); }
    void setTouchedRegionView(std::shared_ptr<RegionViewTemplate> view) {
        touchedRegionView_ = std::move(view);
        regionTouched_.store(touchedRegionView_ != nullptr, std::memory_order_relaxed);
    }
    /** Any thread. A region view holds the touch. */
    bool isRegionTouched() const { return regionTouched_.load(std::memory_order_relaxed); }
    bool touchSetMarkers() const { return touchSetMarkers_; }

private:
    /** Runs a ruler gesture from the main queue, which owns the ruler; a user gesture stops
        following the playhead. */
    void rulerGesture(std::function<void(SongRulerNode&)> gesture);
    platform::CGRect absoluteTimelineArea() const;
    /** A copy of the touch in the coordinates of the timeline's root group. */
    PWTouch touchInTimeline(const PWTouch& touch, const TrackTimelineView& timeline) const;
    void startRegionHold(const PWTouch& touch);
    void handleMoved(const PWTouch& touch, platform::CGPoint p);
    /** Main thread (the hold's timer): the locators over the held region, looping; refused and
        told while the song is being rebuilt. */
    void setLocatorsToTouchedRegion();

    TrackListView& view_;
    std::shared_ptr<TrackTimelineView> touchedTimeline_;
    std::shared_ptr<RegionViewTemplate> touchedRegionView_; // touch queue; set through setTouchedRegionView
    std::atomic<bool> regionTouched_{false};                 // follows touchedRegionView_
    std::weak_ptr<RegionViewTemplate> touchedRegionViewPrev_;
    bool requireRegionSorting_ = false;
    bool touchSetMarkers_ = false;
    int16_t lastTappedTrackNumber_ = 0;
};

} // namespace tonaro
