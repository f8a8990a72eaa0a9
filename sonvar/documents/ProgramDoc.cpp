/*
 * Implements a program that several slots can play, and the controller that supplies its layer
 * defaults. processorUsers_ runs parallel to the processor list, so a slot's index there is also
 * its processor's index; acquire and release change both under lock_. attachedSlots_ is separate
 * and records assignment, whether or not the slot has a processor. On a state read the controller
 * notes which of six parameters were set from text and fills in older defaults for the others.
 */
#include "sonvar/documents/ProgramDoc.h"

#include <algorithm>
#include <mutex>

#include "sonvar/assignments/QuickControlSync.h"
#include "sonvar/core/ProgramProcessor.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/documents/ObjectContext.h"

namespace Sonvar {

// The controller

int32_t ProgramController::legacyBit(int32_t id) {
    // Gives the six parameters one bit each in loaded_; another id gives 0, which leaves the mask
    // unchanged when or-ed in.
    switch (id) {
    case kZavuvuvaManagement: return 1;
    case kInheritVelocitySettings: return 2;
    case kVelocityController: return 4;
    case kHoldMidiControllers: return 8;
    case kSustain: return 16;
    case kIndependantTrunk: return 32;
    default: return 0;
    }
}

void ProgramController::setIfKnown(int32_t id, double value) {
    if (getParameterIndex(id) >= 0) setNormalizedValue(Brimvale::Kmx::ParamId(id), value);
}

void ProgramController::applyNewDefaults() {
    setIfKnown(kZavuvuvaManagement, 1.0);
    setIfKnown(kIndependantTrunk, 1.0);
    setIfKnown(kInheritVelocitySettings, 0.0);
    setIfKnown(kVelocityController, plainToNormalized(Brimvale::Kmx::ParamId(kVelocityController), 1.0));
    setIfKnown(kHoldMidiControllers, 0.0);
    setIfKnown(kSustain, 1.0);
}

Brimvale::tresult ProgramController::setValueFromText(int32_t id, const char16_t* text) {
    // The bit is set before the text is parsed, so the parameter counts as stored whatever the
    // base class answers.
    loaded_ |= uint32_t(legacyBit(id));
    return LayerController::setValueFromText(id, text);
}

Brimvale::tresult ProgramController::readParameterState(Brimvale::IBStream* stream) {
    loaded_ = 0;
    const Brimvale::tresult result = LayerController::readParameterState(stream);
    if (result != Brimvale::kResultOk) return result;
    // Example: if the read set the bits of kSustain and kIndependantTrunk, loaded_ is 16 + 32 =
    // 48; those two keep their values and the other four take the ones below.
    const auto legacy = [this](int32_t id, double value) {
        if ((loaded_ & uint32_t(legacyBit(id))) == 0) setIfKnown(id, value);
    };
    legacy(kZavuvuvaManagement, 0.0);
    legacy(kInheritVelocitySettings, 1.0);
    legacy(kVelocityController, 0.0);
    legacy(kHoldMidiControllers, 1.0);
    auto* owner = dynamic_cast<IObjectDoc*>(getOwner());
    auto* context = owner != nullptr ? dynamic_cast<ObjectContext*>(owner->getObjectContext(true)) : nullptr;
    // Sustain falls back to 1.0 when an ObjectContext is reached and its layerParam41Stored is
    // false, otherwise to 0.0.
    legacy(kSustain, context != nullptr && !context->layerParam41Stored ? 1.0 : 0.0);
    legacy(kIndependantTrunk, 0.0);
    return result;
}

// The program

ProgramDoc::SlotChangedEvent::SlotChangedEvent(ISlotDoc* slot) : DocEvent(kKind, 0x1000000), slot(slot) {
    if (slot != nullptr) slot->retain();
}

ProgramDoc::SlotChangedEvent::~SlotChangedEvent() {
    if (slot != nullptr) slot->release();
}

ProgramDoc::ProgramDoc() {
    auto* controller = new ProgramController;
    controller->initialize(HostContext::instance()->unknown());
    controller->applyNewDefaults();
    controller->setOwner(this);
    setModuleController(controller);
    controller->release();
}

IObjectDoc* ProgramDoc::clone(IObjectDoc* target) {
    ProgramDoc* copy = target == nullptr ? new ProgramDoc : docOfClass<ProgramDoc, IProgramDoc>(target);
    if (copy != nullptr) cloneLayerInto(copy, *copy);
    return copy;
}

bool ProgramDoc::isEqual(IObjectDoc* other) {
    ProgramDoc* same = docOfClass<ProgramDoc, IProgramDoc>(other);
    return same != nullptr && isEqualLayer(*same);
}

bool ProgramDoc::createProcessor(int32_t position) {
    if (!createLayerProcessor(position, [] { return new ProgramProcessor; })) return false;
    syncQuickControlsInTree(this, position, -1);
    return true;
}

bool ProgramDoc::attachSlot(ISlotDoc* slot) {
    // Observers are told before the list changes, so a count taken in the handler does not yet
    // include this slot. The list takes no reference, so a slot must detach before it goes away.
    const SlotChangedEvent changed(slot);
    notify(&changed);
    attachedSlots_.push_back(slot);
    return true;
}

void ProgramDoc::detachSlot(ISlotDoc* slot) {
    const SlotChangedEvent changed(slot);
    notify(&changed);
    auto found = std::find(attachedSlots_.begin(), attachedSlots_.end(), slot);
    if (found != attachedSlots_.end()) attachedSlots_.erase(found);
}

ISlotDoc* ProgramDoc::getAttachedSlot(int32_t index) {
    return index >= 0 && index < getAttachedSlotCount() ? attachedSlots_[size_t(index)] : nullptr;
}

int32_t ProgramDoc::indexOfSlotProcessor(ISlotDoc* slot) {
    auto found = std::find(processorUsers_.begin(), processorUsers_.end(), slot);
    return found != processorUsers_.end() ? int32_t(found - processorUsers_.begin()) : -1;
}

ModuleProcessor* ProgramDoc::acquireSlotProcessor(ISlotDoc* slot) {
    std::lock_guard<Brimvale::Base::Thread::FLock> locked(lock_);
    if (const int32_t k = indexOfSlotProcessor(slot); k >= 0) return getProcessor(k);
    const int32_t k = getProcessorCount();
    // The slot is entered at the index its processor will take and removed again if creation
    // fails, which keeps both lists aligned. With two processors present, k is 2.
    processorUsers_.insert(processorUsers_.begin() + k, slot);
    if (!createProcessor(k)) {
        processorUsers_.erase(processorUsers_.begin() + k);
        return nullptr;
    }
    return getProcessor(k);
}

int32_t ProgramDoc::releaseSlotProcessor(ISlotDoc* slot) {
    std::lock_guard<Brimvale::Base::Thread::FLock> locked(lock_);
    const int32_t k = indexOfSlotProcessor(slot);
    if (k < 0) return 0;
    // Later slots move down with their processors: of users A, B and C, releasing B takes C from
    // index 2 to 1. Look an index up anew rather than keeping it.
    processorUsers_.erase(processorUsers_.begin() + k);
    return releaseProcessor(k, true) ? 1 : 0;
}

} // namespace Sonvar
