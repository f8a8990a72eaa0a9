#pragma once
// The modulation matrix a zone owns: an ordered list of entries, each empty or holding a row
// document. Every change of a row reaches the zone, which hands it to its processors.

#include <cstdint>
#include <vector>

#include "brimvale/base/IBStream.h"

namespace Brimvale {
class FAttributes;
}

namespace Sonvar {

class IObjectDoc;
class IModulationMatrixRowDoc;
class ModulationMatrixRowDoc;
class ZoneDoc;

/** Owned by its zone for the zone's whole life; control side only. */
class ModulationMatrixDoc {
public:
    /** Rows the stored form may name: the zone processor applies rows 0 to 31, a row id holds
        six bits. */
    static constexpr int32_t kMaxStoredRows = 64;

    /** Makes the shared default row when there is none yet. */
    ModulationMatrixDoc();
    /** Frees the entries without telling the zone. */
    ~ModulationMatrixDoc();
    ModulationMatrixDoc(const ModulationMatrixDoc&) = delete;
    ModulationMatrixDoc& operator=(const ModulationMatrixDoc&) = delete;

    /** Every parameter at its default, no bindings, in no matrix; answers for empty entries. */
    static ModulationMatrixRowDoc* defaultRow();
    /** Start-up's terminate step: releases the default row. */
    static bool releaseDefaultRow();

    void setParent(IObjectDoc* parent) { parent_ = parent; }
    IObjectDoc* getParent() const { return parent_; }
    /** The parent as a zone, or null. */
    ZoneDoc* zone() const;
    /** Passed to every stored row. */
    void setRemoved(bool removed);

    // Entries
    int32_t getRowCount() const { return int32_t(rows_.size()); }
    /** Null outside the matrix, the default row for an empty entry. No reference added. */
    ModulationMatrixRowDoc* getRow(int32_t index) const;
    /** True outside the matrix and for an empty entry. */
    bool isRowEmpty(int32_t index) const;
    /** The entry's row; an empty entry gets a new row first (no undo step, no event). Null
        outside the matrix. */
    ModulationMatrixRowDoc* getOrCreateRow(int32_t index);
    /** -1 when the row is in no entry. */
    int32_t indexOfRow(const ModulationMatrixRowDoc* row) const;

    // Edits through the undo context when the object context offers one, else direct
    /** The index used, or -1. */
    int32_t insertRow(int32_t index, IModulationMatrixRowDoc* row);
    bool replaceRow(int32_t index, IModulationMatrixRowDoc* row);
    bool removeRow(int32_t index);

    // Direct edits
    /** At the index clamped to 0..count; null inserts an empty entry. The index used. */
    int32_t _insertRow(int32_t index, IModulationMatrixRowDoc* row);
    /** The zone's processors receive the entry's full row state; false outside the matrix. */
    bool _replaceRow(int32_t index, IModulationMatrixRowDoc* row);
    bool _removeRow(int32_t index);
    void clearRows();
    /** Appends empty entries up to `count`. */
    void ensureRowCount(int32_t count);

    // Copy, comparison and persistence
    /** An empty entry equals a row at its defaults. */
    bool isEqual(const ModulationMatrixDoc& other) const;
    /** `target`'s entries become copies of these. */
    void clone(ModulationMatrixDoc& target) const;
    /** "rows": one nested set per row, keyed by its entry's index (gaps for empty entries);
        nothing when there are no entries. */
    bool storeAttributes(Brimvale::FAttributes& tree) const;
    /** Adds the stored rows behind the current entries' start; rows at their defaults come back
        as empty entries. */
    bool restoreAttributes(Brimvale::FAttributes& tree);

    // What rows tell the zone
    void forwardRowParamChange(const ModulationMatrixRowDoc* row, int32_t id, double value);
    void forwardRowParamData(const ModulationMatrixRowDoc* row, int32_t id, Brimvale::IBStream* data);
    /** The zone's processors get the slot's module; the zone announces the change. */
    void forwardRowSource(const ModulationMatrixRowDoc* row, int32_t slot, IObjectDoc* module, int32_t output);
    /** The same without announcement, to the processor of that index (-1: every one). */
    void resendRowSource(const ModulationMatrixRowDoc* row, int32_t slot, IObjectDoc* module, int32_t output,
                         int32_t processorIndex);
    void forwardRowParamNotify(const ModulationMatrixRowDoc* row, int32_t id);

private:
    /** Takes the row into the matrix: a reference, the matrix as its place, no removed mark. */
    void adopt(ModulationMatrixRowDoc* row);
    /** Takes the row out of the matrix and sets its removed mark (the reference stays). */
    static void disown(ModulationMatrixRowDoc* row);
    bool readRows(Brimvale::FAttributes& list);
    void dropDefaultRows();

    std::vector<ModulationMatrixRowDoc*> rows_;
    IObjectDoc* parent_ = nullptr;
};

} // namespace Sonvar
