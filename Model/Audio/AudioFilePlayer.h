#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {
class RunLoopTimer;
}

namespace tonaro {

class SNBus;
class SNSource;
class Sonnery;

/** The media browser's preview: plays one audio file at a time (WAV, decoded through the
    platform's audio-file layer) as a voice of the engine on the master bus. All work runs
    on the main queue; a call from another thread waits for it. */
class AudioFilePlayer {
public:
    static constexpr float kDefaultVolume = 0.6f;

    /** `sonnery` and `bus` default to the shared engine and output bus 1. */
    explicit AudioFilePlayer(Sonnery* sonnery = nullptr, std::shared_ptr<SNBus> bus = nullptr);
    virtual ~AudioFilePlayer();
    AudioFilePlayer(const AudioFilePlayer&) = delete;
    AudioFilePlayer& operator=(const AudioFilePlayer&) = delete;

    static AudioFilePlayer& sharedInstance();

    /** Starts a preview of the file, replacing the current one; none or empty stops it. */
    void play(const std::optional<std::string>& path);
    /** Stops the preview; always posts "previewPlayerStopped". */
    void stop();
    /** The end of the file was reached (or it could not be played). */
    void audioPlayerDidFinishPlaying(bool successfully);

    const std::optional<std::string>& path() const { return path_; }
    bool playing() const { return playing_; }
    float volume() const { return volume_; }
    /** For the next preview; a running one keeps its volume. */
    void setVolume(float volume) { volume_ = volume; }

private:
    void startPreview(const std::string& path);
    void dropVoice();
    void ended();
    std::shared_ptr<SNBus> outputBus() const;

    Sonnery* sonnery_;
    std::shared_ptr<SNBus> bus_;
    std::shared_ptr<SNSource> player_;               // the voice of the current preview
    std::shared_ptr<platform::RunLoopTimer> endTimer_; // fires at the end of the file
    std::optional<std::string> path_;
    bool playing_ = false;
    float volume_ = kDefaultVolume;
};

} // namespace tonaro
