/*
 * Runs the top of the processor tree: it holds the slots and hands each block stage on to its own
 * module part, its container part and then the slots. Control-side edits change the pending slot
 * list, commitChanges makes it the active one, and the audio hooks walk the active list up to the
 * last slot with content, an index that collectGarbage recomputes. Instance settings arrive
 * through setParameterValue as members, and process copies them into the block context, where the
 * rest of the tree can read them. The voice pool, limiter and note pool live as long as the
 * instance.
 */
#include "sonvar/core/InstanceProcessor.h"

#include <cmath>
#include <cstring>

#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

namespace {

enum InstanceParameter : int32_t {
    kInstanceVolume = 10,
    kInstanceTune = 11,
    kInstanceMaxVoices = 20,
    kInstanceMaxCpu = 21,
    kInstanceEcoMode = 25,
    kInstanceHardStealTime = 26,
    kInstanceLatchController = 27,
    kInstanceLatchReset = 28,
    kInstanceNoteOnToNoteOff = 29,
    kInstanceEnableNrpn = 30,
    kInstanceBypassMask = 100,
};

} // namespace

InstanceProcessor::InstanceProcessor() : ModuleContainerProcessor(*this, false) {}

InstanceProcessor::~InstanceProcessor() {
    // Slots can outlive the instance through other references, so their parent pointer is cleared
    // first.
    for (int32_t i = 0; i < children_.count(); ++i) children_.pendingAt(i)->setParent(nullptr);
    // No audio runs any more: the slots' voice managers leave the pool for good, which holds them.
    voicePool_->update();
    voicePool_->commitResize();
    voicePool_->update();
    allocPool_->release();
    limiter_->release();
    voicePool_->release();
    delete heap_;
}

Brimvale::tresult InstanceProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == iid) return answerInterface(this, obj);
    // The container is a second base at another address, so the cast must adjust the pointer
    // before it is handed out as untyped.
    if (asked == ModuleContainerProcessor::iid)
        return answerInterface(static_cast<ModuleContainerProcessor*>(this), obj);
    if (asked == ModuleProcessor::iid) return answerInterface(static_cast<ModuleProcessor*>(this), obj);
    return ModuleProcessor::findInterface(asked, obj);
}

int32_t InstanceProcessor::initialize(Brimvale::FUnknown* context) {
    setHostContext(context);
    return ModuleProcessor::initialize(context);
}

int32_t InstanceProcessor::terminate() {
    voicePool_->terminate();
    releaseHostContext();
    delete heap_;
    // Nulled because the destructor deletes the heap too.
    heap_ = nullptr;
    return ModuleProcessor::terminate();
}

// Children (control side)

bool InstanceProcessor::insertChildProcessor(int32_t index, SlotProcessor* child) {
    if (child == nullptr || index < 0 || index > children_.count()) return false;
    child->setParent(this);
    // A slot that arrives already soloed counts at once; later switches come through
    // countSoloedSlot, and removal takes the slot out of the count again.
    if (child->isSoloed()) ++soloedChildren_;
    return children_.insertAt(index, child);
}

bool InstanceProcessor::removeChildProcessor(int32_t index) {
    if (index < 0 || index >= children_.count()) return false;
    SlotProcessor* child = children_.pendingAt(index);
    child->setParent(nullptr);
    if (child->isSoloed()) --soloedChildren_;
    return children_.removeAt(index);
}

bool InstanceProcessor::moveChildProcessor(int32_t from, int32_t to) {
    if (from == to) return true;
    const int32_t count = children_.count();
    if (to < 0 || to > count || from < 0 || from >= count) return false;
    SlotProcessor* child = children_.pendingAt(from);
    // The extra reference keeps the slot alive between removal and insertion. Parent and solo
    // count stay as they are, since the slot never leaves this instance.
    child->retain();
    children_.removeAt(from);
    // `to` is a position in the list before the removal. Moving A from 0 to 2 in A B C D leaves B
    // C D, so A goes in at 1 and the result is B A C D.
    children_.insertAt(from < to ? to - 1 : to, child);
    child->release();
    return true;
}

SlotProcessor* InstanceProcessor::getPendingChildProcessor(int32_t index) const {
    return index >= 0 && index < children_.count() ? children_.pendingAt(index) : nullptr;
}

SlotProcessor* InstanceProcessor::getChildProcessor(int32_t index) const {
    return index >= 0 && index < children_.activeCount() ? children_.active()[index] : nullptr;
}

