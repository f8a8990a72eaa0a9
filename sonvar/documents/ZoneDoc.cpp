/*
 * Keeps a zone's key and velocity ranges, MIDI source, bus destinations, wavetable set and
 * modulation matrix, and carries each of them over to the zone's processors. A public setter
 * compares with the current value and then either wraps the change in an undoable executor or,
 * without an undo context, calls the applying method directly; undo and redo come back through
 * that same applying method. Matrix rows report their changes through the onMatrixRow methods,
 * which update the processors and notify listeners. Restoring may find references whose targets
 * are not there yet, so these wait and are tried again when the context changes.
 */
#include "sonvar/documents/ZoneDoc.h"

#include <string>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/FUIDAttribute.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/assignments/ValueExecutors.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/IEditControllerEx.h"
#include "sonvar/core/ModulationModule.h"
#include "sonvar/documents/AudioRouting.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ModuleDocEvents.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/UndoContext.h"
#include "sonvar/voice/IZoneControllerEx.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

namespace {

constexpr const char* kAudioDestKey = "mAudioDest";
constexpr int32_t kValueUndoContext = 2;
constexpr uint64_t kRowParamMask = 0x200;
// Contains the bit of kRowParamMask as well, so a source change also counts as a parameter change.
constexpr uint64_t kRowSourceParamMask = 0x8000200;

// Send 0 is stored under "SendDest0"; the number is the zero-based index, so changing it would
// orphan stored keys.
std::string sendKey(int32_t send) { return "SendDest" + std::to_string(send); }

Brimvale::String nameOr(IObjectDoc* doc, const char* none) {
    return doc != nullptr ? doc->getName() : Brimvale::String(none);
}

/** Runs a title's executor through the undo context. */
template <class T>
bool executeEdit(SelectiveExecuterStack& undo, IObjectDoc* doc, std::function<T()> get, std::function<bool(T)> set,
                 T value, const Brimvale::String& title, bool mergeable = false) {
    // The wavetable set, the one edit that merges, belongs to the history of value edits.
    const int32_t context = mergeable ? kValueUndoContext : ZoneDoc::kUndoContext;
    auto* edit = new ValueExecutor<T>(doc, std::move(get), std::move(set), value, title, context);
    if (mergeable) edit->setMergeable();
    // The stack takes over the only reference to the new executor and releases it itself when the
    // edit is refused or fails, so it must not be touched after this call.
    return undo.execute(edit);
}

} // namespace

// The event holds its own reference to the previous set, because _setWavetableSet gives up the
// zone's reference before the listeners are told.
WavetableSetChangedEvent::WavetableSetChangedEvent(IWavetableSetDoc* previous)
    : DocEvent(kKind, kDestinationChangedMask), previous(previous) {
    if (previous != nullptr) previous->retain();
}

WavetableSetChangedEvent::~WavetableSetChangedEvent() {
    if (previous != nullptr) previous->release();
}

// Lifetime

ZoneDoc::ZoneDoc() : matrix_(new ModulationMatrixDoc) { matrix_->setParent(self()); }

ZoneDoc::~ZoneDoc() {
    // Another holder may keep the matrix alive beyond the zone, so it must not go on pointing to a
    // parent that is gone. Buses and the MIDI source are let go in dispose(), not here.
    matrix_->setParent(nullptr);
    matrix_->release();
    references_.reset();
    if (wavetableSet_ != nullptr) wavetableSet_->release();
}

Brimvale::tresult ZoneDoc::findInterface(const Brimvale::FUID& iid, void** obj) {
    // The IAudioSource side is answered first; whatever it does not answer goes on to the list of
    // document interfaces.
    if (answerDocPart(self(), static_cast<IAudioSource*>(this), iid, obj)) return Brimvale::kResultOk;
    return answerDocInterface(this, static_cast<IZoneDoc*>(this), iid,
                              {classId, IZoneDoc::iid, IKmxModuleDoc::iid, IParameterProxy::iid}, obj);
}

void ZoneDoc::setRemoved(bool flag) {
    removed = flag;
    matrix_->setRemoved(flag);
}

// Takes the zone out of its surroundings while it is still whole. The members are cleared as they
// are released, so a second call finds no bus or source to let go of again.
void ZoneDoc::dispose() {
    releaseAllProcessors(*this);
    // The bus has to forget this zone before the zone's reference goes, since that reference may
    // be the last one.
    if (audioDest_ != nullptr) audioDest_->removeAudioSource(this);
    if (midiSource_ != nullptr) midiSource_->release();
    if (audioDest_ != nullptr) audioDest_->release();
    midiSource_ = nullptr;
    audioDest_ = nullptr;
    // The array exists only once a send has been assigned, hence the test of sendDests_ in the
    // condition.
    for (int32_t k = 0; sendDests_ && k < kSendDestCount; ++k) {
        if (IBusDoc* bus = sendDests_[size_t(k)]; bus != nullptr) {
            bus->removeAudioSource(this);
            bus->release();
            sendDests_[size_t(k)] = nullptr;
        }
    }
    releaseModule();
    _setWavetableSet(nullptr);
}

