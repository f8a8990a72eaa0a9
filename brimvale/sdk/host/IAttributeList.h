#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

/** Named integers, doubles, UTF-16 texts and byte blocks of a message. Answers 0, or 1 for
    an absent key. */
class IAttributeList : public FUnknown {
public:
    static constexpr FUID iid{0xEC551785, 0x0DAE9352, 0x49B31180, 0x6066E44D};

    virtual tresult setInt(const char* key, int64_t value) = 0;
    virtual tresult getInt(const char* key, int64_t& value) = 0;
    virtual tresult setFloat(const char* key, double value) = 0;
    virtual tresult getFloat(const char* key, double& value) = 0;
    /** Stores a copy of the text up to its terminator. */
    virtual tresult setString(const char* key, const char16_t* text) = 0;
    /** Copies the text into `text`, terminated within `size` (units or bytes, as the
        implementation says). */
    virtual tresult getString(const char* key, char16_t* text, uint32_t size) = 0;
    /** Stores a copy of the bytes. */
    virtual tresult setBinary(const char* key, const void* data, uint32_t size) = 0;
    /** The block, owned by the list, and its size. */
    virtual tresult getBinary(const char* key, const void*& data, uint32_t& size) = 0;

protected:
    ~IAttributeList() = default;
};

} // namespace Brimvale::Kmx
