// The automation editor's touches: routing, drawing, selection and moves, the action list,
// the read, write and target buttons, the value slider and the timeline gestures. All run on
// the touch queue; their delayed steps are queued there too.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "Sonnery/Buses/SNBus.h"
#include "View/AutomationEditor/AutomationEditorView.h"
#include "View/AutomationEditor/AutomationNode.h"
#include "View/Common/EditorPanelParts.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerGridNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/Dispatch.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;

namespace {

// Phase values that the handlers compare with touch.phase(). actionListTouched returns on a value
// other than began or ended, so a held row gets no repeated action.
constexpr int64_t kPhaseBegan = 0, kPhaseMoved = 1, kPhaseEnded = 3;
constexpr double kActionResetSeconds = 0.2;
constexpr double kAutomationDoubleTapSeconds = 0.5;
// Points, not pixels: tickThreshold multiplies by the screen scale and then converts to ticks, so
// the reach around a point looks the same at different zoom levels.
constexpr float kThresholdPoints = 20;
constexpr float kValueThresholdPoints = 10;
constexpr double kLeastPinchSpread = 50;
// The type whose values run the other way along y; selectionTouchMoved swaps its lane limits for
// it.
constexpr uint32_t kPanType = 2;

bool automationContains(const CGRect& rect, CGPoint p) {
    return platform::CGRectContainsPoint(rect, p);
}

CGPoint automationMinus(CGPoint p, CGPoint origin) {
    return {p.x - origin.x, p.y - origin.y};
}

} // namespace

// Queues

platform::DispatchQueue& AutomationEditorView::touchQueue() {
    // Without a queue from setTouchQueue, the first call creates one. ownTouchQueue_ owns it while
    // touchQueue_ merely points to it, so later calls return the same queue.
    if (!touchQueue_) {
        ownTouchQueue_ = std::make_unique<platform::DispatchQueue>("automationEditor.touches");
        touchQueue_ = ownTouchQueue_.get();
    }
    return *touchQueue_;
}

void AutomationEditorView::afterOnTouchQueue(double seconds, std::function<void()> task) {
    ViewTemplate::afterOnTouchQueue(touchQueue(), seconds, std::move(task));
}

// Zones and coordinates

PWTouchHandler& AutomationEditorView::touches() const {
    return pixwell_.touchHandler();
}

CGPoint AutomationEditorView::panelPoint(CGPoint scene) const {
    // Example: a touch at scene (500, 900) with the panel's origin at (0, 700) gives panel point
    // (500, 200). The zone tests in this class work in these coordinates.
    return automationMinus(scene, rootGroup()->frame().origin);
}

CGPoint AutomationEditorView::panelStartPoint(const PWTouch& touch) const {
    // Uses the origin saved at the gesture's first touch, not the current one. A touch begun at
    // scene y 750 on a panel then at 700 stays at 50, even if the panel has since moved to 400;
    // the current origin would give 350 and route the touch to another zone.
    return automationMinus(touch.posStart(), gestureOrigin_);
}

PWTouch AutomationEditorView::inPanel(const PWTouch& touch) const {
    return PWTouch(touch, rootGroup()->frame().origin);
}

CGRect AutomationEditorView::panelFrame(PWNodeTemplate* node) const {
    // Takes the absolute frame back to panel coordinates, so it can be compared with panelPoint
    // and panelStartPoint however deep the node sits in its groups.
    CGRect rect = node->getAbsoluteFrame();
    rect.origin = automationMinus(rect.origin, rootGroup()->frame().origin);
    return rect;
}

CGRect AutomationEditorView::timelineZone() const {
    // The grid's own position serves as a panel position, without a subtraction. Code that needs
    // the zone in scene coordinates, such as pinch, must add the panel's origin.
    return {timelineGrid_->position(), timelineGrid_->size()};
}

bool AutomationEditorView::onValueSlider(CGPoint p) const {
    // The slider is drawn in three parts; a hidden part takes no touches even though its frame
    // still exists.
    return std::any_of(valueSliderBg_.begin(), valueSliderBg_.end(), [&](PWNode* part) {
        return part->visible() && automationContains(panelFrame(part), p);
    });
}

uint8_t AutomationEditorView::touchesStartedIn(const CGRect& panelRect) const {
    return editor_panel::touchesStartedIn(touches(), panelRect, gestureOrigin_);
}

bool AutomationEditorView::frozenOwnTarget() const {
    const std::shared_ptr<TrackTemplate>& track = timeline_->track();
    // Matches the track's own target and not those of its effects: for track 3 that is 300, while
    // 301 and 302 stay editable when the track is frozen.
    return track && track->frozenByTrack() && targetId() == int32_t(track->trackNumber()) * 100;
}

float AutomationEditorView::tickAtPanelX(double x) const {
    // The ruler counts x from its own left edge, so both the group's and the ruler's offsets come
    // off first.
    return ruler_->getTickFromX(float(x - groupRuler_->position().x - ruler_->position().x));
}

float AutomationEditorView::laneValueAtPanelY(double y) const {
    return automationNode_->getValueFromY(float(y - automationNode_->position().y));
}

