// Sorting of the files dropped into Documents, and the installation of factory content.

#include "Model/File/FileManager.h"

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Model/ViewModels/Settings.h"
#include "platform/NotificationCenter.h"
#include "tests/support/FileBytes.h"
#include "tests/Model/ViewModels/RecordingPopupPresenter.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is closed and complete when the statement ends.
void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Appends a 16-bit count, low byte first, then one 16-bit unit for each character. "a.wav" becomes
// 5, 0, 'a', 0, '.', 0 and so on. The high bytes are fixed at 0, so this holds only for ASCII text
// shorter than 256 characters.
void putString(std::vector<uint8_t>& b, const std::string& ascii) {
    b.push_back(uint8_t(ascii.size()));
    b.push_back(0);
    for (char c : ascii) {
        b.push_back(uint8_t(c));
        b.push_back(0);
    }
}

// The id must have at least four characters, as exactly four are copied. The size counts the
// payload alone, without the id and the size field.
void putChunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& payload) {
    b.insert(b.end(), id, id + 4);
    testing::put32(b, uint32_t(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
}

/** A project file with one audio track whose regions use the files. */
std::vector<uint8_t> projectFileUsingAudio(const std::vector<std::string>& names) {
    std::vector<uint8_t> b(8, 0);
    std::vector<uint8_t> track(44, 0); // the smallest track chunk
    track[0] = 1;                      // track 1
    track[2] = 1;                      // audio
    putChunk(b, "TINF", track);
    std::vector<uint8_t> regions = {2, 0, 1, 0};
    testing::put32(regions, uint32_t(names.size()));
    for (const std::string& name : names) {
        regions.insert(regions.end(), {0, 0}); // no region name
        // This equals the bytes from this field to the end of the file name: 4 here, 4 for the
        // zero below, 2 for the count and 2 for each character. For "a.wav" that is 10 + 2 * 5 =
        // 20.
        testing::put32(regions, uint32_t(10 + 2 * name.size()));
        testing::put32(regions, 0);
        putString(regions, name);
    }
    putChunk(b, "TREG", regions);
    return b;
}

/** Text of the numbers from 0 on, `bytes` long: it packs only a few times smaller. */
std::string countingText(size_t bytes) {
    std::string text;
    // The multiplier scatters the numbers: i = 1 gives 7919, i = 13 gives 102947 % 100003 = 2944.
    // The sequence repeats only after 100003 numbers, more than half a megabyte of text, far
    // beyond the 32 KB that deflate can look back.
    for (size_t i = 0; text.size() < bytes; ++i)
        text += std::to_string(i * 7919 % 100003) + " ";
    // The last number may overshoot, so the text is cut to the exact length.
    text.resize(bytes);
    return text;
}

// Names directly in the folder, both files and folders, hidden ones included. A missing folder
// throws, which fails the test.
std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Runs the sorter on a temporary home and records the notifications it sends. Members are built in
// the order written, so the home stands before FileManager is constructed and docs can ask files
// for its path.
class FileManagerSortTest : public ::testing::Test {
protected:
    testing::TempHome home;
    FileManager files;
    fs::path docs = files.documentsDir();
    std::vector<std::string> imported;
    std::vector<std::string> posted;
    platform::ObserverToken importToken = platform::NotificationCenter::defaultCenter().observe(
        "filesImported", nullptr, [this](const platform::Notification& n) {
            // Each notification replaces the list, so it shows the latest import only, while
            // posted below grows with every notification until a test clears it.
            imported = n.userInfo.stringList("paths");
        });
    std::vector<platform::ObserverToken> tokens;

    void SetUp() override {
        for (const char* name : {"folderChanged", "instrFolderChanged", "presetFolderChanged", "rebuildInstrTree"})
            tokens.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this, name](const platform::Notification&) { posted.push_back(name); }));
    }
};

