#pragma once
// The modulation matrix a zone owns: row places, each empty or holding a row document.
//
// Smallest form so far: the places, the notifications the zone takes from them, the numbered
// "rows" list, copy and comparison; row editing comes with the rest of the assignments and edits.

#include <cstdint>
#include <vector>

#include "brimvale/base/IBStream.h"

namespace Brimvale {
class FAttributes;
}

namespace Sonvar {

class IKmxModuleDoc;
class IObjectDoc;
class ModulationMatrixRowDoc;
class ZoneDoc;

/** Owned by its zone for the zone's whole life; control side only. */
class ModulationMatrixDoc {
public:
    ModulationMatrixDoc() = default;
    ~ModulationMatrixDoc();
    ModulationMatrixDoc(const ModulationMatrixDoc&) = delete;
    ModulationMatrixDoc& operator=(const ModulationMatrixDoc&) = delete;

    void setParent(IObjectDoc* parent) { parent_ = parent; }
    IObjectDoc* getParent() const { return parent_; }
    /** The parent as a zone, or null. */
    ZoneDoc* zone() const;
    void setRemoved(bool removed);

    int32_t getRowCount() const { return int32_t(rows_.size()); }
    bool isRowEmpty(int32_t place) const { return getRow(place) == nullptr; }
    /** Null for an empty place or outside the matrix. */
    ModulationMatrixRowDoc* getRow(int32_t place) const;
    /** -1 when the row is in no place. */
    int32_t indexOfRow(const ModulationMatrixRowDoc* row) const;
    /** Puts the row (retained; null empties the place) into an existing place; the zone is told
        the row was replaced. */
    bool setRow(int32_t place, ModulationMatrixRowDoc* row);
    /** The row of an existing place; an empty place gets a new row first (no undo step). Null
        outside the matrix. */
    ModulationMatrixRowDoc* getOrCreateRow(int32_t place);
    /** Takes place 0 out; the zone is told. False when empty. */
    bool removeFirstRow();
    /** Appends empty places up to `count`. */
    void growTo(int32_t count);

    bool isEqual(const ModulationMatrixDoc& other) const;
    /** Copies of the rows into `target`'s places, which are replaced. */
    void cloneInto(ModulationMatrixDoc& target) const;
    /** "rows": one nested set per place that holds a row, named by its index. */
    bool storeAttributes(Brimvale::FAttributes& tree) const;
    bool restoreAttributes(Brimvale::FAttributes& tree);

    // What the rows tell the zone.
    void rowParamValue(const ModulationMatrixRowDoc* row, int32_t id, double value);
    void rowParamData(const ModulationMatrixRowDoc* row, int32_t id, Brimvale::IBStream* data);
    void rowSourceChanged(const ModulationMatrixRowDoc* row, int32_t number, IKmxModuleDoc* module, int32_t output);
    void rowSourceProcessorCreated(const ModulationMatrixRowDoc* row, int32_t number, IKmxModuleDoc* module,
                                   int32_t output, int32_t processorIndex);

private:
    std::vector<ModulationMatrixRowDoc*> rows_;
    IObjectDoc* parent_ = nullptr;
};

} // namespace Sonvar
