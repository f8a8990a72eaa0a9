#include "brimvale/base/ClassFactory.h"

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

FUnknown* ClassFactory::createByName(const char* name) const {
    const MetaClass* record = findByName(name);
    if (record == nullptr) {
        FUID id;
        if (id.fromString(name) && id.isValid()) record = findByClassId(id);
    }
    return create(record);
}

FUnknown* ClassFactory::create(const MetaClass* record) {
    if (record == nullptr || record->createFunction() == nullptr) return nullptr;
    return record->createFunction()();
}

} // namespace Brimvale
