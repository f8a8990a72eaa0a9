#include "View/AudioEditor/WaveformNode.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Common/VertexBuffer.h"
#include "platform/Sync.h"

namespace tonaro {

namespace {

constexpr uint32_t kMinVertices = 64;
constexpr uint32_t kVerticesPerColumn = 2;
/** Low quality draws every other column. */
constexpr uint32_t kLowQualityStride = 2;

} // namespace

WaveformNode::WaveformNode(PWTextureManager* textureManager) : PWNode(textureManager) {
    setAlignment(kLowerLeftAlignment);
    if (textureManager) textureManager->initVBO(&lineVBO_, kMinVertices, PWVBO::kLines, false, false, false);
}

WaveformNode::~WaveformNode() {
    if (PWTextureManager* manager = textureManager()) manager->releaseVBO(&lineVBO_);
}

void WaveformNode::setSound(std::shared_ptr<SNSound> sound) {
    if (sound == sound_) return;
    sound_ = std::move(sound);
    clampWindow();
    setFrameChanged(true);
}

void WaveformNode::clampWindow() {
    const float length = sound_ ? sound_->getLengthSec() : 0;
    secRange_ = std::clamp(secRange_, kMinRange, std::max(length, kMinRange));
    secStart_ = std::max(secStart_, 0.0f);
    secStartDest_ = std::max(secStartDest_, 0.0f);
}

void WaveformNode::setStartSec(float start, float range, bool animated) {
    secStartDest_ = start;
    secRange_ = range;
    if (!animated) secStart_ = start;
    clampWindow();
    setFrameChanged(true);
}

void WaveformNode::setSize(const platform::CGSize& size) {
    PWNode::setSize(size);
    if (PWTextureManager* manager = textureManager())
        manager->allocVBO(&lineVBO_,
                          std::max(uint32_t(kVerticesPerColumn * 2 * this->size().width), kMinVertices));
}

const platform::CGRect& WaveformNode::frame() {
    if (frameChanged()) updateFrameKeepingMark();
    return storedFrame();
}

void WaveformNode::updateFrame() {
    PWNode::updateFrame();
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    lineVBO_.count = 0;
    const uint32_t columns = uint32_t(std::max(size().width, 0.0));
    if (!sound_ || columns == 0 || sound_->getLengthSec() <= 0) {
        manager->finalizeVBO(&lineVBO_);
        return;
    }
    const uint8_t channels = sound_->channels();
    const uint8_t rows = showStereo_ && channels > 1 ? 2 : 1;
    manager->allocVBO(&lineVBO_, kVerticesPerColumn * columns * rows);
    const float rowHeight = float(size().height) / rows;
    const double secondsPerSlot =
        sound_->getLengthSec() / std::max<uint32_t>(sound_->waveformCacheLength(), 1);
    const uint32_t stride = lowQuality_ ? kLowQualityStride : 1;
    platform::SemaphoreGuard guard(sound_->waveformCacheLock());
    for (uint8_t row = 0; row < rows; ++row) {
        const float* pairs = sound_->getWaveformCacheForChannel(rows == 2 ? row : 0);
        if (!pairs || sound_->waveformCacheLength() == 0) continue;
        const float mid = rowHeight * (rows - 1 - row) + rowHeight / 2;
        for (uint32_t x = 0; x < columns; x += stride) {
            const double sec = secStart_ + double(secRange_) * x / columns;
            const uint32_t slot = std::min(uint32_t(sec / secondsPerSlot), sound_->waveformCacheLength() - 1);
            const float lo = std::clamp(pairs[2 * slot], -1.0f, 1.0f),
                        hi = std::clamp(pairs[2 * slot + 1], -1.0f, 1.0f);
            putVertex(lineVBO_, lineVBO_.count++, float(x) + 0.5f, mid + lo * rowHeight / 2);
            putVertex(lineVBO_, lineVBO_.count++, float(x) + 0.5f,
                      mid + std::max(hi, lo + 2 / rowHeight) * rowHeight / 2);
        }
    }
    manager->finalizeVBO(&lineVBO_);
}

void WaveformNode::drawTexture() {
    PWTextureManager* manager = textureManager();
    if (!manager || !sound_ || !lineVBO_.count) return;
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    glTranslatef(fx, fy, 0);
    PWTexture::unbind();
    manager->drawVBO(&lineVBO_);
    glTranslatef(-fx, -fy, 0);
}

void WaveformNode::didReceiveMemoryWarning() {
    PWTextureManager::freeUnusedMemFromVBO(&lineVBO_);
}

} // namespace tonaro
