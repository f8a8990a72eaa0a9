#pragma once
// The value record that the attribute-set interface passes values in.

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** A flags word and an 8-byte value. With the owner flag the record owns its value: a text is
    freed as an array, an object released, when the record gets a new value or is destroyed. */
struct FAttrVariant {
    static constexpr uint16_t kInteger = 0x01;
    static constexpr uint16_t kFloat = 0x02;
    static constexpr uint16_t kString8 = 0x04;
    static constexpr uint16_t kObject = 0x08;
    static constexpr uint16_t kOwner = 0x10;
    static constexpr uint16_t kString16 = 0x20;

    FAttrVariant() = default;
    FAttrVariant(const FAttrVariant&) = delete;
    FAttrVariant& operator=(const FAttrVariant&) = delete;
    ~FAttrVariant() { reset(); }

    /** Frees an owned value, then clears the record. */
    void reset();
    void setInt(int64_t value);
    void setFloat(double value);
    /** The text pointer itself; with `owned` a heap array that the record frees. */
    void setString8(const char* text, bool owned);
    void setString16(const char16_t* text, bool owned);
    /** With `owned` the record carries a reference of the object's that it releases. */
    void setObject(FUnknown* object, bool owned);

    uint16_t flags = 0;
    union {
        int64_t intValue = 0;
        double floatValue;
        const char* string8;
        const char16_t* string16;
        FUnknown* object;
    };
};

} // namespace Brimvale
