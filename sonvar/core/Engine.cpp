/*
 * Drives the root processor through audio blocks and carries parameter values between the control
 * side and the audio thread. Changes go in through the incoming ring, the host's queues and the
 * plug parameter table; beginBlock applies them in a fixed order before the root runs. Values go
 * back through the outgoing ring, which onIdle empties into the processors' controllers. New
 * roots, tables and rings are set as pending, taken by the audio side in beginBlock and collected
 * later in onIdle, so onIdle has to be called regularly. process and flushQueues exclude each
 * other by the engine's lock.
 */
#include "sonvar/core/Engine.h"

#include <algorithm>
#include <cstring>

#include "brimvale/base/ClassFactory.h"
#include "platform/HostTime.h"
#include "platform/Text.h"
#include "sonvar/assignments/ParameterAssignmentBase.h"
#include "sonvar/core/AssignmentList.h"
#include "sonvar/core/EngineContext.h"
#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EngineOutputEvents.h"
#include "sonvar/core/EnginePools.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/voice/VoiceSampleRate.h"

namespace Sonvar {

namespace {

/** The registry's list and lock, made by a static initializer before any engine. */
struct EngineList {
    Brimvale::Base::Thread::FLock lock{"FLock"};
    std::vector<Engine*> engines;
};

EngineList& engineList() {
    // Never destroyed: an engine released during the process's exit still finds its lock.
    static EngineList* const list = new EngineList;
    return *list;
}

// Makes the list during static initialisation instead of at the first engine.
[[maybe_unused]] const EngineList& engineListAtStartUp = engineList();

/** Holds a lock for its scope. */
class Locked {
public:
    explicit Locked(Brimvale::Base::Thread::FLock& lock) : lock_(lock) { lock_.lock(); }
    ~Locked() { lock_.unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    Brimvale::Base::Thread::FLock& lock_;
};

} // namespace

// Engines made without a description keep this pointer, so the object has to outlive the call.
const PlugDescription& defaultPlugDescription() {
    static const PlugDescription description;
    return description;
}

// Engine

Engine::Engine(const PlugDescription* description)
    : description_(description != nullptr ? description : &defaultPlugDescription()),
      blockInputEvents_(LockFree::NodePool::Growth::never), keptEvents_(LockFree::NodePool::Growth::never),
      mergedHostInput_(LockFree::NodePool::Growth::never), profile_(new Brimvale::ProfileMinMaxClient),
      context_(new EngineContext(*this)) {
    inputCopyBus_.channelBuffers32 = inputCopyChannels_;
    // queueParameterChange pushes into the pending incoming ring without a null check, so the ring
    // has to exist from here on.
    incoming_.set(new ParameterRing(kIncomingCapacity, ParameterRecord{}));
    outgoing_.set(new ParameterRing(kOutgoingCapacity, ParameterRecord{}));
    // Registered last, so the registry's list does not show an engine whose rings are still
    // missing.
    EngineRegistry::add(this);
}

Engine::~Engine() {
    // Taken off the list before the teardown starts. This waits for the registry's lock, so
    // whoever holds that lock can still use the engine.
    EngineRegistry::remove(this);
    pendingChanges_.clear();
    setMidiPortCount(0);
    blockInputEvents_.clear();
    keptEvents_.clear();
    mergedHostInput_.clear();
    profile_->release();
    context_->release();
}

void Engine::onIdle() {
    // Read before collecting: what an audio thread retires from here on is seen at the next call.
    const uint64_t retired = LockFree::RetiredVersions::total();
    // Collecting is skipped while the count of retired versions stands still. The pools are
    // refilled and the reports delivered at each call regardless.
    const bool collects = retired != retiredSeen_;
    retiredSeen_ = retired;
    if (collects) attachedProfiles_.collect();
    eventNodePool().refill();
    pointPool().refill();
    queuePool().refill();
    if (collects) {
        incoming_.collect();
        plugTable_.collect();
    }
    // The outgoing holder is missing from the collections above because this call collects it
    // itself, once the retired ring has been read to its end.
    deliverOutgoing();
    if (collects) root_.collect();
    if (ModuleProcessor* root = root_.pending()) root->collectGarbage(collects ? 0 : ModuleProcessor::kNoneRetired);
    pendingChanges_.releaseGivenBack();
}

bool Engine::attachProfileClient(Brimvale::ProfileMinMaxClient* client) {
    if (client == nullptr || findAttachedProfile(client) >= 0) return false;
    return attachedProfiles_.append(client);
}

bool Engine::detachProfileClient(Brimvale::ProfileMinMaxClient* client) {
    const int32_t index = findAttachedProfile(client);
    return index >= 0 && attachedProfiles_.removeAt(index);
}

// Searches the pending list, so a client attached since the last block is found and not added
// twice.
int32_t Engine::findAttachedProfile(const Brimvale::ProfileMinMaxClient* client) const {
    for (int32_t i = 0; i < attachedProfiles_.count(); ++i)
        if (attachedProfiles_.pendingAt(i) == client) return i;
    return -1;
}

// Block processing

int32_t Engine::process(Brimvale::Kmx::ProcessData& data) {
    Locked locked(lock_);
    takeRandomRestart();
    const LFOSeed::Scope seedScope(lfoSeed_);
    const EngineRandom::Scope randomScope(random_);
    // Has to come before clearOutputs: when the host passes the same buffers for input and output,
    // clearing would wipe the input.
    prepareAudioInput(data);
    clearOutputs(data);
    mergeHostInput(data);
    const uint64_t start = platform::hostTime();
    beginBlock(data);
    int32_t result = 0;
    if (data.numSamples <= kMaxSubBlock) {
        prepareSubBlock(data, 0, data.numSamples);
        result = runSubBlock();
        // Moved on after the sub-block, since changes and events of this block are placed relative
        // to its start. processSplit advances the position itself, piece by piece.
        position_ += data.numSamples;
    } else {
        result = processSplit(data);
    }
    if (data.outputEvents != nullptr)
        sendOutputEvents(outputEvents_, mergedHostInput_, *data.outputEvents, keptEvents_);
    const auto duration = int64_t(platform::hostTime() - start);
    profile_->addBlock(data.numSamples, duration);
    attachedProfiles_.commit();
    for (Brimvale::ProfileMinMaxClient* client : attachedProfiles_)
        client->addBlock(data.numSamples, duration);
    timing_.record(duration, data.numSamples, setup_.sampleRate);
    // The bus may belong to the host's data, which is valid for this call alone.
    blockInputBus_ = nullptr;
    return result;
}

void Engine::prepareAudioInput(const Brimvale::Kmx::ProcessData& data) {
    blockInputBus_ = nullptr;
    if (data.numInputs < 1 || data.inputs == nullptr) return;
    const Brimvale::Kmx::BusBuffers& input = data.inputs[0];
    if (input.silenceFlags != 0) return;
    // In-place processing is recognised by the first channel's buffer alone.
    const bool inPlace = data.numOutputs > 0 && data.outputs != nullptr && input.numChannels > 0 &&
                         data.outputs[0].numChannels > 0 &&
                         input.channelBuffers32[0] == data.outputs[0].channelBuffers32[0];
    if (!inPlace) {
        blockInputBus_ = &input;
        return;
    }
    const int32_t channels = std::min(inputCopyBus_.numChannels, input.numChannels);
    // Limited to the buffer sized in sizeInputCopy, as nothing may be allocated here.
    const int32_t samples = std::max(0, std::min(inputCopyCapacity_, data.numSamples));
    for (int32_t c = 0; c < channels; ++c)
        std::memcpy(inputCopyChannels_[c], input.channelBuffers32[c], size_t(samples) * sizeof(float));
    // Flags the channels that were not copied: two copied channels leave bits 0 and 1 clear and
    // set the others.
    inputCopyBus_.silenceFlags = ~uint64_t(0) << channels;
    blockInputBus_ = &inputCopyBus_;
}

void Engine::clearOutputs(const Brimvale::Kmx::ProcessData& data) {
    if (data.outputs == nullptr) return;
    for (int32_t b = 0; b < data.numOutputs; ++b) {
        Brimvale::Kmx::BusBuffers& bus = data.outputs[b];
        for (int32_t c = 0; c < bus.numChannels && data.numSamples > 0; ++c) {
            if (bus.channelBuffers32[c] != nullptr)
                std::memset(bus.channelBuffers32[c], 0, size_t(data.numSamples) * sizeof(float));
        }
        // The outputs start out as silent, so whatever writes sound into a bus also has to clear
        // that channel's flag.
        bus.silenceFlags = ~uint64_t(0);
    }
}

void Engine::mergeHostInput(const Brimvale::Kmx::ProcessData& data) {
    mergedHostInput_.clear();
    if (data.inputEvents != nullptr)
        mergedHostInput_.mergeRange(data.inputEvents, 0, data.numSamples, 0, &keptEvents_, EventList::kMatchStrict);
    keptEvents_.clear();
}

// The order matters. The outgoing ring is taken first so that reports made below go into the
// newest one. Host values come before the incoming ring, so a control-side change to the same
// parameter is scheduled after the host's. The root commits last, when the changes have been
// handed to their processors.
void Engine::beginBlock(const Brimvale::Kmx::ProcessData& data) {
    outgoing_.commit();
    commitPlugParameters(); // values given between blocks, before their table may go
    root_.commit();
    plugTable_.commit();
    applyHostParameterChanges(data);
    commitPlugParameters();
    drainIncoming();
    if (ModuleProcessor* root = root_.active()) root->commitChanges();
}

// Parameter transport

void Engine::drainIncoming() {
    ParameterRecord record;
    do {
        // Empties the current ring before commit swaps in a larger one, then goes round again for
        // that one. Records thus keep their order across a growth.
        if (ParameterRing* ring = incoming_.active()) {
            while (ring->pop(record)) {
                if (record.processor != nullptr)
                    record.processor->scheduleParameterChange(*this, record.parameterId, position_, 1, record.value);
            }
        }
    } while (incoming_.commit()); // the replaced ring was drained above and is retired now
}

// Returns 0 when there is no processor or the call is the echo of a delivery, otherwise 1. A
// parameter assigned to a plug parameter is offered to the plug callback first; if the callback
// takes it, nothing is queued here.
int32_t Engine::queueParameterChange(ModuleProcessor* processor, int32_t parameterId, double value) {
    if (processor == nullptr) return 0;
    // The controller's echo of the value being delivered to it.
    ModuleProcessor* delivering = deliveringProcessor_.load(std::memory_order_acquire);
    const bool deliveringThisId = delivering != nullptr && deliveringId_.load(std::memory_order_acquire) == parameterId;
    if (deliveringThisId && delivering == processor) return 0;
    // Another processor on the same controller still gets the value queued, but the callback is
    // not told, as the value came from the engine in the first place.
    const bool echoOfPeer = deliveringThisId && delivering->peerConnection() == processor->peerConnection();
    if (const AssignmentRegistry* table = plugTable_.pending(); table != nullptr && plugCallback_ && !echoOfPeer) {
        const ParameterAssignmentProc* assignment = table->findAssignment(processor, parameterId);
        const int32_t plugId = assignment != nullptr && assignment->list() != nullptr ? assignment->list()->key()
                                                                                      : AssignmentList::kNoKey;
        if (plugId != AssignmentList::kNoKey) {
            const double normalised = reverseAssignmentValue(assignment->min, assignment->max, value);
            if (plugCallback_(plugId, normalised, 0)) return 1;
        }
    }
    // Direct parameters too go through the queue: set from this thread they would race the audio
    // thread's use of the same component.
    if (!processor->prepareParameterChange(parameterId, value)) return 1;
    const ParameterRecord record(processor, nullptr, parameterId, 0, value);
    ParameterRing* ring = incoming_.pending();
    // A full ring is replaced by one of twice the size, which has room for the moved records and
    // this one, so the second push needs no check.
    if (ring->push(record)) return 1;
    growIncoming(ring);
    incoming_.pending()->push(record);
    return 1;
}

void Engine::growIncoming(ParameterRing* full) {
    auto* grown = new ParameterRing(full->capacity() * 2, ParameterRecord{});
    // A ring the audio thread never took keeps no records behind: they move, in order. The
    // active ring is drained by the audio thread before it takes the new one.
    if (full != incoming_.active()) {
        ParameterRecord record;
        while (full->pop(record))
            grown->push(record);
    }
    incoming_.set(grown);
}

void Engine::enlistProcessor(ModuleProcessor* processor) {
    pendingChanges_.enlist(processor);
}

void Engine::markChangesApplied(ModuleProcessor* processor) {
    PendingChangeList::markApplied(processor);
}

void Engine::flushQueues() {
    // Takes the audio thread's part in emptying the queues, so it must not overlap a block. The
    // empty block data carries no host changes.
    Locked locked(lock_);
    beginBlock(Brimvale::Kmx::ProcessData{});
}

void Engine::applyHostParameterChanges(const Brimvale::Kmx::ProcessData& data) {
    Brimvale::Kmx::IParameterChanges* changes = data.inputParameterChanges;
    if (changes == nullptr) return;
    const int32_t count = changes->queueCount();
    for (int32_t i = 0; i < count; ++i) {
        Brimvale::Kmx::IParamValueQueue* queue = changes->queueAt(i);
        if (queue == nullptr) continue;
        const int32_t points = queue->pointCount();
        int32_t offset = 0;
        double value = 0;
        // Only the last point of a queue is used. With points at offsets 0, 64 and 128, the value
        // at 128 is applied at position_ + 128 and the other two are dropped.
        if (points < 1 || queue->point(points - 1, offset, value) != Brimvale::kResultOk) continue;
        const auto id = int32_t(queue->parameterId());
        if (isMidiControllerId(id))
            applyMidiController(id, position_ + offset, value);
        else
            applyPlugParameter(id, position_ + offset, value);
    }
}

// The id holds the controller in bits 0 to 7, the channel in bits 8 to 11 and the bus in bits 12
// to 19: the low bits 0x2145 mean bus 2, channel 1, controller 69.
void Engine::applyMidiController(int32_t id, int64_t position, double value) {
    const int32_t bus = (id >> 12) & 0xFF;
    const int32_t channel = (id >> 8) & 0x0F;
    const int32_t controller = id & 0xFF;
    if (MIDIMonitor* monitor = getMidiMonitor(bus))
        monitor->setController(channel, controller, position,
                               float(MIDIMonitor::controllerToStored(controller, true, value)));
    // The other controllers end in the monitor. These three, all sound off, reset all controllers
    // and all notes off, also have to reach the processors as events.
    if (controller != 120 && controller != 121 && controller != 123) return;
    Brimvale::Kmx::Event event;
    event.type = EngineEventType::kController;
    event.busIndex = bus;
    // The three values are laid over the start of the event's note data, so a reader has to take
    // them in this order. The value is truncated: 0.5 * 127 = 63.5 becomes 63.
    const int16_t payload[3] = {int16_t(controller), int16_t(value * 127.0), int16_t(channel)};
    std::memcpy(&event.noteOn, payload, sizeof payload);
    blockInputEvents_.addEvent(event);
    if (controller != 121) return;
    // Reset all controllers.
    static constexpr struct {
        int32_t controller;
        double value;
    } kResets[] = {{11, 1.0}, {1, 0.0},   {64, 0.0},  {65, 0.0}, {66, 0.0},
                   {67, 0.0}, {129, 0.5}, {128, 0.0}, {100, 1.0}, {101, 1.0}};
    // Goes one level deep only, as the table holds none of the three controllers that get past the
    // early return.
    for (const auto& reset : kResets) applyMidiController(midiControllerId(bus, channel, reset.controller), position, reset.value);
}

void Engine::driveListFrom(const AssignmentRegistry::FoundList& found, int32_t first, int64_t position, double value) {
    for (int32_t i = std::max(first, 0); i < found.count; ++i)
        driveAssignment(AssignmentRegistry::Drive::of(*found.list->assignments()[size_t(i)]), position, value);
}

namespace {
/** How far ahead of the reports written the outgoing ring's slots are asked for. */
constexpr uint32_t kReportsAhead = 8;
} // namespace

inline void Engine::report(ParameterRing& ring, const AssignmentRegistry::Drive& drive, double mapped) {
    // The audio thread is the only writer of the outgoing ring here. The report needs its
    // assignment only to reach the extra targets' controllers too.
    ring.prefetchForWrite(kReportsAhead);
    // Feedback 0 makes deliverTo mark the parameter as being delivered, which lets
    // queueParameterChange recognise the controller's echo.
    ring.emplaceExclusive(drive.target, drive.withExtras, drive.parameterId, uint8_t(0), mapped);
}

// Takes the plug parameter values that arrived since the last call, maps each to its assignment's
// range and groups them by processor. beginBlock calls it twice: before a new table is taken, as
// the slots refer to the old one, and after the host's values have been read.
void Engine::commitPlugParameters() {
    AssignmentRegistry* table = plugTable_.active();
    if (table == nullptr || table->pendingValues().isEmpty()) return;
    // Each processor takes its changes of the round in one call, in the order given (extra
    // targets before the target of one assignment); the reports go in the order given.
    ProcessorChangeBatches& batches = table->changeBatches();
    ParameterRing* ring = outgoing_.active();
    for (const PendingAssignmentValues::Taken& taken : table->pendingValues().take()) {
        const AssignmentRegistry::Drive& drive = table->drive(taken.slot);
        const ModuleProcessor::ScheduledChange change{
            drive.parameterId, taken.latest.position,
            mapAssignmentValue(drive.type, drive.min, drive.max, taken.latest.value)};
        for (const int32_t extra : table->extraBatches(drive)) batches.add(extra, change);
        // An assignment without a main target still drives its extra targets, but sends no report.
        if (drive.target == nullptr) continue;
        batches.add(drive.batch, change);
        if (ring != nullptr) report(*ring, drive, change.value);
    }
    batches.handOut([this](ModuleProcessor* processor, std::span<const ModuleProcessor::ScheduledChange> changes) {
        processor->scheduleParameterChanges(*this, changes, 0);
    });
}

// Applies one value at once, without the batches commitPlugParameters uses, but in the same order:
// extra targets first, then the target, then a single report that covers them all.
void Engine::driveAssignment(const AssignmentRegistry::Drive& drive, int64_t position, double value) {
    const double mapped = mapAssignmentValue(drive.type, drive.min, drive.max, value);
    if (drive.withExtras != nullptr) {
        for (ModuleProcessor* processor : drive.withExtras->extraTargets())
            processor->scheduleParameterChange(*this, drive.parameterId, position, 0, mapped);
    }
    ModuleProcessor* target = drive.target;
    if (target == nullptr) return;
    target->scheduleParameterChange(*this, drive.parameterId, position, 0, mapped);
    if (ParameterRing* ring = outgoing_.active()) report(*ring, drive, mapped);
}

bool Engine::postOutputParameterChange(ModuleProcessor* processor, int32_t parameterId, uint8_t feedback,
                                       double value) {
    ParameterRing* ring = outgoing_.active();
    // False when there is no ring or it is full; the value is then not reported. The ring is not
    // enlarged here, as that would allocate on the audio thread; deliverOutgoing does it from the
    // control side.
    return ring != nullptr && ring->push(ParameterRecord(processor, nullptr, parameterId, feedback, value));
}

ModuleProcessor* Engine::getDeliveringParameter(int32_t* parameterId) const {
    if (parameterId != nullptr) *parameterId = deliveringId_.load(std::memory_order_acquire);
    return deliveringProcessor_.load(std::memory_order_acquire);
}

void Engine::deliverOutgoing() {
    if (ParameterRing* retired = outgoing_.retired()) {
        deliverRing(*retired);
        // The retired ring holds the older reports. As long as some of them wait, in the ring or
        // in the delivery list, the active ring is left alone, so a newer value cannot be
        // overtaken by an older one.
        if (!retired->isEmpty() || !delivery_.empty()) return; // the rest first
        outgoing_.collect();
    }
    ParameterRing* active = outgoing_.active();
    if (active == nullptr) return;
    // Read before the delivery empties the ring, since the fill decides about growing: a ring of
    // 1024 with 513 reports waiting is replaced by one of 2048.
    const uint32_t fill = active->size();
    deliverRing(*active);
    // A larger ring already waiting for the audio thread is not replaced.
    if (fill > active->capacity() / 2 && active == outgoing_.pending())
        outgoing_.set(new ParameterRing(active->capacity() * 2, ParameterRecord{}));
}

// Works in two passes under one deadline: first the ring is read into the delivery list, then the
// list is delivered from where the last call stopped. Reports A = 0.1, B = 0.5, A = 0.3 become A =
// 0.3, B = 0.5. The result counts list entries, not extra targets.
int32_t Engine::deliverRing(ParameterRing& ring) {
    // Later reports of one parameter fold into the first one not yet delivered: last value and
    // assignment, feedback flags joined. What the budget leaves waits for the next call.
    if (delivery_.empty() && ring.isEmpty()) return 0;
    const uint64_t deadline = platform::hostTime() + kDeliveryBudgetNanoseconds;
    ParameterRecord record;
    while (platform::hostTime() < deadline && ring.pop(record)) {
        if (record.processor == nullptr) continue;
        // The index holds the entry's position in the delivery list, so entries must not be moved
        // or removed while the index refers to them.
        const auto [waiting, added] =
            deliveryIndex_.try_emplace(DeliveryKey{record.processor, record.parameterId}, delivery_.size());
        if (added) {
            delivery_.push_back(std::move(record));
            continue;
        }
        ParameterRecord& same = delivery_[waiting->second];
        same.value = record.value;
        same.feedback |= record.feedback;
        // The new assignment is retained before the old one is released, because both can be the
        // same object.
        if (record.assignment != nullptr) record.assignment->retain();
        if (same.assignment != nullptr) same.assignment->release();
        same.assignment = record.assignment;
    }
    int32_t delivered = 0;
    while (deliveredCount_ < delivery_.size() && platform::hostTime() < deadline) {
        const ParameterRecord& e = delivery_[deliveredCount_];
        // Removed from the index before the delivery, so a report that comes later gets an entry
        // of its own instead of being folded into one already sent.
        deliveryIndex_.erase(DeliveryKey{e.processor, e.parameterId});
        ++deliveredCount_;
        ++delivered;
        deliverTo(e.processor, e);
        if (e.assignment != nullptr)
            for (ModuleProcessor* extra : e.assignment->extraTargets()) deliverTo(extra, e);
    }
    // The list is emptied only when it has been delivered to its end; until then deliveredCount_
    // and the index point into it.
    if (deliveredCount_ == delivery_.size()) {
        delivery_.clear();
        deliveredCount_ = 0;
    }
    return delivered;
}

void Engine::removeProcessorFromQueues(ModuleProcessor* processor) {
    if (processor == nullptr) return;
    // Records are cancelled where they lie, so the others keep their place. Both the active and
    // the pending ring can hold some, and when they are the same ring it is walked once.
    const auto cancel = [processor](ParameterRecord& record) { record.cancelFor(processor); };
    for (auto* queue : {&incoming_, &outgoing_}) {
        ParameterRing* active = queue->active();
        ParameterRing* pending = queue->pending();
        if (active != nullptr) active->forEachUnread(cancel);
        if (pending != nullptr && pending != active) pending->forEachUnread(cancel);
    }
}

void Engine::deliverTo(ModuleProcessor* processor, const ParameterRecord& record) {
    Brimvale::FUnknown* peer = processor->peerConnection();
    void* found = nullptr;
    // A processor whose peer is missing or offers no ModuleController gets no delivery. The
    // reference the lookup adds is given back by the release at the end.
    if (peer == nullptr || peer->findInterface(ModuleController::iid, &found) != Brimvale::kResultOk || found == nullptr)
        return;
    auto* controller = static_cast<ModuleController*>(found);
    if (record.feedback == 0) {
        // The id is stored before the processor because queueParameterChange reads the processor
        // first: once it sees the processor, it also sees the matching id. Clearing goes the other
        // way round.
        deliveringId_.store(record.parameterId, std::memory_order_release);
        deliveringProcessor_.store(processor, std::memory_order_release);
    }
    controller->takeProcessorValue(processor, record.parameterId, nullptr, record.value);
    deliveringProcessor_.store(nullptr, std::memory_order_release);
    deliveringId_.store(-1, std::memory_order_release);
    controller->release();
}

void Engine::restartRandom(uint32_t seed) {
    // Flag and seed travel in one atomic word, so the audio thread cannot see one without the
    // other. The flag tells a request with seed 0 from no request. Of several requests between two
    // blocks the last one counts.
    pendingRandomRestart_.store(kRestartPending | seed, std::memory_order_release);
}

void Engine::takeRandomRestart() {
    const uint64_t asked = pendingRandomRestart_.exchange(0, std::memory_order_acq_rel);
    if ((asked & kRestartPending) == 0) return;
    // Seed 0 gives the states of a new engine.
    const uint32_t spread = uint32_t(asked) * 2654435761u;
    lfoSeed_.state = LFOSeed::kInitialState + spread;
    random_.draws = EngineRandom::kInitialState + spread;
    random_.noiseSeed = EngineRandom::kInitialNoiseSeed + spread;
}

void Engine::setPlugParameterTable(AssignmentRegistry* table) {
    // Prepared before it is set, as the audio thread may take the table at the next block.
    if (table != nullptr) table->prepareForAudio();
    plugTable_.set(table);
}

int32_t Engine::setPlugParameterCallback(PlugParameterCallback callback) {
    plugCallback_.swap(callback);
    return 0;
}

void Engine::prepareSubBlock(const Brimvale::Kmx::ProcessData& data, int32_t offset, int32_t count) {
    // Starts from an empty context, so nothing set during the previous sub-block carries over.
    blockContext_ = BlockContext{};
    blockContext_.processData = data;
    blockContext_.processData.numSamples = count;
    blockContext_.engine = this;
    blockContext_.nrpnEnabled = nrpnEnabled_;
    blockContext_.blockStart = position_;
    // The list may already hold controller events that applyMidiController added in beginBlock;
    // the host's events join them. With a split block, those earlier events go out with the first
    // sub-block.
    if (data.inputEvents != nullptr) blockInputEvents_.appendRange(data.inputEvents, offset, count, offset);
    noteInput_.assignNoteIds(blockInputEvents_, noteIds_);
    blockContext_.processData.inputEvents = &blockInputEvents_;
    blockContext_.outputEventQueue = &outputEvents_;
    subBlockOffset_ = offset;
}

int32_t Engine::runSubBlock() {
    ModuleProcessor* root = root_.active();
    // The monitors read the events before addKeyCompanions runs, so they see the list without the
    // companions.
    if (!monitors_.empty()) {
        const int32_t count = blockInputEvents_.eventCount();
        for (int32_t i = 0; i < count; ++i) {
            const Brimvale::Kmx::Event& event = *blockInputEvents_.eventAt(i);
            if (MIDIMonitor* monitor = getMidiMonitor(event.busIndex)) monitor->handleEvent(blockContext_, event);
        }
    }
    noteInput_.addKeyCompanions(blockInputEvents_, noteIds_);
    simulator_.beginBlock(blockContext_.processData, setup_.sampleRate);
    // A host that sends no transport gets the simulator's, so the processors find a process
    // context here.
    if (blockContext_.processData.processContext == nullptr)
        blockContext_.processData.processContext = simulator_.getProcessContext(false);
    if (root != nullptr) root->prepareBlock(blockContext_);
    const int32_t result = root != nullptr ? root->process(blockContext_) : 0;
    // Walked after the root has processed and before its endBlock, and also when there is no root.
    pendingChanges_.walk(blockContext_);
    if (root != nullptr) root->endBlock(blockContext_);
    noteIds_.clear();
    simulator_.endBlock(blockContext_.processData);
    // Emptied here so that the next sub-block starts with its own events alone.
    blockInputEvents_.clear();
    for (MIDIMonitor* monitor : monitors_) monitor->resetChannel(-1);
    return result;
}

// Runs a long block as pieces of at most kMaxSubBlock samples, with output pointers moved on by
// the piece's offset. It stops at the first piece that returns an error, and position_ then counts
// that piece too.
int32_t Engine::processSplit(Brimvale::Kmx::ProcessData& data) {
    const int32_t busCount = data.outputs != nullptr ? std::min(data.numOutputs, kMaxSplitBusses) : 0;
    uint64_t silence[kMaxSplitBusses];
    for (int32_t b = 0; b < busCount; ++b) {
        splitBusses_[b].numChannels = std::min(data.outputs[b].numChannels, kMaxSplitChannels);
        splitBusses_[b].channelBuffers32 = splitChannels_[b];
        silence[b] = data.outputs[b].silenceFlags;
    }
    Brimvale::Kmx::ProcessContext transport;
    // A copy is advanced from piece to piece, which leaves the host's own context unchanged.
    if (data.processContext != nullptr) transport = *data.processContext;

    int32_t result = 0;
    for (int32_t offset = 0; offset < data.numSamples && result == 0; offset += kMaxSubBlock) {
        const int32_t count = std::min(data.numSamples - offset, kMaxSubBlock);
        prepareSubBlock(data, offset, count);
        if (data.processContext != nullptr) blockContext_.processData.processContext = &transport;
        for (int32_t b = 0; b < busCount; ++b) {
            // Each piece starts with the flags the block had before the split, so sound in one
            // piece does not mark the next.
            splitBusses_[b].silenceFlags = data.outputs[b].silenceFlags;
            for (int32_t c = 0; c < splitBusses_[b].numChannels; ++c)
                splitChannels_[b][c] = data.outputs[b].channelBuffers32[c] + offset;
        }
        blockContext_.processData.outputs = splitBusses_;
        blockContext_.processData.numOutputs = busCount;
        result = runSubBlock();
        position_ += count;
        if (data.processContext != nullptr) {
            transport.projectTimeSamples += count;
            if (transport.sampleRate > 0)
                transport.projectTimeMusic += count * transport.tempo / (transport.sampleRate * 60.0);
        }
        // A channel counts as silent for the whole block only if it was silent in each piece:
        // flags 3 and then 1 leave 1.
        for (int32_t b = 0; b < busCount; ++b) silence[b] &= splitBusses_[b].silenceFlags;
    }
    // Also after a failing sub-block: what the sub-blocks run wrote stays marked as sound.
    for (int32_t b = 0; b < busCount; ++b) data.outputs[b].silenceFlags = silence[b];
    return result;
}

// Set-up, processing state and root

int32_t Engine::setupProcessing(const Brimvale::Kmx::ProcessSetup& setup, bool force) {
    // An unchanged setup does not reach the root again unless forced. The input copy is checked in
    // either case, which costs little once it is large enough.
    if (force || !Brimvale::Kmx::sameProcessSetup(setup, setup_)) {
        setup_ = setup;
        if (setup_.sampleRate > 0 && setup_.sampleRate != voiceRate().sampleRate) setVoiceSampleRate(setup_.sampleRate);
        if (ModuleProcessor* root = root_.pending()) applySetup(root);
    }
    sizeInputCopy(setup_.maxSamplesPerBlock);
    setUp_ = true;
    return 0;
}

void Engine::sizeInputCopy(int32_t capacity) {
    capacity = std::max(capacity, 0);
    // The buffer grows but does not shrink. The test of the channel count makes the first call go
    // through even with capacity 0.
    if (inputCopyBus_.numChannels == kInputCopyChannels && inputCopyCapacity_ >= capacity) return;
    inputCopyStorage_.assign(size_t(capacity) * kInputCopyChannels, 0.0f);
    for (int32_t c = 0; c < kInputCopyChannels; ++c)
        inputCopyChannels_[c] = inputCopyStorage_.data() + size_t(c) * size_t(capacity);
    inputCopyCapacity_ = capacity;
    inputCopyBus_.numChannels = kInputCopyChannels;
}

void Engine::setProcessing(bool state) {
    if (state == processing_) return;
    processing_ = state;
    if (ModuleProcessor* root = root_.pending()) applyProcessingState(root);
}

void Engine::applySetup(ModuleProcessor* processor) {
    processor->setupProcessing(setup_);
}

// Switches on in the order active, then processing, and off in reverse, so a processor is not
// processing while inactive. One already in the engine's state is left alone.
void Engine::applyProcessingState(ModuleProcessor* processor) {
    if (processor->isProcessing() == processing_) return;
    if (processing_) {
        processor->setActive(true);
        processor->setProcessing(true);
    } else {
        processor->setProcessing(false);
        processor->setActive(false);
    }
}

void Engine::prepareProcessor(ModuleProcessor* processor) {
    if (processor == nullptr) return;
    // Sets the processor up unconditionally, whereas prepareProcessorTree does so only while the
    // engine is processing and the setups differ.
    processor->setupProcessing(setup_);
    if (processing_) {
        processor->setActive(true);
        processor->setProcessing(true);
    }
}

void Engine::prepareProcessorTree(ModuleProcessor* processor) {
    if (processor == nullptr) return;
    if (processing_ && !Brimvale::Kmx::sameProcessSetup(processor->processSetup(), setup_))
        processor->setupProcessing(setup_);
    applyProcessingState(processor);
}

int32_t Engine::setRootProcessor(ModuleProcessor* processor) {
    if (processor == root_.pending()) return 1;
    // The new root is brought to the engine's setup and state before it is set, because the audio
    // thread may run it from the next block on.
    if (processor != nullptr && !processor->isProcessing()) {
        applySetup(processor);
        applyProcessingState(processor);
    }
    Locked locked(EngineRegistry::lock());
    // While not processing there may be no block to take the change, so the old root and its table
    // are dropped at once. A table meant for the new root therefore has to be set after this call.
    if (!processing_) {
        root_.clear();
        plugTable_.clear();
    }
    if (processor != nullptr) root_.set(processor);
    return 1;
}

int32_t Engine::initialize() {
    started_ = true;
    setMidiPortCount(description_->midiInputPortCount);
    return 0;
}

int32_t Engine::reset() {
    started_ = false;
    pendingChanges_.clear();
    plugTable_.clear();
    outgoing_.clear();
    // The index holds positions in the delivery list and deliveredCount_ counts into it, so the
    // three are reset together.
    deliveryIndex_.clear(); // reports read and not yet delivered go with their ring
    delivery_.clear();
    deliveredCount_ = 0;
    return 0;
}

void Engine::setMidiPortCount(int32_t count) {
    // A negative count is taken as 0. Monitors of ports that remain keep their state; surplus ones
    // are deleted from the end.
    count = std::max(count, 0);
    while (int32_t(monitors_.size()) > count) {
        delete monitors_.back();
        monitors_.pop_back();
    }
    while (int32_t(monitors_.size()) < count) monitors_.push_back(new MIDIMonitor);
}

MIDIMonitor* Engine::getMidiMonitor(int32_t port) const {
    // Null for a port without a monitor, which the callers test for, as the bus number comes from
    // events and controller ids.
    return port >= 0 && port < int32_t(monitors_.size()) ? monitors_[size_t(port)] : nullptr;
}

void Engine::setBusActive(int32_t bus, bool state) {
    // The mask has 64 bits, so other bus numbers are ignored, and isBusActive answers false for
    // them.
    if (bus < 0 || bus >= 64) return;
    const uint64_t bit = uint64_t(1) << bus;
    activeBusMask_ = state ? activeBusMask_ | bit : activeBusMask_ & ~bit;
}

bool Engine::isBusActive(int32_t bus) const {
    return bus >= 0 && bus < 64 && (activeBusMask_ & (uint64_t(1) << bus)) != 0;
}

Brimvale::tresult Engine::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == Brimvale::FUnknown::iid || asked == Engine::iid) {
        retain();
        *obj = this;
        return Brimvale::kResultOk;
    }
    *obj = nullptr;
    return Brimvale::kNoInterface;
}

