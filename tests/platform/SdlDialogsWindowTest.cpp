// The window's overlay dialogs on a virtual X server, answered by real X mouse clicks and keys
// (through xdotool and SDL's event loop): an alert, a menu with a sub-menu, the about box (also in
// a window lower than the box, closed by Escape) and the in-place text box. A screenshot of each
// is left beside the test's output (folder "overlay-dialogs").

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Image.h"
#include "platform/OverlayHost.h"
#include "platform/SdlDialogs.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "tests/App/XServerScreen.h"
#include "tests/platform/ScenePresenter.h"
#include "tests/support/Shell.h"
#include "tests/support/TestOutputs.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowEvents.h"

namespace {

constexpr const char* kWindowTitle = "overlay dialogs test";
constexpr int kWindowWidth = 640, kWindowHeight = 480, kLowWindowHeight = 120;
// A screenshot pixel is judged by the third channel alone, 125 here. A changed scene colour shifts
// what shot() takes as covered.
constexpr uint8_t kScene[3] = {25, 50, 125};

// Ties the window to the X tools that act on it. id_ is the X window's number as text, pasted into
// xdotool commands, while the events those commands cause are only handled during the pump calls
// here.
class WindowDriver {
public:
    WindowDriver(platform::Window& window, std::string id) : window_(window), id_(std::move(id)), presenter_(window, kScene) {}

    // Each round presents the scene again before it asks done(), so the overlay is drawn in its
    // newest state while waiting. Callers take false as the condition not having come true in the
    // ten seconds.
    bool pumpUntil(const std::function<bool()>& done) {
        return tonaro::testing::pumpWindowUntil(
            [&] {
                presenter_.present();
                return done();
            },
            std::chrono::seconds(10));
    }
    // Waits by a condition on the clock, so events are handled and frames drawn meanwhile, which a
    // plain sleep would not do. The length has to stay below the ten seconds that pumpUntil()
    // allows.
    void pumpFor(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        pumpUntil([end] { return std::chrono::steady_clock::now() > end; });
    }
    /** Clicks the middle of the first shown overlay view of that kind whose title holds `title`. */
    bool click(const std::string& kind, const std::string& title) {
        // Titles match by part, so an empty title would match the first shown view of the kind.
        for (const auto& view : platform::OverlayHost::shared().subviews()) {
            if (view->kind() != kind || view->hidden() || view->title().find(title) == std::string::npos) continue;
            // Copied, because pumping and clicking below can change the list of views. The view is
            // not used again, and the loop is left by the return straight after the click.
            const platform::CGRect f = view->frame();
            // The frame is taken as window pixels: one at 100, 40 of 80 by 20 gives the point 140,
            // 50. xdotool gets the same numbers relative to the window.
            const int x = int(f.origin.x + f.size.width / 2), y = int(f.origin.y + f.size.height / 2);
            // The pointer rests in the focused window first: a click that focuses it may be taken.
            tonaro::testing::runCommand("xdotool windowfocus --sync " + id_ + " mousemove --window " + id_ + " " +
                                        std::to_string(x) + " " + std::to_string(y) + " 2>/dev/null");
            // A slow build takes the motion late; a click before it lands where the pointer was.
            pumpUntil([x, y] {
                // SDL_GetMouseState answers from the events SDL has already handled, so a match
                // shows that the motion came through the event loop. -1 matches no point inside
                // the window.
                int seenX = -1, seenY = -1;
                SDL_GetMouseState(&seenX, &seenY);
                return seenX == x && seenY == y;
            });
            pumpFor(150);
            // No window is named, so the button is pressed wherever the pointer rests; the move
            // above must have come first.
            tonaro::testing::runCommand("xdotool click 1 2>/dev/null");
            pumpFor(200);
            // True says only that the click was sent. Callers wait for the dialog's own answer
            // separately.
            return true;
        }
        return false;
    }
    /** A screenshot into the folder; the share of its pixels that differ from the scene. */
    double shot(const std::string& name) {
        // Lets the latest dialog state reach the screen before it is captured.
        pumpFor(200);
        int left = 0, top = 0;
        // The capture works in screen coordinates, so the window's place has to be asked for each
        // time.
        SDL_GetWindowPosition(static_cast<SDL_Window*>(window_.nativeHandle()), &left, &top);
        // The area stays 640 by 480 even while the window is lower; the share is then not used by
        // the caller.
        const auto picture = tonaro::testing::XServerScreen().capture(left, top, kWindowWidth, kWindowHeight);
        // No picture counts as nothing changed, so the checks that a dialog is seen fail on it.
        if (!picture) return 0;
        const std::filesystem::path folder = std::filesystem::current_path() / "overlay-dialogs";
        std::filesystem::create_directories(folder);
        picture->writePng((folder / (name + ".png")).string());
        int changed = 0;
        // With 125 as the scene's value, 109 to 141 count as scene, and 108 or 142 as changed. The
        // margin of 16 means that an overlay colour with a similar third channel is not counted.
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x)
                if (std::abs(int(picture->at(x, y)[2]) - kScene[2]) > 16) ++changed;
        // Out of 307200 pixels, a share of 0.05 is 15360 pixels and 0.01 is 3072.
        return double(changed) / (kWindowWidth * kWindowHeight);
    }

private:
    // Only a reference: the window must outlive the driver.
    platform::Window& window_;
    std::string id_;
    tonaro::testing::ScenePresenter presenter_;
};

