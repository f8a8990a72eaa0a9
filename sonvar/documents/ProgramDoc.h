#pragma once
// A program: the top layer of a slot's sound, which always has its "Program-Bus".
//
// Smallest form so far: the layer's smallest form under the program interface; its lock, slot
// processors and keys come with its own Part.

#include "sonvar/documents/LayerDoc.h"

namespace Sonvar {

class ProgramDoc final : public LayerDocBase<IProgramDoc> {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A24, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return answerDocInterface(this, static_cast<IProgramDoc*>(this), iid,
                                  {classId, IProgramDoc::iid, ILayerDoc::iid, IModuleContainerDoc::iid,
                                   IParameterProxy::iid},
                                  obj);
    }
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
};

} // namespace Sonvar
