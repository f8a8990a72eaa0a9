// Saves that a kill at any moment cannot break: a child process saves in a loop and is
// killed with SIGKILL at random moments; afterwards the last complete version of every
// file loads and no file is missing. TONARO_KILL_COUNT sets the kills per form (50).
#include <gtest/gtest.h>

#include <functional>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Model/File/InstrFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/TrackTemplate.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "tests/Model/File/KilledChild.h"
#include "tests/Model/Instr/InstrTestSupport.h"
#include "tests/Model/Project/ProjectTestSupport.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

// The parent names the form to save in this variable; the child test reads it and skips itself
// when it is not set.
constexpr const char* kFormVariable = "TONARO_KILL_SAVE_FORM";
// Must match the suite and test name of the child below. The DISABLED_ prefix keeps GoogleTest
// from running the child in an ordinary run.
constexpr const char* kChildTest = "DISABLED_KillSafeSaveChild.SavesUntilKilled";
constexpr int kDefaultKills = 50;
constexpr int kFirstSaveTimeoutMs = 20000;
// The child writes this many entries and the parent expects exactly as many, so a shortened
// dictionary counts as broken.
constexpr int kSettingsEntries = 2000;
// Child and parent share this length: the parent computes the expected bytes from it instead of
// receiving them from the child.
constexpr uint64_t kSampleFrames = 20000;

stdfs::path instrFolder() { return platform::documentsFolder() / "Instruments"; }
stdfs::path settingsFile() { return platform::libraryFolder() / "kill.plist"; }
const char* kProjectName = "Song.tqp";

void reportSave() { testing::KilledChild::report(); }

// ---- The child: saves one form until it is killed ----

void saveProjectsForever() {
    testing::ProjectFixtureInHome fixture;
    fixture.files.createProjectFolderStructure(kProjectName);
    fixture.project.setProjectFileName(kProjectName);
    // The first child builds the song; a child started after a kill goes on from the files left
    // behind. If those do not load, it exits with code 2 and saves nothing over them.
    if (!stdfs::exists(fixture.projectFile())) {
        // The parent checks for these eight tracks.
        for (int t = 0; t < 8; ++t) fixture.addMidiTrack();
    } else if (!fixture.project.projectFileIO().loadProjectFromFile(fixture.projectFile())) {
        std::_Exit(2);
    }
    fixture.undo.updateCursor();
    for (int k = 1;; ++k) {
        // The volume runs through 0.01 to 0.99 and then 0, so each save differs from the one
        // before it.
        fixture.song().getTrackNumber(1)->setVolume(float(k % 100) / 100.0f);
        fixture.project.saveWithUndoType(6, 1);
        reportSave();
    }
}

void saveSettingsForever() {
    platform::UserDefaults defaults(settingsFile());
    // Entry i holds k + i, for example 13 for entry 10 in round 3, so each round changes all
    // entries.
    for (int k = 1;; ++k) {
        for (int i = 0; i < kSettingsEntries; ++i)
            defaults.setObject("entry " + std::to_string(i), platform::PropertyList(int64_t(k + i)));
        // A save that fails ends the child with code 2 and is not reported as done.
        if (!defaults.synchronize()) std::_Exit(2);
        reportSave();
    }
}

std::shared_ptr<Instrument> pianoWithLongSamples() {
    auto instr = testing::makePiano(platform::temporaryFolder());
    for (const auto& sample : instr->getSamples()) {
        const std::string stem = stdfs::path(sample->sound()->wavName()).stem().string();
        // The last argument is the length of the stem, 3 for "low" and 4 for "high". It gives the
        // two sounds different data that brokenInstrument() can work out again from the file name
        // alone.
        sample->setSound(testing::makeSound(platform::temporaryFolder(), stem, kSampleFrames, 1, int(stem.size())));
    }
    return instr;
}

void saveInstrumentsForever(bool textForm) {
    const stdfs::path target = instrFolder() / (textForm ? "Piano.ini" : "Piano.tqi");
    InstrFileIO io;
    // Only the first child makes the piano. Later ones load the file that survived the kill, so a
    // damaged file also stops them with code 2.
    std::shared_ptr<Instrument> instr =
        stdfs::exists(target) ? io.loadInstrFromFile(target.string()) : pianoWithLongSamples();
    if (!instr) std::_Exit(2);
    for (int k = 1;; ++k) {
        // Only the gain changes between saves. The sound data stays the same, so the parent can
        // compare it exactly whichever save was the last to complete.
        instr->setGain(float(k % 100) / 100.0f);
        // The text form saves onto the WAV files its sounds read from.
        const bool written = textForm ? io.writeInstr(instr.get(), target.string())
                                      : io.writeInstr(instr.get(), target.string(), false);
        if (!written) std::_Exit(2);
        reportSave();
    }
}

