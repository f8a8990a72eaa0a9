// The app's own process in a window of a virtual X server, driven by real X input events
// (XTest through xdotool, reaching the app through SDL's event loop) and judged by the
// pixels the X server shows.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Image.h"
#include "tests/App/XServerScreen.h"
#include "tests/support/Shell.h"
#include "tests/support/TempHome.h"
#include "tests/support/VirtualDisplay.h"

extern char** environ;

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/** The screen both runs use: 1024x768 points at scale 1, so a window pixel is a frame pixel. */
constexpr const char* kScreen = "1024x768@1";
constexpr int kWidth = 1024, kHeight = 768;
constexpr double kLoadSeconds = 120;
constexpr double kStepSeconds = 15;

// Places in the window (points from the upper left) of the 1024x768 layout.
/** The track list's rows start under the ruler; each is this high at zoom 1. */
constexpr int kFirstRowTop = 128, kRowHeight = 64, kHeaderWidth = 200;
/** The inspector taken in leaves a strip this wide at the left edge; the headers follow it. */
constexpr int kHeaderLeft = 14;
/** The add-track button and the panel's MIDI half above it. */
constexpr int kAddTrackX = 113, kAddTrackY = 748;
constexpr int kAddMidiTrackX = 158, kAddMidiTrackY = 683;
constexpr int kPlayX = 528, kPlayY = 25;
/** The tempo display of the menu bar, and a place outside the popup it opens. */
constexpr int kTempoX = 740, kTempoY = 24;
constexpr int kOutsideX = 100, kOutsideY = 600;
/** The position display of the menu bar. */
struct Area {
    int x, y, w, h;
};
constexpr Area kPositionDisplay{200, 8, 128, 34};
/** Where the add-track panel opens above the add button. */
constexpr Area kAddPanel{30, 645, 165, 75};
/** A bare strip of the tempo popup's board, which hangs under the tempo display, and its
    colour (the board's face over what is behind it). */
constexpr Area kTempoBoard{598, 130, 20, 170};
constexpr int kBoardRed = 39, kBoardGreen = 49, kBoardBlue = 60;
/** The song ruler and the timelines right of the header column. */
constexpr Area kRuler{kHeaderLeft + kHeaderWidth, 96, kWidth - kHeaderLeft - kHeaderWidth, 30};
constexpr int kTimelineX = 600, kTimelineY = 500;
/** The demo song's tracks: a MIDI track and an audio track of the template, two demo loops and
    the synth's track. */
constexpr int kDemoTracks = 5;
/** At start the inspector is out beside the rows (a track is selected) and the media browser
    under them; a tap on the inspector's title arrow and the browser's close mark take them in. */
constexpr int kInspectorArrowX = 195, kInspectorArrowY = 149;
constexpr int kBrowserCloseX = 1003, kBrowserCloseY = 403;
/** The demo's MIDI region fills the first row from the header column to the right edge; once
    selected, its gain handle stands in its middle. */
constexpr int kMidiRegionX = (kHeaderLeft + kHeaderWidth + kWidth) / 2, kMidiRegionY = kFirstRowTop + kRowHeight / 2;
/** The MIDI editor's piano keyboard, in the left column of the panel that slides up, and the
    colour of its white keys. */
constexpr Area kEditorKeyboard{86, 420, 30, 280};
constexpr int kWhiteKeyRed = 0xBB, kWhiteKeyGreen = 0xC2, kWhiteKeyBlue = 0xC6;

/** What the window showed at each step, kept beside the test's output for a look. */
fs::path shotPath(const char* name) {
    const fs::path folder = fs::current_path() / "windowed-app";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder / (std::string(name) + ".png");
}

