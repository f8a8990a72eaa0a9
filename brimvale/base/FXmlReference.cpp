#include "brimvale/base/FXmlReference.h"

namespace Brimvale {

FXmlReference::~FXmlReference() {
    if (target_ != nullptr) target_->release();
}

void FXmlReference::bind(FXmlObject* target) {
    if (target != nullptr) target->retain();
    if (target_ != nullptr) target_->release();
    target_ = target;
}

CmObject* FXmlReference::clone() const {
    auto* copy = new FXmlReference(id());
    copy->bind(target_);
    return copy;
}

} // namespace Brimvale
