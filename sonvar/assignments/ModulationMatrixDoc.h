#pragma once
// The modulation matrix a zone owns: an ordered list of entries, each empty or holding a row
// document. Every change of a row reaches the zone, which hands it to its processors.

#include <cstdint>
#include <vector>

#include "brimvale/base/IBStream.h"
#include "sonvar/documents/ObjectDoc.h"

namespace Sonvar {

class IModulationMatrixRowDoc;
class ModulationMatrixRowDoc;
class ZoneDoc;

/** The entries of a zone's modulation matrix; rows are not generic children. */
class IModulationMatrixDoc : public IObjectDoc {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A1D, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    /** Empty entries included. */
    virtual int32_t getRowCount() const = 0;
    /** Null outside the matrix, the shared default row for an empty entry. No reference added. */
    virtual ModulationMatrixRowDoc* getRow(int32_t index) const = 0;
    /** True outside the matrix and for an empty entry. */
    virtual bool isRowEmpty(int32_t index) const = 0;
    /** The entry's row; an empty entry gets a new row first (no undo step, no event). Null
        outside the matrix. */
    virtual ModulationMatrixRowDoc* getOrCreateRow(int32_t index) = 0;

    // Edits through the undo context when the object context offers one, else direct
    /** The index used, or -1. */
    virtual int32_t insertRow(int32_t index, IModulationMatrixRowDoc* row) = 0;
    virtual bool replaceRow(int32_t index, IModulationMatrixRowDoc* row) = 0;
    virtual bool removeRow(int32_t index) = 0;

    // Direct edits
    /** At the index clamped to 0..count; null inserts an empty entry. The index used. */
    virtual int32_t _insertRow(int32_t index, IModulationMatrixRowDoc* row) = 0;
    /** The zone's processors receive the entry's full row state; false outside the matrix. */
    virtual bool _replaceRow(int32_t index, IModulationMatrixRowDoc* row) = 0;
    virtual bool _removeRow(int32_t index) = 0;
};

/** Owned by its zone (its parent) for the zone's whole life; control side only. */
class ModulationMatrixDoc final : public ObjectDocBase<IModulationMatrixDoc> {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A2B, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    /** Rows the stored form may name: the zone processor applies rows 0 to 31, a row id holds
        six bits. */
    static constexpr int32_t kMaxStoredRows = 64;

    /** Makes the shared default row when there is none yet. */
    ModulationMatrixDoc();
    /** Frees the entries left without telling the zone. */
    ~ModulationMatrixDoc() override;

    /** Every parameter at its default, no bindings, in no matrix; answers for empty entries. */
    static ModulationMatrixRowDoc* defaultRow();
    /** Start-up's terminate step: releases the default row. */
    static bool releaseDefaultRow();

    // Document
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    /** Into `target` when it is a matrix (else null), or a new one: its entries are emptied, then
        the name, attributes and a copy of every entry. */
    IObjectDoc* clone(IObjectDoc* target) override;
    /** The shared parts and every entry; an empty entry equals a row at its defaults. */
    bool isEqual(IObjectDoc* other) override;
    /** The shared part, then "rows": one nested set per row, keyed by its entry's index (gaps for
        empty entries); no "rows" when there are no entries. */
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    /** Adds the stored rows behind the current entries' start; rows at their defaults come back
        as empty entries. */
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    /** Passed to every stored row; the matrix keeps no mark of its own. */
    void setRemoved(bool removed) override;
    /** Empties the matrix (each removal tells the zone). */
    void dispose() override { clearRows(); }

    /** The parent as a zone, or null. */
    ZoneDoc* zone();

    // Entries
    int32_t getRowCount() const override { return int32_t(rows_.size()); }
    ModulationMatrixRowDoc* getRow(int32_t index) const override;
    bool isRowEmpty(int32_t index) const override;
    ModulationMatrixRowDoc* getOrCreateRow(int32_t index) override;
    /** -1 when the row is in no entry. */
    int32_t indexOfRow(const ModulationMatrixRowDoc* row) const;

    int32_t insertRow(int32_t index, IModulationMatrixRowDoc* row) override;
    bool replaceRow(int32_t index, IModulationMatrixRowDoc* row) override;
    bool removeRow(int32_t index) override;
    int32_t _insertRow(int32_t index, IModulationMatrixRowDoc* row) override;
    bool _replaceRow(int32_t index, IModulationMatrixRowDoc* row) override;
    bool _removeRow(int32_t index) override;
    void clearRows();
    /** Appends empty entries up to `count`. */
    void ensureRowCount(int32_t count);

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
    /** Takes the row into the matrix: a reference, the matrix as its parent, no removed mark. */
    void adopt(ModulationMatrixRowDoc* row);
    /** Takes the row out of the matrix and sets its removed mark (the reference stays). */
    static void disown(ModulationMatrixRowDoc* row);
    bool readRows(Brimvale::FAttributes& list);
    void dropDefaultRows();
    /** The zone and the row's index, when the row is in this matrix of a zone. */
    ZoneDoc* zoneOfRow(const ModulationMatrixRowDoc* row, int32_t& index);

    std::vector<ModulationMatrixRowDoc*> rows_;
};

} // namespace Sonvar
