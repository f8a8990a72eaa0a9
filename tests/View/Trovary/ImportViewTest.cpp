// The import panel: picked documents reach the Documents folder without replacing anything
// and are sorted once; songs of the music library are named after artist and title or
// refused; the copy/paste peer's sounds land in the audio "User" folder; sources without a
// peer are inactive.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "View/Trovary/ImportView.h"
#include "platform/AppExchange.h"
#include "platform/SystemUI.h"
#include "tests/View/Trovary/TrovaryPanelsTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

// Shows the panel first without peers, then installs the fakes, so the same buttons are seen in
// both states. The files button is checked only before the fakes, as it is usable without them.
TEST(ImportView, SourcesWithoutAPeerAreInactive) {
    test::PanelRig rig;
    ImportView& panel = rig.browser().importPopup();
    rig.show(panel);
    for (PWButton* b : {panel.btnAudioPaste(), panel.btnAudioShare(), panel.btnIpodLibrary()})
        EXPECT_EQ(b->state(), TrovaryPanel::kBtnDisabled) << b->getText();
    EXPECT_EQ(panel.btnFiles()->state(), TrovaryPanel::kBtnOff);
    test::Installed<platform::CopyPasteClient, platform::RecordingCopyPasteClient> paste;
    test::Installed<platform::AudioShareClient, platform::RecordingAudioShareClient> share;
    test::Installed<platform::MusicLibrary, platform::RecordingMusicLibrary> library;
    // The panel was shown before the fakes existed, so its button states have to be worked out
    // again.
    panel.update();
    for (PWButton* b : {panel.btnAudioPaste(), panel.btnAudioShare(), panel.btnIpodLibrary()})
        EXPECT_EQ(b->state(), TrovaryPanel::kBtnOff) << b->getText();
    rig.tap(panel.btnAudioShare());
    EXPECT_EQ(share.fake.imports(), 1);
    EXPECT_TRUE(panel.visible()) << "the panel stays while the peer is asked";
}

TEST(ImportView, PickedDocumentsArriveUnderFreeNamesAreSortedOnceAndNeverReplaceAFolder) {
    test::PanelRig rig;
    test::Installed<platform::DocumentPicker, platform::RecordingDocumentPicker> picker;
    // The handler captures this counter by reference, and the counter is destroyed before the rig,
    // which is declared earlier. The handler is therefore cleared at the end of the test.
    std::atomic<int> sorts{0};
    rig.files.setAutoSortHandlerForTesting([&] { ++sorts; });
    const fs::path docs = rig.files.documentsDir();
    // The different file sizes tell the files apart later: 3 bytes is the one already there, 5 the
    // picked one with the same name.
    rig.write(docs / "Loop.wav", 3);
    const fs::path outside = rig.home.path() / "picked";
    const fs::path loop = rig.write(outside / "Loop.wav", 5), riff = rig.write(outside / "Riff.mid", 6),
                   audio = rig.write(outside / "audio", 7);
    ImportView& panel = rig.browser().importPopup();
    rig.show(panel);
    rig.tap(panel.btnFiles());
    ASSERT_EQ(picker.fake.requests().size(), 1u);
    EXPECT_TRUE(picker.fake.requests()[0].multiple);
    EXPECT_EQ(picker.fake.requests()[0].types, ImportView::documentTypes());
    EXPECT_EQ(picker.fake.requests()[0].types.size(), 11u);

    // Four entries go in, among them a refused file and an empty path, yet the whole pick causes
    // one sort and one popup.
    picker.fake.pick({loop, riff, audio, fs::path()});
    EXPECT_EQ(sorts.load(), 1);
    EXPECT_EQ(fs::file_size(docs / "Loop.wav"), 3u) << "the file that was there stays";
    EXPECT_EQ(fs::file_size(docs / "Loop (1).wav"), 5u);
    EXPECT_TRUE(fs::exists(docs / "Riff.mid"));
    EXPECT_TRUE(fs::is_directory(rig.files.audioDir())) << "a file named like a folder of the app never replaces it";
    EXPECT_TRUE(fs::exists(audio)) << "and is refused";
    EXPECT_EQ(rig.shownTitles(), std::vector<std::string>{"Import failed"});
    EXPECT_FALSE(panel.visible());

    // A pick that arrives once the picker has answered does nothing.
    const fs::path late = rig.write(outside / "Late.wav");
    // Calls the panel directly, past the fake picker, to reach its own check for a pick that is
    // already answered.
    panel.documentsPicked({late});
    EXPECT_TRUE(fs::exists(late));
    EXPECT_EQ(sorts.load(), 1);
    rig.files.setAutoSortHandlerForTesting({});
}

