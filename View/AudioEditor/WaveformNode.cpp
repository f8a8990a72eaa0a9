/*
 * Turns a window of seconds on a sound into line vertices and draws them. Changes to the window or
 * sound mark the frame changed; the next updateFrame converts the window to audio frames, and fill
 * picks a source. The overview is drawn at once, while file columns come from a worker task that
 * shares ColumnState with the node. On delivery the task marks the frame changed again, and the
 * rebuild that follows finds columns matching its key. The lock in ColumnState covers the request,
 * the result and the pointer back to the node.
 */
#include "View/AudioEditor/WaveformNode.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Common/VertexBuffer.h"
#include "platform/Dispatch.h"
#include "platform/Sync.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGSize;

namespace {

constexpr uint32_t kVerticesPerColumn = 2;
constexpr float kInertiaGain = 0.5f;
constexpr float kInertiaExponent = 0.9f;
constexpr float kInertiaSnapPixels = 2.0f;
constexpr double kPinchStep = 0.1;
constexpr int kPinchMaxSteps = 1 << 20;

} // namespace

WaveformNode::WaveformNode(PWTextureManager* textureManager) : PWNode(textureManager) {
    setAlignment(kLowerLeftAlignment);
    if (textureManager) textureManager->initVBO(&lineVBO_, kMinVertices, PWVBO::kLines, false, false, false);
    columns_->owner = this;
}

WaveformNode::~WaveformNode() {
    {
        // The worker calls the owner while holding this lock, so taking it here waits for such a
        // call to end, and a later delivery finds null.
        std::lock_guard guard(columns_->lock);
        columns_->owner = nullptr;
    }
    if (PWTextureManager* manager = textureManager()) manager->releaseVBO(&lineVBO_);
}

// Sound and window

std::shared_ptr<SNSound> WaveformNode::sound() const {
    std::lock_guard guard(soundLock_);
    return sound_;
}

float WaveformNode::lengthOf(const SNSound* sound) {
    if (!sound || !(sound->sampleRate() > 0)) return 0;
    return float(double(sound->bufferLength()) / sound->sampleRate());
}

float WaveformNode::lengthSec() const {
    std::lock_guard guard(soundLock_);
    return lengthOf(sound_.get());
}

void WaveformNode::setSound(std::shared_ptr<SNSound> sound) {
    {
        std::lock_guard guard(soundLock_);
        // Setting the same object again does nothing, not even a file check; refresh covers a file
        // that changed under an unchanged sound.
        if (sound == sound_) return;
        sound_ = sound;
    }
    if (sound) {
        const float length = lengthOf(sound.get());
        // A window starting at or past the new end gives way to the whole sound, while an
        // overhanging one is shortened: start 3 s and range 2 s on a 4 s sound leave a range of 1
        // s.
        if (secStart() >= length)
            zoomAll();
        else if (secStart() + secRange() > length)
            secRange_.store(length - secStart());
    }
    requireSoundExistenceCheck_.store(true);
    setFrameChanged(true);
}

void WaveformNode::setWindow(float start, float range, bool animated) {
    const float length = lengthSec();
    secStartDest_.store(std::max(start, 0.0f));
    // The upper bound is raised to kMinRange because std::clamp needs its bounds in order; without
    // a sound the length is 0 and the range becomes 0.001 s.
    secRange_.store(std::clamp(range, kMinRange, std::max(length, kMinRange)));
    if (!animated) secStart_.store(secStartDest_.load());
}

void WaveformNode::setStartSec(float start, float range, bool animated) {
    setWindow(start, range, animated);
    setFrameChanged(true);
}

void WaveformNode::zoomAll() {
    secStartDest_.store(0);
    secStart_.store(0);
    secRange_.store(lengthSec());
    setFrameChanged(true);
}

void WaveformNode::refresh() {
    {
        std::lock_guard guard(columns_->lock);
        // The default key has a null sound, which no rebuild asks for, so the next one that needs
        // file columns requests them again.
        columns_->delivered = ColumnKey{};
    }
    requireSoundExistenceCheck_.store(true);
    setFrameChanged(true);
}

