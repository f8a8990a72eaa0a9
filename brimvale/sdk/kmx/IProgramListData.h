#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale {
class IBStream;
}

namespace Brimvale::Kmx {

/** Program data of a controller's or processor's program lists, read and written as streams. */
class IProgramListData : public FUnknown {
public:
    static constexpr FUID iid{0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF};

    virtual tresult supportsProgramData(int32_t listId) = 0;
    virtual tresult writeProgramData(int32_t listId, int32_t programIndex, IBStream* stream) = 0;
    virtual tresult readProgramData(int32_t listId, int32_t programIndex, IBStream* stream) = 0;

protected:
    ~IProgramListData() = default;
};

} // namespace Brimvale::Kmx
