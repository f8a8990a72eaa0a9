#pragma once
// A slot of the instance: the place a program is plugged in. It filters the block's MIDI by
// port, channel, key and velocity range, shapes velocities by its curve, keeps its mix values,
// owns its voice manager and note-id table, and plays its program and the programs still
// releasing after a program change.

#include <bitset>
#include <cstdint>
#include <mutex>
#include <vector>

#include "brimvale/base/FLock.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/ModuleContainerProcessor.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/SyncPointer.h"
#include "sonvar/voice/MidiControllerFilter.h"
#include "sonvar/core/NoteExpressionCache.h"
#include "sonvar/voice/NoteIdTable.h"

namespace Sonvar {

class InstanceVoiceManager;
class ProgramProcessor;

/** Programs the slot lets finish after a program change (each held). */
struct ReleasingPrograms {
    std::vector<ProgramProcessor*> programs;
    ReleasingPrograms() = default;
    ReleasingPrograms(const ReleasingPrograms& other);
    ReleasingPrograms& operator=(const ReleasingPrograms&) = delete;
    ~ReleasingPrograms();
};

/** Program assignment, `collectGarbage` (the idle pass) and set-up on the control side; the
    block hooks on the audio thread, which reads only the programs in use and never allocates. */
class SlotProcessor : public ModuleProcessor, public ModuleContainerProcessor {
    BRIMVALE_CLASS(SlotProcessor, ModuleProcessor)
public:
    static constexpr Brimvale::FUID iid{0x561B96B4, 0x642B406A, 0x9D27B811, 0xC7D88AAE};
    static constexpr int32_t kKeys = 128;
    /** Slot parameter ids. */
    enum Parameter : int32_t {
        kPolyphony = 21, kVolume = 23, kPan = 24, kMute = 25, kSolo = 26, kMidiChannel = 27, kLowVelocity = 28,
        kHighVelocity = 29, kLowKey = 30, kHighKey = 31, kVelocityCurve = 34, kTranspose = 35,
        kProgramChange = 36, kExpression = 37,
    };

    SlotProcessor();
    // The container's bus count and the SDK's count by media type and direction.
    using ModuleContainerProcessor::getBusCount;
    using ModuleProcessor::getBusCount;

    int32_t initialize(Brimvale::FUnknown* context) override;
    int32_t terminate() override;
    /** Leaving an instance gives the voice manager up; joining one makes a new one on its pool. */
    void setParent(ModuleProcessor* parent) override;

    /** Control side: the program (retained), played from the next block on; null for none. The
        program replaced moves to the releasing list when it is a program processor. */
    bool setProgramProcessor(ModuleProcessor* program);
    ModuleProcessor* getProgramProcessor() const { return program_.pending(); }
    /** Audio side: the program playing. */
    ModuleProcessor* getCurrentProgramProcessor() const { return program_.active(); }
    int32_t releasingCount() const;
    /** Whether the program or one of the slot's busses has something to play. */
    bool hasContent() const;
    void setHasContent(bool content) { hasContent_ = content; }
    void markChanged() { refreshPending_ = true; }

    void setSlotIndex(int32_t index) { slotIndex_ = index; }
    int32_t slotIndex() const { return slotIndex_; }
    NoteIdTable& noteIdTable() { return noteIds_; }
    /** The note expressions of the slot's port, kept across blocks. Audio thread. */
    NoteExpressionCache& expressionCache() { return expressionCache_; }
    InstanceVoiceManager* voiceManager() const { return voiceManager_; }
    void setGain(float gain) { gain_ = gain; }
    float gain() const { return gain_; }
    void setPan(float pan) { pan_ = pan; }
    float pan() const { return pan_; }
    bool isSlotMuted() const { return mute_; }
    int32_t midiPort() const { return midiPort_; }
    int32_t midiChannel() const { return midiChannel_; }
    int32_t transpose() const { return transpose_; }
    int32_t polyphony() const { return polyphony_; }
    int32_t velocityCurve() const { return velocityCurve_; }
    float expressionGain() const { return expressionGain_; }
    /** Filter channels (the plug description's channel filtering). */
    void setChannelFiltering(bool on) { channelFiltering_ = on; }
    /** The slot's filtered events of the current block. */
    EventList& events() { return events_; }
    /** Group 1: the MIDI controller filter (ids 0x10001..0x1000A). */
    MidiControllerFilter& controllerFilter() { return filter_; }
    /** The monitor the slot's programs read in this block. */
    MIDIMonitor* monitor() const { return monitor_; }
    bool isKeyHeld(int32_t key) const { return key >= 0 && key < kKeys && heldKeys_.test(size_t(key)); }

    void setParameterValue(int32_t parameterId, double value) override;
    double getParameterValue(int32_t parameterId) override;
    /** Then the MIDI modules and busses, then the program. */
    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    int32_t setProcessing(bool state) override;
    void commitChanges() override;
    void prepareBlock(BlockContext& context) override;
    int32_t process(BlockContext& context) override;
    void endBlock(BlockContext& context) override;
    void collectGarbage(int32_t mode) override;
    /** Audio thread: the block's input events through the port, channel, key and velocity
        filters and the curve into `events`. */
    void filterInput(BlockContext& context);

protected:
    ~SlotProcessor() override;
    int32_t processChildren(BlockContext& context) override;

private:
    void publishReleasing(ReleasingPrograms* list);
    void moveToReleasing(ProgramProcessor* program);
    void pruneReleasing();
    void forEachProgram(void (*visit)(ModuleProcessor&, BlockContext&), BlockContext& context);

    LockFree::SyncPointer<ModuleProcessor> program_;
    LockFree::SyncPointer<ReleasingPrograms, LockFree::OwnedHolding> releasing_;
    Brimvale::Base::Thread::FLock lock_{"FLock"};
    EventList events_;
    MidiControllerFilter filter_;
    MIDIMonitor* monitor_ = nullptr;
    NoteIdTable noteIds_{true};
    NoteExpressionCache expressionCache_;
    std::bitset<kKeys> heldKeys_;
    InstanceVoiceManager* voiceManager_ = nullptr;
    int32_t slotIndex_ = 0;
    int32_t midiPort_ = 0;
    int32_t midiChannel_ = 0;
    int32_t lowVelocity_ = 0;
    int32_t highVelocity_ = 127;
    int32_t lowKey_ = 0;
    int32_t highKey_ = 127;
    int32_t velocityCurve_ = 0;
    int32_t transpose_ = 0;
    int32_t polyphony_ = 128;
    int32_t programChange_ = 0;
    float volume_ = 1.0f;
    float gain_ = 1.0f;
    float pan_ = 0.0f;
    float expression_ = 1.0f;
    float expressionGain_ = 1.0f;
    bool mute_ = false;
    bool hasContent_ = false;
    bool refreshPending_ = true;
    bool channelFiltering_ = true;
};

} // namespace Sonvar
