#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Sonnery/Player/SNSynthTemplate.h"

namespace Brimvale::Kmx::inline SynthSide {
class IAudioFx;
}

namespace platform {
class DispatchQueue;
}

namespace tonaro {

class SynthAudioQueue;

/** The synth a synth instrument plays: the synth library's virtual-analog synth, created
    through the library's entry functions and driven through its effect interface. Keys,
    pitch bend and controllers become the synth's events and parameters; parameters, their
    texts and presets go through the synth's UI queue, notes and blocks through its audio
    queue, each call waiting for its task. Without an instance every call does nothing and
    the getters answer 0, "" or none. */
class Synthelle : public SNSynthTemplate {
public:
    // Parameter ids.
    static constexpr int32_t kPolyphonyParam = 8;
    static constexpr int32_t kDistortionTypeParam = 64;
    static constexpr int32_t kArpEnableParam = 1100;
    static constexpr int32_t kArpModeParam = 1101;
    static constexpr int32_t kArpRestartModeParam = 1103;
    static constexpr int32_t kArpKeyModeParam = 1104;
    static constexpr int32_t kArpHoldParam = 1106;
    static constexpr int32_t kArpSyncParam = 1109;
    static constexpr int32_t kArpTempoScaleParam = 1111;
    static constexpr int32_t kArpSwingParam = 1113;
    static constexpr int32_t kArpGateScaleParam = 1114;
    static constexpr int32_t kArpOctaveParam = 1116;
    static constexpr int32_t kArpStepsParam = 1117;
    static constexpr int32_t kArpLoopParam = 1123;
    static constexpr int32_t kFirstArpStepParam = 2048;
    static constexpr int32_t kArpStepStride = 16;
    /** MIDI controller n is parameter kControllerParam + n; pitch bend is controller 0x81. */
    static constexpr int32_t kControllerParam = 0x1000000;
    static constexpr uint8_t kPitchBendController = 0x81;
    static constexpr uint8_t kAllSoundOffController = 120;
    static constexpr uint8_t kAllNotesOffController = 123;

    static constexpr uint32_t kInitialMaxSamplesPerBlock = 1024;
    /** Size of the buffer a preset state is first saved into; larger states get more. */
    static constexpr int32_t kPresetBufferBytes = 16384;
    static constexpr int32_t kMaxPresetBytes = 16 * 1024 * 1024;

    /** The arpeggiator settings a preset file load keeps when arpLock is set: the values of
        the settings parameters in record order, and per step its parameters 1, 4, 2, 3, 9. */
    struct ArpParams {
        static constexpr std::array<int32_t, 14> kSettingIds = {
            kArpEnableParam, kArpHoldParam, kArpLoopParam, 1101, 1102, 1103, 1104,
            kArpOctaveParam, 1109,          1110,          1111, 1113, 1114, kArpStepsParam};
        static constexpr std::array<int32_t, 5> kStepParams = {1, 4, 2, 3, 9};
        std::array<double, kSettingIds.size()> settings{};
        std::vector<std::array<double, kStepParams.size()>> steps;
    };

    /** Values and display texts of many parameters, read together. */
    struct ParameterRead {
        std::map<int32_t, double> values;
        std::map<int32_t, std::string> texts;
        /** 0 for an id not read. */
        double value(int32_t id) const;
        /** Empty for an id not read. */
        const std::string& text(int32_t id) const;
    };

    // Creation

    /** At 44,100 Hz. */
    Synthelle();
    /** Creates the instance on the UI queue; an activated one is set to the rate, 1024
        frames per block and six voices. */
    explicit Synthelle(float sampleRate);
    ~Synthelle() override;
    /** An instance was created. */
    bool hasInstance() const { return fx_ != nullptr; }
    /** Counts the changes made through this object to what the saved state or the preset's
        name and path hold, each counted once it is made: a writer that keeps the saved state
        reads it before and after the save. Any thread. */
    uint64_t stateEdits() const { return stateEdits_.load(std::memory_order_acquire); }

    /** 2048 + 16 x step + p. */
    static int32_t getArpeggiatorParameterID(int32_t p, int32_t step);

    // Parameters (UI queue)

    /** The normalized value 0..1. */
    virtual double getParameter(int32_t id) const;
    /** The display text of the current value. */
    std::string getParameterValueString(int32_t id) const;
    /** The display text of a normalized value. */
    std::string getParameter(int32_t id, double value) const;
    /** The values of `valueIds` and the display texts of `textIds` in one task on the UI
        queue (run in place when called there); zeros and empty texts without an instance. */
    ParameterRead readParameters(const std::vector<int32_t>& valueIds, const std::vector<int32_t>& textIds) const;
    /** Queues the change; "Arp Enable" set to exactly 1 wakes the engine. */
    virtual void setParameter(int32_t id, double value);
    /** The playback's automation: queues the change unless the parameter has the value already,
        then calls `changed` on the UI queue. Returns at once, the task left to the UI queue,
        which gives every later call there the change made; it waits while the engine renders
        offline, so that the next block takes the change, and for "Arp Enable" set to exactly 1,
        which wakes the engine once made. */
    void setParameterIfDifferent(int32_t id, double value, std::function<void()> changed);
    /** Resets "Distortion Type" and the arpeggiator's steps and restart mode after a load. */
    void preconfigureParams();

