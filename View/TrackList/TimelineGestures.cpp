/*
 * Turns touches on the song's timelines into taps, region drags, handle edits, loop locators and
 * ruler zooms or scrolls. timelineTouchBegan() or isRegionHandleTouchBegan() picks the touched
 * region view together with its timeline; touchMoved() and touchEnded() act on that pair, and
 * finishTouch() lets it go, so it has to come last. The pending undo kind, the save request and
 * the time of the last tap are kept in the view, where later steps of the same touch read them
 * back.
 */
#include "View/TrackList/TimelineGestures.h"

#include <cmath>

#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/TrackList/AudioRegionView.h"
#include "View/TrackList/MidiRegionView.h"
#include "View/TrackList/RegionViewTemplate.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

void post(const char* name) {
    platform::NotificationCenter::defaultCenter().post(name);
}

bool movedAmply(const PWTouch& touch) {
    return touch.movedAmplyX() || touch.movedAmplyY();
}

// A missing track counts as frozen, so callers that skip frozen tracks need no null check of their
// own.
bool isFrozen(const std::shared_ptr<TrackTemplate>& track) {
    return !track || track->frozenByTrack() != nullptr;
}

/** Exactly a MIDI or an audio region view, not a subclass. */
bool isMidiView(const RegionViewTemplate& v) {
    // Callers static-cast the region to MidiRegion on a true answer, with no check at run time, so
    // the test has to stay exact.
    return typeid(v) == typeid(MidiRegionView);
}
bool isAudioView(const RegionViewTemplate& v) {
    return typeid(v) == typeid(AudioRegionView);
}

} // namespace

// Unlike finishTouch(), drops a pending sort without running it and clears the mark left by a
// hold. The previously touched view and the last tap time stay, so a double tap can span two
// touches.
void TimelineGestures::reset() {
    touchedTimeline_.reset();
    setTouchedRegionView(nullptr);
    requireRegionSorting_ = false;
    touchSetMarkers_ = false;
}

// The frames nest, so their origins add up: root at y 20, list at 40 and row at 100 give an offset
// of 160.
PWTouch TimelineGestures::touchInTimeline(const PWTouch& touch, const TrackTimelineView& timeline) const {
    const platform::CGPoint root = view_.rootGroup()->frame().origin, list = view_.groupList_->frame().origin,
                            row = timeline.rootGroup()->frame().origin;
    return PWTouch(touch, {root.x + list.x + row.x, root.y + list.y + row.y});
}

void TimelineGestures::timelineTouchBegan(const PWTouch& touch) {
    const platform::CGPoint root = view_.rootGroup()->frame().origin, list = view_.groupList_->frame().origin;
    // Timeline frames are relative to the list, so the point is brought into the list's space
    // before the hit test.
    const platform::CGPoint p{touch.pos().x - root.x - list.x, touch.pos().y - root.y - list.y};
    std::shared_ptr<RegionViewTemplate> hit;
    {
        // Held only for the search; the hold timer and the change of the touched view follow after
        // its release.
        std::lock_guard guard(view_.timelinesLock_);
        for (const auto& timeline : view_.timelines_) {
            if (!platform::CGRectContainsPoint(timeline->rootGroup()->frame(), p) ||
                isFrozen(timeline->track()))
                continue;
            hit = timeline->getRegionViewAtPoint(p);
            // View and timeline are set as a pair: a row touched between its regions leaves
            // neither. handleMoved() relies on this when it dereferences the timeline.
            touchedTimeline_ = hit ? timeline : nullptr;
            break;
        }
    }
    setTouchedRegionView(hit);
    // Quick taps on two different regions must not make a double tap. Two touches on empty space
    // compare null with null and keep the time, which emptyTimelineTapped() needs for its own
    // double tap.
    if (hit != touchedRegionViewPrev_.lock()) view_.lastTouchTime_ = 0;
    touchedRegionViewPrev_ = hit;
    if (hit && hit->region()) startRegionHold(touch);
}

