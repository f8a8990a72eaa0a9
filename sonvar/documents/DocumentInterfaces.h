#pragma once
// The interfaces of the document kinds, as far as the shared document code asks them.
//
// Smallest form so far: what module state, containers, naming, references and searches call;
// each kind's Part completes its interface.

#include <cstdint>
#include <initializer_list>

#include "brimvale/base/FUID.h"
#include "sonvar/documents/IMultiProcessor.h"
#include "sonvar/documents/ObjectDoc.h"

namespace Sonvar {

class ModuleController;

/** A document whose parameters live in a module controller. */
class IParameterProxy : public IObjectDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A10, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    /** Not reference counted; null when the document has none. */
    virtual ModuleController* getModuleController() = 0;
};

/** A module document: a controller made from two class ids and one processor per engine index. */
class IKmxModuleDoc : public IParameterProxy, public IMultiProcessor {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A11, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    virtual bool createModule(const Brimvale::FUID& processorClassId, const Brimvale::FUID& controllerClassId) = 0;
    virtual bool createModuleByName(const char* processorName, const char* controllerName) = 0;
    virtual Brimvale::FUID getProcessorClassId() = 0;
    virtual Brimvale::FUID getControllerClassId() = 0;
    virtual int32_t getChannelWidthA() = 0;
    virtual int32_t getChannelWidthB() = 0;
};

class IMidiModuleDoc : public IKmxModuleDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A12, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
};

class IZoneDoc : public IKmxModuleDoc {
public:
    static constexpr Brimvale::FUID iid = kZoneDocIid;
};

class IEffectModuleDoc : public IKmxModuleDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A13, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
};

/** An audio bus with its chain of insert effects. */
class IBusDoc : public IParameterProxy, public IMultiProcessor {
public:
    static constexpr Brimvale::FUID iid = kBusDocIid;
    virtual int32_t getInsertCount() = 0;
    /** Null outside the chain; no reference added. */
    virtual IEffectModuleDoc* getInsert(int32_t index) = 0;
};

/** A document that holds MIDI modules and busses beside its own children. */
class IModuleContainerDoc : public IParameterProxy, public IMultiProcessor {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A14, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    virtual int32_t getMidiModuleCount() = 0;
    /** Null outside the list; no reference added. */
    virtual IMidiModuleDoc* getMidiModule(int32_t index) = 0;
    /** Undoable; the index used, or -1. */
    virtual int32_t insertMidiModule(int32_t index, IMidiModuleDoc* module) = 0;
    virtual bool removeMidiModule(int32_t index) = 0;
    virtual int32_t getBusCount() = 0;
    virtual IBusDoc* getBus(int32_t index) = 0;
    virtual int32_t insertBus(int32_t index, IBusDoc* bus) = 0;
    virtual bool removeBus(int32_t index) = 0;
};

/** Programs answer it too. */
class ILayerDoc : public IModuleContainerDoc {
public:
    static constexpr Brimvale::FUID iid = kLayerDocIid;
    virtual int32_t getLayerCount() = 0;
    virtual ILayerDoc* getLayer(int32_t index) = 0;
    virtual int32_t getZoneCount() = 0;
    virtual IZoneDoc* getZone(int32_t index) = 0;
};

class IProgramDoc : public ILayerDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A15, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
};

class ISlotDoc : public IModuleContainerDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A16, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    virtual IProgramDoc* getProgram() = 0;
};

class IInstanceDoc : public IModuleContainerDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A17, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    virtual int32_t getSlotCount() = 0;
    virtual ISlotDoc* getSlot(int32_t index) = 0;
};

/** Interface id of the modulation-matrix row documents. */
inline constexpr Brimvale::FUID kModulationMatrixRowDocIid{0x2D7F0A18, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

/** Answers `face` (retaining `doc`) for `asked` when it is one of `iids` or a base document id. */
inline Brimvale::tresult answerDocInterface(IObjectDoc* doc, void* face, const Brimvale::FUID& asked,
                                            std::initializer_list<Brimvale::FUID> iids, void** obj) {
    bool known = asked == IObjectDoc::iid || asked == Brimvale::IObservedSubject::iid || asked == Brimvale::FUnknown::iid;
    for (const Brimvale::FUID& iid : iids) known = known || asked == iid;
    if (!known) {
        *obj = nullptr;
        return -1;
    }
    doc->retain();
    *obj = face;
    return Brimvale::kResultOk;
}

/** The document's answer for `Doc::iid`, not retained; null when it gives none. */
template <class Doc> Doc* docAs(IObjectDoc* doc) { return queryDoc<Doc>(doc, Doc::iid); }

} // namespace Sonvar
