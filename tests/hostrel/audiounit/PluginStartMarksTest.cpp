// Plug-in marks: a plug-in that crashes in its create call leaves its mark behind and is refused at
// the next insert until chosen again; only a fatal signal that a thread inside a call into the
// plug-in takes itself marks a stop, not a kill, a signal sent from outside, a crash on another
// thread or an end without a call; a stop is told to one start; each copy removes only its own
// marks; anything but a small regular file in a mark's place is set aside and nothing is written
// through a link; a missing library or an unreadable description is refused without a mark.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/host/PluginStartMarks.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"
#include "tests/hostrel/audiounit/UnitCycle.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

namespace qr = qrQuarviV12_6_0_140;
using tonaro::QuarviAudioUnit;
using tonaro::testing::FourCharCode;

const fs::path kFrameworks = TONARO_TEST_FRAMEWORKS;

// One object serves the whole process, so marks from one test would show in the next; tests keep
// apart by moving its folder, not by making a second object.
qr::PluginStartMarks& Marks() { return qr::PluginStartMarks::shared(); }

platform::AudioComponentDescription Description(const char* subType) {
    return {platform::kAudioUnitType_Effect, FourCharCode(subType), platform::fourCharCode("ksQR"), 0, 0};
}

/** Offers the crashing test plug-in for any framework folder that holds its library. */
int32_t ScanCrashingPlugin(const qr::FM::ZCStPath& path, qr::ZCQuarviComponentInfoList& out) {
    const fs::path folder(path.c_str());
    // The folder is judged by the library file in it. For a folder without that file nothing is
    // added to the list, and the create call ends in kInitializationFailed.
    if (!fs::exists(folder / "TestPassCrash")) return -1012;
    qr::QuarviComponentInfo info;
    info.componentType = qr::ZCFourCC("aufx");
    info.componentSubType = qr::ZCFourCC("TPCR");
    info.shortName = "TestPassCrash";
    info.pluginFilePath = qr::FM::ZCStPath(folder.c_str());
    info.compProcCodeDesc.NumInputs = 2;
    info.compProcCodeDesc.NumOutputs = 2;
    out.Add(info);
    return 0;
}

/** Keeps the process's marks in a folder of the test's own. */
class MarksFolder {
public:
    // The folder in use is saved before it is replaced. home_ is declared first, so the temporary
    // home already exists when the path is built from it.
    MarksFolder() : previous_(Marks().folder()) { Marks().setFolder(home_.path() / "Library" / "Plug-in starts"); }
    // The old folder is put back in the destructor's body, before home_ is destroyed, so the
    // shared marks do not point into a home that is gone.
    ~MarksFolder() { Marks().setFolder(previous_); }

private:
    tonaro::testing::TempHome home_;
    fs::path previous_;
};

class CrashingPluginStart : public ::testing::Test {
protected:
    void SetUp() override {
        // The bundle is written before its path is handed over. TPCR names the library that
        // crashes; TPGO names a framework the scanner turns down.
        tonaro::testing::WriteShellBundle(
            bundle(), {{"TPCR", fields(kFrameworks / "TestPassCrash.framework")},
                       {"TPGO", fields(kFrameworks / "TestPassGone.framework")}});
        QuarviAudioUnit::SetShellBundlePath(bundle());
        QuarviAudioUnit::SetComponentScanner(&ScanCrashingPlugin);
    }
    // Path and scanner are static settings of the class and would otherwise reach the tests that
    // run later in this process.
    void TearDown() override {
        QuarviAudioUnit::SetShellBundlePath({});
        QuarviAudioUnit::SetComponentScanner(nullptr);
    }
    fs::path bundle() const { return home_.path() / "Hostrel-AUv3-AUX.framework"; }
    // The name is the framework's stem, so TestPassCrash.framework gives TestPassCrash, which the
    // test later expects as the marked name. The file is given relative to the bundle, since the
    // kernel joins it to the shell's folder.
    std::map<std::string, std::string> fields(const fs::path& framework) const {
        return {{"ThangName", framework.stem().string()},
                {"PluginFile", fs::relative(framework, bundle()).string()},
                {"NumInputs", "2"},
                {"NumOutputs", "2"}};
    }

