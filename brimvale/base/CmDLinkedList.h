#pragma once
// The doubly linked list of CmObject pointers.

#include "brimvale/base/CmNodeList.h"
#include "brimvale/base/TDLinkedList.h"

namespace Brimvale {

/** As CmLinkedList's common operations, with backward links for the iterator. */
class CmDLinkedList : public CmNodeList<TDLinkedList<CmObject*>> {
    BRIMVALE_CM_CLASS(CmDLinkedList, CmContainer)
public:
    CmDLinkedList() = default;
    CmDLinkedList(const CmDLinkedList& other);

    CmObject* clone() const override { return new CmDLinkedList(*this); }
};

} // namespace Brimvale
