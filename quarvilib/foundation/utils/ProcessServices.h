#pragma once
// The platform and the process: platform tests, the process id, sleeping, the system beep and
// the utilities' initialisation flags.

#include <cstdint>

namespace qrQuarviV12_6_0_140::Utils {

/** The flags Init stored; 0 when the library is loaded. Set once at framework start-up, before
    other threads read it. */
extern uint64_t UtilitiesManagerInitFlags;

/** The framework runs as on its touch platform. */
inline bool IsIOS() {
    return true;
}
inline bool IsMac() {
    return false;
}
inline bool IsWindows() {
    return false;
}

uint32_t GetCurrentProcessID();
/** Sleeps; 0 when the whole time elapsed, -1 when a signal cut it short. */
int Sleep(uint32_t milliseconds);
/** There is no system sound: does nothing, and says so once on the error output. */
void DefaultSystemBeep();

/** Stores the flags; answers 0. */
int Init(uint64_t flags);
uint64_t GetInitFlags();

} // namespace qrQuarviV12_6_0_140::Utils
