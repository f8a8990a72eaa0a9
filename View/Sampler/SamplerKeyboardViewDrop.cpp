// Audio files dropped on the keys and recorded takes become samples of the instrument: the
// ghost shows where a dragged file would land, the size limits refuse what is too large,
// and the instrument is saved in the background.
#include "View/Sampler/SamplerKeyboardView.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/ViewModels/Keyboard.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Model/ViewModels/ScopedPopup.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Sampler/RangeView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

constexpr int kFirstMidiKey = Keyboard::kFirstMidiKey;
// A file that is not WAV counts eight times its size against the file limit, so 10 MB weighs 80.
constexpr float kCompressedWeight = 8;
constexpr double kBytesPerMb = 1024.0 * 1024.0;
/** The limit as the refusal names it: 209,715,200 bytes shown in millions ("210MB"). */
constexpr double kInstrumentLimitShownMb = 209.7152;
constexpr float kHoverAlpha = 0.6f;
constexpr auto kSaveWaitStep = std::chrono::milliseconds(10);
// With steps of 10 ms the wait for a save already running ends after about 100 seconds.
constexpr int kSaveWaitSteps = 10'000;

/** The format's number filled in, then its "%@" replaced by `name`, which never passes
    through the formatter. */
std::string formatted(const char* format, const std::string& name, double value) {
    std::string pattern = platform::L(format);
    // The marker becomes the byte 0x01, which snprintf passes through as plain text. A pattern
    // without a marker is still formatted, and then no name appears.
    const size_t at = pattern.find("%@");
    if (at != std::string::npos) pattern.replace(at, 2, "\x01");
    // Called without a buffer, snprintf returns the length it needs; a negative result ends as an
    // empty text.
    const int n = std::snprintf(nullptr, 0, pattern.c_str(), value);
    std::string text(size_t(std::max(n, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern.c_str(), value);
    if (const size_t mark = text.find('\x01'); mark != std::string::npos) text.replace(mark, 1, name);
    return text;
}

// The title is localized here, while the text must arrive localized and filled in, as formatted()
// returns it.
void showError(const char* title, std::string text) {
    PopupContent content;
    content.title = platform::L(title);
    content.text = std::move(text);
    content.icon = "popup_icon_error";
    content.hasOkBtn = true;
    PopupPresenter::shared().showMessage(content, false);
}

} // namespace

// While this flag is set, getNumOfRangesOverKey() counts the selected sample too, because a
// dropped file adds a sample instead of moving the selected one.
void SamplerKeyboardView::setMediaDragIsHovering(bool hovering) {
    mediaDragIsHovering_.store(hovering);
}

void SamplerKeyboardView::dragIsOver(platform::CGPoint p) {
    std::lock_guard guard(rangesLock_);
    // An x of -1 says the drag has ended or left: the ghost, the drop permission and the
    // remembered key are all reset, the key last because its overlay must be cleared first.
    if (p.x == -1) {
        if (lastHoveredKey_ >= 0) setGhostOverlay(lastHoveredKey_, kColGhostRangeAllowed, 0, false);
        ghostRangeView_->setVisible(false);
        ghostRangeView_->rootGroup()->setVisible(false);
        mediaDropAllowed_.store(false);
        mediaDragIsHovering_.store(false);
        lastHoveredKey_ = -1;
        return;
    }
    const int16_t index = getKeyIndexFromPoint(p);
    // Gaps between black keys keep the last place.
    if (index < 0 || index == lastHoveredKey_) return;
    // Must be set before updateGhostRange(), whose verdict on the place depends on it.
    mediaDragIsHovering_.store(true);
    if (lastHoveredKey_ >= 0) setGhostOverlay(lastHoveredKey_, kColGhostRangeAllowed, 0, false);
    lastHoveredKey_ = index;
    // A dropped file starts as a one-key range whose only key is also its base key.
    ghostSample_->setKeyRange({uint64_t(index + kFirstMidiKey), 1});
    ghostSample_->setBaseKey(uint8_t(index + kFirstMidiKey));
    updateGhostRange();
    ghostRangeView_->setVisible(true);
    ghostRangeView_->rootGroup()->setVisible(true);
    setGhostOverlay(index, isGhostRangePossible() ? kColGhostRangeAllowed : kColGhostRangeNotAllowed, kHoverAlpha,
                    true);
}

// The file lands on the key where dragIsOver() last placed the ghost, not on the key under the
// drop point, which serves only to clear an overlay.
void SamplerKeyboardView::dropFileAt(platform::CGPoint p, const std::string& filePath) {
    uint8_t baseKey;
    {
        std::lock_guard guard(rangesLock_);
        const int16_t under = getKeyIndexFromPoint(p);
        // The drop point can lie on another key than the last hover, so both overlays are cleared;
        // a negative index means no key.
        for (const int16_t key : {under, lastHoveredKey_})
            if (key >= 0) setGhostOverlay(key, kColGhostRangeAllowed, 0, false);
        lastHoveredKey_ = -1;
        ghostRangeView_->setVisible(false);
        ghostRangeView_->rootGroup()->setVisible(false);
        mediaDragIsHovering_.store(false);
        // Reads and withdraws the permission in one step, so one hover permits one drop at most.
        if (!mediaDropAllowed_.exchange(false)) return;
        // Copied under the lock, since the ghost may move once it is released.
        baseKey = ghostSample_->baseKey();
    }
    const std::shared_ptr<Instrument> instr = instrument();
    if (!instr) return;
    const std::string fileName = std::filesystem::path(filePath).filename().string();
    const bool wav = FileManager::getTypeOfPath(filePath) == FileManager::kWav;
    const float sizeMb = FileManager::getPathSizeMb(filePath);
    if (sizeMb * (wav ? 1 : kCompressedWeight) > kFileLimitMb) {
        showError("Sample", formatted(wav ? "%@ exceeds the limit of %.fMB!" : "%@ would exceed the limit of %.fMB!",
                                      fileName, kFileLimitMb));
        return;
    }
    // Both sizes are compared in bytes: 10 MB of file adds 10,485,760 to what the instrument
    // already holds.
    if (double(sizeMb) * kBytesPerMb + double(instr->getSize()) > double(kInstrumentLimitBytes)) {
        showError("Instrument",
                  formatted("%@ would exceed the limit of %.0fMB!", instr->name().value_or(""), kInstrumentLimitShownMb));
        return;
    }
    // The sample is named after the file without its extension: "kick.wav" becomes "kick".
    addSampleFromFile(filePath, std::filesystem::path(filePath).stem().string(), baseKey, true);
}

// The take goes to the last touched key unless a sample already has its base key there. The
// notification is posted here only if no sample was added; otherwise addSampleFromFile() posts it
// after the save.
void SamplerKeyboardView::samplerRecordingStopped() {
    const uint8_t key = uint8_t(lastTouchedKey_.load() + kFirstMidiKey);
    const std::optional<std::string> take = sampler_.lastRecPath();
    if (isKeyBaseKey(key) || !take || !addSampleFromFile(*take, "New Sample", key, false))
        platform::post("sampleChanged");
}

// Returns true once the sample is added and its save is queued, not once it is written. The false
// returns all come before addSample(), so they leave the instrument's samples as they were.
bool SamplerKeyboardView::addSampleFromFile(const std::string& path, const std::string& name, uint8_t baseKey,
                                            bool fromDrop) {
    const std::shared_ptr<Instrument> instr = instrument();
    const std::optional<std::string> file = instr ? sampler_.loadAudioFile(path) : std::nullopt;
    if (!file) return false;
    auto sound = std::make_shared<SNSound>();
    if (!sound->setAudioFile(*file)) return false;
    sound->setSaveWaveformCacheToFile(false);
    // A drop gets its waveform now; a take gets it after the save, once its sound points to the
    // instrument file.
    if (fromDrop) sound->calculateWaveformCache();
    sound->setCachingRequired(false);
    sound->load();
    std::shared_ptr<Sample> sample = instr->addSample();
    sample->setSound(sound);
    sample->setName(name);
    sample->setBaseKey(baseKey);
    sample->setKeyRange({baseKey, 1});
    ScopedPopup saving;
    if (fromDrop) {
        PopupContent content;
        content.title = platform::L("Instrument");
        content.text = platform::L("Saving...");
        content.icon = "popup_icon_info";
        saving = ScopedPopup(PopupPresenter::shared(), PopupPresenter::shared().showProgress(content, {}, true));
    }
    // The whole instrument file is written off the touch queue; the bars follow on the main thread,
    // the popup closing after them.
    ++savesRunning_;
    platform::DispatchQueue::global().async(
        [this, life = life_, instr, sample, sound, fromDrop, popup = std::make_shared<ScopedPopup>(std::move(saving))] {
            // The lock is held through the wait and the save, and the check precedes the first use
            // of the view's members.
            std::lock_guard alive(life->lock);
            if (!life->alive) return;
            for (int i = 0; i < kSaveWaitSteps && instr->saving(); ++i) std::this_thread::sleep_for(kSaveWaitStep);
            // Another instrument may have been loaded during the wait; then nothing is written and
            // the sample leaves the instrument it was added to.
            const bool saved = sampler_.instrument() == instr && sampler_.saveInstrument(true);
            if (saved) {
                // Only a written instrument file contains the audio, so the sound is redirected to
                // it after the save has succeeded.
                sound->setSourceIsInstrFile(true);
                if (sampler_.instrFilePath()) sound->setPath(*sampler_.instrFilePath());
                if (!fromDrop) sound->calculateWaveformCache();
                sampler_.setRequireSaving(true);
            } else {
                instr->removeSample(sample); // a factory instrument or a failed write keeps what it had
            }
            afterOnMain(0, [this, sample, saved, fromDrop, popup] {
                if (saved) {
                    // Must precede the selection: it gives the new sample a bar, and it clears
                    // whatever was selected.
                    updateRanges();
                    if (!fromDrop) setTouchedRangeViewWithSample(sample);
                }
                popup->dismiss();
                --savesRunning_;
                if (!fromDrop) platform::post("sampleChanged");
            });
        });
    return true;
}

} // namespace tonaro