    // Engine

    /** Passed straight to the instance from the caller's thread. */
    void setTempo(double bpm) override;
    /** The tempo last set. */
    double tempo() const { return tempo_.load(std::memory_order_relaxed); }
    void setSampleRate(float rate) override;
    /** Audio thread; never waits. A held arpeggio counts as sounding as the UI queue last read
        it: after each change made here and on the UI queue's next turn after each call. */
    bool isSilent() override;
    /** Audio queue. velocity 0..1. */
    void setKey(uint8_t key, bool down, float velocity) override;
    /** bend -1..1. */
    void setPitchbend(float bend) override;
    void setMidiCC(uint8_t controller, float value) override;
    void releaseAllKeys() override;
    void releaseAllSounds() override;
    /** Ends every sounding voice, reads the synth's own state again (a tree from rest, the
        settings kept), then restarts its random sources from `seed`; on the UI queue. */
    void restartForRender(uint32_t seed) override;
    /** Audio thread. Renders a block in place into the two buffers. */
    void calculateStereoBuffer(float** buffers, uint32_t length) override;

    // Presets

    /** Loads a preset file; the polyphony stays, the arpeggiator settings too while
        arpLock is set. false when the file could not be read or loaded. */
    bool loadPresetFromFile(const std::string& path);
    /** false when the bytes do not load. */
    bool loadPresetFromData(const std::vector<uint8_t>& data);
    /** Writes the state as a preset file with its meta information; false when saving or
        writing failed (nothing is written). */
    bool savePresetToFile(const std::string& path);
    /** The state without meta information; none when saving failed. */
    std::optional<std::vector<uint8_t>> savePresetToData() const;
    ArpParams saveArpParams() const;
    void loadArpParams(const ArpParams& params);
    /** The meta information written with every preset file. */
    static std::string presetMetaInfo();

    // Accessors

    const std::optional<std::string>& presetPath() const { return presetPath_; }
    /** A new path also names the preset after its file (without extension). */
    void setPresetPath(std::optional<std::string> path);
    const std::optional<std::string>& presetName() const { return presetName_; }
    void setPresetName(std::optional<std::string> name);
    bool arpLock() const { return arpLock_; }
    void setArpLock(bool lock) { arpLock_ = lock; }
    uint32_t maxSamplesPerBlock() const { return maxSamplesPerBlock_.load(std::memory_order_relaxed); }
    uint32_t pressedKeyCount() const { return pressedKeyCount_.load(std::memory_order_relaxed); }

private:
    /** Not the audio thread. Stops every voice at once, those of the notes still queued too,
        and renders the synth until they have faded and gone, into blocks that are dropped. */
    void endSoundingVoices();
    /** The state saved into a buffer that grows until it fits; none when saving failed. */
    std::optional<std::vector<uint8_t>> saveState(const std::string* metaInfo) const;
    /** Queues a change on the UI queue's thread. */
    void queueChange(int32_t id, double value) const;
    /** UI queue. Reads whether a held arpeggio sounds, for the silence test. */
    void readArpeggioHold();
    class PendingChanges;
    /** UI queue. Queues the change unless the parameter has the value, then calls `changed`;
        whether it queued (the caller reads the arpeggiator's hold again then). */
    bool makeChangeIfDifferent(int32_t id, double value, const std::function<void()>& changed);
    void countStateEdit() { stateEdits_.fetch_add(1, std::memory_order_acq_rel); }
    /** Loads state bytes and applies what a preset load keeps and resets; on the UI queue. */
    bool loadStateKeepingPolyphony(const std::vector<uint8_t>& bytes, bool keepPolyphony);

    Brimvale::Kmx::SynthSide::IAudioFx* fx_ = nullptr;
    platform::DispatchQueue& uiQueue_;
    SynthAudioQueue& audioQueue_;
    std::atomic<uint32_t> maxSamplesPerBlock_{kInitialMaxSamplesPerBlock};
    std::atomic<uint32_t> pressedKeyCount_{0};
    std::optional<std::string> presetPath_;
    std::optional<std::string> presetName_;
    bool arpLock_ = false;
    std::atomic<double> tempo_{120.0};
    std::atomic<bool> holdsArpeggio_{false}; // written on the UI queue, read by the audio thread
    std::atomic<uint64_t> stateEdits_{0};
};

} // namespace tonaro