ObjectReferenceResolver& ZoneDoc::ensureReferences() {
    // The resolver is made on first use, with the audio destination's slot first and the sends
    // after it. Each callback keeps its own slot number, which applyResolvedBus needs to tell the
    // targets apart. The callbacks also keep the zone's address, so the resolver must not outlive
    // the zone.
    if (!references_) {
        references_ = std::make_unique<ObjectReferenceResolver>(self());
        for (int32_t slot = kAudioDestSlot; slot < kFirstSendSlot + kSendDestCount; ++slot) {
            references_->addSlot([this, slot](IObjectDoc*, IObjectDoc* target, int32_t mode) {
                return applyResolvedBus(slot, target, mode) != 0;
            });
        }
    }
    return *references_;
}

bool ZoneDoc::createModule(const Brimvale::FUID& processorClassId, const Brimvale::FUID& controllerClassId) {
    const bool created = KmxModuleDocImp::createModule(processorClassId, controllerClassId);
    // The row count comes from the module's controller, so the matrix can be sized only once the
    // module exists.
    if (created) sizeMatrix();
    return created;
}

void ZoneDoc::sizeMatrix() {
    ModuleController* controller = getModuleController();
    void* found = nullptr;
    // A controller without the zone interface leaves the matrix as it is. A successful query hands
    // out a reference, which is released below.
    if (controller == nullptr || controller->findInterface(IZoneControllerEx::iid, &found) != Brimvale::kResultOk)
        return;
    auto* zoneController = static_cast<IZoneControllerEx*>(found);
    matrix_->ensureRowCount(zoneController->getModulationRowCount());
    zoneController->release();
}

// Processors

ZoneProcessor* ZoneDoc::zoneProcessorAt(int32_t index) { return processorAs<ZoneProcessor>(processorAt(index)); }

// Counts one step of a running load: a created processor in counter 3, a restored zone in counter
// 2. False means that the load has been asked to stop, and both callers then give up; without
// progress information the work simply goes on.
bool ZoneDoc::noteLoadStep(bool created) {
    IObjectContext* context = getObjectContext(true);
    LoadProgressInfo* progress = context != nullptr ? context->getLoadProgressInfo() : nullptr;
    if (progress == nullptr) return true;
    if (created)
        progress->setCounter3(progress->getCounter3() + 1);
    else
        progress->setCounter2(progress->getCounter2() + 1);
    return !progress->takeStop(true);
}

bool ZoneDoc::createProcessor(int32_t index) {
    if (!noteLoadStep(true)) return false;
    Engine* engine = moduleEngine();
    if (engine == nullptr) return false;
    ModuleProcessor* made = makeModuleProcessor(*engine, [] { return new ZoneProcessor; }, ZoneProcessor::iid);
    if (made == nullptr) return false;
    const bool added = plugModuleProcessor(index, made, engine);
    // The local reference goes whether or not the processor was plugged in; from here on it is
    // reached through the list alone.
    made->release();
    if (!added) return false;
    if (ZoneProcessor* processor = zoneProcessorAt(index); processor != nullptr && buildProcessor(index, *processor)) {
        processor->setUID(uid);
        return true;
    }
    // A half-built processor leaves the list again.
    unplugModuleProcessor(index);
    return false;
}

bool ZoneDoc::buildProcessor(int32_t index, ZoneProcessor& processor) {
    processor.setKeyRange(keyLo_, keyHi_);
    processor.setVelocityRange(velLo_, velHi_);
    sendRows(index);
    relinkAll(index);
    // Only the wavetable step decides the result. A failure here makes createProcessor take the
    // processor out again, although its ranges, rows and links were already set.
    return wavetableSet_ == nullptr || wavetableSet_->createProcessor(index);
}

bool ZoneDoc::releaseProcessor(int32_t index, bool wholeTree) {
    ModuleProcessor* processor = processorAt(index);
    if (index < 0 || index >= getProcessorCount()) return false;
    // The processor is marked as removed before anything is taken from it. The wavetable set gives
    // up its part next, and only then does the processor leave the list, so the index still means
    // the same processor during both steps.
    if (processor != nullptr) processor->setRemoved(true);
    if (wavetableSet_ != nullptr && !wavetableSet_->releaseProcessor(index, wholeTree)) return false;
    return unplugModuleProcessor(index);
}

