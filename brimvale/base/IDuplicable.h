#pragma once
// The interface of components that can make a copy of themselves.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** Answers a new copy of the object; copying an owned interface value of an attribute uses it. */
class IDuplicable : public FUnknown {
public:
    static constexpr FUID iid{0xD45406B9, 0x3A2D4443, 0x9DAD9BA9, 0x85A1454B};

    /** A new copy with one reference for the caller, or null. */
    virtual FUnknown* duplicate() = 0;

protected:
    ~IDuplicable() = default;
};

} // namespace Brimvale
