/*
 * Adapts a mapping to the reference-counted value transformer interface, forwarding both
 * conversions to it and optionally limiting the normalized input first. The creator holds the
 * first reference, and the release that brings the count to 0 deletes the object together with its
 * mapping.
 */
#pragma once
// A controller value transformer over one of the reverb's mappings.

#include <algorithm>
#include <atomic>
#include <memory>

#include "brimvale/base/Binding/IValueTransformer.h"
#include "brimvale/effects/pluginset/FFXMapping.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** Reference-counted (starts at 1); owns its mapping. */
class MappingTransformer : public Binding::IValueTransformer {
public:
    tresult findInterface(const FUID& iid, void** obj) override {
        if (obj == nullptr) return kInvalidArgument;
        if (iid == FUnknown::iid || iid == IValueTransformer::iid) {
            retain();
            *obj = static_cast<IValueTransformer*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t retain() override { return uint32_t(refCount.fetch_add(1, std::memory_order_relaxed) + 1); }
    uint32_t release() override {
        // Acquire-release order makes other threads' earlier use of the object visible before the
        // deletion. The count is kept in a local because no member may be read after delete.
        const int32_t left = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return uint32_t(left);
    }
    float toNormalized(float plain) override { return mapping->toNormalized(plain); }
    // With clampInput set, 1.2 is mapped as 1.0; toNormalized passes its argument unchanged.
    float toPlain(float normalized) override {
        return mapping->toPlain(clampInput ? std::clamp(normalized, 0.0f, 1.0f) : normalized);
    }

protected:
    MappingTransformer(std::unique_ptr<FFXMapping> owned, bool clamped)
        : mapping(std::move(owned)), clampInput(clamped) {}
    virtual ~MappingTransformer() = default;

private:
    std::atomic<int32_t> refCount{1};
    std::unique_ptr<FFXMapping> mapping;
    bool clampInput;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