template <typename Done> bool waitFor(Done done, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

bool hasXdotool() {
    return fs::exists("/usr/bin/xdotool") || fs::exists("/usr/local/bin/xdotool");
}

/** Runs xdotool on the test's display; its output. */
std::string xdotool(const std::string& arguments) {
    return testing::runCommand("xdotool " + arguments + " 2>/dev/null");
}

/** Standard deviation of the grey levels in the area: text, icons and lines vary, a flat fill does not. */
double detailIn(const platform::Image& image, Area a) {
    double sum = 0, squares = 0;
    const int n = a.w * a.h;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) {
            const uint8_t* p = image.at(x, y);
            const double grey = (p[0] + p[1] + p[2]) / 3.0;
            sum += grey;
            squares += grey * grey;
        }
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

/** Share of the area's pixels whose channels differ by more than `fuzz` between the images. */
double differingShare(const platform::Image& a, const platform::Image& b, Area area, int fuzz = 8) {
    int differing = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            const uint8_t *p = a.at(x, y), *q = b.at(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > fuzz) {
                    ++differing;
                    break;
                }
        }
    return double(differing) / (area.w * area.h);
}

/** Share of the area's pixels within a small distance of the colour. */
double colourShare(const platform::Image& image, Area area, int red, int green, int blue) {
    constexpr int kFuzz = 12;
    int matching = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            const uint8_t* p = image.at(x, y);
            if (std::abs(p[0] - red) <= kFuzz && std::abs(p[1] - green) <= kFuzz && std::abs(p[2] - blue) <= kFuzz)
                ++matching;
        }
    return double(matching) / (area.w * area.h);
}

/** Share of the area's pixels in the popup board's colour: judged by the board itself, as
    the arrange view behind it may still be redrawing after the last edit. */
double boardShare(const platform::Image& image, Area area) {
    return colourShare(image, area, kBoardRed, kBoardGreen, kBoardBlue);
}

double meanBrightness(const platform::Image& image) {
    double sum = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return sum / (double(image.width) * image.height * 255);
}

Area headerOfRow(int row) {
    return {kHeaderLeft, kFirstRowTop + row * kRowHeight + 4, kHeaderWidth, kRowHeight - 8};
}

/** Rows whose header shows its number, name and buttons. */
int rowsWithHeaders(const platform::Image& frame) {
    int rows = 0;
    while (kFirstRowTop + (rows + 1) * kRowHeight < kHeight - 100 && detailIn(frame, headerOfRow(rows)) > 12)
        ++rows;
    return rows;
}

