/*
 * Checks the buffers that present a file as memory, one for reading and one for writing. The
 * reader takes in a file when it is constructed and reports trouble through its error code, even
 * when the file shrinks later on. The writer offers memory of a fixed size, and the tests look at
 * the file after the writer's scope has ended, when its bytes must be on disk.
 */
#include "quarvilib/foundation/files/ZCStFileReadMemObj.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStFileWriteMemObj.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

namespace {

namespace pfs = platform::fs;

class FileMappedBuffersTest : public ::testing::Test {
protected:
    ZCStPath at(const char* name) const { return ZCStPath(ZCStPath(home.path().c_str()), name); }
    std::filesystem::path disk(const char* name) const { return home.path() / name; }
    // Uses the size and not a terminator, so zero bytes and unterminated content compare
    // correctly.
    static std::string bytesOf(const Utils::ZCStConstMemObj& buffer) {
        return std::string(static_cast<const char*>(buffer.GetPtr()), buffer.GetPtrSize());
    }
    tonaro::testing::TempHome home;
};

TEST_F(FileMappedBuffersTest, SmallAndLargeFilesReadWhole) {
    const std::string small = "<xml/>";
    // Three times the threshold plus five bytes is no multiple of it, so a length rounded up or
    // down would show in the comparison.
    const std::string large(ZCStFileReadMemObj::kMapFromBytes * 3 + 5, 'L');
    for (const std::string* content : {&small, &large}) {
        pfs::writeFileAtomically(disk("f.xml"), *content);
        const ZCStFileReadMemObj buffer(at("f.xml"));
        EXPECT_TRUE(buffer.IsUsable());
        EXPECT_EQ(bytesOf(buffer), *content);
    }
}

TEST_F(FileMappedBuffersTest, MissingEmptyAndUnreadableFilesAnswerCodes) {
    pfs::writeFileAtomically(disk("empty.xml"), "");
    pfs::createDirectories(disk("folder"));
    struct Case {
        const char* name;
        // For this reader an empty file is an error with a code of its own, not a usable buffer of
        // size zero.
        int32_t error;
    } cases[] = {{"missing.xml", eFMFileNotFound}, {"empty.xml", -1039}, {"folder", eFMIsNotAFile}};
    for (const Case& c : cases) {
        const ZCStFileReadMemObj buffer(at(c.name));
        EXPECT_FALSE(buffer.IsUsable()) << c.name;
        EXPECT_EQ(buffer.GetErrorCode(), c.error) << c.name;
        EXPECT_TRUE(buffer.Empty()) << c.name;
    }
    const ZCStFileReadMemObj noPath{ZCStPath()};
    EXPECT_EQ(noPath.GetErrorCode(), eFMFileNotFound);
    const ZCStFileReadMemObj forbidden{ZCStPath("/proc/1/mem")};
    EXPECT_FALSE(forbidden.IsUsable());
}

TEST_F(FileMappedBuffersTest, AFileCutShortWhileMappedAnswersACodeInsteadOfStopping) {
    const std::size_t length = 512 * 1024;
    pfs::writeFileAtomically(disk("big.bin"), std::string(length, 'b'));
    const ZCStFileReadMemObj buffer(at("big.bin"));
    ASSERT_TRUE(buffer.IsUsable());
    // The buffer still spans 512 KiB while the file now has 100 bytes. Touching a mapped page that
    // lies wholly past the end of its file normally raises a signal that ends the process; here
    // the read has to give zero.
    ASSERT_EQ(truncate(disk("big.bin").c_str(), 100), 0);
    // volatile keeps the compiler from dropping or moving the read. It must happen before the
    // checks below, because touching the lost part is what turns the buffer invalid.
    const auto* bytes = static_cast<const volatile char*>(buffer.GetPtr());
    EXPECT_EQ(bytes[length - 1], 0);
    EXPECT_FALSE(buffer.IsValidSelf());
    EXPECT_EQ(buffer.GetErrorCode(), eFMReadFailed);
}

TEST_F(FileMappedBuffersTest, WrittenBytesLandInAFileOfExactlyTheSize) {
    // The old file is longer than the new content, so the result shows that the file is cut from
    // 300 bytes to 100 and keeps no old tail.
    pfs::writeFileAtomically(disk("out.bin"), std::string(300, 'o'));
    {
        ZCStFileWriteMemObj buffer(at("out.bin"), 100);
        ASSERT_TRUE(buffer.IsUsable());
        ASSERT_EQ(buffer.GetPtrSize(), 100u);
        std::memset(buffer.GetPtr(), 'w', 100);
        std::memcpy(buffer.GetPtr(), "head", 4);
    }
    const auto written = pfs::readTextFile(disk("out.bin"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), 100u);
    EXPECT_EQ(written->substr(0, 6), "headww");

    {
        // The missing parent folders are made as well. The bytes are not set here, so the length
        // is what gets checked.
        ZCStFileWriteMemObj made(at("new/deeper/made.bin"), 8);
        EXPECT_TRUE(made.IsUsable());
    }
    EXPECT_EQ(pfs::fileSize(disk("new/deeper/made.bin")), 8);
    {
        // Size zero is allowed for writing: the buffer is usable and empty, and the file is still
        // created.
        ZCStFileWriteMemObj none(at("zero.bin"), 0);
        EXPECT_TRUE(none.IsUsable());
        EXPECT_TRUE(none.Empty());
    }
    EXPECT_EQ(pfs::fileSize(disk("zero.bin")), 0);
    pfs::writeFileAtomically(disk("plain"), "x");
    // "plain" is a file, so nothing can be created below it. The failed writer offers no memory,
    // and callers must check it before writing.
    const ZCStFileWriteMemObj blocked(at("plain/below.bin"), 8);
    EXPECT_EQ(blocked.GetErrorCode(), eFMIsNotAFolder);
    EXPECT_TRUE(blocked.Empty());
}

} // namespace
