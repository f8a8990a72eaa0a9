/*
 * Builds the wrapper around an accessor whose ownership the caller hands over, and answers null
 * for a null one, so that held() has an object to dereference.
 */
#include "brimvale/effects/dsp/AlgoUniversalAccessor.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

// The conditional picks one of the two members itself, not a copy, so the move fills that pointer
// and the other stays null.
AlgoUniversalAccessor::AlgoUniversalAccessor(std::unique_ptr<AlgoAccessor> accessor, bool single)
    : isFloat(single) {
    (single ? floatAccessor : doubleAccessor) = std::move(accessor);
}

std::unique_ptr<AlgoUniversalAccessor>
AlgoUniversalAccessor::forFloat(std::unique_ptr<AlgoAccessor> accessor) {
    if (!accessor) return nullptr;
    return std::unique_ptr<AlgoUniversalAccessor>(new AlgoUniversalAccessor(std::move(accessor), true));
}

std::unique_ptr<AlgoUniversalAccessor>
AlgoUniversalAccessor::forDouble(std::unique_ptr<AlgoAccessor> accessor) {
    if (!accessor) return nullptr;
    return std::unique_ptr<AlgoUniversalAccessor>(new AlgoUniversalAccessor(std::move(accessor), false));
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
