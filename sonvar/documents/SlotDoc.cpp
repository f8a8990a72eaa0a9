/*
 * Implements a slot: it links one program to the slot, builds and tears down the slot's
 * processors, and relays parameter changes to the engine and to observers. setProgram is the
 * undoable entry and _setProgram does the work. A program may be set before a slot processor
 * exists; createProcessor then acquires the program's processor when the slot gets its own. The
 * slot processor uses a processor borrowed from the program, which must be taken off it before
 * releaseSlotProcessor gives it back.
 */
#include "sonvar/documents/SlotDoc.h"

#include "brimvale/base/ChildChangedEvent.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FUIDAttribute.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/assignments/ValueExecutors.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineContext.h"
#include "sonvar/core/ProgramProcessor.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/documents/ModuleParams.h"
#include "sonvar/documents/UndoContext.h"
#include "sonvar/registry/DocumentClassIds.h"
#include "sonvar/registry/LayerSlotLayouts.h"
#include "sonvar/registry/SlotLayerTables.h"

namespace Sonvar {

namespace {

DocumentControllerTable slotTable() {
    DocumentControllerTable table;
    if (!findDocumentControllerTable(kSlotProcessorClassId, table))
        table = {slotParameterTable().rows, slotParameterTable().count};
    return table;
}

Engine* engineOf(IObjectDoc* doc) {
    IObjectContext* context = doc->getObjectContext(true);
    return context != nullptr ? context->getEngine() : nullptr;
}

} // namespace

SlotController::SlotController(IMultiProcessor* owner)
    : ModuleController(kSlotProcessorClassId, slotTable().count, slotTable().defs, owner) {}

Brimvale::tresult SlotController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == classId) {
        retain();
        *obj = this;
        return Brimvale::kResultOk;
    }
    return ModuleController::findInterface(asked, obj);
}

const ComponentLayout* SlotController::getComponentLayout() const { return &slotComponentLayout(); }

SlotDoc::SetProgramEvent::SetProgramEvent(IProgramDoc* program, IProgramDoc* previous)
    : DocEvent(kKind, (program != nullptr ? 0x8000 : 0) | (previous != nullptr ? 0x80000 : 0)), program(program),
      previous(previous) {
    if (program != nullptr) program->retain();
    if (previous != nullptr) previous->retain();
}

SlotDoc::SetProgramEvent::~SetProgramEvent() {
    if (program != nullptr) program->release();
    if (previous != nullptr) previous->release();
}

SlotDoc::SlotDoc() {
    auto* controller = new SlotController(this);
    controller->initialize(HostContext::instance()->unknown());
    setModuleController(controller);
    controller->release();
}

// The slot processor answers no interface id of its own.
SlotProcessor* SlotDoc::slotProcessorAt(int32_t index) { return dynamic_cast<SlotProcessor*>(processorAt(index)); }

// Programs

bool SlotDoc::_setProgram(IProgramDoc* program) {
    if (program == program_) return true;
    SlotProcessor* slot = slotProcessorAt(0);
    ModuleProcessor* next = nullptr;
    if (program != nullptr && slot != nullptr) {
        // The new program's processor is obtained before the slot is altered, so a refusal leaves
        // the old program linked.
        next = program->acquireSlotProcessor(this);
        if (next == nullptr) return false;
        next->commitChanges();
        if (auto* ready = dynamic_cast<ProgramProcessor*>(next); ready != nullptr) ready->attachToSlot(nullptr, nullptr);
        next->collectGarbage(0);
    }
    if (slot != nullptr && slot->getProgramProcessor() != nullptr) {
        // The link is cut before the old program releases its processor, so the slot processor
        // does not keep pointing at it.
        slot->setProgramProcessor(nullptr);
        if (program_ != nullptr) program_->releaseSlotProcessor(this);
    }
    // The event holds both programs, so the old one survives its release below until the observers
    // have been told. That happens last, when the new link is in place.
    const SetProgramEvent changed(program, program_);
    if (IProgramDoc* old = program_; old != nullptr) {
        old->detachSlot(this);
        program_ = nullptr;
        old->release();
    }
    if (program != nullptr) {
        program->retain();
        program_ = program;
        if (slot != nullptr) {
            if (Engine* engine = engineOf(this); engine != nullptr) engine->prepareProcessorTree(next);
            slot->setProgramProcessor(next);
        }
        program->attachSlot(this);
    }
    ObjectDocBase::notify(&changed);
    return true;
}

bool SlotDoc::setProgram(IProgramDoc* program) {
    if (program == program_) return true;
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _setProgram(program);
    const Brimvale::String title =
        program != nullptr
            ? Brimvale::formatText(Brimvale::ConstString(u"Set Program '%0' in Slot '%1'"), program->getName(), getName(),
                                   {}, {}, {})
            : Brimvale::formatText(Brimvale::ConstString(u"Cleared Slot '%0'"), getName(), {}, {}, {}, {});
    // The setter calls _setProgram rather than setProgram, so applying the step does not record
    // another one.
    return undo->execute(new ValueExecutor<IProgramDoc*>(
        this, [this] { return program_; }, [this](IProgramDoc* p) { return _setProgram(p); }, program, title, 1));
}

// Processors

void SlotDoc::unwindProcessor(SlotProcessor* processor, int32_t index, bool dropProgram) {
    // Takes back a partly built processor. dropProgram is true when the program's processor was
    // acquired, and program_ must then be set; it is false when there is none to give back.
    if (!releaseChildProcessors(index, processor, false)) return;
    if (dropProgram) {
        processor->setProgramProcessor(nullptr);
        program_->releaseSlotProcessor(this);
    }
    getModuleController()->disconnectProcessor(processor);
}

