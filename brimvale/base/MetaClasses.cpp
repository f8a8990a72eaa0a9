/*
 * Files class records under their names and their class ids in two hash tables, so that one record
 * can be reached by either key. Lookups go through a probe entry that carries the key and a null
 * record, which is why the equality operators compare keys alone.
 */
#include "brimvale/base/MetaClasses.h"

#include <cstring>

#include "brimvale/base/ConstString.h"
#include "brimvale/base/MetaClass.h"

namespace Brimvale {

uint32_t hashName(const char* name, uint32_t range) {
    return ConstString::hash(name, range);
}

bool MetaClasses::SorterByName::operator==(const SorterByName& other) const {
    // A null name equals nothing, not even another null name.
    return name != nullptr && other.name != nullptr && std::strcmp(name, other.name) == 0;
}

bool MetaClasses::SorterByCID::operator==(const SorterByCID& other) const {
    // Checking one side is enough: an id equal to a valid one is valid too.
    return id.isValid() && id == other.id;
}

MetaClasses::MetaClasses()
    : names_([](const SorterByName& e, uint32_t n) { return hashName(e.name, n); }, kNameBuckets),
      classIds_([](const SorterByCID& e, uint32_t n) { return e.id.hashCode(n); }, kClassIdBuckets) {}

void MetaClasses::add(const MetaClass* record) {
    if (record == nullptr) return;
    if (record->name() != nullptr) names_.add({record->name(), record});
    if (record->classId().isValid()) classIds_.add({record->classId(), record});
}

const MetaClass* MetaClasses::findByName(const char* name) const {
    if (name == nullptr) return nullptr;
    return names_.lookup({name, nullptr}).record;
}

const MetaClass* MetaClasses::findByClassId(const FUID& id) const {
    if (!id.isValid()) return nullptr;
    return classIds_.lookup({id, nullptr}).record;
}

} // namespace Brimvale
