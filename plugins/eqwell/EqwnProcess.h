#pragma once
// The equaliser's native process code: per channel a cascade of N biquad sections whose
// coefficients glide towards the targets of the coefficient block, a bypass cross-fade towards
// the dry input and a running output peak. Audio thread: no allocation, no lock, no call out.
#include <cstdint>

#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"
#include "quarvilib/runtime/src/QuarviSoundBuf.h"

namespace qrQuarviV12_6_0_140::Eqwell {

using ZPAPI_PROCESS_MEMORY::ExternStruct;
using ZPAPI_PROCESS_MEMORY::QuarviSoundBuf;
using ZPAPI_PROCESS_MEMORY::sNativeShellInfo;

/** Snap threshold of a current coefficient to its target; after a reset every coefficient snaps. */
constexpr double kSnapThreshold = 1e-8;
constexpr double kResetSnapThreshold = 1e8;
/** Mix ends: above kMixFullEnd while bypassed it becomes 1, below kMixClearEnd while not it becomes 0. */
constexpr double kMixFullEnd = 0.9999;
constexpr double kMixClearEnd = 1e-4;
/** Added to the mono input and to every section's feed-forward sum: no denormal histories. */
constexpr double kAntiDenormal = 1e-30;

/** The exports' type is the shared ZPAPI_PROCESS_MEMORY::NativeProcessFunction (blocks as void*).
    The mono body for N bands; does not touch the count result. */
template <int N>
void ProcessEQMono(QuarviSoundBuf* inputs, int inputCount, int frames, QuarviSoundBuf* outputs, int outputCount,
                   int* processed, char* coefs, char* states, ExternStruct* externs, sNativeShellInfo* shell);
/** The stereo body for N bands; does not touch the count result. */
template <int N>
void ProcessEQ(QuarviSoundBuf* inputs, int inputCount, int frames, QuarviSoundBuf* outputs, int outputCount,
               int* processed, char* coefs, char* states, ExternStruct* externs, sNativeShellInfo* shell);

} // namespace qrQuarviV12_6_0_140::Eqwell

#define EQWELL_PROCESS_SIGNATURE(name)                                                                              \
    void name(qrQuarviV12_6_0_140::Eqwell::QuarviSoundBuf* inputs, int inputCount, int frames,                    \
              qrQuarviV12_6_0_140::Eqwell::QuarviSoundBuf* outputs, int outputCount, int* processed, void* coefs, \
              void* states, qrQuarviV12_6_0_140::Eqwell::ExternStruct* externs,                                    \
              qrQuarviV12_6_0_140::Eqwell::sNativeShellInfo* shell)

extern "C" {
EQWELL_PROCESS_SIGNATURE(Eqw1Mproc);
EQWELL_PROCESS_SIGNATURE(Eqw2Mproc);
EQWELL_PROCESS_SIGNATURE(Eqw3Mproc);
EQWELL_PROCESS_SIGNATURE(Eqw4Mproc);
EQWELL_PROCESS_SIGNATURE(Eqw6Mproc);
EQWELL_PROCESS_SIGNATURE(Eqw8Mproc);
EQWELL_PROCESS_SIGNATURE(EqwnMproc);
EQWELL_PROCESS_SIGNATURE(Eqw1Sproc);
EQWELL_PROCESS_SIGNATURE(Eqw2Sproc);
EQWELL_PROCESS_SIGNATURE(Eqw3Sproc);
EQWELL_PROCESS_SIGNATURE(Eqw4Sproc);
EQWELL_PROCESS_SIGNATURE(Eqw6Sproc);
EQWELL_PROCESS_SIGNATURE(Eqw8Sproc);
EQWELL_PROCESS_SIGNATURE(EqwnSproc);
}
