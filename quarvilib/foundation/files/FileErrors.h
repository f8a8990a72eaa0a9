#pragma once
// Error conversion of the file code: the file-system library's error kinds and the guard
// that keeps every exception inside a file function.

#include <cstdint>

#include <boost/filesystem/exception.hpp>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"

namespace qrQuarviV12_6_0_140::FM {

/** The framework code of one of the file-system library's fifteen error kinds; -1 for any
    other index. */
int32_t ConvertErrorBoostFileSystem(int index);
/** The error kind of an errno value that the file-system library reported. */
int BoostFileSystemErrorKind(int errnoValue);
/** ConvertErrorBoostFileSystem of the failure's kind, a converted 0 made -1. */
int32_t ConvertFileSystemFailure(const boost::filesystem::filesystem_error& failure);

/** Runs `body` (which answers a code or throws one as a plain integer) and answers its code;
    a failure of the file-system library answers its converted code, and every other
    exception stays inside as CatchErrorCodes keeps it. */
template <typename Body> int32_t CatchFileErrors(Body&& body) noexcept {
    return CatchErrorCodes([&]() -> int {
        try {
            return body();
        } catch (const boost::filesystem::filesystem_error& failure) {
            return ConvertFileSystemFailure(failure);
        }
    });
}

} // namespace qrQuarviV12_6_0_140::FM
