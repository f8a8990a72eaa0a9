/*
 * Keeps a bus document and its per-engine processors in step while the insert chain, destination,
 * bypass mask and arrangements change. The public edits pass through the undo stack when the
 * context has one, and both recorded and direct edits end in the underscore members, which change
 * the document, update the processors and then notify observers. Position in the insert list is
 * also position in each bus processor's chain, so the two are changed together and rolled back
 * together. Routing is held at both ends: a bus references its destination, and the destination
 * counts the bus among its sources so that it can ask them to link again when it gains a
 * processor. Processors built later take their state from the document, which therefore has to
 * hold the current values first.
 */
#include "sonvar/documents/BusDoc.h"

#include <string>

#include "brimvale/base/ChildChangedEvent.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/assignments/ChildAttachment.h"
#include "sonvar/assignments/ContainerExecutors.h"
#include "sonvar/assignments/InsertListRestore.h"
#include "sonvar/assignments/ValueExecutors.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineContext.h"
#include "sonvar/documents/AudioRouting.h"
#include "sonvar/documents/EffectModuleDoc.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/documents/ModuleDocEvents.h"
#include "sonvar/documents/ModuleParams.h"
#include "sonvar/documents/UndoContext.h"
#include "sonvar/registry/DocumentClassIds.h"

namespace Sonvar {

namespace {

constexpr uint64_t kInsertAddedMask = 0x2000;
constexpr uint64_t kInsertRemovedMask = 0x200000;
constexpr uint64_t kParamMask = 0x400;
// Contains the 0x400 bit of kParamMask, as does the bus type mask below, so an observer filtering
// on that bit alone still receives these changes.
constexpr uint64_t kMuteSoloParamMask = 0x800000400;
constexpr uint64_t kBusTypeParamMask = 0x10000400;
constexpr int32_t kBusMuteId = 12;
constexpr int32_t kBusSoloId = 13;
constexpr int32_t kBusTypeId = 34;
constexpr int32_t kBypassImplicitSoloId = 37;
constexpr const char* kAudioDestKey = "audioDest";

// Looks the table up on each call and returns it by value; the controller's constructor calls it
// twice because the base initialiser needs the count and the definitions as separate arguments.
DocumentControllerTable busTable() {
    DocumentControllerTable table;
    findDocumentControllerTable(kBusProcessorClassId, table);
    return table;
}

// Gives undo titles something to show when the destination is cleared, since null is a valid
// destination.
Brimvale::String nameOrDashes(IObjectDoc* doc) { return doc != nullptr ? doc->getName() : Brimvale::String("--"); }

} // namespace

/** The iterator over a bus's registered sources. */
class BusDocAudioSourceIterator final : public IAudioSourceIterator {
public:
    // Holds a reference to the bus because the position points into the bus's own map. A map
    // iterator survives insertions and the erasure of other entries, but not of its own entry, so
    // step past a source before unregistering it.
    explicit BusDocAudioSourceIterator(BusDoc& bus) : bus_(bus), at_(bus.audioSources.begin()) { bus_.retain(); }
    ~BusDocAudioSourceIterator() override { bus_.release(); }
    BusDocAudioSourceIterator(const BusDocAudioSourceIterator&) = delete;
    BusDocAudioSourceIterator& operator=(const BusDocAudioSourceIterator&) = delete;
    bool isDone() override { return at_ == bus_.audioSources.end(); }
    // True means the position moved, not that a source is there: with one source the first call
    // returns true, and getSource then gives null.
    bool next() override {
        if (isDone()) return false;
        ++at_;
        return true;
    }
    // Yields the map key only, so a source registered twice is visited once.
    IAudioSource* getSource() override { return isDone() ? nullptr : at_->first; }

private:
    BusDoc& bus_;
    std::map<IAudioSource*, int32_t>::iterator at_;
};

// Controller

BusController::BusController(BusDoc* owner)
    : ModuleController(kBusProcessorClassId, busTable().count, busTable().defs, owner) {}

// With no processor connected there is no peer to read a meter from, so ids 16 to 32 inclusive
// answer 0 without asking the base; other ids take the normal path.
double BusController::normalizedValueAt(int32_t id, int32_t peer) {
    if (id >= kFirstMeterId && id <= kLastMeterId && peerCount() == 0) return 0.0;
    return ModuleController::normalizedValueAt(id, peer);
}

// Lifetime

BusDoc::BusDoc() : resolver_(this) {
    // The reference from new is given up after setModuleController, so from then on the controller
    // lives by the reference held there.
    auto* controller = new BusController(this);
    controller->initialize(HostContext::instance()->unknown());
    setModuleController(controller);
    controller->release();
    // This is the first slot, and the literal 0 passed to the resolver elsewhere means it. Adding
    // another slot ahead of it would break storing, restoring and copying the destination.
    resolver_.addSlot([this](IObjectDoc*, IObjectDoc* target, int32_t mode) {
        return applyResolvedDestination(target, mode) != 0;
    });
}

BusDoc::~BusDoc() = default;

// The audio source side is a separate base with its own pointer, so it is asked for first; the
// remaining interfaces go through the common document answer.
Brimvale::tresult BusDoc::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (answerDocPart(self(), static_cast<IAudioSource*>(this), iid, obj)) return Brimvale::kResultOk;
    return answerDocInterface(this, static_cast<IBusDoc*>(this), iid, {classId, IBusDoc::iid, IParameterProxy::iid}, obj);
}

