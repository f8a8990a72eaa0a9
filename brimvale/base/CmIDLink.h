#pragma once
// The element of the intrusive list: a CmObject that is its own list node.

#include "brimvale/base/CmObject.h"

namespace Brimvale {

class CmIDLinkedList;

/** Holds the links to its neighbours in the one intrusive list it belongs to; both are null when
    made. Equality and order are CmObject's. */
class CmIDLink : public CmObject {
    BRIMVALE_CM_CLASS(CmIDLink, CmObject)
public:
    CmIDLink() = default;
    /** Copies the other's links. */
    CmIDLink(const CmIDLink& other) = default;

    CmObject* clone() const override { return new CmIDLink(*this); }

    CmIDLink* next() const { return next_; }
    CmIDLink* previous() const { return previous_; }

private:
    friend class CmIDLinkedList;

    CmIDLink* next_ = nullptr;
    CmIDLink* previous_ = nullptr;
};

} // namespace Brimvale