bool SlotDoc::createProcessor(int32_t index) {
    Engine* engine = engineOf(this);
    // An index equal to the count appends: with one processor present, 0 and 1 are accepted and 2
    // is refused.
    if (engine == nullptr || index < 0 || index > getProcessorCount()) return false;
    auto* processor = new SlotProcessor;
    bool built = processor->initialize(&engine->context()) == Brimvale::kResultOk && createChildProcessors(index, processor);
    if (built) {
        ModuleController::connectProcessor(getModuleController(), processor, engine);
        if (program_ != nullptr) {
            ModuleProcessor* program = program_->acquireSlotProcessor(this);
            if (program == nullptr) {
                unwindProcessor(processor, index, false);
                built = false;
            } else if (!processor->setProgramProcessor(program)) {
                unwindProcessor(processor, index, true);
                built = false;
            }
        }
    }
    if (built) {
        built = addModuleProcessorAt(index, processor);
        if (built) processor->setUID(uid);
        else unwindProcessor(processor, index, program_ != nullptr);
    }
    processor->release();
    return built;
}

bool SlotDoc::releaseProcessor(int32_t index, bool wholeTree) {
    SlotProcessor* processor = slotProcessorAt(index);
    // An entry that is not a SlotProcessor has no slot teardown to do and goes straight to the
    // list removal.
    if (processor == nullptr) return removeProcessorAt(index);
    const bool hadProgram = processor->getProgramProcessor() != nullptr;
    // If the modules' processors cannot be released, the slot processor stays in the list with its
    // program still linked.
    if (!releaseChildProcessors(index, processor, wholeTree)) return false;
    if (hadProgram) {
        processor->setProgramProcessor(nullptr);
        if (program_ != nullptr) program_->releaseSlotProcessor(this);
    }
    getModuleController()->disconnectProcessor(processor);
    return removeProcessorAt(index);
}

// Parameters

int32_t SlotDoc::relayParameterValue(int32_t id, uint32_t flags, double value) {
    Engine* engine = engineOf(this);
    ModuleProcessor* processor = processorAt(0);
    // Flag 0x20000000 keeps the change away from the engine, while observers are still notified. A
    // program change is also set on the processor at once, if its preparation succeeds, before
    // being queued like other parameters.
    if ((flags & 0x20000000) == 0 && processor != nullptr && engine != nullptr) {
        if (id == kProgramChange && processor->prepareParameterChange(id, value)) processor->setParameterValue(id, value);
        engine->queueParameterChange(processor, id, value);
    }
    notifyParameterChanged(id, flags);
    return 1;
}

void SlotDoc::notifyParameterChanged(int32_t id, uint32_t flags) {
    // Each change carries 0x20; mute and solo add bit 35 and the MIDI channel adds bit 27. Bit 35
    // does not fit the 32-bit flags, hence the 64-bit mask.
    const uint64_t bits = id == kMute || id == kSolo ? 0x800000020 : (id == kMidiChannel ? 0x8000020 : 0x20);
    const ParamChangedEvent changed(uint64_t(flags) | bits, id);
    ObjectDocBase::notify(&changed);
}

// Lifecycle and persistence

void SlotDoc::dispose() {
    // The program goes first, while slot processor 0 still exists: without that processor
    // _setProgram would skip releaseSlotProcessor, and the program would keep a processor for this
    // slot. The direct call also records no undo step.
    _setProgram(nullptr);
    removeAllModules();
    if (ModuleProcessor* processor = processorAt(0); processor != nullptr && getModuleController() != nullptr) {
        getModuleController()->disconnectProcessor(processor);
        removeProcessorAt(0);
    }
}

bool SlotDoc::storeAttributes(Brimvale::FAttributes& tree) {
    if (!storeModules(tree)) return false;
    // The program is stored as its UID, not its content; an empty slot writes no attribute.
    if (program_ != nullptr && !Brimvale::writeFUIDAttribute(tree, "program", program_->getUID())) return false;
    return storeParams(getModuleController(), tree, 0, this, nullptr);
}

bool SlotDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    return restoreModules(tree) && restoreParams(getModuleController(), tree, getObjectContext(true));
}

IObjectDoc* SlotDoc::clone(IObjectDoc* target) {
    SlotDoc* copy = target == nullptr ? new SlotDoc : docOfClass<SlotDoc, ISlotDoc>(target);
    if (copy == nullptr) return nullptr;
    cloneModules(*copy);
    copyParamValues(getModuleController(), copy->getModuleController());
    return copy;
}

bool SlotDoc::isEqual(IObjectDoc* other) {
    SlotDoc* same = docOfClass<SlotDoc, ISlotDoc>(other);
    if (same == nullptr || !isEqualModules(*same)) return false;
    IProgramDoc* theirs = same->program_;
    if ((program_ == nullptr) != (theirs == nullptr)) return false;
    if (program_ != theirs) {
        // Under one parent, two different program objects make the slots unequal even if their
        // content matches; otherwise the content is compared. Both pointers are non-null here
        // because of the check above.
        const bool siblings = parent != nullptr && parent == same->parent;
        if (siblings || !program_->isEqual(theirs)) return false;
    }
    return compareParamValues(getModuleController(), same->getModuleController());
}

int32_t SlotDoc::notify(void* subject, const Brimvale::SubjectEvent* event) {
    // Ancestor changes stop here. Other events are passed on wrapped with their subject; the
    // wrapper lives on the stack, so an observer must not keep a pointer to it.
    if (event->getType() == AncestorChangedEvent::kKind) return 0;
    const Brimvale::ChildChangedEvent wrapped(subject, event);
    return ObjectDocBase::notify(&wrapped);
}

} // namespace Sonvar
