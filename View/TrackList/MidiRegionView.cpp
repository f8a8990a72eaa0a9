/*
 * Lays out the notes of a MIDI region as rectangles in one vertex buffer and draws them as the
 * content part of the region view. The main thread's layout() sets the key range and then fills
 * the buffer, both under the drawing lock; the next drawing uploads the buffer and then draws from
 * it. The notes are read under their own lock, taken inside the drawing lock, and that nesting
 * must stay the same wherever both are held.
 */
#include "View/TrackList/MidiRegionView.h"

#include <algorithm>
#include <cstring>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/VertexBuffer.h"

namespace tonaro {

namespace {

constexpr uint32_t kInitialVertices = 64;
// One vertex per corner; has to match the putVertex() calls in layoutNotes(), whose room check
// counts in this unit.
constexpr uint32_t kVerticesPerNote = 4;
constexpr int kHighestKey = 127;

} // namespace

MidiRegionView::MidiRegionView(PWTextureManager* textureManager, const HandleTextures* handles)
    : RegionViewTemplate(textureManager, handles) {
    if (textureManager)
        textureManager->initVBO(&noteVBO_, kInitialVertices, PWVBO::kRectangles, false, false, false);
}

MidiRegionView::~MidiRegionView() {
    endAliveToken(); // a queued layout in progress ends before the members go
    if (PWTextureManager* manager = textureManager()) manager->releaseVBO(&noteVBO_);
}

void MidiRegionView::updateKeyRange() {
    const auto* track = dynamic_cast<const MidiTrack*>(track_.get());
    int lo = track ? track->lowestKey() : 0;
    int hi = track ? track->highestKey() : kHighestKey;
    if (hi < lo) std::swap(lo, hi);
    const int span = hi - lo;
    // A narrow range is widened on both sides: keys 60 to 64 span 4, so each side gains (12 - 4) /
    // 2 = 4 and the range becomes 56 to 68. The result is cut at keys 0 and 127.
    if (span < kMinKeySpan) {
        const int widen = (kMinKeySpan - span) / 2;
        lo = std::max(lo - widen, 0);
        hi = std::min(hi + widen, kHighestKey);
    }
    keyLow_ = uint8_t(lo);
    keyHigh_ = uint8_t(hi);
}

void MidiRegionView::layout() {
    RegionViewTemplate::layout();
    if (region_) titleLabel_->setText(region_->name().value_or(""));
    betweenFrames([this] {
        updateKeyRange();
        layoutNotes();
    });
    countDrawingChange();
}

void MidiRegionView::layoutNotes() {
    PWTextureManager* manager = textureManager();
    auto* region = dynamic_cast<MidiRegion*>(region_.get());
    // Emptied before the early return, so that a view without region, length or manager draws no
    // notes left from an earlier layout.
    noteVBO_.count = 0;
    markVerticesChanged();
    if (!manager || !region || region->length() == 0) return;
    const double width = size().width, height = size().height;
    const double range = std::max(keyHigh_ - keyLow_, 1);
    const double m = height * verticalBorder_;
    const double u = height - 2 * m;
    // The upper bound is never below the lower one, as std::clamp requires, even if the maximum
    // height is set smaller than the minimum.
    const double nh =
        std::clamp(u / range, double(minNoteHeight_), double(std::max(minNoteHeight_, maxNoteHeight_)));
    const platform::CGRect& f = storedFrame();
    double cL = 0, cR = width, o = 0;
    if (clippingEnabled()) {
        cL = clippingLeftX() - f.origin.x;
        cR = clippingRightX() - f.origin.x;
        // drawTexture() puts the origin at the clip edge when the left side is cut, so the
        // vertices move back by the hidden part: with the view at -50 and the edge at 0, a note at
        // x 80 gets vertex x 30.
        o = f.origin.x < clippingLeftX() ? f.origin.x - clippingLeftX() : 0;
    }
    const double regionPos = region->pos(), regionEnd = regionPos + region->length();
    const double pxPerTick = width / region->length();
    platform::SemaphoreGuard guard(region->notesLock());
    const uint32_t wanted =
        std::min<uint64_t>(uint64_t(region->notes().size()) * kVerticesPerNote, kMaxVertices);
    if (wanted) PWTextureManager::growVBOMemory(&noteVBO_, wanted);
    const uint32_t capacity = std::min(std::min(noteVBO_.allocated, kMaxVertices), wanted);
    uint32_t count = 0;
    for (const auto& note : region->notes()) {
        // Stops before a rectangle that would not fit whole.
        if (count + kVerticesPerNote > capacity) break;
        const double p = note->pos();
        if (!drawOffRegionNotes_) {
            if (p < regionPos) continue;
            // Ending the loop here, as at the right clip edge below, relies on the notes being
            // sorted by position. A note left of the clip edge is only skipped, since later ones
            // may be visible.
            if (p >= regionEnd) break;
        }
        double x1 = (p - regionPos) * pxPerTick;
        if (clippingEnabled() && x1 > cR) break;
        double x2 = (p + note->length() - regionPos) * pxPerTick;
        if (clippingEnabled() && x2 < cL) continue;
        if (!drawOffRegionNotes_) {
            x1 = std::clamp(x1, 0.0, width);
            // At least one pixel wide, so that very short notes stay visible; a note that outlasts
            // the region is cut at its right edge.
            x2 = std::clamp(x2, x1 + 1, std::max(width, x1 + 1));
        }
        // Only u - nh is spread over the keys, so the highest key's upper edge ends at the margin:
        // with m 10, u 80 and nh 4 it runs from 86 to 90.
        const double y =
            m + std::clamp((u - nh) * (note->key() - keyLow_) / range, 0.0, std::max(u - nh, 0.0));
        putVertex(noteVBO_, count++, float(o + x1), float(y));
        putVertex(noteVBO_, count++, float(o + x2), float(y));
        putVertex(noteVBO_, count++, float(o + x1), float(y + nh));
        putVertex(noteVBO_, count++, float(o + x2), float(y + nh));
    }
    noteVBO_.count = count;
    if (notesUploadedUnderLock_.load()) renderThread().runBlock([this] { uploadVertices(); });
}

void MidiRegionView::uploadVertices() {
    RegionViewTemplate::uploadVertices();
    PWTextureManager& manager = *textureManager();
    manager.resizeIndexBufferForVBO(&noteVBO_);
    manager.finalizeVBO(&noteVBO_);
}

void MidiRegionView::drawContent() {
    if (!noteVBO_.count) return;
    PWTexture::unbind();
    textureManager()->drawVBO(&noteVBO_);
}

bool MidiRegionView::addContentKey(PWPictureCache::Key& key) const {
    key.add(&noteVBO_).add(uint64_t(noteVBO_.count)).add(uint64_t(keyLow_)).add(uint64_t(keyHigh_));
    return true;
}

void MidiRegionView::didReceiveMemoryWarning() {
    // Under the drawing lock, as the drawing may be using the buffer.
    betweenFrames([this] { PWTextureManager::freeUnusedMemFromVBO(&noteVBO_); });
}

} // namespace tonaro
