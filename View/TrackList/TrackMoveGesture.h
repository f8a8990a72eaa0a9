#pragma once

#include <cstdint>
#include <memory>

#include "platform/Geometry.h"

namespace tonaro {

class PWTouch;
class TrackListView;
class TrackTemplate;

/** Holding a track header for a second without moving lifts the selected track into an overlay
    that follows the finger; each row it passes moves the track there. The next touch end or
    touch begin drops it. Owned by the arrange view; main thread (the hold timer fires on the
    touch queue and hands its work over). */
class TrackMoveGesture {
public:
    static constexpr double kHoldSeconds = 1.0;

    explicit TrackMoveGesture(TrackListView& view) : view_(view) {}

    bool active() const { return touchMovesTrack_; }
    /** Gives the touch to the header under it and starts the hold, unless recording. */
    void trackHeaderTouchBegan(const PWTouch& touch);
    /** A vertical drag or the touch's end: no hold any more. */
    void cancelHold() { touchHoldStartTime_ = 0; }
    void trackMovedToPoint(platform::CGPoint p);
    void endTrackMoveMode();

private:
    void startHoldTimerOnTrack(std::shared_ptr<TrackTemplate> track, double y);
    void enter(const std::shared_ptr<TrackTemplate>& track, double y);

    TrackListView& view_;
    uint64_t touchHoldStartTime_ = 0; // render-thread clock; 0: no hold
    bool touchMovesTrack_ = false;
};

} // namespace tonaro
