#pragma once

#include "brimvale/base/CmObject.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/IAttributeList.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** A message's attribute list over the base library's attribute container. */
class KmxAttributeList final : public CmObject, public IAttributeList {
    BRIMVALE_CLASS(KmxAttributeList, CmObject)
public:
    KmxAttributeList();
    ~KmxAttributeList() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    /** A new list with copies of all attributes. */
    CmObject* clone() const override;

    tresult setInt(const char* key, int64_t value) override;
    /** 1 and 0 written when the key holds another type. */
    tresult getInt(const char* key, int64_t& value) override;
    tresult setFloat(const char* key, double value) override;
    tresult getFloat(const char* key, double& value) override;
    tresult setString(const char* key, const char16_t* text) override;
    /** `size` counts bytes; copies at most size / 2 - 1 units and a terminator, widening 8-bit
        text. 1 for a null destination, size below 2 or a key without text. */
    tresult getString(const char* key, char16_t* text, uint32_t size) override;
    tresult setBinary(const char* key, const void* data, uint32_t size) override;
    tresult getBinary(const char* key, const void*& data, uint32_t& size) override;

    FAttributes& values() { return *values_; }

private:
    FAttributes* values_; // one reference
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
