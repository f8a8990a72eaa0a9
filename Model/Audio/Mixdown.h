#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "platform/Sync.h"

namespace tonaro {

class AudioController;
class AudioFileConverter;
class FileManager;
class SNAudioFileWriter;
class SNSound;
class Sequencer;
class Settings;
class Song;
class Sonnery;

/** Renders the song, a tick range of it, or each track in a file of its own, into a WAV
    file that the playback thread feeds block by block; then trims it to the range,
    normalises it and converts it to AAC (M4A) or FLAC, or moves the WAV into place.
    Threads: start() on the caller's thread (a global queue), finish() on the playback
    thread at its end, conversions and the next track pass on the default-priority global
    queue, cancel() on the main thread. The flags the playback thread reads are atomics.
    A mixdown always ends: a project load or an undo refuses its start, and a transport stop
    from outside before the render's end cancels it and tells the user. */
class Mixdown {
public:
    /** What the mixdown drives; missing ones are the shared ones, looked up at use. */
    struct Services {
        Sonnery* sonnery = nullptr;
        Song* song = nullptr;
        Sequencer* sequencer = nullptr;
        AudioController* audioController = nullptr;
        AudioFileConverter* converter = nullptr;
        FileManager* fileManager = nullptr;
        Settings* settings = nullptr;
        /** Runs a task on the default-priority global queue when empty. */
        std::function<void(std::function<void()>)> runInBackground;
        /** Free MB, negative when unknown; FileManager::getAvailableDiskMB() when empty. */
        std::function<float()> availableDiskMb;
        /** Returns once the song's instruments are loaded: when empty, the project's set is
            asked for (Project::loadRequiredInstr()) and the queued loads waited for. */
        std::function<void()> waitForInstruments;
        /** A project load, an undo or a redo rebuilds the song; Project::loading() when empty. */
        std::function<bool()> projectLoading;
    };

    /** What start() did. */
    enum class StartOutcome {
        Started,
        /** Refused: a project load, an undo or a redo rebuilds the song. */
        ProjectLoading,
        /** Already running, no file named, or the file could not be opened. */
        NotStarted,
    };

    static constexpr uint32_t kDefaultBitrate = 192;
    static constexpr uint16_t kDefaultCompression = 5;
    static constexpr uint16_t kMixdownPolyphony = 256;
    /** Bit depth of the intermediate WAV when FLAC is chosen. */
    static constexpr uint8_t kFlacBitDepth = 16;
    /** A tail that ends this close after the range end was not rendered: the file is trimmed. */
    static constexpr uint32_t kNoTailTicks = 3;
    /** Trimming and normalising need this much free space beyond the file's size. */
    static constexpr float kEditReserveMb = 10.0f;
    /** The settings key of a mixdown stopped before its end whose message the user has not
        confirmed yet: the file's name. */
    static constexpr const char* kUnfinishedMixdownKey = "unfinishedMixdown";

    Mixdown();
    explicit Mixdown(Services services);
    virtual ~Mixdown();
    Mixdown(const Mixdown&) = delete;
    Mixdown& operator=(const Mixdown&) = delete;

    static Mixdown& sharedInstance();
    /** The transport to drive (tests; the shared one by default). */
    void setSequencer(Sequencer* sequencer) { services_.sequencer = sequencer; }

    // Settings

    /** A mixdown is rendering or finishing. */
    bool running() const { return running_.load(); }
    /** The rendered file is being converted to AAC or FLAC (while running). */
    bool converting() const { return converting_.load(); }
    /** The destination: folder, base name and extension ("wav", "m4a", "flac"). */
    std::string path() const;
    void setPath(const std::string& path);
    /** AAC bit rate in kbit/s. */
    uint32_t bitrate() const { return bitrate_.load(); }
    void setBitrate(uint32_t kbits) { bitrate_.store(kbits); }
    /** FLAC compression level. */
    uint16_t compression() const { return compression_.load(); }
    void setCompression(uint16_t level) { compression_.store(level); }
    /** Keep rendering after the range end until the engine falls silent. */
    bool tailEnabled() const { return tailEnabled_.load(); }
    void setTailEnabled(bool v) { tailEnabled_.store(v); }
    /** Render in real time through the audio hardware instead of offline. */
    bool realtime() const { return realtime_.load(); }
    void setRealtime(bool v) { realtime_.store(v); }
    bool convertToAac() const { return convertToAac_.load(); }
    void setConvertToAac(bool v) { convertToAac_.store(v); }
    /** Ignored when convertToAac() is set. */
    bool convertToFlac() const { return convertToFlac_.load(); }
    void setConvertToFlac(bool v) { convertToFlac_.store(v); }
    /** Normalise the rendered WAV to full scale. */
    bool normalize() const { return normalize_.load(); }
    void setNormalize(bool v) { normalize_.store(v); }
    /** One file per track. */
    bool separateTracks() const { return separateTracks_.load(); }
    void setSeparateTracks(bool v) { separateTracks_.store(v); }
    /** Track number of the current pass of a separate-track run; 0 outside one. */
    uint16_t processingTrackNumber() const { return processingTrackNumber_.load(); }
    bool rangeEnabled() const { return rangeEnabled_.load(); }
    void setRangeEnabled(bool v) { rangeEnabled_.store(v); }
    uint32_t rangeStartTick() const { return rangeStartTick_.load(); }
    void setRangeStartTick(uint32_t tick) { rangeStartTick_.store(tick); }
    uint32_t rangeEndTick() const { return rangeEndTick_.load(); }
    void setRangeEndTick(uint32_t tick) { rangeEndTick_.store(tick); }
    /** Called once after a successful mixdown, then dropped. */
    void setFinishBlock(std::function<void()> block);
    /** Called once when the mixdown is cancelled or fails, then dropped. */
    void setCancelBlock(std::function<void()> block);