    tonaro::testing::TempHome home_;
    MarksFolder marks_;
};

TEST_F(CrashingPluginStart, ItIsRefusedAtTheNextInsertUntilChosenAgain) {
    // The fast style forks at the death statement, so the child writes its mark into this
    // fixture's folder and the parent can find it there afterwards.
    GTEST_FLAG_SET(death_test_style, "fast");
    const uint32_t subType = FourCharCode("TPCR");
    ASSERT_FALSE(Marks().isMarked(subType));
    // The crash happens in the child; the empty pattern accepts whatever it prints. What the
    // parent checks next can therefore have come only through the file system.
    EXPECT_DEATH(QuarviAudioUnit::create(Description("TPCR")), "");
    EXPECT_TRUE(Marks().isMarked(subType)) << "the mark of the crashed start survives it in " << Marks().folder();
    EXPECT_EQ(Marks().markedName(subType), "TestPassCrash");

    platform::OSStatus error = 0;
    // This call runs in the test process itself. It returns because the mark is looked up before
    // the plug-in's create call; a start that went ahead would take the test down.
    EXPECT_EQ(QuarviAudioUnit::create(Description("TPCR"), &error), nullptr);
    EXPECT_EQ(error, QuarviAudioUnit::kRefusedAfterFailedStart);
    EXPECT_TRUE(Marks().isMarked(subType)) << "a refusal keeps the mark";

    // Chosen again by the user, it is tried again.
    Marks().clear(subType);
    EXPECT_FALSE(Marks().isMarked(subType));
    EXPECT_DEATH(QuarviAudioUnit::create(Description("TPCR")), "");
    EXPECT_TRUE(Marks().isMarked(subType));
}

TEST_F(CrashingPluginStart, RefusedStartsLeaveNoMark) {
    struct Case {
        const char* name;
        const char* subType;
        std::function<void()> prepare;
    };
    // The cases share one bundle and run in this order, so their changes add up: the last one
    // removes the description that the one before it cut short.
    const Case cases[] = {
        {"library missing", "TPGO", [] {}},
        {"description truncated", "TPCR",
         [this] {
             // The stream is a temporary, so the text is flushed and the file closed at the end of
             // the statement, before create reads it.
             std::ofstream(bundle() / "TheResources" / "SubComps" / "TPCR", std::ios::trunc)
                 << "<SubComponent><ThangName>TestPa";
         }},
        {"description missing", "TPCR", [this] { fs::remove(bundle() / "TheResources" / "SubComps" / "TPCR"); }},
    };
    for (const Case& c : cases) {
        c.prepare();
        platform::OSStatus error = 0;
        EXPECT_EQ(QuarviAudioUnit::create(Description(c.subType), &error), nullptr) << c.name;
        EXPECT_EQ(error, QuarviAudioUnit::kInitializationFailed) << c.name;
        // Looking for the file is stricter than asking isMarked, which is also false for a mark
        // that exists but records no stop.
        EXPECT_FALSE(fs::exists(Marks().markFile(FourCharCode(c.subType)))) << c.name;
    }
}

/** The marks' files in the process's marks folder. */
std::vector<fs::path> MarkFiles() {
    std::vector<fs::path> files;
    // With an error code a folder that does not exist yet gives an empty list instead of an
    // exception. Names ending in .starting.new are left out, as their extension is .new.
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(Marks().folder(), none))
        if (entry.path().extension() == ".starting") files.push_back(entry.path());
    return files;
}

/** Writes one byte to `ready` and closes it: the parent may act now. */
void Ready(int ready) {
    const char byte = 1;
    // A failed write needs no handling: the close that follows ends the pipe, the parent's read
    // returns 0 and it sends no signal.
    [[maybe_unused]] const ssize_t written = ::write(ready, &byte, 1);
    ::close(ready);
}

[[noreturn]] void WaitForTheEnd() {
    // pause returns after a signal that was handled, so it is called again until something ends
    // the process.
    for (;;) ::pause();
}

