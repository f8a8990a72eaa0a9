#pragma once
// The framework's error codes: 0 is success, failures are negative. Codes that are not
// listed here (for example -5016 or -13557) are valid codes without a name.

#include "quarvilib/foundation/errors/ErrorCodeList.h"

namespace qrQuarviV12_6_0_140 {

#define QUARVI_ERROR_ENUMERATOR(name, code) name = code,
/** Every named code; a function answers one of these or an unnamed code as a plain int. */
enum ZEErrorCode : int { QUARVI_ERROR_CODES(QUARVI_ERROR_ENUMERATOR) };
#undef QUARVI_ERROR_ENUMERATOR

} // namespace qrQuarviV12_6_0_140
