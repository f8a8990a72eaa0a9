#include "brimvale/base/CmIterator.h"

namespace Brimvale {

bool CmIterator::moveTo(const CmObject* object) {
    first();
    while (!done() && current() != object)
        next();
    return true;
}

CmObject* CmIterator::forward(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        next();
    return current();
}

CmObject* CmIterator::backward(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        previous();
    return current();
}

} // namespace Brimvale