// Sorting goes by file type, and what is not a loose file of a sortable type stays where it was.
// The two files named Loop.wav compete for one target name.
TEST_F(FileManagerSortTest, SingleFilesGoToTheirUserFolders) {
    writeText(docs / "Loop.wav", "first");
    writeText(docs / "Inbox/Loop.wav", "second");
    writeText(docs / "Beat.MID", "midi");
    writeText(docs / "Lead.kmxpreset", "synth");
    writeText(docs / "Keys.ini", "text form");
    writeText(docs / "Stuff/inside.wav", "in a folder");
    writeText(docs / ".hidden.wav", "hidden");
    writeText(docs / "Song Backup (3).tqp", "stray backup");

    // Counted are the two loops, the MIDI file and the synth preset. The stray backup is removed
    // without being counted.
    EXPECT_EQ(files.autoSortFilesInDocumentsDir(), 4);
    // The second loop to arrive gets a number instead of replacing the first. Which of the two
    // that is remains open here.
    EXPECT_EQ(entries(files.audioDir() / "User"), (std::set<std::string>{"Loop.wav", "Loop (1).wav"}));
    EXPECT_EQ(entries(files.midiDir() / "User"), (std::set<std::string>{"Beat.MID"}));
    EXPECT_EQ(entries(files.synthelleDir() / "User"), (std::set<std::string>{"Lead.kmxpreset"}));
    // The Inbox is emptied but the folder itself stays.
    EXPECT_TRUE(fs::is_empty(docs / "Inbox"));
    EXPECT_TRUE(fs::exists(docs / "Keys.ini"));
    EXPECT_TRUE(fs::exists(docs / "Stuff/inside.wav"));
    EXPECT_TRUE(fs::exists(docs / ".hidden.wav"));
    EXPECT_FALSE(fs::exists(docs / "Song Backup (3).tqp"));
    // The stray backup was not turned into a project either.
    EXPECT_TRUE(fs::is_empty(files.projectDir()));
    // Compared as sets, because the order of the paths is not part of the check.
    EXPECT_EQ(std::set<std::string>(imported.begin(), imported.end()),
              (std::set<std::string>{(files.audioDir() / "User/Loop.wav").string(),
                                     (files.audioDir() / "User/Loop (1).wav").string(),
                                     (files.midiDir() / "User/Beat.MID").string(),
                                     (files.synthelleDir() / "User/Lead.kmxpreset").string()}));
    // Here the order counts, and each name must come exactly once for the whole run, not once for
    // each file.
    EXPECT_EQ(posted, (std::vector<std::string>{"folderChanged", "instrFolderChanged", "presetFolderChanged",
                                                "rebuildInstrTree"}));

    // Nothing left to sort: no "filesImported", the others still.
    imported.clear();
    posted.clear();
    EXPECT_EQ(files.autoSortFilesInDocumentsDir(), 0);
    EXPECT_TRUE(imported.empty());
    EXPECT_EQ(posted.size(), 4u);
}

TEST_F(FileManagerSortTest, LooseProjectFileGetsAFolderWithItsAudioFiles) {
    // Occupies the name, so the loose Song.tqp below has to become "Song (1).tqp".
    files.createProjectFolderStructure("Song.tqp");
    // Each name takes another way: a.wav lies in Documents, b.wav in the audio folder, c.wav
    // exists only as c.mp3, and gone.wav exists nowhere.
    testing::writeAll(docs / "Song.tqp", projectFileUsingAudio({"a.wav", "b.wav", "c.wav", "gone.wav"}));
    writeText(docs / "a.wav", "a");
    writeText(files.audioDir() / "b.wav", "b");
    writeText(docs / "c.mp3", "c");
    writeText(docs / "Tune.tqt/Tune.tqt", "template folder");

    // The project and the template folder count; the audio files that come along with the project
    // do not.
    EXPECT_EQ(files.autoSortFilesInDocumentsDir(), 2);
    const fs::path project = files.projectDir() / "Song (1).tqp";
    EXPECT_TRUE(fs::exists(project / "Song (1).tqp"));
    // "Backup" is the subfolder of the new project, not an imported file. The missing gone.wav
    // does not stop the import, and c.mp3 keeps its own extension.
    EXPECT_EQ(entries(project / "Audio"), (std::set<std::string>{"Backup", "a.wav", "b.wav", "c.mp3"}));
    // A file from the shared audio folder is copied, as other projects may use it; those in
    // Documents are moved, as checked below.
    EXPECT_TRUE(fs::exists(files.audioDir() / "b.wav"));
    EXPECT_TRUE(fs::exists(files.projectDir() / "Tune.tqt/Tune.tqt"));
    for (const char* gone : {"Song.tqp", "a.wav", "c.mp3", "Tune.tqt"})
        EXPECT_FALSE(fs::exists(docs / gone)) << gone;
}

