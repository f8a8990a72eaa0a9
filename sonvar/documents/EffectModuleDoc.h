#pragma once
// One insert effect of a bus: its module (class ids, controller, parameter values), speaker
// arrangements, an optional send to another bus and a bypass mask, with one effect module
// processor per realisation of its bus kept in step with the document.

#include <cstdint>

#include "sonvar/documents/BypassMaskDoc.h"
#include "sonvar/documents/KmxModuleDocImp.h"
#include "sonvar/documents/ObjectReferenceResolver.h"

namespace Sonvar {

class EffectModuleProcessor;

/** Control side only; the send and mask edits are undoable. */
class EffectModuleDoc final : public KmxModuleDocBase<IEffectModuleDoc>,
                              public BypassMaskDoc<EffectModuleDoc>,
                              public IAudioSource {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A29, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    static constexpr int32_t kSendUndoContext = 1;
    /** Added to the flags of every parameter announcement. */
    static constexpr uint32_t kParameterFlags = 8;

    EffectModuleDoc();

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override { return retainDoc(); }
    uint32_t release() override { return releaseDoc(self()); }

    // Document
    /** Null for a target that is no effect module, or when the context refuses the send's
        resolution (an effect made here is released first). */
    IObjectDoc* clone(IObjectDoc* target) override;
    /** Ignores the send destination. */
    bool isEqual(IObjectDoc* other) override;
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    /** Resolves a pending send destination once the effect has a context, then the module's
        steps. */
    bool contextChanged() override;
    void dispose() override;
    /** Takes the arrangements of the new controller's class. */
    bool createModule(const Brimvale::FUID& processorClassId, const Brimvale::FUID& controllerClassId) override;

    // Processors
    void notifyParameterChanged(int32_t id, uint32_t flags) override;
    /** Without a controller or class id a pass-through effect module processor. */
    bool createProcessor(int32_t index) override;
    bool releaseProcessor(int32_t index, bool wholeTree) override;

    // Effect module
    IBusDoc* getSendAudioDest() override { return sendAudioDest_; }
    int32_t setSendAudioDest(IBusDoc* bus) override;
    int32_t setBypassMask(int32_t mask) override { return setBypassMaskUndoable(self(), mask) ? 1 : 0; }
    int32_t getBypassMask() override { return BypassMaskDoc::getBypassMask(); }
    void setSpeakerArrangements(uint64_t input, uint64_t output) override;
    uint64_t getOutputArrangement() override { return outputArrangement_; }
    uint64_t getInputArrangement() override { return inputArrangement_; }
    /** Re-links the sends of that realisation (all when negative). */
    void relinkDestination(IBusDoc* destination, int32_t engineIndex) override;

    /** Direct: re-registers with the busses, links every send, announces. 1. */
    int32_t _setSendAudioDest(IBusDoc* bus);
    EffectModuleProcessor* effectProcessorAt(int32_t index);
    ObjectReferenceResolver& references() { return resolver_; }

private:
    friend class BypassMaskDoc<EffectModuleDoc>;

    void bypassMaskChanged();
    void linkSends(int32_t engineIndex);
    int32_t applyResolvedSend(IObjectDoc* requester, IObjectDoc* resolved, int32_t undoable);

    IBusDoc* sendAudioDest_ = nullptr;
    uint64_t outputArrangement_ = 3;
    uint64_t inputArrangement_ = 3;
    ObjectReferenceResolver resolver_;
};

} // namespace Sonvar