// Solves start + x * k = t for both fingers, so each keeps the second it was on. With 100 pixels
// showing 0 to 10 s, fingers moving from 20 and 80 to 10 and 90 hold 2 s and 8 s: start is (10 * 8
// - 90 * 2) / (10 - 90) = 1.25 and end is 1.25 + 0.75 * 100 / 10 = 8.75.
void WaveformNode::setStartSecFromTouchPoints(CGPoint point1, CGPoint pointPrev1, CGPoint point2, CGPoint pointPrev2,
                                              float width) {
    const double t1 = getSecFromPx(float(pointPrev1.x)), t2 = getSecFromPx(float(pointPrev2.x));
    double x1 = point1.x;
    const double x2 = point2.x;
    if (x1 == 0 || x1 == x2) return;
    const auto startFor = [&](double x) { return (x * t2 - x2 * t1) / (x - x2); };
    double start = startFor(x1);
    double end = start + (t1 - start) * width / x1;
    if (start >= end) return;
    // Pinching inwards can put the start before 0; the left point then moves left by 0.1 pixel at
    // a time until it does not. Had the fingers gone to 30 and 70 instead, start would be -2.5 s
    // and x1 would drop to about 17.5.
    for (int steps = 0; start < 0; ++steps) {
        x1 -= kPinchStep;
        if (steps > kPinchMaxSteps || x1 == 0 || x1 == x2) return;
        start = startFor(x1);
    }
    end = start + (t1 - start) * width / x1;
    if (end - start > kMinRange) setStartSec(float(start), float(end - start), false);
}

void WaveformNode::updateInertia() {
    const float start = secStart(), dest = secStartDest(), range = secRange();
    const float diff = dest - start;
    // Two pixels in seconds: 0.04 s for a range of 10 s over 500 pixels. Outside it a gap of 1 s
    // closes by 0.5 s per call; within it the start jumps to the destination, which ends the
    // glide.
    const float threshold = kInertiaSnapPixels * range / float(size().width);
    if (std::fabs(diff) > threshold) {
        const float step = kInertiaGain * std::copysign(std::pow(std::fabs(diff), kInertiaExponent), diff);
        secStart_.store(std::clamp(start + step, 0.0f, std::max(lengthSec() - range, 0.0f)));
    } else if (diff != 0) {
        secStart_.store(dest);
    }
    setFrameChanged(true);
}

float WaveformNode::getPxFromSec(float seconds) const {
    const double range = secRange();
    if (!sound() || range <= 0) return 0;
    return float(size().width * (double(seconds) - secStart()) / range);
}

float WaveformNode::getSecFromPx(float x) const {
    if (!sound() || size().width <= 0) return 0;
    return float(double(secRange()) * x / size().width + secStart());
}

float WaveformNode::getSecFromPxWithoutStart(float pixels) const {
    if (!sound() || size().width <= 0) return 0;
    return float(double(secRange()) * pixels / size().width);
}

void WaveformNode::reserve(uint32_t count) {
    if (PWTextureManager* manager = textureManager()) manager->allocVBO(&lineVBO_, count);
}

platform::CGRect WaveformNode::frame() {
    if (frameChanged()) updateFrameKeepingMark();
    return storedFrame();
}

// Rebuild (render thread)

void WaveformNode::updateFrame() {
    PWNode::updateFrame();
    if (trimLines_.exchange(false)) PWTextureManager::freeUnusedMemFromVBO(&lineVBO_);
    PWTextureManager* manager = textureManager();
    const std::shared_ptr<SNSound> shown = sound();
    if (!manager || !shown) return;
    const float s0 = getSecFromPx(0), s1 = getSecFromPx(float(size().width));
    const float rate = shown->sampleRate();
    // Seconds 1 to 3 at 44100 Hz become first 44100 and count 88200. The floor of 0 matters
    // because converting a negative float to unsigned is undefined.
    const auto first = uint64_t(std::max(s0 * rate, 0.0f));
    const auto count = uint64_t(std::max((s1 - s0) * rate, 0.0f));
    fill(shown, first, count, size(), showStereo());
    // Counts up even when fill kept the old vertices, so a picture key made before this rebuild no
    // longer matches.
    ++lineFills_;
    manager->finalizeVBO(&lineVBO_);
    if (lineVBO_.count != 0) manager->resizeIndexBufferForVBO(&lineVBO_);
}

bool WaveformNode::fileIsThere(const SNSound& sound) {
    // A file once found is not looked for again until setSound or refresh raises the flag, while a
    // missing one is checked on each call. The error_code overload turns a failed lookup into
    // false instead of an exception.
    if (requireSoundExistenceCheck_.load()) {
        std::error_code ec;
        const bool exists = !sound.path().empty() && std::filesystem::exists(sound.path(), ec);
        soundFileExists_.store(exists);
        requireSoundExistenceCheck_.store(!exists);
    }
    return soundFileExists_.load();
}

