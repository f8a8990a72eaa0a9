/*
 * Draws one region of a track and turns touches on its handles into edits of the selected regions.
 * The main thread computes the layout and the render thread draws, with the drawing lock keeping a
 * layout's vertices and a frame apart; colours, overlaps and handles have narrower locks of their
 * own. A change marks the frame, updateFrame() then lays out directly or queues one layout on the
 * main queue, and the next drawTexture() uploads the new vertices before using them. Handles are
 * made on first need, because most of the work on a region does without them. Picture keys tell
 * the cache whether an earlier picture still matches.
 */
#include "View/TrackList/RegionViewTemplate.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/RegionTemplate.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Common/VertexBuffer.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

constexpr uint32_t kInitialVertices = 64;
// Entries looked up in GuiConstants: the title and the handle offset are read as points, the two
// lower handle entries as sizes.
constexpr uint32_t kTitleEntry = 224;
constexpr uint32_t kLowerHandleSizeEntry = 225;
constexpr uint32_t kLowerHandleArrowSizeEntry = 226;
constexpr uint32_t kHandleOffsetEntry = 227;
constexpr uint8_t kAnchorLowerLeft = 0, kAnchorLowerRight = 2, kAnchorUpperLeft = 6, kAnchorTopCentre = 7,
                  kAnchorUpperRight = 8;
// A handle's touch square is at least this fraction of the view height, however small the handle
// is drawn.
constexpr double kMinTouchSizeFactor = 0.3;
constexpr float kRecordingAlpha = 0.5f;
constexpr uint32_t kManualStretchFrame = 0x71D4FC;
constexpr float kThickFrameFactor = 3;
constexpr float kInnerFrameAlpha = 0.5f;
constexpr float kRecIconSizeFactor = 0.2f;
// Added on each drawing, so a full turn takes 36 drawn frames.
constexpr float kRecIconDegreesPerFrame = 10;
constexpr float kLineAlpha = 0.6f;
constexpr float kHandleAlphaTouched = 0.95f;
constexpr float kHandleAlphaIdle = 0.6f;
constexpr double kLowerHandleMinHeightFactor = 1.2;
// In icon sizes from the upper right corner to the icon's lower left one, which leaves a gap of a
// fifth of the icon.
constexpr float kFreezeIconInset = 1.2f;

void fillRect(PWTextureManager& manager, double x, double y, double w, double h) {
    // The border strips of a tiny region come out negative: with height 6 and border width 2, fh -
    // 4 * bw is -2.
    if (w <= 0 || h <= 0) return;
    manager.drawBlankTextureWithDynamicVBOinRect(platform::CGRectMake(x, y, w, h));
}

} // namespace

// Without a manager the set stays empty; newHandles() takes an empty `handle` as the sign to look
// the textures up by name.
RegionViewTemplate::HandleTextures RegionViewTemplate::HandleTextures::named(PWTextureManager* textureManager) {
    if (!textureManager) return {};
    return {textureManager->addTextureNamed("region_handle"), textureManager->addTextureNamed("region_handle_right"),
            textureManager->addTextureNamed("region_handle_left")};
}

// Both arguments may be null. Without a manager no buffer is made and drawTexture() returns at
// once; without handle textures they are looked up when the handles are first made.
RegionViewTemplate::RegionViewTemplate(PWTextureManager* textureManager, const HandleTextures* handles)
    : PWNode(textureManager), titleLabel_(std::make_shared<PWLabel>(textureManager)) {
    setAlignment(kLowerLeftAlignment);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    titleLabel_->setFont(gc.fontSmall());
    titleLabel_->setAlignment(kAnchorUpperLeft);
    titleLabel_->setTextAlignment(PWLabel::kLeft);
    titleLabel_->setAlpha(0.8f);
    titleLabel_->setTrimming(true);
    if (handles) handleTextures_ = *handles;
    if (textureManager)
        textureManager->initVBO(&handleLineVBO_, kInitialVertices, PWVBO::kLines, false, false, false);
}

RegionViewTemplate::~RegionViewTemplate() {
    endAliveToken(); // a queued layout in progress ends first
    if (PWTextureManager* manager = textureManager()) manager->releaseVBO(&handleLineVBO_);
}

// A view that was given no song edits the one of the shared project.
Song& RegionViewTemplate::song() const {
    return song_ ? *song_ : Project::sharedInstance().song();
}

void RegionViewTemplate::setRegion(std::shared_ptr<RegionTemplate> region) {
    if (region == region_) return;
    std::shared_ptr<RegionTemplate> previous; // let go once no frame can read it
    // drawTexture() holds the same lock from start to end, so a frame sees either the old region
    // or the new one throughout.
    betweenFrames([&] { previous = std::exchange(region_, std::move(region)); });
    requestLayout();
}

void RegionViewTemplate::setTrack(std::shared_ptr<TrackTemplate> track) {
    if (track == track_) return;
    // Declared outside the lambda so that the old track is released after the lock, as in
    // setRegion().
    std::shared_ptr<TrackTemplate> previous;
    betweenFrames([&] { previous = std::exchange(track_, std::move(track)); });
    countDrawingChange();
}

// Waits for a frame in progress and holds off the next one until `change` is done. The mutex is
// recursive because addPictureKey() calls addUncountedKey(), which takes it again.
void RegionViewTemplate::betweenFrames(const std::function<void()>& change) {
    std::lock_guard<std::recursive_mutex> guard(drawingLock_);
    change();
}