// Needs a touched view with a region; the caller has checked both.
void TimelineGestures::startRegionHold(const PWTouch& touch) {
    const std::shared_ptr<RegionTemplate> region = touchedRegionView_->region();
    const uint32_t pos = region->pos();
    // Each hold takes a new number, which outdates the timers before it: if hold 5 is pending and
    // a new touch makes it 6, the callback of 5 finds 6 and returns.
    const uint32_t generation = ++view_.tapHoldTimerId_;
    view_.holdTouchId_ = touch.touchId();
    view_.holdTouchMovedAmply_ = false;
    // The captured shared pointer keeps the region alive until the timer fires, so the comparison
    // inside can't match another region reusing its address.
    view_.afterOnTouchQueue(kRegionHoldSeconds, [this, generation, region, pos] {
        // The hold counts only if the same region is still touched by a single finger and neither
        // finger nor region has moved since.
        if (view_.tapHoldTimerId_ != generation || view_.holdTouchMovedAmply_ ||
            view_.pixwell_.touchHandler().getTouchCount() != 1 || !touchedRegionView_ ||
            touchedRegionView_->region() != region || region->pos() != pos)
            return;
        setLocatorsToTouchedRegion();
    });
}

void TimelineGestures::setLocatorsToTouchedRegion() {
    const std::shared_ptr<RegionTemplate> region = touchedRegionView_->region();
    Song& song = view_.song_;
    uint32_t from = region->pos(), to = region->pos() + region->length();
    // Holding a selected region takes in the whole selection, from the start of the first selected
    // region to the end of the last, gaps included.
    if (region->selected()) {
        const SongRegionEditor editor(song);
        const auto first = editor.getFirstSelectedRegion(), last = editor.getLastSelectedRegion();
        if (first && last) {
            from = first->pos();
            to = last->pos() + last->length();
        }
    }
    // Locators already in place leave the touch untouched: looping isn't switched on and the lift
    // can still count as a tap.
    if (song.markerLeft() == from && song.markerRight() == to) return;
    const bool refused = view_.gestureRefusedWhileRebuilding();
    if (!refused) {
        // Widening first keeps the left locator before the right one at every step.
        if (from < song.markerRight()) {
            song.setMarkerLeft(from);
            song.setMarkerRight(to);
        } else {
            // With locators 0 to 384 and a region from 768 to 1152, setting the left one first
            // would put 768 after 384; so the right one goes to 1152 first. A region from 96 to
            // 192 takes the other branch.
            song.setMarkerRight(to);
            song.setMarkerLeft(from);
        }
    }
    // The region is let go before the loop shows, so whoever sees the loop sees it let go. A
    // refused hold takes the touch all the same: its lift is no tap.
    setTouchedRegionView(nullptr);
    touchSetMarkers_ = true;
    if (!refused) song.setLooping(true);
}

// Offers the touch to the view of every selected region in turn until one reports a handle as
// touched; that view becomes the touched one. Regions being recorded and frozen tracks are passed
// over.
bool TimelineGestures::isRegionHandleTouchBegan(const PWTouch& touch) {
    if (!SongRegionEditor(view_.song_).areRegionsSelected()) return false;
    const float tick = view_.tickAtX(view_.inView(touch.pos()).x);
    std::lock_guard guard(view_.timelinesLock_);
    for (const auto& timeline : view_.timelines_) {
        if (!timeline->areRegionsSelected() || isFrozen(timeline->track())) continue;
        const auto views = timeline->regionViews();
        // Walks from the last view to the first, so where handles overlap the later view wins.
        for (auto it = views.rbegin(); it != views.rend(); ++it) {
            RegionViewTemplate& regionView = **it;
            const auto& region = regionView.region();
            if (!region || !region->selected() || region->recording()) continue;
            // Converting a negative float to uint32_t is undefined, so the view isn't offered a
            // touch with a negative tick.
            if (tick >= 0) {
                PWTouch local = touchInTimeline(touch, *timeline);
                regionView.touchBegan(local, uint32_t(tick));
            }
            if (!regionView.touched()) continue;
            setTouchedRegionView(*it);
            touchedTimeline_ = timeline;
            // A tap on the handle may be the second of a double tap on the region (touchEnded()).
            if (*it != touchedRegionViewPrev_.lock()) view_.lastTouchTime_ = 0;
            touchedRegionViewPrev_ = *it;
            return true;
        }
    }
    return false;
}