uint32_t AutomationEditorView::snapTick(float tick) const {
    const Project& project = Project::sharedInstance();
    // Clamped before the cast, because converting a negative or too large floating value to
    // uint32_t is undefined. A tick of -12 left of the song's start becomes 0.
    const uint32_t t = uint32_t(std::clamp(double(tick), 0.0, double(std::numeric_limits<int32_t>::max())));
    return MidiNote::quantizeTick(
        t, project.song().getSnapQuantParamsForTicks(project.snapTicks(), project.snapTuplet()));
}

bool AutomationEditorView::snapsNow(const PWTouch& touch) const {
    // True while the snap hold lasts, or when this step moved vertically by more than one point.
    // At a screen scale of 2, a step of 3 passes and one of 2 does not. Callers pass the value
    // through snapValue on true.
    return snapTimerActive_.load() || std::fabs(touch.pos().y - touch.posPrev().y) > pixwell_.screenScale();
}

float AutomationEditorView::tickThreshold() const {
    // At a screen scale of 2 this is the tick length of 40 pixels, so it covers more ticks when
    // the ruler is zoomed out.
    return ruler_->convertPxToTicks(kThresholdPoints * pixwell_.screenScale());
}

float AutomationEditorView::getValueThresholdForY(float y) const {
    // Measures the value difference between y - d and y + d, so the result spans twice the
    // distance: 40 pixels at a screen scale of 2. The absolute value is needed because values may
    // fall as y grows.
    const float d = kValueThresholdPoints * pixwell_.screenScale();
    return std::fabs(laneValueAtPanelY(y + d) - laneValueAtPanelY(y - d));
}

void AutomationEditorView::saveUndo(int32_t undoType) const {
    const std::shared_ptr<TrackTemplate>& track = timeline_->track();
    const uint16_t number = track && targetId() >= 101 ? track->trackNumber() : 0;
    Project::sharedInstance().saveInBackgroundWithUndoType(undoType, number);
}

bool AutomationEditorView::refusedWhileRebuilding() {
    // Builds a new refusal for each call, so one call's answer has no bearing on the next. Steps
    // of a running touch use touchRefusedWhileRebuilding instead, which keeps its answer in
    // touchEdits_.
    return EditRefusalWhileRebuilding().refused();
}

bool AutomationEditorView::touchRefusedWhileRebuilding() {
    return touchEdits_.refused(EditRefusalWhileRebuilding());
}

bool AutomationEditorView::touchEndRefused() {
    // The move modes outrank draw mode. The same test appears in the began, moved and ended steps,
    // and they must agree, or a touch would start as a move and end as a drawing.
    const bool draws = drawMode() && !moveHorMode() && !moveVertMode();
    // A touch that merely scrolled or zoomed gets its answer from wasRefused and rebuildingNow,
    // which ask without going through the refusal that tells the user. The lift is still dropped
    // during a rebuild.
    if (touchScrolled_ && !draws && !touchMoves_.load() && !selectMode())
        return touchEdits_.wasRefused() || EditRefusalWhileRebuilding().rebuildingNow();
    return touchRefusedWhileRebuilding();
}

// Routing

void AutomationEditorView::touchBegan(const PWTouch& touch) {
    const CGPoint p = panelPoint(touch.pos());
    // Cleared for each new finger, while the block for the first finger below sets what must last
    // for the whole gesture.
    touchResizes_ = false;
    preventDeselectOnTouchEnded_ = false;
    addTouchId(touch.touchId());
    const bool one = touches().getTouchCount() == 1;
    if (one) {
        // Set by the first finger alone. If a second finger reset these, the start points of the
        // first would shift with a sliding panel, and an earlier refusal or scroll would be
        // forgotten in mid-gesture.
        gestureOrigin_ = rootGroup()->frame().origin;
        touchScrolled_ = false;
        touchEdits_.begin(EditRefusalWhileRebuilding());
    }
    // The three buttons act as the finger lands, not at the lift, and so do not depend on where it
    // is lifted. The order of the tests from here on decides which zone wins where frames overlap.
    if (one && automationContains(panelFrame(btnRead_), p)) return readWriteBtnTouched(false);
    if (one && automationContains(panelFrame(btnWrite_), p)) return readWriteBtnTouched(true);
    if (one && automationContains(panelFrame(btnTarget_), p)) return targetBtnTouched();
    if (one && onValueSlider(p)) return valueSliderTouched(inPanel(touch));
    const CGRect header = panelFrame(leftTopBg_);
    if (one && p.x >= 0 && p.x <= header.size.width && automationContains(header, p)) {
        // Only marks the touch. Resizing waits for ample vertical movement, so a plain tap on this
        // strip still reaches touchEndedOnLeft at the lift.
        touchResizes_ = true;
        return;
    }
    // The open list is asked before the zones below it, and the action list is skipped while it
    // shows, so a tap on a type cannot also trigger an action row.
    const CGRect listZone = panelFrame(groupTypeList_);
    if (typeListShown() && one && automationContains(listZone, p))
        return typeList_->touchBegan(automationMinus(p, listZone.origin));
    // The close button is cut out of the ruler's zone, so a touch on it does not start a ruler
    // gesture; touchEnded handles it.
    if (automationContains(panelFrame(ruler_.get()), p) && !automationContains(panelFrame(btnClose_), p)) {
        // The ruler gets a lone finger, and none while the project loads. The return after this
        // block still uses up the touch, so it does not fall through to the lane.
        if (touchesStartedIn(panelFrame(ruler_.get())) == 1 && !Project::sharedInstance().loading()) {
            PWTouch shifted(touch, ruler_->getAbsoluteFrame().origin);
            ruler_->touchBegan(shifted);
        }
        return;
    }
    if (automationContains(timelineZone(), p)) {
        // A second finger starts nothing of its own: timelineTouchMoved turns the pair into a
        // pinch.
        if (touchesStartedIn(timelineZone()) != 1) return;
        if (!drawMode() || moveHorMode() || moveVertMode())
            selectionTouchBegan(p); // shows where a move or a band begins; edits nothing yet
        else if (!touchRefusedWhileRebuilding())
            drawModeTouched(inPanel(touch));
        return;
    }
    if (automationContains(panelFrame(actionList_), p) && !typeListShown()) {
        // The row is looked up relative to groupLeft_, not to the list itself. touchEnded uses the
        // same origin, so both steps find the same row for the same point.
        const auto row = actionList_->getRowAtPoint(automationMinus(p, panelFrame(groupLeft_).origin));
        const PWListRow::Id id = row ? row->rowId() : PWListRow::Id{};
        if (const auto* i = std::get_if<int64_t>(&id); i && *i >= kSelect && *i <= kMoveHor)
            actionListTouched(int32_t(*i), touch.phase());
    }
}

