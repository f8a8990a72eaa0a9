#pragma once
// Zones whose voices add a constant, and a tree of engine, instance, slot, program and layer
// around them.

#include <cstdint>
#include <vector>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/core/ProgramProcessor.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/core/Voice.h"
#include "sonvar/core/VoiceProcessor.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace zonetest {

/** Starts playing at its first block, adds `kLevel` into the output while playing, ends (free)
    at the first block after its release. */
class ConstantVoiceProcessor final : public Sonvar::VoiceProcessor {
public:
    static constexpr float kLevel = 0.25f;
    explicit ConstantVoiceProcessor(const Sonvar::VoiceStartInfo& record) : VoiceProcessor(record) { setLevel(kLevel); }
    int32_t getSize() const override { return int32_t(sizeof(ConstantVoiceProcessor)); }
    void process(Sonvar::BlockContext& context, int32_t offset, int32_t count, Sonvar::Voice& voice) override;
};

/** A zone of ConstantVoiceProcessors that counts the note-ons it was asked for. */
class ConstantZone final : public Sonvar::ZoneProcessor {
public:
    int32_t getVoiceProcessorSize() const override { return int32_t(sizeof(ConstantVoiceProcessor)); }
    Sonvar::VoiceProcessor* createVoiceProcessor(void* memory, Sonvar::Voice&, const Sonvar::VoiceStartInfo& record) override {
        ++started;
        return new (memory) ConstantVoiceProcessor(record);
    }
    void setRowParameter(int32_t row, int32_t id, double value) override { rowValues.push_back({row, id, value}); }
    struct RowValue {
        int32_t row;
        int32_t id;
        double value;
    };
    std::vector<RowValue> rowValues;
    int32_t started = 0;
};

/** Registers the voice processor's size before any pool is made. */
void registerConstantVoices();

/** Stereo buffers of one block. */
struct StereoBuffers {
    explicit StereoBuffers(int32_t samples) : left(size_t(samples)), right(size_t(samples)) {
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
    }
    void clear();
    float peak() const;
    std::vector<float> left;
    std::vector<float> right;
    float* channels[2] = {left.data(), right.data()};
    Brimvale::Kmx::BusBuffers bus;
};

Brimvale::Kmx::Event noteOn(int32_t offset, int16_t key, float velocity, int32_t noteId = -1);
Brimvale::Kmx::Event noteOff(int32_t offset, int16_t key, int32_t noteId = -1);
Brimvale::Kmx::Event controller(int32_t offset, int32_t number);

/** An engine playing instance → slot → program → layer → zones; the zones are added by the test
    (`addZone`), the layer is the program's only sub-layer. */
struct ZoneTree {
    explicit ZoneTree(double sampleRate = 48000.0);
    ~ZoneTree();
    ZoneTree(const ZoneTree&) = delete;
    ZoneTree& operator=(const ZoneTree&) = delete;

    ConstantZone* addZone(int32_t low, int32_t high);
    /** Any zone kind; the tree takes the zone's reference. */
    Sonvar::ZoneProcessor* insertZone(Sonvar::ZoneProcessor* zone, int32_t low, int32_t high);
    /** One host block of `samples` with `events`, then the idle pass. */
    void run(const std::vector<Brimvale::Kmx::Event>& events, int32_t samples = 64);
    /** The engine's block alone, with the host events as they are. */
    void process(int32_t samples);
    int32_t voicesOf(const Sonvar::ZoneProcessor* zone) const;

    Sonvar::Engine* engine;
    Sonvar::InstanceProcessor* instance;
    Sonvar::SlotProcessor* slot;
    Sonvar::ProgramProcessor* program;
    Sonvar::LayerProcessor* layer;
    std::vector<Sonvar::ZoneProcessor*> zones;
    Sonvar::EventList* hostInput;
    Sonvar::EventList* hostOutput;
    StereoBuffers output{1024};
    /** The host's audio input of each block, none when null. */
    Brimvale::Kmx::BusBuffers* audioInput = nullptr;
    double sampleRate;
};

} // namespace zonetest