/** Runs `body` in a forked process that marks the start of a plug-in first; once the process says
    it is ready, the parent sends it `signal` (0: none). The wait status. */
int MarkingChild(uint32_t subType, void (*body)(const qr::PluginCalls&, int ready), int signal) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    // The mark has to be made after the fork, by the process that is going to die, because a mark
    // belongs to the process that wrote it.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // If the body returns, _exit ends the child without destructors or exit handlers, so the
        // mark stays on disk as after an end without clean-up.
        body(Marks().begin(subType, "Ended"), pipeEnds[1]);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // The read waits until the child is ready or gone. The parent has closed its own write end, so
    // a child that dies silently gives end of file rather than a hang, and a signal is sent only
    // after the byte came.
    char byte = 0;
    if (::read(pipeEnds[0], &byte, 1) == 1 && signal != 0) ::kill(child, signal);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

void EndsWithoutACall(const qr::PluginCalls&, int ready) { Ready(ready); }

void KilledInsideACall(const qr::PluginCalls& calls, int ready) {
    // The scope is still open when SIGKILL strikes. That signal cannot be caught, so nothing can
    // be noted in the mark at the moment of death.
    const qr::PluginCallScope call(calls);
    Ready(ready);
    ::raise(SIGKILL);
}

void AbortsInsideACall(const qr::PluginCalls& calls, int ready) {
    // abort does not unwind the stack, so the scope is still open when this thread takes SIGABRT.
    const qr::PluginCallScope call(calls);
    Ready(ready);
    std::abort();
}

void FaultsInsideACall(const qr::PluginCalls& calls, int ready) {
    // A page mapped without access rights makes the store below fault for certain, unlike a
    // guessed address. It is mapped before the scope opens, so the store is what fails inside the
    // call, and volatile keeps the compiler from dropping it.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const qr::PluginCallScope call(calls);
    Ready(ready);
    *static_cast<volatile int*>(page) = 1;
}

void InsideACallWhileAnotherThreadAborts(const qr::PluginCalls& calls, int ready) {
    std::atomic<bool> inside{false};
    // The thread is neither joined nor detached. That holds only because abort ends the process
    // before the destructor of a joinable thread would run.
    std::thread caller([&] {
        const qr::PluginCallScope call(calls);
        inside = true;
        WaitForTheEnd();
    });
    while (!inside) std::this_thread::yield();
    // By now the other thread is known to be inside its scope; without the wait on the flag the
    // abort could come before the call began and the case would prove nothing.
    Ready(ready);
    std::abort();
}

void WaitsInsideACall(const qr::PluginCalls& calls, int ready) {
    const qr::PluginCallScope call(calls);
    Ready(ready);
    WaitForTheEnd();
}

TEST(PluginStartMarks, OnlyAFatalSignalThatAThreadInsideACallTakesItselfStopsThePlugIn) {
    MarksFolder folder;
    const uint32_t subType = FourCharCode("MKTS");
    struct Case {
        const char* name;
        void (*body)(const qr::PluginCalls&, int);
        int signalFromParent;
        bool stops;
    };
    // The same signal appears with both outcomes: SIGSEGV sent by the parent to WaitsInsideACall
    // is no stop, while SIGSEGV from the store in FaultsInsideACall is one. SIGABRT is paired in
    // the same way, so the signal number alone cannot decide.
    const Case cases[] = {
        {"the process ends with a unit started and no call", &EndsWithoutACall, 0, false},
        {"the process is killed inside a call", &KilledInsideACall, 0, false},
        {"the process is killed from outside while a thread is inside a call", &WaitsInsideACall, SIGKILL, false},
        {"another process sends a fault signal while a thread is inside a call", &WaitsInsideACall, SIGSEGV, false},
        {"another process sends an abort while a thread is inside a call", &WaitsInsideACall, SIGABRT, false},
        {"another thread aborts while a thread is inside a call", &InsideACallWhileAnotherThreadAborts, 0, false},
        {"the thread inside a call aborts", &AbortsInsideACall, 0, true},
        {"the thread inside a call faults", &FaultsInsideACall, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = MarkingChild(subType, c.body, c.signalFromParent);
        // Death is demanded only where a stop is expected, and either a signal or a non-zero exit
        // counts as death. The first case ends normally with status 0.
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0) || !c.stops)
            << "the process did not die";
        // The file is there in every case, with or without a stop; what differs is what it tells.
        // This must be checked before takeUnheardStops, which removes marks that tell nothing.
        ASSERT_EQ(MarkFiles().size(), 1u) << "the process left no mark";
        EXPECT_EQ(Marks().isMarked(subType), c.stops);
        const std::vector<qr::PluginStartMarks::Stop> told = Marks().takeUnheardStops();
        if (!c.stops) {
            EXPECT_TRUE(told.empty());
            EXPECT_TRUE(MarkFiles().empty()) << "the mark that tells nothing stays";
            continue;
        }
        EXPECT_EQ(Marks().markedName(subType), "Ended");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].subType, subType);
        EXPECT_EQ(told[0].name, "Ended");
        EXPECT_TRUE(Marks().takeUnheardStops().empty()) << "the stop is told to one start only";
        EXPECT_TRUE(Marks().isMarked(subType)) << "a stop told stays until the plug-in is chosen again";
        // Clearing also readies the next case, which counts the files in the same folder and
        // expects exactly one.
        Marks().clear(subType);
        EXPECT_FALSE(Marks().isMarked(subType));
        EXPECT_TRUE(MarkFiles().empty());
    }
}