void AutomationEditorView::touchMoved(const PWTouch& touch) {
    // p is where the finger is now, s where it began and q where it was one step earlier. Most
    // routing below goes by s, so a drag keeps its zone after the finger leaves it.
    const CGPoint p = panelPoint(touch.pos()), s = panelStartPoint(touch), q = panelPoint(touch.posPrev());
    if (touchResizes_) {
        // The finger's height above the panel's origin becomes the wanted height: a finger at y
        // 480 asks for 480, which resizeToHeight then limits. Smaller movements are swallowed by
        // the return.
        if (touch.movedAmplyY()) resizeToHeight(float(p.y));
        return;
    }
    const bool one = touches().getTouchCount() == 1;
    if (one && onValueSlider(s)) return valueSliderTouched(inPanel(touch));
    const CGRect listZone = panelFrame(groupTypeList_);
    if (typeListShown() && one && automationContains(listZone, p) && automationContains(listZone, s))
        return typeList_->touchMovedFrom(automationMinus(q, listZone.origin),
                                         automationMinus(p, listZone.origin));
    if (automationContains(panelFrame(ruler_.get()), s) && !automationContains(panelFrame(btnClose_), s)) {
        if (touchesStartedIn(panelFrame(ruler_.get())) == 1 && !Project::sharedInstance().loading()) {
            PWTouch shifted(touch, ruler_->getAbsoluteFrame().origin);
            ruler_->touchMoved(shifted);
        }
        return;
    }
    if (automationContains(timelineZone(), s)) timelineTouchMoved(touch, p, q);
}

void AutomationEditorView::timelineTouchMoved(const PWTouch& touch, CGPoint p, CGPoint q) {
    // Counts fingers that began in the lane, wherever they are now. Two pinch, one draws, moves,
    // selects or slides, and three or more do nothing.
    const uint8_t count = touchesStartedIn(timelineZone());
    if (count == 2) return pinch(touch);
    if (count != 1) return;
    const bool draws = drawMode() && !moveHorMode() && !moveVertMode();
    // Just the steps that change points ask for the refusal. Banding and sliding pass, so the user
    // can still look around the lane during a rebuild.
    if ((draws || touchMoves_.load()) && touchRefusedWhileRebuilding()) return;
    // The order matters: a drawing or a selection uses up the step, and what remains is a slide,
    // which needs ample horizontal movement and passes on the distance since the previous step.
    if (draws)
        drawModeTouched(inPanel(touch));
    else if (selectMode() || touchMoves_.load())
        selectionTouchMoved(inPanel(touch)); // a band only shows until the lift
    else if (touch.movedAmplyX())
        timelineSlideGestureDistance(float(p.x - q.x));
}

void AutomationEditorView::pinch(const PWTouch& touch) {
    CGRect absolute = timelineZone();
    const CGPoint origin = rootGroup()->frame().origin;
    // The touch handler compares scene positions, while timelineZone is in panel coordinates,
    // hence the added origin.
    absolute.origin = {absolute.origin.x + origin.x, absolute.origin.y + origin.y};
    const PWTouch* other = nullptr;
    const auto inside = touches().getTouchesWithPosInRect(absolute);
    for (const auto& held : inside)
        if (held->touchId() != touch.touchId()) other = held.get();
    // Happens when the other finger has left the lane: it still counts as begun there, but no
    // position inside the zone is found for it.
    if (!other) return;
    // Sides are decided anew at each step from the current positions, so the distance below cannot
    // be negative, even after the fingers cross.
    const bool touchLeft = touch.pos().x <= other->pos().x;
    const PWTouch& left = touchLeft ? touch : *other;
    const PWTouch& right = touchLeft ? *other : touch;
    // Fingers nearly above each other give too little horizontal distance to zoom by: at x 300 and
    // 340 the spread is 40, and the step is skipped.
    if (right.pos().x - left.pos().x < kLeastPinchSpread) return;
    // Set once the pinch really zooms; touchEndRefused reads it to keep the lift quiet during a
    // rebuild.
    touchScrolled_ = true;
    const CGPoint at = groupRuler_->getAbsoluteFrame().origin;
    // The current and previous positions of both fingers are given relative to the ruler group,
    // from which the ruler works out its new start and zoom.
    ruler_->setStartTickFromTouchPoints(automationMinus(left.pos(), at), automationMinus(left.posPrev(), at),
                                        automationMinus(right.pos(), at),
                                        automationMinus(right.posPrev(), at),
                                        float(groupRuler_->size().width));
}

