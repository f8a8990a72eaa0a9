#pragma once
// While alive, the calling thread's requests for blocks of at least a size fail as when memory
// runs out, so that tests reach the buffers' failure paths.

#include <cstddef>

#include "quarvilib/foundation/utils/ZTPtr.h"

namespace quarvitest {

class FailingZTPtrs final {
public:
    explicit FailingZTPtrs(std::size_t bytes) {
        qrQuarviV12_6_0_140::Utils::SetFailingZTPtrSizeForTesting(bytes);
    }
    ~FailingZTPtrs() { qrQuarviV12_6_0_140::Utils::SetFailingZTPtrSizeForTesting(0); }
    FailingZTPtrs(const FailingZTPtrs&) = delete;
    FailingZTPtrs& operator=(const FailingZTPtrs&) = delete;
};

} // namespace quarvitest
