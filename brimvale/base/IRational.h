#pragma once
// A fraction of two 64-bit integers reached through FUnknown.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** Numerator and denominator, stored as given. */
class IRational : public FUnknown {
public:
    static constexpr FUID iid{0x94F7B7B9, 0x6A4B4DC6, 0xBB2BEF48, 0x7D9EEF7D};

    virtual void set(int64_t numerator, int64_t denominator) = 0;
    virtual int64_t getNumerator() = 0;
    virtual int64_t getDenominator() = 0;

protected:
    ~IRational() = default;
};

} // namespace Brimvale
