#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sonvar/registry/SynthelleEntry.h"

namespace Brimvale::Synthelle {

/** The bridge tests' double of a synth instance: keeps the
    normalized value of every parameter set, saves and loads them as its state, counts the
    notes it is given and renders silence. Set-up, parameters and state on one thread at a
    time; values are guarded by the instance's lock. */
class SynthelleStandInFx : public IAudioFx {
public:
    /** Starts the state bytes; a preset file starts with kPresetMagic, its meta text and them. */
    static constexpr char kStateMagic[4] = {'S', 'N', 'S', 'T'};
    static constexpr char kPresetMagic[4] = {'K', 'M', 'X', '3'};

    // Lifetime.
    int32_t activate() override;
    int32_t shutdown() override;
    uint32_t latencySamples() override { return 0; }

    // Audio thread.
    /** Audio thread. Silence into two output channels; 0 for other channel counts. */
    int32_t process(float** inputs, int32_t inputCount, float** outputs, int32_t outputCount,
                    int32_t frames) override;
    void setTempo(double bpm) override { tempo_ = bpm; }
    void setSampleRate(double hz) override { sampleRate_ = hz; }
    int32_t setMaxSamplesPerBlock(int32_t frames) override;
    void setPlaying(int32_t) override {}
    void setTimeSignature(int32_t, int32_t) override {}
    void setProjectTimeMusic(double) override {}
    void setBarPositionMusic(double) override {}
    void setCycleActive(int32_t) override {}
    void setCycleStartMusic(double) override {}
    void setCycleEndMusic(double) override {}

    // Parameters: every id set so far, in ascending order.
    int32_t parameterCount() override;
    uint32_t parameterIdAt(int32_t index) override;
    int32_t copyParameterTitle(uint32_t, char*, size_t) override { return 0; }
    int32_t queueParameterChange(uint32_t id, int32_t sampleOffset, double normalized) override;
    /** 0 for an id never set. */
    double normalizedValue(uint32_t id) override;
    int32_t stepCount(uint32_t) override { return 0; }
    int32_t isParameterReadOnly(uint32_t) override { return 0; }
    /** The value with three decimals. */
    const char* valueText(uint32_t id, double normalized) override;
    void noOperation1() override {}
    void noOperation2() override {}
    int32_t setParameterByText(uint32_t, const char*) override { return 0; }
    const char* parameterTitle(uint32_t) override { return nullptr; }
    int32_t setParameterByTitle(const char*, double) override { return 0; }
    double defaultValue(uint32_t) override { return 0; }
    double defaultValueByTitle(const char*) override { return 0; }

    // Synth side.
    int32_t isOutputSilent() override { return 1; }
    void setSystemTime(double) override {}
    int32_t queueNoteEvent(int32_t pitch, int32_t noteOn, int32_t velocity, int32_t sampleOffset) override;
    /** 1 when the bytes are a state or preset file of this class (the values are replaced). */
    int32_t loadState(const void* data, int32_t size) override;
    /** -1 when the state does not fit into `capacity` bytes. */
    int32_t saveState(void* buffer, int32_t capacity, const char* infoText, int32_t infoSize) override;

    bool active() const { return active_; }
    uint32_t maxSamplesPerBlock() const { return maxSamplesPerBlock_; }
    uint32_t notesQueued() const { return notesQueued_; }

private:
    std::vector<uint8_t> stateBytes();

    std::mutex lock_;
    std::map<uint32_t, double> values_; // guarded by lock_
    std::string text_;
    bool active_ = false;
    double tempo_ = 120;
    double sampleRate_ = 44100;
    uint32_t maxSamplesPerBlock_ = 0;
    uint32_t notesQueued_ = 0;
};

} // namespace Brimvale::Synthelle