// The flag reaches the inserts too, because they leave and return with their bus without being
// taken out of its chain.
void BusDoc::setRemoved(bool flag) {
    removed = flag;
    for (IEffectModuleDoc* insert : inserts) insert->setRemoved(flag);
}

// Processors go first, while the inserts are still in place, and the bus then leaves its
// destination's source list, which holds no reference to it. The destination itself is released
// last, so observers told about removed inserts can still read it.
void BusDoc::dispose() {
    releaseAllProcessors(*this);
    if (audioDest != nullptr) audioDest->removeAudioSource(this);
    while (!inserts.empty()) {
        const int32_t last = getInsertCount() - 1;
        bool removedOne = false;
        // Working from the end keeps lower positions valid. A refused removal is tried again, and
        // after two refusals the insert is detached by force, so each round shortens the chain by
        // one and the loop ends.
        for (int32_t attempt = 0; attempt < kDisposeAttempts && !removedOne; ++attempt) removedOne = _removeInsert(last);
        if (!removedOne) detachInsert(last);
    }
    if (audioDest != nullptr) audioDest->release();
    audioDest = nullptr;
}

// Events

void BusDoc::notifyParameterChanged(int32_t id, uint32_t flags) {
    // The caller's flags are added to the mask, never replaced by it. Ids 12, 13 and 37 share the
    // mute and solo mask, id 34 has its own, and the rest get the plain parameter mask.
    uint64_t mask = kParamMask;
    if (id == kBusMuteId || id == kBusSoloId || id == kBypassImplicitSoloId) mask = kMuteSoloParamMask;
    if (id == kBusTypeId) mask = kBusTypeParamMask;
    const ParamChangedEvent changed(uint64_t(flags) | mask, id);
    notify(&changed);
}

int32_t BusDoc::notify(void* subject, const Brimvale::SubjectEvent* event) {
    // The wrapper lives on the stack, so it is valid only until notify returns.
    const Brimvale::ChildChangedEvent wrapped(subject, event);
    return notify(&wrapped);
}

// Insert chain

int32_t BusDoc::insertInsert(int32_t index, IEffectModuleDoc* effect) {
    // The edit filter is asked before the undo stack is looked for, so it also governs edits that
    // are not recorded.
    if (effect == nullptr || !editFilterAllowsInsert(self(), DocListKind::kInserts, index, effect)) return -1;
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _insertInsert(index, effect);
    const Brimvale::String title = Brimvale::formatText(Brimvale::ConstString(u"Add Effect '%0' to Bus '%1'"),
                                                        effect->getName(), getName(), {}, {}, {});
    auto* executor = new insertExecuterDg<IEffectModuleDoc>(
        self(), index, effect, [this](int32_t at, IEffectModuleDoc* e) { return _insertInsert(at, e); },
        [this](int32_t at) { return _removeInsert(at); }, title);
    // The extra reference keeps the executor alive after execute, whatever the stack does with it,
    // so that its result can still be read. The result is the position used, or -1.
    executor->retain();
    const int32_t result = undo->execute(executor) ? executor->result() : -1;
    executor->release();
    return result;
}

