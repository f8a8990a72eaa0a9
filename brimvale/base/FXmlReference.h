#pragma once
// The placeholder of an object referred to by id in an attribute archive.

#include "brimvale/base/FXmlObject.h"

namespace Brimvale {

/** Bound after reading to the placeholder of the same id, on which it holds a reference; forwards
    to it, and answers null (false) while unbound. */
class FXmlReference final : public FXmlObject {
    BRIMVALE_CLASS(FXmlReference, FXmlObject)
public:
    explicit FXmlReference(int64_t id) : FXmlObject(id) {}
    FXmlReference(const FXmlReference&) = delete;
    FXmlReference& operator=(const FXmlReference&) = delete;
    ~FXmlReference() override;

    FXmlObject* target() const { return target_; }
    /** Holds a reference to `target` (may be null) in place of the old one. */
    void bind(FXmlObject* target);

    CmObject* resolve() override { return target_ != nullptr ? target_->resolve() : nullptr; }
    FAttributes* getAttributes() const override { return target_ != nullptr ? target_->getAttributes() : nullptr; }
    bool isClass(const char* name) const override { return target_ != nullptr && target_->isClass(name); }
    /** Same id and target. */
    CmObject* clone() const override;

private:
    FXmlObject* target_ = nullptr;
};

} // namespace Brimvale
