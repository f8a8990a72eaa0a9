// The MIDI editor's note editing by touch: drawing notes, taps that select, toggle or
// delete, moves and length drags of the selection, and the held tool buttons.

#include <algorithm>
#include <cmath>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/MidiEditor/PianorollNode.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerNode.h"

namespace tonaro {

using platform::CGPoint;

namespace {

// Edits the region's notes by touch, with touchedNote_ and the flags in touch_ carrying the
// decision from one phase to the next. The beginning of a touch finds or draws a note and decides
// between a move, a length drag and a rubber band. Moves measure from the touch's start, quantize,
// stay inside the region and apply the difference to the selection; a real change cancels the
// pending tap action and requests a save. The end of the touch carries out taps that are still
// pending, then clears the state. Held tool buttons, kept in helper_, restrict or replace these
// drags.
constexpr uint8_t kDrawnNoteVelocity = 100;
constexpr double kDrawLengthSpanFactor = 0.04;
constexpr double kDoubleTapSeconds = 0.5;
constexpr double kGripHandleWidths = 1.1;
// The snap-down and the nearest-line modes of the song's quantize record.
constexpr int32_t kQuantizeNearest = 0, kQuantizeDown = 1;

// The tick is limited before it becomes unsigned, so a drag to -30 quantizes from 0 and does not
// wrap to a huge position. The project's snap settings are read anew at each call, and a change of
// grid applies in the middle of a drag.
uint32_t quantizedTick(int64_t tick, int32_t mode) {
    const Project& project = Project::sharedInstance();
    const uint32_t t = uint32_t(std::clamp<int64_t>(tick, 0, INT32_MAX));
    const QuantParams q = project.song().getSnapQuantParamsForTicks(project.snapTicks(), project.snapTuplet(), mode);
    return MidiNote::quantizeTick(t, q);
}

// The lane value carries the key in its whole part, so 60.9 is still key 60. Values beyond the
// keyboard end on key 0 or 127.
uint8_t keyOf(float value) {
    return uint8_t(std::clamp(std::trunc(value), 0.0f, 127.0f));
}

// The tick just after the last one covered. Adding in 64 bits keeps the sum from wrapping and
// allows signed differences.
int64_t endOf(const MidiNote& note) {
    return int64_t(note.pos()) + note.length();
}

int64_t endOf(const MidiRegion& region) {
    return int64_t(region.pos()) + region.length();
}

} // namespace

uint32_t MidiEditorView::snapDown(int64_t tick) const {
    return quantizedTick(tick, kQuantizeDown);
}

uint32_t MidiEditorView::snapNearest(int64_t tick) const {
    return quantizedTick(tick, kQuantizeNearest);
}

// The region and velocity nodes both show the notes, so a change to a note has to mark both.
void MidiEditorView::redrawNotes() {
    regionNode_->setFrameChanged(true);
    velocityNode_->setFrameChanged(true);
}

void MidiEditorView::rebuildTrackEvents() {
    if (const std::shared_ptr<MidiTrack> track = regionTrack()) track->calculateEventsAndNotify(true);
}

// With snapping on, a drawn note fills one grid step. Otherwise it takes 4 percent of the visible
// span and picks the shortest note value whose length times 1.5 still covers that. For 16 visible
// beats of 480 ticks this is 0.64 beat; 6/16 is too small and 6/8 is enough, so the result is an
// eighth of 240 ticks. Above 3 beats it becomes a whole bar.
uint32_t MidiEditorView::getDrawNoteLength() const {
    const Project& project = Project::sharedInstance();
    if (project.snapTicks() > 0) return uint32_t(project.getGridTicks());
    const Song& song = project.song();
    const double beat = song.ticksPerBeat();
    const double b = double(ruler_->endTick() - ruler_->startTick()) * kDrawLengthSpanFactor / beat;
    for (const double d : {64.0, 32.0, 16.0, 8.0, 4.0, 2.0})
        if (b <= 6 / d) return uint32_t(beat * 4 / d);
    return song.ticksPerBar();
}

// Began

void MidiEditorView::noteTouchBegan(CGPoint p) {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return;
    touchedNote_ = regionNode_->getNoteAtPos(p);
    const bool draw = drawMode_.load();
    const uint32_t tick = touch_.touchStartTick;
    // Drawing and touching notes need a start inside the region. A touch on empty space in select
    // mode passes, because a rubber band may begin outside it.
    if ((draw || touchedNote_) && (tick < shown->pos() || int64_t(tick) >= endOf(*shown))) return;
    if (draw && touchedNote_) {
        if (touchedNote_->selected())
            playKey(touchedNote_->key(), touchedNote_->velocity());
        else
            selectTouchedNote(true, false);
        touch_.tapDeletesNote = true;
        // The selection is asked again because the lines above may just have selected the note. In
        // draw mode a fresh note can thus be dragged at once, while in select mode it must have
        // been selected by an earlier touch.
        if (touchedNote_->selected()) {
            if (regionNode_->isPoint(p, *touchedNote_))
                touch_.touchChangesLength = true;
            else
                touch_.touchChangesPos = true;
        }
    } else if (draw) {
        drawNoteAt(*shown);
    } else if (touchedNote_) {
        touch_.tapTogglesSelection = true;
        if (touchedNote_->selected()) {
            playKey(touchedNote_->key(), touchedNote_->velocity());
            if (regionNode_->isPoint(p, *touchedNote_))
                touch_.touchChangesLength = true;
            else
                touch_.touchChangesPos = true;
        }
    } else {
        // The grip beyond a selected note's end, else a rubber band.
        const CGPoint beside{p.x - kGripHandleWidths * regionNode_->getHandleSize().width, p.y};
        const std::shared_ptr<MidiNote> left = regionNode_->getNoteAtPos(beside);
        // The shifted point finds the note to the left, but the real point must still lie on its
        // grip, and the note must be selected because the length drag changes the selection.
        if (left && left->selected() && regionNode_->isPoint(p, *left)) {
            touchedNote_ = left;
            touch_.touchChangesLength = true;
        } else {
            // p is relative to the region node; adding the node's position gives the coordinates
            // the rubber band works in.
            const CGPoint origin = regionNode_->position();
            selectionRectTouchBegan({p.x + origin.x, p.y + origin.y});
        }
    }
    if (touch_.touchChangesPos || touch_.touchChangesLength) startChangingTouchedNote();
}

void MidiEditorView::drawNoteAt(MidiRegion& shown) {
    auto note = std::make_shared<MidiNote>();
    note->setPos(snapDown(touch_.touchStartTick));
    note->setLength(getDrawNoteLength());
    note->setKey(keyOf(touch_.touchStartValue));
    note->setVelocity(kDrawnNoteVelocity);
    shown.addNote(note);
    touchedNote_ = note;
    // The new note must be selected, since the length drag that follows changes the selected
    // notes.
    selectTouchedNote(true, false);
    rebuildTrackEvents();
    const bool snapping = Project::sharedInstance().snapTicks() > 0;
    // With snapping, the start moves to the note's end so that the end follows the finger: a note
    // at 480 with length 240 starts from 720, and a finger at 970 gives 240 + 970 - 720 = 490,
    // which snaps to 480. Without snapping, the drawn length grows by the finger's distance from
    // the note's start.
    touch_.touchStartTick = note->pos() + (snapping ? note->length() : 0);
    touch_.requireSaveOnTouchEnded = true;
    touch_.touchChangesLength = true;
}

void MidiEditorView::startChangingTouchedNote() {
    if (!touchedNote_) return;
    const MidiNote& note = *touchedNote_;
    // touchStartEventPos has two meanings: the length for a length drag, the position for a move.
    // The flags must therefore be set before this is called.
    touch_.touchStartEventPos = touch_.touchChangesLength ? note.length() : note.pos();
    touch_.touchStartEventValue = note.key();
    regionNode_->setCrosshairKey(note.key());
    regionNode_->setCrosshairStartTick(float(note.pos()));
    regionNode_->setCrosshairEndTick(float(endOf(note)));
    regionNode_->setDrawCrosshair(true);
}

// Moved

void MidiEditorView::noteTouchMoved(const PWTouch& touch) {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown || !touchedNote_) return;
    const int32_t held = helper_.load();
    // A held move button takes precedence over a length drag begun on the grip.
    if (touch_.touchChangesPos || held == kMoveX || held == kMoveY)
        moveTouchedSelection(*shown);
    else if (touch_.touchChangesLength)
        dragTouchedLength(*shown);
    rebuildTrackEvents();
    autoScroll(touch);
    redrawNotes();
}

