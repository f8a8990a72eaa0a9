/*
 * Drives an app delegate with paths and URLs and checks what ends up in the Documents folder, the
 * inbox and an unrelated folder. The tests share a rig whose sort handler merely counts, so files
 * stay where the delegate put them. Where a sort is expected, the test runs the main loop until
 * the count arrives and looks at the folders afterwards. Refusals are checked through the return
 * value and the absence of copies.
 */
#include "App/AppDelegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "Model/File/FileManager.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

/** An app delegate on a file manager of a temporary home that counts the sorts of the
    Documents folder. */
struct OpenRig {
    // Declaration order matters: home is built before everything that lives in it, files before
    // the delegate that is constructed on it, and outside is computed from home.
    testing::TempHome home;
    FileManager files;
    AppDelegate delegate{files};
    std::atomic<int> sorts{0};
    fs::path outside = home.path() / "outside";

    OpenRig() {
        files.setAutoSortHandlerForTesting([this] { ++sorts; });
        fs::create_directories(files.documentsDir());
        fs::create_directories(files.inboxDir());
        fs::create_directories(outside);
    }
    fs::path write(const fs::path& path, const std::string& content = "MThd") {
        // The stream is a temporary, so the file is flushed and closed before the path is
        // returned. The default content is only the four-byte tag that starts a MIDI file, not a
        // playable song.
        std::ofstream(path) << content;
        return path;
    }
    bool waitForSorts(int n) {
        // Passes at n or more sorts, so it proves a minimum and not an exact count; it answers
        // false after five seconds.
        return platform::MainLoop::runUntil([&] { return sorts.load() >= n; }, std::chrono::seconds(5));
    }
};

TEST(AppDelegate, AFileFromOutsideIsCopiedIntoDocumentsUnderTheNextFreeName) {
    OpenRig rig;
    const fs::path song = rig.write(rig.outside / "Song.mid");
    rig.write(rig.files.documentsDir() / "Song.mid", "kept");
    EXPECT_TRUE(rig.delegate.openURL(song.string()));
    EXPECT_TRUE(rig.waitForSorts(1));
    std::ifstream kept(rig.files.documentsDir() / "Song.mid");
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "kept");
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(rig.files.documentsDir()))
        if (entry.path().extension() == ".mid") ++copies;
    // The file that was there plus the copy: 1 + 1 = 2. The name given to the copy is not checked.
    EXPECT_EQ(copies, 2);
    EXPECT_TRUE(fs::exists(song)) << "copied, not moved";
}

TEST(AppDelegate, AFileInTheInboxIsLeftForTheSort) {
    OpenRig rig;
    const fs::path inboxed = rig.write(rig.files.inboxDir() / "Take.mid");
    EXPECT_TRUE(rig.delegate.openURL("file://" + inboxed.string()));
    EXPECT_TRUE(rig.waitForSorts(1));
    EXPECT_TRUE(fs::exists(inboxed));
    EXPECT_FALSE(fs::exists(rig.files.documentsDir() / "Take.mid"));
}

TEST(AppDelegate, RefusedUrlsCopyNothing) {
    OpenRig rig;
    const fs::path ini = rig.write(rig.outside / "kit.ini");
    const fs::path unknown = rig.write(rig.outside / "notes.xyz");
    const fs::path hidden = rig.write(rig.outside / ".hidden.mid");
    // The hidden file has an accepted extension, so its leading dot alone must refuse it. The last
    // four spell folders in ways that give different last path components: a name, a dot, two dots
    // and nothing.
    const std::string cases[] = {"",
                                 ini.string(),
                                 unknown.string(),
                                 hidden.string(),
                                 rig.outside.string(),
                                 (rig.outside / ".").string(),
                                 (rig.outside / "..").string(),
                                 rig.outside.string() + "/"};
    for (const std::string& url : cases)
        EXPECT_FALSE(rig.delegate.openURL(url)) << url;
    for (const char* name : {"kit.ini", "notes.xyz", ".hidden.mid", "outside"})
        EXPECT_FALSE(fs::exists(rig.files.documentsDir() / name)) << name;
    EXPECT_EQ(rig.sorts, 0);
}

TEST(AppDelegate, LaunchAnswersByTheFileType) {
    OpenRig rig;
    // An empty launch path is accepted, although openURL refuses an empty string.
    EXPECT_TRUE(rig.delegate.application(""));
    EXPECT_TRUE(rig.delegate.application(rig.write(rig.outside / "a.mid").string()));
    EXPECT_FALSE(rig.delegate.application(rig.write(rig.outside / "b.ini").string()));
    EXPECT_FALSE(rig.delegate.application(rig.outside.string()));
}

TEST(AppDelegate, TheRoutingSchemeRequestsTheNetworkAgainOnceTheWrapperIsReady) {
    OpenRig rig;
    int requests = 0;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        "audiobusStartNetworkCommunications", nullptr, [&](const platform::Notification&) { ++requests; });
    EXPECT_TRUE(rig.delegate.openURL("tonaro.audiobus://"));
    EXPECT_EQ(requests, 1);
    platform::post("audiobusInitialized");
    platform::post("audiobusInitialized");
    // One request came from the URL and one from the first ready notice; the second notice adds
    // none, so the count is 2 and not 3.
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(rig.sorts, 0);
}

TEST(AppDelegate, ASharedImportIsTakenOverOnlyFromTheInbox) {
    OpenRig rig;
    fs::path handed;
    // The check captures handed by reference, so each assignment below decides which path the next
    // share URL delivers.
    rig.delegate.setPendingImportCheck(
        [&](const std::string&, const std::function<void(const fs::path&)>& handler) {
            handler(handed);
            return true;
        });
    handed = rig.write(rig.files.inboxDir() / "Shared.wav");
    EXPECT_TRUE(rig.delegate.openURL("share://import"));
    EXPECT_TRUE(rig.waitForSorts(1));
    EXPECT_TRUE(fs::exists(rig.files.documentsDir() / "Shared.wav"));

    handed = rig.write(rig.outside / "Private.wav");
    // The URL is answered with true here too, so only the two file checks below tell a refused
    // path from an accepted one.
    EXPECT_TRUE(rig.delegate.openURL("share://import"));
    EXPECT_TRUE(fs::exists(handed)) << "a path outside the inbox is not moved";
    EXPECT_FALSE(fs::exists(rig.files.documentsDir() / "Private.wav"));
}

} // namespace
} // namespace tonaro