    // The playback thread's side

    /** The WAV writer the playback thread feeds; none when not rendering. */
    const std::shared_ptr<SNAudioFileWriter>& renderFileWriter() const { return renderFileWriter_; }
    /** Frames rendered so far; the playback thread advances it. */
    uint32_t renderedFrames() const { return renderedFrames_.load(); }
    void setRenderedFrames(uint32_t frames) { renderedFrames_.store(frames); }

    // Running

    /** The free space suffices for the rendering and its conversion (or is unknown); 0 MB
        free never does. */
    bool checkDiskSpace();
    /** Begins a mixdown or the next track pass; nothing while running or without a path
        that names a file. Waits first for the instruments' queued sample loads (those that a
        project load queues), so that every note sounds as the project plays. Refused while a
        project load rebuilds the song, also one that stops the transport during the start.
        The caller reports a mixdown that did not start (running() stays false). */
    StartOutcome start();
    /** Playback thread, after it stopped at the end: completes the pass. Nothing unless
        running with a path. */
    void finish();
    /** Playback thread, after a stop from outside (a project load, an undo, the app's end)
        before the render's end: the mixdown is cancelled with the cursor where it was before
        it, and the user is told (also at the next start when the app ends first). Nothing
        during cancel() or when not running. */
    void renderStopped();
    /** Aborts the mixdown at any stage; calls the cancel block. */
    void cancel();
    /** Tells the user of a mixdown that the last run of the app stopped before its file was
        in place; a file that took its place whole is not told. */
    void tellUnfinishedMixdown();

    // Live input

    /** Plays live input (MIDI input, the on-screen keyboard and controls, previews) through
        `play` unless a render holds the engine, whose file takes none; answers whether it
        played. A render begins only after the calls in progress. Not the audio thread. */
    bool playLiveInput(const std::function<void()>& play);
    /** The end of a successful mixdown: rewinds, notifies, calls the finish block. */
    void finishedSuccessful();

    // Steps

    /** Opens the writer at `path` and switches the engine to file rendering; answers
        whether the writer exists. false while running. */
    bool startRenderingToFile(const std::string& path);
    /** Closes the writer and gives the engine back to playback; only while running. Answers
        whether the file was written intact (true when nothing was open). */
    bool stopRenderingToFile();
    /** Normalises a WAV file in place to full scale; answers success. */
    bool normalize(const std::string& path);
    /** Cuts a WAV file to the length of the range; answers success. */
    bool trimToRange(const std::string& path);
    /** 0..1 of the running normalisation; 0 when none. */
    float getNormalizationProgress() const;

    // File names

    /** The rendering's temporary WAV: the temporary folder and the last component of
        path() when the pass started; empty before the first start. */
    std::filesystem::path getTempPath() const;
    /** The file of track `number` in a separate-track run: "base - 0001 - name.ext" in the
        folder of path(), with the track's name made safe for file names. */
    std::filesystem::path getTrackPath(uint16_t number) const;

private:
    enum class ConversionKind { Aac, Flac };

    Sonnery& sonnery() const;
    Song& song() const;
    Sequencer& sequencer() const;
    AudioController& audioController() const;
    AudioFileConverter& converter() const;
    FileManager& fileManager() const;
    Settings& settings() const;
    float availableDiskMb() const;
    void waitForInstruments() const;
    /** On the default-priority global queue; the destructor waits for such tasks. */
    void runInBackground(std::function<void()> task);
    void allowInterAppStartStop(bool allow) const;
    /** Background caching, the sync check and the hanging-source check of the player. */
    void setPlayerChecks(bool on) const;

