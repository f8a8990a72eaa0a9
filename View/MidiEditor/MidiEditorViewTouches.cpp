// The MIDI editor's touch dispatch: each touch goes to the zone of the panel where it began
// (resize bar, tool buttons, parameter list, ruler, note area, lower lane, keyboard, close
// mark), and what it edited is saved as one undo step when it ends.

#include <cmath>
#include <limits>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/MidiEditor/PianorollNode.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/Dispatch.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;

namespace {

// Top to bottom, as the panel builds them: lock, velocity, move vertical, move horizontal,
// length, sound.
enum MidiTouchButton : size_t { kTouchBtnLock, kTouchBtnVelocity, kTouchBtnMoveY, kTouchBtnMoveX, kTouchBtnLength,
                                kTouchBtnSound };

bool midiTouchContains(const CGRect& rect, CGPoint p) {
    return platform::CGRectContainsPoint(rect, p);
}


} // namespace

// Queues

void MidiEditorView::setTouchQueue(platform::DispatchQueue* queue) {
    // Borrowed, not owned: the queue must outlive its use here. After a null, the next
    // touchQueue() call makes a new queue of the view's own.
    touchQueue_ = queue;
}

platform::DispatchQueue& MidiEditorView::touchQueue() {
    if (!touchQueue_) {
        ownTouchQueue_ = std::make_unique<platform::DispatchQueue>("midiEditor.touches");
        touchQueue_ = ownTouchQueue_.get();
    }
    return *touchQueue_;
}

void MidiEditorView::afterOnTouchQueue(double seconds, std::function<void()> task) {
    ViewTemplate::afterOnTouchQueue(touchQueue(), seconds, std::move(task));
}

// Zones

PWTouchHandler& MidiEditorView::touches() const {
    return pixwell_.touchHandler();
}

CGPoint MidiEditorView::panelPoint(CGPoint scene) const {
    // A panel whose origin is at (0, 300) sees the scene point (50, 340) as (50, 40). The zones
    // from panelFrame are shifted the same way, so the two can be compared.
    return platform::CGPointMinus(scene, rootGroup()->frame().origin);
}

PWTouch MidiEditorView::inPanel(const PWTouch& touch) const {
    return PWTouch(touch, rootGroup()->frame().origin);
}

CGRect MidiEditorView::panelFrame(PWNodeTemplate* node) const {
    CGRect rect = node->getAbsoluteFrame();
    const CGPoint origin = rootGroup()->frame().origin;
    rect.origin = platform::CGPointMinus(rect.origin, origin);
    return rect;
}

CGRect MidiEditorView::rulerZone() const {
    return panelFrame(ruler_.get());
}

CGRect MidiEditorView::paramListZone() const {
    return panelFrame(groupParamList_);
}

bool MidiEditorView::paramListShown() const {
    return groupParamList_->isVisible();
}

uint8_t MidiEditorView::touchesStartedIn(PWNode* node) const {
    // Counts fingers by where they began, so one that has slid out of the node still counts for
    // it. The rectangle stays in scene coordinates, unlike the zones from panelFrame.
    return touches().getTouchCountWithStartPosInRect(node->getAbsoluteFrame());
}

CGPoint MidiEditorView::rulerOrigin() const {
    const CGRect rect = rulerZone();
    return rect.origin;
}

float MidiEditorView::tickAtPanelX(double x) const {
    // Left of the first tick the answer is 0 and not negative, because trackTouch casts it to an
    // unsigned tick.
    return std::max(0.0f, ruler_->getTickFromX(float(x - rulerOrigin().x)));
}

bool MidiEditorView::onButton(size_t index, CGPoint p) const {
    return midiTouchContains(panelFrame(toolButtons_[index]), p);
}

int32_t MidiEditorView::helperButtonAt(CGPoint p) const {
    // Lock and sound are left out because they act on a tap, while these four act as long as they
    // are held. touchBegan uses the result as a condition, so kNoHelper has to stay 0.
    if (onButton(kTouchBtnVelocity, p)) return kHelperVelocity;
    if (onButton(kTouchBtnMoveX, p)) return kMoveX;
    if (onButton(kTouchBtnMoveY, p)) return kMoveY;
    if (onButton(kTouchBtnLength, p)) return kLength;
    return kNoHelper;
}