// Routing

void ZoneDoc::routeTo(IBusDoc* bus, int32_t engineIndex, int32_t send) {
    // A negative send stands for the main output, any other for the send of that index. An
    // engineIndex of -1 covers all of the zone's processors. The lambda reads target only for a
    // destination of 0 or more, so with a null target, whose count is passed as 0, the pairs must
    // come with a negative destination, and these disconnect.
    BusDoc* target = docOfClass<BusDoc, IBusDoc>(bus);
    routeDocuments(self(), getProcessorCount(), target, target != nullptr ? target->getProcessorCount() : 0, engineIndex,
                   [this, target, send](int32_t source, int32_t destination) {
                       ZoneProcessor* processor = zoneProcessorAt(source);
                       if (processor == nullptr) return;
                       BusProcessor* bus = destination >= 0 ? target->busProcessorAt(destination) : nullptr;
                       if (send < 0)
                           processor->setAudioDestination(bus);
                       else
                           processor->setSendDestination(send, bus);
                   });
}

void ZoneDoc::relinkAll(int32_t engineIndex) {
    // Only assigned destinations are routed; an empty one leaves the processor's link as it
    // stands.
    if (audioDest_ != nullptr) routeTo(audioDest_, engineIndex, -1);
    for (int32_t k = 0; k < kSendDestCount; ++k) {
        if (IBusDoc* bus = getSendDest(k); bus != nullptr) routeTo(bus, engineIndex, k);
    }
}

// The bus is ignored and all links are made again, which also covers a bus that serves as main
// output and as a send at once.
void ZoneDoc::relinkDestination(IBusDoc*, int32_t engineIndex) { relinkAll(engineIndex); }

// Ranges

ValueRange ZoneDoc::range(bool key) const { return key ? ValueRange(keyLo_, keyHi_) : ValueRange(velLo_, velHi_); }

bool ZoneDoc::setRange(bool key, int32_t lo, int32_t hi) {
    // An unchanged range succeeds without leaving an undo entry.
    if (range(key) == ValueRange(lo, hi)) return true;
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return applyRange(key, lo, hi);
    const char16_t* text = key ? u"Key Range of '%0' changed" : u"Velocity Range of '%0' changed";
    const Brimvale::String title = Brimvale::formatText(Brimvale::ConstString(text), getName(), {}, {}, {}, {});
    // The executor's setter is applyRange and not setRange: undo runs through it as well, and
    // setRange would start another recorded edit from inside the undo. The getter lets the
    // executor read the range it has to restore.
    return executeEdit<ValueRange>(
        *undo, self(), [this, key] { return range(key); },
        [this, key](ValueRange kept) { return applyRange(key, kept.first, kept.second); }, ValueRange(lo, hi), title);
}

bool ZoneDoc::applyRange(bool key, int32_t lo, int32_t hi) {
    if (range(key) == ValueRange(lo, hi)) return true;
    // The event takes all four old limits before they are overwritten. When the key range goes
    // from 0-127 to 36-60, it carries 0 and 127 with the unchanged velocity limits, and a listener
    // reads 36 and 60 from the zone.
    const RangeChangedEvent changed(keyLo_, keyHi_, velLo_, velHi_);
    (key ? keyLo_ : velLo_) = lo;
    (key ? keyHi_ : velHi_) = hi;
    notify(&changed);
    // Each processor hands its new range to the audio thread lock-free.
    for (int32_t i = 0; i < getProcessorCount(); ++i) {
        ZoneProcessor* processor = zoneProcessorAt(i);
        if (processor == nullptr) continue;
        if (key)
            processor->setKeyRange(lo, hi);
        else
            processor->setVelocityRange(lo, hi);
    }
    return true;
}

// MIDI source

bool ZoneDoc::setMidiSource(IMidiModuleDoc* source) {
    if (source == midiSource_) return true;
    // The same two roads as in setRange: recorded when the context has an undo stack, applied at
    // once when it has none.
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _setMidiSource(source);
    const Brimvale::String title = Brimvale::formatText(Brimvale::ConstString(u"Set MIDI Source of Zone '%0' to '%1'"),
                                                        getName(), nameOr(source, ""), {}, {}, {});
    return executeEdit<IMidiModuleDoc*>(
        *undo, self(), [this] { return midiSource_; }, [this](IMidiModuleDoc* kept) { return _setMidiSource(kept); },
        source, title);
}

bool ZoneDoc::_setMidiSource(IMidiModuleDoc* source) {
    // Passes the member itself along with the new source, so the exchange and its bookkeeping are
    // left to the shared helper.
    replaceMidiSource(self(), midiSource_, source);
    return true;
}