void AutomationEditorView::touchEnded(const PWTouch& touch) {
    const CGPoint p = panelPoint(touch.pos()), s = panelStartPoint(touch);
    const auto both = [&](const CGRect& rect) {
        return automationContains(rect, p) && automationContains(rect, s);
    };
    // The first matching branch wins. touchEndedOnLeft does its work while being tested as a
    // condition, which is why its branch is empty. A resize strip touched without ample movement
    // falls through to the later tests.
    if (touchResizes_ && touch.movedAmplyY()) {
        touchResizes_ = false;
    } else if (onValueSlider(s)) {
        // Goes by the start point, so a finger that drifted off the slider still delivers its
        // ended phase, which valueSliderTouched needs to finish a write.
        valueSliderTouched(inPanel(touch));
    } else if (both(panelFrame(btnClose_))) {
        platform::post("hideAutomationEditor");
    } else if (touchEndedOnLeft(touch, p, s)) {
    } else if (automationContains(panelFrame(ruler_.get()), s)) {
        // Unlike the began and moved steps, this one does not test for loading, so a ruler gesture
        // begun before a load still gets its end.
        if (touchesStartedIn(panelFrame(ruler_.get())) == 1) {
            PWTouch shifted(touch, ruler_->getAbsoluteFrame().origin);
            ruler_->touchEnded(shifted);
        }
    } else if (automationContains(timelineZone(), s)) {
        timelineTouchEnded(touch, p);
    } else if (automationContains(panelFrame(actionList_), s) && !typeListShown() &&
               (!(touch.movedAmplyX() || touch.movedAmplyY()) || moveHorMode() || moveVertMode())) {
        // Looked up by the start point, so the lift goes to the row that was pressed. Ample
        // movement cancels a tap, except in a move mode: those rows are held down, and dropping
        // their lift would leave the mode on.
        const auto row = actionList_->getRowAtPoint(automationMinus(s, panelFrame(groupLeft_).origin));
        const PWListRow::Id id = row ? row->rowId() : PWListRow::Id{};
        if (const auto* i = std::get_if<int64_t>(&id); i && *i >= kSelect && *i <= kMoveHor)
            actionListTouched(int32_t(*i), touch.phase());
    }
    removeTouchId(touch.touchId());
}

bool AutomationEditorView::touchEndedOnLeft(const PWTouch& touch, CGPoint p, CGPoint s) {
    const auto both = [&](const CGRect& rect) {
        return automationContains(rect, p) && automationContains(rect, s);
    };
    // While the list is open, the whole strip at the top closes it; while it is closed, just the
    // pulldown opens it. The finger must begin and lift inside.
    if (both(panelFrame(typePulldownBg_)) || (typeListShown() && both(panelFrame(leftTopBg_)))) {
        typePulldownTouched();
        return true;
    }
    const CGRect listZone = panelFrame(groupTypeList_);
    if (!typeListShown() || !both(listZone)) return false;
    // Ample vertical movement ends a scroll; little movement in both directions is a tap. A mostly
    // horizontal drag does neither but is still used up by the return below.
    if (touch.movedAmplyY()) {
        typeList_->touchEnded(automationMinus(p, listZone.origin));
        typeList_->setTouched(false);
    } else if (!touch.movedAmplyX()) {
        // Row taps change the edited pair: they run on the touch queue like every other touch step.
        std::shared_ptr<PWListRow> row = typeList_->getRowAtPoint(automationMinus(p, listZone.origin));
        // The task holds the row by shared pointer, so the row outlives a rebuild of the list that
        // happens before the task runs.
        afterOnTouchQueue(0, [this, row = std::move(row)] { typeListRowTapped(row); });
    }
    return true;
}

void AutomationEditorView::timelineTouchEnded(const PWTouch& touch, CGPoint p) {
    const uint8_t count = touchesStartedIn(timelineZone());
    if (touchEndRefused()) {
        // The early return skips the normal ending, so whatever the began and moved steps left
        // showing is put away here. No undo step is saved, and the point selection stays as it is.
        touchMoves_.store(false);
        selectionNode_->setVisible(false);
        automationNode_->setDrawCrosshair(false);
        return;
    }
    const bool drawing = drawMode() && !moveHorMode() && !moveVertMode();
    if (count == 1) {
        if (drawing) {
            drawModeTouched(inPanel(touch));
            touchMoves_.store(false);
        } else {
            selectionTouchEnded(inPanel(touch));
        }
    } else if (count > 1 && drawMode()) {
        // With several fingers in draw mode the held touches are dropped, so a finger left over
        // from a pinch does not go on as a drawing.
        touches().removeAllTouches();
    }
    // From here on it is about double taps, which need an unmoved finger outside draw mode. The
    // single tap has been handled above already, so the second tap's select-all has the last word.
    if (drawMode() || touch.movedAmplyX() || touch.movedAmplyY()) return;
    const PWThread& clock = pixwell_.textureManager().renderThread();
    const float threshold = touch.amplyMoveThreshold();
    const bool near =
        std::fabs(p.x - lastTouchPos_.x) < threshold && std::fabs(p.y - lastTouchPos_.y) < threshold;
    if (near && lastTouchTime_ != 0 &&
        clock.getElapsedSecondsSince(lastTouchTime_) < kAutomationDoubleTapSeconds) {
        // Zeroing the time below starts a new pair: with taps at 0, 0.3 and 0.6 s, the second
        // selects everything and the third counts as a first tap again.
        automator().selectAll(true, type(), targetId());
        lastTouchTime_ = 0;
        lastTouchPos_ = {0, 0};
        automationNode_->setFrameChanged(true);
        platform::post("automationEditorSelectionChanged");
    } else {
        lastTouchTime_ = clock.getMachTime();
        lastTouchPos_ = p;
    }
}

