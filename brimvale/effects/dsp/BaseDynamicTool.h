#pragma once
// The base of the filter tools that the DSP blocks own.

#include <cstdint>

#include "brimvale/effects/dsp/Dsp.h"

namespace Brimvale::DSP::Tool::inline BRIMVALE_SIDE {

using Brimvale::Kmx::kAppSide;

/** A tool with an active flag; derived tools allocate their buffers in prepare and zero their
    filter state in clearState. */
class BaseDynamicTool {
public:
    virtual ~BaseDynamicTool() = default;

    /** Sets the active flag; derived tools answer non-zero when an allocation failed. */
    virtual int32_t prepare() {
        active = true;
        return 0;
    }
    /** Clears the active flag. */
    virtual int32_t release() {
        active = false;
        return 0;
    }
    /** Zeroes the filter state. */
    virtual void clearState() {}

    bool isActive() const { return active; }

protected:
    bool active = false;
};

} // namespace Brimvale::DSP::Tool::inline BRIMVALE_SIDE
