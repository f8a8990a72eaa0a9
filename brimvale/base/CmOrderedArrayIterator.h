#pragma once
// The iterator of the Cm ordered array.

#include "brimvale/base/CmArrayIterator.h"

namespace Brimvale {

/** As CmArrayIterator, except that forward and backward step one by one and stop once done. */
class CmOrderedArrayIterator final : public CmArrayIterator {
public:
    using CmArrayIterator::CmArrayIterator;

    CmObject* forward(int32_t n) override { return CmIterator::forward(n); }
    CmObject* backward(int32_t n) override { return CmIterator::backward(n); }
};

} // namespace Brimvale
