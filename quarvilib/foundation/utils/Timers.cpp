/*
 * Runs a plain callback repeatedly on the current run loop, keeping a heap record per timer whose
 * address travels as an integer handle from StartTimer to StopTimer.
 */
#include "quarvilib/foundation/utils/Timers.h"

#include <algorithm>
#include <memory>

#include "platform/RunLoop.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::Utils {
namespace {

/** One running timer; its address is the caller's handle. */
struct TimerRecord {
    ZTTimerCallback callback;
    int64_t refCon;
    std::shared_ptr<platform::RunLoopTimer> timer;
};

} // namespace

int32_t StartTimer(double interval, ZTTimerCallback callback, int64_t refCon, int64_t& handle) {
    // The record exists before its timer because the tick captures the pointer; it must live until
    // StopTimer.
    auto* record = new TimerRecord{callback, refCon, nullptr};
    const platform::Seconds period(std::max(interval, 0.0));
    record->timer = platform::RunLoop::current().addTimer(period, period, [record] {
        if (record->callback != nullptr) record->callback(record->refCon);
    });
    handle = reinterpret_cast<int64_t>(record);
    return eNoErr;
}

int32_t StopTimer(int64_t& handle) {
    if (handle == 0) return eNoErr;
    auto* record = reinterpret_cast<TimerRecord*>(handle);
    // Invalidated before the delete, since a later tick would read a freed record.
    if (record->timer) record->timer->invalidate();
    delete record;
    handle = 0;
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::Utils
