#pragma once
// A test zone with a small voice processor, and a slot's voice-manager rig over a voice pool.

#include <cstdint>

#include "sonvar/core/AllocDataPool.h"
#include "sonvar/core/InstanceVoiceManager.h"
#include "sonvar/core/Voice.h"
#include "sonvar/core/VoiceDataPool.h"
#include "sonvar/core/VoiceProcessor.h"
#include "sonvar/core/VoiceResourceLimiter.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace voicetest {

/** Renders nothing: reports `level` and counts the state changes it is asked for. */
class TestVoiceProcessor final : public Sonvar::VoiceProcessor {
public:
    explicit TestVoiceProcessor(const Sonvar::VoiceStartInfo& record) : VoiceProcessor(record) {}
    int32_t getSize() const override { return int32_t(sizeof(TestVoiceProcessor)); }
    void process(Sonvar::BlockContext&, int32_t, int32_t, Sonvar::Voice&) override {}
    bool changeState(int32_t) override {
        ++stateRequests;
        return !refuseChanges;
    }
    int32_t stateRequests = 0;
    bool refuseChanges = false;
};

/** Builds TestVoiceProcessors; `processorSize` may claim a larger kind. */
class TestZone final : public Sonvar::ZoneProcessor {
public:
    int32_t getVoiceProcessorSize() const override { return processorSize; }
    Sonvar::VoiceProcessor* createVoiceProcessor(void* memory, Sonvar::Voice&, const Sonvar::VoiceStartInfo& record) override {
        return new (memory) TestVoiceProcessor(record);
    }
    int32_t processorSize = int32_t(sizeof(TestVoiceProcessor));
};

inline TestVoiceProcessor* testProcessorOf(const Sonvar::Voice* voice) {
    return static_cast<TestVoiceProcessor*>(voice->processor());
}

/** A pool of `voices` (+ 32 spares), a limiter, the note records and one slot's root manager
    registered with the pool; layers hang under the root. */
struct VoiceRig {
    explicit VoiceRig(int32_t voices = 8);
    ~VoiceRig();
    VoiceRig(const VoiceRig&) = delete;
    VoiceRig& operator=(const VoiceRig&) = delete;

    /** A manager under `parent` (the root by default), held by the tree. */
    Sonvar::VoiceManager* addLayer(bool independent = false, Sonvar::VoiceManager* parent = nullptr);
    /** A record of the test zone (or `zone`), initial state 0. */
    Sonvar::VoiceStartInfo note(int32_t key, int64_t position, int32_t noteId = -1, float velocity = 0.8f,
                                Sonvar::ZoneProcessor* zone = nullptr);
    /** Allocates and starts a voice for `record`, playing (state 1) at `level`; null when refused. */
    Sonvar::Voice* play(Sonvar::VoiceManager& manager, Sonvar::VoiceStartInfo record, float level = 0.5f);
    /** End of one block and start of the next. */
    void nextBlock();

    Sonvar::VoiceDataPool* pool;
    Sonvar::VoiceResourceLimiter* limiter;
    Sonvar::AllocDataPool* notes;
    Sonvar::InstanceVoiceManager* root;
    TestZone* zone;
    int32_t nextNoteId = 1;
};

} // namespace voicetest
