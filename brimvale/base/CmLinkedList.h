#pragma once
// The singly linked list of CmObject pointers.

#include "brimvale/base/CmNodeList.h"
#include "brimvale/base/TLinkedList.h"

namespace Brimvale {

/** A list with head and tail: adding at either end is constant time, positions walk from the
    head. The base of the queue and the stack. */
class CmLinkedList : public CmNodeList<TLinkedList<CmObject*>> {
    BRIMVALE_CM_CLASS(CmLinkedList, CmContainer)
public:
    CmLinkedList() = default;
    CmLinkedList(const CmLinkedList& other);

    CmObject* clone() const override { return new CmLinkedList(*this); }

    bool addLast(CmObject* object) { return add(object); }
    /** Prepends at the head. */
    bool addFirst(CmObject* object);
    /** Inserts before the first node holding the element now at `index`; `index` equal to count
        appends. False for null or an index outside 0..count. */
    bool insertAt(int32_t index, CmObject* object);
    /** The element at `index` is removed and `object` takes its place. */
    bool replaceAt(int32_t index, CmObject* object);
};

} // namespace Brimvale
