/*
 * Keeps the root of the document tree, a bank and an ordered list of slots, and mirrors slot edits
 * in the engine's processor tree. The public edits wrap the underscore versions in undoable
 * executors when the context offers an undo stack; the underscore versions change the list and the
 * instance processor's children and then notify the observers. contextChanged builds the processor
 * tree through createProcessor when an engine is there and takes it apart through releaseProcessor
 * when it is gone. Restoring and cloning fill the bank before they link slots to programs, because
 * those links are looked up in the bank.
 */
#include "sonvar/documents/InstanceDoc.h"

#include <string>

#include "brimvale/base/ChildChangedEvent.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FUIDAttribute.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/assignments/ChildListReader.h"
#include "sonvar/assignments/ContainerExecutors.h"
#include "sonvar/assignments/QuickControlSync.h"
#include "sonvar/assignments/StructureExecutors.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineContext.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/documents/ModuleParams.h"
#include "sonvar/documents/SlotDoc.h"
#include "sonvar/documents/UndoContext.h"
#include "sonvar/registry/DocumentClassIds.h"

namespace Sonvar {

namespace {

constexpr uint64_t kSlotAddedMask = 0x20000;
constexpr uint64_t kSlotRemovedMask = 0x400000;
// A move carries both the removed and the added bit: 0x400000 | 0x20000 = 0x420000.
constexpr uint64_t kSlotMovedMask = 0x420000;
constexpr uint64_t kInstanceParameterMask = 0x10;

/** The instance's module controller over the instance table. */
ModuleController* newInstanceController(IMultiProcessor* owner) {
    // The result carries the reference of its creation, which the caller has to release.
    DocumentControllerTable table;
    findDocumentControllerTable(kInstanceProcessorClassId, table);
    auto* controller = new ModuleController(kInstanceProcessorClassId, table.count, table.defs, owner);
    controller->initialize(HostContext::instance()->unknown());
    return controller;
}

// Null when the slot's processor at `index` is missing or of another class.
SlotProcessor* slotProcessorOf(ISlotDoc* slot, int32_t index) {
    return dynamic_cast<SlotProcessor*>(slot->getProcessor(index));
}

// `%0` takes `a` and `%1` takes `b`; the other three arguments stay empty.
Brimvale::String slotTitle(const char16_t* pattern, const Brimvale::String& a, const Brimvale::String& b) {
    return Brimvale::formatText(Brimvale::ConstString(pattern), a, b, {}, {}, {});
}

} // namespace

// The context comes last: setting it can build the processor tree, which needs the controller, and
// by then the bank must already have its parent. The local reference to the controller is given up
// once the base holds it.
InstanceDoc::InstanceDoc(IObjectContext* context) : bank_(new BankDoc) {
    ModuleController* controller = newInstanceController(this);
    setModuleController(controller);
    controller->release();
    bank_->setParent(this);
    if (context != nullptr) setObjectContext(context);
}

// Gives back the references to the bank and the solo target. Slots are not released here; they
// leave through dispose.
InstanceDoc::~InstanceDoc() {
    bank_->release();
    if (soloTarget_ != nullptr) soloTarget_->release();
}

InstanceProcessor* InstanceDoc::instanceProcessor() { return processorAs<InstanceProcessor>(processorAt(0)); }

ISlotDoc* InstanceDoc::getSlot(int32_t index) {
    return index >= 0 && index < getSlotCount() ? slots_[size_t(index)] : nullptr;
}

IBankDoc* InstanceDoc::getBank() { return bank_; }

int32_t InstanceDoc::countChildren() { return getSlotCount() + countModuleChildren() + 1; }

// Index 0 is the bank, the slots follow, and the rest goes to the module children. With two slots,
// 1 and 2 are slots and 3 becomes module child 3 - 2 - 1 = 0. countChildren adds 1 for the bank to
// match.
IObjectDoc* InstanceDoc::getChild(int32_t index) {
    if (index == 0) return bank_;
    if (index >= 1 && index <= getSlotCount()) return getSlot(index - 1);
    return getModuleChild(index - getSlotCount() - 1);
}

// Direct slot edits

int32_t InstanceDoc::_insertSlot(int32_t index, ISlotDoc* slot) {
    // Returns the position used, or -1. An index outside the list is clamped rather than refused:
    // with three slots, 9 becomes 3 and -2 becomes 0. The list holds a reference of its own to the
    // slot.
    if (slot == nullptr) return -1;
    const int32_t position = index < 0 ? 0 : (index > getSlotCount() ? getSlotCount() : index);
    slots_.insert(slots_.begin() + position, slot);
    slot->retain();
    slot->setParent(this);
    slot->setRemoved(false);
    if (getProcessorCount() > 0) {
        // A slot that cannot build its processor is taken out again before any observer has heard
        // of it, and the list's reference is given back.
        if (!slot->createProcessor(0)) {
            slots_.erase(slots_.begin() + position);
            slot->setParent(nullptr);
            slot->release();
            return -1;
        }
        if (InstanceProcessor* processor = instanceProcessor(); processor != nullptr)
            processor->insertChildProcessor(position, slotProcessorOf(slot, 0));
    }
    const ChildAddedEvent added(kSlotAddedMask, slot);
    ObjectDocBase::notify(&added);
    return position;
}

// The instance processor gives up its child before the list changes. If it refuses, the slot stays
// where it was and the result is false, so list and processor tree keep the same order.
bool InstanceDoc::_removeSlot(int32_t index) {
    if (getSlot(index) == nullptr) return false;
    if (getProcessorCount() > 0) {
        InstanceProcessor* processor = instanceProcessor();
        if (processor == nullptr || !processor->removeChildProcessor(index)) return false;
        // The slot leaves without processors, so that inserting it again builds them afresh.
        getSlot(index)->releaseProcessor(0, false);
    }
    detachSlot(index);
    return true;
}

// The list's reference is released last, so the slot is still alive while observers handle the
// event. By then it has no parent and is marked as removed.
void InstanceDoc::detachSlot(int32_t index) {
    ISlotDoc* slot = slots_[size_t(index)];
    slots_.erase(slots_.begin() + index);
    slot->setParent(nullptr);
    slot->setRemoved(true);
    const ChildRemovedEvent removedEvent(kSlotRemovedMask, slot);
    ObjectDocBase::notify(&removedEvent);
    slot->release();
}

// `to` names a gap in the order before the move, so it may equal the count. With A B C D, moving 0
// to 2 erases A and inserts it at 2 - 1 = 1, giving B A C D. Moving backwards needs no correction,
// because erasing a later slot does not shift the target.
bool InstanceDoc::_moveSlot(int32_t from, int32_t to) {
    const int32_t count = getSlotCount();
    if (from < 0 || from >= count || to < 0 || to > count) return false;
    if (getProcessorCount() > 0) {
        InstanceProcessor* processor = instanceProcessor();
        if (processor == nullptr || !processor->moveChildProcessor(from, to)) return false;
    }
    ISlotDoc* slot = slots_[size_t(from)];
    slots_.erase(slots_.begin() + from);
    slots_.insert(slots_.begin() + (from < to ? to - 1 : to), slot);
    const ChildMovedEvent moved(kSlotMovedMask, slot, from, to);
    ObjectDocBase::notify(&moved);
    return true;
}

// Undoable slot edits

int32_t InstanceDoc::insertSlot(int32_t index, ISlotDoc* slot) {
    // Without an undo stack the edit runs directly; a null slot takes that way too and yields -1,
    // before the title would ask it for its name.
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr || slot == nullptr) return _insertSlot(index, slot);
    auto* executor = new insertExecuterDg<ISlotDoc>(
        this, index, slot, [this](int32_t at, ISlotDoc* s) { return _insertSlot(at, s); },
        [this](int32_t at) { return _removeSlot(at); },
        slotTitle(u"Insert Slot '%0' to Instance '%1'", slot->getName(), getName()));
    // The extra reference keeps the executor alive after execute, because its result is read
    // afterwards.
    executor->retain();
    const int32_t result = undo->execute(executor) ? executor->result() : -1;
    executor->release();
    return result;
}

