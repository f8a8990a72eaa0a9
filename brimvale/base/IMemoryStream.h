#pragma once
// Marks a byte stream held in memory.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** No operations of its own: answering it says the stream is a memory stream. */
class IMemoryStream : public FUnknown {
public:
    static constexpr FUID iid{0x0E7533ED, 0x80DA4E2B, 0x9DC36529, 0xC404A5DF};

protected:
    ~IMemoryStream() = default;
};

} // namespace Brimvale
