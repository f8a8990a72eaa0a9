#pragma once
// The number converters the host hands the plug-in: values to and from process words. Each
// answers the bytes it wrote or read.
// No state and no allocation: the plug-in calls them on any thread, the render thread too.
#include <cstdint>

#include "hostrel/host/HostrelExport.h"

namespace qrQuarviV12_6_0_140 {

/** A 32-bit float. */
HOSTREL_API int Double_to_DSP(double value, void* destination);
HOSTREL_API int DSP_to_Double(const void* source, double& value);
/** A 32-bit int, unchanged. */
HOSTREL_API int Long_to_DSP(int32_t value, void* destination);
HOSTREL_API int DSP_to_Long(const void* source, int32_t& value);
/** Signed 1.31 fixed point: limited to the range, rounded half up; NaN gives the lowest value. */
HOSTREL_API int Double_to_DSPFix(double value, void* destination);
HOSTREL_API int DSPFix_to_Double(const void* source, double& value);
/** An 8-byte double; the second pointer is not used. */
HOSTREL_API int Double_to_DNative(double value, void* destination, void* second);
HOSTREL_API int DNative_to_Double(const void* source, const void* second, double& value);

} // namespace qrQuarviV12_6_0_140
