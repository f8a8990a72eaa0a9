#pragma once

#include <atomic>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The reference counting of an object that implements one interface without being an FObject:
    an atomic count starting at 1; the last release deletes the object. */
template <class Interface> class LightObject : public Interface {
public:
    LightObject() = default;
    LightObject(const LightObject&) = delete;
    LightObject& operator=(const LightObject&) = delete;

    /** Answers the object for the FUnknown id and the interface's own id; else -1 and null. */
    tresult findInterface(const FUID& iid, void** obj) override {
        if (iid == FUnknown::iid || iid == Interface::iid) {
            retain();
            *obj = static_cast<Interface*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t retain() override { return uint32_t(refCount_.fetch_add(1) + 1); }
    uint32_t release() override {
        const int32_t count = refCount_.fetch_sub(1) - 1;
        if (count == 0) delete this;
        return uint32_t(count);
    }

protected:
    virtual ~LightObject() = default;

private:
    std::atomic<int32_t> refCount_{1};
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
