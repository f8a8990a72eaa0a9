/*
 * Turns the touches of the draw and select tools into new regions and region selections in the
 * song. Both tools share the start tick: the first call of a touch sets it and the later ones read
 * it, so drawRegionAtPoint() comes before drawTouchMoved(), and selectionRectTouchBegan() before
 * the other rubber band calls. A drawn region belongs to its track from the first accepted move on
 * and is held here only until the touch ends. The band's corners are kept as ticks and list
 * coordinates and converted on every update, so they stay with the music while the ruler and the
 * list scroll.
 */
#include "View/TrackList/EditToolGestures.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TimelineGestures.h"
#include "View/TrackList/TrackListView.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

constexpr int32_t kSnapDown = 1;

} // namespace

void EditToolGestures::drawRegionAtPoint(platform::CGPoint p) {
    const int16_t t = view_.getTrackNumberFromY(float(p.y), false);
    if (t < 1) return;
    const auto track = view_.song_.getTrackNumber(uint16_t(t));
    if (!track || track->frozenByTrack()) return;
    const Project& project = Project::sharedInstance();
    const auto tick = uint32_t(std::max(0.0f, view_.tickAtX(p.x)));
    // Snapped down, so that the region starts on the grid line at or before the finger.
    selectionStartTick_ = float(MidiNote::quantizeTick(
        tick, view_.song_.getSnapQuantParamsForTicks(project.snapTicks(), project.snapTuplet(), kSnapDown)));
}

void EditToolGestures::drawTouchMoved(platform::CGPoint p) {
    if (view_.gestureRefusedWhileRebuilding()) return;
    Song& song = view_.song_;
    const Project& project = Project::sharedInstance();
    const uint16_t snap = project.snapTicks();
    const float e = view_.tickAtX(p.x);
    if (!drawnRegion_) {
        const int16_t t = view_.getTrackNumberFromY(float(p.y), false);
        if (t < 1 || e < 0) return;
        const auto track = song.getTrackNumber(uint16_t(t));
        // An exact type match: a track of a class derived from MidiTrack is refused too. The null
        // test has to come first, as typeid looks into the object.
        if (!track || typeid(*track) != typeid(MidiTrack) || track->frozenByTrack()) return;
        // The length change below names no region and works on the selection, so the new region
        // must be the only one selected.
        SongRegionEditor(song).deselectAllRegions();
        auto region = std::make_shared<MidiRegion>();
        region->setPos(uint32_t(selectionStartTick_));
        region->setName(track->name(), false);
        region->setLength(snap);
        region->setSelected(true);
        track->addRegion(region);
        track->calculateEventsAndNotify(true);
        drawnRegion_ = std::move(region);
        view_.requireSaveOnTouchEnded_ = true;
        view_.currentUndoType_ = TrackListView::kUndoTypeRegionDrawn;
    }
    const int64_t pos = drawnRegion_->pos(), length = drawnRegion_->length();
    int64_t d = int64_t(e) - pos - length;
    // The editor takes a difference, not a length. With pos 960, length 240 and the finger at tick
    // 1500, d is 300 and the length becomes 540; closer than one snap step to the start, or left
    // of it, the length is held at one step.
    if (int64_t(e) - pos < snap) d = snap - length;
    SongRegionEditor(song).changeSelectedRegionLengthBy(int32_t(d), snap, project.snapTuplet());
    view_.ruler_->autoScrollForTick(uint32_t(std::max(0.0f, e)));
}

void EditToolGestures::drawTouchEnded() {
    TimelineGestures& timeline = view_.timelineGestures();
    // Handed over while drawnRegion_ still holds the region; the pointer is null if no move made
    // one.
    timeline.retouchRegion(drawnRegion_.get());
    drawnRegion_.reset();
    view_.setDrawMode(false);
    platform::NotificationCenter::defaultCenter().post("endDrawMode");
    platform::NotificationCenter::defaultCenter().post("trackListModeChanged");
    timeline.regionTapped();
}

