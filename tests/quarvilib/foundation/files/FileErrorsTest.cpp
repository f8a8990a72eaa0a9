/*
 * Checks the translation of file system failures into the program's own codes. A system error
 * number is first reduced to an error kind, and the kind is then looked up as an index to give the
 * code. CatchFileErrors wraps a whole operation, so that an exception of the library or a thrown
 * code comes out as a return value.
 */
#include "quarvilib/foundation/files/FileErrors.h"

#include <cerrno>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

namespace {

TEST(FileErrorsTest, TheLibrarysErrorKindsHaveTheirCodes) {
    // The position is the error kind. Several kinds may share a code, as 3 and 4 do with -1006.
    const int32_t byIndex[] = {0,     -1,    -1,    -1006, -1006, -1025, -1002, -1002,
                               -1007, -1003, -1028, -1019, -1027, -4009, -4009};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(ConvertErrorBoostFileSystem(i), byIndex[i]) << i;
    // 15 is the first index past the known kinds, so it checks the upper bound exactly.
    for (int outside : {15, -1, 1000})
        EXPECT_EQ(ConvertErrorBoostFileSystem(outside), eGenericErr);

    struct Case {
        int error;
        int32_t code;
    } cases[] = {{ENOENT, eFMFileNotFound},
                 {ENOTDIR, eFMFileNotFound},
                 {EACCES, eFMPermissionErr},
                 {EROFS, eFMPermissionErr},
                 {EEXIST, eFMFileAllreadyExists},
                 {ENOTEMPTY, eFMFileNotEmpty},
                 {EISDIR, eFMIsAFolder},
                 {ENOSPC, eFMDiskFull},
                 {EDQUOT, eFMDiskFull},
                 {EBUSY, eFMBusyErr},
                 {EIO, eFMIOError},
                 {EMFILE, eMemOutOfMemory},
                 {EXDEV, eGenericErr}};
    for (const Case& c : cases)
        EXPECT_EQ(ConvertErrorBoostFileSystem(BoostFileSystemErrorKind(c.error)), c.code) << c.error;
}

TEST(FileErrorsTest, LibraryFailuresAndThrownCodesStayInside) {
    EXPECT_EQ(CatchFileErrors([]() -> int32_t {
                  // Removing something that is not there does not throw, so the failure comes from
                  // file_size on the next line.
                  boost::filesystem::remove("/nonexistent-folder/with/a/file");
                  return boost::filesystem::file_size("/nonexistent-folder/x") ? 0 : 0;
              }),
              eFMFileNotFound);
    // A thrown int is taken as a finished code and returned unchanged.
    EXPECT_EQ(CatchFileErrors([]() -> int32_t { throw int(eFMIsNotAFolder); }), eFMIsNotAFolder);
    EXPECT_EQ(CatchFileErrors([]() -> int32_t { return 0; }), 0);
}

} // namespace