void MidiEditorView::forgetTouch(const PWTouch& touch) {
    // The handler is asked by start position, so the rectangle has to cover every point. Starting
    // at minus half the largest float keeps its far edge at plus half, within float range.
    const double far = std::numeric_limits<float>::max();
    for (const auto& held : touches().getTouchesWithStartPosInRect({{-far / 2, -far / 2}, {far, far}}))
        if (held->touchId() == touch.touchId()) touches().removeTouch(held);
    // Nothing more arrives for a touch the handler no longer holds.
    removeTouchId(touch.touchId());
}

// Coordinates

void MidiEditorView::trackTouch(CGPoint p, Zone zone) {
    touch_.touchCurrentTick = uint32_t(tickAtPanelX(p.x));
    if (zone == Zone::kNoteArea) {
        // A key number here, whereas the lower lane stores a value on a 0 to 1 scale; code that
        // reads touchCurrentValue has to know which of the two applies.
        touch_.touchCurrentValue = regionNode_->getKeyFromY(float(p.y - regionNode_->position().y));
    } else if (zone == Zone::kLowerLane) {
        touch_.touchCurrentValue = parameter_.load() == kVelocity
                                       ? velocityNode_->getVelocityFromY(float(p.y - velocityNode_->position().y)) / 127
                                       : eventNode_->getValueFromY(float(p.y - eventNode_->position().y));
    }
}

void MidiEditorView::updateTouchStartCoords(CGPoint p) {
    const Zone zone = paramMode_.load() ? Zone::kLowerLane : Zone::kNoteArea;
    trackTouch(p, zone);
    touch_.touchStartTick = touch_.touchCurrentTick;
    touch_.touchStartValue = touch_.touchCurrentValue;
}

void MidiEditorView::updateTouchStartEventCoords() {
    const std::shared_ptr<MidiRegion> shown = region();
    // Drags with a held button work from the first selected note, whichever note lies under the
    // finger. With no region or no selection touchedNote_ becomes null, and a held move button
    // then only scrolls.
    touchedNote_ = shown ? shown->getFirstSelectedNote() : nullptr;
    if (!touchedNote_) return;
    touch_.touchStartEventValue = touchedNote_->key();
    const int32_t held = helper_.load();
    // touchStartEventPos has two meanings: the note's length when the drag changes lengths,
    // otherwise its position. A held move button wins over touchChangesLength.
    const bool lengths = held == kLength || (touch_.touchChangesLength && held == kNoHelper);
    touch_.touchStartEventPos = lengths ? touchedNote_->length() : touchedNote_->pos();
}

// Buttons

void MidiEditorView::lockBtnTouched() {
    viewLocked_.store(!viewLocked_.load());
    update();
}

void MidiEditorView::soundBtnTouched() {
    previewEnabled_.store(!previewEnabled_.load());
    update();
}

// Began

