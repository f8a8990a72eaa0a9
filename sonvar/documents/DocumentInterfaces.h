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

class IBusDoc;
class ModulationMatrixDoc;

/** A module that works on a layer's events before its zones; it may take another module's
    output as its input (its MIDI source, a document link only). */
class IMidiModuleDoc : public IKmxModuleDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A12, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    /** No reference added; null for none. */
    virtual IMidiModuleDoc* getMidiSource() = 0;
    /** Undoable. */
    virtual bool setMidiSource(IMidiModuleDoc* source) = 0;
};

/** A document whose output a bus receives (zones, effect sends, busses). */
class IAudioSource : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A19, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    /** Re-links the source's processors of `engineIndex` (all for a negative index) to the
        processors of its own destinations; `destination` only says who asks. */
    virtual void relinkDestination(IBusDoc* destination, int32_t engineIndex) = 0;

protected:
    ~IAudioSource() = default;
};

/** Walks the sources registered with a bus; owned by its caller. */
class IAudioSourceIterator {
public:
    virtual ~IAudioSourceIterator() = default;
    virtual bool isDone() = 0;
    /** False when done already. */
    virtual bool next() = 0;
    virtual IAudioSource* getSource() = 0;
};

/** The wavetable set a zone may play. No such document exists in this system; a zone keeps
    whatever implementation it is given. */
class IWavetableSetDoc : public IObjectDoc, public IMultiProcessor {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A1A, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
};

/** The sound-producing module of a layer. Edits are undoable; a no-op edit answers true. */
class IZoneDoc : public IKmxModuleDoc {
public:
    static constexpr Brimvale::FUID iid = kZoneDocIid;
    static constexpr int32_t kSendDestCount = 4;

    virtual int32_t getKeyLo() = 0;
    virtual int32_t getKeyHi() = 0;
    virtual int32_t getVelLo() = 0;
    virtual int32_t getVelHi() = 0;
    /** Stored as given (no ordering, no clamping). */
    virtual bool setKeyRange(int32_t lo, int32_t hi) = 0;
    virtual bool setVelRange(int32_t lo, int32_t hi) = 0;
    /** Owned by the zone; no reference added. */
    virtual ModulationMatrixDoc* getModulationMatrix() = 0;
    virtual IMidiModuleDoc* getMidiSource() = 0;
    virtual IBusDoc* getAudioDest() = 0;
    virtual bool setMidiSource(IMidiModuleDoc* source) = 0;
    virtual bool setAudioDest(IBusDoc* bus) = 0;
    virtual int32_t getSendDestCount() = 0;
    /** Null outside 0 … 3 or before any send was set. */
    virtual IBusDoc* getSendDest(int32_t index) = 0;
    /** False outside 0 … 3. */
    virtual bool setSendDest(int32_t index, IBusDoc* bus) = 0;
    virtual bool setWavetableSet(IWavetableSetDoc* set) = 0;
    virtual IWavetableSetDoc* getWavetableSet() = 0;
};

/** One insert effect of a bus, with an optional send to another bus. */
class IEffectModuleDoc : public IKmxModuleDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A13, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    /** No reference added; null for none. */
    virtual IBusDoc* getSendAudioDest() = 0;
    /** Undoable; 1, or the undo context's answer. */
    virtual int32_t setSendAudioDest(IBusDoc* bus) = 0;
    /** Undoable; 1, or the undo context's answer. */
    virtual int32_t setBypassMask(int32_t mask) = 0;
    virtual int32_t getBypassMask() = 0;
    /** Not undoable; every processor gets the channel mask. */
    virtual void setSpeakerArrangements(uint64_t input, uint64_t output) = 0;
    virtual uint64_t getOutputArrangement() = 0;
    virtual uint64_t getInputArrangement() = 0;
};

/** An audio bus with its chain of insert effects. The caller holds its own reference to every
    document it passes in for the duration of a call. */
class IBusDoc : public IParameterProxy, public IMultiProcessor {
public:
    static constexpr Brimvale::FUID iid = kBusDocIid;
    virtual int32_t getInsertCount() = 0;
    /** Null outside the chain; no reference added. */
    virtual IEffectModuleDoc* getInsert(int32_t index) = 0;
    /** Undoable; the index used (clamped into the chain), or -1. */
    virtual int32_t insertInsert(int32_t index, IEffectModuleDoc* effect) = 0;
    virtual bool removeInsert(int32_t index) = 0;
    /** No reference added; null for none. */
    virtual IBusDoc* getAudioDest() = 0;
    virtual bool setAudioDest(IBusDoc* destination) = 0;
    virtual int32_t getBypassMask() = 0;
    virtual bool setBypassMask(int32_t mask) = 0;
    /** Not undoable, no event; every processor gets both. */
    virtual void setArrangements(uint64_t input, uint64_t output) = 0;
    virtual uint64_t getOutputArrangement() = 0;
    virtual uint64_t getInputArrangement() = 0;
    /** A source routed into this bus: counted, not retained. */
    virtual void addAudioSource(IAudioSource* source) = 0;
    virtual void removeAudioSource(IAudioSource* source) = 0;
    virtual IAudioSourceIterator* createAudioSourceIterator() = 0;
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

class QuickControlAssignmentsDoc;
class ModuleProcessor;

/** A layer of a program (programs answer it too): sub-layers, zones, eleven quick controls and
    an alternate UID. Edits are undoable where the context reaches an undo context. */
class ILayerDoc : public IModuleContainerDoc {
public:
    static constexpr Brimvale::FUID iid = kLayerDocIid;
    static constexpr int32_t kQuickControlCount = 11;