bool InstanceDoc::removeSlot(int32_t index) {
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _removeSlot(index);
    // An unknown index must be caught here, since the title below reads the slot's name.
    if (getSlot(index) == nullptr) return false;
    return undo->execute(new removeExecuterDg<ISlotDoc>(
        this, index, [this](int32_t at) { return getSlot(at); },
        [this](int32_t at, ISlotDoc* s) { return _insertSlot(at, s); }, [this](int32_t at) { return _removeSlot(at); },
        slotTitle(u"Remove Slot '%0' from Instance '%1'", getSlot(index)->getName(), getName())));
}

bool InstanceDoc::moveSlot(int32_t from, int32_t to) {
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _moveSlot(from, to);
    if (getSlot(from) == nullptr) return false;
    return undo->execute(new moveExecuter(this, from, to, [this](int32_t a, int32_t b) { return _moveSlot(a, b); },
                                          slotTitle(u"Move Slot '%0' to Position %1", getSlot(from)->getName(),
                                                    Brimvale::String(std::to_string(to + 1).c_str()))));
}

// Processors

bool InstanceDoc::unwindTree(InstanceProcessor* processor, int32_t index, int32_t touched, bool lastInserted) {
    // Undoes a partly built tree from slot `touched` down to 0. Slots below `touched` are already
    // children of the instance processor; `lastInserted` tells whether `touched` itself is.
    // Children are removed from the highest index down, so that the lower indices stay valid.
    if (!releaseChildProcessors(index, processor, false)) return false;
    for (int32_t i = touched; i >= 0; --i) {
        ISlotDoc* slot = slots_[size_t(i)];
        const bool inserted = i < touched || lastInserted;
        if (inserted && !processor->removeChildProcessor(i)) return false;
        if (index < slot->getProcessorCount() && !slot->releaseProcessor(index, false)) return false;
    }
    getModuleController()->disconnectProcessor(processor);
    return true;
}

