#include "sonvar/assignments/ModulationMatrixDoc.h"

#include <string>

#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/ChildListReader.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/documents/ZoneDoc.h"

namespace Sonvar {

ModulationMatrixDoc::~ModulationMatrixDoc() {
    for (ModulationMatrixRowDoc* row : rows_) {
        if (row == nullptr) continue;
        row->setMatrix(nullptr);
        row->release();
    }
}

ZoneDoc* ModulationMatrixDoc::zone() const { return docOfClass<ZoneDoc, IZoneDoc>(parent_); }

void ModulationMatrixDoc::setRemoved(bool removed) {
    for (ModulationMatrixRowDoc* row : rows_) {
        if (row != nullptr) row->setRemoved(removed);
    }
}

ModulationMatrixRowDoc* ModulationMatrixDoc::getRow(int32_t place) const {
    return place >= 0 && place < getRowCount() ? rows_[size_t(place)] : nullptr;
}

int32_t ModulationMatrixDoc::indexOfRow(const ModulationMatrixRowDoc* row) const {
    for (int32_t i = 0; i < getRowCount(); ++i) {
        if (row != nullptr && rows_[size_t(i)] == row) return i;
    }
    return -1;
}

bool ModulationMatrixDoc::setRow(int32_t place, ModulationMatrixRowDoc* row) {
    if (place < 0 || place >= getRowCount()) return false;
    if (row != nullptr) {
        row->retain();
        row->setMatrix(this);
    }
    ModulationMatrixRowDoc* previous = rows_[size_t(place)];
    rows_[size_t(place)] = row;
    if (previous != nullptr) {
        previous->setMatrix(nullptr);
        previous->release();
    }
    if (ZoneDoc* owner = zone(); owner != nullptr) owner->onMatrixRowReplaced(place);
    return true;
}

ModulationMatrixRowDoc* ModulationMatrixDoc::getOrCreateRow(int32_t place) {
    if (place < 0 || place >= getRowCount()) return nullptr;
    if (rows_[size_t(place)] == nullptr) {
        auto* row = new ModulationMatrixRowDoc;
        setRow(place, row);
        row->release();
    }
    return rows_[size_t(place)];
}

bool ModulationMatrixDoc::removeFirstRow() {
    if (rows_.empty()) return false;
    ModulationMatrixRowDoc* row = rows_.front();
    rows_.erase(rows_.begin());
    if (row != nullptr) {
        row->setMatrix(nullptr);
        row->release();
    }
    if (ZoneDoc* owner = zone(); owner != nullptr) owner->onMatrixRowRemoved(0);
    return true;
}

void ModulationMatrixDoc::growTo(int32_t count) {
    while (getRowCount() < count) rows_.push_back(nullptr);
}

bool ModulationMatrixDoc::isEqual(const ModulationMatrixDoc& other) const {
    if (getRowCount() != other.getRowCount()) return false;
    for (int32_t i = 0; i < getRowCount(); ++i) {
        ModulationMatrixRowDoc* mine = getRow(i);
        ModulationMatrixRowDoc* theirs = other.getRow(i);
        if ((mine == nullptr) != (theirs == nullptr)) return false;
        if (mine != nullptr && !mine->isEqual(theirs)) return false;
    }
    return true;
}

void ModulationMatrixDoc::cloneInto(ModulationMatrixDoc& target) const {
    while (target.getRowCount() > 0) target.removeFirstRow();
    target.growTo(getRowCount());
    for (int32_t i = 0; i < getRowCount(); ++i) {
        if (ModulationMatrixRowDoc* row = getRow(i); row != nullptr) {
            IObjectDoc* copy = row->clone(nullptr);
            target.setRow(i, docOfClass<ModulationMatrixRowDoc, IModulationMatrixRowDoc>(copy));
            if (copy != nullptr) copy->release();
        }
    }
}

bool ModulationMatrixDoc::storeAttributes(Brimvale::FAttributes& tree) const {
    auto* list = new Brimvale::FAttributes;
    for (int32_t i = 0; i < getRowCount(); ++i) {
        ModulationMatrixRowDoc* row = getRow(i);
        if (row == nullptr) continue;
        auto* entry = new Brimvale::FAttributes;
        if (!row->storeAttributes(*entry) || !list->addAttributes(std::to_string(i).c_str(), entry)) {
            entry->release();
            list->release();
            return false;
        }
    }
    return tree.setObject("rows", list, Brimvale::FAttributes::kOwned);
}

bool ModulationMatrixDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    Brimvale::FAttributes* list = tree.getAttributes("rows");
    if (list == nullptr) return true;
    return ChildListReader<ModulationMatrixRowDoc>::read(
        *list, [] { return new ModulationMatrixRowDoc; },
        [this](int32_t index, ModulationMatrixRowDoc* row) {
            growTo(index + 1);
            return setRow(index, row) ? index : -1;
        });
}

void ModulationMatrixDoc::rowParamValue(const ModulationMatrixRowDoc* row, int32_t id, double value) {
    if (ZoneDoc* owner = zone(); owner != nullptr && indexOfRow(row) >= 0)
        owner->onMatrixRowParamValue(indexOfRow(row), id, value);
}

void ModulationMatrixDoc::rowParamData(const ModulationMatrixRowDoc* row, int32_t id, Brimvale::IBStream* data) {
    if (ZoneDoc* owner = zone(); owner != nullptr && indexOfRow(row) >= 0)
        owner->onMatrixRowParamData(indexOfRow(row), id, data);
}

void ModulationMatrixDoc::rowSourceChanged(const ModulationMatrixRowDoc* row, int32_t number, IKmxModuleDoc* module,
                                           int32_t output) {
    if (ZoneDoc* owner = zone(); owner != nullptr && indexOfRow(row) >= 0)
        owner->onMatrixRowModModuleChanged(indexOfRow(row), number, module, output);
}

void ModulationMatrixDoc::rowSourceProcessorCreated(const ModulationMatrixRowDoc* row, int32_t number,
                                                    IKmxModuleDoc* module, int32_t output, int32_t processorIndex) {
    if (ZoneDoc* owner = zone(); owner != nullptr && indexOfRow(row) >= 0)
        owner->linkModulationSource(indexOfRow(row), number, module, output, processorIndex);
}

} // namespace Sonvar