// Audio destination and sends

bool ZoneDoc::setAudioDest(IBusDoc* bus) {
    if (bus == audioDest_) return true;
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _setAudioDest(bus);
    const Brimvale::String title = Brimvale::formatText(Brimvale::ConstString(u"Assign Output of Zone '%0' to Bus '%1'"),
                                                        getName(), nameOr(bus, "Default Bus"), {}, {}, {});
    return executeEdit<IBusDoc*>(
        *undo, self(), [this] { return audioDest_; }, [this](IBusDoc* kept) { return _setAudioDest(kept); }, bus, title);
}

bool ZoneDoc::_setAudioDest(IBusDoc* bus) {
    if (bus == audioDest_) return true;
    IBusDoc* previous = audioDest_;
    if (previous != nullptr) previous->removeAudioSource(this);
    if (bus != nullptr) {
        // The zone takes its own reference before the bus learns of it; the reference to the
        // previous bus is kept until the end of this method.
        bus->retain();
        bus->addAudioSource(this);
    }
    audioDest_ = bus;
    // Without a bus every processor plays into none.
    routeTo(bus, -1, -1);
    // The previous bus is still referenced here, so listeners can look at it while they handle the
    // event. Its release has to stay behind the notification.
    const AudioDestinationChangedEvent changed(previous);
    notify(&changed);
    if (previous != nullptr) previous->release();
    return true;
}

IBusDoc* ZoneDoc::getSendDest(int32_t index) {
    // Null stands for an index out of range, for no send assigned so far and for an empty send
    // alike.
    return sendDests_ && index >= 0 && index < kSendDestCount ? sendDests_[size_t(index)] : nullptr;
}

bool ZoneDoc::setSendDest(int32_t index, IBusDoc* bus) {
    if (index < 0 || index >= kSendDestCount) return false;
    if (getSendDest(index) == bus) return true;
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _setSendDest(index, bus);
    const Brimvale::String title =
        Brimvale::formatText(Brimvale::ConstString(u"Set Send %0 Destination of Zone '%1' to Bus '%2'"),
                             Brimvale::String(std::to_string(index).c_str()), getName(), nameOr(bus, "none"), {}, {});
    // Both lambdas keep the index, so undo reaches the same send later. The getter goes through
    // getSendDest because the array may not exist yet when the old value is read.
    return executeEdit<IBusDoc*>(
        *undo, self(), [this, index] { return getSendDest(index); },
        [this, index](IBusDoc* kept) { return _setSendDest(index, kept); }, bus, title);
}

bool ZoneDoc::_setSendDest(int32_t index, IBusDoc* bus) {
    if (index < 0 || index >= kSendDestCount) return false;
    if (!sendDests_) {
        // Clearing a send that was never assigned needs no array and sends no event. The array
        // made below starts with all entries null.
        if (bus == nullptr) return true;
        sendDests_ = std::make_unique<IBusDoc*[]>(size_t(kSendDestCount));
    }
    IBusDoc*& entry = sendDests_[size_t(index)];
    IBusDoc* previous = entry;
    if (previous == bus) return true;
    if (previous != nullptr) previous->removeAudioSource(this);
    if (bus != nullptr) {
        bus->retain();
        bus->addAudioSource(this);
    }
    entry = bus;
    BusDoc* target = docOfClass<BusDoc, IBusDoc>(bus);
    const int32_t busCount = target != nullptr ? target->getProcessorCount() : 0;
    // One bus processor serves every zone processor; equal counts pair up; other counts wait for
    // the bus to relink its sources.
    const bool linked = bus == nullptr || busCount <= 1 || busCount == getProcessorCount();
    // With four zone processors, a bus with one processor receives all four, a bus with four pairs
    // 0 with 0 up to 3 with 3, and a bus with two is left for its own relink. A bus without
    // processors passes the test too and sets each send to null until it has some.
    for (int32_t i = 0; linked && i < getProcessorCount(); ++i) {
        BusProcessor* destination = nullptr;
        if (busCount == 1) destination = target->busProcessorAt(0);
        if (busCount > 1) destination = target->busProcessorAt(i);
        if (ZoneProcessor* processor = zoneProcessorAt(i); processor != nullptr)
            processor->setSendDestination(index, destination);
    }
    const SendDestChangedEvent changed(index, previous);
    notify(&changed);
    if (previous != nullptr) previous->release();
    return true;
}