// Builds the instance processor with its module children first, then the slots' processors in play
// order, and lists it only when the whole tree stands. False without an engine.
bool InstanceDoc::createProcessor(int32_t index) {
    IObjectContext* context = getObjectContext(true);
    Engine* engine = context != nullptr ? context->getEngine() : nullptr;
    if (engine == nullptr) return false;
    auto* processor = new InstanceProcessor;
    // From here to clearBuildingProcessor the context holds the processor under construction.
    // Failures therefore set `built` instead of returning, so that both the clearing and the
    // release below are reached.
    context->setBuildingProcessor(static_cast<Brimvale::FObject*>(processor));
    bool built = processor->initialize(&engine->context()) == Brimvale::kResultOk && createChildProcessors(index, processor);
    if (built) {
        ModuleController::connectProcessor(getModuleController(), processor, engine);
        for (int32_t i = 0; i < getSlotCount() && built; ++i) {
            ISlotDoc* slot = slots_[size_t(i)];
            const bool created = slot->createProcessor(index);
            SlotProcessor* child = created ? slotProcessorOf(slot, index) : nullptr;
            if (child == nullptr || !processor->insertChildProcessor(i, child)) {
                // If slot 2 has built its processor but it could not be inserted, unwinding starts
                // at 2 with slot 2 not inserted. If slot 2 built nothing, it starts at 1, which is
                // inserted. If slot 0 built nothing, there are just the module children and the
                // controller connection to undo.
                if (created) {
                    unwindTree(processor, index, i, false);
                } else if (i > 0) {
                    unwindTree(processor, index, i - 1, true);
                } else if (releaseChildProcessors(index, processor, false)) {
                    getModuleController()->disconnectProcessor(processor);
                }
                built = false;
            }
        }
    }
    if (built) {
        built = addModuleProcessorAt(0, processor);
        if (built) processor->setUID(uid);
    }
    context->clearBuildingProcessor();
    // Gives up the reference from `new`; a successfully built processor lives on through the
    // processor list.
    processor->release();
    return built;
}