TEST(PluginStartMarks, EachCopyRemovesOnlyItsOwnMarks) {
    MarksFolder folder;
    const uint32_t subType = FourCharCode("MKTS");
    // The aborted child stands for another copy of the program: its mark lies in the same folder
    // under a name of its own.
    ASSERT_TRUE(WIFSIGNALED(MarkingChild(subType, &AbortsInsideACall, 0)));
    Marks().begin(subType, "Running");
    Marks().begin(subType, "Running");
    const fs::path own = Marks().markFile(subType);
    EXPECT_TRUE(fs::is_regular_file(own));
    // Two begins by this process share one file; the second file is the crashed child's.
    EXPECT_EQ(MarkFiles().size(), 2u);
    Marks().end(subType);
    EXPECT_TRUE(fs::exists(own)) << "the second unit still runs";
    // Ends are counted against begins: after two begins the first end leaves the file and the
    // second removes it.
    Marks().end(subType);
    EXPECT_FALSE(fs::exists(own)) << "the mark outlived the plug-in's units";
    EXPECT_TRUE(Marks().isMarked(subType)) << "the last unit's end took the crashed copy's mark";

    Marks().begin(subType, "Running");
    // One begin is still open here, yet endAll removes the file without waiting for its end.
    Marks().endAll();
    EXPECT_FALSE(fs::exists(own)) << "a normal end leaves this copy's mark";
    EXPECT_TRUE(Marks().isMarked(subType)) << "a normal end took the crashed copy's mark";
    // This pairs with the begin before endAll, as the marks object lives on after this test and
    // later tests use the same subtype.
    Marks().end(subType);
    Marks().clear(subType);
}

/** A mark as the build before wrote it: its writer's id, start and name, then a count of calls. */
std::string CountedMark(long pid, uint64_t started, uint32_t count) {
    std::string text = std::to_string(pid) + "\nEarlier\n" + std::to_string(started) + '\n';
    // The text is padded with zero bytes to a multiple of four, and the count follows in the
    // machine's own byte order. With id 1234 and start 1 the lines take 5 + 8 + 2 = 15 bytes, so
    // the count lies at offset 16 and the mark has 20 bytes.
    text.resize((text.size() + 3) / 4 * 4, '\0');
    text.append(reinterpret_cast<const char*>(&count), sizeof count);
    return text;
}

/** This process's start as /proc tells it. */
uint64_t OwnStart() {
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program's name stands in parentheses and may itself hold spaces or parentheses, so
    // counting starts after the last closing one.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string field;
    // The first field after the name is the third of the line, so the twentieth read here is field
    // 22, the start time in clock ticks since boot.
    for (int i = 0; i < 20; ++i) fields >> field;
    return std::strtoull(field.c_str(), nullptr, 10);
}