// The result tells the caller whether the move belongs to a region. An unselected region gives
// false, which leaves the move free for other uses.
bool TimelineGestures::touchMoved(const PWTouch& touch, platform::CGPoint p, uint8_t touchesInTimeline) {
    if (!touchedRegionView_) return false;
    const auto& region = touchedRegionView_->region();
    if (!region || !region->selected() || region->recording()) return false;
    // A second finger pauses the drag but still claims the move.
    if (touchesInTimeline != 1) return true;
    if (view_.gestureRefusedWhileRebuilding()) return true;
    if (touchedRegionView_->touched())
        handleMoved(touch, p);
    else
        regionsMoved(p);
    // Dragging may change the order of regions; sorting waits for finishTouch(), so it runs once
    // per touch and not on every move.
    requireRegionSorting_ = true;
    return true;
}

void TimelineGestures::handleMoved(const PWTouch& touch, platform::CGPoint p) {
    const float x = float(p.x - view_.groupTop_->frame().origin.x - view_.ruler_->frame().origin.x);
    // A finger outside the ruler's width leaves the handle where it was.
    if (x <= 0 || x > view_.ruler_->size().width) return;
    // The signed type lets a negative tick be caught before the narrowing below: -3.2 becomes -3
    // and is refused, while -0.5 truncates to 0 and passes.
    const auto t = int64_t(view_.ruler_->getTickFromX(x));
    if (t < 0) return;
    const Project& project = Project::sharedInstance();
    PWTouch local = touchInTimeline(touch, *touchedTimeline_);
    touchedRegionView_->touchMoved(local, uint32_t(t), project.snapTicks(), project.snapTuplet());
    view_.requireSaveOnTouchEnded_ = true;
    view_.currentUndoType_ =
        project.manualStretch() ? TrackListView::kUndoTypeTimeStretch : TrackListView::kUndoTypeHandleMoved;
    // From here on it is only about scrolling the ruler along, which the upper handles never do.
    if (!touchedRegionView_->isLowerHandleTouched()) return;
    if (isAudioView(*touchedRegionView_)) {
        const auto audio = std::static_pointer_cast<AudioRegion>(touchedRegionView_->region());
        // With the in point at 0 the region can't be extended further to the left, so the ruler
        // doesn't run on.
        if (touchedRegionView_->isLowerLeftHandleTouched() && audio->inPoint() == 0) return;
        if (touchedRegionView_->isLowerRightHandleTouched() && audio->sound()) {
            const auto soundTicks =
                int64_t(view_.song_.convertSecondsToTicks(audio->sound()->getLengthSec()));
            // One tick of tolerance absorbs the truncation to whole ticks: a sound of 1000.6 ticks
            // gives 1000, and a region of 999 already counts as fully extended.
            if (int64_t(audio->length()) >= soundTicks - 1) return;
        }
    }
    view_.ruler_->autoScrollForTick(uint32_t(t));
}

void TimelineGestures::regionsMoved(platform::CGPoint p) {
    // Rendering stays off while regions and rows change. It is switched on again at the end, so no
    // path in between may return early.
    view_.setAllowRendering(false);
    const auto t = int64_t(view_.tickAtX(p.x));
    if (t >= 0) {
        const Project& project = Project::sharedInstance();
        SongRegionEditor editor(view_.song_);
        const uint32_t startPos = touchedRegionView_->touchStartPos(),
                       startTick = touchedRegionView_->touchStartTick();
        const std::shared_ptr<RegionTemplate> region = touchedRegionView_->region();
        // Measured from the start of the touch, so snapping errors don't add up. Grabbed at tick
        // 1000 with the region at 960, a finger at 1100 gives 100; if snapping put the region at
        // 1056, the same finger then gives 4. The sum is signed 64-bit because unsigned positions
        // would wrap on a move to the left.
        const auto d = int32_t(t + int64_t(startPos) - int64_t(startTick) - int64_t(region->pos()));
        if (editor.moveSelectedRegionsByTicks(d, project.snapTicks(), project.snapTuplet()) > 0) {
            view_.requireSaveOnTouchEnded_ = true;
            view_.currentUndoType_ = TrackListView::kUndoTypeRegionsMoved;
        }
        const std::shared_ptr<TrackTemplate>& track = touchedRegionView_->track();
        const int16_t o = track ? int16_t(track->trackNumber()) : 0;
        const int16_t r = view_.getTrackNumberFromY(float(p.y), true);
        // Track numbers count from 1, so 0 or less means no track on either side. A region of
        // track 2 dragged over track 5 moves the selection by 3.
        if (r > 0 && o > 0 && r != o && editor.moveSelectedRegionsByTracks(int16_t(r - o))) {
            view_.updateTrackList();
            // After the list update another view may show the region, so it is looked up again by
            // the region itself.
            retouchRegion(region.get());
            // The start values are carried over because the next move computes its distance from
            // them.
            touchedRegionView_->setTouchStartPos(startPos);
            touchedRegionView_->setTouchStartTick(startTick);
            view_.requireSaveOnTouchEnded_ = true;
            view_.currentUndoType_ = TrackListView::kUndoTypeRegionsMoved;
        }
        view_.ruler_->autoScrollForTick(uint32_t(t));
        view_.autoScrollVertically(float(p.y));
    }
    view_.setAllowRendering(true);
}

