#pragma once
// A slot of the instance: a module container that plays one program of the bank (held, not
// owned) through its slot processor, with its own mixing and MIDI parameters.

#include "brimvale/base/Observer.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/documents/ModuleContainerDocImp.h"

namespace Sonvar {

class SlotProcessor;

/** The slot's module controller over the slot table (the registered one, else the slot's own
    parameters). */
class SlotController final : public ModuleController {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A32, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    explicit SlotController(IMultiProcessor* owner);
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** The slot processors' layout. */
    const ComponentLayout* getComponentLayout() const override;
};

class SlotDoc final : public ModuleContainerDocBase<ISlotDoc>, public Brimvale::Observer {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A25, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    static constexpr int32_t kMute = 25;
    static constexpr int32_t kSolo = 26;
    static constexpr int32_t kMidiChannel = 27;
    static constexpr int32_t kProgramChange = 36;

    /** Sent on every program change: the new program, then the old one (each held). */
    struct SetProgramEvent final : DocEvent {
        static constexpr int32_t kKind = 15;
        SetProgramEvent(IProgramDoc* program, IProgramDoc* previous);
        ~SetProgramEvent() override;
        SetProgramEvent(const SetProgramEvent&) = delete;
        SetProgramEvent& operator=(const SetProgramEvent&) = delete;
        IProgramDoc* program;
        IProgramDoc* previous;
    };

    SlotDoc();
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return answerDocInterface(this, static_cast<ISlotDoc*>(this), iid,
                                  {classId, ISlotDoc::iid, IModuleContainerDoc::iid, IParameterProxy::iid}, obj);
    }
    /** Container part and parameter values; the program is re-linked by the instance. */
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    /** "program" is not read here: the instance re-links programs. */
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    void dispose() override;
    int32_t relayParameterValue(int32_t id, uint32_t flags, double value) override;
    int32_t relayParameterData(int32_t, Brimvale::IBStream*, uint32_t) override { return 0; }
    void notifyParameterChanged(int32_t id, uint32_t flags) override;
    bool createProcessor(int32_t index) override;
    bool releaseProcessor(int32_t index, bool wholeTree) override;
    Brimvale::Observer* getObserver() override { return this; }
    int32_t notify(void* subject, const Brimvale::SubjectEvent* event) override;
    using ModuleContainerDocBase<ISlotDoc>::notify;

    IProgramDoc* getProgram() override { return program_; }
    bool setProgram(IProgramDoc* program) override;
    /** The direct assignment: false, nothing changed, when the program cannot give this slot a
        processor. */
    bool _setProgram(IProgramDoc* program);
    SlotProcessor* slotProcessorAt(int32_t index);

private:
    /** Releases the modules' processors of `index` and disconnects the controller. */
    void unwindProcessor(SlotProcessor* processor, int32_t index, bool dropProgram);
    IProgramDoc* program_ = nullptr;
};

} // namespace Sonvar