TEST(DISABLED_KillSafeSaveChild, SavesUntilKilled) {
    const char* form = std::getenv(kFormVariable);
    if (!form) GTEST_SKIP() << "run by KillSafeSaveTest";
    const std::string name = form;
    // The save functions loop until the process is killed or exits, so code 3 is reached only for
    // an unknown form. _Exit ends the process without running destructors.
    if (name == "project") saveProjectsForever();
    if (name == "settings") saveSettingsForever();
    if (name == "tqi" || name == "ini") saveInstrumentsForever(name == "ini");
    std::_Exit(3);
}

// ---- The parent: starts, kills and checks ----

int killCount() { return testing::killCountOr(kDefaultKills); }

/** Temporary files beside the saved files: "." + name + ".XXXXXX". */
int tempFilesIn(const stdfs::path& folder) {
    int count = 0;
    std::error_code ec;
    // The error_code forms do not throw, so a folder that cannot be opened counts as 0 files.
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // In ".Piano.ini.AbC123" the second dot is the seventh character from the end. A name of
        // exactly 7 characters is excluded, since its first dot would count as both.
        if (name.size() > 7 && name[0] == '.' && name[name.size() - 7] == '.') ++count;
    }
    return count;
}

// Each broken...() function returns an empty string when its files are whole, or else the text
// that names what failed. killWhileSaving() hands that function on as the check between kills.
class KillSafeSaveTest : public ::testing::Test, public testing::ProjectFixture {
protected:
    /** Kills a saving child `killCount()` times at random moments of its saves and checks
        the files after each kill; the first broken state fails the test. */
    void killWhileSaving(const std::string& form, const std::function<std::string()>& brokenFile) {
        testing::killAtRandomMoments(kChildTest, kFormVariable, form, killCount(), kFirstSaveTimeoutMs, brokenFile);
    }

    /** The file or the step that does not load; empty when all do. */
    std::string brokenProject() {
        const Path file = files.getProjectFilePath(kProjectName);
        // The undo side needs the project name before it is asked for its newest file in the loop
        // below.
        undo.setProjectFileName(kProjectName);
        for (const Path& path : {file, undo.getNewestUndoFile()}) {
            // Emptying the project first keeps tracks of an earlier load from passing for those of
            // this file, while the undo steps stay.
            project.clearAllButUndos();
            if (path.empty() || !project.projectFileIO().loadProjectFromFile(path) || song().getTrackCount() != 8)
                return path.empty() ? "no undo step" : path.string();
        }
        return "";
    }

    std::string brokenSettings() {
        const auto stored = platform::PropertyList::readFile(settingsFile());
        if (!stored || stored->type() != platform::PropertyList::Type::Dictionary ||
            stored->asDictionary().size() != size_t(kSettingsEntries))
            return settingsFile().string();
        return "";
    }

    std::string brokenInstrument(const std::string& name) {
        const stdfs::path path = instrFolder() / name;
        const std::shared_ptr<Instrument> instr = InstrFileIO().loadInstrFromFile(path.string());
        if (!instr || instr->getSamples().size() != 2) return path.string();
        for (const auto& sample : instr->getSamples()) {
            const std::string stem = stdfs::path(sample->sound()->wavName()).stem().string();
            // Comparing all bytes also finds a WAV file that opens but was cut short or mixed with
            // other data.
            if (testing::soundData(*sample->sound()) != testing::pcmBytes(kSampleFrames, 1, int(stem.size())))
                return path.string() + ": " + sample->sound()->wavName();
        }
        return "";
    }
};

TEST_F(KillSafeSaveTest, ProjectSavesWithUndoSteps) {
    killWhileSaving("project", [this] { return brokenProject(); });
    // A kill during a write can leave its temporary file behind. The limit stays at one however
    // many kills there were, so leftovers must not pile up from child to child.
    EXPECT_LE(tempFilesIn(files.getProjectFilePath(kProjectName).parent_path()), 1);
    EXPECT_LE(tempFilesIn(files.getProjectBackupPath(kProjectName)), 2);
}

TEST_F(KillSafeSaveTest, Settings) {
    killWhileSaving("settings", [this] { return brokenSettings(); });
    EXPECT_LE(tempFilesIn(settingsFile().parent_path()), 1);
}

TEST_F(KillSafeSaveTest, InstrumentFiles) {
    killWhileSaving("tqi", [this] { return brokenInstrument("Piano.tqi"); });
    EXPECT_LE(tempFilesIn(instrFolder()), 1);
}

TEST_F(KillSafeSaveTest, TextFormInstrumentsWithTheirSamples) {
    killWhileSaving("ini", [this] { return brokenInstrument("Piano.ini"); });
    // One save of this form writes three files, the text and two WAV files, so up to three
    // temporary files may remain.
    EXPECT_LE(tempFilesIn(instrFolder()), 3);
}

} // namespace
} // namespace tonaro