uint32_t Engine::retain() {
    return refCount_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t Engine::release() {
    // The ordering makes the writes of threads that released earlier visible to the one that
    // deletes the engine; retain needs no such ordering.
    const uint32_t count = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

// EngineRegistry

void EngineRegistry::add(Engine* engine) {
    EngineList& list = engineList();
    Locked locked(list.lock);
    if (std::find(list.engines.begin(), list.engines.end(), engine) == list.engines.end())
        list.engines.push_back(engine);
}

void EngineRegistry::remove(Engine* engine) {
    EngineList& list = engineList();
    Locked locked(list.lock);
    list.engines.erase(std::remove(list.engines.begin(), list.engines.end(), engine), list.engines.end());
}

// Returns a copy made under the lock, so the caller can walk it without holding the lock. The
// engines in it are not retained.
std::vector<Engine*> EngineRegistry::engines() {
    EngineList& list = engineList();
    Locked locked(list.lock);
    return list.engines;
}

// While this lock is held no listed engine gets past the start of its destructor, since remove
// waits for it.
Brimvale::Base::Thread::FLock& EngineRegistry::lock() {
    return engineList().lock;
}

// EngineContext

Brimvale::tresult EngineContext::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == Brimvale::FUnknown::iid || asked == EngineContext::iid ||
        asked == Brimvale::Kmx::IHostClasses::iid) {
        retain();
        *obj = static_cast<Brimvale::Kmx::IHostClasses*>(this);
        return Brimvale::kResultOk;
    }
    // The host application is a member of this context and forwards its reference calls, so the
    // reference counted here keeps both alive.
    if (asked == Brimvale::Kmx::IHostApplication::iid) {
        retain();
        *obj = static_cast<Brimvale::Kmx::IHostApplication*>(&hostApplication_);
        return Brimvale::kResultOk;
    }
    *obj = nullptr;
    return Brimvale::kNoInterface;
}

