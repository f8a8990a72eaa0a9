// Saves that a kill at any moment cannot break: a child process saves in a loop and is
// killed with SIGKILL at random moments; afterwards the last complete version of every
// file loads and no file is missing. TONARO_KILL_COUNT sets the kills per form (50).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Model/File/InstrFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/TrackTemplate.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "tests/Model/Instr/InstrTestSupport.h"
#include "tests/Model/Project/ProjectTestSupport.h"

extern char** environ;

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kFormVariable = "TONARO_KILL_SAVE_FORM";
constexpr const char* kCountVariable = "TONARO_KILL_COUNT";
constexpr int kDefaultKills = 50;
constexpr int kReportFd = 3; // the child writes one byte per completed save here
constexpr int kFirstSaveTimeoutMs = 20000;
constexpr int kSettingsEntries = 2000;
constexpr uint64_t kSampleFrames = 20000;

stdfs::path instrFolder() { return platform::documentsFolder() / "Instruments"; }
stdfs::path settingsFile() { return platform::libraryFolder() / "kill.plist"; }
const char* kProjectName = "Song.tqp";

void reportSave() {
    const char byte = 1;
    if (::write(kReportFd, &byte, 1) != 1) std::_Exit(0); // the parent is gone
}

// ---- The child: saves one form until it is killed ----

void saveProjectsForever() {
    testing::ProjectFixtureInHome fixture;
    fixture.files.createProjectFolderStructure(kProjectName);
    fixture.project.setProjectFileName(kProjectName);
    if (!stdfs::exists(fixture.projectFile())) {
        for (int t = 0; t < 8; ++t) fixture.addMidiTrack();
    } else if (!fixture.project.projectFileIO().loadProjectFromFile(fixture.projectFile())) {
        std::_Exit(2);
    }
    fixture.undo.updateCursor();
    for (int k = 1;; ++k) {
        fixture.song().getTrackNumber(1)->setVolume(float(k % 100) / 100.0f);
        fixture.project.saveWithUndoType(6, 1);
        reportSave();
    }
}

void saveSettingsForever() {
    platform::UserDefaults defaults(settingsFile());
    for (int k = 1;; ++k) {
        for (int i = 0; i < kSettingsEntries; ++i)
            defaults.setObject("entry " + std::to_string(i), platform::PropertyList(int64_t(k + i)));
        if (!defaults.synchronize()) std::_Exit(2);
        reportSave();
    }
}

std::shared_ptr<Instrument> pianoWithLongSamples() {
    auto instr = testing::makePiano(platform::temporaryFolder());
    for (const auto& sample : instr->getSamples()) {
        const std::string stem = stdfs::path(sample->sound()->wavName()).stem().string();
        sample->setSound(testing::makeSound(platform::temporaryFolder(), stem, kSampleFrames, 1, int(stem.size())));
    }
    return instr;
}

void saveInstrumentsForever(bool textForm) {
    const stdfs::path target = instrFolder() / (textForm ? "Piano.ini" : "Piano.tqi");
    InstrFileIO io;
    std::shared_ptr<Instrument> instr =
        stdfs::exists(target) ? io.loadInstrFromFile(target.string()) : pianoWithLongSamples();
    if (!instr) std::_Exit(2);
    for (int k = 1;; ++k) {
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
    if (name == "project") saveProjectsForever();
    if (name == "settings") saveSettingsForever();
    if (name == "tqi" || name == "ini") saveInstrumentsForever(name == "ini");
    std::_Exit(3);
}

// ---- The parent: starts, kills and checks ----

int killCount() {
    const char* count = std::getenv(kCountVariable);
    return count && std::atoi(count) > 0 ? std::atoi(count) : kDefaultKills;
}

/** A child process saving `form` under the current home. */
class SavingChild final {
public:
    explicit SavingChild(const std::string& form) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        readFd_ = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string formSetting = std::string(kFormVariable) + "=" + form;
        std::vector<std::string> env{formSetting};
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = stdfs::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=DISABLED_KillSafeSaveChild.SavesUntilKilled";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
        if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
    }
    ~SavingChild() {
        kill();
        if (readFd_ >= 0) ::close(readFd_);
    }
    /** Waits for the next completed save; false when the child ended or took too long. */
    bool waitForSave(int timeoutMs) {
        pollfd poll{readFd_, POLLIN, 0};
        char byte;
        return ::poll(&poll, 1, timeoutMs) == 1 && ::read(readFd_, &byte, 1) == 1;
    }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
};

/** Temporary files beside the saved files: "." + name + ".XXXXXX". */
int tempFilesIn(const stdfs::path& folder) {
    int count = 0;
    std::error_code ec;
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 7 && name[0] == '.' && name[name.size() - 7] == '.') ++count;
    }
    return count;
}

class KillSafeSaveTest : public ::testing::Test, public testing::ProjectFixture {
protected:
    /** Kills a saving child `killCount()` times at random moments of its saves and checks
        the files after each kill; the first broken state fails the test. */
    void killWhileSaving(const std::string& form, const std::function<std::string()>& brokenFile) {
        std::mt19937 random(std::random_device{}());
        const int kills = killCount();
        for (int k = 0; k < kills; ++k) {
            SavingChild child(form);
            ASSERT_TRUE(child.waitForSave(kFirstSaveTimeoutMs)) << form << ": the child saved nothing, kill " << k;
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(child.waitForSave(kFirstSaveTimeoutMs)) << form << ": kill " << k;
            const auto period = std::chrono::steady_clock::now() - start;
            std::this_thread::sleep_for(std::uniform_int_distribution<int64_t>(0, period.count())(random) *
                                        std::chrono::steady_clock::duration(1));
            child.kill();
            const std::string broken = brokenFile();
            ASSERT_EQ(broken, "") << form << ": after kill " << k;
        }
    }

    /** The file or the step that does not load; empty when all do. */
    std::string brokenProject() {
        const Path file = files.getProjectFilePath(kProjectName);
        undo.setProjectFileName(kProjectName);
        for (const Path& path : {file, undo.getNewestUndoFile()}) {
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
            if (testing::soundData(*sample->sound()) != testing::pcmBytes(kSampleFrames, 1, int(stem.size())))
                return path.string() + ": " + sample->sound()->wavName();
        }
        return "";
    }
};

TEST_F(KillSafeSaveTest, ProjectSavesWithUndoSteps) {
    killWhileSaving("project", [this] { return brokenProject(); });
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
    EXPECT_LE(tempFilesIn(instrFolder()), 3);
}

} // namespace
} // namespace tonaro