TEST_F(FileManagerSortTest, DroppedBundleEndsAsAProjectFolder) {
    files.createProjectFolderStructure("Song.tqp");
    testing::writeAll(files.getProjectFilePath("Song.tqp"), projectFileUsingAudio({"Take 1.wav"}));
    writeText(files.getProjectAudioPath("Song.tqp") / "Take 1.wav", "take");
    ASSERT_TRUE(files.zipProject("Song.tqp", docs / "Song.zip"));
    // With the original gone the name is free again, so the bundle comes back as "Song.tqp"
    // without a number.
    fs::remove_all(files.projectDir() / "Song.tqp");

    EXPECT_EQ(files.autoSortFilesInDocumentsDir(), 1);
    // The path reported is that of the project file inside the folder, neither the folder nor the
    // zip.
    EXPECT_EQ(imported, (std::vector<std::string>{(files.projectDir() / "Song.tqp/Song.tqp").string()}));
    EXPECT_TRUE(fs::exists(files.projectDir() / "Song.tqp/Audio/Take 1.wav"));
    EXPECT_FALSE(fs::exists(docs / "Song.zip"));

    // A damaged zip is set aside, not tried again.
    writeText(docs / "Broken.zip", "not a zip");
    files.autoSortFilesInDocumentsDir();
    EXPECT_EQ(entries(docs).count("Broken.zip"), 0u);
    EXPECT_EQ(entries(docs).count("Broken.zip.damaged"), 1u);
}

// Adds a recording popup presenter, so that tests can check what the user is told and how often.
class ZipImportTest : public FileManagerSortTest {
protected:
    void SetUp() override {
        // This override hides the base version, which must be called or posted would stay empty.
        FileManagerSortTest::SetUp();
        // Installing answers the presenter that was in place. It is put back in TearDown, which
        // runs before popups is destroyed, so no pointer to a dead presenter stays behind.
        previous_ = PopupPresenter::install(&popups);
    }
    // The presenter before, so that later suites of the process get their popups.
    void TearDown() override { PopupPresenter::install(previous_); }
    PopupPresenter* previous_ = nullptr;

    /** A zip of MIDI files with the given contents, flat. */
    fs::path midiZip(const std::string& name, const std::vector<std::string>& contents) {
        const fs::path zip = home.path() / name;
        for (size_t i = 0; i < contents.size(); ++i) {
            const fs::path source = home.path() / "src" / ("Groove " + std::to_string(i) + ".mid");
            writeText(source, contents[i]);
            // The last argument is false for the first entry and true for later ones, which are
            // added to the same zip instead of starting a new one.
            EXPECT_EQ(files.zipFile(source, zip, false, i > 0), FileManager::kZipOK);
        }
        return zip;
    }
    /** Every file below the folder, hidden ones too, as relative paths. */
    std::set<std::string> everythingBelow(const fs::path& folder) {
        // Folders are left out, so the comparison concerns files only; an empty folder left behind
        // does not show.
        std::set<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (!e.is_directory()) found.insert(e.path().lexically_relative(folder).string());
        return found;
    }

    testing::RecordingPopupPresenter popups;
};

