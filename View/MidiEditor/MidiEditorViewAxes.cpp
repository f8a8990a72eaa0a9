// The MIDI editor's two axes: the ruler's tick range with the playhead and the snap grid,
// and the key range shared by the note area and the keyboard.

#include <algorithm>
#include <cmath>

#include "Model/Project/MidiRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/GuiConstants.h"
#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorLayout.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/MidiEditor/PianorollNode.h"
#include "View/TrackList/SongRulerGridNode.h"
#include "View/TrackList/SongRulerNode.h"

namespace tonaro {

namespace {

// Positions the playhead and the region, velocity and event nodes from the ruler's tick range, and
// keeps the note area and the keyboard on one key range. Ruler and grid calls convert ticks to
// pixels, and updateGrid refreshes the playhead before it lays out the nodes. Vertical scrolling
// goes through keyStartDest_: scrollToKey stores the target there, zoomToKeyRange limits the range
// by it, and updatePianorollInertia eases both nodes towards it.
constexpr uint8_t kPlayheadStride = 3;
constexpr float kPageAt = 0.85f;
constexpr float kKeyCount = 128;
constexpr float kFewestKeys = 8;
constexpr uint8_t kNoSnapDivision = 7;

} // namespace

void MidiEditorView::updatePlayhead() {
    if (!visible()) return;
    const bool playing = services_.playing();
    if (playing) {
        // While playing, two of three calls stop here. When stopped, each call goes on, so a moved
        // cursor shows at once.
        if (++playheadUpdateStride_ < kPlayheadStride) return;
    }
    playheadUpdateStride_.store(0);
    Song& song = Project::sharedInstance().song();
    const int32_t cursor = song.cursor();
    // During the count-in the marker stays where it was last drawn.
    if (services_.precounting()) return;
    const bool editing = touch_.touchChangesVelocity.load() || touch_.touchChangesLength.load() ||
                         touch_.touchChangesPos.load();
    // Paging would move the notes away under a finger that is editing, so any running velocity,
    // length or position edit holds it back.
    if (followPlayhead_.load() && !viewLocked_.load() && !editing && playing && !services_.recording()) {
        const float start = ruler_->startTick(), end = ruler_->endTick();
        // The view pages when the cursor lies left of it or has passed 85 percent of it. With
        // ticks 0 to 1000 visible, that is beyond tick 850, and only if the visible end is not
        // past the song's real length.
        if (start > float(cursor))
            ruler_->zoomToPlayheadAnimated(true);
        else if (float(cursor) > start + kPageAt * (end - start) && end <= float(song.getRealLength()))
            ruler_->zoomToPlayheadAnimated(true);
    }
    const float x = std::round(ruler_->getXfromTick(float(cursor)));
    const float half = float(playhead_->size().width) / 2;
    // Half the marker's width is allowed on both sides, so it slides out at the edges instead of
    // vanishing while partly visible.
    const bool shown = x > -half && x < float(ruler_->size().width) + half;
    playhead_->setVisible(shown);
    if (shown) playhead_->setPosition({groupRuler_->position().x + x, 0});
}

void MidiEditorView::updateGrid(RulerGridData*, uint8_t) {
    updatePlayhead();
    const double H = rootGroup()->size().height;
    // P is the height of the parameter area, a share of what the ruler leaves. Notes start at P.
    // The velocity node lies below with a margin of C at both ends: with P 200 and C 20 it is 160
    // high and starts 20 above the grid's origin.
    const double P = (H - gc_.getSize(midi_editor_layout::kEntryRulerHeight).height) * paramAreaHeight_.load();
    const double C = gc_.getSize(midi_editor_layout::kEntryCover).height;
    const std::shared_ptr<MidiRegion> shown = region();
    const double w = shown ? ruler_->convertTicksToPx(float(shown->length())) : 0;
    const double x = shown ? ruler_->getXfromTick(float(shown->pos())) : 0;
    const platform::CGPoint grid = timelineGrid_->position();
    const double gridH = timelineGrid_->size().height;
    regionNode_->setSize({w, std::max(0.0, gridH - P)});
    regionNode_->setPosition({grid.x + x, grid.y + P});
    velocityNode_->setSize({w, std::max(0.0, P - 2 * C)});
    velocityNode_->setPosition({grid.x + x, grid.y + C});
    eventNode_->setStartTick(ruler_->startTick(), ruler_->endTick());
}

void MidiEditorView::updateSnapTicks() {
    const Project& project = Project::sharedInstance();
    const uint16_t snap = project.snapTicks();
    const uint8_t tuplet = project.snapTuplet();
    ruler_->setSnapTicks(snap);
    // A snap of 0 leaves the division at 7, which is also the upper limit for very fine snaps.
    uint8_t d = kNoSnapDivision;
    if (snap > 0) {
        // Each division halves the bar: with 1920 ticks per bar, a snap of 120 gives log2(16) = 4.
        // Values between are cut down, so 160 gives 3, and a snap longer than a bar gives 0.
        const double q = std::log2(double(project.song().ticksPerBar()) / snap);
        d = q < 0 ? 0 : uint8_t(std::min(q, double(kNoSnapDivision)));
    }
    // With a tuplet the ruler goes one division finer than the grid, but no further than 6: 4
    // becomes 5, while 5, 6 and 7 become 6.
    ruler_->setLastVisibleDivision(tuplet != 1 ? d : (d < 5 ? uint8_t(d + 1) : uint8_t(6)));
    ruler_->setSnapTuplet(tuplet);
    timelineGrid_->setLastVisibleDivision(d);
    // Read back from the ruler, so the ruler's tuplet has to be set first.
    timelineGrid_->setSnapTuplet(ruler_->snapTuplet());
    ruler_->calculateVisibleGrid();
}

void MidiEditorView::autoZoom(bool horizontal, bool vertical) {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return;
    if (vertical) {
        // Rounds outwards to whole octaves: keys 50 to 70 give 4 and 6, so 24 keys from key 48.
        float lo = std::floor(shown->getLowestKey() / 12.0f), hi = std::ceil(shown->getHighestKey() / 12.0f);
        if (hi < lo) lo = hi = 5;
        float range = (hi - lo) * 12;
        if (range > 127 || range < kFewestKeys) range = kFewestKeys;
        // Zoom comes before scroll, because scrollToKey limits the start by the region node's
        // current range.
        zoomToKeyRange(range);
        scrollToKey(lo * 12, false);
    }
    if (horizontal) ruler_->setStartTick(float(shown->pos()), float(shown->pos() + shown->length()), false);
}

void MidiEditorView::centerPlayhead() {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return;
    const Song& song = Project::sharedInstance().song();
    const int64_t beat = song.ticksPerBeat(), cursor = song.cursor();
    // Signed 64-bit values let the lower bound go below zero for a region at the song's start. The
    // playhead is centred only within one beat of the region.
    const int64_t from = int64_t(shown->pos()) - beat, to = int64_t(shown->pos()) + shown->length() + beat;
    if (cursor >= from && cursor <= to) ruler_->zoomToPlayheadAnimated(true);
}

// Limits the start so that the view ends at key 128 at most. An animated call only stores the
// target and leaves the movement to updatePianorollInertia; otherwise both nodes jump there at
// once.
void MidiEditorView::scrollToKey(float key, bool animated) {
    const float dest = std::clamp(key, 0.0f, std::max(0.0f, kKeyCount - regionNode_->keyRange()));
    keyStartDest_.store(dest);
    if (animated) return;
    regionNode_->setKeyStart(dest);
    pianoroll_->setKeyStart(dest);
}

void MidiEditorView::zoomToKeyRange(float keys) {
    const float dest = keyStartDest_.load();
    // A range reaching past the top is cut to the keys left above the start, but not below 8: from
    // key 100, 40 keys become 28.
    float range = dest + keys > 127 ? std::max(kKeyCount - dest, kFewestKeys) : keys;
    range = std::min(range, kKeyCount);
    regionNode_->setKeyRange(range);
    // The keyboard takes the range the region node reports, not the requested one, so the two rows
    // of keys stay aligned.
    pianoroll_->setKeyRange(regionNode_->keyRange());
}

bool MidiEditorView::needsInertiaStep() const {
    return keyStartDest_.load() != regionNode_->keyStart();
}

// Each step covers half the remaining way. With 40 keys on 400 pixels, a pixel is 0.1 key: a
// distance of 4 shrinks to 2, 1, 0.5 and so on until it is within 0.1.
void MidiEditorView::updatePianorollInertia() {
    const float dest = keyStartDest_.load();
    const float d = dest - pianoroll_->keyStart();
    const float height = float(pianoroll_->size().height);
    const float pixel = height > 0 ? pianoroll_->keyRange() / height : 0;
    if (std::fabs(d) > pixel) {
        const float key = std::clamp(regionNode_->keyStart() + d * 0.5f, 0.0f, 127.0f);
        regionNode_->setKeyStart(key);
        pianoroll_->setKeyStart(key);
    } else if (d != 0 || regionNode_->keyStart() != dest) {
        // The last step assigns the target itself. Halving alone would leave a remainder, and
        // needsInertiaStep compares for exact equality.
        regionNode_->setKeyStart(dest);
        pianoroll_->setKeyStart(dest);
    }
}

} // namespace tonaro
