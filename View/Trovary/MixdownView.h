#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "View/Trovary/TrovaryPanel.h"
#include "platform/NotificationCenter.h"

namespace platform {
class DispatchTimer;
}

namespace tonaro {

class Mixdown;
class Project;

/** What the mixdown panel drives; missing ones are the shared ones. */
struct MixdownPeers {
    Mixdown* mixdown = nullptr;
    Project* project = nullptr;
    /** Plug-ins are still loading (the loaders' isLoading). */
    std::function<bool()> pluginsLoading;
};

/** The media browser's mixdown panel: renders the song to WAV, M4A or FLAC through the
    mixdown service, or writes it as a MIDI file, with four render options, a progress bar
    and a cancel button. The format choice is the panel's own and lasts for the run; the
    options live in the mixdown service. `update` runs on the thread that posts
    "mixdownChanged"; the progress timer fires on the main queue. */
class MixdownView final : public TrovaryPanel {
public:
    enum class Format { Wav, Aac, Flac, Midi };

    using Peers = MixdownPeers;
    /** The inputs of the progress bar. */
    struct ProgressState {
        Format format = Format::Wav;
        float midiProgress = 0;
        int64_t cursor = 0, rangeStart = 0, rangeEnd = 0;
        bool convertToAac = false, convertToFlac = false, normalize = false, separateTracks = false;
        float converterProgress = 0, normalizationProgress = 0;
        uint16_t processingTrackNumber = 0, trackCount = 0;
    };

    static constexpr double kProgressSeconds = 0.2;
    static constexpr uint8_t kFlacBitDepth = 16;

    MixdownView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, Services services = {}, Peers peers = {});
    ~MixdownView() override;

    void update() override;
    /** Sizes the progress bar after progressOf(). */
    void updateProgressBar();
    /** 0..1 of the whole job. */
    static float progressOf(const ProgressState& state);

    Format format() const { return format_.load(); }
    void wavBtnTouched() { selectFormat(Format::Wav); }
    void aacBtnTouched() { selectFormat(Format::Aac); }
    void midiBtnTouched() { selectFormat(Format::Midi); }
    /** Warns when the song's bit depth is above what FLAC writes. */
    void flacBtnTouched();
    void locatorsCheckboxTouched();
    void tailCheckboxTouched();
    void tracksCheckboxTouched();
    void normalizeCheckboxTouched();
    /** The MIDI export or the audio render, on the caller's thread. */
    void startBtnTouched();
    void cancelBtnTouched();
    void closeBtnTouched();
    void showErrorPopup();
    /** A render started here is being watched. */
    bool isTimerRunning() const;

    PWLabel* textLabel() const { return textLabel_; }
    PWButton* btnWav() const { return btnWav_; }
    PWButton* btnAac() const { return btnAac_; }
    PWButton* btnFlac() const { return btnFlac_; }
    PWButton* btnMidi() const { return btnMidi_; }
    PWButton* checkboxLocators() const { return checkboxLocators_; }
    PWButton* checkboxTail() const { return checkboxTail_; }
    PWButton* checkboxTracks() const { return checkboxTracks_; }
    PWButton* checkboxNormalize() const { return checkboxNormalize_; }
    PWButton* btnStart() const { return btnStart_; }
    PWButton* btnCancel() const { return btnCancel_; }
    PWNode* progressBg() const { return progressBg_; }
    PWNode* progressBar() const { return progressBar_; }

protected:
    void willShow() override;
    double contentHeight() const override;
    void layoutContent(double w, double h) override;
    bool controlTouched(const PWTouch& touch) override;
    bool closesOnOutsideTouch() const override;

private:
    Mixdown& mixdown() const;
    Project& project() const;
    std::string projectName() const;
    void selectFormat(Format format);
    void exportMidi();
    void renderAudio();
    void showError(const std::string& text);
    /** A start refused while a project load, an undo or a redo rebuilds the song. */
    void showProjectLoadingError();
    void stopTimer();
    std::vector<PWButton*> formatButtons() const;
    std::vector<PWButton*> checkboxes() const;

    Peers peers_;
    std::atomic<Format> format_{Format::Wav};
    mutable std::mutex timerLock_;
    std::shared_ptr<platform::DispatchTimer> progressUpdateTimer_; // guarded by timerLock_
    PWLabel* textLabel_ = nullptr; // nodes owned by their groups
    PWButton *btnWav_ = nullptr, *btnAac_ = nullptr, *btnFlac_ = nullptr, *btnMidi_ = nullptr;
    PWButton *checkboxLocators_ = nullptr, *checkboxTail_ = nullptr, *checkboxTracks_ = nullptr,
             *checkboxNormalize_ = nullptr;
    PWButton *btnStart_ = nullptr, *btnCancel_ = nullptr;
    PWNode *progressBg_ = nullptr, *progressBar_ = nullptr;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
