#pragma once

namespace qrQuarviV12_6_0_140 {

/** The framework error code of an errno value of this system (named, never numbered as on
    another platform): 0 for 0, eGenericErr for a value without its own code. */
int ConvertErrorPOSIX(int error);

/** The framework error code of a platform error: permission and missing-file codes keep their
    meaning, anything else is eGenericErr; 0 for 0. */
int ConvertErrorIOS(int error);

} // namespace qrQuarviV12_6_0_140