void MidiEditorView::touchBegan(const PWTouch& touch) {
    // The zones below are tried in order and the first that matches takes the finger, so an
    // earlier check wins where two rectangles overlap.
    const CGPoint p = panelPoint(touch.pos());
    touch_.touchResizes = false;
    touch_.preventDeselectOnTouchEnded = false;
    // The state below is reset only by the first finger. A second one must not clear it, because
    // the first may be in the middle of a drag.
    const uint8_t n = touches().getTouchCount();
    if (n == 1) {
        touch_.touchChangesPos = false;
        touch_.touchChangesLength = false;
        touch_.touchChangesVelocity = false;
        touch_.tapDeletesNote = false;
        touch_.tapTogglesSelection = false;
        touch_.scrolled = false;
        touchEdits_.begin(editRefusal());
        touchedNote_.reset();
    }
    // Registered before the first return, so each route out of this method leaves an id for
    // touchEnded or forgetTouch to remove.
    addTouchId(touch.touchId());
    if (midiTouchContains(panelFrame(leftTopBg_), p)) {
        touch_.touchResizes = true;
        return;
    }
    const bool param = paramMode_.load();
    if (!param) {
        if (const int32_t held = helperButtonAt(p)) {
            setHelperBtn(held);
            return;
        }
    }
    // While the velocity button is held, a touch does not switch between the note area and the
    // lower lane.
    const bool velocityHeld = helper_.load() == kHelperVelocity;
    if (!param && !velocityHeld &&
        (midiTouchContains(panelFrame(paramListBg_), p) || midiTouchContains(panelFrame(eventAreaBg_), p))) {
        // The touch that switches the mode does nothing else: it is forgotten, so its move and
        // lift do not edit in the lane that has just opened.
        setParamMode(true);
        forgetTouch(touch);
        return;
    }
    if (param && !velocityHeld &&
        (midiTouchContains(panelFrame(paramListCover_), p) || midiTouchContains(panelFrame(regionBg_), p))) {
        setParamMode(false);
        forgetTouch(touch);
        return;
    }
    if (paramListShown() && midiTouchContains(paramListZone(), p) && n == 1) {
        paramList_->touchBegan(platform::CGPointMinus(p, paramListZone().origin));
        return;
    }
    // The close mark is cut out of the ruler here, in touchMoved and in routeTouchEnd. The three
    // conditions must agree, or the ruler would get moves or an end without a beginning.
    if (midiTouchContains(rulerZone(), p) && !midiTouchContains(panelFrame(btnClose_), p)) {
        if (touchesStartedIn(ruler_.get()) == 1 && !Project::sharedInstance().loading()) {
            PWTouch shifted(touch, ruler_->getAbsoluteFrame().origin);
            ruler_->touchBegan(shifted);
        }
        return;
    }
    if (midiTouchContains(panelFrame(regionBg_), p)) {
        touchBeganInNoteArea(p);
        return;
    }
    if (midiTouchContains(panelFrame(eventAreaBg_), p) && !velocityHeld) {
        touchBeganInLowerLane(touch, p);
        return;
    }
    if (midiTouchContains(panelFrame(pianoroll_.get()), p) && !param)
        playPianorollKey(pianoroll_->getKeyFromPoint(platform::CGPointMinus(p, panelFrame(pianoroll_.get()).origin)));
}

void MidiEditorView::touchBeganInNoteArea(CGPoint p) {
    if (touchesStartedIn(regionBg_) == 1) {
        updateTouchStartCoords(p);
        if (touchEdits_.wasRefused()) {
            // Begun while the song is rebuilt: it scrolls and zooms; one that edits at once is told.
            if (drawMode_.load() || helper_.load() != kNoHelper ||
                regionNode_->getNoteAtPos(platform::CGPointMinus(p, regionNode_->position())))
                touchRefusedWhileRebuilding();
            return;
        }
        switch (helper_.load()) {
        case kMoveX:
        case kMoveY:
        case kLength:
            updateTouchStartEventCoords();
            break;
        case kNoHelper:
            noteTouchBegan(platform::CGPointMinus(p, regionNode_->position()));
            break;
        // The held velocity button ends up here: it needs nothing at touch down, since
        // velocityModeMovedFrom works from one point to the next.
        default:
            break;
        }
        return;
    }
    // A further finger while the first draws a new note (or drags a length) cancels that note.
    const std::shared_ptr<MidiRegion> shown = region();
    // touchRefusedWhileRebuilding() has to stay last: it can tell the user, which should happen
    // only when a note would really be erased. The count of one keeps a larger selection from
    // being erased.
    if (drawMode_.load() && touch_.touchChangesLength && !touch_.tapDeletesNote && touchedNote_ &&
        touchedNote_->selected() && shown && shown->getNumSelectedNotes() == 1 && !touchRefusedWhileRebuilding()) {
        eraseSelectionAnimated(false);
        regionNode_->setDrawCrosshair(false);
    }
}