void RegionViewTemplate::forceUpdate() {
    requestLayout();
}

// Only marks the view; the layout itself happens in a later updateFrame(), so several requests
// before it cost one layout.
void RegionViewTemplate::requestLayout() {
    layoutDue_.store(true); // before the mark, which the render thread reads first
    setFrameChanged(true);
}

// Look

void RegionViewTemplate::setContentColor(const PWColor& color) {
    {
        // The comparison is made under the lock too, and an equal colour returns without a count,
        // so cached pictures stay valid.
        platform::SemaphoreGuard guard(colorLock_);
        if (contentColor_ == color) return;
        contentColor_ = color.copy();
    }
    countDrawingChange();
}

void RegionViewTemplate::setContentColorSel(const PWColor& color) {
    {
        platform::SemaphoreGuard guard(colorLock_);
        if (contentColorSel_ == color) return;
        contentColorSel_ = color.copy();
    }
    countDrawingChange();
}

PWColor RegionViewTemplate::contentColor() const {
    platform::SemaphoreGuard guard(colorLock_);
    return contentColor_;
}

PWColor RegionViewTemplate::contentColorSel() const {
    platform::SemaphoreGuard guard(colorLock_);
    return contentColorSel_;
}

void RegionViewTemplate::setTopHandlesVisible(bool visible) {
    if (visible == topHandlesVisible_) return;
    {
        std::lock_guard guard(handlesLock_); // handles being made take the flag
        topHandlesVisible_ = visible;
        // Handles not made yet need nothing here: adoptHandles() reads the flag under the same
        // lock and gives them the matching state and size.
        if (handlesMade_.load(std::memory_order_relaxed)) {
            const platform::CGSize size = GuiConstants::sharedInstance().getSize(
                visible ? kLowerHandleSizeEntry : kLowerHandleArrowSizeEntry);
            for (uint8_t i : {kHandleRight, kHandleLeft}) {
                // State 0 shows the common handle texture, state 1 the left or right one that
                // newHandles() sets at index 1.
                handles_[i]->setState(visible ? 0 : 1);
                handles_[i]->setSize(size);
            }
        }
    }
    countDrawingChange();
}

void RegionViewTemplate::clearOverlappingRegions() {
    {
        platform::SemaphoreGuard guard(overlapLock_);
        if (overlappingRegions_.empty()) return;
        overlappingRegions_.clear();
    }
    countDrawingChange();
}

void RegionViewTemplate::addOverlappingRegionFrom(float from, float to) {
    {
        platform::SemaphoreGuard guard(overlapLock_);
        // A span is stored as a point, x its start and y its end, measured from the region's own
        // left edge before clipping.
        overlappingRegions_.push_back({from, to});
    }
    countDrawingChange();
}

std::vector<platform::CGPoint> RegionViewTemplate::overlappingRegions() const {
    // Returns a copy, so the caller can walk through it without the lock.
    platform::SemaphoreGuard guard(overlapLock_);
    return overlappingRegions_;
}

bool RegionViewTemplate::isMutedOrFrozen() const {
    return (region_ && region_->mute()) || (track_ && track_->frozenByTrack());
}

// Strictly left of the edge: a region that starts exactly on it is drawn unshifted.
bool RegionViewTemplate::clippedLeft() const {
    return clippingEnabled_ && storedFrame().origin.x < clippingLeftX_;
}

// Sums up what a layout depends on, for updateFrame() to compare with the last one queued. A
// region wholly inside the clip range, or wholly outside it, gives the same place wherever it
// moves, so scrolling it costs no layout.
RegionViewTemplate::Place RegionViewTemplate::placeOf(const platform::CGRect& frame) const {
    Place place;
    place.size = frame.size;
    if (const PWNodeGroup* parent = parentGroup()) place.parentWidth = parent->size().width;
    const double x = frame.origin.x, width = frame.size.width;
    const double left = clippingLeftX_, right = clippingRightX_;
    if (!clippingEnabled_ || (x > left && x + width < right)) return place;
    if (x > right || x + width < left || width <= 0) {
        place.cut = Place::Cut::kHidden;
        return place;
    }
    place.cut = Place::Cut::kPartly;
    // Measured from the region's left edge: with the clip range 0 to 500, a frame at -50 of width
    // 200 shows 50 to 200. Ten pixels further left it shows 60 to 200, a different place.
    place.shownLeft = std::max(left, x) - x;
    place.shownRight = std::min(x + width, right) - x;
    return place;
}

bool RegionViewTemplate::isManualStretch() const {
    return Project::sharedInstance().manualStretch();
}

// Handles

bool RegionViewTemplate::isLowerHandleTouched() const {
    return handleTouched_[kHandleLeft] || handleTouched_[kHandleRight];
}
bool RegionViewTemplate::isLowerLeftHandleTouched() const {
    return handleTouched_[kHandleLeft];
}
bool RegionViewTemplate::isLowerRightHandleTouched() const {
    return handleTouched_[kHandleRight];
}

