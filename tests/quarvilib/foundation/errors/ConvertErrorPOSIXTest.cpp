#include "quarvilib/foundation/errors/ConvertErrorPOSIX.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "quarvilib/foundation/errors/ErrorCodes.h"

using namespace qrQuarviV12_6_0_140;

TEST(ConvertErrorPOSIX, MapsThisSystemsErrnoNames) {
    struct Case {
        const char* name;
        int error;
        int code;
    };
    const Case cases[] = {
        {"none", 0, eNoErr},
        {"ENOENT", ENOENT, eFMFileNotFound},
        {"ENXIO", ENXIO, eFMFileNotFound},
        {"EINTR", EINTR, eFMIOError},
        {"EIO", EIO, eFMIOError},
        {"EAGAIN", EAGAIN, eFMIOError},
        {"EWOULDBLOCK", EWOULDBLOCK, eFMIOError},
        {"EBADF", EBADF, eFMIllegalOpenFileRef},
        {"EACCES", EACCES, eFMPermissionErr},
        {"ETXTBSY", ETXTBSY, eFMPermissionErr},
        {"EROFS", EROFS, eFMPermissionErr},
        {"EOPNOTSUPP", EOPNOTSUPP, eFMPermissionErr},
        {"ENOTSUP", ENOTSUP, eFMPermissionErr},
        {"EFAULT", EFAULT, eMemAddressSpaceError},
        {"EEXIST", EEXIST, eFMFileAllreadyExists},
        {"ENOTDIR", ENOTDIR, eFMIsNotAFolder},
        {"EISDIR", EISDIR, eFMIsNotAFile},
        {"ESPIPE", ESPIPE, eFMIsNotAFile},
        {"EINVAL", EINVAL, eFMWrongParameters},
        {"EMFILE", EMFILE, eFMTooManyOpenFiles},
        {"EFBIG", EFBIG, eFMFileSizeTooBig},
        {"ENOSPC", ENOSPC, eFMDiskFull},
        {"EDQUOT", EDQUOT, eFMDiskFull},
        {"EPIPE", EPIPE, eFMFileNotOpened},
        {"ELOOP", ELOOP, eFMTooManySymlinks},
        {"ENAMETOOLONG", ENAMETOOLONG, eFMPathTooLong},
        {"EPERM", EPERM, eGenericErr},
        {"ENOMEM", ENOMEM, eGenericErr},
        {"negative", -1, eGenericErr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertErrorPOSIX(c.error), c.code) << c.name;
}

TEST(ConvertErrorPOSIX, AnotherPlatformsNumbersAreNotThisOnes) {
    // 35, 62, 63, 69 and 102 are EAGAIN, ELOOP, ENAMETOOLONG, EDQUOT and EOPNOTSUPP elsewhere;
    // here they name other errors.
    for (int number : {35, 62, 63, 69, 102}) {
        ASSERT_NE(number, EAGAIN);
        EXPECT_EQ(ConvertErrorPOSIX(number), eGenericErr) << number;
    }
}
