#pragma once
// A slot of the instance: a module container that plays its program.
//
// Smallest form so far: the slot's index, note-id table, gain, pan and mute, and the program it
// plays (any processor, handed over lock-free); the slot's filters and parameters come with the
// slot module.

#include <cstdint>

#include "sonvar/core/ModuleContainerProcessor.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/SyncPointer.h"
#include "sonvar/voice/NoteIdTable.h"

namespace Sonvar {

class SlotProcessor : public ModuleProcessor, public ModuleContainerProcessor {
    BRIMVALE_CLASS(SlotProcessor, ModuleProcessor)
public:
    static constexpr Brimvale::FUID iid{0x561B96B4, 0x642B406A, 0x9D27B811, 0xC7D88AAE};

    SlotProcessor() : ModuleContainerProcessor(*this, true) {}
    // The container's bus count and the SDK's count by media type and direction.
    using ModuleContainerProcessor::getBusCount;
    using ModuleProcessor::getBusCount;

    int32_t initialize(Brimvale::FUnknown* context) override;
    int32_t terminate() override;

    /** Control side: the program (retained), played from the next block on; null for none. */
    bool setProgramProcessor(ModuleProcessor* program);
    ModuleProcessor* getProgramProcessor() const { return program_.pending(); }
    /** Whether the program or one of the slot's busses has something to play. */
    bool hasContent() const;
    void setHasContent(bool content) { hasContent_ = content; }

    void setSlotIndex(int32_t index) { slotIndex_ = index; }
    int32_t slotIndex() const { return slotIndex_; }
    NoteIdTable& noteIdTable() { return noteIds_; }
    void setGain(float gain) { gain_ = gain; }
    float gain() const { return gain_; }
    void setPan(float pan) { pan_ = pan; }
    float pan() const { return pan_; }

    /** Then the MIDI modules and busses, then the program. */
    int32_t setupProcessing(Brimvale::Kmx::ProcessSetup& setup) override;
    int32_t setProcessing(bool state) override;
    void commitChanges() override;
    void prepareBlock(BlockContext& context) override;
    int32_t process(BlockContext& context) override;
    void endBlock(BlockContext& context) override;
    void collectGarbage(int32_t mode) override;

protected:
    ~SlotProcessor() override = default;
    int32_t processChildren(BlockContext& context) override;

private:
    LockFree::SyncPointer<ModuleProcessor> program_;
    NoteIdTable noteIds_{true};
    int32_t slotIndex_ = 0;
    float gain_ = 1.0f;
    float pan_ = 0.0f;
    bool hasContent_ = false;
};

} // namespace Sonvar