// Marks the handle under `local` as touched and tells whether there is one. The handles are made
// first, since their touch squares are set when they are placed.
bool RegionViewTemplate::takeHandle(platform::CGPoint local) {
    madeHandles();
    const auto* audio = dynamic_cast<const AudioRegion*>(region_.get());
    const bool manual = audio && isManualStretch();
    // On a short audio region the two lower squares overlap and the loop below would favour the
    // same side each time. The in point decides instead: nonzero takes the left handle, zero the
    // right one.
    if (audio && !manual && platform::CGRectContainsPoint(handleTouchRects_[kHandleLeft], local) &&
        platform::CGRectContainsPoint(handleTouchRects_[kHandleRight], local)) {
        handleTouched_[audio->inPoint() != 0 ? kHandleLeft : kHandleRight] = true;
        return true;
    }
    for (uint8_t i = 0; i < kHandleCount; ++i) {
        if (!platform::CGRectContainsPoint(handleTouchRects_[i], local)) continue;
        // The first square that contains the point ends the search, so a hidden handle there makes
        // the touch miss.
        handleTouched_[i] = handles_[i]->visible();
        // Arms the notification that touchMoved() posts with the first stretch of this touch.
        if (manual && (i == kHandleLeft || i == kHandleRight)) sendStrechNotification_ = true;
        return handleTouched_[i];
    }
    return false;
}

void RegionViewTemplate::touchBegan(PWTouch& touch, uint32_t tick) {
    const platform::CGPoint origin = frame().origin;
    const platform::CGPoint local{touch.pos().x - origin.x, touch.pos().y - origin.y};
    setTouched(false);
    touchStartTick_ = tick;
    if (region_) {
        // The values at the start are kept because touchMoved() measures every edit against them
        // and not against the previous move.
        touchStartPos_ = region_->pos();
        touchStartLength_ = region_->length();
        touchStartAttack_ = region_->attackTicks();
        touchStartRelease_ = region_->releaseTicks();
        if (highlightIfSelected_ && region_->selected() && takeHandle(local)) setTouched(true);
    }
    // Leads to layoutHandles(), which derives the flags for the brighter handles from
    // handleTouched_.
    updateFrame();
}

void RegionViewTemplate::touchMoved(PWTouch& touch, uint32_t tick, uint16_t snap, uint8_t tuplet) {
    if (!touched() || !region_) return;
    SongRegionEditor editor(song());
    const bool manual = isManualStretch();
    const int64_t moved = int64_t(tick) - int64_t(touchStartTick_);
    bool stretched = false;
    if (handleTouched_[kHandleLeft]) {
        // What is still missing from the total movement, so nothing is lost to snapping: grabbed
        // at tick 1000, now at 1300, with the region moved from 960 to 1200 so far, d is 300 + 960
        // - 1200 = 60.
        const int32_t d = int32_t(moved + touchStartPos_ - region_->pos());
        if (manual)
            editor.stretchSelectedRegionsBy(d, true, snap, tuplet);
        else
            editor.changeSelectedRegionOffsetBy(d, snap, tuplet);
        stretched = manual;
    } else if (handleTouched_[kHandleRight]) {
        const int32_t d = int32_t(moved + touchStartLength_ - region_->length());
        if (manual)
            editor.stretchSelectedRegionsBy(d, false, snap, tuplet);
        else
            editor.changeSelectedRegionLengthBy(d, snap, tuplet);
        stretched = manual;
    } else if (handleTouched_[kHandleGain]) {
        const double height = size().height;
        // Gain alone follows the step since the previous touch position, as a fraction of the view
        // height; a view without height has no such fraction.
        if (height > 0)
            editor.changeSelectedRegionGainBy(float((touch.pos().y - touch.posPrev().y) / height));
    } else if (handleTouched_[kHandleAttack]) {
        editor.changeSelectedRegionAttackBy(int32_t(moved + touchStartAttack_ - region_->attackTicks()));
    } else if (handleTouched_[kHandleRelease]) {
        // The release grows as the finger goes left, hence the reversed signs: with a start value
        // of 100, a release of 140 by now and a movement of -60, d is -20, and it reaches 0 at a
        // release of 160.
        editor.changeSelectedRegionReleaseBy(int32_t(moved - touchStartRelease_ + region_->releaseTicks()));
    }
    if (stretched && sendStrechNotification_) {
        // Once per touch, however many moves follow.
        sendStrechNotification_ = false;
        platform::NotificationCenter::defaultCenter().post("stretchHandleTouched");
    }
}

void RegionViewTemplate::touchEnded(PWTouch&, uint32_t) {
    if (touched() && (handleTouched_[kHandleAttack] || handleTouched_[kHandleRelease]) && track_)
        track_->setEventCursorInvalid(true);
    setTouched(false);
    // Cleared before updateFrame(), so that the layout it runs shows the handles as idle again.
    handleTouched_.fill(false);
    sendStrechNotification_ = false;
    updateFrame();
}

// Layout

platform::CGRect RegionViewTemplate::frame() {
    // A pending change is worked out first, so that callers such as touchBegan() do not measure
    // against an outdated place.
    if (frameChanged()) updateFrameKeepingMark();
    return storedFrame();
}

// True when the top handles are drawn over the title's usual place. The layout, the drawing and
// runQueuedLayout() have to ask the same question, or the title would be laid out for handles that
// are not there.
bool RegionViewTemplate::titleBesideHandles() const {
    return region_ && highlightIfSelected_ && drawHandlesIfHighlighted_ && topHandlesVisible_ &&
           region_->selected() && !region_->recording();
}

