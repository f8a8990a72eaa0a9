/*
 * Loads a file's sound, hands it to the engine as a single voice and pairs that voice with a main
 * run-loop timer set to the sound's length. The timer, not the engine, tells the player that a
 * preview is over. play and stop move their work to the main queue, where the voice, the timer,
 * the path and the playing flag change together. Starting a preview first invalidates the timer of
 * the one before, so an old timer cannot end a new preview.
 */
#include "Model/Audio/AudioFilePlayer.h"

#include <cstdio>
#include <filesystem>

#include "Model/Audio/AudioController.h"
#include "Model/File/FileRefusalNotice.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Player/SNSource.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace tonaro {

namespace {

constexpr uint8_t kMasterBusNumber = 1;
constexpr uint8_t kPreviewPriority = 2;
constexpr int32_t kPreviewNoteId = 0x7FFFFFFE; // tells preview voices from the other voices of track 0

/** The file's sound in memory; none when it cannot be read. */
std::shared_ptr<SNSound> loadSound(const std::string& path) {
    auto sound = std::make_shared<SNSound>();
    sound->setAutoReadWriteTempo(false);
    try {
        // A file that is not accepted, a negative load result, a sound that is still not loaded
        // and a std::exception all come out as a null sound.
        if (!sound->setAudioFile(path) || sound->load() < 0 || !sound->loaded()) return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return sound;
}

/** Tells of a file that cannot be previewed because it is no regular file (a FIFO, a device, a
    folder), which the list shows as any other. */
void tellWhenNoRegularFile(const std::string& path) {
    // Called after a load has failed; a refusal of any other kind shows no notice.
    if (platform::fs::ReadableFile(path).refusal() != platform::fs::ReadableFile::Refusal::NotRegular) return;
    std::string text = platform::L("%@ cannot be played: it is not a readable audio file.");
    // Translations must keep the %@ mark, which gives way to the file's name without its folders.
    text.replace(text.find("%@"), 2, std::filesystem::path(path).filename().string());
    std::fprintf(stderr, "preview refused: %s: not a regular file\n", path.c_str());
    FileRefusalNotice::show(text);
}

} // namespace

AudioFilePlayer::AudioFilePlayer(Sonnery* sonnery, std::shared_ptr<SNBus> bus)
    : sonnery_(sonnery), bus_(std::move(bus)) {}

AudioFilePlayer::~AudioFilePlayer() {
    // The timer's callback holds a bare this, so it must not fire once the player is gone.
    if (endTimer_) endTimer_->invalidate();
}

AudioFilePlayer& AudioFilePlayer::sharedInstance() {
    static AudioFilePlayer* instance = new AudioFilePlayer(); // lives for the process
    return *instance;
}

std::shared_ptr<SNBus> AudioFilePlayer::outputBus() const {
    return bus_ ? bus_ : AudioController::sharedInstance().getOutputBusNumber(kMasterBusNumber);
}

void AudioFilePlayer::play(const std::optional<std::string>& path) {
    platform::runOnMainWithoutDeadlocking([this, path] {
        if (path && !path->empty()) {
            startPreview(*path);
            return;
        }
        // Here the notification goes out only if a preview was running, while stop() posts it in
        // any case.
        dropVoice();
        if (playing_) ended();
    });
}

void AudioFilePlayer::startPreview(const std::string& path) {
    // Drops the old voice without calling ended(), so replacing a preview posts no
    // "previewPlayerStopped".
    dropVoice();
    Sonnery& sonnery = sonnery_ ? *sonnery_ : Sonnery::sharedInstance();
    double seconds = 0;
    if (std::shared_ptr<SNSound> sound = loadSound(path)) {
        seconds = sound->getLengthSec();
        auto voice = std::make_shared<SNSource>();
        voice->setSound(sound, 0, nullptr, 0);
        voice->setBus(outputBus());
        voice->setPriority(kPreviewPriority);
        voice->setNoteId(uint32_t(kPreviewNoteId));
        voice->setTrackGain(1.0f);
        voice->setEventGain(volume_);
        voice->setMaxGain(volume_);
        voice->setCurrentGain(volume_);
        // Taken before the voice is moved into the engine; a non-null player_ later tells
        // dropVoice that there is something to stop.
        player_ = voice;
        sonnery.player().addSource(std::move(voice));
    } else {
        tellWhenNoRegularFile(path);
    }
    // Set after a failed load too: seconds is then 0, and the timer brings the usual end with its
    // notification.
    playing_ = true;
    path_ = path;
    // A file that cannot be read ends at once instead of staying "playing" for ever.
    endTimer_ = platform::RunLoop::main().addTimer(platform::Seconds(seconds), platform::Seconds(0),
                                                   [this] { audioPlayerDidFinishPlaying(player_ != nullptr); });
}

void AudioFilePlayer::dropVoice() {
    if (endTimer_) {
        endTimer_->invalidate();
        endTimer_.reset();
    }
    if (!player_) return;
    Sonnery& sonnery = sonnery_ ? *sonnery_ : Sonnery::sharedInstance();
    sonnery.player().stopSourcesWithTrackId(0, -1, kPreviewNoteId, -1, SNPlayer::kUrgencyRemove);
    player_.reset();
}

void AudioFilePlayer::stop() {
    platform::runOnMainWithoutDeadlocking([this] {
        dropVoice();
        ended();
    });
}

void AudioFilePlayer::audioPlayerDidFinishPlaying(bool /*successfully*/) {
    // The sound has run its length, so the voice is let go without a stop request to the engine.
    player_.reset();
    endTimer_.reset();
    ended();
}

void AudioFilePlayer::ended() {
    // State is cleared before the post, so an observer that asks playing() or path() finds the
    // preview gone.
    playing_ = false;
    path_.reset();
    platform::NotificationCenter::defaultCenter().post("previewPlayerStopped");
}

} // namespace tonaro