int32_t ZoneDoc::applyResolvedBus(int32_t slot, IObjectDoc* resolved, int32_t mode) {
    auto* bus = docAs<IBusDoc>(resolved);
    // A document that is not a bus is refused with 0, while a null document is accepted and clears
    // the destination.
    if (resolved != nullptr && bus == nullptr) return 0;
    const int32_t send = slot - kFirstSendSlot;
    // A mode other than 0 goes through the public setters and so can be recorded for undo. Mode 0
    // applies the bus directly and then marks the slot as resolved, so that it no longer waits.
    if (mode != 0) return (slot == kAudioDestSlot ? setAudioDest(bus) : setSendDest(send, bus)) ? 1 : 0;
    if (slot == kAudioDestSlot)
        _setAudioDest(bus);
    else
        _setSendDest(send, bus);
    ensureReferences().markResolved(slot);
    return 1;
}

int32_t ZoneDoc::applyResolvedSource(IObjectDoc* resolved, int32_t mode) {
    auto* source = docAs<IMidiModuleDoc>(resolved);
    if (resolved != nullptr && source == nullptr) return 0;
    // The modes part here as in applyResolvedBus: undoable for a mode other than 0, direct for 0.
    if (mode != 0) return setMidiSource(source) ? 1 : 0;
    _setMidiSource(source);
    return 1;
}

// Wavetable set

bool ZoneDoc::setWavetableSet(IWavetableSetDoc* set) {
    if (set == wavetableSet_) return true;
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _setWavetableSet(set);
    // The title uses %1, which takes the second argument, so the first one stays empty.
    const Brimvale::String title =
        Brimvale::formatText(Brimvale::ConstString(u"Set Wavetable of Zone '%1'"), {}, getName(), {}, {}, {});
    // The last argument makes the edit mergeable and so files it under the value-edit context
    // instead of the zone's own.
    return executeEdit<IWavetableSetDoc*>(
        *undo, self(), [this] { return wavetableSet_; },
        [this](IWavetableSetDoc* kept) { return _setWavetableSet(kept); }, set, title, true);
}

bool ZoneDoc::_setWavetableSet(IWavetableSetDoc* set) {
    if (set == wavetableSet_) return true;
    IWavetableSetDoc* previous = wavetableSet_;
    if (previous != nullptr) {
        // The old set loses its parent and then its processors, from the highest index down, so
        // that giving one back cannot shift an index still to come.
        previous->setParent(nullptr);
        for (int32_t i = getProcessorCount() - 1; i >= 0; --i) previous->releaseProcessor(i, false);
    }
    if (set != nullptr) set->retain();
    wavetableSet_ = set;
    // Has to be built before the release in the next line: the event takes its own reference,
    // which keeps the old set alive until the notification is over.
    const WavetableSetChangedEvent changed(previous);
    if (previous != nullptr) previous->release();
    if (set != nullptr) {
        // The set is stored and has its parent before its processors are created, one for each
        // processor of the zone.
        set->setParent(self());
        for (int32_t i = getProcessorCount() - 1; i >= 0; --i) {
            if (!set->createProcessor(i)) return false;
        }
    }
    notify(&changed);
    return true;
}

// The modulation matrix

void ZoneDoc::notifyRow(int32_t kind, uint64_t mask, int32_t row, int32_t detail) {
    const MatrixRowEvent changed(kind, mask, row, detail);
    notify(&changed);
}

void ZoneDoc::onMatrixRowInserted(int32_t row) { notifyRow(MatrixRowEvent::kInserted, MatrixRowEvent::kMask, row); }

void ZoneDoc::onMatrixRowRemoved(int32_t row) { notifyRow(MatrixRowEvent::kRemoved, MatrixRowEvent::kMask, row); }

void ZoneDoc::onMatrixRowParamChanged(int32_t row, int32_t id) {
    // The destination counts as a source here: a change of any of these three ids sends the wider
    // mask 0x8000200, while other parameters send 0x200. The id travels as the event's detail.
    const bool source = id == kRowSourceId || id == kRowSecondSourceId || id == kRowDestinationId;
    notifyRow(MatrixRowEvent::kParamChanged, source ? kRowSourceParamMask : kRowParamMask, row, id);
}

void ZoneDoc::onMatrixRowReplaced(int32_t row) {
    for (int32_t i = 0; i < getProcessorCount(); ++i) {
        // Each processor gets the row's state first and its source links after it, the same order
        // as in sendRows. The event follows once, after all processors are done.
        if (ZoneProcessor* processor = zoneProcessorAt(i); processor != nullptr) sendMatrixRow(*processor, row);
        linkMatrixRowSources(i, row);
    }
    notifyRow(MatrixRowEvent::kReplaced, MatrixRowEvent::kMask, row);
}

