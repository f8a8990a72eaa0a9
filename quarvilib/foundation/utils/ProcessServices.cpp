#include "quarvilib/foundation/utils/ProcessServices.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "platform/SystemInfo.h"

namespace qrQuarviV12_6_0_140::Utils {

uint64_t UtilitiesManagerInitFlags = 0;

uint32_t GetCurrentProcessID() {
    return platform::SystemInfo::processId();
}

int Sleep(uint32_t milliseconds) {
    const timespec duration{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1'000'000};
    return nanosleep(&duration, nullptr);
}

void DefaultSystemBeep() {
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) std::fprintf(stderr, "QuarviLib: no system beep on this platform\n");
}

int Init(uint64_t flags) {
    UtilitiesManagerInitFlags = flags;
    return 0;
}

uint64_t GetInitFlags() {
    return UtilitiesManagerInitFlags;
}

} // namespace qrQuarviV12_6_0_140::Utils
