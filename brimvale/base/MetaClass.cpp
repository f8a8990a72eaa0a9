/*
 * Builds class records at run time and enters them in the class registry. The record keeps the
 * given name pointers and registers its own address, so both must outlive their use there.
 */
#include "brimvale/base/MetaClass.h"

#include "brimvale/base/ClassFactory.h"

namespace Brimvale {

MetaClass::MetaClass(const char* name, CreateFunction createFunction, const uint8_t* classIdBytes,
                     const MetaClass* parent, uint16_t flags)
    : name_(name), persistentName_(name), classId_(classIdBytes), createFunction_(createFunction),
      parent_(parent), flags_(flags) {
    if (createFunction_ == nullptr && parent_ == nullptr) return;
    // Registered last, when every field is set.
    if (ClassFactory* factory = ClassFactory::instance(true)) factory->registerClass(this);
}

MetaClass::MetaClass(MetaClass& aliased, const char* aliasName)
    : name_(aliasName), persistentName_(aliasName), createFunction_(aliased.createFunction_),
      parent_(nullptr) {
    // Happens even when the alias is not registered; with several aliases, the latest one wins.
    aliased.persistentName_ = aliasName;
    if (createFunction_ == nullptr) return;
    if (ClassFactory* factory = ClassFactory::instance(true)) factory->registerClass(this);
}

} // namespace Brimvale
