#include "brimvale/base/CmIDLinkedList.h"

#include <memory>

#include "brimvale/base/CmIDLink.h"
#include "brimvale/base/CmIDLinkedListIterator.h"

namespace Brimvale {

constinit MetaClass CmIDLinkedList::classRecord{MetaClass::Listed{}, "CmIDLinkedList",
                                                &createObject<CmIDLinkedList>, &CmContainer::classRecord};

CmIDLinkedList::CmIDLinkedList(const CmIDLinkedList& other) : CmContainer(other) {
    copyFrom(&other);
}

CmIDLinkedList::~CmIDLinkedList() {
    removeAll();
}

bool CmIDLinkedList::add(CmObject* object) {
    auto* link = dynamic_cast<CmIDLink*>(object);
    if (link == nullptr) return false;
    link->next_ = nullptr;
    link->previous_ = tail_;
    (tail_ != nullptr ? tail_->next_ : head_) = link;
    tail_ = link;
    ++count_;
    elementAdded(link);
    return true;
}

bool CmIDLinkedList::holds(const CmIDLink* link) const {
    for (const CmIDLink* walk = head_; walk != nullptr; walk = walk->next_) {
        if (walk == link) return true;
    }
    return false;
}

bool CmIDLinkedList::remove(CmObject* object) {
    auto* link = dynamic_cast<CmIDLink*>(object);
    if (link == nullptr || count_ == 0 || !holds(link)) return false;
    const bool linked =
        (link == head_ || link->previous_ != nullptr) && (link == tail_ || link->next_ != nullptr);
    if (!linked) return false;
    if (link == head_) head_ = link->next_;
    if (link == tail_) tail_ = link->previous_;
    if (link->previous_ != nullptr) link->previous_->next_ = link->next_;
    if (link->next_ != nullptr) link->next_->previous_ = link->previous_;
    link->next_ = link->previous_ = nullptr;
    --count_;
    elementRemoved(link);
    return true;
}

bool CmIDLinkedList::removeCurrent(CmIterator* iterator) {
    return iterator != nullptr && remove(iterator->current());
}

bool CmIDLinkedList::removeAt(int32_t index) {
    return remove(at(index));
}

void CmIDLinkedList::removeAll() {
    CmIDLink* link = head_;
    head_ = tail_ = nullptr;
    count_ = 0;
    while (link != nullptr) {
        CmIDLink* next = link->next_;
        elementRemoved(link);
        link = next;
    }
}

CmObject* CmIDLinkedList::at(int32_t index) const {
    if (index < 0 || index >= count_) return nullptr;
    CmIDLink* link = head_;
    for (int32_t i = 0; i < index; ++i)
        link = link->next_;
    return link;
}

void CmIDLinkedList::copyFrom(const CmContainer* other) {
    if (other == nullptr) return;
    const int16_t mode = other->ownership() == kShared ? kShared : kOwning;
    setOwnership(mode);
    const std::unique_ptr<CmIterator> iterator(other->newIterator());
    while (!iterator->done()) {
        CmObject* copy = iterator->next()->clone();
        const bool added = add(copy);
        // Shared mode retained the clone on insertion; the list keeps only that reference.
        if (!added || mode == kShared) copy->release();
    }
}

CmIterator* CmIDLinkedList::newIterator() const {
    return new CmIDLinkedListIterator(this);
}

} // namespace Brimvale