// Modes

void AutomationEditorView::setDrawMode(bool on) {
    // exchange returns the old state, so a repeated call with the same state changes nothing,
    // neither the rows nor the selection.
    if (drawMode_.exchange(on) == on) return;
    if (on) {
        // Draw and select exclude each other. The flag is stored directly, and the row highlighted
        // so far is cleared next, before the draw row is lit. Entering draw mode also drops the
        // point selection.
        selectMode_.store(false);
        if (const auto selected = actionList_->getSelectedRow()) selected->setSelected(false);
        automator().selectAll(false, type(), targetId());
        automationNode_->setFrameChanged(true);
    }
    showActionRow(kDraw, on);
    pixwell_.textureManager().renderThread().setRequireRendering(true);
}

void AutomationEditorView::setSelectMode(bool on) {
    if (selectMode_.exchange(on) == on) return;
    if (on) {
        // The counterpart of setDrawMode, except that selected points stay selected, so they can
        // still be moved afterwards.
        drawMode_.store(false);
        if (const auto selected = actionList_->getSelectedRow()) selected->setSelected(false);
    }
    showActionRow(kSelect, on);
    pixwell_.textureManager().renderThread().setRequireRendering(true);
}

// Drawing

void AutomationEditorView::drawModeTouched(const PWTouch& touch) {
    const uint32_t t = type();
    const int32_t g = targetId();
    // Type 0 or target 0 means that no lane is chosen, so there is nowhere to write.
    if (t == 0 || g == 0 || frozenOwnTarget()) return;
    const uint32_t tick = snapTick(tickAtPanelX(touch.pos().x));
    float v = getValueFromY(float(touch.pos().y), true);
    if (snapsNow(touch)) v = snapValue(v);
    Automator& store = automator();
    // Clears what lies at this tick before writing, so drawing over a point replaces it instead of
    // adding a second one there.
    store.deleteValuesAt(tick, 0, t, g);
    if (touch.phase() == kPhaseMoved) {
        const double d = touch.pos().x - touch.posPrev().x;
        const float around = tickAtPanelX(touch.pos().x + d / 2);
        const float span = ruler_->convertPxToTicks(float(std::fabs(d)));
        if (span > 0) store.deleteValuesAt(uint32_t(std::max(0.0f, std::rint(around))), uint32_t(span), t, g);
    }
    store.writeValue(v, tick, Automator::getDefaultCurveForType(t), t, g, false, true);
    if (touch.phase() == kPhaseBegan) automationNode_->setDrawCrosshair(true);
    if (touch.phase() == kPhaseEnded) {
        automationNode_->setDrawCrosshair(false);
        // The lane reads what was drawn: the drawing's one step holds the mode too.
        if (store.getModeForTarget(g) == Automator::kModeOff) switchMode(false);
        // The began and moved phases save nothing, so a whole stroke is undone in one step.
        saveUndo(kUndoEdited);
        update();
        platform::post("automationChanged");
        platform::post("automationEditorSelectionChanged");
    }
    automationNode_->setCrosshairTick(float(tick));
    automationNode_->setCrosshairValue(v);
    automationNode_->setFrameChanged(true);
    updateValueBar();
}

// Selection and moves

void AutomationEditorView::selectionTouchBegan(CGPoint p) {
    if (frozenOwnTarget()) return;
    const uint32_t t = type();
    const int32_t g = targetId();
    // Start and end begin equal, making an empty band that selectionTouchMoved stretches. Ticks
    // are held at 0 or above, which the later casts to unsigned rely on.
    selectionStartTick_ = selectionEndTick_ = std::max(0.0f, tickAtPanelX(p.x));
    selectionStartValue_ = selectionEndValue_ = laneValueAtPanelY(p.y);
    Automator& store = automator();
    // A move needs a selection. In a move mode it can start anywhere in the lane; otherwise the
    // finger must land near a selected point, within the tick and value thresholds.
    if (store.getSelectionCountForType(t, g) > 0 &&
        (moveHorMode() || moveVertMode() ||
         store.isSelectedPointAtTick(uint32_t(selectionStartTick_), uint32_t(tickThreshold()),
                                     selectionStartValue_, getValueThresholdForY(float(p.y)), t, g)))
        touchMoves_.store(true);
    if (touchMoves_.load()) {
        // The first selected point as it was at the start is the fixed anchor from which
        // selectionTouchMoved works out each later position.
        touchStartPointPos_ = store.getFirstSelectedPosForType(t, g);
        touchStartPointValue_ = store.getFirstSelectedValueForType(t, g);
        automationNode_->setCrosshairTick(float(touchStartPointPos_));
        automationNode_->setCrosshairValue(touchStartPointValue_);
        automationNode_->setDrawCrosshair(true);
        updateValueBar();
    } else if (selectMode()) {
        selectionNode_->setVisible(true);
        updateSelectionRect();
    }
}