void MidiEditorView::touchBeganInLowerLane(const PWTouch& touch, CGPoint p) {
    if (touchesStartedIn(eventAreaBg_) == 1) {
        updateTouchStartCoords(p);
        const bool velocityLane = parameter_.load() == kVelocity;
        if (touchEdits_.wasRefused()) {
            if (drawMode_.load() || velocityLane) touchRefusedWhileRebuilding(); // as in the note area
            return;
        }
        if (drawMode_.load()) {
            // In the velocity lane draw mode waits for the first move, where touchMovedInLowerLane
            // calls velocityTouchMoved.
            if (!velocityLane) eventDrawModeTouched(inPanel(touch));
        } else if (velocityLane) {
            velocityTouchBegan(p);
        } else {
            eventSelectionTouchBegan(p);
        }
        return;
    }
    // A further finger makes this a pinch, so the pending tap, the position drag, the crosshair
    // and the band of the first finger are dropped.
    touch_.tapDeletesNote = false;
    touch_.tapTogglesSelection = false;
    touch_.touchChangesPos = false;
    eventNode_->setDrawCrosshair(false);
    selectionBox_->setVisible(false);
    abortSelectionIndicator();
}

// Moved

void MidiEditorView::touchMoved(const PWTouch& touch) {
    // The start point s picks the zone, so a drag stays with the zone it began in after the finger
    // leaves it. The step from q to p drives the scrolling.
    const CGPoint p = panelPoint(touch.pos()), s = panelPoint(touch.posStart()), q = panelPoint(touch.posPrev());
    if (touch_.touchResizes) {
        if (touch.movedAmplyY()) resizeToHeight(float(p.y));
        return;
    }
    // Unlike the other zones, the list needs both the start and the current point inside, so a
    // finger that leaves it stops scrolling it.
    if (paramListShown() && touches().getTouchCount() == 1 && midiTouchContains(paramListZone(), p) &&
        midiTouchContains(paramListZone(), s)) {
        const CGPoint origin = paramListZone().origin;
        paramList_->touchMovedFrom(platform::CGPointMinus(q, origin), platform::CGPointMinus(p, origin));
        return;
    }
    if (midiTouchContains(rulerZone(), s) && !midiTouchContains(panelFrame(btnClose_), s)) {
        if (touchesStartedIn(ruler_.get()) == 1 && !Project::sharedInstance().loading()) {
            PWTouch shifted(touch, ruler_->getAbsoluteFrame().origin);
            ruler_->touchMoved(shifted);
        }
        return;
    }
    if (midiTouchContains(panelFrame(regionBg_), s)) {
        touchMovedInNoteArea(touch, p, q);
    } else if (midiTouchContains(panelFrame(eventAreaBg_), s)) {
        touchMovedInLowerLane(touch, p, q);
    } else if (midiTouchContains(panelFrame(pianoroll_.get()), s) && !paramMode_.load()) {
        touchMovedOnKeyboard(touch, p, q);
    }
}

void MidiEditorView::touchMovedInNoteArea(const PWTouch& touch, CGPoint p, CGPoint q) {
    const uint8_t c = touchesStartedIn(regionBg_);
    if (c == 2) {
        abortSelectionIndicator();
        // The last two arguments follow the axes each zone slides along: both here, only the first
        // in the lower lane, only the second on the keyboard.
        pinchGestureTouch1(touch, regionBg_, true, true);
        return;
    }
    if (c != 1) return;
    trackTouch(p, Zone::kNoteArea);
    const bool ample = touch.movedAmplyX() || touch.movedAmplyY();
    if (touch_.touchStartsSelectionRect && ample) abortSelectionIndicator();
    const int32_t held = helper_.load();
    // Without a touched note there is nothing to move: a held move button with an empty selection
    // leaves this false and the drag scrolls.
    const bool movesNote =
        touchedNote_ && (touch_.touchChangesPos || held == kMoveX || held == kMoveY || touch_.touchChangesLength);
    if (!selectionBox_->visible() && held != kLength && held != kHelperVelocity && !movesNote) {
        if (touch.movedAmplyX()) timelineSlideGestureDistance(float(p.x - q.x));
        if (touch.movedAmplyY()) pianorollSlideGestureDistance(float(p.y - q.y));
        return;
    }
    // Asked only after scrolling has been dealt with, so the view still scrolls while the song is
    // rebuilt.
    if (touchRefusedWhileRebuilding()) return;
    if (selectionBox_->visible())
        selectionRectTouchMoved(inPanel(touch));
    else if (held == kLength)
        lengthModeMovedFrom(q, p);
    else if (held == kHelperVelocity)
        velocityModeMovedFrom(q, p);
    else
        noteTouchMoved(inPanel(touch));
}

