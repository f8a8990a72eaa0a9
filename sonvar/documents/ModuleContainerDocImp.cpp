/*
 * Keeps a container document's two child lists in step with the processors plugged into its
 * container processors. The list code is written once as templates, and MidiKind or BusKind
 * supplies the list, key, titles and plug calls. Public edits pass the edit filter, then run
 * through an undo executor or go direct; either way they end in insertChild or removeChild, which
 * update the list, the processors, the parent link and the observers. Restoring and cloning use
 * insertChild too, so they also plug processors and send added events. A child's list index is
 * also its position in the container processor, so both must change together.
 */
#include "sonvar/documents/ModuleContainerDocImp.h"

#include <cstdlib>
#include <string>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FStringIDAttribute.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/assignments/ChildListReader.h"
#include "sonvar/assignments/ChildAttachment.h"
#include "sonvar/assignments/ContainerExecutors.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/core/ModuleContainerProcessor.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/UndoContext.h"

namespace Sonvar {

namespace {

// Base masks of the added and removed events for both kinds; BusKind::mask may add a bit to them.
constexpr uint64_t kChildAddedMask = 0x20000;
constexpr uint64_t kChildRemovedMask = 0x400000;

/** The entry name as a list index; false when it holds no decimal number. */
bool readListIndex(const char* name, int32_t& index) {
    // Parsing stops at the first character that is no digit, so "12a" gives 12, while "a12" and
    // "-1" are refused. `index` is written only on success.
    if (name == nullptr || *name == 0) return false;
    char* end = nullptr;
    const long value = std::strtol(name, &end, 10);
    if (end == name || value < 0 || value > 0x7FFFFFFF) return false;
    index = int32_t(value);
    return true;
}

} // namespace

// Traits for the shared templates: whatever differs between the kinds belongs here, so a change to
// a template affects both lists.
struct ModuleContainerDocImp::MidiKind {
    using Child = IMidiModuleDoc;
    // The key is part of the stored format. restoreList takes a missing key for an empty list, so
    // after a rename older data would load without its modules and without an error.
    static constexpr const char* kKey = "midiModules";
    static constexpr DocListKind kList = DocListKind::kMidiModules;
    static constexpr const char16_t* kInsertTitle = u"Insert MIDI Module '%0' to '%1'";
    static constexpr const char16_t* kRemoveTitle = u"Remove MIDI Module '%0' from '%1'";
    static std::vector<Child*>& list(ModuleContainerDocImp& imp) { return imp.midiModules_; }
    static bool plug(ModuleContainerProcessor& container, int32_t position, ModuleProcessor* processor) {
        // A processor of another type gives null here, which makes the plug fail before the
        // container is touched.
        auto* module = processorAs<MidiModuleProcessor>(processor);
        return module != nullptr && container.insertMidiModule(position, module);
    }
    static bool unplug(ModuleContainerProcessor& container, int32_t position) {
        return container.removeMidiModule(position);
    }
    static uint64_t mask(Child*, uint64_t base) { return base; }
    // The new object comes with one reference that belongs to the caller; restoreList drops it
    // once the list holds its own.
    static Child* create() { return new MidiModuleDoc; }
};

struct ModuleContainerDocImp::BusKind {
    using Child = IBusDoc;
    static constexpr const char* kKey = "busses";
    static constexpr DocListKind kList = DocListKind::kBuses;
    static constexpr const char16_t* kInsertTitle = u"Insert Bus '%0' to '%1'";
    static constexpr const char16_t* kRemoveTitle = u"Remove Bus '%0' from '%1'";
    static std::vector<Child*>& list(ModuleContainerDocImp& imp) { return imp.busses_; }
    static bool plug(ModuleContainerProcessor& container, int32_t position, ModuleProcessor* processor) {
        auto* bus = processorAs<BusProcessor>(processor);
        return bus != nullptr && container.insertBus(position, bus);
    }
    static bool unplug(ModuleContainerProcessor& container, int32_t position) { return container.removeBus(position); }
    /** A soloed bus adds its own bit. */
    static uint64_t mask(Child* bus, uint64_t base) {
        ModuleController* controller = bus->getModuleController();
        // Any solo value other than 0.0 counts as soloed. An added event then carries 0x20000 |
        // 0x800000000 = 0x800020000; a bus without a controller keeps the plain base.
        const bool soloed = controller != nullptr && controller->normalizedValue(kBusSoloParameter) != 0.0;
        return soloed ? base | kSoloedBusMask : base;
    }
    static Child* create() { return new BusDoc; }
};

ModuleContainerDocImp::~ModuleContainerDocImp() = default;

IMidiModuleDoc* ModuleContainerDocImp::getMidiModule(int32_t index) const {
    return index >= 0 && index < getMidiModuleCount() ? midiModules_[size_t(index)] : nullptr;
}

IBusDoc* ModuleContainerDocImp::getBus(int32_t index) const {
    return index >= 0 && index < getBusCount() ? busses_[size_t(index)] : nullptr;
}

// Undoable edits

template <class Kind> int32_t ModuleContainerDocImp::insertUndoable(int32_t index, typename Kind::Child* child) {
    // The filter is asked before anything else, so a refused insert builds no title and leaves no
    // undo entry.
    if (!editFilterAllowsInsert(doc_, Kind::kList, index, child)) return -1;
    SelectiveExecuterStack* undo = getExecuterGroup(doc_->getObjectContext(true));
    // A null child also takes the direct path, where insertChild answers -1; the title below needs
    // a child to ask for its name.
    if (undo == nullptr || child == nullptr) return insertChild<Kind>(index, child);
    const Brimvale::String title = Brimvale::formatText(Brimvale::ConstString(Kind::kInsertTitle), child->getName(),
                                                        doc_->getName(), {}, {}, {});
    auto* executor = new insertExecuterDg<typename Kind::Child>(
        doc_, index, child, [this](int32_t at, typename Kind::Child* c) { return insertChild<Kind>(at, c); },
        [this](int32_t at) { return removeChild<Kind>(at); }, title);
    // The result is read after execute, so a reference of our own keeps the executor alive
    // whatever the stack does with it. removeUndoable reads nothing back and needs none.
    executor->retain();
    const int32_t result = undo->execute(executor) ? executor->result() : -1;
    executor->release();
    return result;
}

template <class Kind> bool ModuleContainerDocImp::removeUndoable(int32_t index) {
    if (!editFilterAllowsRemove(doc_, Kind::kList, index)) return false;
    std::vector<typename Kind::Child*>& list = Kind::list(*this);
    // The range check must come before the title, which reads the name of the entry at `index`.
    if (index < 0 || index >= int32_t(list.size())) return false;
    SelectiveExecuterStack* undo = getExecuterGroup(doc_->getObjectContext(true));
    if (undo == nullptr) return removeChild<Kind>(index);
    const Brimvale::String title = Brimvale::formatText(Brimvale::ConstString(Kind::kRemoveTitle),
                                                        list[size_t(index)]->getName(), doc_->getName(), {}, {}, {});
    // The first callable looks the child up in the list when it is called, with its own range
    // check, instead of holding a pointer from now.
    return undo->execute(new removeExecuterDg<typename Kind::Child>(
        doc_, index,
        [this](int32_t at) {
            std::vector<typename Kind::Child*>& entries = Kind::list(*this);
            return at >= 0 && at < int32_t(entries.size()) ? entries[size_t(at)] : nullptr;
        },
        [this](int32_t at, typename Kind::Child* c) { return insertChild<Kind>(at, c); },
        [this](int32_t at) { return removeChild<Kind>(at); }, title));
}

int32_t ModuleContainerDocImp::insertMidiModule(int32_t index, IMidiModuleDoc* module) {
    return insertUndoable<MidiKind>(index, module);
}
bool ModuleContainerDocImp::removeMidiModule(int32_t index) { return removeUndoable<MidiKind>(index); }
int32_t ModuleContainerDocImp::insertBus(int32_t index, IBusDoc* bus) { return insertUndoable<BusKind>(index, bus); }
bool ModuleContainerDocImp::removeBus(int32_t index) { return removeUndoable<BusKind>(index); }

// Direct members

template <class Kind> int32_t ModuleContainerDocImp::insertChild(int32_t index, typename Kind::Child* child) {
    if (child == nullptr) return -1;
    std::vector<typename Kind::Child*>& list = Kind::list(*this);
    // Out-of-range indexes are clamped: with three entries, -5 becomes 0 and 7 becomes 3. Callers
    // must use the returned position, not the index they passed.
    const int32_t position = index < 0 ? 0 : (index > int32_t(list.size()) ? int32_t(list.size()) : index);
    list.insert(list.begin() + position, child);
    // This reference belongs to the list entry; removeChild, or the rollback below, gives it back.
    // The child is listed and has its parent before its processors are attached.
    child->retain();
    child->setParent(doc_);
    child->setRemoved(false);
    ChildAttachment host;
    host.parentCount = processorCount();
    host.parentAt = [this](int32_t i) { return processorAt(i); };
    // `position` is captured by value and used for each engine index, so the child sits at the
    // same place in every container processor as in the list.
    host.insert = [position](ModuleProcessor* parent, ModuleProcessor* made) {
        auto* container = processorAs<ModuleContainerProcessor>(parent);
        return container != nullptr && Kind::plug(*container, position, made);
    };
    host.remove = [position](ModuleProcessor* parent) {
        Kind::unplug(*processorAs<ModuleContainerProcessor>(parent), position);
    };
    // On failure the list entry, the parent link and the list's reference are taken back and no
    // event is sent. The caller's own reference is untouched.
    if (!attachChildProcessors(child, *child, host)) {
        list.erase(list.begin() + position);
        child->setParent(nullptr);
        child->release();
        return -1;
    }
    // Observers are told last, when the list and the processors already agree. The event lives
    // only for the duration of the call.
    const ChildAddedEvent added(Kind::mask(child, kChildAddedMask), child);
    doc_->notify(&added);
    return position;
}

template <class Kind> bool ModuleContainerDocImp::removeChild(int32_t index) {
    std::vector<typename Kind::Child*>& list = Kind::list(*this);
    if (index < 0 || index >= int32_t(list.size())) return false;
    typename Kind::Child* child = list[size_t(index)];
    for (int32_t k = processorCount() - 1; k >= 0; --k) {
        auto* container = processorAs<ModuleContainerProcessor>(processorAt(k));
        // The order within the condition matters: the processor is unplugged from the container
        // before the child releases it, so the container does not keep one that has been given up.
        if (container == nullptr || !Kind::unplug(*container, index) || !child->releaseProcessor(k, false)) return false;
    }
    list.erase(list.begin() + index);
    child->setParent(nullptr);
    child->setRemoved(true);
    // The list's reference is held until after the notification, because the mask reads the child
    // and the event carries a bare pointer to it.
    const ChildRemovedEvent removedEvent(Kind::mask(child, kChildRemovedMask), child);
    doc_->notify(&removedEvent);
    child->release();
    return true;
}

// The direct variants skip the filter and leave no undo entry of their own. The undo executors
// call the same insertChild and removeChild, so an undo is not recorded as a new edit.
int32_t ModuleContainerDocImp::_insertMidiModule(int32_t index, IMidiModuleDoc* module) {
    return insertChild<MidiKind>(index, module);
}
bool ModuleContainerDocImp::_removeMidiModule(int32_t index) { return removeChild<MidiKind>(index); }
int32_t ModuleContainerDocImp::_insertBus(int32_t index, IBusDoc* bus) { return insertChild<BusKind>(index, bus); }
bool ModuleContainerDocImp::_removeBus(int32_t index) { return removeChild<BusKind>(index); }

// Processors of the owner

template <class Kind> bool ModuleContainerDocImp::plugChildren(int32_t index, ModuleContainerProcessor* container) {
    std::vector<typename Kind::Child*>& list = Kind::list(*this);
    // Ascending order lets each child go in right behind those already plugged, so container
    // positions match list indexes. createProcessor must come first, since getProcessor fetches
    // what it made. An empty list succeeds even with a null container.
    for (size_t position = 0; position < list.size(); ++position) {
        typename Kind::Child* child = list[position];
        if (!child->createProcessor(index) || container == nullptr ||
            !Kind::plug(*container, int32_t(position), child->getProcessor(index)))
            return false;
    }
    return true;
}

bool ModuleContainerDocImp::createChildProcessors(int32_t index, ModuleContainerProcessor* container) {
    return plugChildren<MidiKind>(index, container) && plugChildren<BusKind>(index, container);
}

template <class Kind>
bool ModuleContainerDocImp::unplugChildren(int32_t index, ModuleContainerProcessor* container, bool wholeTree) {
    std::vector<typename Kind::Child*>& list = Kind::list(*this);
    // Going backwards keeps the remaining positions valid: three children are unplugged at 2, 1,
    // 0. Starting at 0 would move the second child to 0 before position 1 was unplugged.
    for (int32_t position = int32_t(list.size()) - 1; position >= 0; --position) {
        typename Kind::Child* child = list[size_t(position)];
        // With `wholeTree` the container is not touched and may be null, but each child's
        // processor is still released below.
        if (!wholeTree && (container == nullptr || !Kind::unplug(*container, position))) return false;
        if (!child->releaseProcessor(index, wholeTree)) return false;
    }
    return true;
}

bool ModuleContainerDocImp::releaseChildProcessors(int32_t index, ModuleContainerProcessor* container, bool wholeTree) {
    return unplugChildren<MidiKind>(index, container, wholeTree) && unplugChildren<BusKind>(index, container, wholeTree);
}

void ModuleContainerDocImp::removeAllModules() {
    // Removal shortens the list, so counting down reaches each entry once, even when one removal
    // is refused and its entry stays.
    for (int32_t i = getMidiModuleCount() - 1; i >= 0; --i) _removeMidiModule(i);
    for (int32_t i = getBusCount() - 1; i >= 0; --i) _removeBus(i);
}

IObjectDoc* ModuleContainerDocImp::getModuleChild(int32_t index) const {
    if (index < 0) return nullptr;
    if (index < getBusCount()) return busses_[size_t(index)];
    // With two busses and three modules, index 3 is MIDI module 1, and index 5 becomes module
    // index 3, which getMidiModule answers with null.
    return getMidiModule(index - getBusCount());
}

void ModuleContainerDocImp::setModulesRemoved(bool removed) {
    // Only flags change here, on the container and its children; lists, parents and processors
    // stay as they are.
    base_->removed = removed;
    for (auto it = midiModules_.rbegin(); it != midiModules_.rend(); ++it) (*it)->setRemoved(removed);
    for (auto it = busses_.rbegin(); it != busses_.rend(); ++it) (*it)->setRemoved(removed);
}

// Copy and comparison

template <class Kind> void ModuleContainerDocImp::cloneChildren(ModuleContainerDocImp& target) {
    std::vector<typename Kind::Child*>& list = Kind::list(*this);
    for (size_t i = 0; i < list.size(); ++i) {
        IObjectDoc* copy = list[i]->clone(nullptr);
        // A child that gives no copy is skipped, and clamping closes the gap: if the second of
        // three fails, the third is inserted at 1 in a target that was empty.
        if (copy == nullptr) continue;
        if (auto* narrowed = docAs<typename Kind::Child>(copy); narrowed != nullptr)
            target.insertChild<Kind>(int32_t(i), narrowed);
        // Drops the reference that came with the clone. After a successful insert the target's
        // list holds its own; otherwise this gives up the unused copy.
        copy->release();
    }
}

void ModuleContainerDocImp::cloneModules(ModuleContainerDocImp& target) {
    base_->copyTo(*target.base_);
    cloneChildren<MidiKind>(target);
    cloneChildren<BusKind>(target);
}

bool ModuleContainerDocImp::isEqualModules(ModuleContainerDocImp& other) {
    // The counts must match before the loops, which index both containers with the same `i`.
    // Children are compared by position, so the same modules in another order are not equal.
    // MidiModuleDoc leaves its MIDI source out of the comparison.
    if (!base_->isEqual(*other.base_) || getMidiModuleCount() != other.getMidiModuleCount() ||
        getBusCount() != other.getBusCount())
        return false;
    for (size_t i = 0; i < midiModules_.size(); ++i) {
        if (!other.midiModules_[i]->isEqual(midiModules_[i])) return false;
    }
    for (size_t i = 0; i < busses_.size(); ++i) {
        if (!other.busses_[i]->isEqual(busses_[i])) return false;
    }
    return true;
}

// Persistence

template <class Kind> bool ModuleContainerDocImp::storeList(Brimvale::FAttributes& tree) {
    std::vector<typename Kind::Child*>& list = Kind::list(*this);
    return storeChildList(tree, Kind::kKey, int32_t(list.size()),
                          [&list](int32_t i, Brimvale::FAttributes& set) { return list[size_t(i)]->storeAttributes(set); });
}

bool ModuleContainerDocImp::storeModules(Brimvale::FAttributes& tree) {
    return base_->storeAttributes(tree) && storeList<MidiKind>(tree) && storeList<BusKind>(tree);
}

template <class Kind> bool ModuleContainerDocImp::restoreList(Brimvale::FAttributes& tree) {
    Brimvale::FAttributes* set = tree.getAttributes(Kind::kKey);
    // An absent list is read as an empty one and counts as success.
    if (set == nullptr) return true;
    int32_t previous = -1;
    for (int32_t e = 0; e < set->countAttributes(); ++e) {
        const char* name = set->getAttributeAt(e)->name();
        int32_t index = 0;
        if (!readListIndex(name, index)) break;
        // Indexes 0, 1, 3 fail at 3, because 3 > 1 + 1. The check also keeps `index` within the
        // current list size, so insertChild has nothing to clamp and a differing result can only
        // be -1.
        if (index > previous + 1) return false;
        typename Kind::Child* child = Kind::create();
        // The child is inserted before its attributes are read, so its processors exist when
        // restoreAttributes runs. Observers therefore get the added event while the child still
        // has its initial state.
        if (insertChild<Kind>(index, child) != index) {
            child->release();
            return false;
        }
        Brimvale::FAttributes* nested = set->getAttributes(name);
        const bool restored = nested == nullptr || child->restoreAttributes(*nested);
        // Drops the reference from create on both outcomes; the list keeps the child alive.
        child->release();
        if (!restored) return false;
        previous = index;
    }
    return true;
}

bool ModuleContainerDocImp::restoreModules(Brimvale::FAttributes& tree) {
    // Evaluation stops at the first failure, so busses are read only after the container's own
    // attributes and all MIDI modules were restored.
    return base_->restoreAttributes(tree) && restoreList<MidiKind>(tree) && restoreList<BusKind>(tree);
}

int32_t slotIndexInInstance(IObjectDoc* doc) {
    if (doc == nullptr || doc->getParent() == nullptr) return -1;
    void* found = nullptr;
    // A parent that is no instance, such as that of a nested document, gives -1. On success the
    // interface arrives retained, which is why the loop ends through `answer` and not a return
    // that would skip the release below.
    if (doc->getParent()->findInterface(IInstanceDoc::iid, &found) != Brimvale::kResultOk || found == nullptr) return -1;
    auto* instance = static_cast<IInstanceDoc*>(found);
    int32_t answer = -1;
    for (int32_t i = 0; i < instance->getSlotCount() && answer < 0; ++i) {
        // The slot is converted to IObjectDoc first, so that both sides are pointers to the same
        // base and compare by identity.
        if (static_cast<IObjectDoc*>(instance->getSlot(i)) == doc) answer = i;
    }
    instance->release();
    return answer;
}

} // namespace Sonvar
