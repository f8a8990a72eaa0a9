/*
 * Keeps an ordered list of programs, each with a preload flag, and tells listeners about every
 * change to it. The underscore methods edit the list directly, handling references, parent links
 * and events. The public edits wrap those same methods in executors for the undo stack, or call
 * them straight when the context offers no stack. Loading and cloning use the underscore methods,
 * so they leave no undo steps, and events from the programs themselves travel up through notify().
 */
#include "sonvar/documents/BankDoc.h"

#include <string>

#include "brimvale/base/ChildChangedEvent.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/assignments/ChildListReader.h"
#include "sonvar/assignments/ContainerExecutors.h"
#include "sonvar/assignments/StructureExecutors.h"
#include "sonvar/assignments/ValueExecutors.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/UndoContext.h"

namespace Sonvar {

namespace {

constexpr uint64_t kAddedMask = 0x8000;
constexpr uint64_t kRemovedMask = 0x80000;

Brimvale::String title(const char16_t* pattern, const Brimvale::String& a, const Brimvale::String& b) {
    return Brimvale::formatText(Brimvale::ConstString(pattern), a, b, {}, {}, {});
}

} // namespace

// The undoable edits use the null answer as their index check before they ask a program for its
// name.
IProgramDoc* BankDoc::getProgram(int32_t index) { return inList(index) ? programs_[size_t(index)].program : nullptr; }

bool BankDoc::getPreloadProgram(int32_t index) { return inList(index) && programs_[size_t(index)].preload; }

// Direct members

int32_t BankDoc::_insertProgram(int32_t index, IProgramDoc* program) {
    // Null is refused here and in _replaceProgram, which is why the loops further down can use
    // entries without testing them.
    if (program == nullptr) return -1;
    // Out-of-range indexes are clamped, not refused: in a bank of 3 programs, -1 inserts at 0 and
    // 9 at 3. Callers must go by the returned position.
    const int32_t position = index < 0 ? 0 : (index > getProgramCount() ? getProgramCount() : index);
    programs_.insert(programs_.begin() + position, ProgramData{program, false});
    program->retain();
    program->setParent(this);
    program->setRemoved(false);
    const ChildAddedEvent added(kAddedMask, program);
    // The qualified call sends the event to the bank's own listeners; BankDoc's two-argument
    // notify is for events arriving from its programs. Listeners find the program already in the
    // list with its parent set.
    ObjectDocBase::notify(&added);
    return position;
}

bool BankDoc::_removeProgram(int32_t index) {
    if (!inList(index)) return false;
    IProgramDoc* program = programs_[size_t(index)].program;
    programs_.erase(programs_.begin() + index);
    program->setParent(nullptr);
    program->setRemoved(true);
    // The entry is gone from the list when listeners hear of it, so they see the shortened bank.
    const ChildRemovedEvent removedEvent(kRemovedMask, program);
    ObjectDocBase::notify(&removedEvent);
    // The bank's reference may be the last one, so it is dropped only after the event that carries
    // the pointer has been delivered.
    program->release();
    return true;
}

bool BankDoc::_replaceProgram(int32_t index, IProgramDoc* program) {
    if (!inList(index) || program == nullptr) return false;
    ProgramData& entry = programs_[size_t(index)];
    if (IProgramDoc* old = entry.program; old != nullptr) {
        old->setParent(nullptr);
        old->setRemoved(true);
        const ChildRemovedEvent removedEvent(kRemovedMask, old);
        ObjectDocBase::notify(&removedEvent);
        old->release();
    }
    entry.program = program;
    // The flag belongs to the entry, not the program, so a replacement starts without preload
    // instead of inheriting it.
    entry.preload = false;
    program->retain();
    program->setParent(this);
    program->setRemoved(false);
    const ChildAddedEvent added(kAddedMask, program);
    ObjectDocBase::notify(&added);
    return true;
}

bool BankDoc::_swapProgram(int32_t a, int32_t b) {
    if (!inList(a) || !inList(b)) return false;
    // Whole entries change places, so each preload flag moves along with its program. The event
    // below names the program that now stands at `a`.
    std::swap(programs_[size_t(a)], programs_[size_t(b)]);
    const ChildMovedEvent moved(0x420000, programs_[size_t(a)].program, a, b);
    ObjectDocBase::notify(&moved);
    return true;
}

bool BankDoc::_setPreloadProgram(int32_t index, bool preload) {
    if (!inList(index)) return false;
    // Setting the value it already has counts as success but sends no event.
    if (programs_[size_t(index)].preload == preload) return true;
    programs_[size_t(index)].preload = preload;
    const ProgramPreloadChangedEvent changed(index);
    ObjectDocBase::notify(&changed);
    return true;
}

void BankDoc::dispose() {
    while (getProgramCount() > 0) _removeProgram(0);
}

// Undoable edits

static BankEntryOps bankEntryOps(BankDoc& bank) {
    // The operations use the underscore methods, because the public ones would record a new undo
    // step while one is being carried out. They capture the bank by reference and are valid only
    // as long as it exists.
    return {[&bank](int32_t i) { return bank.getProgram(i); }, [&bank](int32_t i) { return bank.getPreloadProgram(i); },
            [&bank](int32_t i, IProgramDoc* p) { return bank._insertProgram(i, p); },
            [&bank](int32_t i) { return bank._removeProgram(i); },
            [&bank](int32_t i, IProgramDoc* p) { return bank._replaceProgram(i, p); },
            [&bank](int32_t i, bool on) { return bank._setPreloadProgram(i, on); }};
}

int32_t BankDoc::insertProgram(int32_t index, IProgramDoc* program) {
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    // A null program also takes the direct path, which answers -1, so the title below can safely
    // read its name.
    if (undo == nullptr || program == nullptr) return _insertProgram(index, program);
    auto* executor = new insertExecuterDg<IProgramDoc>(
        this, index, program, [this](int32_t at, IProgramDoc* p) { return _insertProgram(at, p); },
        [this](int32_t at) { return _removeProgram(at); },
        title(u"Insert Program '%0' to Bank '%1'", program->getName(), getName()));
    // The extra reference keeps the executor alive until its result has been read, whatever the
    // stack does with it in execute(). The result is the clamped position; a failed execution
    // gives -1.
    executor->retain();
    const int32_t result = undo->execute(executor) ? executor->result() : -1;
    executor->release();
    return result;
}

bool BankDoc::replaceProgram(int32_t index, IProgramDoc* program) {
    // Checked ahead of the undo lookup because the title reads the names of both the old and the
    // new program.
    if (!inList(index) || program == nullptr) return false;
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _replaceProgram(index, program);
    return undo->execute(new bankEntryExecuter(
        this, index, program, bankEntryOps(*this),
        title(u"Replace Program '%0' by '%1'", getProgram(index)->getName(), program->getName())));
}

bool BankDoc::removeProgram(int32_t index) {
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _removeProgram(index);
    // The direct path leaves the index check to _removeProgram; here it must come first, since the
    // title reads the program's name.
    if (getProgram(index) == nullptr) return false;
    // The same executor as for a replacement, with null as the new program to mean removal.
    return undo->execute(new bankEntryExecuter(
        this, index, nullptr, bankEntryOps(*this),
        title(u"Remove Program '%0' from Bank '%1'", getProgram(index)->getName(), getName())));
}

bool BankDoc::swapProgram(int32_t a, int32_t b) {
    if (getProgram(a) == nullptr || getProgram(b) == nullptr) return false;
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _swapProgram(a, b);
    // A swap is its own inverse, so one function serves for both doing and undoing it.
    return undo->execute(new swapExecuter(this, a, b, [this](int32_t x, int32_t y) { return _swapProgram(x, y); },
                                          title(u"Swap Programs '%0' and '%1'", getProgram(a)->getName(),
                                                getProgram(b)->getName())));
}

bool BankDoc::setPreloadProgram(int32_t index, bool preload) {
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _setPreloadProgram(index, preload);
    if (getProgram(index) == nullptr) return false;
    const char16_t* pattern = preload ? u"Enable Preload of Program '%0'" : u"Disable Preload of Program '%0'";
    // Getter and setter find the program by index, not by pointer, so undoing relies on the list
    // having the order it had when the step was recorded.
    return undo->execute(new ValueExecutor<bool>(
        this, [this, index] { return getPreloadProgram(index); },
        [this, index](bool on) { return _setPreloadProgram(index, on); }, preload,
        title(pattern, getProgram(index)->getName(), {}), 1));
}

// Persistence

bool BankDoc::storeAttributes(Brimvale::FAttributes& tree) {
    if (!ObjectDocImp::storeAttributes(tree)) return false;
    return storeChildList(tree, "programs", getProgramCount(), [this](int32_t i, Brimvale::FAttributes& set) {
        const ProgramData& entry = programs_[size_t(i)];
        // The flag goes into the same attribute set as the program's own data, and only when it is
        // on; a missing entry reads back as off.
        return entry.program->storeAttributes(set) && (!entry.preload || set.setInt("preload", 1));
    });
}

bool BankDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    if (!ObjectDocImp::restoreAttributes(tree)) return false;
    Brimvale::FAttributes* list = tree.getAttributes("programs");
    // A tree without a program list is valid and leaves the bank's programs as they are.
    if (list == nullptr) return true;
    const bool read = ChildListReader<IProgramDoc>::read(
        *list, [] { return static_cast<IProgramDoc*>(new ProgramDoc); },
        [this](int32_t at, IProgramDoc* p) { return _insertProgram(at, p); });
    if (!read) return false;
    // Insertion creates entries with preload off, so the flags need a second pass. List entries
    // are looked up by their decimal index, "0", "1" and so on.
    for (int32_t i = 0; i < getProgramCount(); ++i) {
        Brimvale::FAttributes* entry = list->getAttributes(std::to_string(i).c_str());
        bool preload = false;
        if (entry != nullptr && entry->getBool("preload", preload)) _setPreloadProgram(i, preload);
    }
    return true;
}

