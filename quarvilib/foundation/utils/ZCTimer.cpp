/*
 * Hands its own address to StartTimer as an integer, which Tick casts back to reach the subclass's
 * YourCallbackFunc; a non-zero fHandle means running.
 */
#include "quarvilib/foundation/utils/ZCTimer.h"

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/Timers.h"

namespace qrQuarviV12_6_0_140::Utils {

ZCTimer::~ZCTimer() {
    Stop();
}

int32_t ZCTimer::Start() {
    if (fHandle != 0) return eNoErr;
    return StartTimer(fInterval, &ZCTimer::Tick, reinterpret_cast<int64_t>(this), fHandle);
}

void ZCTimer::Stop() {
    if (fHandle != 0) StopTimer(fHandle);
}

void ZCTimer::Tick(int64_t timer) {
    reinterpret_cast<ZCTimer*>(timer)->YourCallbackFunc();
}

} // namespace qrQuarviV12_6_0_140::Utils
