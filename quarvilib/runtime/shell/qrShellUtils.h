#pragma once
// Small helpers of the plug-in shells: gain and decibels, flags from a plug-in file's resources,
// whether a scan found audio-network components, and the about-box values of the shell.
// Any thread but the render thread: some read files and resources.

#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"

namespace qrQuarviV12_6_0_140 {

namespace FM {
class ZCStPath;
}
namespace ZSC {
class ZCPluginDiskScannerResults;
}
class ZCPluginInstanceProxyForReporter;

namespace qrShellUtils {

/** Gains below kGainFloor give kSilenceInDB. */
inline constexpr double kGainFloor = 6.31e-08;
inline constexpr double kSilenceInDB = -144.0;

double GainTodb(double gain);
double dbToGain(double dB);

/** Whether the plug-in file's resource "Flags" 1 holds a child element called `name`. The
    status of attaching the file's resources; a missing or unreadable resource answers false. */
int GetFlag(ZTNativeDLLRefType* plugin, const char* name, bool& out);

/** Whether one scanned component is of an audio-network type ("gfNT", "gfTI", "gfXP"). 0. */
int IsShellUsesOffload(const ZSC::ZCPluginDiskScannerResults& results, bool& out);

/** Sets "shell_file_name" to the shell file's leaf name and "shell_build_number" to its version
    text, broken after "Compiled by". */
void SetPluginAboutBoxParam(ZCPluginInstanceProxyForReporter& proxy, const FM::ZCStPath& shellPath);

} // namespace qrShellUtils
} // namespace qrQuarviV12_6_0_140