void ZoneDoc::onMatrixRowParamValue(int32_t row, int32_t id, double value) {
    if (Engine* engine = moduleEngine(); engine != nullptr) {
        // Packs row and parameter into one id: the parameter sits in the low bits, the row above
        // it from kRowShift on, and kRowParameterBit marks the id as a row's. The shift is done
        // unsigned so that a large row cannot overflow a signed value.
        const int32_t processorId = id | int32_t(uint32_t(row) << kRowShift) | kRowParameterBit;
        // The value goes through the engine's queue instead of being set on the processor. Without
        // an engine only the event below goes out.
        for (int32_t i = 0; i < getProcessorCount(); ++i) engine->queueParameterChange(processorAt(i), processorId, value);
    }
    onMatrixRowParamChanged(row, id);
}

void ZoneDoc::onMatrixRowParamData(int32_t row, int32_t id, Brimvale::IBStream* data) {
    for (int32_t i = 0; i < getProcessorCount(); ++i) {
        if (ZoneProcessor* processor = zoneProcessorAt(i); processor != nullptr && data != nullptr) {
            // Reading moves the shared stream's position, so it is rewound for each processor;
            // otherwise the second one would start where the first stopped. Null data reaches no
            // processor, but the change is still announced.
            data->seek(0, 0, nullptr);
            processor->setRowParameterData(row, id, data);
        }
    }
    onMatrixRowParamChanged(row, id);
}

void ZoneDoc::onMatrixRowModModuleChanged(int32_t row, int32_t number, IKmxModuleDoc* module, int32_t output) {
    // The -1 links the row's source on all of the zone's processors, whereas linkMatrixRowSources
    // passes a single index.
    linkModulationSource(row, number, module, output, -1);
    notifyRow(MatrixRowEvent::kModModuleChanged, MatrixRowEvent::kMask, row, number);
}

void ZoneDoc::linkModulationSource(int32_t row, int32_t number, IKmxModuleDoc* module, int32_t output,
                                   int32_t engineIndex) {
    // Only a MIDI module document can describe its output; any other module, or none, gives an
    // output info of 0.
    auto* midi = docOfClass<MidiModuleDoc, IMidiModuleDoc>(module);
    const int32_t outputInfo = midi != nullptr ? midi->getModulationOutputInfo(output) : 0;
    // A null module counts as having no processors. As in routeTo, the module is read only for a
    // destination of 0 or more, and a negative one connects null, which undoes the link.
    const int32_t moduleCount = module != nullptr ? module->getProcessorCount() : 0;
    routeDocuments(self(), getProcessorCount(), module, moduleCount, engineIndex,
                   [&](int32_t source, int32_t destination) {
                       ZoneProcessor* processor = zoneProcessorAt(source);
                       if (processor == nullptr) return;
                       ModuleProcessor* moduleProcessor = destination >= 0 ? module->getProcessor(destination) : nullptr;
                       processor->connectRowModule(row, number,
                                                   moduleProcessor != nullptr ? moduleProcessor->modulationModule() : nullptr,
                                                   output, outputInfo);
                   });
}

// Copies a row by way of its saved form: the row's controller writes its state into a memory
// stream and the processor reads it back. False means that the row has no document or controller,
// or that writing failed; the processor then keeps the row it had.
bool ZoneDoc::sendMatrixRow(ZoneProcessor& processor, int32_t row) {
    ModulationMatrixRowDoc* rowDoc = matrix_->getRow(row);
    ModuleController* controller = rowDoc != nullptr ? rowDoc->getModuleController() : nullptr;
    if (controller == nullptr) return false;
    auto* stream = new Brimvale::FMemoryStream;
    const bool written = controller->writeComponentState(stream) == Brimvale::kResultOk;
    if (written) {
        // Writing left the position at the end, so without the rewind the processor would find
        // nothing to read.
        stream->seek(0, 0, nullptr);
        processor.readRowState(row, stream);
    }
    stream->release();
    return written;
}

void ZoneDoc::linkMatrixRowSources(int32_t engineIndex, int32_t row) {
    ModulationMatrixRowDoc* rowDoc = matrix_->getRow(row);
    if (rowDoc == nullptr) return;
    // Sources are numbered from 1, not 0. One without a document is passed over.
    for (int32_t n = 1; n <= ModulationMatrixRowDoc::kSources; ++n) {
        if (auto* module = docAs<IKmxModuleDoc>(rowDoc->getSourceDoc(n)); module != nullptr)
            linkModulationSource(row, n, module, rowDoc->getSourceOutput(n), engineIndex);
    }
}

