/*
 * Keeps the class records and turns a name or class id into a new object. Creation by name or id
 * first looks up a record and then goes through create, which answers null for a missing record or
 * one without a create function. The constructor registers the base library's records, so they
 * precede records added later.
 */
#include "brimvale/base/ClassFactory.h"

#include "brimvale/base/CmObject.h"
#include "brimvale/base/MetaClass.h"
#include "brimvale/base/Singletons.h"

namespace Brimvale {

ClassFactory* ClassFactory::instance(bool create) {
    static FObject* holder = nullptr; // constant-initialised
    return Singletons::instance<ClassFactory>(holder, create);
}

ClassFactory::ClassFactory() {
    registerBaseClasses(*this);
}

void ClassFactory::registerClass(const MetaClass* record) {
    classes_.add(record);
}

const MetaClass* ClassFactory::findByName(const char* name) const {
    return classes_.findByName(name);
}

const MetaClass* ClassFactory::findByClassId(const FUID& id) const {
    return classes_.findByClassId(id);
}

FUnknown* ClassFactory::createInstance(const FUID& classId) const {
    return create(findByClassId(classId));
}

const MetaClass* ClassFactory::findByNameOrId(const char* name) const {
    const MetaClass* record = findByName(name);
    if (record == nullptr) {
        FUID id;
        // Reached only when no record has this name, so a registered name wins over its reading as
        // an id.
        if (id.fromString(name) && id.isValid()) record = findByClassId(id);
    }
    return record;
}

FUnknown* ClassFactory::createByName(const char* name) const {
    return create(findByNameOrId(name));
}

CmObject* ClassFactory::createPersistable(const char* name) const {
    const MetaClass* record = findByNameOrId(name);
    const MetaClass* ancestor = record;
    // Compares record addresses up the parent chain, before anything is created.
    while (ancestor != nullptr && ancestor != &CmObject::classRecord)
        ancestor = ancestor->parent();
    if (ancestor == nullptr) return nullptr;
    FUnknown* unknown = create(record);
    if (unknown == nullptr) return nullptr;
    CmObject* object = CmObject::castFrom(unknown);
    // The new instance's one reference is still held here, so a failed cast must give it back.
    if (object == nullptr) unknown->release();
    return object;
}

FUnknown* ClassFactory::create(const MetaClass* record) {
    if (record == nullptr || record->createFunction() == nullptr) return nullptr;
    return record->createFunction()();
}

} // namespace Brimvale
