#pragma once
// The placeholder of an object record read from an attribute archive.

#include "brimvale/base/FString.h"
#include "brimvale/base/FXmlObject.h"

namespace Brimvale {

/** Keeps the stored class name and attribute tree until first use; resolve then creates the
    object once (persistable Cm classes only) and restores it from the tree, which is dropped. */
class FXmlInstance final : public FXmlObject {
    BRIMVALE_CLASS(FXmlInstance, FXmlObject)
public:
    /** Takes over the caller's reference to `attributes` (may be null). */
    FXmlInstance(int64_t id, const char* className, FAttributes* attributes);
    FXmlInstance(const FXmlInstance&) = delete;
    FXmlInstance& operator=(const FXmlInstance&) = delete;
    ~FXmlInstance() override;

    /** The created object; null when the class is unknown or not persistable, or the object
        refused its attributes. Only the first call creates. */
    CmObject* resolve() override;
    FAttributes* getAttributes() const override { return attributes_; }
    bool isClass(const char* name) const override;
    const char* storedClassName() const { return className_.text8(); }
    /** The created object, without resolving. */
    CmObject* object() const { return object_; }

    /** Same id and class name; shares the object and the tree. */
    CmObject* clone() const override;

private:
    CmObject* object_ = nullptr;
    FAttributes* attributes_;
    FString className_;
};

} // namespace Brimvale
