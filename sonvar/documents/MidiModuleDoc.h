#pragma once
// A MIDI module of a module container.
//
// Smallest form so far: the module part, its processors made by the module factories, copy and
// comparison; sources, the MIDI flag of its announcements and its edits come with its own Part.

#include "sonvar/documents/KmxModuleDocImp.h"

namespace Sonvar {

class MidiModuleDoc final : public KmxModuleDocBase<IMidiModuleDoc> {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A20, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return answerDocInterface(this, static_cast<IMidiModuleDoc*>(this), iid,
                                  {classId, IMidiModuleDoc::iid, IKmxModuleDoc::iid, IParameterProxy::iid}, obj);
    }
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
    bool createProcessor(int32_t index) override { return createFactoryProcessor(index); }
    bool releaseProcessor(int32_t index, bool /*wholeTree*/) override { return removeProcessorAt(index); }
};

} // namespace Sonvar
