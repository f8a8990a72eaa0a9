/*
 * Keeps a matrix's entries as raw row pointers, where null marks an empty entry and a filled entry
 * owns one reference. An undoable edit asks the object context for an executer stack and hands it
 * an executer, and without a stack it falls to the matching underscore method. The underscore
 * methods change the list first, then the row's parent and removed mark, and tell the zone last.
 * Cloning and restoring insert through _insertRow too, so they raise the same zone events. In the
 * other direction a row calls a forward method, which turns the row pointer into an entry index
 * for the zone and drops the call when there is no zone or no such entry.
 */
#include "sonvar/assignments/ModulationMatrixDoc.h"

#include <string>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/OneTimeProcedure.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/assignments/ChildListReader.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/assignments/ModulationMatrixRowExecuters.h"
#include "sonvar/documents/UndoContext.h"
#include "sonvar/documents/ZoneDoc.h"

namespace Sonvar {

namespace {

constexpr const char* kInsertRowTitle = "Add Modulation to Zone '%0'";
constexpr const char* kReplaceRowTitle = "Replace Modulation of Zone '%0'";
constexpr const char* kRemoveRowTitle = "Remove Modulation from Zone '%0'";
constexpr uint32_t kDefaultRowTerminatePriority = 50;

// One row stands in for the empty entries of all matrices. It is created on first demand and holds
// one reference until releaseDefaultRow drops it.
ModulationMatrixRowDoc* gDefaultRow = nullptr;

Brimvale::OneTimeProcedure gDefaultRowProcedure(false, &ModulationMatrixDoc::releaseDefaultRow, "s_DefaultRow",
                                                kDefaultRowTerminatePriority);

// Gives null both for a null row and for a row of a foreign class. Callers that accept null as
// "empty entry" must therefore compare the argument with the result to tell the two apart.
ModulationMatrixRowDoc* asRow(IModulationMatrixRowDoc* row) {
    return row != nullptr ? docOfClass<ModulationMatrixRowDoc, IModulationMatrixRowDoc>(row) : nullptr;
}

} // namespace

ModulationMatrixDoc::ModulationMatrixDoc() { defaultRow(); }

Brimvale::tresult ModulationMatrixDoc::findInterface(const Brimvale::FUID& iid, void** obj) {
    return answerDocInterface(this, self(), iid, {classId, IModulationMatrixDoc::iid}, obj);
}

// Rows may outlive the matrix through other references, so each is detached before its release.
// Detaching first also matters for a row that dies here: its destructor unbinds its sources
// through setSource, which would otherwise forward into this matrix while it is being destroyed.
ModulationMatrixDoc::~ModulationMatrixDoc() {
    for (ModulationMatrixRowDoc* row : rows_) {
        if (row == nullptr) continue;
        row->setMatrix(nullptr);
        row->release();
    }
}

ModulationMatrixRowDoc* ModulationMatrixDoc::defaultRow() {
    if (gDefaultRow == nullptr) gDefaultRow = new ModulationMatrixRowDoc;
    return gDefaultRow;
}

bool ModulationMatrixDoc::releaseDefaultRow() {
    if (gDefaultRow != nullptr) gDefaultRow->release();
    // Clearing the pointer lets a later defaultRow() build a fresh row instead of returning a
    // released one.
    gDefaultRow = nullptr;
    return true;
}

ZoneDoc* ModulationMatrixDoc::zone() { return docOfClass<ZoneDoc, IZoneDoc>(getParent()); }

void ModulationMatrixDoc::setRemoved(bool removed) {
    for (ModulationMatrixRowDoc* row : rows_) {
        if (row != nullptr) row->setRemoved(removed);
    }
}

// Entries

ModulationMatrixRowDoc* ModulationMatrixDoc::getRow(int32_t index) const {
    if (index < 0 || index >= getRowCount()) return nullptr;
    ModulationMatrixRowDoc* row = rows_[size_t(index)];
    // The default row is shared between matrices, so a change made through this pointer would show
    // in their empty entries as well. getOrCreateRow gives the entry a row of its own.
    return row != nullptr ? row : defaultRow();
}

bool ModulationMatrixDoc::isRowEmpty(int32_t index) const {
    return index < 0 || index >= getRowCount() || rows_[size_t(index)] == nullptr;
}

// Compares pointers from the front, so a row held by two entries reports the lower index.
int32_t ModulationMatrixDoc::indexOfRow(const ModulationMatrixRowDoc* row) const {
    for (int32_t i = 0; row != nullptr && i < getRowCount(); ++i) {
        if (rows_[size_t(i)] == row) return i;
    }
    return -1;
}

ModulationMatrixRowDoc* ModulationMatrixDoc::getOrCreateRow(int32_t index) {
    if (index < 0 || index >= getRowCount()) return nullptr;
    if (rows_[size_t(index)] == nullptr) {
        auto* row = new ModulationMatrixRowDoc;
        row->setMatrix(this);
        // The reference from `new` becomes the entry's own, which is why there is no retain() here
        // as there is in adopt().
        rows_[size_t(index)] = row;
    }
    return rows_[size_t(index)];
}

void ModulationMatrixDoc::adopt(ModulationMatrixRowDoc* row) {
    if (row == nullptr) return;
    row->retain();
    row->setMatrix(this);
    row->setRemoved(false);
}

// The entry's reference is left alone so that callers can still tell the zone before their
// release() possibly frees the row.
void ModulationMatrixDoc::disown(ModulationMatrixRowDoc* row) {
    if (row == nullptr) return;
    row->setMatrix(nullptr);
    row->setRemoved(true);
}

// Undoable edits

namespace {

/** The undo context of the zone's tree, or null for the direct road. */
SelectiveExecuterStack* matrixUndo(ModulationMatrixDoc& matrix) {
    return getExecuterGroup(matrix.getObjectContext(true));
}

// The parent's name fills %0, so a zone named Pad gives "Add Modulation to Zone 'Pad'". Without a
// parent the quotes stay empty.
Brimvale::String matrixTitle(ModulationMatrixDoc& matrix, const char* pattern) {
    IObjectDoc* zone = matrix.getParent();
    return Brimvale::formatText(Brimvale::ConstString(pattern), zone != nullptr ? zone->getName() : Brimvale::String(),
                                {}, {}, {}, {});
}

} // namespace

int32_t ModulationMatrixDoc::insertRow(int32_t index, IModulationMatrixRowDoc* row) {
    SelectiveExecuterStack* undo = matrixUndo(*this);
    if (undo == nullptr) return _insertRow(index, row);
    auto* executer = new ModulationMatrixInsertExecuter(*this, index, row, matrixTitle(*this, kInsertRowTitle));
    // The extra reference keeps the executer alive for insertedIndex() below, whatever execute()
    // does with the one it is handed.
    executer->retain();
    const int32_t result = undo->execute(executer) ? executer->insertedIndex() : -1;
    executer->release();
    return result;
}

bool ModulationMatrixDoc::replaceRow(int32_t index, IModulationMatrixRowDoc* row) {
    SelectiveExecuterStack* undo = matrixUndo(*this);
    if (undo == nullptr) return _replaceRow(index, row);
    // The bool from execute() is all that is needed, so unlike insertRow no reference to the
    // executer is kept.
    return undo->execute(new ModulationMatrixReplaceExecuter(*this, index, row, matrixTitle(*this, kReplaceRowTitle)));
}

bool ModulationMatrixDoc::removeRow(int32_t index) {
    SelectiveExecuterStack* undo = matrixUndo(*this);
    if (undo == nullptr) return _removeRow(index);
    return undo->execute(new ModulationMatrixRemoveExecuter(*this, index, matrixTitle(*this, kRemoveRowTitle)));
}

// Direct edits

int32_t ModulationMatrixDoc::_insertRow(int32_t index, IModulationMatrixRowDoc* row) {
    ModulationMatrixRowDoc* entry = asRow(row);
    // A row of a foreign class is refused; without this check it would be inserted as an empty
    // entry.
    if (row != nullptr && entry == nullptr) return -1;
    // With three entries, index 9 becomes 3 and appends, while index -4 becomes 0.
    const int32_t at = index < 0 ? 0 : (index > getRowCount() ? getRowCount() : index);
    rows_.insert(rows_.begin() + at, entry);
    adopt(entry);
    // Told last, when the list, the row's parent and its removed mark are in place, so the zone
    // can look the entry up at this index.
    if (ZoneDoc* owner = zone(); owner != nullptr) owner->onMatrixRowInserted(at);
    return at;
}

bool ModulationMatrixDoc::_replaceRow(int32_t index, IModulationMatrixRowDoc* row) {
    ModulationMatrixRowDoc* entry = asRow(row);
    if (index < 0 || index >= getRowCount() || (row != nullptr && entry == nullptr)) return false;
    ModulationMatrixRowDoc* previous = rows_[size_t(index)];
    // Covers the same row and empty replaced by empty: success without a zone event. Going on with
    // the same row would end in disown() detaching the row that was just stored.
    if (previous == entry) return true;
    rows_[size_t(index)] = entry;
    if (entry != nullptr) {
        entry->retain();
        entry->setMatrix(this);
        // Resolving needs the matrix set above, because the search starts from its zone. The entry
        // is already in the list as well, so bindings found here are forwarded under the right
        // index.
        entry->resolveSources();
        entry->setRemoved(false);
    }
    disown(previous);
    if (ZoneDoc* owner = zone(); owner != nullptr) owner->onMatrixRowReplaced(index);
    // This may be the last reference, so it is dropped after the old row is detached and the zone
    // has been told.
    if (previous != nullptr) previous->release();
    return true;
}

bool ModulationMatrixDoc::_removeRow(int32_t index) {
    if (index < 0 || index >= getRowCount()) return false;
    ModulationMatrixRowDoc* row = rows_[size_t(index)];
    // Later entries move down by one: removing index 1 of three leaves the former entry 2 at index
    // 1. The zone is told the index the row had before the move.
    rows_.erase(rows_.begin() + index);
    disown(row);
    if (ZoneDoc* owner = zone(); owner != nullptr) owner->onMatrixRowRemoved(index);
    if (row != nullptr) row->release();
    return true;
}

// Removes from the front, so a matrix of three entries produces three removal events, each with
// index 0.
void ModulationMatrixDoc::clearRows() {
    while (getRowCount() > 0) _removeRow(0);
}

void ModulationMatrixDoc::ensureRowCount(int32_t count) {
    if (count <= getRowCount()) return;
    rows_.reserve(size_t(count));
    // Fills with null and raises no zone event; a count at or below the present size never shrinks
    // the list.
    rows_.resize(size_t(count), nullptr);
}

// Copy and comparison

bool ModulationMatrixDoc::isEqual(IObjectDoc* other) {
    auto* that = docOfClass<ModulationMatrixDoc, IModulationMatrixDoc>(other);
    if (that == nullptr || !ObjectDocImp::isEqual(*that) || getRowCount() != that->getRowCount()) return false;
    for (int32_t i = 0; i < getRowCount(); ++i) {
        if (isRowEmpty(i) && that->isRowEmpty(i)) continue;
        // For an entry empty on one side getRow supplies the default row, which is how an empty
        // entry comes to equal an untouched row. Neither call returns null, since both matrices
        // have the same count.
        if (!getRow(i)->isEqual(that->getRow(i)->self())) return false;
    }
    return true;
}

IObjectDoc* ModulationMatrixDoc::clone(IObjectDoc* target) {
    ModulationMatrixDoc* copy =
        target != nullptr ? docOfClass<ModulationMatrixDoc, IModulationMatrixDoc>(target) : new ModulationMatrixDoc;
    if (copy == nullptr) return nullptr;
    // The target starts empty so that inserting at `i` appends and every entry keeps its index.
    copy->clearRows();
    copyTo(*copy);
    for (int32_t i = 0; i < getRowCount(); ++i) {
        if (isRowEmpty(i)) {
            // Empty entries are copied too; skipping them would shift the rows behind them.
            copy->_insertRow(i, nullptr);
            continue;
        }
        IObjectDoc* row = rows_[size_t(i)]->clone(nullptr);
        copy->_insertRow(i, docAs<IModulationMatrixRowDoc>(row));
        // _insertRow took its own reference, so the one from clone() is given up.
        if (row != nullptr) row->release();
    }
    return copy->self();
}

// Persistence

bool ModulationMatrixDoc::storeAttributes(Brimvale::FAttributes& tree) {
    if (!ObjectDocImp::storeAttributes(tree)) return false;
    if (rows_.empty()) return true;
    auto* list = new Brimvale::FAttributes;
    for (int32_t i = 0; i < getRowCount(); ++i) {
        ModulationMatrixRowDoc* row = rows_[size_t(i)];
        // Leaves a gap in the keys: rows in entries 0 and 2 are stored under "0" and "2". Empty
        // entries after the last row leave no trace.
        if (row == nullptr) continue;
        auto* entry = new Brimvale::FAttributes;
        if (!row->storeAttributes(*entry) || !list->addAttributes(std::to_string(i).c_str(), entry)) {
            // The entry has not passed to the list and the list has not passed to the tree, so
            // both are released here on failure.
            entry->release();
            list->release();
            return false;
        }
    }
    return tree.setObject("rows", list, Brimvale::FAttributes::kOwned);
}

bool ModulationMatrixDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    if (!ObjectDocImp::restoreAttributes(tree)) return false;
    Brimvale::FAttributes* list = tree.getAttributes("rows");
    if (list == nullptr) return true;
    const bool read = readRows(*list);
    // Runs after a complete read, because it turns rows into empty entries in place.
    if (read) dropDefaultRows();
    return read;
}