bool BusDoc::removeInsert(int32_t index) {
    if (!editFilterAllowsRemove(self(), DocListKind::kInserts, index)) return false;
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _removeInsert(index);
    // The effect is needed here for the title, so an index outside the chain ends the call before
    // anything is recorded.
    IEffectModuleDoc* effect = getInsert(index);
    if (effect == nullptr) return false;
    const Brimvale::String title = Brimvale::formatText(Brimvale::ConstString(u"Delete Effect '%0' from Bus '%1'"),
                                                        effect->getName(), getName(), {}, {}, {});
    return undo->execute(new removeExecuterDg<IEffectModuleDoc>(
        self(), index, [this](int32_t at) { return getInsert(at); },
        [this](int32_t at, IEffectModuleDoc* e) { return _insertInsert(at, e); },
        [this](int32_t at) { return _removeInsert(at); }, title));
}

BusProcessor* BusDoc::busProcessorAt(int32_t index) { return processorAs<BusProcessor>(processorAt(index)); }

// Runs from the highest engine index down, so releasing one processor does not move those still to
// be visited.
void BusDoc::unplugInsert(IEffectModuleDoc* effect, int32_t position) {
    for (int32_t e = effect->getProcessorCount() - 1; e >= 0; --e) {
        BusProcessor* bus = busProcessorAt(e);
        // A removal that stopped halfway may already have unplugged this effect, moving its
        // neighbour into the position. With chain A, B and A already out, position 0 holds B's
        // processor; the comparison keeps B plugged in.
        if (bus != nullptr && static_cast<ModuleProcessor*>(bus->getInsert(position)) == effect->getProcessor(e))
            bus->removeModuleProcessor(position);
        effect->releaseProcessor(e, false);
    }
}

int32_t BusDoc::_insertInsert(int32_t index, IEffectModuleDoc* effect) {
    if (effect == nullptr) return -1;
    // With two inserts, index -5 becomes 0 and index 9 becomes 2. The clamped value is used for
    // the document list, the processor chains and the result alike.
    const int32_t position = index < 0 ? 0 : (index > getInsertCount() ? getInsertCount() : index);
    inserts.insert(inserts.begin() + position, effect);
    effect->retain();
    // The effect is linked to the bus before its processors are built, so it can already reach its
    // parent during that step.
    effect->setParent(self());
    effect->setRemoved(false);
    ChildAttachment chain;
    chain.parentCount = getProcessorCount();
    chain.parentAt = [this](int32_t e) { return getProcessor(e); };
    // Both callbacks capture the clamped position by value, so each engine's chain receives the
    // effect at the same place as the document list.
    chain.insert = [position](ModuleProcessor* parent, ModuleProcessor* child) {
        auto* bus = processorAs<BusProcessor>(parent);
        auto* module = processorAs<EffectModuleProcessor>(child);
        return bus != nullptr && module != nullptr && bus->insertModuleProcessor(position, module);
    };
    chain.remove = [position](ModuleProcessor* parent) {
        processorAs<BusProcessor>(parent)->removeModuleProcessor(position);
    };
    // On failure the list entry, the parent link and the reference are undone here, and no event
    // has been sent yet, so observers never hear of an insert that did not hold.
    if (!attachChildProcessors(effect, *effect, chain)) {
        inserts.erase(inserts.begin() + position);
        effect->setParent(nullptr);
        effect->release();
        return -1;
    }
    const ChildAddedEvent added(kInsertAddedMask, effect);
    notify(&added);
    return position;
}

bool BusDoc::_removeInsert(int32_t index) {
    IEffectModuleDoc* effect = getInsert(index);
    if (effect == nullptr) return false;
    // Each engine's module is unplugged from the bus before the effect releases it, so the chain
    // does not keep a released processor. The first refusal stops the loop, and the document
    // entry, its parent link and its reference stay untouched.
    for (int32_t e = getProcessorCount() - 1; e >= 0; --e) {
        BusProcessor* bus = busProcessorAt(e);
        if (bus == nullptr || !bus->removeModuleProcessor(index) || !effect->releaseProcessor(e, false)) return false;
    }
    detachInsert(index);
    return true;
}

void BusDoc::detachInsert(int32_t index) {
    IEffectModuleDoc* effect = getInsert(index);
    if (effect == nullptr) return;
    // Whatever is left of the effect's processors goes with it.
    unplugInsert(effect, index);
    inserts.erase(inserts.begin() + index);
    // The event carries the effect's pointer, so the chain's reference is released only after the
    // notification; that release may be the last one.
    effect->setParent(nullptr);
    effect->setRemoved(true);
    const ChildRemovedEvent removedEvent(kInsertRemovedMask, effect);
    notify(&removedEvent);
    effect->release();
}

// Destination