WaveformNode::Source WaveformNode::sourceFor(const SNSound& sound, float spp) const {
    // Low quality prefers the overview at any zoom, but without one the file is still read: 6.5
    // samples per pixel gives MinMax, 6 gives Samples.
    if (sound.waveformCacheLength() > 0 && (lowQuality() || spp > float(sound.waveformZoom1To2SppThreshold())))
        return Source::Cache;
    return spp > kSampleSourceSpp ? Source::MinMax : Source::Samples;
}

void WaveformNode::fillCross(CGSize size) {
    reserve(4);
    const float w = float(size.width), h = float(size.height);
    putVertex(lineVBO_, 0, 0, 0);
    putVertex(lineVBO_, 1, w, h);
    putVertex(lineVBO_, 2, 0, h);
    putVertex(lineVBO_, 3, w, 0);
    lineVBO_.count = 4;
    lastSource_.store(Source::Cross);
}

void WaveformNode::fill(const std::shared_ptr<SNSound>& held, uint64_t first, uint64_t count, CGSize size, bool split) {
    SNSound& sound = *held;
    if (!fileIsThere(sound)) return fillCross(size);
    const uint64_t frames = sound.bufferLength();
    if (size.width <= 0 || frames == 0) {
        lineVBO_.count = 0;
        lastSource_.store(Source::None);
        return;
    }
    const uint64_t length = std::min(count, frames);
    // A start inside the sound stays and the count is cut; one at or past the last frame moves
    // back. Of 1000 frames with a count of 300, first 900 gives n = 100, and first 1200 becomes
    // 700 with n = 300.
    first = first < frames - 1 ? first : frames - length;
    const uint64_t n = std::min(length, frames - first);
    const auto width = uint32_t(size.width);
    if (n == 0 || width == 0) {
        lineVBO_.count = 0;
        lastSource_.store(Source::None);
        return;
    }
    const float spp = float(n) / float(size.width);
    const uint32_t channels = std::max<uint32_t>(sound.channels(), 1);
    std::vector<Lane>& lanes = lanes_; // kept between rebuilds: no allocation per frame
    lanes.clear();
    const float h = float(size.height);
    if (split) {
        // For a height of 100 and two channels, half is 25 and the centres are 75 and 25.
        for (uint32_t c = 0; c < channels; ++c) {
            const float half = h / float(2 * channels);
            lanes.push_back({h - half - float(c) * h / float(channels), half});
        }
    } else {
        lanes.push_back({h / 2, h / 2});
    }
    const Source source = sourceFor(sound, spp);
    if (source == Source::Cache) {
        reserve(uint32_t(lanes.size()) * width * kVerticesPerColumn);
        fillFromCache(sound, first, n, width, lanes, split);
        lastSource_.store(Source::Cache);
        return;
    }
    const ColumnKey key{&sound, source, sound.contentVersion(), first, n, width};
    {
        std::lock_guard guard(columns_->lock);
        // The key holds a bare address that another sound could come to reuse, so the kept
        // reference is compared too. The lock stays held through the fill because the worker
        // replaces the columns under it.
        if (columns_->delivered == key && columns_->sound.get() == &sound) {
            // A failed read is delivered like a good one, so it shows the cross without a new read
            // at every rebuild.
            if (!columns_->columns.ok) return fillCross(size);
            reserve(uint32_t(lanes.size()) * width * kVerticesPerColumn);
            if (source == Source::MinMax)
                fillMinMax(columns_->columns, width, lanes, split);
            else
                fillSamples(columns_->columns, width, lanes, split);
            lastSource_.store(source);
            return;
        }
        // A newer request overwrites the older one, and a task already scheduled will notice, as
        // it compares its key with this one before it ends. The task captures the shared state and
        // not the node, which may be gone by then.
        columns_->requested = key;
        columns_->sound = held;
        if (!columns_->scheduled) {
            columns_->scheduled = true;
            columnWorker().async([state = columns_] { runColumnRequests(state); });
        }
    }
    // Until the columns arrive: the overview when there is one, else the last picture.
    if (sound.waveformCacheLength() > 0) {
        reserve(uint32_t(lanes.size()) * width * kVerticesPerColumn);
        fillFromCache(sound, first, n, width, lanes, split);
        lastSource_.store(Source::Cache);
    }
}

