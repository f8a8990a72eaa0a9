#pragma once
// The process-wide class registry.

#include "brimvale/base/FObject.h"
#include "brimvale/base/MetaClasses.h"

namespace Brimvale {

class CmObject;
class MetaClass;

/** Knows a class record for every registered class and creates objects by class name (archive
    readers) or by class id. Registration happens during start-up; lookups take no lock and must
    not overlap registration. */
class ClassFactory final : public FObject {
    BRIMVALE_CLASS(ClassFactory, FObject)
public:
    /** The registry, made on first use with `create` (none after the release at exit). Adds no
        reference. */
    static ClassFactory* instance(bool create = true);

    /** A registry that already knows the base library's classes. */
    ClassFactory();

    /** By name when the record has one, by class id when that is valid; no duplicate test. */
    void registerClass(const MetaClass* record);
    /** The first record registered under the name; null for a null name. */
    const MetaClass* findByName(const char* name) const;
    const MetaClass* findByClassId(const FUID& id) const;

    /** A new instance (one reference for the caller), or null for an unknown or abstract class. */
    FUnknown* createInstance(const FUID& classId) const;
    /** As createInstance; a name that is not registered is read as the 32 hex digits of a class id. */
    FUnknown* createByName(const char* name) const;
    /** As createByName, for the names that stored data gives: only a class whose record descends
        from CmObject's is made, and only when the instance is a CmObject (one reference for the
        caller); null otherwise, without making anything for a class of another kind. */
    CmObject* createPersistable(const char* name) const;

private:
    const MetaClass* findByNameOrId(const char* name) const;
    static FUnknown* create(const MetaClass* record);

    MetaClasses classes_;
};

/** Registers the records of the base library's own classes: the one list of them. */
void registerBaseClasses(ClassFactory& factory);

} // namespace Brimvale