void RegionViewTemplate::layoutTitle(bool besideHandles) {
    // Kept for drawTexture(), which asks for another layout when the selection no longer matches
    // it.
    titleLaidBesideHandles_.store(besideHandles);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGPoint p = gc.getPoint(kTitleEntry);
    double left = p.x, right = size().width - p.x;
    if (besideHandles) {
        // Right of the attack handle, up to the next top handle: the handles do not cover it.
        const auto& handles = madeHandles();
        const platform::CGRect attack = handles[kHandleAttack]->frame();
        left = std::max(left, attack.origin.x + attack.size.width + p.x);
        for (uint8_t i : {kHandleGain, kHandleRelease}) {
            const platform::CGRect next = handles[i]->frame();
            // Only a handle at or right of the title's start limits it. With p.x 6, width 300, the
            // attack handle from 10 to 30 and the gain handle at 140, the title runs from 36 to
            // 134; a gain handle at 20 would be ignored.
            if (next.origin.x >= left) right = std::min(right, next.origin.x - p.x);
        }
    }
    double width = right - left;
    // A region wider than its parent does not get a title longer than the parent can show.
    if (PWNodeGroup* parent = parentGroup()) width = std::min(width, parent->size().width);
    const double fontSize = titleLabel_->font() ? titleLabel_->font()->size() : 0;
    const platform::CGSize box{std::max(width, 0.0), fontSize};
    const platform::CGPoint at{left, size().height + p.y};
    // Unchanged, the title keeps its laid-out text and texture.
    if (!(titleLabel_->size() == box)) titleLabel_->setSize(box);
    if (!(titleLabel_->position() == at)) titleLabel_->setPosition(at);
    // Room for no more than two font sizes is too little for a readable name, so the title is
    // hidden.
    titleLabel_->setVisible(width > 2 * fontSize);
}

void RegionViewTemplate::layoutHandles(float attackX, float releaseX, float gainY) {
    {
        std::lock_guard guard(handlesLock_); // handles being made read the layout
        // Stored even when there are no handles yet, with `done` set, so that adoptHandles() can
        // place them later without another layout.
        handleLayout_ = {size().width, size().height, attackX, releaseX, gainY, true};
        if (handlesMade_.load(std::memory_order_relaxed)) placeHandles();
    }
    topHandlesTouched_ =
        handleTouched_[kHandleAttack] || handleTouched_[kHandleGain] || handleTouched_[kHandleRelease];
    bottomHandlesTouched_ = handleTouched_[kHandleLeft] || handleTouched_[kHandleRight];
}

const RegionViewTemplate::Handles& RegionViewTemplate::madeHandles() {
    // The acquire pairs with the release in adoptHandles(): a thread that reads true here also
    // sees the finished handles and may use them without the lock.
    if (handlesMade_.load(std::memory_order_acquire)) return handles_;
    // Made before the lock: a node's buffer name or a texture's load may wait for the GL lock,
    // which the drawing holds while it takes this lock. A second thread's handles are dropped.
    Handles made;
    if (handlesMadeUnderLock_.load()) {
        std::lock_guard guard(handlesLock_); // the order the lock check refuses, for its case
        made = newHandles(textureManager(), handleTextures_);
    } else {
        made = newHandles(textureManager(), handleTextures_);
    }
    adoptHandles(made);
    return handles_;
}

// Takes the set over unless another thread was first. A refused set stays in `made`, so its nodes
// are freed by the caller after the lock is released.
void RegionViewTemplate::adoptHandles(Handles& made) {
    std::lock_guard guard(handlesLock_);
    if (handlesMade_.load(std::memory_order_relaxed)) return;
    handles_.swap(made);
    const platform::CGSize lower = GuiConstants::sharedInstance().getSize(
        topHandlesVisible_ ? kLowerHandleSizeEntry : kLowerHandleArrowSizeEntry);
    for (uint8_t i : {kHandleRight, kHandleLeft}) {
        handles_[i]->setState(topHandlesVisible_ ? 0 : 1);
        // Sized before placeHandles(), which takes the left handle's height for the touch squares.
        handles_[i]->setSize(lower);
    }
    if (handleLayout_.done) placeHandles();
    // Stored last, since madeHandles() hands out handles_ without the lock as soon as this is
    // true.
    handlesMade_.store(true, std::memory_order_release);
}

// Works only from its arguments and touches no view, so runQueuedLayout() can call it while the
// view may be going away.
RegionViewTemplate::Handles RegionViewTemplate::newHandles(PWTextureManager* manager, const HandleTextures& named) {
    const HandleTextures textures = named.handle ? named : HandleTextures::named(manager);
    const uint8_t anchors[kHandleCount] = {kAnchorLowerRight, kAnchorLowerLeft, kAnchorUpperLeft,
                                           kAnchorUpperRight, kAnchorTopCentre};
    Handles handles;
    for (uint8_t i = 0; i < kHandleCount; ++i) {
        auto node = std::make_shared<PWNode>(manager);
        if (textures.handle) node->addTexture(textures.handle);
        node->setAlignment(anchors[i]);
        handles[i] = std::move(node);
    }
    handles[kHandleRight]->setTexture(textures.right, 1);
    handles[kHandleLeft]->setTexture(textures.left, 1);
    return handles;
}

