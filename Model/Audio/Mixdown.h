#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace tonaro {

class SNAudioFileWriter;
class Sonnery;

/** Renders the song, or one track for a freeze, into an audio file. Minimal form: the
    range, tail and real-time settings and the file writer that the playback thread feeds;
    conversion, normalising, freezing and the popups come with mixdown and freeze. */
class Mixdown {
public:
    Mixdown() = default;
    virtual ~Mixdown();
    Mixdown(const Mixdown&) = delete;
    Mixdown& operator=(const Mixdown&) = delete;

    static Mixdown& sharedInstance();

    /** A mixdown is rendering or finishing. */
    bool running() const { return running_; }
    /** Render in real time through the audio hardware instead of offline. */
    bool realtime() const { return realtime_; }
    void setRealtime(bool v) { realtime_ = v; }
    /** Keep rendering after the range end until the engine falls silent. */
    bool tailEnabled() const { return tailEnabled_; }
    void setTailEnabled(bool v) { tailEnabled_ = v; }
    uint32_t rangeStartTick() const { return rangeStartTick_; }
    void setRangeStartTick(uint32_t tick) { rangeStartTick_ = tick; }
    uint32_t rangeEndTick() const { return rangeEndTick_; }
    void setRangeEndTick(uint32_t tick) { rangeEndTick_ = tick; }
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    /** The WAV writer the playback thread feeds; none when not running. */
    const std::shared_ptr<SNAudioFileWriter>& renderFileWriter() const { return renderFileWriter_; }
    /** Frames rendered so far; the playback thread advances it. */
    uint32_t renderedFrames() const { return renderedFrames_; }
    void setRenderedFrames(uint32_t frames) { renderedFrames_ = frames; }

    /** Minimal form: with a path, opens a stereo writer at the engine rate and `bitRate`,
        switches the engine to offline rendering unless real time, and marks the mixdown
        running; the caller starts the transport. */
    void start(Sonnery& sonnery, uint8_t bitRate);
    /** Completes a pass after the playback thread stopped: closes the file, leaves offline
        rendering, clears running. Nothing unless running. */
    void finish();

private:
    std::atomic<bool> running_{false};
    std::atomic<bool> realtime_{false};
    std::atomic<bool> tailEnabled_{true};
    std::atomic<uint32_t> rangeStartTick_{0};
    std::atomic<uint32_t> rangeEndTick_{0};
    std::atomic<uint32_t> renderedFrames_{0};
    std::string path_;
    std::shared_ptr<SNAudioFileWriter> renderFileWriter_;
    Sonnery* sonnery_ = nullptr;
};

} // namespace tonaro
