#pragma once
// A slot of the instance: a module container that plays one program.
//
// Smallest form so far: the container part and its program as a child; the slot controller,
// processors and the program edits come with its own Part.

#include "sonvar/documents/ModuleContainerDocImp.h"

namespace Sonvar {

class SlotDoc final : public ModuleContainerDocBase<ISlotDoc> {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A25, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    ~SlotDoc() override { setProgram(nullptr); }
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return answerDocInterface(this, static_cast<ISlotDoc*>(this), iid,
                                  {classId, ISlotDoc::iid, IModuleContainerDoc::iid, IParameterProxy::iid}, obj);
    }
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
    IProgramDoc* getProgram() override { return program_; }
    /** Retains the new program and becomes its parent; the old one is detached and released. */
    void setProgram(IProgramDoc* program);
    int32_t countChildren() override { return countModuleChildren() + (program_ != nullptr ? 1 : 0); }
    IObjectDoc* getChild(int32_t index) override {
        return index == countModuleChildren() ? program_ : getModuleChild(index);
    }
    bool createProcessor(int32_t) override { return false; }
    bool releaseProcessor(int32_t index, bool) override { return removeProcessorAt(index); }
    void dispose() override {
        removeAllModules();
        setProgram(nullptr);
    }

private:
    IProgramDoc* program_ = nullptr;
};

} // namespace Sonvar
