#pragma once
// Error conversion of the file code: the file-system library's error kinds and the guard
// that keeps every exception inside a file function.

#include <cstdint>
#include <new>

#include <boost/filesystem/exception.hpp>

#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::FM {

/** The framework code of one of the file-system library's fifteen error kinds; -1 for any
    other index. */
int32_t ConvertErrorBoostFileSystem(int index);
/** The error kind of an errno value that the file-system library reported. */
int BoostFileSystemErrorKind(int errnoValue);
/** ConvertErrorBoostFileSystem of the failure's kind, a converted 0 made -1. */
int32_t ConvertFileSystemFailure(const boost::filesystem::filesystem_error& failure);

/** Runs `body` (which answers a code or throws one as a plain integer) and answers its code;
    a library failure answers its converted code, memory exhaustion -4009, anything else -1. */
template <typename Body> int32_t CatchFileErrors(Body&& body) noexcept {
    try {
        return body();
    } catch (int32_t code) {
        return code;
    } catch (const boost::filesystem::filesystem_error& failure) {
        return ConvertFileSystemFailure(failure);
    } catch (const std::bad_alloc&) {
        return eMemOutOfMemory;
    } catch (...) {
        return eGenericErr;
    }
}

} // namespace qrQuarviV12_6_0_140::FM
