#include "brimvale/base/FObject.h"

#include <atomic>
#include <cstring>

#include "brimvale/base/Atomic.h"
#include "brimvale/base/IUpdateHandler.h"
#include "brimvale/base/UpdateHandler.h"

namespace Brimvale {

namespace {

FUID makeProcessId() {
    FUID id;
    id.generate();
    return id;
}

// Made during start-up, before any object is asked for it.
[[maybe_unused]] const FUID& gProcessIdAtStart = FObject::interfaceId();

} // namespace

const FUID& FObject::interfaceId() {
    static const FUID id = makeProcessId();
    return id;
}

FObject::~FObject() {
#ifndef NDEBUG
    UpdateHandler::checkNoEntriesLeft(*this);
#endif
}

FObject* FObject::castTo(FUnknown* unknown) {
    if (unknown == nullptr) return nullptr;
    void* obj = nullptr;
    if (unknown->findInterface(interfaceId(), &obj) != kResultOk) return nullptr;
    return static_cast<FObject*>(obj);
}

tresult FObject::findInterface(const FUID& iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (iid == FUnknown::iid) return answerInterface(static_cast<FUnknown*>(this), obj);
    if (iid == IDependent::iid) return answerInterface(static_cast<IDependent*>(this), obj);
    if (iid == interfaceId() && iid.isValid()) return answerInterface(this, obj);
    *obj = nullptr;
    return kNoInterface;
}

uint32_t FObject::retain() {
    return uint32_t(atomicAdd(&refCount_, 1));
}

uint32_t FObject::release() {
    const int32_t count = atomicAdd(&refCount_, -1);
    if (count != 0) return uint32_t(count);
    // Retain and release calls made by the destructor can never reach 0 a second time.
    std::atomic_ref<int32_t>(refCount_).store(kDestroyingCount);
    delete this;
    return 0;
}

bool FObject::isTypeOf(const char* name, bool /*askBase*/) const {
    return isSameName(name, "FObject");
}

bool FObject::isSameName(const char* name, const char* className) {
    return name != nullptr && std::strcmp(name, className) == 0;
}

void FObject::addDependent(IDependent* dependent) {
    if (IUpdateHandler* handler = globalUpdateHandler()) handler->addDependent(this, dependent);
}

void FObject::removeDependent(IDependent* dependent) {
    if (IUpdateHandler* handler = globalUpdateHandler()) handler->removeDependent(this, dependent);
}

void FObject::changed(int32_t message) {
    if (IUpdateHandler* handler = globalUpdateHandler()) {
        handler->triggerUpdates(this, message);
    } else {
        updateDone(message);
    }
}

void FObject::deferUpdate(int32_t message) {
    if (IUpdateHandler* handler = globalUpdateHandler()) {
        handler->deferUpdates(this, message);
    } else {
        updateDone(message);
    }
}

bool FObject::isEqualInstance(FUnknown* other) const {
    return other == static_cast<const FUnknown*>(this);
}

} // namespace Brimvale
