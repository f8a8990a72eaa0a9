/*
 * Classifies component types by looking them up in two fixed tables and derives a default
 * processor from the result. The tables overlap: each type in the network-shell table is also in
 * the native one, so a type can satisfy both predicates.
 */
#include "quarvilib/runtime/ComponentTypes.h"

#include <algorithm>
#include <array>

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr std::array<ZCFourCC, 9> kNativeTypes = {
    kNativeCompType4CC, kNativeOfflineCompType4CC, kFarhostCompType4CC,       kTIGFCompType4CC,
    kTDMGFCompType4CC,  kNativeGFCompType4CC,      kNativeMatrixCompType4CC, kGFMatrixCompType4CC,
    kGFExternalProcessorType4CC,
};

constexpr std::array<ZCFourCC, 6> kFarhostTypes = {
    kFarhostCompType4CC,  kTIGFCompType4CC,     kTDMGFCompType4CC,
    kNativeGFCompType4CC, kGFMatrixCompType4CC, kGFExternalProcessorType4CC,
};

template <std::size_t N> bool Contains(const std::array<ZCFourCC, N>& types, ZCFourCC type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

bool DecideIsNativeFromComponentType(ZCFourCC type) {
    return Contains(kNativeTypes, type);
}

bool DecideIsFarhostFromComponentType(ZCFourCC type) {
    return Contains(kFarhostTypes, type);
}

SProcessorSpec DefaultProcessorForComponentType(ZCFourCC type) {
    // The signature type is absent from the native table and needs its own test. Network-shell
    // types such as kTDMGFCompType4CC, being in that table, also get the PPC family here, not 56k.
    if (type == kNativeSignatureType4CC || DecideIsNativeFromComponentType(type))
        return SProcessorSpec(kProcessorFamilyPPC, kProcessorSpecificGeneric);
    if (type == kTDMCompType4CC || type == kDSPSignatureType4CC)
        return SProcessorSpec(kProcessorFamily56k, kProcessorSpecificGeneric);
    return SProcessorSpec();
}

} // namespace qrQuarviV12_6_0_140