// An empty entry is simply dropped from the list. Otherwise the module children go first, then the
// slots from the last to the first, then the controller connection. With `wholeTree` the slots
// release their processors without being removed from the instance processor one by one. A refusal
// stops the work at that point with false.
bool InstanceDoc::releaseProcessor(int32_t index, bool wholeTree) {
    ModuleProcessor* entry = processorAt(index);
    if (entry == nullptr) return removeProcessorAt(index);
    InstanceProcessor* processor = processorAs<InstanceProcessor>(entry);
    if (!releaseChildProcessors(index, processor, wholeTree)) return false;
    for (int32_t i = getSlotCount() - 1; i >= 0; --i) {
        if (!wholeTree && (processor == nullptr || !processor->removeChildProcessor(i))) return false;
        if (!slots_[size_t(i)]->releaseProcessor(index, wholeTree)) return false;
    }
    getModuleController()->disconnectProcessor(entry);
    return removeProcessorAt(index);
}

// When neither case applies, engine and processors already agree and there is nothing to do. After
// a build the quick controls of the whole tree are synchronised, and success requires that step to
// answer 1.
bool InstanceDoc::contextChanged() {
    if (!sharedContextChanged(this)) return false;
    IObjectContext* context = getObjectContext(true);
    const bool hasEngine = context != nullptr && context->getEngine() != nullptr;
    if (hasEngine && getProcessorCount() == 0) return createProcessor(0) && syncQuickControlsInTree(this, 0, -1) == 1;
    if (!hasEngine && getProcessorCount() > 0) return releaseProcessor(0, false);
    return true;
}

void InstanceDoc::notifyParameterChanged(int32_t id, uint32_t flags) {
    // The instance's own bit is added to the caller's flags: 0x1 becomes 0x11.
    const ParamChangedEvent changed(uint64_t(flags) | kInstanceParameterMask, id);
    ObjectDocBase::notify(&changed);
}

// Lifecycle

void InstanceDoc::dispose() {
    // A slot whose processor the instance processor will not give up is detached after a
    // bounded number of attempts, so the loop always ends.
    while (getSlotCount() > 0) {
        bool removed = false;
        for (int32_t attempt = 0; attempt < kDisposeAttempts && !removed; ++attempt) removed = _removeSlot(0);
        if (!removed) {
            ISlotDoc* slot = slots_.front();
            // Passing true releases the slot's processors without asking the instance processor,
            // which has just refused twice.
            if (slot->getProcessorCount() > 0) slot->releaseProcessor(0, true);
            detachSlot(0);
        }
    }
    removeAllModules();
    bank_->setParent(nullptr);
    bank_->dispose();
    // The instance processor goes last, because removing the slots above still needs it.
    if (getProcessorCount() > 0) releaseProcessor(0, false);
}

// Persistence

bool InstanceDoc::storeAttributes(Brimvale::FAttributes& tree) {
    if (!storeModules(tree)) return false;
    if (storeBank) {
        auto* bank = new Brimvale::FAttributes;
        // The set is released here because the tree did not take it over; after a successful
        // setObject it belongs to the tree.
        if (!bank_->storeAttributes(*bank) || !tree.setObject("bank", bank, Brimvale::FAttributes::kOwned)) {
            bank->release();
            return false;
        }
    }
    const bool stored = storeChildList(tree, "slots", getSlotCount(), [this](int32_t i, Brimvale::FAttributes& set) {
        return slots_[size_t(i)]->storeAttributes(set);
    });
    if (!stored) return false;
    return storeParams(getModuleController(), tree, 0, this, nullptr);
}

// Missing "bank" or "slots" entries are accepted, while an entry that cannot be read makes the
// restore fail. Slots are inserted directly, without undo steps.
bool InstanceDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    if (!restoreModules(tree)) return false;
    if (storeBank) {
        if (Brimvale::FAttributes* bank = tree.getAttributes("bank"); bank != nullptr && !bank_->restoreAttributes(*bank))
            return false;
    }
    if (Brimvale::FAttributes* list = tree.getAttributes("slots"); list != nullptr) {
        const bool read = ChildListReader<ISlotDoc>::read(
            *list, [] { return static_cast<ISlotDoc*>(new SlotDoc); },
            [this](int32_t at, ISlotDoc* slot) { return _insertSlot(at, slot); });
        if (!read) return false;
        // Programs are linked once all slots are in. Entry keys are the slot numbers, so slot 2
        // looks up "2" and then its "program" id in the bank. A missing entry, a missing id or an
        // unknown program leaves the slot as it is; a refused program fails the restore.
        for (int32_t i = 0; i < getSlotCount(); ++i) {
            Brimvale::FAttributes* entry = list->getAttributes(std::to_string(i).c_str());
            Brimvale::FUID programId;
            if (entry == nullptr || !Brimvale::readFUIDAttribute(*entry, "program", programId)) continue;
            IProgramDoc* program = findProgramByUID(bank_, programId);
            auto* slot = docOfClass<SlotDoc, ISlotDoc>(slots_[size_t(i)]);
            if (program != nullptr && slot != nullptr && !slot->_setProgram(program)) return false;
        }
    }
    return restoreParams(getModuleController(), tree, getObjectContext(true));
}

