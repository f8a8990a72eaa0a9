#pragma once
// The placeholder of an object read from an attribute archive.

#include <cstdint>

#include "brimvale/base/CmObject.h"

namespace Brimvale {

class FAttributes;

/** Stands for an object stored under an id: equal to, ordered and hashed with other placeholders
    by that id. */
class FXmlObject : public CmObject {
    BRIMVALE_CLASS(FXmlObject, CmObject)
public:
    int64_t id() const { return id_; }

    /** The real object, no reference added; null when there is none. */
    virtual CmObject* resolve() = 0;
    /** The stored attribute tree, or null. */
    virtual FAttributes* getAttributes() const = 0;
    /** Whether the stored class name is `name` (case-sensitive). */
    virtual bool isClass(const char* name) const = 0;

    bool isEqual(const CmObject* other) const override;
    /** The low 32 bits of the ids, this minus the other's, as a signed 32-bit difference. */
    int32_t compare(const CmObject* other) const override;
    /** (id >> 4) mod range; id >> 4 for range 0. */
    uint32_t hash(uint32_t range) const override;

    /** `object` itself, or the real object a placeholder stands for (null when none). */
    static CmObject* resolved(CmObject* object);

protected:
    explicit FXmlObject(int64_t id) : id_(id) {}

private:
    int64_t id_;
};

} // namespace Brimvale
