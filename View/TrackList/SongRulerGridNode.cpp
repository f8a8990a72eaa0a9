/*
 * Draws the ruler's division lines over the node's full height. The ruler's grid calculation hands
 * over a pointer to its records; the next layout on the render thread copies their x coordinates
 * into one line buffer per division, and drawing goes through a kept picture whose key covers the
 * lines, the size and the colours. The records belong to the ruler, so it must outlive every
 * layout that reads them, and each is read under its own lock.
 */
#include "View/TrackList/SongRulerGridNode.h"

#include <typeinfo>

#include <GLES/gl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/VertexBuffer.h"
#include "View/TrackList/RulerGridData.h"

namespace tonaro {

namespace {

constexpr uint32_t kInitialVertices = 64;

} // namespace

SongRulerGridNode::SongRulerGridNode(PWTextureManager* textureManager)
    : PWNode(textureManager), picture_(textureManager ? &renderThread() : nullptr) {
    setAlignment(kLowerLeftAlignment);
    if (textureManager)
        for (PWVBO& vbo : lineVBO_)
            textureManager->initVBO(&vbo, kInitialVertices, PWVBO::kLines, false, false, false);
}

SongRulerGridNode::~SongRulerGridNode() {
    if (PWTextureManager* manager = textureManager())
        for (PWVBO& vbo : lineVBO_)
            manager->releaseVBO(&vbo);
}

void SongRulerGridNode::setDivision(uint8_t division, const PWColor& color) {
    if (division >= kDivisionCount) return;
    lineColor_[division] = color;
}

void SongRulerGridNode::updateGrid(RulerGridData* gridData, uint8_t upToDivision) {
    // Stored before the pointer, while updateFrame() loads the two the other way round, so a
    // layout that sees the first pointer also sees its division. A later setLastVisibleDivision()
    // counts from the next call here.
    lastDrawnDivision_ = std::min(upToDivision, lastVisibleDivision_);
    gridData_ = gridData;
    setFrameChanged(true);
    renderThread().setRequireRendering(true);
}

platform::CGRect SongRulerGridNode::frame() {
    if (frameChanged()) updateFrameKeepingMark();
    return storedFrame();
}

void SongRulerGridNode::updateFrame() {
    PWNode::updateFrame();
    ++layoutCount_;
    PWTextureManager* manager = textureManager();
    const RulerGridData* grid = gridData_.load();
    const uint8_t lastDrawn = lastDrawnDivision_.load();
    if (!grid || !manager) return;
    const float height = float(size().height);
    for (uint8_t k = 0; k < kDivisionCount; ++k) {
        PWVBO& vbo = lineVBO_[k];
        uint32_t count = 0;
        if (k <= lastDrawn) {
            const RulerGridData& data = grid[k];
            std::lock_guard guard(data.xCoordsLock);
            // Makes room for every coordinate, though fewer may be written: the ruler can record a
            // bar line left of its range, with a negative x, and the loop skips it.
            manager->allocVBO(&vbo, uint32_t(2 * data.xCoords.size()));
            for (float x : data.xCoords) {
                if (x < 0) continue;
                putVertex(vbo, count++, x, 0);
                putVertex(vbo, count++, x, height);
            }
        }
        // A division finer than lastDrawn gets a count of 0, which makes drawLines() pass over it.
        vbo.count = count;
        manager->finalizeVBO(&vbo);
    }
}

void SongRulerGridNode::drawTexture() {
    if (!textureManager()) return;
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    glTranslatef(fx, fy, 0);
    PWColor& inherited = parentGlColor();
    inherited.setCurrentGlColor();
    PWPictureCache::Key key;
    key.add(inherited);
    addLinesKey(key);
    platform::SemaphoreGuard guard(texLock_);
    picture_.draw(
        key,
        [this] {
            PWPictureCache::Bounds bounds;
            for (const PWVBO& vbo : lineVBO_)
                bounds.include(vbo);
            return bounds;
        },
        [this] { drawLines(); });
    glTranslatef(-fx, -fy, 0);
}

bool SongRulerGridNode::addPictureKey(PWPictureCache::Key& key) const {
    PWNode::addPictureKey(key);
    addLinesKey(key);
    // A subclass could draw things this key does not cover, so only the exact class vouches for
    // it.
    return typeid(*this) == typeid(SongRulerGridNode);
}

void SongRulerGridNode::addLinesKey(PWPictureCache::Key& key) const {
    const platform::CGRect& f = storedFrame();
    // layoutCount_ tells apart two layouts that have equally many lines at different positions;
    // the counts alone would not.
    key.add(layoutCount_).add(f.size.width).add(f.size.height);
    for (uint8_t k = 0; k < kDivisionCount; ++k)
        key.add(lineColor_[k]).add(uint64_t(lineVBO_[k].count));
}

void SongRulerGridNode::drawLines() {
    PWTextureManager* manager = textureManager();
    PWColor& inherited = parentGlColor();
    PWTexture::unbind();
    // Finest first, so that where lines touch, the coarser division lies on top.
    for (int k = kDivisionCount - 1; k >= 0; --k) {
        if (!lineVBO_[size_t(k)].count) continue;
        inherited.glColorMultipliedWithColor(&lineColor_[size_t(k)]);
        manager->drawVBO(&lineVBO_[size_t(k)]);
    }
}

void SongRulerGridNode::didReceiveMemoryWarning() {
    platform::SemaphoreGuard guard(texLock_); // held while the picture draws
    picture_.release();
    for (PWVBO& vbo : lineVBO_)
        PWTextureManager::freeUnusedMemFromVBO(&vbo);
}

} // namespace tonaro
