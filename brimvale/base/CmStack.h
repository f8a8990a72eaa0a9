#pragma once
// The list used as a stack.

#include "brimvale/base/CmLinkedList.h"

namespace Brimvale {

/** A CmLinkedList under its own class name. */
class CmStack : public CmLinkedList {
    BRIMVALE_CM_CLASS(CmStack, CmLinkedList)
public:
    CmStack() = default;
    CmStack(const CmStack& other) : CmLinkedList(other) {}

    CmObject* clone() const override { return new CmStack(*this); }
};

} // namespace Brimvale