// The caller holds handlesLock_ and the handles are made. Positions come from handleLayout_ and
// not from the current size, so they fit the layout that was stored.
void RegionViewTemplate::placeHandles() {
    const platform::CGPoint h = GuiConstants::sharedInstance().getPoint(kHandleOffsetEntry);
    const double w = handleLayout_.width;
    const float attackX = handleLayout_.attackX, releaseX = handleLayout_.releaseX, gainY = handleLayout_.gainY;
    handles_[kHandleRight]->setPosition({w - h.x, h.y});
    handles_[kHandleLeft]->setPosition({h.x, h.y});
    handles_[kHandleAttack]->setPosition({h.x + attackX, gainY - h.y});
    handles_[kHandleRelease]->setPosition({releaseX - h.x, gainY - h.y});
    // Halfway between attack and release: with 40 and 200 it sits at 120.
    handles_[kHandleGain]->setPosition({attackX + (releaseX - attackX) / 2, gainY - h.y});
    // In a view 200 high, a handle 40 high gets a touch square of max(40, 0.3 * 200) = 60, shifted
    // by up to 15 from the handle's origin.
    const double q = std::max(handles_[kHandleLeft]->size().height, kMinTouchSizeFactor * handleLayout_.height);
    const double shift = q / 4;
    const platform::CGPoint offsets[kHandleCount] = {
        {0, -shift}, {0, 0}, {-shift, 0}, {-shift, -shift}, {0, -shift}};
    for (uint8_t i = 0; i < kHandleCount; ++i) {
        const platform::CGPoint o = handles_[i]->frame().origin;
        handleTouchRects_[i] = platform::CGRectMake(o.x + offsets[i].x, o.y + offsets[i].y, q, q);
    }
    for (uint8_t i : {kHandleAttack, kHandleRelease, kHandleGain})
        handles_[i]->setVisible(topHandlesVisible_);
}

// Fills the line buffer with the fades and the gain level. It reads the three draw flags, so
// layout() has to set them first, and runs under the drawing lock, as the drawing uses the same
// buffer.
void RegionViewTemplate::layoutLines(float attackX, float releaseX, float gainY) {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    const float w = float(size().width);
    const float b = 2 * borderWidth_;
    // Lowered by twice the border width, so the gain line at full gain lies inside the two border
    // frames.
    const float top = gainY - b;
    // Two vertices per line: four for each fade, with its slope and its upright, and two for the
    // gain line, ten at most. The buffer has to grow to this count before putVertex() writes into
    // it.
    const uint32_t count = (drawAttackLines_ ? 4 : 0) + (drawReleaseLines_ ? 4 : 0) + (drawGainLine_ ? 2 : 0);
    if (count) PWTextureManager::growVBOMemory(&handleLineVBO_, count);
    uint32_t i = 0;
    const auto line = [&](float x1, float y1, float x2, float y2) {
        putVertex(handleLineVBO_, i++, x1, y1);
        putVertex(handleLineVBO_, i++, x2, y2);
    };
    if (drawAttackLines_) {
        line(b, b, attackX, top);
        line(attackX, b, attackX, top);
    }
    if (drawReleaseLines_) {
        line(w - b, b, releaseX, top);
        line(releaseX, b, releaseX, top);
    }
    if (drawGainLine_) line(attackX, top, releaseX, top);
    // Zero when no line is wanted, which also keeps drawHandleLinesAndHandles() from drawing the
    // buffer.
    handleLineVBO_.count = i;
    markVerticesChanged();
}

// Called from drawTexture() under the drawing lock, which has checked the manager before.
void RegionViewTemplate::uploadVertices() {
    PWTextureManager& manager = *textureManager();
    manager.resizeIndexBufferForVBO(&handleLineVBO_);
    manager.finalizeVBO(&handleLineVBO_);
}

// On the main thread the layout runs at once. On the render thread it is only queued, and an
// off-screen view returns before layoutDue_ is read, so its request is still there when it comes
// back.
void RegionViewTemplate::updateFrame() {
    PWNode::updateFrame();
    if (platform::isMainThread()) {
        layout();
        return;
    }
    // Off the screen (its row scrolled away) it is laid out once it is back: a scroll moves the
    // regions of every row.
    if (missesScreen(getAbsoluteFrame())) return;
    const Place place = placeOf(storedFrame());
    // The exchange stands first so that the request is taken in every case, even when the place
    // has changed as well.
    if (!layoutDue_.exchange(false) && place == queuedPlace_ && !layoutFollowsEveryMove()) return;
    queuedPlace_ = place;
    // One layout queued at a time: it reads the region as it is when it runs. It holds the view's
    // life, which the render thread waits for under the GL lock when it frees a view it removed
    // after a frame: the layout takes no GL lock and makes no node.
    if (layoutQueued_.exchange(true)) return;
    platform::DispatchQueue::main().async(
        [this, token = aliveToken(), manager = textureManager()] { runQueuedLayout(this, token, manager); });
}

void RegionViewTemplate::runQueuedLayout(RegionViewTemplate* view, const std::weak_ptr<AliveToken>& token,
                                         PWTextureManager* manager) {
    // The render thread frees a view it removed under the GL lock, waiting for the view's life:
    // the handles that a selected region's layout places the title beside are made outside it,
    // as a node's buffer name may wait for the GL lock. Two rounds at most.
    Handles made;
    // When the title needs handles, the first round only copies the textures and leaves, the set
    // is made outside, and the second round adopts it and lays out. If the view has gone
    // meanwhile, the block does not run, makeHandles stays false and the loop ends.
    for (;;) {
        bool makeHandles = false;
        HandleTextures textures;
        PWNodeTemplate::whileAlive(token, [&] {
            if (!made[0] && view->titleBesideHandles() && !view->handlesMade_.load()) {
                makeHandles = true;
                // Copied because the view must not be read outside whileAlive().
                textures = view->handleTextures_;
                return;
            }
            if (made[0]) view->adoptHandles(made);
            // Cleared before the layout, so that a change arriving while it runs can queue the
            // next one.
            view->layoutQueued_.store(false);
            view->layout();
        });
        if (!makeHandles) return; // a set dropped goes here, outside the view's life
        made = newHandles(manager, textures);
    }
}