BusProcessor* InstanceProcessor::getNthFlaggedBus(int32_t n) const {
    for (int32_t k = 0; k < getActiveBusCount(); ++k) {
        BusProcessor* bus = getOrderedBus(k);
        if ((bus->getBusFlags() & BusProcessor::kAuxFlag) == 0) continue;
        if (n == 0) return bus;
        // Counts down the aux busses still to skip: for n = 1 the first one lowers n to 0 and the
        // second is returned.
        --n;
    }
    return nullptr;
}

// Parameters (audio thread)

void InstanceProcessor::setParameterValue(int32_t parameterId, double value) {
    // The table turns the incoming value into the parameter's own unit; switches compare the raw
    // value with 0.5 instead.
    const double plain = instanceParameterTable().toPlain(parameterId, value);
    switch (parameterId) {
    case kInstanceVolume:
        volume_ = float(value);
        // Decibels to linear gain: -20 gives 0.1 and 0 gives 1. The member volume_ keeps the
        // unconverted value.
        gain_ = float(std::pow(10.0, plain / 20.0));
        break;
    case kInstanceTune:
        tune_ = plain;
        // Cents to a frequency ratio: 1200 gives 2, -1200 gives 0.5.
        pitchFactor_ = std::exp2(plain / 1200.0);
        break;
    case kInstanceMaxVoices: voicePool_->setVoiceCount(int32_t(plain)); break;
    case kInstanceMaxCpu: limiter_->setMaxLoad(plain * 0.01); break;
    case kInstanceEcoMode: ecoMode_ = value >= 0.5; break;
    case kInstanceHardStealTime: limiter_->hardStealMs = plain; break;
    case kInstanceLatchController: latchController_ = int32_t(plain); break;
    // Any value arms the reset; process hands it to one block and disarms it.
    case kInstanceLatchReset: latchResetPending_ = true; break;
    case kInstanceNoteOnToNoteOff: noteOnVelocityToNoteOff_ = value >= 0.5; break;
    case kInstanceEnableNrpn: nrpnEnabled_ = value >= 0.5; break;
    case kInstanceBypassMask: bypassMask_ = int32_t(plain); break;
    default: break; // the rest lives in the documents and controllers
    }
}

// Solo counters, heap

void InstanceProcessor::incrementSoloCount(int32_t group) {
    if (group >= 0 && group < kSoloGroups) ++soloCounters_[group];
}

void InstanceProcessor::decrementSoloCount(int32_t group) {
    if (group >= 0 && group < kSoloGroups) --soloCounters_[group];
}

void InstanceProcessor::requestHeap() {
    // Repeated requests keep the first heap, so pointers obtained from heap() stay valid until
    // terminate.
    if (heap_ == nullptr) heap_ = new LockFree::Heap;
}

// Set-up (control side)

int32_t InstanceProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    const int32_t result = ModuleProcessor::setupProcessing(setup);
    setupContainerProcessing(setup);
    // Goes over the pending slots, so one inserted but not yet committed is set up too. Only the
    // module's own result is returned.
    for (int32_t i = 0; i < children_.count(); ++i) children_.pendingAt(i)->setupProcessing(setup);
    return result;
}

int32_t InstanceProcessor::setProcessing(bool state) {
    const int32_t result = ModuleProcessor::setProcessing(state);
    setContainerProcessing(state);
    for (int32_t i = 0; i < children_.count(); ++i) children_.pendingAt(i)->switchProcessing(state);
    return result;
}

// Block hooks (audio thread)

void InstanceProcessor::commitChanges() {
    ModuleProcessor::commitChanges();
    commitContainerChanges();
    // Must come before the loop below, so that the slots are visited after pending edits have
    // taken effect.
    children_.commit();
    voicePool_->commitResize();
    for (SlotProcessor* child : children_) child->commitChanges();
}