// Compares regions by identity. If no view shows the region, the touched view and timeline stay as
// they are.
void TimelineGestures::retouchRegion(const RegionTemplate* region) {
    for (const auto& timeline : view_.timelines()) {
        for (const auto& regionView : timeline->regionViews()) {
            if (regionView->region().get() != region) continue;
            setTouchedRegionView(regionView);
            touchedTimeline_ = timeline;
            return;
        }
    }
}

bool TimelineGestures::touchEnded(const PWTouch& touch, platform::CGPoint p, uint8_t touchesInTimeline) {
    if (!touchedRegionView_) return false;
    // Read before the view handles its own touchEnded(), so the branches below judge the touch as
    // it was held.
    const bool handle = touchedRegionView_->touched();
    if (handle) {
        const float tick = view_.tickAtX(p.x);
        if (tick >= 0 && touchedTimeline_) {
            PWTouch local = touchInTimeline(touch, *touchedTimeline_);
            touchedRegionView_->touchEnded(local, uint32_t(tick));
        }
    }
    // A handle let go without a drag was a tap on its region: with a mouse both clicks of a
    // double click land where the first one's selection shows a handle.
    const bool tap = !movedAmply(touch) && touchesInTimeline == 1 && !(handle && view_.requireSaveOnTouchEnded_);
    if (tap) {
        PWThread& clock = view_.pixwell_.textureManager().renderThread();
        // A time of 0 means there is no earlier tap to pair with.
        if (view_.lastTouchTime_ != 0 &&
            clock.getElapsedSecondsSince(view_.lastTouchTime_) < TrackListView::kDoubleTapSeconds)
            regionDoubleTapped();
        else
            regionTapped();
    } else if (handle) {
        // A dragged handle breaks the tap sequence, so the next tap counts as a first one.
        view_.lastTouchTime_ = 0;
    } else if (touchesInTimeline == 1 && touch.movedAmplyY()) {
        view_.groupList_->touchEnded(p);
    }
    return true;
}

void TimelineGestures::emptyTimelineTapped(platform::CGPoint p) {
    SongRegionEditor(view_.song_).deselectAllRegions();
    post("trackListModeChanged");
    PWThread& clock = view_.pixwell_.textureManager().renderThread();
    clock.setRequireRendering(true);
    const int16_t t = view_.getTrackNumberFromY(float(p.y), false);
    // Away from any track the tap only clears the selection.
    if (t <= 0) return;
    // Both taps have to hit the same track; quick taps on two tracks simply select one after the
    // other.
    if (t == lastTappedTrackNumber_ && view_.lastTouchTime_ != 0 &&
        clock.getElapsedSecondsSince(view_.lastTouchTime_) < TrackListView::kDoubleTapSeconds) {
        // Cleared so that a third quick tap starts a new pair and doesn't draw again.
        view_.lastTouchTime_ = 0;
        timelineDoubleTappedAt(p);
        return;
    }
    view_.lastTouchTime_ = clock.getMachTime();
    TrackMediator::selectTrack(uint16_t(t));
    lastTappedTrackNumber_ = t;
}

void TimelineGestures::finishTouch() {
    if (requireRegionSorting_) SongRegionEditor(view_.song_).sortAllRegions();
    requireRegionSorting_ = false;
    touchedTimeline_.reset();
    setTouchedRegionView(nullptr);
}