void MidiEditorView::moveTouchedSelection(MidiRegion& shown) {
    MidiNote& note = *touchedNote_;
    const int64_t t =
        snapDown(int64_t(touch_.touchStartEventPos) + touch_.touchCurrentTick - int64_t(touch_.touchStartTick));
    // The touched note gives the step, and the last selected note limits it for the group. If the
    // region ends at 3840 and that note at 3600, a step of 480 becomes 240.
    int64_t dt = t - int64_t(note.pos());
    // Never past the region's end; the model keeps the start inside the region.
    if (const std::shared_ptr<MidiNote> last = shown.getLastSelectedNote(); last && endOf(*last) + dt > endOf(shown))
        dt = endOf(shown) - endOf(*last);
    // The start is cut to its whole key but the current value is not, so the note changes key
    // exactly where the finger crosses a key's edge. From 60.7 to 61.1 a note on 60 goes to 61,
    // although the finger moved by only 0.4.
    const int64_t k = int64_t(touch_.touchStartEventValue + touch_.touchCurrentValue - std::trunc(touch_.touchStartValue));
    int64_t dk = k - note.key();
    const int64_t highest = shown.getHighestSelectedKey(), lowest = shown.getLowestSelectedKey();
    // The highest and lowest selected keys stop the whole group, keeping its intervals. With a
    // highest key of 120, a step of 10 becomes 7.
    if (highest + dk >= 128)
        dk = 127 - highest;
    else if (lowest + dk < 0)
        dk = -lowest;
    const int32_t held = helper_.load();
    if (held == kMoveY) dt = 0;
    if (held == kMoveX) dk = 0;
    // Returning before the flags are cleared lets a finger that trembles within one grid step and
    // key still count as a tap.
    if (dt == 0 && dk == 0) return;
    touch_.requireSaveOnTouchEnded = true;
    touch_.tapDeletesNote = false;
    touch_.tapTogglesSelection = false;
    const MidiRegion::NoteList selected = shown.getSelectedNotes();
    // Keys are released before the move, while the notes still hold their old keys, and pressed
    // after it. Two separate passes keep the release of one note from lifting a key that another
    // has just moved to.
    for (const auto& n : selected) pianoroll_->setKey(n->key(), false);
    shown.moveNotes(selected, int32_t(dt), int16_t(dk), false);
    for (const auto& n : selected) pianoroll_->setKey(n->key(), true);
    regionNode_->setCrosshairKey(note.key());
    regionNode_->setCrosshairStartTick(float(note.pos()));
    regionNode_->setCrosshairEndTick(float(endOf(note)));
    if (dk != 0) playKey(note.key(), note.velocity());
}

