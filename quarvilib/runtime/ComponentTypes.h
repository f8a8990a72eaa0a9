#pragma once
// The component-type codes an algorithm decides its code, its shell and its processor by.
// Any thread: constants and pure functions.
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/scan/ProcessorFamilies.h"

namespace qrQuarviV12_6_0_140 {

inline constexpr ZCFourCC kZeroFourCC(0u);
inline constexpr ZCFourCC kAnyCompType4CC(0x2A2A2A2Au);
inline constexpr ZCFourCC kTDMCompType4CC(0x70445049u);            // "pDPI"
inline constexpr ZCFourCC kNativeCompType4CC(0x72615049u);         // "raPI"
inline constexpr ZCFourCC kNativeOfflineCompType4CC(0x6F665049u);  // "ofPI"
inline constexpr ZCFourCC kFarhostCompType4CC(0x66685049u);        // "fhPI"
inline constexpr ZCFourCC kNativeSignatureType4CC(0x7369674Eu);    // "sigN"
inline constexpr ZCFourCC kDSPSignatureType4CC(0x73696744u);       // "sigD"
inline constexpr ZCFourCC kTIGFCompType4CC(0x67665449u);           // "gfTI"
inline constexpr ZCFourCC kTDMGFCompType4CC(0x67664453u);          // "gfDS"
inline constexpr ZCFourCC kNativeGFCompType4CC(0x67664E54u);       // "gfNT"
inline constexpr ZCFourCC kNativeMatrixCompType4CC(0x6D784E54u);   // "mxNT"
inline constexpr ZCFourCC kGFMatrixCompType4CC(0x6D784648u);       // "mxFH"
inline constexpr ZCFourCC kGFExternalProcessorType4CC(0x67665850u); // "gfXP"
inline constexpr ZCFourCC kKMX3CompType4CC(0x4B4D5833u);           // "KMX3"
inline constexpr ZCFourCC kQuarviManufacturerIDCompType4CC(0x6B735152u); // "ksQR"

/** One of the nine native component types. */
bool DecideIsNativeFromComponentType(ZCFourCC type);
/** One of the six component types of the network shell. */
bool DecideIsFarhostFromComponentType(ZCFourCC type);
/** Family 2 for the native and signature types, family 1 for "pDPI" and "sigD" (both specific
    0); no family and no model for every other type. */
SProcessorSpec DefaultProcessorForComponentType(ZCFourCC type);

} // namespace qrQuarviV12_6_0_140
