// The window's text prompt on a virtual X server, typed into with real X key events (XTest
// through xdotool, reaching the field through SDL's event loop). A screenshot of the screen
// is left beside the test's output.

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
#include "platform/RunLoop.h"
#include "platform/TextInput.h"
#include "platform/View.h"
#include "tests/support/Shell.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowEvents.h"

namespace {

constexpr const char* kWindowTitle = "prompt window test";

/** Pumps the window's events and the main queue until `done()`, for at most 10 s. */
bool pumpUntil(const std::function<bool()>& done) {
    return tonaro::testing::pumpWindowUntil(done, std::chrono::seconds(10));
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

/** Opens the prompt in a window, types "_2" and Return on the X server; answers what went
    wrong, empty when nothing did. */
std::string typeIntoThePromptInAWindow() {
    tonaro::testing::VirtualDisplay display("640x480x24", 760);
    if (!display.start()) return "Xvfb did not start";
    platform::Application& app = platform::Application::shared();
    if (!app.openWindow(kWindowTitle)) return "no window opened";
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
    const std::filesystem::path shots = std::filesystem::current_path() / "prompt-window";
    std::filesystem::create_directories(shots);
    tonaro::testing::runCommand("import -window root " + (shots / "typed.png").string() + " 2>/dev/null");

    tonaro::testing::runCommand("xdotool key Return 2>/dev/null");
    if (!pumpUntil([&] { return answered; })) return "Return did not answer the prompt";
    if (!reply.confirmed) return "the prompt answered Cancel";
    if (reply.text != "take_2") return "answered: \"" + reply.text + "\"";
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