void ZoneDoc::sendRows(int32_t engineIndex) {
    ZoneProcessor* processor = zoneProcessorAt(engineIndex);
    // The states of all rows go first, and the links follow in a loop of their own. Empty rows are
    // skipped; the first row that cannot be sent ends the states, but the links are still made for
    // every row.
    for (int32_t r = 0; processor != nullptr && r < matrix_->getRowCount(); ++r) {
        if (!matrix_->isRowEmpty(r) && !sendMatrixRow(*processor, r)) break;
    }
    for (int32_t r = 0; r < matrix_->getRowCount(); ++r) linkMatrixRowSources(engineIndex, r);
}

// Persistence

bool ZoneDoc::storeAttributes(Brimvale::FAttributes& tree) {
    if (!storeModule(tree)) return false;
    if (!tree.setInt("mKeyLo", keyLo_) || !tree.setInt("mKeyHi", keyHi_) || !tree.setInt("mVelLo", velLo_) ||
        !tree.setInt("mVelHi", velHi_))
        return false;
    auto* matrixSet = new Brimvale::FAttributes;
    // A successful setObject with kOwned hands matrixSet to the tree. If either step fails, the
    // reference still belongs to this method and is released here.
    if (!matrix_->storeAttributes(*matrixSet) || !tree.setObject("mModMatrix", matrixSet, Brimvale::FAttributes::kOwned)) {
        matrixSet->release();
        return false;
    }
    IObjectContext* context = getObjectContext(true);
    // The source is stored as an id alone, and only when it belongs to the current root or when
    // there is no context to ask.
    if (midiSource_ != nullptr && (context == nullptr || context->isInCurrentRoot(midiSource_)))
        Brimvale::writeFUIDAttribute(tree, "mMidiSource", midiSource_->getUID());
    ObjectReferenceResolver& references = ensureReferences();
    if (!references.storeReference(kAudioDestSlot, audioDest_, tree, kAudioDestKey, context)) return false;
    // Empty sends are handed over too, so what is written for a slot is left to the resolver.
    for (int32_t k = 0; k < kSendDestCount; ++k) {
        if (!references.storeReference(kFirstSendSlot + k, getSendDest(k), tree, sendKey(k).c_str(), context))
            return false;
    }
    if (wavetableSet_ != nullptr) {
        auto* set = new Brimvale::FAttributes;
        // Ownership passes to the tree only on success, as with the matrix above.
        if (!wavetableSet_->storeAttributes(*set) || !tree.setObject("WavetableSet", set, Brimvale::FAttributes::kOwned)) {
            set->release();
            return false;
        }
    }
    return true;
}

bool ZoneDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    if (!restoreModule(tree)) return false;
    tree.getInt32("mKeyLo", keyLo_);
    tree.getInt32("mKeyHi", keyHi_);
    tree.getInt32("mVelLo", velLo_);
    tree.getInt32("mVelHi", velHi_);
    // The ranges go straight to the processors: restoring records no undo step and sends no range
    // event.
    for (int32_t i = 0; i < getProcessorCount(); ++i) {
        if (ZoneProcessor* processor = zoneProcessorAt(i); processor != nullptr) {
            processor->setKeyRange(keyLo_, keyHi_);
            processor->setVelocityRange(velLo_, velHi_);
        }
    }
    matrix_->clearRows();
    if (Brimvale::FAttributes* matrixSet = tree.getAttributes("mModMatrix");
        matrixSet != nullptr && !matrix_->restoreAttributes(*matrixSet))
        return false;
    // Clearing and restoring may leave fewer rows than the controller works with, so the matrix is
    // brought to size before any row is sent.
    sizeMatrix();
    for (int32_t i = 0; i < getProcessorCount(); ++i) sendRows(i);
    // Counted anew from the restored rows. If two rows wait for 2 and 1 sources the count is 3,
    // and resolveRowSources lowers it as targets turn up.
    pendingRowBindings_ = 0;
    for (int32_t r = 0; r < matrix_->getRowCount(); ++r) {
        if (!matrix_->isRowEmpty(r)) pendingRowBindings_ += matrix_->getRow(r)->waitingSourceCount();
    }
    resolveRowSources();
    IObjectContext* context = getObjectContext(true);
    for (int32_t slot = kAudioDestSlot; slot < kFirstSendSlot + kSendDestCount; ++slot) {
        const std::string key = slot == kAudioDestSlot ? kAudioDestKey : sendKey(slot - kFirstSendSlot);
        Brimvale::FUID id;
        Brimvale::String name;
        int32_t code = 0;
        ObjectReferenceResolver::readReferenceKeys(tree, key.c_str(), id, name, code);
        // Neither a valid id nor a name means that nothing was stored for the slot. A name alone
        // is enough to look for the bus.
        if ((id.isValid() || !name.isEmpty()) && !ensureReferences().restoreReference(slot, context, self(), id, name, code))
            return false;
    }
    Brimvale::FUID source;
    // The target may not be loaded yet, so the context is asked to call back. The callback finds
    // the zone through the requester it is given, not through a captured pointer. An answer of 0
    // fails the restore.
    if (context != nullptr && Brimvale::readFUIDAttribute(tree, "mMidiSource", source) &&
        context->addResolveUID(
            self(), source,
            [](IObjectDoc* requester, IObjectDoc* resolved, int32_t mode) {
                ZoneDoc* zone = docOfClass<ZoneDoc, IZoneDoc>(requester);
                return zone != nullptr ? zone->applyResolvedSource(resolved, mode) : 0;
            },
            false) == 0)
        return false;
    if (!noteLoadStep(false)) return false;
    // No wavetable-set document exists: a stored set restores as none.
    _setWavetableSet(nullptr);
    return true;
}

