#pragma once
// Which of a plug-in's two setups a value belongs to.

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** Setup A ("SETUP_A") or B ("SETUP_B"); -1 given to an operation means the active setup. */
enum EPluginSetup : int32_t { eCurrentSetup = -1, eSetupA = 0, eSetupB = 1 };

/** The number of setups every parameter keeps values for. */
inline constexpr int kNumSetups = 2;

} // namespace qrQuarviV12_6_0_140
