/*
 * Implements the interface-facing attribute list: typed setters and getters keyed by name, working
 * on the single member list_. Callers can create it by either of two interface ids, whose nameless
 * records share one creation function. Byte blocks and foreign interfaces are stored as Cm
 * objects, and objectNamed is the common way back to them. Pointers handed out by the getters
 * carry no extra reference, so they last only while the entry keeps its value.
 */
#include "brimvale/base/FAttributeListImp.h"

#include "brimvale/base/CmBuffer.h"
#include "brimvale/base/CmDelegatingUnknown.h"

namespace Brimvale {

namespace {

FUnknown* createAsInterface() {
    auto* list = new FAttributeListImp;
    // The class reaches FUnknown through CmObject as well as IAttributeList2, so the cast has to
    // name the branch the creator gets.
    return static_cast<IAttributeList2*>(list);
}

} // namespace

constinit MetaClass FAttributeListImp::classRecord{MetaClass::Listed{}, "FAttributeListImp", nullptr,
                                                   &CmObject::classRecord};
constinit MetaClass FAttributeListImp::listIdRecord{MetaClass::Listed{}, nullptr, IAttributeList::iid,
                                                    &createAsInterface, nullptr};
constinit MetaClass FAttributeListImp::list2IdRecord{MetaClass::Listed{}, nullptr, IAttributeList2::iid,
                                                     &createAsInterface, nullptr};

tresult FAttributeListImp::findInterface(const FUID& iid, void** obj) {
    if (iid == IAttributeList::iid || iid == IAttributeList2::iid)
        return answerInterface(static_cast<IAttributeList2*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

int64_t FAttributeListImp::getInt(const char* name) {
    FStringIDAttribute* entry = list_.find(name);
    // A missing name and a value that is no integer both answer 0. Text is scanned, so "42" gives
    // 42, but a double of 2.5 gives 0.
    return entry != nullptr ? entry->getInt64() : 0;
}

bool FAttributeListImp::getInt(const char* name, int64_t& value) {
    FStringIDAttribute* entry = list_.find(name);
    if (entry == nullptr) return false;
    // True means only that the name exists; for a double entry the value is still set to 0.
    value = entry->getInt64();
    return true;
}

double FAttributeListImp::getFloat(const char* name) {
    FStringIDAttribute* entry = list_.find(name);
    return entry != nullptr ? entry->getDouble() : 0;
}

bool FAttributeListImp::getFloat(const char* name, double& value) {
    FStringIDAttribute* entry = list_.find(name);
    if (entry == nullptr) return false;
    value = entry->getDouble();
    return true;
}

const char16_t* FAttributeListImp::getString(const char* name) {
    FStringIDAttribute* entry = list_.find(name);
    return entry != nullptr ? entry->getString16() : nullptr;
}

void FAttributeListImp::copyTo(IAttributeList2* target) {
    if (target == nullptr) return;
    for (int32_t i = 0; i < list_.count(); ++i) {
        FStringIDAttribute* entry = list_.at(i);
        if (entry == nullptr) continue;
        // Object, interface and binary entries match none of the three tests and are skipped.
        // Entries the target already has under other names are not removed here.
        const uint16_t flags = entry->flags();
        if ((flags & FAttributeValue::kString) != 0) {
            target->setString(entry->name(), entry->getString16());
        } else if ((flags & FAttributeValue::kDouble) != 0) {
            target->setFloat(entry->name(), entry->getDouble());
        } else if ((flags & FAttributeValue::kInteger) != 0) {
            target->setInt(entry->name(), entry->getInt64());
        }
    }
}

bool FAttributeListImp::setBinary(const char* name, const void* data, uint32_t size) {
    if (data == nullptr || size == 0 || name == nullptr) return false;
    auto* block = new CmBuffer(data, size);
    // getBinary and getBinaryData report the fill size, so it must cover the whole block.
    block->setFillSize(size);
    return list_.setObject(name, block, FStrIDAttributeList::kOwned);
}

CmObject* FAttributeListImp::objectNamed(const char* name) const {
    FStringIDAttribute* entry = list_.find(name);
    if (entry == nullptr) return nullptr;
    if (CmObject* object = entry->getObject()) return object;
    FUnknown* unknown = entry->getInterface();
    return unknown != nullptr ? CmObject::castFrom(unknown) : nullptr;
}

bool FAttributeListImp::getBinary(const char* name, const void*& data, uint32_t& size) {
    auto* block = dynamic_cast<CmBuffer*>(objectNamed(name));
    if (block == nullptr) return false;
    data = block->data();
    size = block->fillSize();
    return true;
}

const void* FAttributeListImp::getBinaryData(const char* name, uint32_t minimum) {
    auto* block = dynamic_cast<CmBuffer*>(objectNamed(name));
    // A block of 16 bytes satisfies a minimum of 16; a minimum of 17 gives null.
    return block != nullptr && block->fillSize() >= minimum ? block->data() : nullptr;
}

bool FAttributeListImp::setObject(const char* name, FUnknown* object) {
    if (object == nullptr) return list_.setObject(name, nullptr, 0);
    if (CmObject* cm = CmObject::castFrom(object)) return list_.setObject(name, cm, 0);
    auto* wrapper = new CmDelegatingUnknown(object);
    object->release(); // the wrapper holds its own reference in place of the caller's
    return list_.setObject(name, wrapper, FStrIDAttributeList::kOwned);
}

FUnknown* FAttributeListImp::getObject(const char* name) {
    CmObject* object = objectNamed(name);
    // No reference is added for the caller. A foreign interface comes back as its wrapper, not as
    // the pointer given to setObject.
    return object != nullptr ? static_cast<FObject*>(object) : nullptr;
}

} // namespace Brimvale