TEST_F(ZipImportTest, ADamagedZipIsReportedOnceAndNothingOfItIsImported) {
    // Three whole entries, then the last one's data cut: its CRC no longer matches.
    const fs::path zip = midiZip("Grooves.zip", {"MThd one", "MThd two", std::string(5000, 'm')});
    std::vector<uint8_t> bytes = testing::readAll(zip);
    // A byte of the last entry's deflated data, just before the central directory, flipped.
    const size_t central = std::string(bytes.begin(), bytes.end()).find("PK\x01\x02");
    // The first central directory signature marks the end of the entries' data.
    ASSERT_NE(central, std::string::npos);
    // Flipping all eight bits makes sure that the byte differs from what it was.
    bytes[central - 8] ^= 0xFF;
    testing::writeAll(docs / "Grooves.zip", bytes);
    // Taken once the zip lies in Documents, so the zip is part of the list and has to be erased
    // from the expectation below.
    const std::set<std::string> before = everythingBelow(docs);

    // The first pass renames the zip, so the two that follow find nothing to import and must not
    // report it again.
    for (int start = 0; start < 3; ++start)
        files.autoSortFilesInDocumentsDir();
    std::set<std::string> after = everythingBelow(docs);
    // Erasing answers 1 only if the renamed zip was there, and takes it out of the comparison that
    // follows.
    EXPECT_EQ(after.erase("Grooves.zip.damaged"), 1u);
    std::set<std::string> expected = before;
    expected.erase("Grooves.zip");
    // The first two entries are intact, yet they must not stay behind either: a zip is imported
    // whole or not at all.
    EXPECT_EQ(after, expected);
    ASSERT_EQ(popups.shown().size(), 1u);
    EXPECT_NE(popups.shown()[0].text.find("Grooves.zip"), std::string::npos) << popups.shown()[0].text;
    EXPECT_NE(popups.shown()[0].text.find("damaged"), std::string::npos) << popups.shown()[0].text;
}

TEST_F(ZipImportTest, AZipLargerThanTheFreeSpaceIsRefusedBeforeAnythingIsWritten) {
    // Two entries of 3 MB unpack to 6 MB. The text must not pack too well, since a zip that
    // declares more than it can plausibly hold counts as damaged, as the next test shows.
    const fs::path zip = midiZip("Big.zip", {countingText(3 * 1048576), countingText(3 * 1048576)});
    fs::rename(zip, docs / "Big.zip");
    // Leaves 5 MB above the reserve for 6 MB of content, whatever the real disk has.
    files.setAvailableDiskMbForTesting([] { return FileManager::kDiskReserveMb + 5.0f; });
    const std::set<std::string> before = everythingBelow(docs);
    files.autoSortFilesInDocumentsDir();
    files.autoSortFilesInDocumentsDir();
    EXPECT_EQ(everythingBelow(docs), before) << "the zip stays for a start with more space";
    // Two passes met the same lack of space, but only the first one shows a popup.
    ASSERT_EQ(popups.shown().size(), 1u) << "once";
    EXPECT_NE(popups.shown()[0].text.find("Big.zip"), std::string::npos);
    EXPECT_NE(popups.shown()[0].text.find("space"), std::string::npos) << popups.shown()[0].text;

    // Now 7 MB are free above the reserve. The refused zip was neither renamed nor remembered as
    // bad, so the next pass imports it.
    files.setAvailableDiskMbForTesting([] { return FileManager::kDiskReserveMb + 7.0f; });
    files.autoSortFilesInDocumentsDir();
    EXPECT_EQ(entries(files.midiDir() / "User"), (std::set<std::string>{"Groove 0.mid", "Groove 1.mid"}));
    EXPECT_FALSE(fs::exists(docs / "Big.zip"));
}