bool BusDoc::setAudioDest(IBusDoc* destination) {
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) {
        _setAudioDest(destination);
        return true;
    }
    // Stops an unchanged destination from being recorded as an undo step; the direct path makes
    // the same test in _setAudioDest.
    if (destination == audioDest) return true;
    const Brimvale::String title = Brimvale::formatText(Brimvale::ConstString(u"Assign Output of Bus '%0' to Bus '%1'"),
                                                        getName(), nameOrDashes(destination), {}, {}, {});
    return undo->execute(new setAudioDestExecuter(
        self(), [this] { return audioDest; }, [this](IBusDoc* bus) { return _setAudioDest(bus); }, destination, title,
        kStructuralUndoContext));
}

bool BusDoc::_setAudioDest(IBusDoc* destination) {
    if (destination == audioDest) return true;
    IBusDoc* previous = audioDest;
    // The registration at the old bus is withdrawn, but its reference is kept until the end,
    // because the change event still carries the pointer.
    if (previous != nullptr) previous->removeAudioSource(this);
    if (destination != nullptr) {
        destination->retain();
        destination->addAudioSource(this);
    }
    // Has to precede the linking, which reads the member and not the argument. Engine index -1
    // means all processors, and the true clears their outputs when there is no destination.
    audioDest = destination;
    linkDestination(-1, true);
    const AudioDestinationChangedEvent changed(previous);
    notify(&changed);
    if (previous != nullptr) previous->release();
    return true;
}

void BusDoc::linkDestination(int32_t engineIndex, bool clearWithout) {
    // Also null for a destination that is not a BusDoc; such a bus is treated here like having
    // none.
    auto* target = docOfClass<BusDoc, IBusDoc>(audioDest);
    if (target == nullptr) {
        if (!clearWithout) return;
        for (int32_t i = 0; i < getProcessorCount(); ++i) {
            if (engineIndex >= 0 && i != engineIndex) continue;
            if (BusProcessor* bus = busProcessorAt(i); bus != nullptr) bus->setAudioDestination(nullptr);
        }
        return;
    }
    // The routing rule picks the pairs of engine indexes. A negative destination index means this
    // source has no counterpart, so its output is set to null instead of keeping an old link.
    routeDocuments(self(), getProcessorCount(), target, target->getProcessorCount(), engineIndex,
                   [this, target](int32_t source, int32_t destination) {
                       if (BusProcessor* bus = busProcessorAt(source); bus != nullptr)
                           bus->setAudioDestination(destination >= 0 ? target->busProcessorAt(destination) : nullptr);
                   });
}

// The bus passed in is ignored, as the link is always made to this bus's current destination.
// Existing outputs are left alone when there is none.
void BusDoc::relinkDestination(IBusDoc*, int32_t engineIndex) { linkDestination(engineIndex, false); }

int32_t BusDoc::applyResolvedDestination(IObjectDoc* resolved, int32_t undoable) {
    // A resolved object that is no bus is refused with 0, while null is accepted and clears the
    // destination.
    auto* bus = docAs<IBusDoc>(resolved);
    if (resolved != nullptr && bus == nullptr) return 0;
    if (undoable != 0) return setAudioDest(bus) ? 1 : 0;
    _setAudioDest(bus);
    // The direct path must settle the slot itself, after the destination is in place.
    resolver_.markResolved(0);
    return 1;
}

void BusDoc::addAudioSource(IAudioSource* source) {
    // Counts registrations and takes no reference, so a source must unregister before it goes
    // away. Two additions need two removals before the entry disappears.
    if (source != nullptr) ++audioSources[source];
}

void BusDoc::removeAudioSource(IAudioSource* source) {
    auto found = audioSources.find(source);
    // A source that was never added, or is already gone, is ignored, so unregistering again does
    // no harm to the counts of others.
    if (found == audioSources.end()) return;
    if (--found->second <= 0) audioSources.erase(found);
}

IAudioSourceIterator* BusDoc::createAudioSourceIterator() { return new BusDocAudioSourceIterator(*this); }

// Mask and arrangements

void BusDoc::bypassMaskChanged() {
    // Observers hear of the new mask before the processors receive it.
    const BypassMaskChangedEvent changed;
    notify(&changed);
    for (int32_t i = 0; i < getProcessorCount(); ++i) {
        if (BusProcessor* bus = busProcessorAt(i); bus != nullptr) bus->setBypassMask(getBypassMask());
    }
}

void BusDoc::setArrangements(uint64_t input, uint64_t output) {
    // Stored even when there are no processors, because createProcessor hands these values to a
    // processor built later. No event is sent and nothing is recorded.
    outputArrangement = output;
    inputArrangement = input;
    for (int32_t i = 0; i < getProcessorCount(); ++i) {
        if (BusProcessor* bus = busProcessorAt(i); bus != nullptr) bus->setBusArrangements(input, output);
    }
}

