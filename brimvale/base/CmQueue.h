#pragma once
// The first-in first-out list.

#include "brimvale/base/CmLinkedList.h"

namespace Brimvale {

/** A CmLinkedList fed at the tail by put. */
class CmQueue : public CmLinkedList {
    BRIMVALE_CM_CLASS(CmQueue, CmLinkedList)
public:
    CmQueue() = default;
    CmQueue(const CmQueue& other) : CmLinkedList(other) {}

    CmObject* clone() const override { return new CmQueue(*this); }
    bool put(CmObject* object) { return addLast(object); }
};

} // namespace Brimvale