void AutomationEditorView::selectionTouchMoved(const PWTouch& touch) {
    const CGPoint p = touch.pos();
    selectionEndTick_ = std::max(0.0f, tickAtPanelX(p.x));
    selectionEndValue_ = laneValueAtPanelY(p.y);
    // The view follows the finger only when it really travels sideways, and stays put while moves
    // are limited to the vertical.
    if (!moveVertMode() && touch.movedAmplyX() && p.x != touch.posPrev().x)
        ruler_->autoScrollForTick(uint32_t(selectionEndTick_));
    if (!touchMoves_.load()) return updateSelectionRect();
    const uint32_t t = type();
    const int32_t g = targetId();
    Automator& store = automator();
    const uint32_t firstTick = store.getFirstSelectedPosForType(t, g);
    const float firstValue = store.getFirstSelectedValueForType(t, g);
    // The goal is the anchor plus the finger's whole travel, not the last step, so rounding does
    // not add up. Anchor 960 and a finger gone from 1000 to 1300 want 1260; if that snaps to 1200,
    // the points move by 240 now and by 0 on the next step there.
    const double wanted = double(touchStartPointPos_) + selectionEndTick_ - selectionStartTick_;
    int64_t dt = 0;
    // A goal before the song's start leaves dt at 0, so the points keep their ticks instead of
    // being pushed below zero.
    if (!moveVertMode() && wanted >= 0) dt = int64_t(snapTick(float(wanted))) - int64_t(firstTick);
    float dv = 0;
    if (!moveHorMode()) {
        float target = quantizeValue(touchStartPointValue_ + selectionEndValue_ - selectionStartValue_);
        if (snapsNow(touch)) target = snapValue(target);
        // Relative to the first point's present value, since earlier steps have already moved it.
        dv = target - firstValue;
    }
    float lo = laneValueAtPanelY(automationNode_->position().y);
    float hi = laneValueAtPanelY(automationNode_->position().y + automationNode_->size().height);
    // Puts the smaller value in lo for the reversed type; the two limits below depend on that
    // order.
    if (t == kPanType) std::swap(lo, hi);
    const float lowest = store.getLowestSelectedValueForType(t, g),
                highest = store.getHighestSelectedValueForType(t, g);
    // The move is shortened, not the single points, so the selection keeps its shape at the edge.
    // With a lowest value of 0.2, a limit of 0 and dv of -0.5, dv becomes -0.2.
    if (dv < 0 && lowest + dv < lo) dv = lo - lowest;
    if (dv > 0 && highest + dv > hi) dv = hi - highest;
    store.moveSelectionByTicks(int32_t(dt), dv, t, g);
    automationNode_->setCrosshairTick(float(firstTick));
    // std::clamp is undefined when its lower bound exceeds the upper one, so the bounds are put in
    // order here.
    automationNode_->setCrosshairValue(std::clamp(firstValue, std::min(lo, hi), std::max(lo, hi)));
    automationNode_->setFrameChanged(true);
    updateValueBar();
}

void AutomationEditorView::selectionTouchEnded(const PWTouch& touch) {
    const uint32_t t = type();
    const int32_t g = targetId();
    Automator& store = automator();
    const bool moved = touch.movedAmplyX() || touch.movedAmplyY();
    // A move counts with the slightest movement, while a band needs an ample one. Pressing a
    // selected point without moving enters neither branch, so it saves no undo step and keeps the
    // selection.
    if (touchMoves_.load() && (touch.movedX() || touch.movedY())) {
        saveUndo(kUndoEdited);
    } else if (!touchMoves_.load()) {
        bool hit = false;
        // A band may be dragged in any direction, so its corners are sorted before the points are
        // looked up.
        const float tickLo = std::min(selectionStartTick_, selectionEndTick_);
        const float tickHi = std::max(selectionStartTick_, selectionEndTick_);
        const float valueLo = std::min(selectionStartValue_, selectionEndValue_);
        const float valueHi = std::max(selectionStartValue_, selectionEndValue_);
        if (moved)
            hit = store.selectPointsFromTick(uint32_t(tickLo), uint32_t(tickHi), valueLo, valueHi, t, g,
                                             false) > 0;
        else
            hit = store.selectPointAtTick(uint32_t(tickLo), uint32_t(tickThreshold()), valueLo,
                                          getValueThresholdForY(float(touch.pos().y)), t, g, true);
        // A tap or band that hits nothing clears the selection. After a slide the flag prevents
        // this, so scrolling does not lose the selected points.
        if (!hit && !preventDeselectOnTouchEnded_) store.selectAll(false, t, g);
        selectionNode_->setVisible(false);
    }
    automationNode_->setDrawCrosshair(false);
    automationNode_->setFrameChanged(true);
    updateValueBar();
    touchMoves_.store(false);
    // Select mode lasts for one gesture; the next one slides the lane again.
    setSelectMode(false);
    platform::post("automationEditorSelectionChanged");
}

