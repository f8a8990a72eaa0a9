#include "quarvilib/foundation/threads/UMicrosecondsAccumulator.h"

namespace qrQuarviV12_6_0_140 {

void UMicrosecondsAccumulator::Stop() {
    UMicroseconds now;
    now.ReadTime();
    total_ += now - start_;
    ++intervals_;
}

void UMicrosecondsAccumulator::Clear() {
    start_ = UMicroseconds();
    total_ = 0;
    intervals_ = 0;
}

} // namespace qrQuarviV12_6_0_140