void MidiEditorView::touchMovedInLowerLane(const PWTouch& touch, CGPoint p, CGPoint q) {
    const uint8_t c = touchesStartedIn(eventAreaBg_);
    if (c == 2) {
        abortSelectionIndicator();
        pinchGestureTouch1(touch, eventAreaBg_, true, false);
        return;
    }
    if (c != 1) return;
    const PWTouch shifted = inPanel(touch);
    trackTouch(p, Zone::kLowerLane);
    if (touch_.touchStartsSelectionRect && (touch.movedAmplyX() || touch.movedAmplyY())) abortSelectionIndicator();
    const int32_t held = helper_.load();
    const bool velocityLane = parameter_.load() == kVelocity;
    const bool draws = held != kMoveX && held != kMoveY && drawMode_.load();
    // touchChangesVelocity counts only in the velocity lane and touchChangesPos only in the
    // others, so a flag meant for the other kind of lane does not turn a scroll into an edit.
    const bool edits = held == kHelperVelocity || draws || selectionBox_->visible() ||
                       (touch_.touchChangesVelocity && velocityLane) || (touch_.touchChangesPos && !velocityLane);
    if (!edits) {
        if (touch.movedAmplyX()) timelineSlideGestureDistance(float(p.x - q.x));
        return;
    }
    if (touchRefusedWhileRebuilding()) return;
    if (held == kHelperVelocity) {
        velocityModeMovedFrom(q, p);
    } else if (draws) {
        if (velocityLane)
            velocityTouchMoved(shifted);
        else
            eventDrawModeTouched(shifted);
    } else if (selectionBox_->visible()) {
        selectionRectTouchMoved(shifted);
    } else if (touch_.touchChangesVelocity && velocityLane) {
        velocityTouchMoved(shifted);
    } else {
        eventSelectionTouchMoved(shifted);
    }
}

void MidiEditorView::touchMovedOnKeyboard(const PWTouch& touch, CGPoint p, CGPoint q) {
    const uint8_t c = touchesStartedIn(pianoroll_.get());
    if (c == 2)
        pinchGestureTouch1(touch, pianoroll_.get(), false, true);
    else if (c == 1 && touch.movedAmplyY())
        pianorollSlideGestureDistance(float(p.y - q.y));
    // A key sounds only while its finger stays put.
    if (touch.movedAmplyX() || touch.movedAmplyY()) releasePianorollKey();
}

// Ended

void MidiEditorView::touchEnded(const PWTouch& touch) {
    // routeTouchEnd returns early from many places. Saving and removing the id stay out here so
    // they happen whichever route was taken, and the save comes after the route has applied its
    // last change.
    routeTouchEnd(touch);
    saveTouchEdit();
    removeTouchId(touch.touchId());
}

void MidiEditorView::routeTouchEnd(const PWTouch& touch) {
    const CGPoint p = panelPoint(touch.pos()), s = panelPoint(touch.posStart());
    // A tap counts only if the finger began and lifted inside the same rectangle; sliding off
    // cancels it.
    const auto both = [&](const CGRect& rect) { return midiTouchContains(rect, p) && midiTouchContains(rect, s); };
    if (touch_.touchResizes) {
        // The resize bar also takes taps on the region's name: without a vertical drag such a tap
        // starts the rename, and the bar swallows all else.
        if (!touch.movedAmplyY() && both(panelFrame(regionNameLabel_))) renameBtnTouched();
        return;
    }
    if (both(panelFrame(btnClose_))) {
        platform::post("toggleMidiEditor");
        return;
    }
    if (touchEndedOnButtons(p, s)) return;
    if (paramListShown() && both(paramListZone())) {
        touchEndedInParamList(touch, p);
        return;
    }
    if (midiTouchContains(rulerZone(), s) && !midiTouchContains(panelFrame(btnClose_), s)) {
        if (touchesStartedIn(ruler_.get()) == 1) {
            PWTouch shifted(touch, ruler_->getAbsoluteFrame().origin);
            ruler_->touchEnded(shifted);
        }
        return;
    }
    const bool velocityHeld = helper_.load() == kHelperVelocity;
    const bool inNoteArea = midiTouchContains(panelFrame(regionBg_), s);
    // Asked only for touches from the two editing zones, so a refusal does not hold up the ruler,
    // the list or the keyboard.
    if ((inNoteArea || midiTouchContains(panelFrame(eventAreaBg_), s)) && touchEndRefused()) return;
    if (inNoteArea) {
        if (velocityHeld) return;
        trackTouch(p, Zone::kNoteArea);
        noteTouchEnded(inPanel(touch));
    } else if (midiTouchContains(panelFrame(eventAreaBg_), s)) {
        if (!velocityHeld) touchEndedInLowerLane(touch);
    } else if (midiTouchContains(panelFrame(pianoroll_.get()), s) && !paramMode_.load()) {
        releasePianorollKey();
    }
}