// Command output ends in a newline. Left in the id, it would split the xdotool command lines it is
// pasted into.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

/** What went wrong; empty when nothing did. */
std::string answerDialogsInAWindow() {
    // Started before the window is opened, since SDL connects to the display then. The screen is
    // larger than the window, which leaves room for all of it.
    tonaro::testing::VirtualDisplay display("800x600x24", 770);
    if (!display.start()) return "Xvfb did not start";
    // Must agree with kWindowWidth and kWindowHeight, which the screenshots rely on. The last
    // argument replaces a value already set outside.
    setenv("TONARO_SCREEN", "640x480", 1);
    if (!platform::Application::shared().openWindow(kWindowTitle)) return "no window opened";
    platform::Window* window = platform::Window::main();
    if (!window) return "no window";
    // The title stands in single quotes for the shell, so it must not hold one itself.
    const std::string id = trimmed(tonaro::testing::runCommand(std::string("xdotool search --name '") + kWindowTitle +
                                                               "' 2>/dev/null | head -1"));
    if (id.empty()) return "the window is not on the X server";
    WindowDriver driver(*window, id);
    platform::View host;
    // All that follows looks for views in the overlay, so it makes sense only with this back end
    // in place.
    if (&platform::Dialogs::shared().backEnd() != &platform::SdlDialogs::shared()) return "the window does not draw the dialogs";

    platform::AlertRequest alert;
    alert.title = "Replace Preset";
    alert.message = "A preset named \"Warm\" exists. Replace it?";
    // The reply carries the button's position in this list: Replace is 0 and Cancel 1, the value
    // expected below.
    alert.buttons = {"Replace", "Cancel"};
    alert.hostView = &host;
    bool answered = false;
    platform::AlertReply alertReply;
    platform::Dialogs::shared().alert(alert, [&](platform::AlertReply r) {
        alertReply = r;
        answered = true;
    });
    if (driver.shot("alert") < 0.05) return "the alert is not seen";
    if (!driver.click("alert button", "Cancel")) return "no Cancel button";
    if (!driver.pumpUntil([&] { return answered; })) return "the click did not answer the alert";
    if (alertReply.button != 1) return "the alert answered " + std::to_string(alertReply.button);

    platform::MenuRequest menu;
    menu.items = {{"Copy", 1, true, false, {}},
                  {"Presets", 2, true, false, {{"Warm", 21, true, true, {}}, {"Bright", 22, true, false, {}}}},
                  {"Locked", 3, false, false, {}}};
    menu.point = {60, 50};
    menu.hostView = &host;
    // Still true from the alert. It has to be cleared before the menu opens, or the wait below
    // would end at once.
    answered = false;
    platform::MenuReply menuReply;
    platform::Dialogs::shared().menu(menu, [&](platform::MenuReply r) {
        menuReply = r;
        answered = true;
    });
    driver.shot("menu");
    if (!driver.click("menu item", "Presets")) return "no Presets item";
    driver.shot("sub-menu");
    // Bright is found only once the click on Presets has added the sub-menu's views, so a failed
    // search means that it did not open.
    if (!driver.click("menu item", "Bright")) return "the sub-menu did not open";
    if (!driver.pumpUntil([&] { return answered; })) return "the click did not choose";
    // 22 is Bright's own tag; 2 would be the parent Presets and 21 its neighbour Warm.
    if (!menuReply.chosen || menuReply.tag != 22) return "the menu answered tag " + std::to_string(menuReply.tag);

    platform::AboutRequest about;
    about.title = "About Eqwell...";
    about.lines = {"Eqwell", "Version: 1.0.0.4", "", "Process Type:  [64bit]", "Tonaro Audio"};
    about.hostView = &host;
    platform::Image picture(160, 80);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            uint8_t* pixel = picture.at(x, y);
            // No value wraps: the first channel runs from 200 down to 121, the second from 60 up
            // to 139. The third, 40, is far from the scene's 125, so shot() counts the picture as
            // changed.
            pixel[0] = uint8_t(200 - y), pixel[1] = uint8_t(60 + x / 2), pixel[2] = 40, pixel[3] = 255;
        }
    const std::filesystem::path picturePath = std::filesystem::path(tonaro::testing::outputPath("overlay-dialogs-about.png"));
    // The request names the picture by path, so the file must exist before the box opens. The
    // second opening uses it again.
    if (!picture.writePng(picturePath.string())) return "no picture written";
    about.imagePath = picturePath.string();
    bool closed = false;
    platform::Dialogs::shared().about(about, [&] { closed = true; });
    if (driver.shot("about") < 0.01) return "the about box is not seen";
    if (!driver.click("about text", "Eqwell")) return "no about text";
    if (!driver.pumpUntil([&] { return closed; })) return "a click did not close the about box";

    // Open again: the window goes lower than the box, which then fills it with the text beside the
    // picture; Escape closes it.
    closed = false;
    platform::Dialogs::shared().about(about, [&] { closed = true; });
    auto* const sdlWindow = static_cast<SDL_Window*>(window->nativeHandle());
    SDL_SetWindowSize(sdlWindow, kWindowWidth, kLowWindowHeight);
    // Looks the box up anew on each call, so it follows a view that is replaced. The empty pointer
    // is spelled out because both returns must have the same type.
    const auto aboutBox = [] {
        for (const auto& view : platform::OverlayHost::shared().subviews())
            if (view->kind() == "about box" && !view->hidden()) return view;
        return std::shared_ptr<platform::OverlayView>();
    };
    // Whole numbers held as doubles, so the exact comparison below works.
    const platform::CGRect wholeWindow{{0, 0}, {double(kWindowWidth), double(kLowWindowHeight)}};
    if (!driver.pumpUntil([&] { return aboutBox() && aboutBox()->frame() == wholeWindow; }))
        return "the about box did not follow the lower window";
    driver.shot("about-low-window");
    // The key goes to whichever window has the focus, hence the focus command first.
    tonaro::testing::runCommand("xdotool windowfocus --sync " + id + " key Escape 2>/dev/null");
    if (!driver.pumpUntil([&] { return closed; })) return "Escape did not close the about box";
    // The text box below reaches from 200 to 228 down the window, outside a height of 120, and the
    // last screenshot compares the full 480.
    SDL_SetWindowSize(sdlWindow, kWindowWidth, kWindowHeight);
    if (!driver.pumpUntil([&] { return window->screen().height == kWindowHeight; })) return "the window did not grow back";

    platform::TextBoxRequest box;
    box.text = "3.5";
    box.frame = {{280, 200}, {80, 28}};
    // With the whole text selected, typing 42 replaces 3.5 instead of adding to it.
    box.selectAll = true;
    box.hostView = &host;
    answered = false;
    platform::TextBoxReply boxReply;
    platform::Dialogs::shared().textBox(box, [&](platform::TextBoxReply r) {
        boxReply = r;
        answered = true;
    });
    driver.pumpFor(100);
    tonaro::testing::runCommand("xdotool windowfocus --sync " + id + " type --delay 20 42 2>/dev/null");
    // Besides taking the picture, this pumps events, so the typed digits are handled before Return
    // is sent.
    driver.shot("text-box");
    tonaro::testing::runCommand("xdotool key Return 2>/dev/null");
    if (!driver.pumpUntil([&] { return answered; })) return "Return did not answer the text box";
    if (boxReply.key != platform::TextBoxReply::kReturn || boxReply.text != "42")
        return "the text box answered \"" + boxReply.text + "\"";
    // One check for all the dialogs: each has been answered by now, so at most 3072 pixels may
    // differ.
    if (driver.shot("closed") > 0.01) return "the dialogs left something on the scene";
    return {};
}

TEST(SdlDialogsWindowDeathTest, ClicksOnTheXServerAnswerTheOverlayDialogs) {
    if (tonaro::testing::VirtualDisplay::serverPath().empty())
        GTEST_SKIP() << "Xvfb is not installed (package xvfb): the window is not checked";
    if (!tonaro::testing::hasXdotool()) GTEST_SKIP() << "xdotool is not installed (package xdotool)";
    // This style starts the test program anew for the child, so no threads or SDL state are
    // inherited. The exit code alone decides, as the expected message is empty; _Exit flushes
    // nothing, hence the fflush after the problem is printed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own that ends without the leak check: SDL and the X libraries keep
    // blocks for the life of the process.
    EXPECT_EXIT(
        {
            const std::string problem = answerDialogsInAWindow();
            std::fprintf(stderr, "%s\n", problem.c_str());
            std::fflush(stderr);
            std::_Exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