void WaveformNode::fillFromCache(SNSound& sound, uint64_t first, uint64_t n, uint32_t width,
                                 const std::vector<Lane>& lanes, bool split) {
    platform::SemaphoreGuard guard(sound.waveformCacheLock());
    const uint64_t pairsTotal = sound.waveformCacheLength();
    const uint32_t channels = std::max<uint32_t>(sound.channels(), 1);
    if (pairsTotal == 0) {
        lineVBO_.count = 0;
        return;
    }
    const double r = double(pairsTotal) / double(sound.bufferLength());
    // Counted in floats, two per (min, max) pair. With 1000 pairs for 256000 frames and 512 frames
    // per column, step is 4, or 2 pairs; a first frame of 64000 starts at float 500, which is pair
    // 250.
    const double step = 2.0 * (double(n) / width) * r;
    const uint64_t i0 = uint64_t(r * 2.0 * double(first)) & ~uint64_t(1);
    uint32_t v = 0;
    for (size_t lane = 0; lane < lanes.size(); ++lane) {
        const uint32_t c0 = split ? uint32_t(lane) : 0, c1 = split ? uint32_t(lane) + 1 : channels;
        uint64_t current = i0;
        for (uint32_t k = 1; k <= width; ++k) {
            // Each column's end is measured from i0, so fractions carry over instead of piling up:
            // with step 3 the columns take 1, 2, 1 and 2 pairs.
            const double span = std::max(double(i0) + k * step - double(current), 0.0);
            const auto m = uint64_t(span);
            // Zoomed in beyond the overview's detail, a column still reads one pair, which its
            // neighbours may repeat.
            uint64_t p0 = current / 2, pairs = std::max<uint64_t>(m / 2, 1);
            if (p0 >= pairsTotal) p0 = pairsTotal - 1;
            pairs = std::min(pairs, pairsTotal - p0);
            float lo = 1, hi = -1;
            for (uint32_t c = c0; c < c1; ++c) {
                const float* data = sound.getWaveformCacheForChannel(uint8_t(c));
                if (!data) continue;
                for (uint64_t p = p0; p < p0 + pairs; ++p) {
                    lo = std::min(lo, data[2 * p]);
                    hi = std::max(hi, data[2 * p + 1]);
                }
            }
            current += m & ~uint64_t(1);
            float yLo = lanes[lane].centre + lanes[lane].half * lo, yHi = lanes[lane].centre + lanes[lane].half * hi;
            // Silence would give a line without length, so it is drawn one pixel tall: a centre of
            // 50 gives 50 to 51.
            if (yHi - yLo < 1) {
                yLo = std::floor(yLo);
                yHi = yLo + 1;
            }
            putVertex(lineVBO_, v++, float(k - 1), yLo);
            putVertex(lineVBO_, v++, float(k - 1), yHi);
        }
    }
    lineVBO_.count = v;
}

void WaveformNode::fillMinMax(const Columns& columns, uint32_t width, const std::vector<Lane>& lanes, bool split) {
    const auto channels = uint32_t(columns.channels.size());
    uint32_t v = 0;
    for (size_t lane = 0; lane < lanes.size(); ++lane) {
        const uint32_t c0 = split ? uint32_t(lane) : 0, c1 = split ? std::min(uint32_t(lane) + 1, channels) : channels;
        float prevLo = 0, prevHi = 0;
        for (uint32_t k = 0; k < width; ++k) {
            float lo = 1, hi = -1;
            for (uint32_t c = c0; c < c1; ++c) {
                lo = std::min(lo, columns.channels[c][2 * k]);
                hi = std::max(hi, columns.channels[c][2 * k + 1]);
            }
            const float yLo = lanes[lane].centre + lanes[lane].half * lo;
            const float yHi = lanes[lane].centre + lanes[lane].half * hi;
            // Stretches the column to meet a neighbour it does not overlap: after 10 to 20, a
            // column of 30 to 40 is drawn from 20 to 40. prevLo and prevHi stay unstretched, so
            // this does not spread.
            const float bottom = k == 0 ? yLo : std::min(yLo, prevHi);
            const float top = k == 0 ? yHi : std::max(yHi, prevLo);
            putVertex(lineVBO_, v++, float(k), bottom);
            // A column under one pixel tall gets its top vertex one pixel to the side, so the line
            // keeps some length; the first column goes right, having no neighbour on its left.
            const float topX = top - bottom >= 1 ? float(k) : k == 0 ? float(k + 1) : float(k) - 1;
            putVertex(lineVBO_, v++, topX, top);
            prevLo = yLo;
            prevHi = yHi;
        }
    }
    lineVBO_.count = v;
}

