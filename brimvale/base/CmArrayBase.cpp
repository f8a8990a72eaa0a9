/*
 * Stores element pointers in a TArray and reports each one stored or dropped through elementAdded
 * and elementRemoved. Both removal paths make that report while the pointer is still in its slot.
 */
#include "brimvale/base/CmArrayBase.h"

#include "brimvale/base/CmIterator.h"

namespace Brimvale {

CmArrayBase::~CmArrayBase() {
    // In a destructor the call can't reach an override in a derived class, so this class's
    // removeAll runs.
    removeAll();
}

bool CmArrayBase::insertAt(int32_t index, CmObject* object) {
    // A refused insert returns before elementAdded, so only stored objects are reported.
    if (object == nullptr || !elements_.insertAt(index, object)) return false;
    elementAdded(object);
    return true;
}

int32_t CmArrayBase::indexOfEqual(const CmObject* key, int32_t from) const {
    if (key == nullptr) return -1;
    for (int32_t i = from < 0 ? 0 : from; i < elements_.count(); ++i) {
        if (elements_.at(i)->isEqual(key)) return i;
    }
    return -1;
}

bool CmArrayBase::removeCurrent(CmIterator* iterator) {
    if (isEmpty() || iterator == nullptr) return false;
    CmObject* current = iterator->current();
    // The iterator isn't moved; later elements slide down one index.
    return current != nullptr && removeAt(indexOfIdentical(current));
}

bool CmArrayBase::removeAt(int32_t index) {
    if (index < 0 || index >= elements_.count()) return false;
    CmObject* removed = elements_.at(index);
    elementRemoved(removed);
    elements_.removeAt(index);
    return true;
}

void CmArrayBase::removeAll() {
    for (int32_t i = 0; i < elements_.count(); ++i)
        elementRemoved(elements_.at(i));
    elements_.removeAll();
}

CmObject* CmArrayBase::at(int32_t index) const {
    return elements_.at(index);
}

int32_t CmArrayBase::occurrencesOf(const CmObject* key) const {
    if (key == nullptr) return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < elements_.count(); ++i)
        n += elements_.at(i)->isEqual(key) ? 1 : 0;
    return n;
}

} // namespace Brimvale
