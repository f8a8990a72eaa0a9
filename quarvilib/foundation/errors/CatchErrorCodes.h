#pragma once
// The boundary of a framework function: inside, a failure is thrown as a plain int error code;
// the public function answers it. No other exception leaves the boundary.

#include <new>

#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140 {

/** Throws `code` as a plain int when it is a failure (not 0). */
inline void ThrowOnError(int code) {
    if (code != eNoErr) throw code;
}

/** Runs `body` (which answers an int error code) and answers its code; a thrown int is answered
    as it is, memory exhaustion as eMemNewFailed and any other exception as eExceptionErr. */
template <typename Body> int CatchErrorCodes(Body&& body) noexcept {
    try {
        return body();
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return eMemNewFailed;
    } catch (...) {
        return eExceptionErr;
    }
}

} // namespace qrQuarviV12_6_0_140