// Null when `target` is of another class. A new copy comes with a reference for the caller.
IObjectDoc* InstanceDoc::clone(IObjectDoc* target) {
    InstanceDoc* copy = target == nullptr ? new InstanceDoc : docOfClass<InstanceDoc, IInstanceDoc>(target);
    if (copy == nullptr) return nullptr;
    cloneModules(*copy);
    bank_->clone(copy->bank_);
    for (int32_t i = 0; i < getSlotCount(); ++i) {
        IObjectDoc* slotCopy = slots_[size_t(i)]->clone(nullptr);
        if (auto* slot = docAs<ISlotDoc>(slotCopy); slot != nullptr) copy->_insertSlot(i, slot);
        // Inserting took a reference of its own, so the one from cloning is given back.
        if (slotCopy != nullptr) slotCopy->release();
    }
    for (int32_t i = 0; i < getSlotCount() && i < copy->getSlotCount(); ++i) {
        // The link is carried over by position: a slot using program 3 of this bank gets program 3
        // of the copied bank, not the original object. A program outside this bank gives a
        // negative index and no link is set.
        const int32_t j = indexOfProgram(bank_, slots_[size_t(i)]->getProgram());
        auto* slot = docOfClass<SlotDoc, ISlotDoc>(copy->slots_[size_t(i)]);
        if (j >= 0 && slot != nullptr) slot->_setProgram(copy->bank_->getProgram(j));
    }
    copyParamValues(getModuleController(), copy->getModuleController());
    return copy;
}

// The slot counts are compared first, because the loop uses one index for both lists.
bool InstanceDoc::isEqual(IObjectDoc* other) {
    InstanceDoc* same = docOfClass<InstanceDoc, IInstanceDoc>(other);
    if (same == nullptr || !isEqualModules(*same) || same->getSlotCount() != getSlotCount()) return false;
    for (int32_t i = 0; i < getSlotCount(); ++i) {
        if (!slots_[size_t(i)]->isEqual(same->slots_[size_t(i)])) return false;
    }
    return compareParamValues(getModuleController(), same->getModuleController()) && bank_->isEqual(same->bank_);
}

// Solo

void InstanceDoc::setSoloMode(int32_t mode) {
    // The first switch from the initial -1 to 1 clears solo on all slots, so the mode starts with
    // none soloed. Later calls just store the mode.
    if (mode == 1 && soloMode_ == -1) {
        for (ISlotDoc* slot : slots_) setDocParameter(slot, kSlotSolo, 0.0);
    }
    soloMode_ = mode;
}

// Solo is cleared on the previous target; the new target's parameter is not set here. The new
// target is retained before the old one is released, so passing the same object again cannot
// destroy it.
void InstanceDoc::setSoloTarget(IObjectDoc* target) {
    setSoloMode(1);
    if (soloTarget_ != nullptr) setDocParameter(soloTarget_, kSlotSolo, 0.0);
    if (target != nullptr) target->retain();
    IObjectDoc* previous = soloTarget_;
    soloTarget_ = target;
    if (previous != nullptr) previous->release();
}

// Events from observed objects are wrapped with their subject and passed on to this document's own
// observers. Ancestor changes stop here with 0. The wrapper lives on the stack, so it is valid
// just for the duration of the call.
int32_t InstanceDoc::notify(void* subject, const Brimvale::SubjectEvent* event) {
    if (event->getType() == AncestorChangedEvent::kKind) return 0;
    const Brimvale::ChildChangedEvent wrapped(subject, event);
    return ObjectDocBase::notify(&wrapped);
}

} // namespace Sonvar