void MidiEditorView::dragTouchedLength(MidiRegion& shown) {
    MidiNote& note = *touchedNote_;
    int64_t c = int64_t(touch_.touchStartEventPos) + touch_.touchCurrentTick - int64_t(touch_.touchStartTick);
    // The length itself is quantized, not the note's end, so a note starting off the grid gets a
    // length of whole grid steps.
    if (c >= 1) c = snapNearest(c);
    // Never below one grid step by dragging; less than half a step keeps the length.
    const int64_t g = int64_t(Project::sharedInstance().getGridTicks());
    if (c < g) c = 2 * c > g ? g : int64_t(note.length());
    int64_t dl = c - int64_t(note.length());
    if (shown.getNumSelectedNotes() == 1 && endOf(note) + dl > endOf(shown)) dl = endOf(shown) - endOf(note);
    if (dl == 0) return;
    shown.changeSelectedNoteLengthsByTicks(int32_t(dl));
    touch_.requireSaveOnTouchEnded = true;
    touch_.tapDeletesNote = false;
    touch_.tapTogglesSelection = false;
    regionNode_->setCrosshairStartTick(float(note.pos()));
    regionNode_->setCrosshairEndTick(float(endOf(note)));
}

// Ended

void MidiEditorView::noteTouchEnded(const PWTouch& touch) {
    const bool tap = !touch.movedAmplyX() && !touch.movedAmplyY();
    if (touchedNote_) regionNode_->setDrawCrosshair(false);
    if (drawMode_.load())
        noteTapEndedInDrawMode(tap);
    else
        noteTapEndedInSelectMode(touch, tap);
    // The state is cleared after the tap handlers have run, because they still need touchedNote_
    // and its flags.
    touch_.touchChangesPos = false;
    touch_.touchChangesLength = false;
    touch_.touchChangesVelocity = false;
    touchedNote_.reset();
}

void MidiEditorView::noteTapEndedInSelectMode(const PWTouch& touch, bool tap) {
    abortSelectionIndicator();
    if (touchedNote_) {
        if (tap && touch_.tapTogglesSelection) selectTouchedNote(false, true);
    } else if (selectionBox_->visible()) {
        selectionRectTouchEnded(touch);
    } else {
        // Clearing comes first, so a double tap on empty space ends with all notes selected.
        if (!touch_.preventDeselectOnTouchEnded) selectAllNotes(false);
        if (tap && isDoubleTap(touch.pos(), touch.amplyMoveThreshold())) selectAllNotes(true);
    }
}

