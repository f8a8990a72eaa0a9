#pragma once
// The iterator of the intrusive list.

#include "brimvale/base/CmIterator.h"

namespace Brimvale {

class CmIDLink;
class CmIDLinkedList;

/** Follows the links' own next and previous pointers. */
class CmIDLinkedListIterator final : public CmIterator {
public:
    explicit CmIDLinkedListIterator(const CmIDLinkedList* list);

    bool done() const override { return link_ == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override;
    void first() override;
    void last() override;
    /** Stands on the object itself when it is a CmIDLink, else on nothing; answers true. */
    bool moveTo(const CmObject* object) override;

private:
    const CmIDLinkedList* list_;
    CmIDLink* link_;
};

} // namespace Brimvale