void WaveformNode::fillSamples(const Columns& columns, uint32_t width, const std::vector<Lane>& lanes, bool split) {
    const auto channels = uint32_t(columns.channels.size());
    uint32_t v = 0;
    for (size_t lane = 0; lane < lanes.size(); ++lane) {
        const uint32_t c0 = split ? uint32_t(lane) : 0, c1 = split ? std::min(uint32_t(lane) + 1, channels) : channels;
        const auto valueAt = [&](uint32_t k) {
            float value = 0;
            bool any = false;
            for (uint32_t c = c0; c < c1; ++c) {
                const float s = columns.channels[c][k];
                // Keeps the value farthest from 0 with its sign: 0.2 and -0.5 draw -0.5. With no
                // channel to read, the lane's centre is drawn.
                if (!any || std::fabs(s) > std::fabs(value)) value = s;
                any = true;
            }
            return lanes[lane].centre + lanes[lane].half * value;
        };
        float previous = valueAt(0);
        for (uint32_t k = 0; k < width; ++k) {
            const float y = valueAt(k);
            putVertex(lineVBO_, v++, float(k), previous);
            putVertex(lineVBO_, v++, float(k + 1), y);
            previous = y;
        }
    }
    lineVBO_.count = v;
}

// Worker

WaveformNode::Columns WaveformNode::readColumns(SNSound& sound, Source source, uint64_t first, uint64_t frames,
                                                uint32_t width) {
    Columns result;
    // The sound fills as many arrays as it has channels when it reads, which a file opened
    // meanwhile may change: there is one for each channel a sound can have.
    constexpr uint32_t kMostChannels = 2;
    const size_t perChannel = source == Source::MinMax ? size_t(width) * 2 : size_t(width);
    result.channels.assign(kMostChannels, std::vector<float>(perChannel, 0.0f));
    std::vector<float*> arrays;
    for (auto& channel : result.channels) arrays.push_back(channel.data());
    try {
        result.ok = source == Source::MinMax ? sound.fillArray(arrays.data(), width, SNFrameRange{first, frames})
                                             : sound.fillArray(arrays.data(), SNFrameRange{first, frames}, float(width));
    } catch (const std::exception&) {
        // The exception must not leave the worker's task; it becomes a failed result, which fill
        // draws as the cross.
        result.ok = false;
    }
    result.channels.resize(std::clamp<uint32_t>(sound.channels(), 1, kMostChannels));
    return result;
}

void WaveformNode::runColumnRequests(const std::shared_ptr<ColumnState>& state) {
    for (;;) {
        ColumnKey key;
        std::shared_ptr<SNSound> sound;
        {
            // Copies the request and releases the lock before reading, so the render thread can
            // rebuild while the file is busy.
            std::lock_guard guard(state->lock);
            key = state->requested;
            sound = state->sound;
        }
        Columns columns;
        if (sound && sound.get() == key.sound) columns = readColumns(*sound, key.source, key.first, key.frames, key.width);
        std::lock_guard guard(state->lock);
        // A request that changed during the read drops this result and loops for the newest.
        // Clearing scheduled under the same lock means a later request starts a new task.
        if (!(state->requested == key)) continue;
        state->delivered = key;
        state->columns = std::move(columns);
        state->scheduled = false;
        if (WaveformNode* owner = state->owner) owner->setFrameChanged(true); // asks for a frame
        return;
    }
}

platform::DispatchQueue& WaveformNode::columnWorker() {
    static platform::DispatchQueue queue("waveform.columns");
    return queue;
}

void WaveformNode::waitForColumns() {
    // The queue is serial, so this empty task runs after those queued before it.
    columnWorker().sync([] {});
}

// Drawing (render thread)

void WaveformNode::drawTexture() {
    PWTextureManager* manager = textureManager();
    if (!manager || !sound() || !lineVBO_.count) return;
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    glTranslatef(fx, fy, 0);
    PWTexture::unbind();
    manager->drawVBO(&lineVBO_);
    glTranslatef(-fx, -fy, 0);
}

bool WaveformNode::linesComplete() const {
    if (frameChanged()) return false; // the lines are filled again when it draws
    std::lock_guard guard(columns_->lock);
    return !columns_->scheduled;
}

bool WaveformNode::addLinesKey(PWPictureCache::Key& key) const {
    // Columns on their way change nothing drawn until they arrive, which marks the frame changed.
    if (frameChanged()) return false;
    PWNode::addPictureKey(key); // its frame, colour and drawing state
    // The fill count stands for the vertices themselves, since two fills can share a vertex count
    // and sound yet differ in their lines.
    key.add(lineFills_).add(uint64_t(lineVBO_.count)).add(sound().get());
    return blendsOver();
}

void WaveformNode::didReceiveMemoryWarning() {
    trimLines_.store(true); // the next rebuild, on the render thread that fills the buffer
    setFrameChanged(true);
}

} // namespace tonaro