// Converts the region's ticks and gain to pixels, then places the handles, fills the lines and
// lays out the title.
void RegionViewTemplate::layout() {
    float attackX = 0, releaseX = float(size().width), gainY = float(size().height);
    // A missing or empty region keeps the defaults, which put the handles at the outer corners and
    // avoid a division by zero.
    if (region_ && region_->length() > 0) {
        // With width 480 and length 1920, p is 0.25: an attack of 240 ticks ends at x 60, and a
        // release of 480 ticks starts at 480 - 120 = 360. A gain above 1 stays at the upper edge.
        const double p = size().width / region_->length();
        attackX = float(region_->attackTicks() * p);
        releaseX = float(size().width - region_->releaseTicks() * p);
        gainY = float(size().height * std::min(region_->gain(), 1.0f));
    }
    betweenFrames([&] {
        layoutHandles(attackX, releaseX, gainY);
        drawAttackLines_ = region_ && region_->attackTicks() != 0;
        drawReleaseLines_ = region_ && region_->releaseTicks() != 0;
        drawGainLine_ = region_ && region_->gain() < 1;
        layoutLines(attackX, releaseX, gainY);
    });
    layoutTitle(titleBesideHandles()); // beside the handles placed
    // Counted last, so that a picture key taken afterwards differs from those before this layout.
    countDrawingChange();
}

// Drawing

void RegionViewTemplate::drawBackground(float vw, float fh, bool sel) {
    // Paints from the visible left edge, x 0, to `vw`, with the overlapped spans in their own
    // colour.
    PWTextureManager& manager = *textureManager();
    PWColor& inherited = parentGlColor();
    const std::shared_ptr<PWTexture>& chosen = sel ? bgTextureOn_ : bgTextureOff_;
    PWTexture* texture = chosen ? chosen.get() : manager.blankTexture().get();
    // A region without a track has no colour to take and looks like a muted one.
    const PWColor c = isMutedOrFrozen() || !track_ ? muteColor_ : track_->color();
    const float a = region_->recording() ? kRecordingAlpha : 1.0f;
    const auto paint = [&](double x0, double x1, const PWColor& color, float alpha) {
        if (x1 <= x0) return;
        inherited.glColorMultipliedWithColor(&color, alpha);
        manager.drawTexture(texture, platform::CGRectMake(x0, 0, x1 - x0, fh));
    };
    platform::SemaphoreGuard guard(overlapLock_);
    if (overlappingRegions_.empty()) {
        paint(0, vw, c, a);
        return;
    }
    // Spans count from the region's own left edge, while painting starts at the clip edge: with 50
    // pixels hidden, a span from 70 to 90 is painted from 20 to 40.
    const double shift = clippedLeft() ? storedFrame().origin.x - clippingLeftX_ : 0;
    double x = 0;
    for (const platform::CGPoint& span : overlappingRegions_) {
        const double from = std::clamp(span.x + shift, 0.0, double(vw));
        const double to = std::clamp(span.y + shift, 0.0, double(vw));
        if (to <= from) continue;
        paint(x, from, c, a);
        // Starts at x where spans overlap each other, so no stretch is painted twice and blended
        // darker. For spans 20 to 40 and 30 to 60 in a width of 100, the pieces are 0-20, 20-40,
        // 40-60 and 60-100. This relies on spans added in order of their start.
        paint(std::max(from, x), to, overlappingColor_, 1.0f);
        x = std::max(x, to);
    }
    paint(x, vw, c, a);
}

void RegionViewTemplate::drawBorder(float vw, float fh, bool sel) {
    const float bw = borderWidth_;
    if (bw <= 0) return;
    PWTextureManager& manager = *textureManager();
    PWColor& inherited = parentGlColor();
    const platform::CGRect& f = storedFrame();
    // A side that is cut by the clip range gets no vertical strip, so the region looks as if it
    // went on beyond the edge.
    const bool leftShown = !clippingEnabled_ || f.origin.x >= clippingLeftX_;
    const bool rightShown = !clippingEnabled_ || f.origin.x + f.size.width <= clippingRightX_;
    // While the top handles are hidden, a selected region gets one thick frame in place of the two
    // thin ones.
    if (!topHandlesVisible_ && sel) {
        const float t = kThickFrameFactor * bw;
        const PWColor frameColor = PWColor::colorWithHex(kManualStretchFrame);
        inherited.glColorMultipliedWithColor(&frameColor);
        fillRect(manager, 0, 0, vw, t);
        fillRect(manager, 0, fh - t, vw, t);
        if (leftShown) fillRect(manager, 0, t, t, fh - 2 * t);
        if (rightShown) fillRect(manager, vw - t, t, t, fh - 2 * t);
        return;
    }
    PWColor outer = PWColor::white();
    if (!sel && track_) {
        const PWColor& tc = track_->color();
        // Half the track's colour sets an unselected region off from its background; a selected
        // one keeps the white frame.
        outer = PWColor::colorWithR(tc.r() / 2, tc.g() / 2, tc.b() / 2);
        outer.setAlpha(tc.alpha());
    }
    inherited.glColorMultipliedWithColor(&outer);
    fillRect(manager, 0, 0, vw, bw);
    fillRect(manager, 0, fh - bw, vw, bw);
    // The side strips start above the lower strip and end below the upper one, so no corner is
    // painted twice.
    if (leftShown) fillRect(manager, 0, bw, bw, fh - 2 * bw);
    if (rightShown) fillRect(manager, vw - bw, bw, bw, fh - 2 * bw);
    const PWColor inner = PWColor::white(kInnerFrameAlpha);
    inherited.glColorMultipliedWithColor(&inner);
    const float x0 = leftShown ? bw : 0;
    // The inner frame follows the outer one: with vw 100 and bw 2 it is 96 wide, or 98 from x 0
    // when the left side is cut.
    const float iw = vw - x0 - (rightShown ? bw : 0);
    fillRect(manager, x0, bw, iw, bw);
    fillRect(manager, x0, fh - 2 * bw, iw, bw);
    if (leftShown) fillRect(manager, bw, 2 * bw, bw, fh - 4 * bw);
    if (rightShown) fillRect(manager, vw - 2 * bw, 2 * bw, bw, fh - 4 * bw);
}

