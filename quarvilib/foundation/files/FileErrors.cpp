#include "quarvilib/foundation/files/FileErrors.h"

#include <cerrno>

namespace qrQuarviV12_6_0_140::FM {
namespace {

/** The library's error kinds, in the order of its table. */
enum ErrorKind {
    kNoError,
    kSystemError,
    kOtherError,
    kSecurityError,
    kReadOnlyError,
    kIOError,
    kPathError,
    kNotFound,
    kBusy,
    kAlreadyExists,
    kNotEmpty,
    kIsAFolder,
    kOutOfSpace,
    kOutOfMemory,
    kOutOfResources,
    kKindCount
};

constexpr int32_t kCodeOfKind[kKindCount] = {
    eNoErr,          eGenericErr,     eGenericErr,     eFMPermissionErr, eFMPermissionErr,
    eFMIOError,      eFMFileNotFound, eFMFileNotFound, eFMBusyErr,       eFMFileAllreadyExists,
    eFMFileNotEmpty, eFMIsAFolder,    eFMDiskFull,     eMemOutOfMemory,  eMemOutOfMemory,
};

} // namespace

int32_t ConvertErrorBoostFileSystem(int index) {
    return index >= 0 && index < kKindCount ? kCodeOfKind[index] : eGenericErr;
}

int BoostFileSystemErrorKind(int errnoValue) {
    switch (errnoValue) {
    case 0:
        return kNoError;
    case EACCES:
    case EPERM:
        return kSecurityError;
    case EROFS:
        return kReadOnlyError;
    case EIO:
        return kIOError;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kPathError;
    case ENOENT:
        return kNotFound;
    case EBUSY:
    case ETXTBSY:
        return kBusy;
    case EEXIST:
        return kAlreadyExists;
    case ENOTEMPTY:
        return kNotEmpty;
    case EISDIR:
        return kIsAFolder;
    case ENOSPC:
    case EDQUOT:
        return kOutOfSpace;
    case ENOMEM:
        return kOutOfMemory;
    case EMFILE:
    case ENFILE:
    case EAGAIN:
        return kOutOfResources;
    default:
        return kOtherError;
    }
}

int32_t ConvertFileSystemFailure(const boost::filesystem::filesystem_error& failure) {
    const int32_t code = ConvertErrorBoostFileSystem(BoostFileSystemErrorKind(failure.code().value()));
    return code == 0 ? eGenericErr : code;
}

} // namespace qrQuarviV12_6_0_140::FM
