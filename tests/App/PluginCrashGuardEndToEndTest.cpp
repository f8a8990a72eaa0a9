// The headless app's crash guard with the ten-band stereo equaliser behind the crashing stand-in,
// started again in the same home after each end:
// - a kill while it holds the project with the equaliser switched off, or while it plays it; a
//   kill while the equaliser's process call is under way; an abort of another thread then; kills
//   at random moments of play: the next start runs the equaliser and names nothing;
// - a crash inside the equaliser is named at the next start alone, and stays refused after it;
// - a normal quit leaves no mark;
// - damaged marks and links in the marks' places are set aside, the file outside unchanged;
// - two copies on one home: the crash of one is refused at the next start after the other quit;
// - the engine's audio thread makes no write for the guard while the disk is synced.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostrel/host/PluginStartMarks.h"
#include "platform/AudioUnit.h"
#include "tests/App/PluginCrashScript.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

using test::marksIn;
using test::PluginCrashScript;
using test::ShownPopups;
using test::startApp;

using Script = std::function<std::string(PluginCrashScript&, const ShownPopups&)>;
using Step = std::function<std::string(PluginCrashScript&)>;

constexpr uint32_t kEqualiserSubType = platform::fourCharCode("EQAS");

/** A start that runs `script` and quits normally. */
void expectNormalStart(const fs::path& home, const char* crash, const Script& script,
                       const std::function<void()>& prepare = {}) {
    EXPECT_EXIT(startApp(home, crash, script, prepare), ::testing::ExitedWithCode(0), "");
}

/** How a start ends that does not quit: the steps before the end, the signal it ends with. */
struct Death {
    const char* name;
    Step before;
    int signal;
    /** Holds the equaliser's first process call with sound inside the stand-in. */
    bool holdACall = false;
};

[[noreturn]] void die(const Death& death, const std::string& failure) {
    if (!failure.empty()) {
        std::fprintf(stderr, "%s: %s\n", death.name, failure.c_str());
        std::_Exit(1);
    }
    if (death.signal == SIGABRT) std::abort();
    ::raise(death.signal);
    std::_Exit(1);
}

/** Saves the project with the equaliser switched on or off; then each death in turn, each start
    after one finding the equaliser running with nothing named. */
void expectDeathsBlameNothing(bool enabled, const std::vector<Death>& deaths) {
    testing::TempHome home;
    const fs::path dir = home.path();
    expectNormalStart(dir, "", [enabled](PluginCrashScript& s, const ShownPopups&) {
        return enabled ? s.saveWithEqualiser() : s.saveWithEqualiserOff();
    });
    for (const Death& death : deaths) {
        SCOPED_TRACE(death.name);
        EXPECT_EXIT(
            {
                if (death.holdACall) setenv("TONARO_TEST_EQUALISER_HOLD", "sound", 1);
                startApp(dir, "", [&](PluginCrashScript& s, const ShownPopups& popups) -> std::string {
                    std::string failure = s.runsWithoutRefusal(popups, enabled);
                    if (failure.empty()) failure = s.holdSavedProject();
                    if (failure.empty()) failure = death.before(s);
                    die(death, failure);
                });
            },
            ::testing::KilledBySignal(death.signal), "");
    }
    expectNormalStart(dir, "", [enabled](PluginCrashScript& s, const ShownPopups& popups) {
        return s.runsWithoutRefusal(popups, enabled);
    });
}

std::string nothing(PluginCrashScript&) { return {}; }

std::string playABar(PluginCrashScript& s) {
    return s.playPast(int32_t(Project::sharedInstance().song().ticksPerBar()));
}

std::string playUntilACallIsHeld(PluginCrashScript& s) { return s.playUntilACallIsHeld(); }

/** Plays until a moment of the first two bars drawn at random. */
Step playToARandomMoment() {
    std::random_device device;
    const double fraction = std::uniform_real_distribution<double>(0, 2)(device);
    return [fraction](PluginCrashScript& s) {
        return s.playPast(int32_t(fraction * Project::sharedInstance().song().ticksPerBar()));
    };
}

// Each start of the app runs in a fork that finds the home its parent prepared and the marks
// the starts before it left: GoogleTest's default death-test style, in a process of their own.
class PluginCrashGuardEndToEnd : public ::testing::Test {
protected:
    PluginCrashGuardEndToEnd() { GTEST_FLAG_SET(death_test_style, "fast"); }
};