void EditToolGestures::selectionRectTouchBegan(platform::CGPoint p) {
    view_.timelineGestures().setTouchedRegionView(nullptr);
    selectionStartTick_ = selectionEndTick_ = view_.tickAtX(p.x);
    // Relative to the list's origin, so that the corner keeps its row when the list scrolls: with
    // the origin at -100, a touch at y 250 is stored as 350.
    selectionStartY_ = selectionEndY_ = float(p.y - view_.groupList_->frame().origin.y);
    view_.selectionNode_->setVisible(true);
    updateSelectionRect();
}

void EditToolGestures::selectionRectTouchMoved(platform::CGPoint p) {
    selectionEndTick_ = view_.tickAtX(p.x);
    selectionEndY_ = float(p.y - view_.groupList_->frame().origin.y);
    view_.ruler_->autoScrollForTick(uint32_t(std::max(0.0f, selectionEndTick_)));
    view_.autoScrollVertically(float(p.y));
    updateSelectionRect();
}

void EditToolGestures::updateSelectionRect() {
    view_.setAllowRendering(false);
    const SongRulerNode& ruler = *view_.ruler_;
    const float from = std::min(selectionStartTick_, selectionEndTick_),
                to = std::max(selectionStartTick_, selectionEndTick_);
    // A start scrolled out to the left is held at the ruler's left edge, so the band does not run
    // over what lies beside it.
    const double left = view_.node(TrackListView::Node::kRulerBg).frame().origin.x +
                        std::max(0.0, double(ruler.getXfromTick(std::nearbyint(from))));
    const double right =
        view_.groupTop_->frame().origin.x + view_.ruler_->frame().origin.x + double(ruler.getXfromTick(to));
    SelectionRectNode& rect = *view_.selectionNode_;
    rect.setSize({right - left, std::fabs(double(selectionEndY_ - selectionStartY_))});
    rect.setPosition({left, double(std::min(selectionStartY_, selectionEndY_))});
    view_.setAllowRendering(true);
}

void EditToolGestures::selectionRectTouchEnded(const PWTouch& touch) {
    Song& song = view_.song_;
    const float listY = float(view_.groupList_->frame().origin.y);
    // The larger y gives the first track, as rows with higher numbers lie at smaller y.
    const int16_t g = view_.getTrackNumberFromY(listY + std::max(selectionStartY_, selectionEndY_), false);
    const int16_t h = view_.getTrackNumberFromY(listY + std::min(selectionStartY_, selectionEndY_), false);
    const bool tap = !touch.movedAmplyX() && !touch.movedAmplyY();
    std::optional<Song::RegionList> regions;
    if (g >= 1 || h >= 1) {
        const auto first = uint16_t(g < 1 ? 1 : g);
        // A corner outside the rows stands for the nearest end of the list: among five tracks, a
        // band from above row 1 (g = 0) down to row 3 covers tracks 1 to 3, and one ending below
        // the last row reaches track 5.
        const auto last = uint16_t(h >= 1 ? h : song.getTrackCount());
        const float from = std::min(selectionStartTick_, selectionEndTick_),
                    to = std::max(selectionStartTick_, selectionEndTick_);
        // Rounded outwards to whole ticks, so even a tap at tick 100.4 asks for the range 100 to
        // 101 and not for an empty one.
        regions = song.getRegionsFrom(uint32_t(std::max(0.0f, std::floor(from))),
                                      uint32_t(std::max(0.0f, std::ceil(to))), first, last);
    }
    if (regions && !regions->empty()) {
        for (const auto& region : *regions)
            region->setSelected(tap ? !region->selected() : true);
    } else if (tap) {
        SongRegionEditor(song).deselectAllRegions();
    }
    // A tap keeps the tool on, so that further regions can be toggled one by one.
    if (!tap) view_.setSelectMode(false);
    view_.selectionNode_->setVisible(false);
    platform::NotificationCenter::defaultCenter().post("trackListModeChanged");
}

} // namespace tonaro
