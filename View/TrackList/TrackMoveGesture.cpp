/*
 * Turns a held touch on a track header into a drag that renumbers the selected track. The touch's
 * start finds the header, stamps the render-thread clock and schedules a check for when the hold
 * time has run. That check enters the move mode only if the stamp still stands and a single touch
 * is down. After that, points become row numbers and the song is reordered during the drag, so
 * ending the mode only fades the overlay.
 */
#include "View/TrackList/TrackMoveGesture.h"

#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/TrackList/TrackHeaderView.h"
#include "View/TrackList/TrackListView.h"

namespace tonaro {

namespace {

constexpr float kOverlayFadeSeconds = 0.2f;
constexpr float kOverlayAlpha = 0.3f;

} // namespace

void TrackMoveGesture::trackHeaderTouchBegan(const PWTouch& touch) {
    const platform::CGPoint p = view_.inView(touch.pos());
    const platform::CGPoint list = view_.groupList_->frame().origin;
    std::shared_ptr<TrackTemplate> track;
    {
        std::lock_guard guard(view_.headersLock_);
        for (const auto& header : view_.headers_) {
            // Header frames are relative to the list group, so its origin is added before the
            // test: a header at y 100 in a group at y -40 is hit from y 60 on.
            platform::CGRect f = header->rootGroup()->frame();
            f.origin.x += list.x;
            f.origin.y += list.y;
            if (!platform::CGRectContainsPoint(f, p)) continue;
            header->touchBegan(view_.touchInList(touch));
            track = header->track();
            break;
        }
    }
    // The header has already been given the touch here; recording only keeps the hold from
    // starting.
    if (!track || view_.actions_.recording()) return;
    touchHoldStartTime_ = view_.pixwell_.textureManager().renderThread().getMachTime();
    startHoldTimerOnTrack(std::move(track), p.y);
}

void TrackMoveGesture::startHoldTimerOnTrack(std::shared_ptr<TrackTemplate> track, double y) {
    view_.afterOnTouchQueue(kHoldSeconds, [this, track = std::move(track), y] {
        const PWThread& clock = view_.pixwell_.textureManager().renderThread();
        // The scheduled call is not withdrawn, so it checks afresh. A zero stamp means the hold
        // was cancelled, and too short a time means a newer touch has restamped it: with touches
        // at 0 s and 0.6 s, the first call sees about 0.4 s and returns.
        if (view_.song_.getTrackCount() < 2 || touchMovesTrack_ || touchHoldStartTime_ == 0 ||
            view_.pixwell_.touchHandler().getTouchCount() != 1 ||
            clock.getElapsedSecondsSince(touchHoldStartTime_) < kHoldSeconds)
            return;
        enter(track, y);
    });
}

void TrackMoveGesture::enter(const std::shared_ptr<TrackTemplate>& track, double y) {
    view_.actions_.setPlaying(false);
    TrackMediator::selectTrack(track);
    PWNode& overlay = view_.node(TrackListView::Node::kMoveOverlay);
    overlay.setSize({view_.node(TrackListView::Node::kHeaderBg).size().width, view_.rowHeight()});
    overlay.setPosition({0, y});
    overlay.removeAnimations();
    // Starting from the current alpha avoids a jump when an earlier fade-out is still running.
    overlay.addAnimation(PWAnimation::fade(kOverlayFadeSeconds, overlay.getAlpha(), kOverlayAlpha));
    touchMovesTrack_ = true;
}

void TrackMoveGesture::trackMovedToPoint(platform::CGPoint p) {
    view_.node(TrackListView::Node::kMoveOverlay).setPosition({0, p.y});
    const int16_t t = view_.getTrackNumberFromY(float(p.y), true);
    const auto selected = view_.song_.selectedTrack();
    if (t > 0 && selected && t != int16_t(selected->trackNumber()) && !view_.gestureRefusedWhileRebuilding()) {
        const bool playing = view_.actions_.playing();
        if (playing) view_.actions_.setPlaying(false);
        const uint16_t s = selected->trackNumber();
        // The second argument is an offset, not a target: going from row 5 to row 3 passes -2.
        SongTrackList(view_.song_).moveTrackNumber(s, int16_t(t - int16_t(s)));
        view_.requireSaveOnTouchEnded_ = true;
        view_.currentUndoType_ = TrackListView::kUndoTypeTrackMoved;
        if (playing) view_.actions_.setPlaying(true);
    }
    view_.autoScrollVertically(float(p.y));
}

void TrackMoveGesture::endTrackMoveMode() {
    PWNode& overlay = view_.node(TrackListView::Node::kMoveOverlay);
    overlay.removeAnimations();
    overlay.addAnimation(PWAnimation::fade(kOverlayFadeSeconds, overlay.getAlpha(), 0.0f));
    touchMovesTrack_ = false;
}

} // namespace tonaro