bool MidiEditorView::touchEndedOnButtons(CGPoint p, CGPoint s) {
    if (paramMode_.load()) return false;
    if (onButton(kTouchBtnLock, p) && onButton(kTouchBtnLock, s)) {
        lockBtnTouched();
        return true;
    }
    // The held buttons act only while held.
    if (helperButtonAt(s) != kNoHelper) {
        // Judged by the start point alone, so the button is let go wherever the finger lifts.
        setHelperBtn(kNoHelper);
        return true;
    }
    if (onButton(kTouchBtnSound, p) && onButton(kTouchBtnSound, s)) {
        soundBtnTouched();
        return true;
    }
    return false;
}

void MidiEditorView::touchEndedInParamList(const PWTouch& touch, CGPoint p) {
    const CGPoint r = platform::CGPointMinus(p, paramListZone().origin);
    // A vertical drag ends the list's scrolling, a still finger is a tap on a row, and a sideways
    // drag is neither.
    if (touch.movedAmplyY()) {
        paramList_->touchEnded(r);
        paramList_->setTouched(false);
    } else if (!touch.movedAmplyX()) {
        // The row is moved into the task, so the pointer keeps it alive until the tap is handled
        // on the main queue.
        if (std::shared_ptr<PWListRow> row = paramList_->getRowAtPoint(r))
            afterOnMain(0, [this, row = std::move(row)] { paramListRowTapped(row); });
    }
}

void MidiEditorView::touchEndedInLowerLane(const PWTouch& touch) {
    abortSelectionIndicator();
    trackTouch(panelPoint(touch.pos()), Zone::kLowerLane);
    if (!paramMode_.load()) return;
    const PWTouch shifted = inPanel(touch);
    if (parameter_.load() == kVelocity) {
        velocityTouchEnded(shifted);
        return;
    }
    const uint8_t c = touchesStartedIn(eventAreaBg_);
    const bool draw = drawMode_.load();
    if (c == 1 && draw)
        eventDrawModeTouched(shifted);
    else if (c == 1 && selectionBox_->visible())
        selectionRectTouchEnded(shifted);
    else if (c == 1)
        eventSelectionTouchEnded(shifted);
    else if (c > 1 && draw) {
        // In draw mode one of several fingers lifting ends the gesture for all of them, so a
        // leftover finger does not go on drawing.
        touches().removeAllTouches();
        clearTouches(); // their ends no longer arrive
    }
}

bool MidiEditorView::touchEndRefused() {
    // A touch that scrolled and has nothing to save is turned away silently. Other touches go
    // through touchRefusedWhileRebuilding(), which can tell the user.
    const bool onlyScrolled = !touch_.requireSaveOnTouchEnded && touch_.scrolled;
    if (onlyScrolled) return touchEdits_.wasRefused() || editRefusal().rebuildingNow();
    return touchRefusedWhileRebuilding();
}

void MidiEditorView::saveTouchEdit() {
    // Dropped here so that a refused touch cannot leave the flag set for the next gesture to save.
    if (touchEdits_.wasRefused()) touch_.requireSaveOnTouchEnded = false;
    if (!touch_.requireSaveOnTouchEnded) return;
    const std::shared_ptr<MidiTrack> track = regionTrack();
    Project::sharedInstance().saveInBackgroundWithUndoType(kUndoTypeNotesEdited, track ? track->trackNumber() : 0);
    // Cleared so that when several fingers lift one after another, the same edit makes one undo
    // step.
    touch_.requireSaveOnTouchEnded = false;
}

} // namespace tonaro