TEST(PluginStartMarks, MarksOfEarlierBuildsTellWhatTheyToldAndATwoLineMarkHasNoRunningWriter) {
    MarksFolder folder;
    const uint32_t subType = FourCharCode("MKTS");
    // The child is reaped at once; as a zombie it would still have an entry in /proc and could
    // pass for a running writer.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    struct Case {
        const char* name;
        std::string bytes;
        bool stops;
    };
    // A writer counts as running when both id and start fit. The two-line form has no start, so
    // the parent's id, though alive, does not hold the stop back. A counted mark of an ended
    // process is a stop for count 1 and none for count 0.
    const Case cases[] = {
        {"two lines whose id is a live process's", std::to_string(::getppid()) + "\nEarlier\n", true},
        {"a count of one call, of this running process", CountedMark(::getpid(), OwnStart(), 1), false},
        {"a count of one call, of an ended process", CountedMark(ended, 1, 1), true},
        {"a count of no call, of an ended process", CountedMark(ended, 1, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Marks().folder() / "MKTS.starting";
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(Marks().isMarked(subType), c.stops);
        EXPECT_EQ(Marks().takeUnheardStops().size(), c.stops ? 1u : 0u);
        EXPECT_TRUE(Marks().takeUnheardStops().empty());
        // Being told does not lift the refusal: the plug-in stays marked until clear, though the
        // second take returned nothing.
        EXPECT_EQ(Marks().isMarked(subType), c.stops) << "after the start that heard of it";
        Marks().clear(subType);
        // Removing a file that is already gone is no error, so this also covers a mark that clear
        // or takeUnheardStops took away.
        fs::remove(file);
    }
}

/** Things that may lie in a mark's place, made at `at`; `outside` is a file outside the home. */
struct Misplaced {
    const char* name;
    void (*make)(const fs::path& at, const fs::path& outside);
};

// Several of these would trap a plain read: opening a FIFO waits for a writer and /dev/zero has no
// end. A link to an ordinary file looks regular unless the link itself is examined.
const Misplaced kMisplaced[] = {
    {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directories(at / "inner"); }},
    {"a FIFO", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0644); }},
    {"a link to /dev/zero", [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); }},
    {"a 100 MB file",
     [](const fs::path& at, const fs::path&) {
         std::ofstream(at) << "1\n";
         // The file grows to 100 x 1,048,576 = 104,857,600 bytes, the added part reading as zeros,
         // so its size alone has to rule it out.
         fs::resize_file(at, 100u << 20);
     }},
    {"a link to a file outside the home", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }},
};

/** The places of the marks folder a misplaced thing may take, named from this process's mark. */
struct MarkPlace {
    const char* name;
    // The name of this process's mark is passed in because it differs between processes; places
    // with a fixed name ignore it.
    std::string (*file)(const std::string& own);
};

const MarkPlace kPlaces[] = {
    {"another copy's mark", [](const std::string&) -> std::string { return "MKTS.1-1.starting"; }},
    {"an earlier build's mark", [](const std::string&) -> std::string { return "MKTS.starting"; }},
    {"this copy's mark", [](const std::string& own) { return own; }},
    {"this copy's new mark", [](const std::string& own) { return own + ".new"; }},
    {"an earlier build's mark written again", [](const std::string&) -> std::string { return "MKTS.starting.new"; }},
};

