#pragma once
// Threads: the owner's touch and UI code sets the size, the window and the sound; the render
// thread rebuilds and draws, and only it grows the line buffer (on GL, for the columns it draws).
// The window and the flags are atomics, the sound is swapped under the node's lock and the
// rebuild keeps its own reference. Min/max and sample columns read the
// audio file, so a worker queue fills them; a rebuild draws the columns that are ready (the
// overview meanwhile) and the worker marks the frame changed when new ones arrive.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Texturing/PWVBO.h"

namespace platform {
class DispatchQueue;
}

namespace tonaro {

class SNSound;

/** The waveform of one sound over a window of seconds, one line per pixel column and lane, from
    the sound's overview when zoomed out, else from per-column extremes or single samples of the
    file. Converts between seconds and pixels for its owner, scrolls with an inertia towards a
    destination start and zooms with two-finger pinches. A missing or unreadable file shows a
    cross over the node. Its owner changes it on the main thread; the render thread draws it,
    and a column worker queue reads the per-column extremes from the file. */
class WaveformNode : public PWNode {
public:
    static constexpr float kMinRange = 0.001f;
    /** Samples per pixel at or below which single samples are drawn. */
    static constexpr float kSampleSourceSpp = 6.0f;
    static constexpr uint32_t kMinVertices = 64;

    /** Where a rebuild takes its columns from. */
    enum class Source { None, Cache, MinMax, Samples, Cross };

    /** Per-channel columns read from the file: (min, max) pairs or one value per column. */
    struct Columns {
        bool ok = false;
        std::vector<std::vector<float>> channels;
    };
    /** Worker. Reads `width` columns of `frames` frames from `first`; not ok when the sound
        refuses or its file cannot be read. */
    static Columns readColumns(SNSound& sound, Source source, uint64_t first, uint64_t frames, uint32_t width);

    explicit WaveformNode(PWTextureManager* textureManager);
    ~WaveformNode() override;

    /** A different sound keeps the window inside it and asks for a file check. */
    void setSound(std::shared_ptr<SNSound> sound);
    std::shared_ptr<SNSound> sound() const;
    /** Start at least 0, range within [0.001 s, the sound's length]; not animated also moves
        the start at once, else the inertia moves it there. */
    void setStartSec(float start, float range, bool animated);
    void zoomAll();
    /** After the sound's file changed: columns read before are dropped and the file is
        looked for again. */
    void refresh();
    /** Pinch with the fingers' current and previous positions (node coordinates). */
    void setStartSecFromTouchPoints(platform::CGPoint point1, platform::CGPoint pointPrev1,
                                    platform::CGPoint point2, platform::CGPoint pointPrev2, float width);
    /** One step of the glide towards the destination start. */
    void updateInertia();
    float getPxFromSec(float seconds) const;
    float getSecFromPx(float x) const;
    float getSecFromPxWithoutStart(float pixels) const;

    float secStart() const { return secStart_.load(); }
    float secStartDest() const { return secStartDest_.load(); }
    float secRange() const { return secRange_.load(); }
    void setShowStereo(bool stereo) { showStereo_.store(stereo); }
    bool showStereo() const { return showStereo_.load(); }
    void setLowQuality(bool low) { lowQuality_.store(low); }
    bool lowQuality() const { return lowQuality_.load(); }
    const PWVBO& lineVBO() const { return lineVBO_; }
    /** The source of the last rebuild. */
    Source lastSource() const { return lastSource_.load(); }

    /** The base frame only; the changed mark stays for the render-time updateFrame(). */
    platform::CGRect frame() override;
    /** Render thread. Fills the line buffer for the window. */
    void updateFrame() override;
    void drawTexture() override;
    /** Render thread. Adds what its drawing reads to a kept picture's key: its look and the
        count of line fills; false while a fill is due (columns arriving make one due). */
    bool addLinesKey(PWPictureCache::Key& key) const;
    /** Render thread. True once the lines are those of the window and the source it asks for:
        no fill is due and no column read is on its way. */
    bool linesComplete() const;
    /** The next rebuild frees the line buffer's unused memory. */
    void didReceiveMemoryWarning();

    /** The serial queue that reads the columns. */
    static platform::DispatchQueue& columnWorker();
    /** Tests: waits until the worker has delivered every column read asked for so far. */
    static void waitForColumns();

private:
    struct ColumnKey {
        const SNSound* sound = nullptr;
        Source source = Source::None;
        uint64_t version = 0; // the sound's content version
        uint64_t first = 0, frames = 0;
        uint32_t width = 0;
        bool operator==(const ColumnKey&) const = default;
    };
    /** Shared with the worker's tasks, which may outlive the node. */
    struct ColumnState {
        std::mutex lock;
        WaveformNode* owner = nullptr; // cleared by the node's destructor
        std::shared_ptr<SNSound> sound;
        ColumnKey requested, delivered;
        Columns columns;
        bool scheduled = false;
    };
    struct Lane {
        float centre, half;
    };

    float lengthSec() const;
    static float lengthOf(const SNSound* sound);
    void setWindow(float start, float range, bool animated);
    void fill(const std::shared_ptr<SNSound>& sound, uint64_t first, uint64_t count, platform::CGSize size, bool split);
    void fillCross(platform::CGSize size);
    bool fileIsThere(const SNSound& sound);
    Source sourceFor(const SNSound& sound, float spp) const;
    void fillFromCache(SNSound& sound, uint64_t first, uint64_t n, uint32_t width, const std::vector<Lane>& lanes,
                       bool split);
    void fillMinMax(const Columns& columns, uint32_t width, const std::vector<Lane>& lanes, bool split);
    void fillSamples(const Columns& columns, uint32_t width, const std::vector<Lane>& lanes, bool split);
    void reserve(uint32_t count);
    static void runColumnRequests(const std::shared_ptr<ColumnState>& state);

    mutable std::mutex soundLock_;
    std::shared_ptr<SNSound> sound_; // guarded by soundLock_
    std::atomic<bool> requireSoundExistenceCheck_{true};
    std::atomic<bool> soundFileExists_{true};
    std::atomic<float> secStartDest_{0};
    std::atomic<float> secStart_{0};
    std::atomic<float> secRange_{0};
    std::atomic<bool> showStereo_{false};
    std::atomic<bool> lowQuality_{false};
    std::atomic<bool> trimLines_{false}; // a memory warning's, for the next rebuild
    std::atomic<Source> lastSource_{Source::None};
    PWVBO lineVBO_; // render thread
    uint64_t lineFills_ = 0; // render thread
    std::vector<Lane> lanes_; // render thread
    std::shared_ptr<ColumnState> columns_ = std::make_shared<ColumnState>();
};

} // namespace tonaro
