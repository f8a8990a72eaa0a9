#pragma once
// An audio bus of a module container.
//
// Smallest form so far: its controller over the bus table, one BusProcessor per engine index, its
// "params", copy and comparison; inserts, destinations, arrangements and their edits come with
// its own Part.

#include "sonvar/documents/MultiProcessorImp.h"

namespace Sonvar {

class BusDoc final : public MultiProcessorDoc<IBusDoc, MultiProcessorImp> {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A22, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    BusDoc();

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return answerDocInterface(this, static_cast<IBusDoc*>(this), iid, {classId, IBusDoc::iid, IParameterProxy::iid},
                                  obj);
    }
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    bool createProcessor(int32_t index) override;
    bool releaseProcessor(int32_t index, bool /*wholeTree*/) override { return removeProcessorAt(index); }
    int32_t getInsertCount() override { return 0; }
    IEffectModuleDoc* getInsert(int32_t) override { return nullptr; }
};

} // namespace Sonvar
