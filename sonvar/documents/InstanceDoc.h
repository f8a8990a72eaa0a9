#pragma once
// The instance: the root of the document tree. It owns the bank and the slots in play order and
// keeps the engine's processor tree (its instance processor) in step with every slot edit.

#include <vector>

#include "brimvale/base/Observer.h"
#include "sonvar/documents/ModuleContainerDocImp.h"

namespace Sonvar {

class BankDoc;
class InstanceProcessor;

class InstanceDoc final : public ModuleContainerDocBase<IInstanceDoc>, public Brimvale::Observer {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A26, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    /** The slots' "Solo". */
    static constexpr int32_t kSlotSolo = 26;
    /** Attempts at removing a slot whose processor the instance processor refuses to give up
        before the slot is detached anyway. */
    static constexpr int32_t kDisposeAttempts = 2;

    /** With a context, sets it (which builds the processor tree when it has an engine). */
    explicit InstanceDoc(IObjectContext* context = nullptr);
    ~InstanceDoc() override;
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return answerDocInterface(this, static_cast<IInstanceDoc*>(this), iid,
                                  {classId, IInstanceDoc::iid, IModuleContainerDoc::iid, IParameterProxy::iid}, obj);
    }
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    /** The shared steps, then builds the processor tree when the effective context has an
        engine and none exists yet, or takes it apart when the engine went. */
    bool contextChanged() override;
    /** The bank, then the slots, then the busses and MIDI modules. */
    int32_t countChildren() override;
    IObjectDoc* getChild(int32_t index) override;
    Brimvale::Observer* getObserver() override { return this; }
    void dispose() override;
    int32_t relayParameterData(int32_t, Brimvale::IBStream*, uint32_t) override { return 1; }
    void notifyParameterChanged(int32_t id, uint32_t flags) override;
    bool createProcessor(int32_t index) override;
    bool releaseProcessor(int32_t index, bool wholeTree) override;
    int32_t notify(void* subject, const Brimvale::SubjectEvent* event) override;
    using ModuleContainerDocBase<IInstanceDoc>::notify;

    int32_t getSlotCount() override { return int32_t(slots_.size()); }
    ISlotDoc* getSlot(int32_t index) override;
    int32_t insertSlot(int32_t index, ISlotDoc* slot) override;
    bool removeSlot(int32_t index) override;
    bool moveSlot(int32_t from, int32_t to) override;
    IBankDoc* getBank() override;
    void setSoloTarget(IObjectDoc* target) override;
    void setSoloMode(int32_t mode) override;
    int32_t soloMode() const { return soloMode_; }

    int32_t _insertSlot(int32_t index, ISlotDoc* slot);
    bool _removeSlot(int32_t index);
    bool _moveSlot(int32_t from, int32_t to);
    InstanceProcessor* instanceProcessor();

    /** Whether the bank is stored and restored with the instance. */
    bool storeBank = true;

private:
    /** Takes the slot out of the list without asking the processor (its child list is out of
        step): detached, announced and released. */
    void detachSlot(int32_t index);
    bool unwindTree(InstanceProcessor* processor, int32_t index, int32_t touched, bool lastInserted);

    std::vector<ISlotDoc*> slots_;
    BankDoc* bank_;
    IObjectDoc* soloTarget_ = nullptr;
    int32_t soloMode_ = -1;
};

} // namespace Sonvar