bool ModulationMatrixDoc::readRows(Brimvale::FAttributes& list) {
    return ChildListReader<ModulationMatrixRowDoc>::read(
        list, [] { return new ModulationMatrixRowDoc; },
        [this](int32_t index, ModulationMatrixRowDoc* row) {
            // A key beyond the rows a zone can hold would only fill memory with empty entries.
            if (index >= kMaxStoredRows) return -1;
            return _insertRow(index, row);
        });
}

// Iterates by reference to set the entry itself to null, so the other rows keep their indexes. The
// zone is not told.
void ModulationMatrixDoc::dropDefaultRows() {
    for (ModulationMatrixRowDoc*& row : rows_) {
        ModuleController* controller = row != nullptr ? row->getModuleController() : nullptr;
        if (controller == nullptr || !controller->isAtDefault()) continue;
        row->setMatrix(nullptr);
        row->release();
        row = nullptr;
    }
}

// What rows tell the zone

ZoneDoc* ModulationMatrixDoc::zoneOfRow(const ModulationMatrixRowDoc* row, int32_t& index) {
    ZoneDoc* owner = zone();
    // The search is skipped without a zone. A row that has left the matrix gives -1, so the caller
    // sends nothing.
    index = owner != nullptr ? indexOfRow(row) : -1;
    return index >= 0 ? owner : nullptr;
}

