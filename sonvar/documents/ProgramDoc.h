#pragma once
// A program of the bank: the top layer of a sound, which several slots may play at once. It
// keeps one program processor for each playing slot that has a processor, at the slot's
// position among those slots, and the list of slots it is assigned to.

#include <cstdint>
#include <vector>

#include "brimvale/base/FLock.h"
#include "sonvar/documents/LayerDoc.h"

namespace Sonvar {

/** The layer controller with the program's own defaults for six layer parameters: a new program
    has the current ones; a state read that stores none of them gets the older defaults. */
class ProgramController final : public LayerController {
public:
    static constexpr int32_t kZavuvuvaManagement = 35;
    static constexpr int32_t kSustain = 41;
    static constexpr int32_t kHoldMidiControllers = 57;
    static constexpr int32_t kInheritVelocitySettings = 62;
    static constexpr int32_t kVelocityController = 63;
    static constexpr int32_t kIndependantTrunk = 0x10019;

    ProgramController() : LayerController(nullptr) {}
    /** The new-program values, written before the controller has an owner. */
    void applyNewDefaults();
    Brimvale::tresult readParameterState(Brimvale::IBStream* stream) override;
    Brimvale::tresult setValueFromText(int32_t id, const char16_t* text) override;
    uint32_t loadedLegacyParams() const { return loaded_; }

private:
    static int32_t legacyBit(int32_t id);
    void setIfKnown(int32_t id, double value);
    uint32_t loaded_ = 0;
};

class ProgramDoc final : public LayerDocBase<IProgramDoc> {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A24, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    /** Sent when a slot joins or leaves; holds the slot for its lifetime. */
    struct SlotChangedEvent final : DocEvent {
        static constexpr int32_t kKind = 12;
        explicit SlotChangedEvent(ISlotDoc* slot);
        ~SlotChangedEvent() override;
        SlotChangedEvent(const SlotChangedEvent&) = delete;
        SlotChangedEvent& operator=(const SlotChangedEvent&) = delete;
        ISlotDoc* slot;
    };

    ProgramDoc();
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return answerDocInterface(this, static_cast<IProgramDoc*>(this), iid,
                                  {classId, IProgramDoc::iid, ILayerDoc::iid, IModuleContainerDoc::iid,
                                   IParameterProxy::iid},
                                  obj);
    }
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
    /** One program processor at `position` of the processor list, quick controls synchronised. */
    bool createProcessor(int32_t position) override;

    bool attachSlot(ISlotDoc* slot) override;
    void detachSlot(ISlotDoc* slot) override;
    int32_t getAttachedSlotCount() override { return int32_t(attachedSlots_.size()); }
    ISlotDoc* getAttachedSlot(int32_t index) override;
    ModuleProcessor* acquireSlotProcessor(ISlotDoc* slot) override;
    int32_t releaseSlotProcessor(ISlotDoc* slot) override;
    int32_t indexOfSlotProcessor(ISlotDoc* slot) override;

private:
    Brimvale::Base::Thread::FLock lock_{"FLock"};
    std::vector<ISlotDoc*> processorUsers_;
    std::vector<ISlotDoc*> attachedSlots_;
};

} // namespace Sonvar
