#include "brimvale/base/CmLinkedList.h"

namespace Brimvale {

constinit MetaClass CmLinkedList::classRecord{MetaClass::Listed{}, "CmLinkedList",
                                              &createObject<CmLinkedList>, &CmContainer::classRecord};

CmLinkedList::CmLinkedList(const CmLinkedList& other) : CmNodeList(other) {
    copyFrom(&other);
}

bool CmLinkedList::addFirst(CmObject* object) {
    if (object == nullptr || !nodes_.addFirst(object)) return false;
    elementAdded(object);
    return true;
}

bool CmLinkedList::insertAt(int32_t index, CmObject* object) {
    if (index < 0 || index > count() || object == nullptr) return false;
    if (index == count()) return add(object);
    if (index == 0) return addFirst(object);
    if (!nodes_.insertBefore(nodes_.at(index), object)) return false;
    elementAdded(object);
    return true;
}

bool CmLinkedList::replaceAt(int32_t index, CmObject* object) {
    if (index < 0 || index >= count() || object == nullptr) return false;
    CmObject*& slot = nodes_.at(index);
    CmObject* old = slot;
    slot = object;
    // Retained before the old one is released, so that replacing an element by itself keeps it.
    elementAdded(object);
    elementRemoved(old);
    return true;
}

} // namespace Brimvale