void ModulationMatrixDoc::forwardRowParamChange(const ModulationMatrixRowDoc* row, int32_t id, double value) {
    int32_t index = -1;
    if (ZoneDoc* owner = zoneOfRow(row, index); owner != nullptr) owner->onMatrixRowParamValue(index, id, value);
}

void ModulationMatrixDoc::forwardRowParamData(const ModulationMatrixRowDoc* row, int32_t id, Brimvale::IBStream* data) {
    int32_t index = -1;
    if (ZoneDoc* owner = zoneOfRow(row, index); owner != nullptr) owner->onMatrixRowParamData(index, id, data);
}

// An unbound slot arrives with a null module, so the zone learns of unbinding by the same path as
// of binding.
void ModulationMatrixDoc::forwardRowSource(const ModulationMatrixRowDoc* row, int32_t slot, IObjectDoc* module,
                                           int32_t output) {
    int32_t index = -1;
    if (ZoneDoc* owner = zoneOfRow(row, index); owner != nullptr)
        owner->onMatrixRowModModuleChanged(index, slot, docAs<IKmxModuleDoc>(module), output);
}

void ModulationMatrixDoc::resendRowSource(const ModulationMatrixRowDoc* row, int32_t slot, IObjectDoc* module,
                                          int32_t output, int32_t processorIndex) {
    int32_t index = -1;
    if (ZoneDoc* owner = zoneOfRow(row, index); owner != nullptr)
        owner->linkModulationSource(index, slot, docAs<IKmxModuleDoc>(module), output, processorIndex);
}

void ModulationMatrixDoc::forwardRowParamNotify(const ModulationMatrixRowDoc* row, int32_t id) {
    int32_t index = -1;
    if (ZoneDoc* owner = zoneOfRow(row, index); owner != nullptr) owner->onMatrixRowParamChanged(index, id);
}

} // namespace Sonvar
