#pragma once

#include <cstdint>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Operations over a caller's fixed-capacity UTF-16 buffer (not owned); capacity counts units.
    Copies stop after a copied terminator, and the last unit of the buffer written to is always
    set to 0. */
class FixedWideText final {
public:
    FixedWideText(char16_t* buffer, int32_t capacity) : buffer_(buffer), capacity_(capacity) {}

    /** At most `length` units (all when negative or not below the capacity). */
    void assign(const char16_t* text, int32_t length = -1);
    /** Each byte becomes one unit. */
    void assignAscii(const char* text, int32_t length = -1);
    /** At most this text's capacity of units, terminated within `destinationCapacity`. */
    void copyOut(char16_t* destination, int32_t destinationCapacity) const;
    /** As copyOut, keeping the low byte of each unit. */
    void narrowTo(char* destination, int32_t destinationCapacity) const;
    /** Reads a number (leading white space skipped; no number reads as 0). A negative capacity
        reads up to the terminator. */
    bool parseDouble(double& value) const;
    /** "%.*lf" with `precision` digits, cut to capacity - 1 units. */
    bool formatDouble(double value, int32_t precision);

private:
    int32_t length() const;

    char16_t* buffer_;
    int32_t capacity_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