TEST_F(ZipImportTest, AZipDeclaringMoreThanItCanHoldIsDamaged) {
    // 64 KB of archive that claims 1 GB: a bomb or a lie, refused before any entry is read.
    const fs::path zip = midiZip("Bomb.zip", {std::string(65536, 'z')});
    std::vector<uint8_t> bytes = testing::readAll(zip);
    const std::string text(bytes.begin(), bytes.end());
    // The zip has one entry, so the last central directory signature is the one that belongs to
    // it.
    const size_t central = text.rfind("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // The field is four bytes at offset 24 of the central header, low byte first: 1 << 30 is
    // written as 00 00 00 40 in hex. The entry's data stays as it was, so only the declared size
    // can give the zip away.
    for (int i = 0; i < 4; ++i) // the central entry's uncompressed size: 1 GB
        bytes[central + 24 + size_t(i)] = uint8_t((1u << 30) >> (8 * i));
    testing::writeAll(docs / "Bomb.zip", bytes);
    files.autoSortFilesInDocumentsDir();
    EXPECT_TRUE(fs::exists(docs / "Bomb.zip.damaged"));
    EXPECT_FALSE(fs::exists(files.midiDir() / "User" / "Groove 0.mid"));
    EXPECT_EQ(popups.shown().size(), 1u);
}

// Runs the installation of factory content against archives the tests make themselves. The steps
// are driven by version numbers in the shared settings, which outlive a test, so each test sets
// all of them before changing the few it is about.
class FactoryContentTest : public FileManagerSortTest {
protected:
    fs::path archives = home.path() / "factory";
    Settings& settings = Settings::sharedInstance();

    /** Every version current: the values this build stores. */
    void setAllCurrent() {
        // One stored version for each key. A key missing here would keep whatever an earlier test
        // left in the shared settings.
        const std::pair<const char*, int64_t> versions[] = {
            {"templateLibraryVersion", 12}, {"audioDrumLibraryVersion", 6}, {"midiDrumLibraryVersion", 10},
            {"midiDrumLibraryPreviewVersion", 1}, {"deruRidarevLibraryPreviewVersion", 3},
            {"tolvaneDrumLibraryVersion", 11}, {"instrPreviewLibraryVersion", 9}, {"demoLibraryVersion", 8},
            {"demoLibraryVersion150", 2}, {"demoLibraryVersion195", 3},
            {"kSettingsKeySynthellePresetLibraryVersion", 4}, {"synthellePreviewLibraryVersion", 4},
            {"effectPresetLibraryVersion", 5}, {"helpVersion_en", 50}};
        for (const auto& [key, version] : versions)
            settings.setObject(platform::PropertyList(version), key);
        // The instrument previews are installed again when their folder is missing, even at a
        // current version, so the folder has to exist for nothing to be due.
        fs::create_directories(files.instrPreviewDir());
    }

    /** The archive "name.dat" holding the files (flat). */
    void makeArchive(const std::string& name, const std::vector<std::string>& fileNames) {
        for (size_t i = 0; i < fileNames.size(); ++i) {
            // Each file holds its own name as its text.
            writeText(home.path() / "src" / fileNames[i], fileNames[i]);
            ASSERT_EQ(files.zipFile(home.path() / "src" / fileNames[i], archives / (name + ".dat"), false, i > 0),
                      FileManager::kZipOK);
        }
    }
};

TEST_F(FactoryContentTest, OutdatedStepsInstallTheirArchivesAndStoreTheirVersions) {
    fs::create_directories(archives);
    setAllCurrent();
    files.setFactoryArchiveDirForTesting(archives);
    // Nothing is outdated, so nothing is installed and the answer is false.
    EXPECT_FALSE(files.updateFactoryFiles());

    // One below the current 10, which is enough to make the step due.
    settings.setObject(platform::PropertyList(int64_t(9)), "midiDrumLibraryVersion");
    settings.setObject(platform::PropertyList(int64_t(11)), "templateLibraryVersion");
    settings.setObject(platform::PropertyList(int64_t(1)), "demoLibraryVersion150"); // its archive is missing
    // The version stays at 9; the missing folder alone makes this step due.
    fs::remove_all(files.instrPreviewDir());
    // This file is not in the new archive and must be gone afterwards, which shows that the folder
    // is replaced, not added to.
    writeText(files.midiDir() / "Factory Drums/old.mid", "old");
    writeText(files.projectDir() / "Podcaster Male [Template].tqt/Podcaster Male [Template].tqt", "old template");
    makeArchive("factoryMidiDrums", {"Groove.mid", "Fill.mid"});
    makeArchive("factoryInstrPreviews", {"Piano.m4a"});
    std::vector<uint8_t> templ = projectFileUsingAudio({"Voice.wav"});
    testing::writeAll(home.path() / "src/Podcaster Male [Template].tqt", templ);
    writeText(home.path() / "src/Voice.wav", "voice");
    // The template and its audio file lie side by side in the archive. The region in the template
    // names Voice.wav, and the installed template has it in its Audio folder.
    ASSERT_EQ(files.zipFile(home.path() / "src/Podcaster Male [Template].tqt", archives / "factoryTemplates.dat",
                            false, false),
              FileManager::kZipOK);
    ASSERT_EQ(files.zipFile(home.path() / "src/Voice.wav", archives / "factoryTemplates.dat", false, true),
              FileManager::kZipOK);
    // Switched on so that the check after the update can show it is on again.
    files.setMonitoring(true);

    EXPECT_TRUE(files.updateFactoryFiles());
    EXPECT_TRUE(files.monitoring());
    EXPECT_EQ(entries(files.midiDir() / "Factory Drums"), (std::set<std::string>{"Groove.mid", "Fill.mid"}));
    EXPECT_EQ(entries(files.instrPreviewDir()), (std::set<std::string>{"Piano.m4a"}));
    const fs::path templFolder = files.projectDir() / "Podcaster Male [Template].tqt";
    EXPECT_EQ(testing::readAll(templFolder / "Podcaster Male [Template].tqt"), templ);
    EXPECT_TRUE(fs::exists(templFolder / "Audio/Voice.wav"));
    EXPECT_EQ(settings.getIntForKey("midiDrumLibraryVersion"), 10);
    EXPECT_EQ(settings.getIntForKey("templateLibraryVersion"), 12);
    // A version is stored only after its archive was installed. This one stays at 1, so its step
    // remains due, and a run that can install nothing answers false.
    EXPECT_EQ(settings.getIntForKey("demoLibraryVersion150"), 1);

    // Only the step whose archive was missing stays pending.
    EXPECT_FALSE(files.updateFactoryFiles());
}

TEST_F(FactoryContentTest, EffectPresetsMoveToTheirPluginsFactoryFolders) {
    setAllCurrent();
    settings.setObject(platform::PropertyList(int64_t(4)), "effectPresetLibraryVersion");
    writeText(home.path() / "src/Echo/Wide.tqpreset", "preset");
    // Lies in the same folder of the archive as the preset, but must not be carried over.
    writeText(home.path() / "src/Echo/readme.txt", "not a preset");
    fs::create_directories(archives);
    // The archive needs the folder Echo, while makeArchive writes flat ones, so the zip program is
    // run and has to be installed. Changing into src first keeps the stored paths relative, as in
    // "Echo/Wide.tqpreset".
    ASSERT_EQ(std::system(("cd '" + (home.path() / "src").string() + "' && zip -qr '" +
                           (archives / "effectPresets.dat").string() + "' .")
                              .c_str()),
              0);
    files.setFactoryArchiveDirForTesting(archives);

    EXPECT_TRUE(files.updateFactoryFiles());
    // The archive has no Factory level; the installation puts it between the plugin's folder and
    // the preset.
    EXPECT_TRUE(fs::exists(files.effectDir() / "Echo/Factory/Wide.tqpreset"));
    EXPECT_FALSE(fs::exists(files.effectDir() / "Echo/Factory/readme.txt"));
    EXPECT_EQ(settings.getIntForKey("effectPresetLibraryVersion"), 5);
}

} // namespace
} // namespace tonaro
