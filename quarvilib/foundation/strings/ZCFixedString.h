#pragma once
// The string type of the whole plug-in framework: at most N characters in a buffer inside the
// object, so that building, copying and passing texts never allocates.

#include <cstddef>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"
#include "quarvilib/foundation/strings/ZCFixedStringOperators.h"

namespace qrQuarviV12_6_0_140 {

/** A text of at most N characters; appends, assignments and copies cut at N in silence. Copies
    copy the characters, never the pointers: every object points at its own buffer. */
template <std::size_t N> class ZCFixedString final : public ZCFixedStringBase {
public:
    static constexpr size_type kCapacity = N;

    ZCFixedString() : ZCFixedStringBase(buffer_, N) { clear(); }
    /** A null text gives an empty string. */
    ZCFixedString(const char* text) : ZCFixedString() { ZCFixedStringBase::operator=(text); }
    ZCFixedString(const ZCFixedStringBase& other) : ZCFixedString() { ZCFixedStringBase::operator=(other); }
    ZCFixedString(const ZCFixedString& other) : ZCFixedString() { ZCFixedStringBase::operator=(other); }

    ZCFixedString& operator=(const ZCFixedString& other) {
        ZCFixedStringBase::operator=(other);
        return *this;
    }
    ZCFixedString& operator=(const ZCFixedStringBase& other) {
        ZCFixedStringBase::operator=(other);
        return *this;
    }
    ZCFixedString& operator=(const char* text) {
        ZCFixedStringBase::operator=(text);
        return *this;
    }

private:
    char buffer_[N + 1];
};

} // namespace qrQuarviV12_6_0_140