void TimelineGestures::rulerGesture(std::function<void(SongRulerNode&)> gesture) {
    // The ruler's range belongs to the main thread, so the gesture is queued there. It runs after
    // the caller has returned and must therefore capture by value.
    view_.afterOnMain(0, [this, gesture = std::move(gesture)] {
        gesture(*view_.ruler_);
        // During playback, following the playhead would move the range the user has just chosen.
        if (view_.actions_.playing()) view_.setFollowPlayhead(false);
    });
}

void TimelineGestures::timelineSlideGestureDistance(float d) {
    rulerGesture([d](SongRulerNode& ruler) { ruler.scrollGesturePx(d, true); });
}

void TimelineGestures::timelinePinchedDistance(float d, float center) {
    // Converts from view to ruler coordinates: a center of 300 with the group at 10 and the ruler
    // at 90 gives 200.
    const float x = float(center - view_.groupTop_->frame().origin.x - view_.ruler_->frame().origin.x);
    rulerGesture([d, x](SongRulerNode& ruler) { ruler.zoomGesturePx(d, x, false); });
}

platform::CGRect TimelineGestures::absoluteTimelineArea() const {
    platform::CGRect area = view_.timelineArea();
    // The touch handler works with absolute positions, so the view's own origin is added to the
    // area.
    const platform::CGPoint root = view_.rootGroup()->frame().origin;
    area.origin.x += root.x;
    area.origin.y += root.y;
    return area;
}

void TimelineGestures::selectToolPinch(const PWTouch& touch) {
    const PWTouchHandler& handler = view_.pixwell_.touchHandler();
    const platform::CGRect area = absoluteTimelineArea();
    const platform::CGPoint change = handler.getDistanceChangeFromTouch(touch, area);
    const platform::CGPoint centre = handler.getCenterOfTouch(touch, area);
    // Only the horizontal change zooms. The root's origin is taken off here because
    // timelinePinchedDistance() removes just the group's and the ruler's.
    timelinePinchedDistance(float(change.x), float(centre.x - view_.rootGroup()->frame().origin.x));
}

void TimelineGestures::twoFingerZoom(const PWTouch& touch) {
    std::shared_ptr<PWTouch> other;
    for (const auto& t : view_.pixwell_.touchHandler().getTouchesWithPosInRect(absoluteTimelineArea())) {
        if (t->touchId() == touch.touchId()) continue;
        other = t;
        break;
    }
    if (!other) return;
    // Sorting the fingers by x passes the left one first, whichever of them moved.
    const bool touchIsRight = touch.pos().x > other->pos().x;
    const PWTouch& left = touchIsRight ? *other : touch;
    const PWTouch& right = touchIsRight ? touch : *other;
    // Fingers closer together than this leave the range alone; the difference can't be negative
    // after the sorting above.
    if (right.pos().x - left.pos().x < kMinZoomSpan) return;
    const platform::CGPoint root = view_.rootGroup()->frame().origin, ruler = view_.ruler_->frame().origin;
    const auto local = [&](platform::CGPoint q) {
        return platform::CGPoint{q.x - root.x - ruler.x, q.y - root.y - ruler.y};
    };
    view_.ruler_->setStartTickFromTouchPoints(local(left.pos()), local(left.posPrev()), local(right.pos()),
                                              local(right.posPrev()), float(view_.ruler_->size().width));
}