// Copy and comparison

IObjectDoc* BankDoc::clone(IObjectDoc* target) {
    // A given target must be a bank document; otherwise nothing is copied and the answer is null.
    BankDoc* copy = target == nullptr ? new BankDoc : docOfClass<BankDoc, IBankDoc>(target);
    if (copy == nullptr) return nullptr;
    copyTo(*copy);
    for (int32_t i = 0; i < getProgramCount(); ++i) {
        IObjectDoc* program = programs_[size_t(i)].program->clone(nullptr);
        if (auto* same = docAs<IProgramDoc>(program); same != nullptr) {
            // The returned position is used instead of i because a program whose clone has the
            // wrong class is skipped: if program 1 of 3 drops out, program 2 is clamped to
            // position 1 and its flag must go there.
            const int32_t at = copy->_insertProgram(i, same);
            copy->_setPreloadProgram(at, programs_[size_t(i)].preload);
        }
        // Drops the reference that came with the clone; the copied bank took its own on insertion,
        // so an inserted program lives on and a skipped one is let go.
        if (program != nullptr) program->release();
    }
    return copy;
}

bool BankDoc::isEqual(IObjectDoc* other) {
    BankDoc* same = docOfClass<BankDoc, IBankDoc>(other);
    // The equal counts tested here guarantee that both banks have a program at each index the loop
    // visits. Order matters: the same programs in another sequence are not equal.
    if (same == nullptr || !ObjectDocImp::isEqual(*same) || same->getProgramCount() != getProgramCount()) return false;
    for (int32_t i = 0; i < getProgramCount(); ++i) {
        if (!same->getProgram(i)->isEqual(getProgram(i)) || same->getPreloadProgram(i) != getPreloadProgram(i))
            return false;
    }
    return true;
}

int32_t BankDoc::notify(void* subject, const Brimvale::SubjectEvent* event) {
    // Ancestor changes stop here; other events are passed on wrapped, so that listeners of the
    // bank learn which program they came from. The wrapper lives on the stack and must not be
    // kept.
    if (event->getType() == AncestorChangedEvent::kKind) return 0;
    const Brimvale::ChildChangedEvent wrapped(subject, event);
    return ObjectDocBase::notify(&wrapped);
}

IProgramDoc* findProgramByUID(IBankDoc* bank, const Brimvale::FUID& uid) {
    // A null bank ends the loop before its first pass and so gives the same answer as a UID that
    // is not found.
    for (int32_t i = 0; bank != nullptr && i < bank->getProgramCount(); ++i) {
        if (bank->getProgram(i)->getUID() == uid) return bank->getProgram(i);
    }
    return nullptr;
}

int32_t indexOfProgram(IBankDoc* bank, IProgramDoc* program) {
    for (int32_t i = 0; bank != nullptr && i < bank->getProgramCount(); ++i) {
        // Compares pointers, not contents, so a clone of a program in the bank is not found.
        if (bank->getProgram(i) == program) return i;
    }
    return -1;
}

} // namespace Sonvar