class PluginMarksEndToEnd : public ::testing::Test {
protected:
    PluginMarksEndToEnd() { GTEST_FLAG_SET(death_test_style, "fast"); }
};

TEST_F(PluginCrashGuardEndToEnd, KillsWithTheEqualiserSwitchedOffLeaveItRunningAtTheNextStart) {
    expectDeathsBlameNothing(false, {
                                        {"killed holding the project", &nothing, SIGKILL},
                                        {"killed while playing", &playABar, SIGKILL},
                                    });
}

TEST_F(PluginCrashGuardEndToEnd, KillsAndCrashesOutsideTheEqualiserWhileItPlaysLeaveItRunningAtTheNextStart) {
    expectDeathsBlameNothing(true, {
                                       {"killed inside its process call", &playUntilACallIsHeld, SIGKILL, true},
                                       {"another thread aborts inside its process call", &playUntilACallIsHeld,
                                        SIGABRT, true},
                                       {"killed at a random moment of play", playToARandomMoment(), SIGKILL},
                                       {"killed at another random moment of play", playToARandomMoment(), SIGKILL},
                                   });
}

TEST_F(PluginMarksEndToEnd, ACrashInsideTheEqualiserIsNamedAtTheNextStartAloneAndStaysRefused) {
    testing::TempHome home;
    const fs::path dir = home.path();
    EXPECT_EXIT(
        startApp(dir, "create", [](PluginCrashScript& s, const ShownPopups&) { return s.crashWhenChosen(); }),
        ::testing::KilledBySignal(SIGABRT), "");
    expectNormalStart(dir, "create", [](PluginCrashScript& s, const ShownPopups& popups) {
        return s.refusedAndPlaying(popups, false);
    });
    expectNormalStart(dir, "create", [](PluginCrashScript& s, const ShownPopups& popups) {
        return s.untoldAndPlaying(popups, kEqualiserSubType);
    });
}

TEST_F(PluginMarksEndToEnd, ANormalQuitWhileTheEqualiserPlaysLeavesNoMark) {
    testing::TempHome home;
    const fs::path dir = home.path();
    expectNormalStart(dir, "", [](PluginCrashScript& s, const ShownPopups&) {
        std::string failure = s.saveWithEqualiser();
        if (failure.empty()) failure = playABar(s);
        return failure;
    });
    EXPECT_TRUE(marksIn(dir).empty()) << "the quit left " << marksIn(dir).size() << " marks";
}

/** The text of a file, "" when it cannot be read. */
std::string textOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(PluginMarksEndToEnd, DamagedMarksAndLinksInTheirPlacesAreSetAsideAndTheStartLoadsTheProject) {
    // The home last: the app's home is the last one made.
    testing::TempHome elsewhere, home;
    const fs::path dir = home.path();
    expectNormalStart(dir, "", [](PluginCrashScript& s, const ShownPopups&) { return s.saveWithEqualiser(); });
    const fs::path marks = dir / "Library" / "Plug-in starts";
    const fs::path outside = elsewhere.path() / "outside", outsideNew = elsewhere.path() / "outside new";
    std::ofstream(outside) << "bar\n";
    std::ofstream(outsideNew) << "bar\n";
    // Marks as each build names them, of the equaliser and of other plug-ins.
    fs::create_directories(marks / "EQAS.starting" / "inner");
    ASSERT_EQ(::mkfifo((marks / "FIFO.starting").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", marks / "ZERO.starting");
    std::ofstream(marks / "HUGE.starting") << "1\n";
    fs::resize_file(marks / "HUGE.starting", 100u << 20);
    fs::create_symlink(outside, marks / "LINK.starting");
    fs::create_symlink(outside, marks / "EQAS.4-4.starting");
    fs::create_symlink(outsideNew, marks / "EQAS.starting.new");
    std::chrono::steady_clock::time_point deadline;
    expectNormalStart(
        dir, "",
        [&](PluginCrashScript& s, const ShownPopups& popups) {
            std::string failure = s.runsWithoutRefusal(popups, true);
            if (failure.empty() && std::chrono::steady_clock::now() > deadline)
                failure = "the start took longer than 10 s";
            return failure;
        },
        [&] {
            deadline = testing::deadlineIn(10);
            // This copy's own mark and its new file, links to the outside files.
            const fs::path own = qrQuarviV12_6_0_140::PluginStartMarks::shared().markFile(kEqualiserSubType);
            fs::create_symlink(outside, own);
            fs::create_symlink(outsideNew, own.string() + ".new");
        });
    EXPECT_EQ(textOf(outside), "bar\n");
    EXPECT_EQ(textOf(outsideNew), "bar\n");
    for (const fs::path& mark : marksIn(dir))
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(mark)) && fs::file_size(mark) <= 4096)
            << mark << " stays in a mark's place";
}

