#pragma once
// The persistable object base of the base library's containers, archives and attribute sets.

#include <cstdint>

#include "brimvale/base/FObject.h"
#include "brimvale/base/MetaClass.h"

namespace Brimvale {

class CmArchive;
class FAttributes;
class FMessage;

/** Declares a Cm class: its name and name chain (as BRIMVALE_CLASS), its class record
    `classRecord` (defined constinit in the class's source and listed in registerBaseClasses, or
    made at run time), and metaClass() answering it. */
#define BRIMVALE_CM_CLASS(ClassName, BaseClass)                                                              \
    BRIMVALE_CLASS(ClassName, BaseClass)                                                                     \
public:                                                                                                      \
    static ::Brimvale::MetaClass classRecord;                                                                \
    const ::Brimvale::MetaClass* metaClass() const override {                                                \
        return &classRecord;                                                                                 \
    }

/** An FObject with equality, ordering and hashing (by identity and address here), a typed change
    notification, an archive form, an attribute form, messages, its class record and a clone. */
class CmObject : public FObject {
    BRIMVALE_CLASS(CmObject, FObject)
public:
    static MetaClass classRecord;

    CmObject() = default;
    CmObject(const CmObject&) = default;

    /** A change of a CmObject is passed on to the typed update below. */
    void update(FUnknown* changed, int32_t message) override;
    /** The typed change notification; empty here. */
    virtual void update(CmObject* /*changed*/, int32_t /*message*/) {}

    /** Identity. */
    virtual bool isEqual(const CmObject* other) const;
    /** 0 for this object; 1 when `other`'s address is lower (null included); -1 otherwise. */
    virtual int32_t compare(const CmObject* other) const;
    /** The address shifted right by 4, modulo `range` (0: unreduced), cut to 32 bits. */
    virtual uint32_t hash(uint32_t range) const;

    /** Reads the object's state from an object archive; nothing here, true. */
    virtual bool read(CmArchive& archive);
    /** Writes the object's state to an object archive; nothing here, true. */
    virtual bool write(CmArchive& archive);
    /** Stores the state into an attribute set; false here. */
    virtual bool storeAttributes(FAttributes* attributes);
    virtual bool restoreAttributes(FAttributes* attributes);
    /** Non-zero when the message was handled; 0 here. */
    virtual int32_t receiveMessage(FMessage* message);

    virtual const MetaClass* metaClass() const { return &classRecord; }
    /** A new object of the same class and state with one reference; never this object. */
    virtual CmObject* clone() const;

    /** The CmObject behind `unknown`, without keeping a reference; null for anything else. */
    static CmObject* castFrom(FUnknown* unknown);
};

} // namespace Brimvale
