#pragma once
// The app's own process in a window of a virtual X server, driven by real X input events
// (XTest through xdotool, reaching the app through SDL's event loop), and the measures of the
// pixels the X server shows that the windowed end-to-end tests judge it by.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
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
#include "tests/support/LoadScale.h"
#include "tests/support/Shell.h"

extern char** environ;

namespace tonaro::test {

namespace fs = std::filesystem;
using WindowClock = std::chrono::steady_clock;

/** The screen the windowed runs use: 1024x768 points at scale 1, so a window pixel is a frame pixel. */
constexpr const char* kWindowScreen = "1024x768@1";
constexpr int kWindowWidth = 1024, kWindowHeight = 768;
/** Waits for the window and the first project, and for one step's effect (seconds of an idle
    machine: waitFor stretches them by the load). */
constexpr double kWindowLoadSeconds = 120;
constexpr double kWindowStepSeconds = 15;
/** How often a windowed wait looks at the state it waits for. */
constexpr auto kWindowPoll = std::chrono::milliseconds(100);

struct Area {
    int x, y, w, h;
};

/** What the window showed at a step, kept beside the test's output (in `folder`) for a look. */
inline fs::path shotPath(const char* name, const char* folder = "windowed-app") {
    const fs::path dir = fs::current_path() / folder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir / (std::string(name) + ".png");
}

/** `still` of an idle machine stretched by the load: on a busy machine the app presents its frames
    further apart, and a picture that stayed the same for one frame's time may still be moving. */
inline std::chrono::milliseconds stretchedStill(std::chrono::milliseconds still) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(still * testing::loadScale());
}

/** Polls `done` until it holds or `seconds` (stretched by the machine's load) have passed. */
template <typename Done> bool waitFor(Done done, double seconds) {
    const auto deadline = testing::deadlineIn(seconds);
    while (!done()) {
        if (WindowClock::now() > deadline) return false;
        std::this_thread::sleep_for(kWindowPoll);
    }
    return true;
}

inline bool hasXdotool() {
    return fs::exists("/usr/bin/xdotool") || fs::exists("/usr/local/bin/xdotool");
}

/** Runs xdotool on the test's display; its output. */
inline std::string xdotool(const std::string& arguments) {
    return testing::runCommand("xdotool " + arguments + " 2>/dev/null");
}

// The measures run on every capture of a waiting step, three megabytes each: they are compiled
// optimised (WindowedAppPixels.cpp).

/** Standard deviation of the grey levels in the area: text, icons and lines vary, a flat fill does not. */
double detailIn(const platform::Image& image, Area a);

/** Share of the area's pixels whose channels differ by more than `fuzz` between the images. */
double differingShare(const platform::Image& a, const platform::Image& b, Area area, int fuzz = 8);

/** Share of the area's pixels within a small distance of the colour. */
double colourShare(const platform::Image& image, Area area, int red, int green, int blue);

double meanBrightness(const platform::Image& image);