/** Waits until `file` exists, with a deadline. */
bool awaitFile(const fs::path& file, double seconds) {
    return test::waitUntil([&] { return fs::exists(file); }, seconds);
}

TEST_F(PluginMarksEndToEnd, ACrashOfOneCopyIsRefusedAtTheNextStartAfterAnotherCopyOnTheHomeQuits) {
    testing::TempHome home;
    const fs::path dir = home.path();
    const fs::path holds = dir / "other copy holds", mayQuit = dir / "other copy may quit";
    expectNormalStart(dir, "", [](PluginCrashScript& s, const ShownPopups&) { return s.saveWithEqualiser(); });
    // The other copy holds the project with the equaliser running until it is told to quit.
    const pid_t other = ::fork();
    if (other == 0)
        startApp(dir, "", [&](PluginCrashScript& s, const ShownPopups& popups) -> std::string {
            if (std::string failure = s.runsWithoutRefusal(popups, true); !failure.empty()) return failure;
            if (std::string failure = s.holdSavedProject(); !failure.empty()) return failure;
            std::ofstream(holds) << "1\n";
            if (!awaitFile(mayQuit, 300)) return "the other copy was not told to quit";
            return {};
        });
    ASSERT_TRUE(awaitFile(holds, 120)) << "the other copy did not load the project";
    EXPECT_EXIT(startApp(dir, "sound",
                         [](PluginCrashScript& s, const ShownPopups&) -> std::string {
                             if (std::string failure = s.holdSavedProject(); !failure.empty()) return failure;
                             if (std::string failure = playABar(s); !failure.empty()) return failure;
                             return "playing with the equaliser did not take the app down";
                         }),
                ::testing::KilledBySignal(SIGABRT), "");
    std::ofstream(mayQuit) << "1\n";
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy did not quit normally";
    expectNormalStart(dir, "sound", [](PluginCrashScript& s, const ShownPopups& popups) {
        return s.refusedAndPlaying(popups, true);
    });
}

/** The write system calls the process's thread named `name` has made, or -1. */
long writesOfThread(const std::string& name) {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::string comm = textOf(task.path() / "comm");
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        if (comm != name) continue;
        std::istringstream io(textOf(task.path() / "io"));
        std::string key;
        long count = 0;
        while (io >> key >> count)
            if (key == "syscw:") return count;
    }
    return -1;
}

// A write on the audio thread waits for the disk while it syncs. Page faults are not counted: under
// load the audio thread takes a few whatever the guard does.
TEST_F(PluginMarksEndToEnd, TheAudioThreadWritesNothingForTheGuardWhileTheDiskIsSynced) {
    testing::TempHome home;
    expectNormalStart(home.path(), "", [](PluginCrashScript& s, const ShownPopups&) -> std::string {
        if (std::string failure = s.saveWithEqualiser(); !failure.empty()) return failure;
        Song& song = Project::sharedInstance().song();
        const int32_t quarter = int32_t(song.ticksPerBar() / 4);
        song.setLength(uint32_t(16 * 4 * quarter));
        if (std::string failure = s.playPast(quarter); !failure.empty()) return failure;
        const long before = writesOfThread("audio.null");
        if (before < 0) return "the app has no audio thread";
        // A quarter bar is half a second: a sync every half second for six bars, twelve seconds.
        for (int32_t until = 2 * quarter; until <= 25 * quarter; until += quarter) {
            ::sync();
            if (!test::waitUntil([&] { return song.cursor() > until; }, 20)) return "the song stopped";
        }
        const long writes = writesOfThread("audio.null") - before;
        Sequencer::sharedInstance().setPlaying(false);
        if (writes != 0) return "the audio thread made " + std::to_string(writes) + " writes";
        return {};
    });
}

} // namespace
} // namespace tonaro
