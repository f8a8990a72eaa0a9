// The MIDI editor's lower lane by touch: painting and dragging note velocities, drawing,
// selecting and moving controller events, and the value snap both lanes share.

#include <algorithm>
#include <cmath>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/MidiEditor/PianorollNode.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/Touch.h"

namespace tonaro {

using platform::CGPoint;

namespace {

// Turns touches on the lower lane into edits of the region's velocities or of its controller
// events. When a touch begins, a reference position and value go into touch_; dragging a selection
// measures the finger against that start, while painting and drawing take the lane value under the
// finger directly. Both lanes pass their values through one snap, whose hold timer also sits in
// touch_. When the touch ends, taps become selecting or deleting and the track's events are
// rebuilt after a drag. Event edits start their save here, whereas velocity edits leave a save
// request in touch_.
constexpr float kSnapLowest = 0.03f, kSnapHighest = 0.97f;
constexpr float kSnapCentreLow = 0.47f, kSnapCentreHigh = 0.53f;
// This band reaches 0.03 to either side of kDefaultVelocityValue, the same reach as the band
// around the centre.
constexpr float kSnapDefaultLow = 0.7574016f, kSnapDefaultHigh = 0.8174015f;
constexpr float kDefaultVelocityValue = 0.78740156f; // 100 / 127
// Time for which dragSnaps stays true after a value has caught, even if the finger slows down.
constexpr double kSnapHoldSeconds = 0.7;
constexpr float kValueTolerancePoints = 10, kTickTolerancePoints = 20;
constexpr float kBarHitWidths = 1.5f, kBarHitWidthsWide = 4.0f;
constexpr float kPitchBendMax = 16383, kControllerMax = 127;

bool laneTouchBegan(const PWTouch& touch) {
    return touch.phase() == int64_t(platform::TouchPhase::Began);
}

bool laneTouchFinished(const PWTouch& touch) {
    return touch.phase() == int64_t(platform::TouchPhase::Ended) ||
           touch.phase() == int64_t(platform::TouchPhase::Cancelled);
}

bool laneTap(const PWTouch& touch) {
    return !touch.movedAmplyX() && !touch.movedAmplyY();
}

} // namespace

// Only controller events are told apart by number. The other kinds pass kAllKeys, so a number held
// in parameterCC_ does not narrow their queries.
uint8_t MidiEditorView::laneKey() const {
    return parameter_.load() == kController ? parameterCC_.load() : kAllKeys;
}

// Pulls a lane value onto 0, 0.5, 1 or the default velocity when it comes close: 0.02 becomes 0,
// 0.49 becomes 0.5, and 0.80 becomes kDefaultVelocityValue except for pitch bend, which has no
// such stop. Values outside 0 to 1 land on the nearer end; others come back unchanged.
float MidiEditorView::snapValue(float v) {
    float snapped = v;
    if (v < kSnapLowest)
        snapped = 0;
    else if (v > kSnapHighest)
        snapped = 1;
    else if (v > kSnapCentreLow && v < kSnapCentreHigh)
        snapped = 0.5f;
    else if (parameter_.load() != kPitchBend && v > kSnapDefaultLow && v < kSnapDefaultHigh)
        snapped = kDefaultVelocityValue;
    // A catch starts the hold, during which slow moves snap too, so the value does not slip off
    // the stop at once. While the flag is set no second timer is queued; otherwise an earlier one
    // could end a later hold.
    if (snapped != v && !touch_.snapTimerActive) {
        touch_.snapTimerActive = true;
        afterOnTouchQueue(kSnapHoldSeconds, [this] { touch_.snapTimerActive = false; });
    }
    return snapped;
}

// Snapping needs a vertical step of more than one point, or a running hold. At a screen scale of
// 2, a step of 3 pixels snaps and one of 2 does not, so a slow finger can still set values next to
// a stop.
bool MidiEditorView::dragSnaps(const PWTouch& touch) const {
    return touch_.snapTimerActive || std::fabs(touch.pos().y - touch.posPrev().y) > pixwell_.screenScale();
}

// Expresses a finger's reach as a value difference, taken between the points 10 points above and
// below y, so the result spans 20 points. Subtracting the lane's position first is needed because
// getValueFromY works in the event node's own coordinates.
float MidiEditorView::getValueThresholdForY(float y) const {
    const float s = kValueTolerancePoints * pixwell_.screenScale();
    const float laneY = float(eventNode_->position().y);
    return std::fabs(eventNode_->getValueFromY(y + s - laneY) - eventNode_->getValueFromY(y - s - laneY));
}

// The reach is fixed on screen, so its length in ticks follows the ruler's zoom.
float MidiEditorView::tickTolerance() const {
    return ruler_->convertPxToTicks(kTickTolerancePoints * pixwell_.screenScale());
}

// Velocity lane

void MidiEditorView::velocityTouchBegan(CGPoint p) {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return;
    // The first selected note is the reference for a relative drag. Its velocity is scaled to 0 to
    // 1 so that it can be added to lane values in dragSelectedVelocities.
    if (const std::shared_ptr<MidiNote> first = shown->getFirstSelectedNote()) {
        touch_.touchStartEventPos = first->pos();
        touch_.touchStartEventValue = float(first->velocity()) / 127;
        touch_.touchChangesVelocity = true;
    }
    // It is not known yet whether this becomes a tap, a band or a drag, so the first two are
    // prepared together. A vertical drag that changes velocities later clears the tap flag.
    if (!drawMode_.load()) {
        touch_.tapTogglesSelection = true;
        selectionRectTouchBegan(p);
    }
    updateEventValueLabel();
}

void MidiEditorView::velocityTouchMoved(const PWTouch& touch) {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return;
    if (drawMode_.load())
        paintVelocities(touch, *shown);
    else
        dragSelectedVelocities(touch, *shown);
}

void MidiEditorView::paintVelocities(const PWTouch& touch, MidiRegion& shown) {
    const CGPoint p = touch.pos(), q = touch.posPrev();
    // The search is centred on the middle of the finger's step and as wide as the step, so a fast
    // stroke does not jump over bars. A move from x 100 to 140 looks around 120 with a width of
    // 40.
    const float x = float(q.x + (p.x - q.x) / 2 - velocityNode_->position().x);
    const MidiRegion::NoteList swept = velocityNode_->getNotesAtX(x, float(std::fabs(p.x - q.x)));
    if (swept.empty()) return;
    float v = touch_.touchCurrentValue;
    if (dragSnaps(touch)) v = snapValue(v);
    // Above the lane the value passes 127, which the model refuses.
    const float velocity = std::trunc(v * 127);
    // Without the snap a value of 1.02 gives 129, and the move is skipped with the notes left as
    // they were; with it the value is already 1 and gives 127. Truncation also turns a value just
    // below zero, such as -0.005, into velocity 0 instead of a refusal.
    if (velocity < 0 || velocity > 127) return;
    shown.changeNotes(swept, int16_t(velocity));
    if (const std::shared_ptr<MidiTrack> track = regionTrack()) track->updateEventVelocity();
    redrawNotes();
    touch_.requireSaveOnTouchEnded = true;
    updateEventValueLabel();
}

void MidiEditorView::dragSelectedVelocities(const PWTouch& touch, MidiRegion& shown) {
    if (touch.movedAmplyY()) {
        const std::shared_ptr<MidiNote> first = shown.getFirstSelectedNote();
        if (!first) return;
        // The target comes from the touch's start, not from the previous move, so rounding does
        // not add up. With a first note of 64 and the finger going from 0.30 to 0.40, the target
        // is about 0.604 and the step 13, giving 77. A further move at the same height then rounds
        // to 0 and returns.
        float target = touch_.touchStartEventValue + touch_.touchCurrentValue - touch_.touchStartValue;
        if (dragSnaps(touch)) target = snapValue(target);
        const float d = std::nearbyint((target - float(first->velocity()) / 127) * 127);
        if (d == 0) return;
        // A finger far outside the lane can ask for more than the velocity range, so the step is
        // limited before it is narrowed to 16 bits.
        shown.changeSelectedNoteVelocityBy(int16_t(std::clamp(d, -127.0f, 127.0f)));
        if (const std::shared_ptr<MidiTrack> track = regionTrack()) track->updateEventVelocity();
        touch_.tapTogglesSelection = false;
        touch_.requireSaveOnTouchEnded = true;
        redrawNotes();
        updateEventValueLabel();
    } else if (touch.movedAmplyX()) {
        timelineSlideGestureDistance(float(touch.pos().x - touch.posPrev().x));
        updateEventValueLabel();
    }
}

void MidiEditorView::velocityTouchEnded(const PWTouch& touch) {
    const std::shared_ptr<MidiRegion> shown = region();
    // The order matters: a visible band is settled first, even if the finger hardly moved, and
    // endBandOnVelocities deals with that tap itself.
    if (shown && selectionBox_->visible()) {
        endBandOnVelocities(*shown, touch);
    } else if (shown && laneTap(touch) && touch_.tapTogglesSelection) {
        toggleVelocityBarsAt(touch.pos(), touch.amplyMoveThreshold());
    } else if (touch.movedY()) {
        rebuildTrackEvents();
    }
    updateEventValueLabel();
    platform::post("midiEditorModeChanged");
}

void MidiEditorView::endBandOnVelocities(MidiRegion& shown, const PWTouch& touch) {
    // The region's last tick bounds both ends of the band. A region at 960 with length 3840 ends
    // at 4799, so a band from 4700 to 5000 searches 4700 to 4799. The maximum with 0 covers an
    // empty region at tick 0, where the sum would be -1.
    const uint32_t last = uint32_t(std::max<int64_t>(0, int64_t(shown.pos()) + shown.length() - 1));
    const uint32_t lo = std::min({touch_.touchStartTick, touch_.touchCurrentTick, last});
    const uint32_t hi = std::min(std::max(touch_.touchStartTick, touch_.touchCurrentTick), last);
    // Just the band's lower edge counts. Bars grow from the bottom, so a velocity of 100 also
    // crosses a band drawn between 0.2 and 0.5, whose limit here is 25.
    const float lowest = std::floor(127 * std::min(touch_.touchStartValue, touch_.touchCurrentValue));
    const MidiRegion::NoteList starting = shown.getNotesStartingBetweenTick(lo, hi);
    // A bar reaching into the band selects its note.
    for (const auto& note : starting) {
        if (note->selected() || float(note->velocity()) < lowest) continue;
        note->setSelected(true);
        pianoroll_->setKey(note->key(), true);
    }
    if (starting.empty() && laneTap(touch)) selectAllNotes(false);
    selectionBox_->setVisible(false);
    redrawNotes();
}

void MidiEditorView::toggleVelocityBarsAt(CGPoint p, float threshold) {
    const CGPoint at{p.x - velocityNode_->position().x, p.y - velocityNode_->position().y};
    const float width = velocityNode_->lineWidth();
    // The narrow reach comes first so that a precise tap does not catch neighbouring bars; the
    // wide one is tried if that finds nothing. With a line width of 4 the two reaches are 6 and
    // 16.
    MidiRegion::NoteList hits = velocityNode_->getNotesAtPoint(at, {kBarHitWidths * width, 0});
    if (hits.empty()) hits = velocityNode_->getNotesAtPoint(at, {kBarHitWidthsWide * width, 0});
    for (const auto& hit : hits) {
        // selectTouchedNote works on touchedNote_, so the member is lent to each hit in turn and
        // emptied again before the touch goes on.
        touchedNote_ = hit;
        selectTouchedNote(false, true);
        touchedNote_.reset();
    }
    if (!hits.empty()) return;
    // A miss clears the selection before the double-tap test, so the second tap of a pair ends
    // with everything selected. isDoubleTap also records the tap, which is why draw mode is
    // checked before calling it.
    selectAllNotes(false);
    if (!drawMode_.load() && isDoubleTap(p, threshold)) selectAllNotes(true);
}

// Controller lane: drawing

void MidiEditorView::eventDrawModeTouched(const PWTouch& touch) {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return;
    const uint32_t tick = touch_.touchCurrentTick;
    if (tick < shown->pos() || int64_t(tick) >= int64_t(shown->pos()) + shown->length()) return;
    const int32_t kind = parameter_.load();
    const uint8_t key = laneKey();
    const uint32_t t = snapDown(tick);
    float v = touch_.touchCurrentValue;
    if (dragSnaps(touch)) v = snapValue(v);
    v = std::clamp(v, 0.0f, 1.0f);
    // Whatever sits on this grid step goes first, so drawing over a step replaces its event
    // instead of stacking another. The count tells a beginning touch whether it hit something.
    const uint32_t deleted = shown->deleteEventsAt(t, 0, kind, key);
    const bool began = laneTouchBegan(touch), finished = laneTouchFinished(touch);
    if (!began && !finished) {
        // The finger clears its path and half a step ahead.
        const CGPoint p = touch.pos(), q = touch.posPrev();
        const float ahead = tickAtPanelX(p.x + (p.x - q.x) / 2);
        const float width = std::max(0.0f, ruler_->convertPxToTicks(float(std::fabs(p.x - q.x))));
        shown->deleteEventsAt(uint32_t(ahead), uint32_t(width), kind, key);
    }
    // The new event is added after both deletions, because clearing the finger's path could
    // otherwise take it away again.
    auto added = std::make_shared<MidiEvent>();
    added->setType(kind);
    added->setKey(parameterCC_.load());
    added->setPos(t);
    // The fraction is cut off, so 0.5 is stored as 63 for a controller and as 8191 for pitch bend.
    // The earlier clamp keeps the product inside the range.
    added->setValue(uint16_t(v * (kind == kPitchBend ? kPitchBendMax : kControllerMax)));
    added->setSelected(true);
    shown->addEvent(added);
    if (began) {
        eventNode_->setDrawCrosshair(true);
        // The old event has already been replaced by now. The flag lets finishEventDrawing remove
        // the replacement as well, so a tap on an occupied step empties it while a tap on a free
        // step leaves an event.
        if (deleted > 0) touch_.tapDeletesNote = true;
    } else if (finished) {
        finishEventDrawing(touch, *shown, added);
    }
    eventNode_->setCrosshairTick(float(t));
    eventNode_->setCrosshairValue(v);
    eventNode_->setFrameChanged(true);
    updateEventValueLabel();
}

void MidiEditorView::finishEventDrawing(const PWTouch& touch, MidiRegion& shown,
                                        const std::shared_ptr<MidiEvent>& added) {
    // A tap on an existing event removes it.
    if (touch_.tapDeletesNote && laneTap(touch)) shown.deleteEvents({added});
    eventNode_->setDrawCrosshair(false);
    // The rebuild and the save follow the deletion so that both work on the finished set of
    // events. The parameter list is rebuilt too, since its marks depend on which kinds have
    // events.
    rebuildTrackEvents();
    const std::shared_ptr<MidiTrack> track = regionTrack();
    Project::sharedInstance().saveInBackgroundWithUndoType(kUndoTypeEventsDrawn, track ? track->trackNumber() : 0);
    platform::post("midiEditorModeChanged");
    rebuildParamList();
    update(); // the lane's name marks its events now; the save's notice reaches the view later
}

// Controller lane: selecting and moving

void MidiEditorView::eventSelectionTouchBegan(CGPoint p) {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return;
    const int32_t kind = parameter_.load();
    const uint8_t key = laneKey();
    // A drag starts only on an event that is already selected; elsewhere a band begins.
    if (shown->getSelectedEventCountForType(kind, key) > 0 &&
        shown->isSelectedEventAtTick(touch_.touchStartTick, uint32_t(tickTolerance()), touch_.touchStartValue,
                                     getValueThresholdForY(float(p.y)), kind, key)) {
        touch_.touchChangesPos = true;
        // The reference is the first selected event, even if the finger lies on another one. The
        // moves shift the selection by that event's difference.
        touch_.touchStartEventPos = shown->getFirstSelectedEventPosForType(kind, key);
        touch_.touchStartEventValue = shown->getFirstSelectedEventValueForType(kind, key);
        eventNode_->setDrawCrosshair(true);
        eventNode_->setCrosshairTick(float(touch_.touchStartEventPos));
        eventNode_->setCrosshairValue(touch_.touchStartEventValue);
        updateEventValueLabel();
        return;
    }
    selectionRectTouchBegan(p);
}

void MidiEditorView::eventSelectionTouchMoved(const PWTouch& touch) {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return;
    autoScroll(touch);
    const int32_t kind = parameter_.load();
    const uint8_t key = laneKey();
    const int64_t start = shown->pos(), end = start + shown->length();
    const int64_t t =
        snapDown(int64_t(touch_.touchStartEventPos) + touch_.touchCurrentTick - int64_t(touch_.touchStartTick));
    const uint32_t f = shown->getFirstSelectedEventPosForType(kind, key);
    // The step is measured from where the event is now. With a start at 480, a finger 260 ticks
    // further and a grid of 240, the target 740 snaps to 720, and once the event is there the step
    // is 0. A target outside the region stops movement in time but not in value.
    const int64_t dt = t >= start && t < end ? t - int64_t(f) : 0;
    float target = touch_.touchStartEventValue + touch_.touchCurrentValue - touch_.touchStartValue;
    if (dragSnaps(touch)) target = snapValue(target);
    const float fv = shown->getFirstSelectedEventValueForType(kind, key);
    float dv = target - fv;
    // The selection keeps its shape at the lane's edges.
    const float vmin = eventNode_->getValueFromY(0), vmax = eventNode_->getValueFromY(float(eventNode_->size().height));
    const float lo = shown->getLowestSelectedEventValueForType(kind, key);
    const float hi = shown->getHighestSelectedEventValueForType(kind, key);
    // The outermost selected value limits the step for the whole group. If the lowest is 0.1 and
    // the lane ends at 0, a step of -0.3 becomes -0.1.
    if (dv < 0 && lo + dv < vmin)
        dv = vmin - lo;
    else if (dv > 0 && hi + dv > vmax)
        dv = vmax - hi;
    shown->moveSelectedEventsByTicks(int32_t(dt), dv, kind, key);
    eventNode_->setCrosshairTick(float(f));
    eventNode_->setCrosshairValue(std::clamp(fv, vmin, vmax));
    eventNode_->setFrameChanged(true);
    updateEventValueLabel();
}

void MidiEditorView::eventSelectionTouchEnded(const PWTouch& touch) {
    const std::shared_ptr<MidiRegion> shown = region();
    const int32_t kind = parameter_.load();
    const uint8_t key = laneKey();
    // A touch on a selected event that never moved changed nothing, so it skips the save and is
    // handled as a tap below.
    if (shown && touch_.touchChangesPos && (touch.movedX() || touch.movedY())) {
        rebuildTrackEvents();
        const std::shared_ptr<MidiTrack> track = regionTrack();
        Project::sharedInstance().saveInBackgroundWithUndoType(kUndoTypeEventsEdited,
                                                               track ? track->trackNumber() : 0);
    } else if (shown) {
        const bool found = shown->selectEventAtTick(touch_.touchCurrentTick, uint32_t(tickTolerance()),
                                                    touch_.touchCurrentValue,
                                                    getValueThresholdForY(float(touch.pos().y)), kind, key, true);
        // Deselecting comes before the double-tap test, so a single tap on empty space clears this
        // parameter's events and a second one selects them all.
        if (!found && !touch_.preventDeselectOnTouchEnded) {
            shown->selectAllEvents(false, kind, key);
            if (!drawMode_.load() && laneTap(touch) && isDoubleTap(touch.pos(), touch.amplyMoveThreshold())) {
                shown->selectAllEvents(true, kind, key);
                eventNode_->setFrameChanged(true);
                platform::post("midiEditorModeChanged");
            }
        }
    }
    eventNode_->setDrawCrosshair(false);
    eventNode_->setFrameChanged(true);
    updateEventValueLabel();
    touch_.touchChangesPos = false;
    platform::post("midiEditorModeChanged");
}

} // namespace tonaro