void TimelineGestures::regionTapped() {
    if (!touchedRegionView_ || isFrozen(touchedRegionView_->track())) return;
    RegionViewTemplate& regionView = *touchedRegionView_;
    const std::shared_ptr<RegionTemplate> region = regionView.region();
    if (!region) return;
    TrackMediator::selectTrack(regionView.track());
    // Clearing before selecting leaves the tapped region as the only selected one.
    SongRegionEditor(view_.song_).deselectAllRegions();
    region->setSelected(true);
    MidiEditorView* midi = view_.midiEditor_;
    AudioEditorView* audio = view_.audioEditor_;
    const bool midiOpen = midi && midi->visible(), audioOpen = audio && audio->visible();
    const bool isMidi = isMidiView(regionView), isAudio = isAudioView(regionView);
    const auto midiRegion = isMidi ? std::static_pointer_cast<MidiRegion>(region) : nullptr;
    const auto audioRegion = isAudio ? std::static_pointer_cast<AudioRegion>(region) : nullptr;
    // A region being recorded is selected but never handed to an editor, and the tap time isn't
    // renewed.
    if (region->recording()) {
        if (audioOpen)
            post("toggleAudioEditor");
        else if (midiOpen)
            post("toggleMidiEditor");
        return;
    }
    if (isMidi && audioOpen) {
        // The editor gets its region before the toggle, so it has the right one when it opens.
        if (midi) midi->setRegion(midiRegion, true);
        post("toggleMidiEditor");
        // The tap has already switched editors; cleared, the time keeps a quick second tap from
        // toggling again.
        view_.lastTouchTime_ = 0;
        return;
    }
    if (isAudio && midiOpen) {
        if (audio) audio->setRegion(audioRegion);
        post("toggleAudioEditor");
        view_.lastTouchTime_ = 0;
        return;
    }
    // Has to be compared before setRegion() below. With the MIDI editor open on region A, a first
    // tap on B only shows B and stores 0; the second tap finds B there and stores its time, and a
    // third in time is the double tap.
    const bool canDoubleTap = (isMidi && (!midiOpen || midi->region() == midiRegion)) ||
                              (isAudio && (!audioOpen || audio->region() == audioRegion));
    view_.lastTouchTime_ = canDoubleTap ? view_.pixwell_.textureManager().renderThread().getMachTime() : 0;
    if (midiOpen && midiRegion)
        midi->setRegion(midiRegion, true);
    else if (audioOpen && audioRegion)
        audio->setRegion(audioRegion);
    post("regionSelected");
    view_.pixwell_.textureManager().renderThread().setRequireRendering(true);
}

void TimelineGestures::regionDoubleTapped() {
    // Cleared before the checks, so a following tap starts afresh even if nothing is opened here.
    view_.lastTouchTime_ = 0;
    if (!touchedRegionView_ || !touchedRegionView_->region() || touchedRegionView_->region()->recording())
        return;
    RegionViewTemplate& regionView = *touchedRegionView_;
    if (isMidiView(regionView)) {
        if (view_.midiEditor_)
            view_.midiEditor_->setRegion(std::static_pointer_cast<MidiRegion>(regionView.region()), true);
        post("toggleMidiEditor");
    } else if (isAudioView(regionView)) {
        if (view_.audioEditor_)
            view_.audioEditor_->setRegion(std::static_pointer_cast<AudioRegion>(regionView.region()));
        post("toggleAudioEditor");
    } else {
        // Other kinds of view have no editor to toggle, and the automation editor stays as it is.
        return;
    }
    post("hideAutomationEditor");
}

void TimelineGestures::timelineDoubleTappedAt(platform::CGPoint p) {
    Song& song = view_.song_;
    const int16_t t = view_.getTrackNumberFromY(float(p.y), false);
    if (t < 1) return;
    const std::shared_ptr<TrackTemplate> track = song.getTrackNumber(uint16_t(t));
    // The exact type test is what makes the static cast to MidiTrack further down valid.
    if (!track || typeid(*track) != typeid(MidiTrack) || isFrozen(track)) return;
    const float tick = view_.tickAtX(p.x);
    // The new region fills the space between the locators, so the tap has to fall there. With
    // locators at 384 and 768, a tap at 500 draws a region at 384 of length 384, and one at 800
    // does nothing.
    if (tick < float(song.markerLeft()) || tick > float(song.markerRight())) return;
    // Asked just before the first change, so a refusal leaves selection and track as they were.
    if (view_.refusedWhileRebuilding()) return;
    SongRegionEditor(song).deselectAllRegions();
    TrackMediator::selectTrack(track);
    auto region = std::make_shared<MidiRegion>();
    region->setPos(song.markerLeft());
    const auto instr = static_cast<MidiTrack&>(*track).instr();
    region->setName(instr ? instr->name() : std::nullopt, false);
    region->setLength(song.markerRight() - song.markerLeft());
    region->setSelected(true);
    // Added only once position, name, length and selection are set, so the track never holds a
    // half-built region; the event calculation then includes it.
    track->addRegion(region);
    track->calculateEventsAndNotify(true);
    view_.requireSaveOnTouchEnded_ = true;
    view_.currentUndoType_ = TrackListView::kUndoTypeRegionDrawn;
}

} // namespace tonaro
