#include "quarvilib/foundation/files/ZCStFileReadFromZip.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/files/ZCStZipFileIterator.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "tests/support/Shell.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

namespace {

namespace pfs = platform::fs;

/** An archive made by the system's zip tool: the folder entry img/, img/knob.png, readme.txt,
    an empty entry empty.txt and other/knob.png (a second knob.png in another folder). */
class ZipReadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto source = home.path() / "src";
        pfs::createDirectories(source / "img");
        pfs::createDirectories(source / "other");
        pfs::writeFileAtomically(source / "img" / "knob.png", "PNG knob");
        pfs::writeFileAtomically(source / "readme.txt", "read me");
        pfs::writeFileAtomically(source / "empty.txt", "");
        pfs::writeFileAtomically(source / "other" / "knob.png", "other knob");
        int status = -1;
        tonaro::testing::runCommand("cd " + tonaro::testing::shellQuoted(source.string()) +
                                        " && zip -q -r ../res.zip img readme.txt empty.txt other",
                                    &status);
        ASSERT_EQ(status, 0);
        pfs::writeFileAtomically(home.path() / "not.zip", "this is no archive");
    }
    ZCStPath at(const char* name) const { return ZCStPath(ZCStPath(home.path().c_str()), name); }

    tonaro::testing::TempHome home;
};

TEST_F(ZipReadingTest, EntriesAreFoundByFileNameOrByExactName) {
    const ZCStFileReadFromZip zip(at("res.zip"));
    ASSERT_TRUE(zip.IsValidSelf());
    EXPECT_EQ(zip.GetErrorCode(), 0);
    uint64_t compressed = 0, size = 0;
    EXPECT_EQ(zip.GetEntrySize("readme.txt", compressed, size), 0);
    EXPECT_EQ(size, 7u);
    EXPECT_GT(compressed, 0u);
    EXPECT_EQ(zip.GetEntrySize("missing.txt", compressed, size), -1);

    Utils::ZCStMemObj buffer;
    EXPECT_EQ(zip.ReadToZCStMemObj("readme.txt", buffer), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(buffer.GetPtr()), buffer.GetPtrSize()), "read me");
    EXPECT_EQ(zip.ReadToZCStMemObj("knob.png", buffer), 0); // the folder is ignored
    EXPECT_EQ(buffer.GetPtrSize(), std::string("PNG knob").size());
    EXPECT_EQ(zip.ReadToZCStMemObj("empty.txt", buffer), eFMReadFailed);
    EXPECT_EQ(buffer.GetPtrSize(), 0u);
    EXPECT_EQ(zip.ReadToZCStMemObj("missing", buffer), eFMReadFailed);
    EXPECT_EQ(zip.ReadToZCStMemObj(nullptr, buffer), eFMReadFailed);

    std::string text = ">";
    EXPECT_EQ(zip.ReadToStdString("knob.png", text), eFMReadFailed); // needs its folder
    EXPECT_EQ(text, ">");
    EXPECT_EQ(zip.ReadToStdString("img/knob.png", text), 0);
    EXPECT_EQ(text, ">PNG knob");
    EXPECT_EQ(zip.ReadToStdString("empty.txt", text), eFMReadFailed);
    EXPECT_EQ(text, ">PNG knob");

    EXPECT_TRUE(IsFileInZip(at("res.zip"), "knob.png"));
    EXPECT_TRUE(IsFileInZip(at("res.zip"), "readme.txt"));
    EXPECT_FALSE(IsFileInZip(at("res.zip"), "img"));
    EXPECT_FALSE(IsFileInZip(at("not.zip"), "knob.png"));
    EXPECT_FALSE(IsFileInZip(at("missing.zip"), "knob.png"));
}

TEST_F(ZipReadingTest, TheIteratorHandsOutFileNamesWithoutFolders) {
    ZCStZipFileIterator iterator(at("res.zip"));
    ASSERT_TRUE(iterator.IsValidSelf());
    std::vector<std::string> names;
    ZTZipEntryName name;
    while (iterator.GetNextItemFromZip(name))
        names.push_back(name.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"knob.png", "readme.txt", "empty.txt", "knob.png"}));
    EXPECT_FALSE(iterator.GetNextItemFromZip(name));
}

TEST_F(ZipReadingTest, ArchivesThatDoNotOpenListAndReadNothing) {
    for (const char* archive : {"missing.zip", "not.zip", "src"}) {
        const ZCStFileReadFromZip zip(at(archive));
        EXPECT_FALSE(zip.IsValidSelf()) << archive;
        EXPECT_GT(zip.GetErrorCode(), 0) << archive; // libzip's own error number
        Utils::ZCStMemObj buffer;
        EXPECT_EQ(zip.ReadToZCStMemObj("readme.txt", buffer), eFMReadFailed);
        uint64_t compressed = 0, size = 0;
        EXPECT_EQ(zip.GetEntrySize("readme.txt", compressed, size), zip.GetErrorCode());
        ZCStZipFileIterator iterator(at(archive));
        ZTZipEntryName name;
        EXPECT_FALSE(iterator.GetNextItemFromZip(name)) << archive;
    }
}

} // namespace
