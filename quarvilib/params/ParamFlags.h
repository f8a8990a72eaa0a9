#pragma once
// The bit numbers of a parameter's 32 flags, as the parameter XML names them.

#include <cstddef>

#include "quarvilib/foundation/utils/TBitVector.h"

namespace qrQuarviV12_6_0_140 {

using ZTParamFlags = TBitVector<unsigned int>;

enum EParamFlagBit : std::size_t {
    eFlagNoDisplay = 1,
    eFlagDisplayOnlyParam = 2,
    eFlagDontUpdateWhileDrag = 3,
    eFlagAlwaysUpdate = 4,
    eFlagDontSaveToPreset = 5,
    eFlagDontReadFromPreset = 6,
    eFlagPositiveTextEntryToNegative = 7,
    /** Set for "DisplayTheSame": the value text is not emptied before display. */
    eFlagKeepValueText = 8,
    eFlagConstantDisabled = 9,
    eFlagAvoidValidation = 10,
    eFlagUnused = 11,
    eFlagNotCyclic = 12,
    eFlagCyclicContinuous = 13,
    eFlagLab = 14,
    eFlagDontRecordUndo = 16,
    eFlagLoadFromHostOnly = 17,
    eFlagSetupsCommon = 18,
};

} // namespace qrQuarviV12_6_0_140
