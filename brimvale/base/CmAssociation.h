#pragma once
// A key and a value that order, compare and hash by the key.

#include "brimvale/base/CmObject.h"

namespace Brimvale {

/** The element of the B-tree dictionary. Holds its key and value without counting references;
    their owner releases them. */
class CmAssociation : public CmObject {
    BRIMVALE_CM_CLASS(CmAssociation, CmObject)
public:
    /** No key, no value. */
    CmAssociation() = default;
    CmAssociation(CmObject* key, CmObject* value) : key_(key), value_(value) {}

    CmObject* key() const { return key_; }
    CmObject* value() const { return value_; }
    void setKey(CmObject* key) { key_ = key; }
    void setValue(CmObject* value) { value_ = value; }

    /** Another association whose key isEqual this key; never without a key. */
    bool isEqual(const CmObject* other) const override;
    /** The keys' compare; -1 without a key or against anything but an association. */
    int32_t compare(const CmObject* other) const override;
    /** The key's hash; without a key the association's own. */
    uint32_t hash(uint32_t range) const override;
    /** Key and value as objects of the archive; true only when both were read. */
    bool read(CmArchive& archive) override;
    bool write(CmArchive& archive) override;
    /** The plain object attributes "Key" and "Obj" (none for a null key or value). */
    bool storeAttributes(FAttributes* attributes) override;
    /** Key and value from "Key" and "Obj", each with a reference the caller's owner takes over. */
    bool restoreAttributes(FAttributes* attributes) override;
    /** A new association holding clones of key and value. */
    CmObject* clone() const override;

private:
    CmObject* key_ = nullptr;
    CmObject* value_ = nullptr;
};

} // namespace Brimvale
