// The one way a file that a user or another file names is opened for reading: a regular file
// through its links, anything else refused at once.

#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/AudioFile.h"
#include "platform/ExtAudioFile.h"
#include "tests/support/ReadsWithoutBlocking.h"
#include "tests/support/TempHome.h"

namespace {

using namespace platform;
namespace stdfs = std::filesystem;
using Refusal = fs::ReadableFile::Refusal;

// Both names reach the same nine bytes, so the link is held to what the plain path gives: no
// refusal, the same size and a stream that reads from the start.
TEST(ReadableFile, ARegularFileIsOpenedThroughItsLinksForBlockingReads) {
    tonaro::testing::TempHome home;
    const stdfs::path file = home.path() / "take.wav";
    ASSERT_TRUE(fs::writeFileAtomically(file, std::string("RIFF take")));
    stdfs::create_symlink(file, home.path() / "link.wav");
    for (const stdfs::path& p : {file, home.path() / "link.wav"}) {
        SCOPED_TRACE(p.filename().string());
        fs::ReadableFile opened(p);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened.refusal(), Refusal::None);
        EXPECT_EQ(opened.size(), 9);
        // Users of the descriptor expect plain blocking reads, so O_NONBLOCK must be off once the
        // file is open, whatever flags the opening itself needed.
        EXPECT_EQ(::fcntl(opened.fd(), F_GETFL) & O_NONBLOCK, 0) << "reads as usual";
        // FD_CLOEXEC keeps the descriptor out of a program started by exec while the file is open.
        EXPECT_NE(::fcntl(opened.fd(), F_GETFD) & FD_CLOEXEC, 0);
        // Ownership moves to the stream here: opened tests false afterwards, and the fclose below
        // closes the descriptor.
        std::FILE* stream = opened.releaseAsStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_FALSE(opened);
        // Five zeroed bytes for a read of four leave the terminator that EXPECT_STREQ needs.
        char bytes[5] = {};
        EXPECT_EQ(std::fread(bytes, 1, 4, stream), 4u);
        EXPECT_STREQ(bytes, "RIFF");
        std::fclose(stream);
    }
}

TEST(ReadableFile, TheDescriptorsPathNamesTheFileCheckedEvenWhenItsPathNamesAnotherSince) {
    tonaro::testing::TempHome home;
    const stdfs::path file = home.path() / "take.wav";
    ASSERT_TRUE(fs::writeFileAtomically(file, std::string("checked")));
    const fs::ReadableFile opened(file);
    ASSERT_TRUE(opened);
    // Removing the name leaves the content alive while opened holds its descriptor. The FIFO then
    // takes the same name, so a reader that went back to the path would meet the FIFO, while
    // descriptorPath() still leads to "checked".
    ASSERT_TRUE(fs::removeTree(file));
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    EXPECT_EQ(fs::readTextFile(opened.descriptorPath()), "checked");
    // A file that could not be opened has no descriptor to name, so the path comes back empty.
    EXPECT_EQ(fs::ReadableFile(home.path() / "absent").descriptorPath(), "");
}

