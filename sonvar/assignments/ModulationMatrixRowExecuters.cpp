/*
 * Runs one row edit on a modulation matrix as a step that can be undone and redone. `doStep` makes
 * the matrix's direct edit and records what `undoStep` needs: the index really used, or the row
 * that was displaced. Displaced rows are held by reference, so they survive while the matrix no
 * longer has them. Undo hands the row back to the matrix and then drops that reference, so each
 * undo needs a preceding `doStep`, which redo simply repeats.
 */
#include "sonvar/assignments/ModulationMatrixRowExecuters.h"

#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"

namespace Sonvar {

ModulationMatrixRowExecuter::ModulationMatrixRowExecuter(ModulationMatrixDoc& matrix, int32_t index,
                                                         int32_t contextValue, const Brimvale::String& title)
    : matrix_(matrix), zone_(matrix.getParent()), index_(index) {
    if (zone_ != nullptr) zone_->retain();
    this->contextValue = contextValue;
    setTitle(title);
}

ModulationMatrixRowExecuter::~ModulationMatrixRowExecuter() {
    if (zone_ != nullptr) zone_->release();
}

void ModulationMatrixRowExecuter::hold(IModulationMatrixRowDoc*& slot, IModulationMatrixRowDoc* row) {
    // Retaining first keeps the row alive when `slot` already holds the same row by its last
    // reference.
    if (row != nullptr) row->retain();
    if (slot != nullptr) slot->release();
    slot = row;
}

bool ModulationMatrixRowExecuter::holdEntry(IModulationMatrixRowDoc*& slot) {
    // An empty entry is held as null, and undoing a replacement or removal passes that null back
    // to the matrix.
    if (matrix_.isRowEmpty(index_)) {
        hold(slot, nullptr);
        return true;
    }
    auto* row = docAs<IModulationMatrixRowDoc>(matrix_.getRow(index_)->self());
    if (row == nullptr) return false;
    hold(slot, row);
    return true;
}

// Insert

ModulationMatrixInsertExecuter::ModulationMatrixInsertExecuter(ModulationMatrixDoc& matrix, int32_t index,
                                                               IModulationMatrixRowDoc* row,
                                                               const Brimvale::String& title)
    : ModulationMatrixRowExecuter(matrix, index, 2, title) {
    hold(row_, row);
}

ModulationMatrixInsertExecuter::~ModulationMatrixInsertExecuter() { hold(row_, nullptr); }

bool ModulationMatrixInsertExecuter::doStep() {
    insertedIndex_ = matrix_._insertRow(index_, row_);
    return insertedIndex_ >= 0;
}

bool ModulationMatrixInsertExecuter::undoStep() {
    // A negative index means nothing was inserted, so there is nothing to take out again.
    if (insertedIndex_ < 0) return false;
    const bool removed = matrix_._removeRow(insertedIndex_);
    insertedIndex_ = -1;
    return removed;
}

// Replace

ModulationMatrixReplaceExecuter::ModulationMatrixReplaceExecuter(ModulationMatrixDoc& matrix, int32_t index,
                                                                 IModulationMatrixRowDoc* row,
                                                                 const Brimvale::String& title)
    : ModulationMatrixRowExecuter(matrix, index, 1, title) {
    hold(newRow_, row);
}

ModulationMatrixReplaceExecuter::~ModulationMatrixReplaceExecuter() {
    hold(newRow_, nullptr);
    hold(oldRow_, nullptr);
}

// The old row must be held before the matrix lets go of it; if that fails, the matrix is left
// untouched.
bool ModulationMatrixReplaceExecuter::doStep() { return holdEntry(oldRow_) && matrix_._replaceRow(index_, newRow_); }

bool ModulationMatrixReplaceExecuter::undoStep() {
    const bool replaced = matrix_._replaceRow(index_, oldRow_);
    // Released only after the matrix has been given the row, as this may be its last reference.
    hold(oldRow_, nullptr);
    return replaced;
}

// Remove

ModulationMatrixRemoveExecuter::ModulationMatrixRemoveExecuter(ModulationMatrixDoc& matrix, int32_t index,
                                                               const Brimvale::String& title)
    : ModulationMatrixRowExecuter(matrix, index, 1, title) {}

ModulationMatrixRemoveExecuter::~ModulationMatrixRemoveExecuter() { hold(removedRow_, nullptr); }

bool ModulationMatrixRemoveExecuter::doStep() { return holdEntry(removedRow_) && matrix_._removeRow(index_); }

bool ModulationMatrixRemoveExecuter::undoStep() {
    const int32_t inserted = matrix_._insertRow(index_, removedRow_);
    hold(removedRow_, nullptr);
    return inserted >= 0;
}

} // namespace Sonvar
