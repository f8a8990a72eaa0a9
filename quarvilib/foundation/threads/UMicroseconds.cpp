#include "quarvilib/foundation/threads/UMicroseconds.h"

#include "platform/HostTime.h"

namespace qrQuarviV12_6_0_140 {

void UMicroseconds::ReadTime() {
    microseconds_ = int64_t(platform::hostTime() / 1000);
}

} // namespace qrQuarviV12_6_0_140