void InstanceProcessor::prepareBlock(BlockContext& context) {
    // Passes a signalled change on to one block only.
    if (treeChanged_) {
        context.treeChanged = true;
        treeChanged_ = false;
    }
    Brimvale::Kmx::ProcessData& data = context.processData;
    for (int32_t b = 0; b < data.numOutputs && data.outputs != nullptr; ++b) {
        Brimvale::Kmx::BusBuffers& bus = data.outputs[b];
        // The silence mask has 64 bits, so no channel beyond that can be tested. Channels already
        // flagged silent are not cleared again.
        for (int32_t c = 0; c < bus.numChannels && c < 64; ++c) {
            if (((bus.silenceFlags >> c) & 1u) == 0 && bus.channelBuffers32[c] != nullptr)
                std::memset(bus.channelBuffers32[c], 0, size_t(data.numSamples) * sizeof(float));
        }
        // Marks every channel silent, as all now start from zero: 2 channels give binary 11.
        // Shifting a 64-bit value by 64 is undefined, hence the separate case.
        bus.silenceFlags = bus.numChannels >= 64 ? ~uint64_t(0) : (uint64_t(1) << bus.numChannels) - 1;
    }
    prepareContainerBlock(context);
    for (int32_t i = 0, last = lastActiveChild(); i <= last; ++i) {
        SlotProcessor* child = getChildProcessor(i);
        // The last index comes from the pending list and can run ahead of the active one: with 5
        // pending and 3 active slots, index 3 yields null and ends the walk.
        if (child == nullptr) break;
        child->prepareBlock(context);
    }
    if (Engine* owner = context.engine) {
        const int32_t stopped = limiter_->limitVoices(data.processMode, owner->cpuLoad());
        if (stopped > 0) owner->addLimitedVoices(stopped);
        owner->setNoteOnVelocityToNoteOff(noteOnVelocityToNoteOff_);
        owner->setNrpnEnabled(nrpnEnabled_);
    }
}

int32_t InstanceProcessor::process(BlockContext& context) {
    tuning_.pitchFactor = pitchFactor_;
    context.tuning = &tuning_;
    // The caller's counters are put back before returning; in between, the tree below sees this
    // instance's own.
    int32_t* const outerCounters = context.soloCounters;
    context.soloCounters = soloCounters_;
    context.slotSoloActive = soloedChildren_ > 0;
    context.latchReset = latchResetPending_;
    // Cleared as soon as it is copied, so a reset armed later in this call waits for the next
    // block.
    latchResetPending_ = false;
    context.latchController = latchController_;
    context.ecoMode = ecoMode_;
    context.noteOnVelocityToNoteOff = noteOnVelocityToNoteOff_;
    // Combined with the incoming flag, so the instance can switch this on but not override an
    // outer enable.
    context.nrpnEnabled = context.nrpnEnabled || nrpnEnabled_;
    context.rootProcessor = this;
    Brimvale::Kmx::ProcessData& data = context.processData;
    Brimvale::Kmx::IParameterChanges* input = data.inputParameterChanges;
    Brimvale::Kmx::IParameterChanges* output = data.outputParameterChanges;
    // The host's lists are swapped out only while the instance applies its own scheduled changes.
    // They are restored before the container runs, so the modules and slots work with the host's
    // lists.
    data.inputParameterChanges = &scheduledChanges();
    data.outputParameterChanges = &outputChanges();
    applyInputParameterChanges(context);
    data.inputParameterChanges = input;
    data.outputParameterChanges = output;
    const int32_t result = processContainer(context, 0, true);
    context.soloCounters = outerCounters;
    return result;
}

int32_t InstanceProcessor::processChildren(BlockContext& context) {
    for (int32_t i = 0, last = lastActiveChild(); i <= last; ++i) {
        SlotProcessor* child = getChildProcessor(i);
        if (child == nullptr) break;
        child->process(context); // one child's failure does not stop the others
    }
    return 0;
}

void InstanceProcessor::endBlock(BlockContext& context) {
    ModuleProcessor::endBlock(context);
    endContainerBlock(context);
    for (int32_t i = 0, last = lastActiveChild(); i <= last; ++i) {
        SlotProcessor* child = getChildProcessor(i);
        if (child == nullptr) break;
        child->endBlock(context);
    }
}

// Control side

void InstanceProcessor::collectGarbage(int32_t mode) {
    collectContainerGarbage(mode);
    // The mode decides whether retired slot arrays may be freed in this pass.
    if (collectsRetired(mode)) children_.collect();
    voicePool_->update();
    if (heap_ != nullptr) heap_->freeDeferred();
    int32_t last = -1;
    for (int32_t i = 0; i < children_.count(); ++i) {
        SlotProcessor* child = children_.pendingAt(i);
        child->collectGarbage(mode);
        // Empty slots before the last filled one still count: content in slots 0 and 3 gives 3,
        // and the audio thread visits 0 to 3.
        if (child->hasContent()) last = i;
    }
    // Published once, after the loop, so the audio thread never sees a half-finished search; the
    // release store pairs with the acquire load in lastActiveChild.
    lastActiveChild_.store(last, std::memory_order_release);
    ModuleProcessor::collectGarbage(mode);
}

} // namespace Sonvar
