/*
 * Checks file access from opening and creating through reading, writing and moving the cursor to
 * copying, moving and deleting. Failures come back as codes, and file objects also keep one for
 * GetErrorCode. The tests act through the file classes and functions but prepare and inspect the
 * disk through separate helpers, so an error in one side does not hide in the other. Written files
 * are closed by the end of a scope before their content is read back. Everything written lies in a
 * temporary home, and the last test uses odd paths outside it just for queries and as sources for
 * copies.
 */
#include "quarvilib/foundation/files/ZCStFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FileSystemObjects.h"
#include "quarvilib/foundation/files/OpenFileRefs.h"
#include "quarvilib/foundation/files/WholeFiles.h"
#include "quarvilib/foundation/files/ZCStFileCreate.h"
#include "quarvilib/foundation/files/ZCStFileRead.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

namespace {

namespace pfs = platform::fs;

class ZCStFileTest : public ::testing::Test {
protected:
    // at gives a path for the code under test, and disk gives the same place for the independent
    // checks.
    ZCStPath at(const char* relative) const { return ZCStPath(root, relative); }
    std::filesystem::path disk(const char* relative) const { return home.path() / relative; }
    void write(const char* relative, const std::string& content) {
        pfs::writeFileAtomically(disk(relative), content);
    }
    std::string read(const char* relative) const {
        return pfs::readTextFile(disk(relative)).value_or("<missing>");
    }
    // The mask leaves the permission bits and drops the file type. A failed query gives -1, which
    // equals no real mode.
    static int modeOf(const std::filesystem::path& p) {
        struct stat info {};
        return ::stat(p.c_str(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }

    tonaro::testing::TempHome home;
    // Built from home, so the order of these two members matters.
    ZCStPath root{home.path().c_str()};
};

TEST_F(ZCStFileTest, CreateFlagsDecideWhatHappensToAnExistingFile) {
    // The flags choose what happens to an existing file, and the permission chooses the access: 1
    // for writing and 2 for both ways. "old text" has 8 characters, so a cursor of 8 means the end
    // of the file.
    struct Case {
        int32_t flags, permission;
        int32_t error;
        const char* content;
        int64_t cursor;
    } cases[] = {
        {1, 2, eFMFileAllreadyExists, "old text", 0}, // create new only
        {2, 2, 0, "", 0},                             // create or truncate
        {0, 2, 0, "old text", 0},                     // open or create: content stays, cursor at 0
        {0, 1, 0, "old text", 8},                     // write only: cursor at the end
    };
    for (const Case& c : cases) {
        // Written anew for each case, since a case that truncates would spoil the next one.
        write("f.txt", "old text");
        // Differs from the 0644 passed below, so a change of mode by the open would show.
        ASSERT_EQ(chmod(disk("f.txt").c_str(), 0600), 0);
        {
            // The inner scope closes the file before its content and mode are checked.
            ZCStFileCreate file(at("f.txt"), c.flags, c.permission, 0644);
            EXPECT_EQ(file.GetErrorCode(), c.error) << c.flags;
            EXPECT_EQ(file.IsValidSelf(), c.error == 0);
            if (c.error == 0) {
                EXPECT_EQ(file.GetCursor(), c.cursor) << c.flags << "/" << c.permission;
            }
        }
        EXPECT_EQ(read("f.txt"), c.content) << c.flags;
        EXPECT_EQ(modeOf(disk("f.txt")), 0600) << "an existing file keeps its mode";
    }
}

TEST_F(ZCStFileTest, CreatingMakesTheMissingFoldersWithSafeModes) {
    // The umask belongs to the whole process. It is set to a known value so that the expected
    // modes hold on any machine: 0666 without the bits of 022 is 0644. The old value is put back
    // before the checks.
    const mode_t previous = umask(022);
    {
        ZCStFileCreate file(at("new/deeper/f.txt"), 2, 1, 0644);
        ASSERT_TRUE(file.IsUsable());
        EXPECT_EQ(file.WriteFromString("abc"), 0);
    }
    {
        ZCStFileCreate world(at("new/wide.txt"), 2, 1, 0666);
        EXPECT_TRUE(world.IsUsable());
    }
    umask(previous);
    EXPECT_EQ(read("new/deeper/f.txt"), "abc");
    EXPECT_EQ(modeOf(disk("new")), 0755);
    EXPECT_EQ(modeOf(disk("new/deeper")), 0755);
    EXPECT_EQ(modeOf(disk("new/deeper/f.txt")), 0644);
    EXPECT_EQ(modeOf(disk("new/wide.txt")), 0644) << "the umask holds";

    write("plain", "x");
    // A file in the way gives the same code whether it is the last part of the path or a parent. A
    // folder that already exists is a success, so callers need not check first.
    EXPECT_EQ(CreateFolder(at("plain")), eFMIsNotAFolder);
    EXPECT_EQ(CreateFolder(at("plain/below")), eFMIsNotAFolder);
    EXPECT_EQ(CreateFolder(at("new")), 0);
    EXPECT_EQ(CreateFolder(ZCStPath()), eFMFileNotFound);
    EXPECT_EQ(ZCStFileCreate(at("plain/f.txt"), 2, 1, 0644).GetErrorCode(), eFMIsNotAFolder);
}

TEST_F(ZCStFileTest, ReadingWritingAndTheCursor) {
    write("data.bin", "0123456789");
    ZCStFileCreate file(at("data.bin"), 0, 2, 0644);
    ASSERT_TRUE(file.IsUsable());
    EXPECT_EQ(file.GetFileSize(), 10u);
    char buffer[4] = {};
    uint64_t got = 0;
    // The second argument is the origin: 0 for the start, 1 for the current position, 2 for the
    // end. Three before the end of 10 bytes is position 7, so asking for 4 bytes gives the 3 that
    // are left.
    EXPECT_EQ(file.SetCursor(-3, 2), 0);
    EXPECT_EQ(file.Read(buffer, 4, got), 0);
    EXPECT_EQ(std::string(buffer, got), "789");
    // At the end the code is still 0, so a reading loop has to stop when the count is 0.
    EXPECT_EQ(file.Read(buffer, 4, got), 0); // the end is no error
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(file.SetCursor(2, 0), 0);
    EXPECT_EQ(file.SetCursor(1, 1), 0);
    EXPECT_EQ(file.GetCursor(), 3);
    // An unknown origin is refused and the cursor stays at 3, which the writes below rely on.
    EXPECT_EQ(file.SetCursor(0, 3), eFMWrongParameters);
    EXPECT_EQ(file.GetErrorCode(), eFMWrongParameters);
    EXPECT_EQ(file.WriteFromString(static_cast<const char*>(nullptr)), eFMWrongParameters); // writes nothing
    // AB goes to positions 3 and 4 and C to 5, which gives 012ABC6789. Cutting the file to 7 bytes
    // leaves 012ABC6.
    EXPECT_EQ(file.WriteFromString(std::string("AB")), 0);
    EXPECT_EQ(file.WriteFromString(ZCFixedString<7>("C")), 0);
    EXPECT_EQ(file.SetFileSize(7), 0);
    EXPECT_EQ(read("data.bin"), "012ABC6");
    // Growing a file fills the new part with zero bytes.
    EXPECT_EQ(file.SetFileSize(9), 0);
    // The length is given because a plain literal would end at the first zero byte.
    EXPECT_EQ(read("data.bin"), std::string("012ABC6\0\0", 9));
}

TEST_F(ZCStFileTest, WholeFilesIntoBuffersAndStrings) {
    write("cd.txt", "cd");
    write("empty.txt", "");
    Utils::ZCStMemObj buffer;
    EXPECT_EQ(ReadFileToZCStMemObj(at("cd.txt"), buffer), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(buffer.GetPtr()), buffer.GetPtrSize()), "cd");
    // The buffer still holds "cd" from the call before. Reading an empty file succeeds and must
    // clear it.
    EXPECT_EQ(ReadFileToZCStMemObj(at("empty.txt"), buffer), 0);
    EXPECT_TRUE(buffer.Empty());
    EXPECT_EQ(ReadFileToZCStMemObj(at("missing.txt"), buffer), eFMFileNotFound);

    // Through an open reference an empty file gives no buffer: the memory code.
    struct Case {
        const char* name;
        int32_t code;
        const char* bytes;
    } cases[] = {{"cd.txt", 0, "cd"}, {"empty.txt", eMemNewFailed, ""}};
    for (const Case& c : cases) {
        // Starts out invalid, so a failed open cannot be mistaken for an open file.
        ZTOpenFileType ref = GetInvalidOpenFileRef();
        ASSERT_EQ(OpenFile(at(c.name).GetPathRef(), 0, ref), 0) << c.name;
        Utils::ZCStMemObj whole;
        EXPECT_EQ(ReadTheWholeFile(ref, whole), c.code) << c.name;
        // An empty buffer is turned into an empty string without using its pointer.
        const std::string held =
            whole.Empty() ? std::string()
                          : std::string(static_cast<const char*>(whole.GetPtr()), whole.GetPtrSize());
        EXPECT_EQ(held, c.bytes) << c.name;
        EXPECT_EQ(CloseFile(ref), 0);
    }
    EXPECT_EQ(ReadTheWholeFile(GetInvalidOpenFileRef(), buffer), eFMIllegalOpenFileRef);

    std::string text = "ab";
    // The content is appended and does not replace what the string holds, so callers who want just
    // the file must pass an empty string.
    EXPECT_EQ(ZCStFileRead(at("cd.txt")).ReadToStdString(text), 0);
    EXPECT_EQ(text, "abcd");

    const Utils::ZCStMemObj bytes("xyz", 3);
    // The missing folder is made on the way. In the second call a file stands where the folder
    // should be, and nothing can be written.
    EXPECT_EQ(WriteFileFromZCStMemObj(at("out/w.bin"), bytes), 0);
    EXPECT_EQ(read("out/w.bin"), "xyz");
    EXPECT_EQ(WriteFileFromZCStMemObj(at("cd.txt/no"), bytes), eFMIsNotAFolder);
}

TEST_F(ZCStFileTest, OpeningAnswersTheCodeOfWhatIsThere) {
    write("file.txt", "x");
    pfs::createDirectories(disk("folder"));
    // These codes are for opening without creating. A path below a file is simply not found here,
    // while creating at such a place answers that the parent is not a folder.
    struct Case {
        const char* path;
        bool absolute;
        int32_t permission;
        int32_t error;
    } cases[] = {
        {"missing.txt", false, 0, eFMFileNotFound},
        {"file.txt/below", false, 0, eFMFileNotFound},
        {"folder", false, 1, eFMIsNotAFile},        // EISDIR
        {"file.txt", false, 7, eFMWrongParameters}, // an invalid access mode
        {"/sys/kernel/notes", true, 1, eFMPermissionErr},
        {"file.txt", false, 0, 0},
    };
    for (const Case& c : cases) {
        ZCStFile file(c.absolute ? ZCStPath(c.path) : at(c.path), c.permission);
        EXPECT_EQ(file.GetErrorCode(), c.error) << c.path;
        EXPECT_EQ(file.IsValidSelf(), c.error == 0) << c.path;
    }
    // An object that was never opened is invalid but has no error yet. The code appears with the
    // first use, so checking GetErrorCode alone does not tell whether there is an open file.
    ZCStFile none;
    EXPECT_FALSE(none.IsValidSelf());
    EXPECT_EQ(none.GetErrorCode(), 0);
    char b;
    uint64_t n;
    EXPECT_EQ(none.base_Read(&b, 1, n), eFMIllegalOpenFileRef);
    // A size of 0 may mean an empty file or no file, and the error code tells which.
    EXPECT_EQ(none.GetFileSize(), 0u);
    EXPECT_EQ(none.GetErrorCode(), eFMIllegalOpenFileRef);
}

TEST_F(ZCStFileTest, DeletingMovingAndCopying) {
    write("a.txt", "alpha");
    pfs::createDirectories(disk("tree/x"));
    write("tree/x/y.txt", "y");
    // Deleting something that is not there is an error, for the recursive call too. A folder with
    // content is refused by the plain call and needs the recursive one.
    EXPECT_EQ(DeleteFileSystemObject(at("missing")), eFMDeleteFailed);
    EXPECT_EQ(DeleteFileSystemObject(at("tree")), eFMFileNotEmpty);
    EXPECT_EQ(DeleteFileSystemObjectRecursively(at("tree")), 0);
    EXPECT_FALSE(pfs::exists(disk("tree")));
    EXPECT_EQ(DeleteFileSystemObjectRecursively(at("tree")), eFMDeleteFailed);
    // The cast picks the overload that takes a raw path reference.
    EXPECT_EQ(DeleteFileSystemObject(static_cast<const ZTPathType*>(nullptr)), eMemNullPointer);

    write("b.txt", "beta");
    // A move does not replace an existing file. The source stays as well, which the successful
    // move further down depends on.
    EXPECT_EQ(MoveFileSystemObject(at("a.txt"), at("b.txt")), eFMFileAllreadyExists);
    EXPECT_EQ(read("b.txt"), "beta");
    EXPECT_EQ(MoveFileSystemObject(at("missing"), at("c.txt")), eFMFileNotFound);
    EXPECT_EQ(MoveFileSystemObject(at("a.txt"), ZCStPath()), eFMIllegalPathRef);
    EXPECT_EQ(MoveFileSystemObject(at("a.txt"), at("c.txt")), 0);
    EXPECT_EQ(read("c.txt"), "alpha");

    // Copies land whole and answer their code.
    ASSERT_EQ(chmod(disk("c.txt").c_str(), 0640), 0);
    // The third argument decides about an existing target: 1 refuses it and 0 replaces it. Missing
    // folders are made, and the copy gets the source's mode.
    EXPECT_EQ(DuplicateFile(at("c.txt"), at("copies/d.txt"), 1), 0);
    EXPECT_EQ(read("copies/d.txt"), "alpha");
    EXPECT_EQ(modeOf(disk("copies/d.txt")), 0640);
    // The old text has 22 characters and the new one 5. Without truncation the result would be
    // "alphah longer old text".
    write("long.txt", "a much longer old text");
    EXPECT_EQ(DuplicateFile(at("c.txt"), at("long.txt"), 1), eFMFileAllreadyExists);
    EXPECT_EQ(read("long.txt"), "a much longer old text");
    EXPECT_EQ(DuplicateFile(at("c.txt"), at("long.txt"), 0), 0);
    EXPECT_EQ(read("long.txt"), "alpha");
    EXPECT_EQ(DuplicateFile(at("missing"), at("e.txt"), 2), eFMFileNotFound);
    // Copying a file onto itself must be refused before the target is opened, since truncating it
    // would also empty the source.
    EXPECT_EQ(DuplicateFile(at("c.txt"), at("c.txt"), 2), eFMSamePath);
    EXPECT_EQ(read("c.txt"), "alpha");
}

TEST_F(ZCStFileTest, TemporaryFilesAreNewAndPrivate) {
    ZTOpenFileType file = GetInvalidOpenFileRef();
    ZTPathType* path = nullptr;
    ASSERT_EQ(CreateTempFile(root.GetPathRef(), file, path), 0);
    ZCStPath made;
    // The path returned by CreateTempFile belongs to the caller. made takes it over and releases
    // it later, which leaves the variable free for the second call.
    made.TakeOver(path);
    const std::string leaf = made.GetLeaf().c_str();
    EXPECT_EQ(leaf.substr(0, 3), ".ZS");
    // The fixed start ".ZS" is followed by six characters that make the name new.
    EXPECT_EQ(leaf.size(), 9u);
    EXPECT_EQ(std::string(made.GetParentDirectory().c_str()), home.path().string());
    // The file is readable and writable by its owner and closed to everyone else.
    EXPECT_EQ(modeOf(made.c_str()), 0600);
    uint64_t n = 0;
    EXPECT_EQ(WriteToFile(file, "hi", 2, n), 0);
    // After writing, the cursor stands behind the two bytes. Without this step the read would
    // start at the end and get nothing.
    EXPECT_EQ(SetFileCursor(file, 0, 0), 0);
    char back[2];
    EXPECT_EQ(ReadFromFile(file, back, 2, n), 0);
    EXPECT_EQ(std::string(back, 2), "hi");
    EXPECT_EQ(CloseFile(file), 0);

    // The overload without a folder chooses the place itself.
    ASSERT_EQ(CreateTempFile(file, path), 0); // in the Library folder
    ZCStPath inLibrary;
    inLibrary.TakeOver(path);
    EXPECT_EQ(std::string(inLibrary.GetParentDirectory().c_str()), platform::libraryFolder().string());
    EXPECT_EQ(CloseFile(file), 0);
    EXPECT_EQ(CloseFile(file), eFMIllegalOpenFileRef); // the variable keeps the closed descriptor
}

TEST_F(ZCStFileTest, NoExceptionLeavesForOddPaths) {
    write("f", "x");
    // Far longer than a single file name may be on common systems, so the system itself rejects
    // it.
    const std::string longName = "/" + std::string(5000, 'n');
    // Queries only: these paths lie outside the home.
    const char* odd[] = {"/",
                         "/..",
                         "/f/..",
                         "/dev/null",
                         longName.c_str(),
                         "/\xFF\xFE/x",
                         "/sys/kernel/notes",
                         "/nonexistent/deeper/still"};
    for (const char* text : odd) {
        const ZCStPath path(text);
        ZCStFileRead file(path);
        std::string content;
        // Results are ignored in this loop. The test is about exceptions, which would fail it by
        // leaving one of these calls.
        file.ReadToStdString(content);
        ZCStPath copy(path);
        copy.GetFileSize();
        copy.GetFileLastWriteTime();
        int permissions = 0;
        path.GetPermissions(permissions);
        path.IsWritable();
        // The odd path is the source here, and the copy can land nowhere but in the home.
        DuplicateFile(path, at("dup"), 2);
    }
    // What creates, moves or deletes works on odd names that cannot leave the home's box.
    const std::string longLeaf(300, 'l');
    const char* names[] = {"box/\xFF\xFE", "box/a b", longLeaf.c_str(), "box/f/x", "box/.ZS"};
    pfs::createDirectories(disk("box"));
    write("box/f", "x");
    for (const char* name : names) {
        const ZCStPath inBox = at(name);
        // Asks whether the path starts with the home folder. It must come before the calls below,
        // because those create and delete, and a failure here ends the test at once.
        ASSERT_EQ(std::string(inBox.c_str()).rfind(home.path().string() + "/", 0), 0u) << name;
        CreateFolder(inBox);
        { ZCStFileCreate created(inBox, 1, 0, 0644); }
        // What could be created is moved to one shared name and deleted there, which clears it for
        // the next round. The final delete removes whatever could not be moved.
        MoveFileSystemObject(inBox, at("box/moved"));
        DeleteFileSystemObjectRecursively(at("box/moved"));
        DeleteFileSystemObjectRecursively(inBox);
    }
    // A file beside the box must have survived the recursive deletes.
    EXPECT_TRUE(pfs::exists(disk("f")));
}

} // namespace