TEST(ImportView, MusicLibrarySongsAreNamedAfterArtistAndTitleOrRefused) {
    test::PanelRig rig;
    test::Installed<platform::MusicLibrary, platform::RecordingMusicLibrary> library;
    const fs::path user = rig.files.audioDir() / "User";
    const fs::path song = rig.write(rig.home.path() / "library" / "track.m4a", 9);
    const std::string url = "file://" + song.string();
    struct Case {
        std::optional<std::string> title, artist;
        // An empty assetUrl stands for a song without a file to export; a non-empty exportError
        // makes the fake's export fail.
        std::string assetUrl, exportError;
        std::string fileOrPopup; // the file in "User", else the popup's title
    };
    // Order matters, because the cases share the "User" folder and files from earlier rows remain.
    // The second "A - B" becomes "A - B (1).m4a", and an artist of "(null)" counts as none, so
    // that row meets the existing "B.m4a" and gets "B (1).m4a". An empty title gets a fallback
    // name, and a slash is dropped from the name.
    const Case cases[] = {
        {"B", "A", url, "", "A - B.m4a"},
        {"B", "A", url, "", "A - B (1).m4a"},
        {"B", std::nullopt, url, "", "B.m4a"},
        {"B", "(null)", url, "", "B (1).m4a"},
        {"", "A", url, "", "A - iPod Library Song.m4a"},
        {"Sl/ash", "", url, "", "Slash.m4a"},
        {"Cloud", "A", "", "", "Import failed"},
        {"Vorbis", "A", "file:///music/track.ogg", "", "Unsupported File format"},
        {"Broken", "A", url, "disk full", "Import Error"},
    };
    ImportView& panel = rig.browser().importPopup();
    for (const Case& c : cases) {
        // Set in every round, so an error from one case cannot leak into the next.
        library.fake.exportError = c.exportError;
        {
            // Clears the recorded popups under their lock, so the titles read below belong to this
            // case alone.
            std::lock_guard guard(rig.shownLock);
            rig.shown.clear();
        }
        rig.show(panel);
        panel.iPodLibraryBtnTouched();
        EXPECT_TRUE(panel.iPodLibraryOpen());
        library.fake.pick({{c.title, c.artist, c.assetUrl}});
        EXPECT_FALSE(panel.iPodLibraryOpen()) << c.fileOrPopup;
        EXPECT_FALSE(panel.visible()) << c.fileOrPopup;
        // A dot marks a file name; none of the expected popup titles contains one.
        if (c.fileOrPopup.find('.') != std::string::npos) {
            EXPECT_EQ(fs::file_size(user / c.fileOrPopup), 9u) << c.fileOrPopup;
            EXPECT_EQ(rig.shownTitles(), std::vector<std::string>{"iPod Library Import"});
        } else {
            const std::vector<std::string> titles = rig.shownTitles();
            // Only the last popup is compared, and the empty check keeps back() from being called
            // on an empty vector. A successful import is held to exactly one popup instead.
            EXPECT_EQ(titles.empty() ? "" : titles.back(), c.fileOrPopup);
        }
    }
    // At least one dismissal per case, refused songs included; more are allowed.
    EXPECT_GE(library.fake.dismissCount(), int(std::size(cases)));
    // A pick after the picker closed is ignored.
    const size_t exported = library.fake.exported().size();
    // The song has a valid URL and title, so only the closed picker can be the reason that nothing
    // is exported.
    library.fake.pick({{"Late", "A", url}});
    EXPECT_EQ(library.fake.exported().size(), exported);
    EXPECT_FALSE(fs::exists(user / "A - Late.m4a"));
}

TEST(ImportView, PastedSoundsLandInTheAudioUserFolderAndAreSelected) {
    test::PanelRig rig;
    test::Installed<platform::CopyPasteClient, platform::RecordingCopyPasteClient> paste;
    ImportView& panel = rig.browser().importPopup();
    rig.show(panel);
    rig.tap(panel.btnAudioPaste());
    // The tap alone hands the target folder to the peer, before any sound arrives.
    EXPECT_EQ(paste.fake.pasteFolder(), rig.files.audioDir() / "User");
    paste.fake.paste("Pasted.wav", "RIFF");
    EXPECT_EQ(rig.selectedFiles(), std::vector<std::string>{(rig.files.audioDir() / "User" / "Pasted.wav").string()});
    // A pasted sound is selected at once by its full path but does not close the panel; that
    // happens when the peer's paste screen closes.
    EXPECT_TRUE(panel.visible());
    paste.fake.closePasteScreen();
    EXPECT_FALSE(panel.visible());
}

} // namespace
} // namespace tonaro
