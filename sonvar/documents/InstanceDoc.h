#pragma once
// The instance: the root of the document tree, a module container with its slots.
//
// Smallest form so far: the container part and the slot list; the instance controller, bank,
// processors and slot edits come with its own Part.

#include <vector>

#include "sonvar/documents/ModuleContainerDocImp.h"

namespace Sonvar {

class InstanceDoc final : public ModuleContainerDocBase<IInstanceDoc> {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A26, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    ~InstanceDoc() override { removeSlots(); }
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return answerDocInterface(this, static_cast<IInstanceDoc*>(this), iid,
                                  {classId, IInstanceDoc::iid, IModuleContainerDoc::iid, IParameterProxy::iid}, obj);
    }
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
    int32_t getSlotCount() override { return int32_t(slots_.size()); }
    ISlotDoc* getSlot(int32_t index) override {
        return index >= 0 && index < getSlotCount() ? slots_[size_t(index)] : nullptr;
    }
    /** Takes a reference of its own and becomes the slot's parent. */
    void appendSlot(ISlotDoc* slot);
    /** Detaches and releases the slot; false outside the list. */
    bool removeSlot(int32_t index);
    int32_t countChildren() override { return countModuleChildren() + getSlotCount(); }
    IObjectDoc* getChild(int32_t index) override {
        return index < countModuleChildren() ? getModuleChild(index) : getSlot(index - countModuleChildren());
    }
    bool createProcessor(int32_t) override { return false; }
    bool releaseProcessor(int32_t index, bool) override { return removeProcessorAt(index); }
    void dispose() override {
        removeAllModules();
        removeSlots();
    }

private:
    void removeSlots() {
        while (!slots_.empty()) removeSlot(getSlotCount() - 1);
    }
    std::vector<ISlotDoc*> slots_;
};

} // namespace Sonvar