    virtual int32_t getSubLayerCount() = 0;
    /** Null outside the list; no reference added. */
    virtual ILayerDoc* getSubLayer(int32_t index) = 0;
    /** The index used (clamped into the list), or -1. */
    virtual int32_t insertSubLayer(int32_t index, ILayerDoc* layer) = 0;
    virtual bool removeSubLayer(int32_t index) = 0;
    virtual int32_t getZoneCount() = 0;
    virtual IZoneDoc* getZone(int32_t index) = 0;
    virtual int32_t insertZone(int32_t index, IZoneDoc* zone) = 0;
    virtual bool removeZone(int32_t index) = 0;
    /** Always 11. */
    virtual int32_t getQuickControlCount() = 0;
    /** Quick control 0 … 10, else null; owned by the layer. */
    virtual QuickControlAssignmentsDoc* getQuickControlAssignments(int32_t index) = 0;
    /** Pushes quick control `index` (all of it for a negative `assignment`, else one field of
        one assignment) into every layer processor. */
    virtual void updateQuickControl(int32_t index, int32_t assignment, int32_t field) = 0;
    virtual void getAlternateUID(Brimvale::FUID& out) = 0;
    /** No event, no undo. */
    virtual void setAlternateUID(const Brimvale::FUID& uid) = 0;
    virtual void setSoloTarget(Brimvale::FUnknown* target) = 0;
    virtual void setSoloMode(int32_t mode) = 0;
    /** No reference added. */
    virtual Brimvale::FUnknown* getSoloTarget() = 0;
};

class ISlotDoc;

/** A program of the bank: a layer that keeps one program processor per slot that plays it. */
class IProgramDoc : public ILayerDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A15, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    virtual bool attachSlot(ISlotDoc* slot) = 0;
    virtual void detachSlot(ISlotDoc* slot) = 0;
    virtual int32_t getAttachedSlotCount() = 0;
    virtual ISlotDoc* getAttachedSlot(int32_t index) = 0;
    /** Made on the first request; null when it cannot be made. No reference added. */
    virtual ModuleProcessor* acquireSlotProcessor(ISlotDoc* slot) = 0;
    /** 0 when the program keeps none for the slot. */
    virtual int32_t releaseSlotProcessor(ISlotDoc* slot) = 0;
    virtual int32_t indexOfSlotProcessor(ISlotDoc* slot) = 0;
};

/** A place of the instance that plays one program of the bank (not owned). */
class ISlotDoc : public IModuleContainerDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A16, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    /** No reference added; null when the slot plays nothing. */
    virtual IProgramDoc* getProgram() = 0;
    /** Undoable; true when done (the current program: true, nothing recorded). */
    virtual bool setProgram(IProgramDoc* program) = 0;
};

/** The instance's programs, each with a preload flag. */
class IBankDoc : public IObjectDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A1B, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    virtual int32_t getProgramCount() = 0;
    /** Null outside the list; no reference added. */
    virtual IProgramDoc* getProgram(int32_t index) = 0;
    /** Undoable; the index used (clamped), or -1. */
    virtual int32_t insertProgram(int32_t index, IProgramDoc* program) = 0;
    virtual bool replaceProgram(int32_t index, IProgramDoc* program) = 0;
    virtual bool removeProgram(int32_t index) = 0;
    virtual bool swapProgram(int32_t a, int32_t b) = 0;
    /** False outside the list. */
    virtual bool getPreloadProgram(int32_t index) = 0;
    virtual bool setPreloadProgram(int32_t index, bool preload) = 0;
};

/** The root of the tree: the bank and the slots that play its programs. */
class IInstanceDoc : public IModuleContainerDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A17, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    virtual int32_t getSlotCount() = 0;
    /** Null outside the list; no reference added. */
    virtual ISlotDoc* getSlot(int32_t index) = 0;
    /** Undoable; the index used (clamped), or -1. */
    virtual int32_t insertSlot(int32_t index, ISlotDoc* slot) = 0;
    virtual bool removeSlot(int32_t index) = 0;
    /** `to` counts positions before the removal (the count moves the slot last). */
    virtual bool moveSlot(int32_t from, int32_t to) = 0;
    /** No reference added. */
    virtual IBankDoc* getBank() = 0;
    virtual void setSoloTarget(IObjectDoc* target) = 0;
    virtual void setSoloMode(int32_t mode) = 0;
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

/** Answers `part` (retaining `doc`) when `asked` is the part's own id; false otherwise. */
template <class Part> bool answerDocPart(IObjectDoc* doc, Part* part, const Brimvale::FUID& asked, void** obj) {
    if (asked != Part::iid) return false;
    doc->retain();
    *obj = part;
    return true;
}

/** The document's answer for `Doc::iid`, not retained; null when it gives none. */
template <class Doc> Doc* docAs(IObjectDoc* doc) { return queryDoc<Doc>(doc, Doc::iid); }

/** The document as its class `Doc`, which answers its class id with its interface `Face`; null
    when it is of another class. Not retained. */
template <class Doc, class Face> Doc* docOfClass(IObjectDoc* doc) {
    Face* face = queryDoc<Face>(doc, Doc::classId);
    return face != nullptr ? static_cast<Doc*>(face) : nullptr;
}

} // namespace Sonvar
