/*
 * Defines the list's class record and copies a list by adding the other's elements with copyFrom.
 */
#include "brimvale/base/CmDLinkedList.h"

namespace Brimvale {

constinit MetaClass CmDLinkedList::classRecord{MetaClass::Listed{}, "CmDLinkedList",
                                               &createObject<CmDLinkedList>, &CmContainer::classRecord};

CmDLinkedList::CmDLinkedList(const CmDLinkedList& other) : CmNodeList(other) {
    copyFrom(&other);
}

} // namespace Brimvale
