/*
 * Walks an array by a plain index that is checked against the live count, so additions and
 * removals during a walk show at once.
 */
#include "brimvale/base/CmArrayIterator.h"

#include "brimvale/base/CmContainer.h"

namespace Brimvale {

bool CmArrayIterator::done() const {
    return position_ < 0 || position_ >= array_->count();
}

CmObject* CmArrayIterator::next() {
    if (done()) return nullptr;
    return array_->at(position_++);
}

CmObject* CmArrayIterator::previous() {
    if (done()) return nullptr;
    // At index 0 this answers the first element and leaves position -1, which done reports.
    return array_->at(position_--);
}

CmObject* CmArrayIterator::current() const {
    return array_->at(position_);
}

void CmArrayIterator::last() {
    position_ = array_->count() - 1;
}

CmObject* CmArrayIterator::forward(int32_t n) {
    position_ += n;
    return current();
}

CmObject* CmArrayIterator::backward(int32_t n) {
    position_ -= n;
    return current();
}

} // namespace Brimvale