uint32_t EngineContext::retain() {
    return refCount_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t EngineContext::release() {
    const uint32_t count = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

Brimvale::tresult EngineContext::createInstance(const Brimvale::FUID& classId, void** obj) {
    Brimvale::FUnknown* created = nullptr;
    if (Brimvale::ClassFactory* factory = Brimvale::ClassFactory::instance(true))
        created = factory->createInstance(classId);
    *obj = created;
    return created != nullptr ? Brimvale::kResultOk : Brimvale::kResultFalse;
}

Brimvale::tresult EngineContext::ImpKmxHostApplication::findInterface(const Brimvale::FUID& asked,
                                                                      void** obj) {
    return context_.findInterface(asked, obj);
}

uint32_t EngineContext::ImpKmxHostApplication::retain() {
    return context_.retain();
}

uint32_t EngineContext::ImpKmxHostApplication::release() {
    return context_.release();
}

Brimvale::tresult EngineContext::ImpKmxHostApplication::hostName(char16_t name[128]) {
    name[0] = 0;
    // The name stays empty when the engine is gone, the description has no name or the conversion
    // fails; the answer is still kResultOk.
    const char* text = context_.engine() != nullptr ? context_.engine()->description().name : nullptr;
    if (text != nullptr && text[0] != 0) {
        if (platform::toWide(name, text, 127, platform::kCodePageUtf8) == 0) name[0] = 0;
    }
    return Brimvale::kResultOk;
}

Brimvale::tresult EngineContext::ImpKmxHostApplication::createInstance(const Brimvale::FUID* classId,
                                                                       const Brimvale::FUID* interfaceId,
                                                                       void** obj) {
    if (obj == nullptr) return Brimvale::kInvalidArgument;
    *obj = nullptr;
    if (classId == nullptr || interfaceId == nullptr) return Brimvale::kInvalidArgument;
    void* created = nullptr;
    const Brimvale::tresult made = context_.createInstance(*classId, &created);
    if (made != Brimvale::kResultOk || created == nullptr) return made;
    auto* object = static_cast<Brimvale::FUnknown*>(created);
    const Brimvale::tresult answer = object->findInterface(*interfaceId, obj);
    // Gives back the reference from the creation. If the interface was found, its own reference
    // keeps the object alive; if not, the object goes away here.
    object->release();
    return answer;
}

} // namespace Sonvar