void MidiEditorView::noteTapEndedInDrawMode(bool tap) {
    if (!tap) return;
    if (touchedNote_) {
        // This flag is set when the touch began on an existing note and cleared by any move or
        // length change. The selection is erased, which holds the touched note since the touch
        // began. drawNoteAt does not set the flag, so a tap that draws a note does not ask for its
        // removal.
        if (touch_.tapDeletesNote) {
            eraseSelectionAnimated(true);
            touch_.tapDeletesNote = false;
        } else if (touch_.tapTogglesSelection) {
            selectTouchedNote(false, true);
        }
        return;
    }
    if (touch_.preventDeselectOnTouchEnded) return;
    if (const std::shared_ptr<MidiRegion> shown = region()) shown->selectAllNotes(false);
    redrawNotes();
    pianoroll_->setAllKeysUp();
    platform::post("midiEditorModeChanged");
}

// Tests and records in one call, so call it once for a finished tap. A match clears the stored
// time, where 0 means no earlier tap, so a third quick tap starts a new pair. The note and
// lower-lane handlers share the stored tap.
bool MidiEditorView::isDoubleTap(CGPoint p, float threshold) {
    const PWThread& clock = pixwell_.textureManager().renderThread();
    const CGPoint last = touch_.lastTouchPos;
    const bool near = std::fabs(p.x - last.x) < threshold && std::fabs(p.y - last.y) < threshold;
    if (near && touch_.lastTouchTime != 0 && clock.getElapsedSecondsSince(touch_.lastTouchTime) < kDoubleTapSeconds) {
        touch_.lastTouchTime = 0;
        touch_.lastTouchPos = {0, 0};
        return true;
    }
    touch_.lastTouchTime = clock.getMachTime();
    touch_.lastTouchPos = p;
    return false;
}

// Held tool buttons

void MidiEditorView::setHelperBtn(int32_t button) {
    // A repeated call with the same button must not reset the start values in the middle of a
    // drag. On a real change they are taken again, as the distance covered so far belongs to the
    // previous tool.
    if (button == helper_.load()) return;
    helper_.store(button);
    updateTouchStartEventCoords();
    // A finger already on the notes continues from where it is now.
    PWNode* area = paramMode_.load() ? eventAreaBg_ : regionBg_;
    const PWTouchHandler::Touches held = touches().getTouchesWithStartPosInRect(area->getAbsoluteFrame());
    if (!held.empty()) updateTouchStartCoords(panelPoint(held.front()->pos()));
    update();
}

void MidiEditorView::lengthModeMovedFrom(CGPoint, CGPoint p) {
    const std::shared_ptr<MidiRegion> shown = region();
    if (helper_.load() != kLength || !shown || !touchedNote_) return;
    MidiNote& note = *touchedNote_;
    const int64_t t = int64_t(tickAtPanelX(p.x));
    // As in dragTouchedLength, touchStartEventPos must hold the length at the start of the drag.
    // The previous point is not used, so rounding does not add up.
    const int64_t c = snapNearest(t + int64_t(touch_.touchStartEventPos) - int64_t(touch_.touchStartTick));
    int64_t dl = c - int64_t(note.length());
    // The last selected note decides how far the lengths may grow before the region's end.
    if (const std::shared_ptr<MidiNote> last = shown->getLastSelectedNote(); last && endOf(*last) + dl > endOf(*shown))
        dl = endOf(*shown) - endOf(*last);
    if (dl != 0) {
        shown->changeSelectedNoteLengthsByTicks(int32_t(dl));
        touch_.requireSaveOnTouchEnded = true;
        regionNode_->setCrosshairStartTick(float(note.pos()));
        regionNode_->setCrosshairEndTick(float(endOf(note)));
    }
    rebuildTrackEvents();
    redrawNotes();
}

void MidiEditorView::velocityModeMovedFrom(CGPoint q, CGPoint p) {
    const std::shared_ptr<MidiRegion> shown = region();
    if (helper_.load() != kHelperVelocity || !shown) return;
    // One step per point of vertical movement; fractions are dropped at each move.
    const int32_t d = int32_t(std::trunc((p.y - q.y) / pixwell_.screenScale()));
    if (d != 0 && shown->areNotesSelected()) {
        shown->changeSelectedNoteVelocityBy(int16_t(std::clamp(d, -127, 127)));
        if (const std::shared_ptr<MidiTrack> track = regionTrack()) track->updateEventVelocity();
        touch_.requireSaveOnTouchEnded = true;
    }
    redrawNotes();
}

} // namespace tonaro
