#pragma once
// Receives an 8-bit text from a callee.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** A place a callee writes an 8-bit text into. */
class IStringResult : public FUnknown {
public:
    static constexpr FUID iid{0x550798BC, 0x872049DB, 0x84920A15, 0x3B50B7A8};

    /** Assigns the terminated 8-bit text. */
    virtual void setText(const char* text) = 0;

protected:
    ~IStringResult() = default;
};

} // namespace Brimvale
