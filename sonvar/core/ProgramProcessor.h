#pragma once
// The root layer of a program: its zone manager and voice manager, the program-level block
// with the refresh logic, controllers 120 and 123, and the flags of a replaced program.

#include <atomic>
#include <bitset>
#include <cstdint>

#include "sonvar/core/LayerProcessor.h"

namespace Sonvar {

class EventList;
class SlotProcessor;
class VoiceManager;
class ZoneManager;

/** Construction, `collectGarbage` and the slot's flags on the control side; `process`,
    `prepareBlock`, `endBlock` and `commitChanges` on the audio thread. */
class ProgramProcessor final : public LayerProcessor {
    BRIMVALE_CLASS(ProgramProcessor, LayerProcessor)
public:
    static constexpr Brimvale::FUID iid{0x3E7A1C43, 0x6B2D4F11, 0x9C85E2A7, 0x0D41B936};
    static constexpr int32_t kHoldCounters = 33;

    ProgramProcessor();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    ZoneManager& programZoneManager() const { return *manager_; }
    VoiceManager& voiceManager() const { return *voiceManager_; }
    /** Control side: the slot's voice manager (null: none) becomes the program's parent manager
        at the program's next commit: the audio thread walks that tree, so it links it in. */
    void attachToSlot(SlotProcessor* slot, VoiceManager* slotManager);
    SlotProcessor* slot() const { return slot_; }

    void setReleasing(bool releasing) { releasing_.store(releasing, std::memory_order_release); }
    bool isReleasing() const { return releasing_.load(std::memory_order_acquire); }
    void setFinished(bool finished) { finished_.store(finished, std::memory_order_release); }
    bool isFinished() const { return finished_.load(std::memory_order_acquire); }
    void setForceRefresh() { forceRefresh_ = true; }
    void setUpdate() { update_ = true; }
    bool ran() const { return ran_; }
    int32_t holdCounter(int32_t index) const { return index >= 0 && index < kHoldCounters ? holdCounters_[index] : 0; }
    void addHold(int32_t index, int32_t delta) {
        if (index >= 0 && index < kHoldCounters) holdCounters_[index] += delta;
    }
    int32_t noteState(int32_t key) const { return key >= 0 && key < kKeys ? noteTable_[key] : 0; }
    void setNoteState(int32_t key, int32_t value) {
        if (key >= 0 && key < kKeys) noteTable_[key] = value;
    }
    /** Sounding voices of the program. */
    bool hasVoices() const;
    /** Last zone manager reset argument, -1 before any. */
    int32_t lastReset() const { return lastReset_; }

    /** Parameter 35 is always stored on. */
    /** The layer's voice-manager group (its polyphony, voice and trigger mode and protected
        notes) sets the program's voice manager; other ids as the layer. */
    void setParameterValue(int32_t parameterId, double value) override;
    int32_t setupLinks(LinkContext& link) override;
    void commitChanges() override;
    void prepareBlock(BlockContext& context) override;
    int32_t process(BlockContext& context) override;
    void endBlock(BlockContext& context) override;

protected:
    ~ProgramProcessor() override;

private:
    static constexpr int32_t kVoiceManagerGroup = 1;
    /** Audio thread. One voice-manager parameter (its id in the group). */
    void applyVoiceManagerParameter(int32_t id, double value);
    void relink(BlockContext& context);
    void handleResets(BlockContext& context);

    ZoneManager* manager_;
    VoiceManager* voiceManager_;
    SlotProcessor* slot_ = nullptr;
    std::atomic<VoiceManager*> slotManager_{nullptr}; // set by the control side, linked by the audio thread
    int32_t holdCounters_[kHoldCounters] = {};
    int32_t noteTable_[kKeys] = {};
    std::bitset<kKeys> noteBuffers_[2];
    int32_t noteBuffer_ = 0;
    int32_t lastReset_ = -1;
    // Set by the control side, read by the audio thread.
    std::atomic<bool> releasing_{false};
    std::atomic<bool> finished_{false};
    bool ran_ = false;
    bool forceRefresh_ = false;
    bool update_ = true;
};

} // namespace Sonvar
