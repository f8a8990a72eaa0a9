#pragma once
// The 16-byte identifier of interfaces, classes and objects.

#include <cstdint>

namespace Brimvale {

/** Four 32-bit words stored most significant byte first; all zero means "not set". */
class FUID {
public:
    /** The invalid (all zero) id. */
    constexpr FUID() = default;
    constexpr FUID(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4) { assign(w1, w2, w3, w4); }
    /** The 16 bytes as stored; null gives the invalid id. */
    explicit FUID(const uint8_t* bytes);

    constexpr void assign(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4) {
        const uint32_t words[4] = {w1, w2, w3, w4};
        for (int i = 0; i < 16; ++i)
            data_[i] = uint8_t(words[i / 4] >> (24 - 8 * (i % 4)));
    }
    /** A new random id from the platform; false and unchanged when none can be made. */
    bool generate();

    bool isValid() const;
    bool isEqual(const FUID& other) const { return *this == other; }
    constexpr bool operator==(const FUID& other) const = default;

    uint32_t word1() const { return word(0); }
    uint32_t word2() const { return word(1); }
    uint32_t word3() const { return word(2); }
    uint32_t word4() const { return word(3); }
    /** Any of the pointers may be null. */
    void toWords(uint32_t* w1, uint32_t* w2, uint32_t* w3, uint32_t* w4) const;
    void copyBytesTo(uint8_t out[16]) const;
    /** (word1 + word2 + word3 + word4) modulo `range` in unsigned 32-bit arithmetic; the sum for 0. */
    uint32_t hashCode(uint32_t range) const;

    /** 32 upper-case hex digits, byte 0 first; `out` holds 33 bytes. Null does nothing. */
    void toString(char* out) const;
    /** Reads exactly 32 characters as 16 digit pairs; false and unchanged for a null text or any
        other length. Digits are not validated: a pair that does not begin with one reads as 0. */
    bool fromString(const char* text);

    /** The attribute form: the four words as lower-case hex groups joined by '-'
        ("00000000-00000000-c0000000-00000046"); `out` holds 36 bytes. */
    void toAttributeText(char* out) const;
    /** Reads the attribute form, upper- or lower-case, or the 32-digit form; false and unchanged
        for anything else. */
    bool fromAttributeText(const char* text);

private:
    uint32_t word(int index) const;
    bool readDashedGroups(const char* text, uint32_t words[4]) const;

    uint8_t data_[16] = {};
};

} // namespace Brimvale
