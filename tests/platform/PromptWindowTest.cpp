// The window's text prompt on a virtual X server, typed into with real X key events (XTest
// through xdotool, reaching the field through SDL's event loop), and seen in the window: frames
// presented as the scene renderer presents them show the panel and the typed text, both in the
// frame read back from the window and in a screenshot of it taken from the X server, which is
// left beside the test's output.

#include <GLES/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/GLContext.h"
#include "platform/Image.h"
#include "platform/RunLoop.h"
#include "platform/TextInput.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "tests/App/XServerScreen.h"
#include "tests/platform/ScenePresenter.h"
#include "tests/support/Shell.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowEvents.h"

namespace {

constexpr const char* kWindowTitle = "prompt window test";
constexpr int kWindowWidth = 640, kWindowHeight = 480;
constexpr uint8_t kScene[3] = {25, 50, 125}; // the scene's colour

using tonaro::testing::ScenePresenter;

ScenePresenter* gPresenter = nullptr;

/** Pumps the window's events and the main queue until `done()`, for at most 10 s, presenting a
    frame at each turn. */
bool pumpUntil(const std::function<bool()>& done) {
    return tonaro::testing::pumpWindowUntil(
        [&] {
            if (gPresenter) gPresenter->present();
            return done();
        },
        std::chrono::seconds(10));
}

/** Pumps the window's events and the main queue for `ms` milliseconds. */
void pumpFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    pumpUntil([end] { return std::chrono::steady_clock::now() > end; });
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool near(const uint8_t* pixel, const uint8_t* colour) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(pixel[i]) - int(colour[i])) > 8) return false;
    return true;
}

/** What is wrong with a picture of the window holding the prompt with `typed` in its field
    (the panel centred, 360 × 180, its field 16 in from the sides and 30 high, 10 above the row
    of buttons that lies 16 above the bottom); empty when nothing is. */
std::string promptProblemIn(const platform::Image& frame, const char* what) {
    const std::string in = std::string(" in the ") + what;
    if (frame.width != kWindowWidth || frame.height != kWindowHeight)
        return "a " + std::to_string(frame.width) + "x" + std::to_string(frame.height) + " picture" + in;
    const int panelX = (kWindowWidth - 360) / 2, panelY = (kWindowHeight - 180) / 2;
    const uint8_t panel[3] = {0xE6, 0xE6, 0xE6}, field[3] = {0xFF, 0xFF, 0xFF};
    if (!near(frame.at(10, 10), kScene)) return "the scene is not around the prompt" + in;
    if (!near(frame.at(panelX + 358, panelY + 2), panel)) return "no panel" + in;
    const int fieldY = panelY + 180 - 16 - 30 - 10 - 30;
    if (!near(frame.at(panelX + 340, fieldY + 15), field)) return "no field" + in;
    int ink = 0; // the field's text: dark pixels in the field's left half
    for (int y = fieldY; y < fieldY + 30; ++y)
        for (int x = panelX + 16; x < panelX + 180; ++x)
            if (frame.at(x, y)[0] < 80) ++ink;
    if (ink < 40) return "no text in the field" + in;
    int titleInk = 0;
    for (int y = panelY; y < fieldY; ++y)
        for (int x = panelX; x < panelX + 360; ++x)
            if (frame.at(x, y)[0] < 80) ++titleInk;
    if (titleInk < 80) return "no texts on the panel" + in;
    return {};
}

/** Opens the prompt in a window, types "_2" and Return on the X server; answers what went
    wrong, empty when nothing did. */
std::string typeIntoThePromptInAWindow() {
    tonaro::testing::VirtualDisplay display("800x600x24", 760);
    if (!display.start()) return "Xvfb did not start";
    setenv("TONARO_SCREEN", "640x480", 1);
    platform::Application& app = platform::Application::shared();
    if (!app.openWindow(kWindowTitle)) return "no window opened";
    platform::Window* shown = platform::Window::main();
    if (!shown || shown->pixelWidth() != kWindowWidth) return "the window is not 640 pixels wide";
    ScenePresenter presenter(*shown, kScene);
    gPresenter = &presenter;
    platform::View host;
    platform::PromptRequest request;
    request.title = "Save Preset";
    request.message = "Preset name";
    request.defaultText = "take";
    request.hostView = &host;
    bool answered = false;
    platform::PromptReply reply;
    platform::Dialogs::shared().prompt(request, [&](platform::PromptReply r) {
        reply = r;
        answered = true;
    });
    // The field edits once the prompt is up: an empty type reaches it.
    if (!pumpUntil([] { return platform::TextField::typeIntoEditingField(""); }))
        return "the prompt does not edit";

    const std::string window = trimmed(tonaro::testing::runCommand(std::string("xdotool search --name '") +
                                                                   kWindowTitle + "' 2>/dev/null | head -1"));
    if (window.empty()) return "the window is not on the X server";
    tonaro::testing::runCommand("xdotool windowfocus --sync " + window + " type --delay 20 _2 2>/dev/null");
    pumpFor(300); // for the typed keys and a frame
    if (!pumpUntil([] { return platform::TextField::typeIntoEditingField(""); })) return "the prompt stopped";
    const std::string inFrame = promptProblemIn(presenter.lastFrame(), "presented frame");
    if (!inFrame.empty()) return inFrame;
    const std::filesystem::path shots = std::filesystem::current_path() / "prompt-window";
    std::filesystem::create_directories(shots);
    int left = 0, top = 0;
    SDL_GetWindowPosition(static_cast<SDL_Window*>(shown->nativeHandle()), &left, &top);
    const auto screenshot = tonaro::testing::XServerScreen().capture(left, top, kWindowWidth, kWindowHeight);
    if (!screenshot) return "no picture of the X server's screen";
    screenshot->writePng((shots / "typed.png").string());
    const std::string onScreen = promptProblemIn(*screenshot, "window's screenshot");
    if (!onScreen.empty()) return onScreen;

    tonaro::testing::runCommand("xdotool key Return 2>/dev/null");
    if (!pumpUntil([&] { return answered; })) return "Return did not answer the prompt";
    if (!reply.confirmed) return "the prompt answered Cancel";
    if (reply.text != "take_2") return "answered: \"" + reply.text + "\"";
    gPresenter = nullptr;
    return {};
}

TEST(PromptWindowDeathTest, KeysTypedOnTheXServerEditThePromptAndReturnConfirmsIt) {
    if (tonaro::testing::VirtualDisplay::serverPath().empty())
        GTEST_SKIP() << "Xvfb is not installed (package xvfb): the window is not checked";
    if (!tonaro::testing::hasXdotool()) GTEST_SKIP() << "xdotool is not installed (package xdotool)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own that ends without the leak check: SDL's input methods and the
    // X libraries keep blocks for the life of the process.
    EXPECT_EXIT(
        {
            const std::string problem = typeIntoThePromptInAWindow();
            std::fprintf(stderr, "%s\n", problem.c_str());
            std::_Exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