// Processors

bool BusDoc::teardown(BusProcessor* processor, int32_t engineIndex, int32_t visit, int32_t chainLength,
                      bool wholeTree) {
    // Dismantles from the last insert to the first, so positions in the processor's chain stay
    // valid. With visit 3 and chainLength 2, insert 2 only releases its processor, while 1 and 0
    // are unplugged first. Releasing a whole tree skips the unplugging.
    for (int32_t j = visit - 1; j >= 0; --j) {
        IEffectModuleDoc* effect = inserts[size_t(j)];
        if (!wholeTree && j < chainLength && (processor == nullptr || !processor->removeModuleProcessor(j))) return false;
        if (!effect->releaseProcessor(engineIndex, wholeTree)) return false;
    }
    return true;
}

bool BusDoc::createProcessor(int32_t index) {
    IObjectContext* context = getObjectContext(true);
    Engine* engine = context != nullptr ? context->getEngine() : nullptr;
    // An index equal to the processor count is allowed and appends; without an engine nothing can
    // be built.
    if (engine == nullptr || index < 0 || index > getProcessorCount()) return false;
    auto* processor = new BusProcessor;
    if (processor->initialize(&engine->context()) != Brimvale::kResultOk) {
        processor->release();
        return false;
    }
    processor->setBusArrangements(inputArrangement, outputArrangement);
    for (int32_t i = 0; i < getInsertCount(); ++i) {
        IEffectModuleDoc* effect = inserts[size_t(i)];
        // The effect must have a processor at the same engine index before the new bus processor
        // can take it into its chain.
        const bool created = effect->createProcessor(index);
        auto* module = created ? processorAs<EffectModuleProcessor>(effect->getProcessor(index)) : nullptr;
        if (module == nullptr || !processor->insertModuleProcessor(i, module)) {
            // If insert 2 was created but could not be plugged in, this passes visit 3 and chain
            // length 2; if its creation failed, visit is 2, since there is nothing of its own to
            // release.
            teardown(processor, index, created ? i + 1 : i, i, false);
            processor->release();
            return false;
        }
    }
    ModuleController::connectProcessor(getModuleController(), processor, engine);
    if (!addModuleProcessorAt(index, processor)) {
        // The list did not take the processor, so the full chain is dismantled and the controller
        // disconnected before the creation reference is dropped.
        teardown(processor, index, getInsertCount(), getInsertCount(), false);
        getModuleController()->disconnectProcessor(processor);
        processor->release();
        return false;
    }
    // Works only once the processor is in the list, because the linking finds it by engine index.
    linkDestination(index, false);
    processor->setBypassMask(getBypassMask());
    processor->setUID(uid);
    // Sources routed here may have had no processor to link to at this engine index, so each one
    // is asked to link again now that it exists.
    for (const auto& source : audioSources) source.first->relinkDestination(this, index);
    processor->release();
    return true;
}

bool BusDoc::releaseProcessor(int32_t index, bool wholeTree) {
    BusProcessor* processor = busProcessorAt(index);
    // Without a processor the chain length is 0, so the teardown only releases the effects' own
    // processors at this index and does not try to unplug them.
    const int32_t chain = processor != nullptr ? processor->getInsertCount() : 0;
    if (!teardown(processor, index, getInsertCount(), chain, wholeTree)) return false;
    if (processor != nullptr) getModuleController()->disconnectProcessor(processor);
    return removeProcessorAt(index);
}

// Persistence

bool BusDoc::storeAttributes(Brimvale::FAttributes& tree) {
    if (!ObjectDocImp::storeAttributes(tree)) return false;
    if (!tree.setInt("OutputSpeakerArrangement", int64_t(outputArrangement)) ||
        !tree.setInt("InputSpeakerArrangement", int64_t(inputArrangement)))
        return false;
    // An empty chain writes no list at all. Otherwise the keys are the positions, so three inserts
    // are stored under "0", "1" and "2".
    if (!inserts.empty()) {
        auto* list = new Brimvale::FAttributes;
        for (size_t i = 0; i < inserts.size(); ++i) {
            auto* entry = new Brimvale::FAttributes;
            if (!inserts[i]->storeAttributes(*entry) || !list->addAttributes(std::to_string(i).c_str(), entry)) {
                // The entry has not been handed over when this step fails, so it and the list are
                // released by hand; on success the tree takes the list as owned.
                entry->release();
                list->release();
                return false;
            }
        }
        if (!tree.setObject("inserts", list, Brimvale::FAttributes::kOwned)) return false;
    }
    IObjectContext* context = getObjectContext(true);
    if (!storeParams(getModuleController(), tree, 0, self(), nullptr)) return false;
    if (!resolver_.storeReference(0, audioDest, tree, kAudioDestKey, context)) return false;
    return tree.setInt("BypassMask", getBypassMask());
}