TEST(PluginStartMarks, AnythingButASmallRegularFileInAMarksPlaceIsSetAsideAndNoLinkIsWrittenThrough) {
    MarksFolder folder;
    const uint32_t subType = FourCharCode("MKTS");
    tonaro::testing::TempHome outsideHome;
    const fs::path outside = outsideHome.path() / "outside";
    for (const MarkPlace& place : kPlaces)
        for (const Misplaced& thing : kMisplaced) {
            SCOPED_TRACE(std::string(thing.name) + " in the place of " + place.name);
            fs::remove_all(Marks().folder());
            fs::create_directories(Marks().folder());
            std::ofstream(outside, std::ios::trunc) << "bar\n";
            // Only the last place yields this name for an empty argument; "this copy's new mark"
            // yields just ".new". In that case a real stop lies beside the obstacle, so one told
            // stop and a refusal are expected instead of none.
            const bool rewritten = place.file("") == "MKTS.starting.new";
            // Where the next start writes a told stop again in the current form.
            if (rewritten) std::ofstream(Marks().folder() / "MKTS.starting") << ::getppid() << "\nEarlier\n";
            // The work is done in a child because a wrong read could block for good; the parent
            // can then kill it and go on to the next pair.
            const pid_t child = ::fork();
            if (child == 0) {
                // The path is asked for in the child, since the parent's own mark has another
                // name.
                const fs::path own = Marks().markFile(subType);
                thing.make(Marks().folder() / place.file(own.filename().string()), outside);
                // Results are gathered as flags and returned in the exit status, as a test failure
                // recorded in the child would not reach the parent.
                const bool told = Marks().takeUnheardStops().size() == (rewritten ? 1u : 0u);
                const bool refused = Marks().isMarked(subType) == rewritten;
                Marks().begin(subType, "Guarded");
                // symlink_status does not follow a link, so a link to a regular file fails here.
                // The size is read only after that test has passed.
                const bool marked = fs::is_regular_file(fs::symlink_status(own)) && fs::file_size(own) < 4096;
                Marks().end(subType);
                ::_exit(told && refused && marked ? 0 : 1);
            }
            int status = 0;
            const auto deadline = tonaro::testing::deadlineIn(10);
            while (::waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // If the loop already reaped the child, this call returns -1 and leaves status alone.
            // Zero means it is still running after the deadline.
            if (::waitpid(child, &status, WNOHANG) == 0) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ADD_FAILURE() << "the marks were not read and written within 10 s";
                continue;
            }
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "a stop was told or refused wrongly, or this copy's mark was not written as a small file";
            std::ifstream in(outside, std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "bar\n")
                << "the file outside the home changed";
            // What was set aside must no longer carry the .starting extension; whatever still does
            // has to be a small regular file and not a link to one.
            for (const fs::path& mark : MarkFiles()) {
                const fs::file_status status = fs::symlink_status(mark);
                EXPECT_TRUE(fs::is_regular_file(status) && fs::file_size(mark) <= 4096)
                    << mark << " stays in a mark's place";
            }
        }
}
using EqwellStartMarks = tonaro::testing::ShellUnitTest;

TEST_F(EqwellStartMarks, AUnitThatEndsWithoutACrashBlamesNothingAndTheMarkGoesWithTheUnits) {
    GTEST_FLAG_SET(death_test_style, "fast");
    MarksFolder folder;
    const uint32_t subType = FourCharCode("EQAS");
    // Processes that end without removing their mark: one after a process call, one before any.
    EXPECT_EXIT(
        {
            auto unit = running("EQAS");
            tonaro::testing::UnitCycle cycle(*unit, 2, 256, 48000);
            ::_exit(unit && cycle.render() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The mark file outlives the child, because _exit skips the unit's teardown, but the render
    // call had returned by then.
    EXPECT_FALSE(Marks().isMarked(subType)) << "no call was under way";
    EXPECT_EXIT(
        {
            auto unit = running("EQAS");
            ::_exit(unit ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(Marks().isMarked(subType)) << "a unit that never rendered";
    EXPECT_TRUE(Marks().takeUnheardStops().empty());

    auto unit = running("EQAS");
    ASSERT_NE(unit, nullptr);
    // A unit that was made but not started holds the mark as well, which is why the file survives
    // the first teardown and goes with the second.
    auto idle = make("EQAS");
    ASSERT_NE(idle, nullptr);
    tonaro::testing::UnitCycle cycle(*unit, 2, 256, 48000);
    ASSERT_EQ(cycle.render(), 0);
    const fs::path file = Marks().markFile(subType);
    unit->teardown();
    EXPECT_TRUE(fs::exists(file)) << "the mark went while a unit of the plug-in remains";
    idle->teardown();
    EXPECT_FALSE(fs::exists(file)) << "the mark outlived the plug-in's units";
}
} // namespace