bool ZoneDoc::contextChanged() {
    // Targets that were out of reach during the restore may be reachable now, so buses and row
    // sources are both tried again before the module handles the change itself.
    if (getObjectContext(true) != nullptr && references_) references_->resolvePending();
    resolveRowSources();
    return contextChangedModule();
}

void ZoneDoc::resolveRowSources() {
    if (getObjectContext(true) == nullptr) return;
    // Each row reports what it has resolved, and the loop ends as soon as nothing is left waiting.
    // With 3 waiting, rows that resolve 2 and 1 bring the count to 0 and later rows are not
    // visited. Without a context the count stays for the next call.
    for (int32_t r = 0; pendingRowBindings_ > 0 && r < matrix_->getRowCount(); ++r) {
        if (!matrix_->isRowEmpty(r)) pendingRowBindings_ -= matrix_->getRow(r)->resolveSources();
    }
}

// Copy and comparison

IObjectDoc* ZoneDoc::clone(IObjectDoc* target) {
    // A target of another class yields null. A new copy starts with the one reference that passes
    // to the caller.
    ZoneDoc* copy = target != nullptr ? docOfClass<ZoneDoc, IZoneDoc>(target) : new ZoneDoc;
    if (copy == nullptr) return nullptr;
    copyModuleTo(*copy);
    copy->keyLo_ = keyLo_;
    copy->keyHi_ = keyHi_;
    copy->velLo_ = velLo_;
    copy->velHi_ = velHi_;
    matrix_->clone(copy->matrix_);
    // The copy does not take over the bus pointer here. Its destination arrives through the
    // callback, in the same way as a restored one.
    const bool deferred = deferDestinationOfCopy(getObjectContext(true), copy->self(), audioDest_,
                                                 [copy](IObjectDoc*, IObjectDoc* resolved, int32_t mode) {
                                                     return copy->applyResolvedBus(kAudioDestSlot, resolved, mode);
                                                 });
    if (!deferred) {
        // Only a copy made here is released; a target passed in still belongs to the caller,
        // though it has already taken over the values above.
        if (target == nullptr) copy->release();
        return nullptr;
    }
    ObjectReferenceResolver& references = copy->ensureReferences();
    copyDestinationReference(ensureReferences(), references, kAudioDestSlot, audioDest_);
    for (int32_t k = 0; k < kSendDestCount; ++k) {
        // Sends are noted as references by id, name and type, so the copy is not added to these
        // buses as an audio source here.
        if (IBusDoc* bus = getSendDest(k); bus != nullptr)
            references.setReference(kFirstSendSlot + k, &bus->getUID(), bus->getName(),
                                    ObjectReferenceResolver::typeCodeOf(bus));
    }
    if (wavetableSet_ != nullptr) {
        IObjectDoc* set = wavetableSet_->clone(nullptr);
        copy->setWavetableSet(docAs<IWavetableSetDoc>(set));
        // The copy took its own reference when it accepted the set, so the one from clone is given
        // back.
        if (set != nullptr) set->release();
    }
    return copy->self();
}

bool ZoneDoc::isEqual(IObjectDoc* other) {
    ZoneDoc* zone = docOfClass<ZoneDoc, IZoneDoc>(other);
    if (zone == nullptr || !isEqualModule(*zone) || keyLo_ != zone->keyLo_ || keyHi_ != zone->keyHi_ ||
        velLo_ != zone->velLo_ || velHi_ != zone->velHi_ || !zone->matrix_->isEqual(matrix_))
        return false;
    // Unequal when just one side has a set. Past this line both have one or neither does, so the
    // last comparison never meets a null on one side only.
    if ((wavetableSet_ == nullptr) != (zone->wavetableSet_ == nullptr)) return false;
    return wavetableSet_ == nullptr || wavetableSet_->isEqual(zone->wavetableSet_);
}

} // namespace Sonvar
