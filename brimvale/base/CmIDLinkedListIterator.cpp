#include "brimvale/base/CmIDLinkedListIterator.h"

#include "brimvale/base/CmIDLink.h"
#include "brimvale/base/CmIDLinkedList.h"

namespace Brimvale {

CmIDLinkedListIterator::CmIDLinkedListIterator(const CmIDLinkedList* list)
    : list_(list), link_(list->head()) {}

CmObject* CmIDLinkedListIterator::next() {
    CmIDLink* link = link_;
    if (link != nullptr) link_ = link->next();
    return link;
}

CmObject* CmIDLinkedListIterator::previous() {
    CmIDLink* link = link_;
    if (link != nullptr) link_ = link->previous();
    return link;
}

CmObject* CmIDLinkedListIterator::current() const {
    return link_;
}

void CmIDLinkedListIterator::first() {
    link_ = list_->head();
}

void CmIDLinkedListIterator::last() {
    link_ = list_->tail();
}

bool CmIDLinkedListIterator::moveTo(const CmObject* object) {
    link_ = const_cast<CmIDLink*>(dynamic_cast<const CmIDLink*>(object));
    return true;
}

} // namespace Brimvale
