#pragma once
// Base of framework objects that can be invalid: an error code and a validity test.

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** An object is usable when IsValidSelf() is true and its error code is 0; callers test both
    right after construction. */
class ZUValidatable {
public:
    explicit ZUValidatable(int32_t errorCode = 0) : fErrorCode(errorCode) {}
    virtual ~ZUValidatable() = default;
    ZUValidatable(const ZUValidatable&) = default;
    ZUValidatable& operator=(const ZUValidatable&) = default;

    virtual bool IsValidSelf() const { return true; }
    int32_t GetErrorCode() const { return fErrorCode; }
    void SetErrorCode(int32_t errorCode) const { fErrorCode = errorCode; }
    bool IsUsable() const { return IsValidSelf() && fErrorCode == 0; }

protected:
    // A validity test may record what it found, also on a const object.
    mutable int32_t fErrorCode;
};

} // namespace qrQuarviV12_6_0_140