/** The app's process with its window on the test's display. */
class WindowedApp {
public:
    explicit WindowedApp(const fs::path& home) : log_(home / "window-app.log") {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        for (const char* setting : {"TONARO_VIDEO=window", "ASAN_OPTIONS=detect_leaks=0"})
            env.emplace_back(setting);
        env.push_back(std::string("TONARO_SCREEN=") + kScreen);
        std::vector<char*> envp;
        for (std::string& s : env)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        char* argv[] = {const_cast<char*>(TONARO_APP_PATH), nullptr};
        if (posix_spawn(&pid_, TONARO_APP_PATH, &files, nullptr, argv, envp.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&files);
    }

    ~WindowedApp() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (!waitFor([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 30)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    /** Waits for the window; false when none appeared. */
    bool findWindow() {
        if (pid_ <= 0) return false;
        const bool found = waitFor(
            [&] {
                std::istringstream ids(xdotool("search --onlyvisible --pid " + std::to_string(pid_)));
                return bool(ids >> window_);
            },
            kLoadSeconds);
        if (!found) return false;
        std::istringstream geometry(xdotool("getwindowgeometry --shell " + window_));
        for (std::string line; geometry >> line;) {
            if (line.rfind("X=", 0) == 0) x_ = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0) y_ = std::stoi(line.substr(2));
        }
        return true;
    }

    std::optional<platform::Image> capture() const { return screen_.capture(x_, y_, kWidth, kHeight); }
    void click(int x, int y) const {
        xdotool("mousemove " + std::to_string(x_ + x) + " " + std::to_string(y_ + y) + " click 1");
    }
    /** Two clicks 80 ms apart, as a person double-clicks. */
    void doubleClick(int x, int y) const {
        xdotool("mousemove " + std::to_string(x_ + x) + " " + std::to_string(y_ + y) +
                " click --repeat 2 --delay 80 1");
    }
    /** Turns the wheel at the point, towards the user, with Shift held. */
    void shiftWheelDown(int x, int y, int notches) const {
        xdotool("mousemove " + std::to_string(x_ + x) + " " + std::to_string(y_ + y) +
                " keydown shift click --repeat " + std::to_string(notches) + " --delay 30 5 keyup shift");
    }
    std::string log() const {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path log_;
    pid_t pid_ = 0;
    std::string window_;
    int x_ = 0, y_ = 0;
    testing::XServerScreen screen_;
};

/** Runs the headless demo, which leaves its project and a screenshot in the home. */
bool runHeadlessDemo(const fs::path& home) {
    const std::string command = std::string("TONARO_VIDEO=headless TONARO_SCREEN=") + kScreen +
                                " ASAN_OPTIONS=detect_leaks=0 '" + TONARO_APP_PATH + "' > '" +
                                (home / "headless.log").string() + "' 2>&1";
    return std::system(command.c_str()) == 0;
}

/** The app in a window on the demo project that a headless run left in the home, shown as
    in that run, with the inspector and the browser taken in. */
class WindowedDemo : public ::testing::Test {
protected:
    void SetUp() override {
        if (testing::VirtualDisplay::serverPath().empty())
            GTEST_SKIP() << "Xvfb is not installed (package xvfb): the windowed app is not checked";
        if (!hasXdotool()) GTEST_SKIP() << "xdotool is not installed (package xdotool): no X input can be sent";
        ASSERT_TRUE(runHeadlessDemo(home.path())) << std::ifstream(home.path() / "headless.log").rdbuf();
        headless = platform::Image::readPng((home.path() / "demo-screenshot.png").string());
        ASSERT_TRUE(headless && headless->width == kWidth && headless->height == kHeight);

        ASSERT_TRUE(display.start()) << "Xvfb did not start";
        app = std::make_unique<WindowedApp>(home.path());
        ASSERT_TRUE(app->findWindow()) << "no window appeared\n" << app->log();
        ASSERT_TRUE(app->capture()) << "the X server's pixels cannot be read";

        // The demo project is drawn: the window is not black and its bars look as in the headless
        // frame (which shows the whole song at its end, its rows scrolled).
        const bool loaded = waitFor(
            [&] {
                shown = app->capture();
                return shown && differingShare(*shown, *headless, {0, 0, kWidth, 96}) < 0.05;
            },
            kLoadSeconds);
        ASSERT_TRUE(shown);
        shown->writePng(shotPath("start").string());
        headless->writePng(shotPath("headless").string());
        EXPECT_GT(meanBrightness(*shown), 0.1) << "the window is dark";
        ASSERT_TRUE(loaded) << "the window's menu and tool bar differ from the headless frame\n" << app->log();

        // With the inspector and the browser taken in, every row shows its header.
        app->click(kInspectorArrowX, kInspectorArrowY);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        app->click(kBrowserCloseX, kBrowserCloseY);
        const bool arranged = waitFor(
            [&] {
                shown = app->capture();
                return shown && rowsWithHeaders(*shown) == kDemoTracks;
            },
            kStepSeconds);
        ASSERT_TRUE(shown);
        shown->writePng(shotPath("arranged").string());
        ASSERT_TRUE(arranged) << rowsWithHeaders(*shown) << " rows have a header\n" << app->log();
    }

    testing::TempHome home;
    std::optional<platform::Image> headless;
    testing::VirtualDisplay display{"1280x1024x24", 700};
    std::unique_ptr<WindowedApp> app;
    std::optional<platform::Image> shown;
};

TEST_F(WindowedDemo, ShowsTheDemoAddsATrackWithItsHeaderOpensTheTempoPopupPlaysAndScrollsUnderRealMouseInput) {
    WindowedApp& app = *this->app;
    // A MIDI track added with the add button and the panel: every row keeps its header.
    const std::optional<platform::Image> beforePanel = app.capture();
    ASSERT_TRUE(beforePanel);
    app.click(kAddTrackX, kAddTrackY);
    // On a loaded machine the panel may open late: its button is clicked once it is drawn.
    const bool panelOpen = waitFor(
        [&] {
            shown = app.capture();
            return shown && differingShare(*shown, *beforePanel, kAddPanel) > 0.05;
        },
        kStepSeconds);
    EXPECT_TRUE(panelOpen) << "the add-track panel did not open";
    app.click(kAddMidiTrackX, kAddMidiTrackY);
    const bool added = waitFor(
        [&] {
            shown = app.capture();
            return shown && rowsWithHeaders(*shown) == kDemoTracks + 1;
        },
        kStepSeconds);
    ASSERT_TRUE(shown);
    shown->writePng(shotPath("added").string());
    EXPECT_TRUE(added) << rowsWithHeaders(*shown) << " of " << kDemoTracks + 1 << " rows have a header";

    // The tempo display opens its popup, drawn over the arrange view; a touch outside closes it.
    ASSERT_LT(boardShare(*shown, kTempoBoard), 0.02) << "the arrange view looks like a popup board";
    app.click(kTempoX, kTempoY);
    const bool opened = waitFor(
        [&] {
            shown = app.capture();
            return shown && boardShare(*shown, kTempoBoard) > 0.9;
        },
        kStepSeconds);
    ASSERT_TRUE(shown);
    shown->writePng(shotPath("tempo").string());
    EXPECT_TRUE(opened) << "the tempo popup was not drawn";
    app.click(kOutsideX, kOutsideY);
    const bool closed = waitFor(
        [&] {
            shown = app.capture();
            return shown && boardShare(*shown, kTempoBoard) < 0.02;
        },
        kStepSeconds);
    ASSERT_TRUE(shown);
    shown->writePng(shotPath("tempo-closed").string());
    EXPECT_TRUE(closed) << "the tempo popup stayed after a touch outside it";

    // Play moves the position display; a second click stops.
    const platform::Image beforePlay = *shown;
    app.click(kPlayX, kPlayY);
    const bool moved = waitFor(
        [&] {
            shown = app.capture();
            return shown && differingShare(*shown, beforePlay, kPositionDisplay) > 0.01;
        },
        kStepSeconds);
    EXPECT_TRUE(moved) << "the position display stands still during playback";
    app.click(kPlayX, kPlayY);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));

    // Shift and the wheel slide the timeline sideways: the ruler shows other bars.
    const std::optional<platform::Image> beforeWheel = app.capture();
    ASSERT_TRUE(beforeWheel);
    app.shiftWheelDown(kTimelineX, kTimelineY, 5);
    const bool scrolled = waitFor(
        [&] {
            shown = app.capture();
            return shown && differingShare(*shown, *beforeWheel, kRuler) > 0.02;
        },
        kStepSeconds);
    if (shown) shown->writePng(shotPath("wheeled").string());
    EXPECT_TRUE(scrolled) << "the wheel did not move the ruler";
}

// Both clicks of a double click land on one spot, where the first one's selection shows the
// region's gain handle.
TEST_F(WindowedDemo, ADoubleClickOnTheMidiRegionOpensTheMidiEditor) {
    const auto keyboardShare = [](const platform::Image& frame) {
        return colourShare(frame, kEditorKeyboard, kWhiteKeyRed, kWhiteKeyGreen, kWhiteKeyBlue);
    };
    ASSERT_LT(keyboardShare(*shown), 0.02) << "the arrange view looks like the editor's keyboard";
    // A loaded machine may stretch the pair beyond the double-click time: a pair that opened
    // nothing is tried again.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        app->doubleClick(kMidiRegionX, kMidiRegionY);
        opened = waitFor(
            [&] {
                shown = app->capture();
                return shown && keyboardShare(*shown) > 0.2;
            },
            attempt == 0 ? kStepSeconds : 5);
    }
    ASSERT_TRUE(shown);
    shown->writePng(shotPath("midi-editor").string());
    EXPECT_TRUE(opened) << "the double click did not open the MIDI editor\n" << app->log();
}

} // namespace
} // namespace tonaro