bool BusDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    if (!ObjectDocImp::restoreAttributes(tree)) return false;
    int64_t arrangement = 0;
    // A missing key leaves the current value, which is 3 in a new bus. The signed 64-bit store is
    // cast back without losing bits.
    if (tree.getInt64("OutputSpeakerArrangement", arrangement)) outputArrangement = uint64_t(arrangement);
    if (tree.getInt64("InputSpeakerArrangement", arrangement)) inputArrangement = uint64_t(arrangement);
    // Uses the direct member, so restored inserts get their processors and events but no undo
    // steps.
    const auto insert = [this](int32_t at, IEffectModuleDoc* effect) { return _insertInsert(at, effect); };
    if (!restoreInsertList(tree, "inserts", insert)) return false;
    IObjectContext* context = getObjectContext(true);
    if (!restoreParams(getModuleController(), tree, context)) return false;
    if (!resolver_.restoreReferenceFromTree(0, tree, kAudioDestKey, context, self())) return false;
    // A restore records nothing.
    if (int32_t mask = 0; tree.getInt32("BypassMask", mask)) _setBypassMask(mask);
    return true;
}

bool BusDoc::contextChanged() {
    // A destination restored before the bus had a context stays pending until this call, as
    // resolving it needs one.
    if (getObjectContext(true) != nullptr) resolver_.resolvePending();
    return sharedContextChanged(this);
}

// Copy and comparison

IObjectDoc* BusDoc::clone(IObjectDoc* target) {
    // A given target must be a bus; for null a new one is made, and its creation reference passes
    // to the caller with the result.
    BusDoc* copy = target != nullptr ? docOfClass<BusDoc, IBusDoc>(target) : new BusDoc;
    if (copy == nullptr) return nullptr;
    copyTo(*copy);
    for (int32_t i = 0; i < getInsertCount(); ++i) {
        IObjectDoc* duplicate = inserts[size_t(i)]->clone(nullptr);
        if (auto* effect = docAs<IEffectModuleDoc>(duplicate); effect != nullptr) copy->_insertInsert(i, effect);
        // The copy's chain took its own reference in _insertInsert, so the clone's is dropped here
        // whether or not it was an effect.
        if (duplicate != nullptr) duplicate->release();
    }
    copyParamValues(getModuleController(), copy->getModuleController());
    IObjectContext* context = getObjectContext(true);
    if (context != nullptr) context->registerUID(self(), copy->self());
    // The destination is not assigned directly: the callback sets it on the copy once the context
    // has resolved which bus it should be.
    const bool deferred = deferDestinationOfCopy(context, copy->self(), audioDest,
                                                 [copy](IObjectDoc*, IObjectDoc* resolved, int32_t mode) {
                                                     return copy->applyResolvedDestination(resolved, mode);
                                                 });
    if (!deferred) {
        // Only a bus made here is released; a target supplied by the caller stays the caller's.
        if (target == nullptr) copy->release();
        return nullptr;
    }
    copy->setBypassMask(getBypassMask());
    copyDestinationReference(resolver_, copy->resolver_, 0, audioDest);
    return copy->self();
}

bool BusDoc::isEqual(IObjectDoc* other) {
    auto* bus = docOfClass<BusDoc, IBusDoc>(other);
    // The insert counts are compared before the loop, which then indexes both chains with the same
    // position; order matters, so equal effects in a different order make the buses unequal.
    if (bus == nullptr || !ObjectDocImp::isEqual(*bus) || outputArrangement != bus->outputArrangement ||
        inputArrangement != bus->inputArrangement || getInsertCount() != bus->getInsertCount())
        return false;
    for (int32_t i = 0; i < getInsertCount(); ++i) {
        if (!bus->inserts[size_t(i)]->isEqual(inserts[size_t(i)])) return false;
    }
    return compareParamValues(getModuleController(), bus->getModuleController()) &&
           getBypassMask() == bus->getBypassMask();
}

} // namespace Sonvar