void AutomationEditorView::updateSelectionRect() {
    // Rendering is held back until position and size are both set, so that no frame shows the new
    // position with the old size.
    setAllowRendering(false);
    const float lo = std::min(selectionStartTick_, selectionEndTick_);
    const float hi = std::max(selectionStartTick_, selectionEndTick_);
    const double rulerX = groupRuler_->position().x;
    // The left edge stops at the ruler's edge, and the width is measured from that stopped edge,
    // so the right side stays in place. With the ruler at 200 and the ends at -50 and 120, left is
    // 200 and the width 120.
    const double left = rulerX + std::max(double(std::rint(ruler_->getXfromTick(lo))), 0.0);
    const double width = rulerX + std::rint(ruler_->getXfromTick(hi)) - left;
    const double laneY = automationNode_->position().y;
    const double startY = automationNode_->getYfromValue(selectionStartValue_);
    const double endY = automationNode_->getYfromValue(selectionEndValue_);
    selectionNode_->setPosition({left, laneY + startY});
    // The height keeps its sign and is negative when the band was dragged towards smaller y. The
    // ticks are sorted above, the values are not.
    selectionNode_->setSize({width, endY - startY});
    setAllowRendering(true);
}

// Actions

void AutomationEditorView::actionListTouched(int32_t row, int64_t phase) {
    if (frozenOwnTarget()) return;
    // The move rows work while held: on at the press, off at the lift. The other rows wait for the
    // lift.
    if (phase == kPhaseBegan) {
        if (row == kMoveHor) moveHorMode_.store(true);
        if (row == kMoveVert) moveVertMode_.store(true);
        if (row == kMoveHor || row == kMoveVert) update();
        return;
    }
    if (phase != kPhaseEnded) return;
    // Asks just for the rows that change points; the mode switches stay usable during a rebuild.
    if ((row == kErase || row == kResetAll || row == kReduce) && refusedWhileRebuilding()) return;
    switch (row) {
    case kSelect:
        setSelectMode(!selectMode());
        break;
    case kDraw:
        setDrawMode(!drawMode());
        break;
    case kErase:
        eraseAction();
        break;
    case kResetAll:
        resetAllAction();
        break;
    case kReduce:
        reduceAction();
        break;
    case kMoveVert:
        moveVertMode_.store(false);
        update();
        break;
    case kMoveHor:
        moveHorMode_.store(false);
        update();
        break;
    default:
        break;
    }
    pixwell_.textureManager().renderThread().setRequireRendering(true);
}

void AutomationEditorView::eraseAction() {
    const uint32_t t = type();
    const int32_t g = targetId();
    Automator& store = automator();
    // With nothing deleted there is no flash, no undo step and no change of mode.
    if (store.deleteSelectionForType(t, g) == 0) return;
    // Switched off first so that the delayed setSelectMode(true) finds a change to make; otherwise
    // it would return early and not light the select row again.
    setSelectMode(false);
    showActionRow(kErase, true);
    store.selectAll(false, t, g);
    automationNode_->setFrameChanged(true);
    saveUndo(kUndoDeleted);
    // Erasing some of the points sends no notice; it goes out when the lane has become empty.
    if (store.getAutomationCountForType(t, g) == 0) platform::post("automationChanged");
    afterOnTouchQueue(kActionResetSeconds, [this] {
        showActionRow(kErase, false);
        setSelectMode(true);
    });
}

void AutomationEditorView::resetAllAction() {
    const uint32_t t = type();
    const int32_t g = targetId();
    Automator& store = automator();
    // Reuses the delete for selections by first selecting the whole lane. An empty lane deletes
    // nothing and returns on the next line.
    store.selectAll(true, t, g);
    if (store.deleteSelectionForType(t, g) == 0) return;
    setSelectMode(false);
    showActionRow(kResetAll, true);
    saveUndo(kUndoDeleted);
    automationNode_->setFrameChanged(true);
    platform::post("automationChanged");
    afterOnTouchQueue(kActionResetSeconds, [this] {
        showActionRow(kResetAll, false);
        pixwell_.textureManager().renderThread().setRequireRendering(true);
    });
}

void AutomationEditorView::reduceAction() {
    const uint32_t t = type();
    const int32_t g = targetId();
    Automator& store = automator();
    setSelectMode(false);
    // Without a selection the whole lane is reduced. The first and last ticks are kept, because
    // the points between them may vanish.
    if (store.getSelectionCountForType(t, g) == 0) store.selectAll(true, t, g);
    const uint32_t first = store.getFirstSelectedPosForType(t, g),
                   last = store.getLastSelectedPosForType(t, g);
    // Tries 0.01, 0.03, 0.05 and so on, and stops at the first factor that removes something, so
    // one tap thins the points by a small step and further taps go on. If no factor works, no undo
    // step is saved.
    for (float factor = 0.01f; factor <= 1.0f; factor += 0.02f) {
        if (!store.reduceByFactor(factor, first, last, t, g)) continue;
        showActionRow(kReduce, true);
        // Selects the same span again, so another tap on the row continues on it instead of on the
        // whole lane.
        store.selectPointsFromTick(first, last, -10000, 10000, t, g, false);
        automationNode_->setFrameChanged(true);
        saveUndo(kUndoReduced);
        afterOnTouchQueue(kActionResetSeconds, [this] {
            showActionRow(kReduce, false);
            setSelectMode(true);
        });
        return;
    }
}