    void setTempPath(const std::filesystem::path& path);
    /** The next track alone audible; false when the tracks are done. */
    bool prepareTrackPass();
    /** The effects of the set start the pass from rest (waits for the main thread). */
    void restartEffects();
    /** Each track's synth starts from rest with its random sources seeded by the track's number,
        so that renders repeat, also after the project was saved and loaded again. */
    void restartSynthsForRender();
    void rememberEngineSettings();
    void restoreEngineSettings();
    void unmuteAfterSeparateTracks();
    /** The final path of the pass that runs or just rendered (choosePassTarget()). */
    std::filesystem::path finalPathOfPass() const;
    bool rangeNeedsTrim() const;
    /** Background task: the rendered WAV to AAC or FLAC at the final path. */
    void convert(ConversionKind kind, const std::filesystem::path& tempPath,
                 const std::filesystem::path& finalPath, bool last, uint64_t run);
    /** A pass is complete: the end of the mixdown or the next track pass. */
    void endPass(bool last, bool nextPassInBackground, uint64_t run);
    /** The pass failed: the file is dropped, "mixdownError" posted, the mixdown ends without success. */
    void failPass(const std::filesystem::path& tempPath, const char* reason, uint64_t run);
    /** The mixdown ends without success: the caller's state back, the cursor at `cursor`, the
        cancel block called. */
    void endWithoutSuccess(int32_t cursor);
    /** Under the monitor: the render and what it changed undone, the file dropped; false when
        nothing runs. */
    bool abortRun();
    /** A start that a project load's stop overtook: the render undone, the cursor back, no
        block called; false when the render had ended already. */
    bool abortStart();
    /** The next pass of a separate-track run; a refused one ends the run. */
    void startNextPass();
    /** Keeps the name until the user confirmed the message, and shows it. */
    void tellStopped(const std::string& name);
    /** A pass's render begins: its file is noted in the settings at once, so that the next start
        tells of an app that ended before the file took its place; the note goes when it has, or
        when the mixdown ends otherwise (told then). */
    void noteUnfinishedPass(const std::filesystem::path& file);
    void forgetUnfinishedPass(const std::filesystem::path& file);
    /** The pass's file is chosen: the path asked for, or the next free name beside it. */
    void choosePassTarget();
    /** The rendered WAV is converted into the pass's file; its end takes the pass's note away. */
    void beginConversion();
    void endConversion(const std::filesystem::path& file);
    /** Gives the engine's state back after a start refused before its render began. */
    void undoStartSetUp();
    bool projectLoading() const;
    void showUnfinishedMixdownPopup(const std::string& name);
    /** Opens a WAV for an edit; nullptr when it holds at most one frame or the space is short. */
    std::shared_ptr<SNSound> openForEdit(const std::string& path) const;
    bool stillCurrent(uint64_t run) const { return run == runId_.load(); }

    Services services_;
    std::atomic<bool> running_{false};
    std::atomic<bool> converting_{false};
    std::atomic<uint32_t> bitrate_{kDefaultBitrate};
    std::atomic<uint16_t> compression_{kDefaultCompression};
    std::atomic<bool> tailEnabled_{true};
    std::atomic<bool> realtime_{false};
    std::atomic<bool> convertToAac_{false};
    std::atomic<bool> convertToFlac_{false};
    std::atomic<bool> normalize_{false};
    std::atomic<bool> separateTracks_{false};
    std::atomic<uint16_t> processingTrackNumber_{0};
    std::atomic<bool> rangeEnabled_{false};
    std::atomic<uint32_t> rangeStartTick_{0};
    std::atomic<uint32_t> rangeEndTick_{0};
    uint16_t previousPolyphony_ = 48;
    float previousOutputDelay_ = 0.0f;
    std::shared_ptr<SNAudioFileWriter> renderFileWriter_; // changed only while no thread renders
    std::atomic<uint32_t> renderedFrames_{0};
    /** Bumped by cancel() and a failure: background steps of an older run do nothing. */
    std::atomic<uint64_t> runId_{0};
    std::atomic<int> pendingTasks_{0};
    /** cancel() is ending the mixdown itself. */
    std::atomic<int> cancelling_{0};
    /** The song's cursor when the mixdown started. */
    std::atomic<int32_t> cursorBefore_{0};

    std::shared_mutex liveInputLock_;
    bool liveInputBlocked_ = false; // guarded by liveInputLock_; set while a render holds the engine

    mutable std::mutex fieldsLock_;
    std::string path_;                         // guarded by fieldsLock_
    std::filesystem::path tempPath_;           // guarded by fieldsLock_
    std::filesystem::path passTarget_;         // guarded by fieldsLock_
    std::function<void()> finishBlock_;        // guarded by fieldsLock_
    std::function<void()> cancelBlock_;        // guarded by fieldsLock_
    std::shared_ptr<SNSound> normalizedSound_; // guarded by fieldsLock_

    platform::MonitorLock monitor_; // the writer's opening and closing, finish and cancel
};

} // namespace tonaro