void RegionViewTemplate::drawRecordingIcon() {
    parentGlColor().glColor();
    const float w = float(size().width), h = float(size().height);
    // A fifth of the height, but not wider than a region that has just begun to grow.
    const float s = std::min(kRecIconSizeFactor * h, w);
    // Saved and restored, so that the rotation does not reach what is drawn after the icon.
    glPushMatrix();
    glTranslatef(w / 2, h / 2, 0);
    glRotatef(-recIconRotationAngle_, 0, 0, 1);
    if (recordingTexture_)
        textureManager()->drawTexture(recordingTexture_.get(), platform::CGRectMake(-s / 2, -s / 2, s, s));
    glPopMatrix();
    // The icon turns only because it is drawn anew each frame: addUncountedKey() refuses a picture
    // key while recording.
    recIconRotationAngle_ += kRecIconDegreesPerFrame;
}

void RegionViewTemplate::drawHandleLinesAndHandles(bool sel) {
    PWColor& inherited = parentGlColor();
    const bool anyLine = drawAttackLines_ || drawReleaseLines_ || drawGainLine_;
    if ((drawHandleLinesAlways_ || (sel && drawHandlesIfHighlighted_)) && anyLine && handleLineVBO_.count) {
        PWTexture::unbind();
        inherited.glColorWithAlpha(kLineAlpha);
        glLineWidth(handleLineWidth_);
        textureManager()->drawVBO(&handleLineVBO_);
        // The line width is GL state that outlives this call, so it goes back to 1 for later
        // drawing.
        glLineWidth(1);
        inherited.glColor();
    }
    if (!(sel && drawHandlesIfHighlighted_)) return;
    madeHandles();
    // With the top handles hidden the lower ones are fully opaque; otherwise they brighten while
    // one of them is touched.
    const float lowerAlpha = !topHandlesVisible_     ? 1.0f
                             : bottomHandlesTouched_ ? kHandleAlphaTouched
                                                     : kHandleAlphaIdle;
    // For a handle 40 high the view must be higher than 48. A handle hidden here cannot be grabbed
    // either, as takeHandle() goes by its visibility.
    const bool lowerFit = size().height > kLowerHandleMinHeightFactor * handles_[kHandleLeft]->size().height;
    for (uint8_t i : {kHandleRight, kHandleLeft}) {
        handles_[i]->setAlpha(lowerAlpha);
        handles_[i]->setVisible(lowerFit);
        handles_[i]->preRender();
        // The handles are not children of a group that would pass its colour on, so they are given
        // the inherited one by hand before each rendering.
        handles_[i]->parentGlColor() = inherited;
        handles_[i]->render();
    }
    const float topAlpha = topHandlesTouched_ ? kHandleAlphaTouched : kHandleAlphaIdle;
    for (uint8_t i : {kHandleAttack, kHandleRelease, kHandleGain}) {
        handles_[i]->setAlpha(topAlpha);
        handles_[i]->preRender();
        handles_[i]->parentGlColor() = inherited;
        handles_[i]->render();
    }
    inherited.glColor();
}

void RegionViewTemplate::drawFreezeIcon() {
    if (!freezeTexture_) return;
    const float scale = GuiConstants::sharedInstance().scaleFactorTex();
    const platform::CGSize content = freezeTexture_->contentSize();
    const double sw = content.width * scale, sh = content.height * scale;
    // Positioned by its lower left corner, 1.2 icon sizes in from the right and the upper edge.
    textureManager()->drawTexture(freezeTexture_.get(),
                                  platform::CGRectMake(size().width - kFreezeIconInset * sw,
                                                       size().height - kFreezeIconInset * sh, sw, sh));
}

// Adds everything the picture depends on and returns false when it must not be reused. The drawing
// lock keeps a layout from changing the values halfway through.
bool RegionViewTemplate::addPictureKey(PWPictureCache::Key& key) const {
    std::lock_guard<std::recursive_mutex> guard(drawingLock_);
    PWNodeTemplate::addPictureKey(key); // the node's own textures are not drawn
    key.add(uint64_t(vboChanged())).add(drawingChanges()); // the count includes each layout
    if (!region_) return true; // draws nothing
    addLookKey(key);
    return addUncountedKey(key);
}

