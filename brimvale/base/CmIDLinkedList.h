#pragma once
// The intrusive doubly linked list of CmIDLinks.

#include "brimvale/base/CmContainer.h"

namespace Brimvale {

class CmIDLink;

/** Its elements are CmIDLinks that are their own nodes, so adding allocates nothing. Holds no
    equality searches: find, contains and occurrencesOf answer null, false and 0. */
class CmIDLinkedList : public CmContainer {
    BRIMVALE_CM_CLASS(CmIDLinkedList, CmContainer)
public:
    CmIDLinkedList() = default;
    /** Holds clones of the other's links (see copyFrom). */
    CmIDLinkedList(const CmIDLinkedList& other);
    ~CmIDLinkedList() override;

    CmObject* clone() const override { return new CmIDLinkedList(*this); }

    int32_t size() const override { return count_; }
    /** Appends a CmIDLink; any other object answers false. */
    bool add(CmObject* object) override;
    /** Unlinks a link held by this list; its own links become null. */
    bool remove(CmObject* object) override;
    bool removeCurrent(CmIterator* iterator) override;
    bool removeAt(int32_t index) override;
    /** Releases the links in owning and shared mode, from the head; their own links stay as they were. */
    void removeAll() override;
    CmObject* at(int32_t index) const override;
    CmObject* find(const CmObject*) const override { return nullptr; }
    bool contains(const CmObject*) const override { return false; }
    int32_t occurrencesOf(const CmObject*) const override { return 0; }
    CmIterator* newIterator() const override;
    /** A link belongs to one list only, so the copy adds clones, which it owns: an owning or
        shared source makes a copy of the same mode, a non-owning one an owning copy. */
    void copyFrom(const CmContainer* other) override;

    CmIDLink* head() const { return head_; }
    CmIDLink* tail() const { return tail_; }

private:
    bool holds(const CmIDLink* link) const;

    CmIDLink* head_ = nullptr;
    CmIDLink* tail_ = nullptr;
    int32_t count_ = 0;
};

} // namespace Brimvale
