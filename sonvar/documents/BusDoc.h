#pragma once
// An audio bus of a module container: its chain of insert effects, its destination bus, its
// bypass mask and speaker arrangements, its controller over the bus table, and one BusProcessor
// per engine index that every edit reaches at once.

#include <cstdint>
#include <map>
#include <vector>

#include "brimvale/base/Observer.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/documents/BypassMaskDoc.h"
#include "sonvar/documents/MultiProcessorImp.h"
#include "sonvar/documents/ObjectReferenceResolver.h"

namespace Sonvar {

class BusDoc;
class BusProcessor;

/** The bus's module controller: meters and the mask read 0 until a processor is connected. */
class BusController final : public ModuleController {
public:
    /** Ids of "VU Level 0" … "VU Peak Level 7" (the mask among them). */
    static constexpr int32_t kFirstMeterId = 16;
    static constexpr int32_t kLastMeterId = 32;

    /** `owner` may be null (a controller made by a factory without a document). */
    explicit BusController(BusDoc* owner);
    double normalizedValueAt(int32_t id, int32_t peer) override;
};

/** The bus's state beside the processor list. */
class BusDocImp : public MultiProcessorImp, public BypassMaskDoc<BusDoc> {
public:
    int32_t getInsertCount() const { return int32_t(inserts.size()); }
    IEffectModuleDoc* getInsert(int32_t index) const {
        return index >= 0 && index < getInsertCount() ? inserts[size_t(index)] : nullptr;
    }
    IBusDoc* getAudioDest() const { return audioDest; }

protected:
    /** One reference per entry; never null. */
    std::vector<IEffectModuleDoc*> inserts;
    /** The sources routed into this bus with their registration counts, in pointer order. */
    std::map<IAudioSource*, int32_t> audioSources;
    /** One reference; null for none. */
    IBusDoc* audioDest = nullptr;
    uint64_t outputArrangement = 3;
    uint64_t inputArrangement = 3;
};

/** Control side only; no locks. Structural edits are undoable through the undo context. */
class BusDoc final : public MultiProcessorDoc<IBusDoc, BusDocImp>, public Brimvale::Observer, public IAudioSource {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A22, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    /** Undo context value of the insert, remove and destination edits. */
    static constexpr int32_t kStructuralUndoContext = 1;
    /** How often dispose tries to remove one insert before it detaches it by force. */
    static constexpr int32_t kDisposeAttempts = 2;

    BusDoc();
    ~BusDoc() override;

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override { return retainDoc(); }
    uint32_t release() override { return releaseDoc(self()); }

    // Document
    /** Null for a target that is no bus, or when the context refuses the destination's
        resolution (a bus made here is released first). */
    IObjectDoc* clone(IObjectDoc* target) override;
    /** Ignores the destination. */
    bool isEqual(IObjectDoc* other) override;
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    /** Resolves a pending destination once the bus has a context, then the shared steps. */
    bool contextChanged() override;
    int32_t countChildren() override { return getInsertCount(); }
    IObjectDoc* getChild(int32_t index) override { return getInsert(index); }
    Brimvale::Observer* getObserver() override { return this; }
    void setRemoved(bool removed) override;
    void dispose() override;

    // Processors
    void notifyParameterChanged(int32_t id, uint32_t flags) override;
    int32_t relayParameterData(int32_t, Brimvale::IBStream*, uint32_t) override { return 0; }
    bool createProcessor(int32_t index) override;
    bool releaseProcessor(int32_t index, bool wholeTree) override;

    // Bus
    int32_t getInsertCount() override { return BusDocImp::getInsertCount(); }
    IEffectModuleDoc* getInsert(int32_t index) override { return BusDocImp::getInsert(index); }
    int32_t insertInsert(int32_t index, IEffectModuleDoc* effect) override;
    bool removeInsert(int32_t index) override;
    IBusDoc* getAudioDest() override { return audioDest; }
    bool setAudioDest(IBusDoc* destination) override;
    int32_t getBypassMask() override { return BypassMaskDoc::getBypassMask(); }
    bool setBypassMask(int32_t mask) override { return setBypassMaskUndoable(self(), mask); }
    void setArrangements(uint64_t input, uint64_t output) override;
    uint64_t getOutputArrangement() override { return outputArrangement; }
    uint64_t getInputArrangement() override { return inputArrangement; }
    void addAudioSource(IAudioSource* source) override;
    void removeAudioSource(IAudioSource* source) override;
    IAudioSourceIterator* createAudioSourceIterator() override;
    /** Re-links this bus's processors of the index (all when negative) to its destination's. */
    void relinkDestination(IBusDoc* destination, int32_t engineIndex) override;

    // Direct members (no undo recording)
    /** The index clamped into 0 … count; -1 for null or when a processor cannot be built (the
        effect then leaves the chain and every bus processor again). */
    int32_t _insertInsert(int32_t index, IEffectModuleDoc* effect);
    /** From the highest engine index down; a refusal keeps the effect in the chain. */
    bool _removeInsert(int32_t index);
    bool _setAudioDest(IBusDoc* destination);

    /** Wraps every event of an observed child in a ChildChangedEvent to the bus's observers. */
    int32_t notify(void* subject, const Brimvale::SubjectEvent* event) override;
    int32_t notify(const Brimvale::SubjectEvent* event) override { return ObjectDocImp::notify(self(), event); }
    ObjectReferenceResolver& references() { return resolver_; }
    int32_t audioSourceCount() const { return int32_t(audioSources.size()); }
    /** The processor of an engine index as a bus processor, or null. */
    BusProcessor* busProcessorAt(int32_t index);

private:
    friend class BypassMaskDoc<BusDoc>;
    friend class BusDocAudioSourceIterator;

    void bypassMaskChanged();
    /** Links by the destination routing rule; without a destination bus every processor of the
        range gets none when `clearWithout`. */
    void linkDestination(int32_t engineIndex, bool clearWithout);
    /** Takes processor P of engine index e apart: the first `visit` inserts, of which the first
        `chainLength` sit in P's chain. */
    bool teardown(BusProcessor* processor, int32_t engineIndex, int32_t visit, int32_t chainLength, bool wholeTree);
    /** Unplugs the effect's processors from the highest down, ignoring refusals. */
    void unplugInsert(IEffectModuleDoc* effect, int32_t position);
    /** Takes the insert out of the chain whatever its processors answer. */
    void detachInsert(int32_t index);
    int32_t applyResolvedDestination(IObjectDoc* resolved, int32_t undoable);

    ObjectReferenceResolver resolver_;
};

} // namespace Sonvar
