#include "quarvilib/foundation/errors/ConvertErrorPOSIX.h"

#include <cerrno>

#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140 {

int ConvertErrorPOSIX(int error) {
    switch (error) {
    case 0:
        return eNoErr;
    case ENOENT:
    case ENXIO:
        return eFMFileNotFound;
    case EINTR:
    case EIO:
    case EAGAIN:
        return eFMIOError;
    case EBADF:
        return eFMIllegalOpenFileRef;
    case EACCES:
    case ETXTBSY:
    case EROFS:
    case EOPNOTSUPP:
        return eFMPermissionErr;
    case EFAULT:
        return eMemAddressSpaceError;
    case EEXIST:
        return eFMFileAllreadyExists;
    case ENOTDIR:
        return eFMIsNotAFolder;
    case EISDIR:
    case ESPIPE:
        return eFMIsNotAFile;
    case EINVAL:
        return eFMWrongParameters;
    case EMFILE:
        return eFMTooManyOpenFiles;
    case EFBIG:
        return eFMFileSizeTooBig;
    case ENOSPC:
    case EDQUOT:
        return eFMDiskFull;
    case EPIPE:
        return eFMFileNotOpened;
    case ELOOP:
        return eFMTooManySymlinks;
    case ENAMETOOLONG:
        return eFMPathTooLong;
    default:
        return eGenericErr;
    }
}

int ConvertErrorIOS(int error) {
    switch (error) {
    case 0:
        return eNoErr;
    case -3003:
    case -1102:
        return eFMPermissionErr;
    case -1100:
        return eFMFileNotFound;
    default:
        return eGenericErr;
    }
}

} // namespace qrQuarviV12_6_0_140
