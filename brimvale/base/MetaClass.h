#pragma once
// The class record of the class registry.

#include <cstdint>

#include "brimvale/base/FObject.h"

namespace Brimvale {

/** What the registry knows of one class: its name, the name archives store it under, its class
    id, how to make an instance and its base class's record. Records are static and never freed. */
class MetaClass final {
public:
    /** Makes a new instance with one reference for the caller. */
    using CreateFunction = FUnknown* (*)();

    /** Marks the records of the base library's own classes: constant-initialised, and registered
        by the registry itself from its one list, so no static initialisation order matters. */
    struct Listed {};
    constexpr MetaClass(Listed, const char* name, CreateFunction createFunction, const MetaClass* parent)
        : name_(name), persistentName_(name), createFunction_(createFunction), parent_(parent) {}
    /** A listed record whose class archives store under another (alias) name. */
    constexpr MetaClass(Listed, const char* name, const char* persistentName, CreateFunction createFunction,
                        const MetaClass* parent)
        : name_(name), persistentName_(persistentName), createFunction_(createFunction), parent_(parent) {}
    /** A listed record that is also (or, without a name, only) found by its class id. */
    constexpr MetaClass(Listed, const char* name, const FUID& classId, CreateFunction createFunction,
                        const MetaClass* parent)
        : name_(name), persistentName_(name), classId_(classId), createFunction_(createFunction),
          parent_(parent) {}

    /** A record made at run time; registers itself with the registry when it has a create
        function or a parent. `classIdBytes` points to 16 id bytes, or is null (no class id). */
    MetaClass(const char* name, CreateFunction createFunction, const uint8_t* classIdBytes,
              const MetaClass* parent, uint16_t flags = 0);
    /** Another name for `aliased`: both names create the class, and archives store the class under
        `aliasName` from now on. Registered when the aliased class can be created. */
    MetaClass(MetaClass& aliased, const char* aliasName);

    MetaClass(const MetaClass&) = delete;
    MetaClass& operator=(const MetaClass&) = delete;

    /** Null for a record that only has a class id. */
    const char* name() const { return name_; }
    /** The name under which archives store objects of the class. */
    const char* persistentName() const { return persistentName_; }
    /** Invalid when the class is registered by name only. */
    const FUID& classId() const { return classId_; }
    /** Null for an abstract class. */
    CreateFunction createFunction() const { return createFunction_; }
    const MetaClass* parent() const { return parent_; }
    uint16_t flags() const { return flags_; }

private:
    const char* name_;
    const char* persistentName_;
    FUID classId_;
    CreateFunction createFunction_;
    const MetaClass* parent_;
    uint16_t flags_ = 0;
};

/** The create function of a class with a default constructor. */
template <class T> FUnknown* createObject() {
    return static_cast<FObject*>(new T());
}

} // namespace Brimvale