TEST(ReadableFile, WhatIsNoRegularFileIsRefusedAtOnceByEveryReader) {
    tonaro::testing::TempHome home;
    std::vector<tonaro::testing::NoSmallRegularFile> shapes = tonaro::testing::noRegularFiles();
    // Only the link's target is a FIFO, so the check must judge what the link leads to. The target
    // has a fixed name because the blocking check below is given it too.
    shapes.push_back({"a link to a FIFO", "PipeLink", [&home](const stdfs::path& p) {
                          const stdfs::path fifo = home.path() / "fifo.target";
                          return ::mkfifo(fifo.c_str(), 0644) == 0 && ::symlink(fifo.c_str(), p.c_str()) == 0;
                      }});
    // bind() makes the socket's name in the file system and close() leaves it there, so the shape
    // remains after the descriptor is gone.
    shapes.push_back({"a socket", "Socket", [](const stdfs::path& p) {
                          const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                          sockaddr_un address{};
                          address.sun_family = AF_UNIX;
                          std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
                          const bool bound = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address),
                                                              sizeof address) == 0;
                          if (s >= 0) ::close(s);
                          return bound;
                      }});
    const stdfs::path regular = home.path() / "regular";
    ASSERT_TRUE(fs::writeFileAtomically(regular, std::string("x")));
    // Turns each reader's own kind of answer (a bool, an optional, a stream, a pointer) into one
    // flag. sameContent is also asked to compare a path with itself, where equal names alone must
    // not count as equal content.
    const struct Reader {
        const char* what;
        std::function<bool(const stdfs::path&)> reads; // whether it answered with content
    } readers[] = {
        {"ReadableFile", [](const stdfs::path& p) { return bool(fs::ReadableFile(p)); }},
        {"readFile", [](const stdfs::path& p) { return fs::readFile(p).has_value(); }},
        {"readTextFile", [](const stdfs::path& p) { return fs::readTextFile(p).has_value(); }},
        {"readTextFile with a bound", [](const stdfs::path& p) { return fs::readTextFile(p, 1 << 20).has_value(); }},
        {"sameContent", [&regular](const stdfs::path& p) { return fs::sameContent(p, regular); }},
        {"sameContent of itself", [](const stdfs::path& p) { return fs::sameContent(p, p); }},
        {"openStreamForReading",
         [](const stdfs::path& p) {
             std::FILE* stream = fs::openStreamForReading(p);
             if (stream) std::fclose(stream);
             return stream != nullptr;
         }},
        {"AudioFile",
         [](const stdfs::path& p) {
             OSStatus status = kNoErr;
             return AudioFile::open(p, status) != nullptr;
         }},
        {"ExtAudioFile",
         [](const stdfs::path& p) {
             OSStatus status = kNoErr;
             return ExtAudioFile::open(p, status) != nullptr;
         }},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const stdfs::path p = home.path() / (std::string(shape.name) + ".wav");
        ASSERT_TRUE(shape.place(p));
        const fs::ReadableFile refused(p);
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.refusal(), Refusal::NotRegular);
        EXPECT_EQ(refused.fd(), -1);
        for (const Reader& reader : readers) {
            SCOPED_TRACE(reader.what);
            // Starts as true, so a reader that never comes to answer fails the check below as
            // well.
            bool read = true;
            EXPECT_TRUE(tonaro::testing::readsWithoutBlocking([&] { read = reader.reads(p); },
                                                              {p, home.path() / "fifo.target"}))
                << "the reader waited for a writer";
            EXPECT_FALSE(read);
        }
    }
}

TEST(ReadableFile, AMissingFileAndAnUnreadableOneAreToldApart) {
    tonaro::testing::TempHome home;
    EXPECT_EQ(fs::ReadableFile(home.path() / "absent").refusal(), Refusal::Missing);
    EXPECT_EQ(fs::ReadableFile(home.path() / "absent").error(), ENOENT);
    // The link exists but its target does not. Opening follows links, so this counts as Missing,
    // the same as no name at all.
    stdfs::create_symlink(home.path() / "gone", home.path() / "dangling");
    EXPECT_EQ(fs::ReadableFile(home.path() / "dangling").refusal(), Refusal::Missing);
    const stdfs::path locked = home.path() / "locked";
    ASSERT_TRUE(fs::writeFileAtomically(locked, std::string("x")));
    ::chmod(locked.c_str(), 0);
    if (::access(locked.c_str(), R_OK) != 0) { // not as root
        // The name exists here, so the refusal is Unreadable with EACCES, where an absent one
        // gives Missing with ENOENT.
        const fs::ReadableFile unreadable(locked);
        EXPECT_EQ(unreadable.refusal(), Refusal::Unreadable);
        EXPECT_EQ(unreadable.error(), EACCES);
    }
}

} // namespace