// Adds the settings that the drawing reads directly: colours and sizes by value, textures by
// address.
void RegionViewTemplate::addLookKey(PWPictureCache::Key& key) const {
    {
        platform::SemaphoreGuard guard(colorLock_);
        key.add(contentColor_).add(contentColorSel_);
    }
    {
        platform::SemaphoreGuard guard(overlapLock_);
        // The number goes in first, so that the spans cannot be mistaken for the values that
        // follow them.
        key.add(uint64_t(overlappingRegions_.size()));
        for (const platform::CGPoint& span : overlappingRegions_)
            key.add(span.x).add(span.y);
    }
    key.add(labelColor_).add(bgTextureOff_.get()).add(bgTextureOn_.get()).add(freezeTexture_.get());
    key.add(uint64_t(clippingEnabled_)).add(double(clippingLeftX_)).add(double(clippingRightX_));
    key.add(double(borderWidth_)).add(double(handleLineWidth_)).add(uint64_t(topHandlesVisible_));
    key.add(uint64_t(drawHandleLinesAlways_)).add(uint64_t(drawHandlesIfHighlighted_));
}

// Adds what can change without this view counting a change, such as the region's selection and
// mute state or the track's colour.
bool RegionViewTemplate::addUncountedKey(PWPictureCache::Key& key) const {
    std::lock_guard<std::recursive_mutex> guard(drawingLock_);
    if (!region_) return true; // draws nothing
    const bool sel = highlightIfSelected_ && region_->selected();
    // A turning icon or visible handles have to be drawn afresh, so no key is given.
    if (region_->recording() || (sel && drawHandlesIfHighlighted_)) return false;
    key.add(region_.get()).add(uint64_t(sel)).add(uint64_t(isMutedOrFrozen()));
    key.add(track_.get());
    if (track_) key.add(track_->color()).add(static_cast<const void*>(track_->frozenByTrack().get()));
    // The title lays out its text after the region's layout, and on the main queue.
    const PWLabel& label = *titleLabel_;
    const platform::CGRect& lf = label.storedFrame();
    key.add(&label).add(label.drawingChanges()).add(uint64_t(label.visible())).add(uint64_t(label.frameChanged()));
    key.add(uint64_t(label.vboChanged())).add(lf.origin.x).add(lf.origin.y).add(lf.size.width).add(lf.size.height);
    key.add(double(label.textWidth()));
    return addContentKey(key);
}

// Holds the drawing lock for the whole drawing, so that betweenFrames() really does fall between
// two frames.
void RegionViewTemplate::drawTexture() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    std::lock_guard<std::recursive_mutex> guard(drawingLock_);
    // Done before the returns below, so new vertices are uploaded even if the region is missing or
    // clipped away; the exchange makes it happen once per change.
    if (std::exchange(verticesChanged_, false)) uploadVertices();
    if (!region_) return;
    const platform::CGRect f = storedFrame();
    const double fx = f.origin.x, fy = f.origin.y, fw = f.size.width, fh = f.size.height;
    if (clippingEnabled_ && (fx > clippingRightX_ || fx + fw < clippingLeftX_)) return;
    const bool sel = highlightIfSelected_ && region_->selected();
    PWColor& inherited = parentGlColor();
    inherited.setCurrentGlColor();
    glTranslatef(GLfloat(fx), GLfloat(fy), 0);
    const bool clipLeft = clippedLeft();
    // With the region at -50, 200 wide, and a clip range of 0 to 500, drawing starts 50 pixels in
    // and vw is min(150, 500) = 150.
    const double leftShift = clipLeft ? clippingLeftX_ - fx : 0;
    const float vw =
        float(clipLeft ? std::min(fx + fw - clippingLeftX_, double(clippingRightX_ - clippingLeftX_)) : fw);
    glTranslatef(GLfloat(leftShift), 0, 0);
    drawBackground(vw, float(fh), sel);
    PWTexture::unbind();
    {
        platform::SemaphoreGuard guard(colorLock_);
        // Muted or frozen wins over selected. The reference points into the view, so the lock is
        // held until the colour has been applied.
        const PWColor& content = isMutedOrFrozen() ? contentColorMute_
                                 : sel             ? contentColorSel_
                                                   : contentColor_;
        inherited.glColorMultipliedWithColor(&content);
    }
    drawContent();
    drawBorder(vw, float(fh), sel);
    // Back to the region's own left edge: the icon, title, lines and handles are laid out over its
    // full width and not over the visible part.
    glTranslatef(GLfloat(-leftShift), 0, 0);
    if (region_->recording()) {
        drawRecordingIcon();
    } else {
        inherited.glColorMultipliedWithColor(&labelColor_);
        // The selection shows or hides the handles: the title moves beside them in the layout
        // this asks the main thread for.
        if (titleBesideHandles() != titleLaidBesideHandles_.load()) requestLayout();
        titleLabel_->preRender();
        titleLabel_->render();
        inherited.glColor();
        drawHandleLinesAndHandles(sel);
        if (track_ && track_->frozenByTrack()) drawFreezeIcon();
    }
    // Undoes the first translation, leaving the matrix as the caller had it.
    glTranslatef(GLfloat(-fx), GLfloat(-fy), 0);
}

} // namespace tonaro