/** The app's process with its window on the test's display; `arguments` go on its command line. */
class WindowedApp {
public:
    explicit WindowedApp(const fs::path& home, const std::vector<std::string>& arguments = {})
        : log_(home / "window-app.log") {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        for (const char* setting : {"TONARO_VIDEO=window", "ASAN_OPTIONS=detect_leaks=0"})
            env.emplace_back(setting);
        env.push_back(std::string("TONARO_SCREEN=") + kWindowScreen);
        std::vector<char*> envp;
        for (std::string& s : env)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        std::vector<std::string> args{TONARO_APP_PATH};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, TONARO_APP_PATH, &files, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&files);
    }

    ~WindowedApp() {
        if (pid_ > 0 && !terminate(30)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    WindowedApp(const WindowedApp&) = delete;
    WindowedApp& operator=(const WindowedApp&) = delete;

    /** Sends SIGTERM; true when the process ended within `seconds`. */
    bool terminate(double seconds) {
        if (pid_ <= 0) return true;
        kill(pid_, SIGTERM);
        if (!waitFor([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, seconds)) return false;
        pid_ = 0;
        return true;
    }

    /** Waits for the window; false when none appeared. */
    bool findWindow() {
        if (pid_ <= 0) return false;
        const bool found = waitFor(
            [&] {
                std::istringstream ids(xdotool("search --onlyvisible --pid " + std::to_string(pid_)));
                return bool(ids >> window_);
            },
            kWindowLoadSeconds);
        if (!found) return false;
        std::istringstream geometry(xdotool("getwindowgeometry --shell " + window_));
        for (std::string line; geometry >> line;) {
            if (line.rfind("X=", 0) == 0) x_ = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0) y_ = std::stoi(line.substr(2));
        }
        return true;
    }

    std::optional<platform::Image> capture() const {
        return screen_.capture(x_, y_, kWindowWidth, kWindowHeight);
    }
    void click(int x, int y) const { xdotool(moveTo(x, y) + " click 1"); }
    /** Moves the pointer there without a click. */
    void hover(int x, int y) const { xdotool(moveTo(x, y)); }
    /** A click with the secondary (right) button. */
    void rightClick(int x, int y) const { xdotool(moveTo(x, y) + " click 3"); }
    /** Two clicks 80 ms apart, as a person double-clicks. */
    void doubleClick(int x, int y) const { xdotool(moveTo(x, y) + " click --repeat 2 --delay 80 1"); }
    /** Presses at the first point, moves to the second in `steps` steps and lets go. */
    void drag(int x1, int y1, int x2, int y2, int steps = 20) const {
        std::string moves = moveTo(x1, y1) + " mousedown 1";
        for (int i = 1; i <= steps; ++i)
            moves += " sleep 0.02 " + moveTo(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
        xdotool(moves + " sleep 0.05 mouseup 1");
    }
    /** Types the text as one burst of key strokes. */
    void type(const std::string& text) const { xdotool("type --delay 0 '" + text + "'"); }
    /** Presses and releases a key by its X name ("Return"). */
    void pressKey(const std::string& name) const { xdotool("key " + name); }
    /** Turns the wheel at the point, towards the user. */
    void wheelDown(int x, int y, int notches) const {
        xdotool(moveTo(x, y) + " click --repeat " + std::to_string(notches) + " --delay 30 5");
    }
    /** Turns the wheel at the point, towards the user, with Shift held. */
    void shiftWheelDown(int x, int y, int notches) const {
        xdotool(moveTo(x, y) + " keydown shift click --repeat " + std::to_string(notches) +
                " --delay 30 5 keyup shift");
    }
    std::string log() const {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string moveTo(int x, int y) const {
        return "mousemove " + std::to_string(x_ + x) + " " + std::to_string(y_ + y);
    }

    fs::path log_;
    pid_t pid_ = 0;
    std::string window_;
    int x_ = 0, y_ = 0;
    testing::XServerScreen screen_;
};

/** The window once the area has stayed the same for half a second (stretched by the load), or
    as it last was when it kept changing for a step's time; none when the screen could not be read. */
inline std::optional<platform::Image> settledCapture(const WindowedApp& app, Area area) {
    std::optional<platform::Image> last = app.capture();
    if (!last) return std::nullopt;
    const std::chrono::milliseconds still = stretchedStill(std::chrono::milliseconds(500));
    auto unchangedSince = WindowClock::now();
    bool unreadable = false;
    waitFor(
        [&] {
            std::optional<platform::Image> next = app.capture();
            if (!next) return unreadable = true;
            if (differingShare(*next, *last, area) > 0) unchangedSince = WindowClock::now();
            last = std::move(next);
            return WindowClock::now() - unchangedSince >= still;
        },
        kWindowStepSeconds);
    if (unreadable) return std::nullopt;
    return last;
}

} // namespace tonaro::test
