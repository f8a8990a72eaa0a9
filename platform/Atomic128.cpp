/*
 * Asks CPUID leaf 1 whether the processor has cmpxchg16b; without that leaf the answer is false.
 */
#include "platform/Atomic128.h"

#include <cpuid.h>

namespace platform {

#ifndef __GCC_HAVE_SYNC_COMPARE_AND_SWAP_16
#error "16-byte compare-and-swap needs -mcx16"
#endif

bool processorHasCompareExchange16() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ecx & bit_CMPXCHG16B) != 0;
}

} // namespace platform