// Buttons and slider

void AutomationEditorView::readWriteBtnTouched(bool write) {
    // The undo step is saved here and not in switchMode, so that a drawing can switch the mode
    // within its own step.
    if (!switchMode(write)) return;
    saveUndo(kUndoModeChanged);
    update();
}

bool AutomationEditorView::switchMode(bool write) {
    const uint32_t t = type();
    const int32_t g = targetId();
    // The refusal is tested last, so the user is not told about a rebuild when there is no lane to
    // switch anyway.
    if (t == 0 || g == 0 || frozenOwnTarget() || refusedWhileRebuilding()) return false;
    Automator& store = automator();
    const int32_t m = store.getModeForTarget(g);
    // The write button goes from write to read and from the other modes to write. The read button
    // goes from off to read and from the others to off, so pressing it in write mode turns
    // automation off.
    const int32_t mode = write ? (m == Automator::kModeWrite ? Automator::kModeRead : Automator::kModeWrite)
                               : (m == Automator::kModeOff ? Automator::kModeRead : Automator::kModeOff);
    store.setMode(mode, g);
    AudioController& audio = AudioController::sharedInstance();
    if (g >= 100 && g % 100 == 0) {
        // A track's own target takes its effects along: target 300 with two effects also sets 301
        // and 302. Without a track or bus the count is 0 and that loop does not run.
        const auto track = Project::sharedInstance().song().getTrackNumber(uint16_t(g / 100));
        const uint16_t effects = track && track->bus() ? track->bus()->getEffectCount() : 0;
        for (uint16_t s = 1; s <= effects; ++s)
            store.setMode(mode, g + s);
        for (uint16_t b = 0; b < audio.getSendBusCount(); ++b)
            store.setMode(mode, -10100 - 100 * b);
    } else if (g == -100) {
        // Target -100 takes the effects of output bus 1 along, counting downwards: -101, -102 and
        // so on.
        const std::shared_ptr<SNBus> master = audio.getOutputBusNumber(1);
        const uint16_t effects = master ? master->getEffectCount() : 0;
        for (uint16_t s = 1; s <= effects; ++s)
            store.setMode(mode, -100 - s);
    }
    return true;
}

void AutomationEditorView::targetBtnTouched() {
    const int32_t g = targetId();
    const uint32_t t = type();
    if (g == 0) return;
    // Integer division gives the track for its own target and for its effects: 300 and 302 both
    // select track 3. This comes first, so the track is selected before the notice to open a view
    // is posted.
    if (g > 99) TrackMediator::selectTrack(uint16_t(g / 100));
    if (g % 100 == 0) {
        // Whole hundreds are targets without an effect part. On a track, types 100 to 129 lead to
        // the instrument rack and the rest to the mixer.
        if (g > 0 && t >= 100 && t <= 129)
            platform::post("showInstrRack");
        else
            platform::post("toggleMixer");
        platform::post("hideAutomationEditor");
    } else if ((g > 0 && g % 100 > 0) || g < -9999) {
        // The full target id goes along, so the receiver can tell both the owner and the effect;
        // 302 and -10101 both come this way.
        platform::post("toggleEffectRack", {{"effectTargetId", int64_t(g)}});
        platform::post("hideAutomationEditor");
    }
}

void AutomationEditorView::valueSliderTouched(const PWTouch& touch) {
    const uint32_t t = type();
    const int32_t g = targetId();
    Automator& store = automator();
    // The slider writes only during playback in write mode; otherwise the touch has no effect.
    if (!services_.playing() || t == 0 || store.getModeForTarget(g) != Automator::kModeWrite) return;
    if (!touchRefusedWhileRebuilding()) {
        float v = getValueFromY(float(touch.pos().y), true);
        if (snapsNow(touch)) v = snapValue(v);
        // The value goes to the playhead's tick, not to a tick under the finger. A cursor below
        // zero counts as 0, since the tick is unsigned.
        const uint32_t cursor = uint32_t(std::max(Project::sharedInstance().song().cursor(), 0));
        store.writeValue(v, cursor, Automator::getDefaultCurveForType(t), t, g, true, false);
        // Writing stores the point; applying it as well makes the new value take effect during the
        // touch.
        store.applyValue(v, t, g);
        updateValueBar();
        if (touch.phase() == kPhaseBegan) update();
    }
    if (touch.phase() == kPhaseEnded) { // a write begun before a refusal ends all the same
        store.setOverwrite(false, t, g);
        store.setRead(true, true, t, g);
    }
}

// Gestures

void AutomationEditorView::timelineSlideGestureDistance(float dx) {
    // Tells selectionTouchEnded that this touch scrolled, so its lift does not clear the
    // selection.
    preventDeselectOnTouchEnded_ = true;
    touchScrolled_ = true;
    // The slide scroll moves the ruler the touches read: it runs on the touch queue too.
    afterOnTouchQueue(0, [this, dx] { ruler_->scrollGesturePx(dx, true); });
    // Posted while the playhead is running and followed, because following would pull the lane
    // back from where the user slid it.
    if (followPlayhead() && services_.playing()) platform::post("disableFollowPlayhead");
}

} // namespace tonaro
