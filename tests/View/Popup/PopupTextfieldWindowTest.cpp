// The text-field popup in a window of a virtual X server, typed into with real X key events
// (XTest through xdotool, reaching the field through SDL's event loop).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/Application.h"
#include "platform/GLContext.h"
#include "platform/RunLoop.h"
#include "platform/Dispatch.h"
#include "platform/Window.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/Shell.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowEvents.h"

namespace tonaro {
namespace {

constexpr const char* kWindowTitle = "text field popup test";

/** Pumps the window's events and the main queue until `done()`, for at most 15 s. */
bool pumpUntil(const std::function<bool()>& done) {
    return testing::pumpWindowUntil(done, std::chrono::seconds(15));
}

/** Shows the popup in a window, types "Piano" and Return on the X server; answers what went
    wrong, empty when nothing did. Leaves a screenshot beside the test's output. */
std::string typeIntoThePopupInAWindow() {
    testing::VirtualDisplay display("1024x768x24", 720);
    if (!display.start()) return "Xvfb did not start";
    test::TestScreen screen({1024, 768, 1.0f, 60});
    platform::Application& app = platform::Application::shared();
    if (!app.openWindow(kWindowTitle)) return "no window opened";
    platform::Drawable drawable(*app.window());
    drawable.setCapturesPresentedFrames(true);
    PWThread thread;
    Pixwell root(thread);
    root.setViewLayer(&drawable);
    if (!test::waitFor([&] { return root.frameBuffer() != 0; })) return "no frame buffer";
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &root.textureManager());
    PopupController popups;
    auto popup = std::make_shared<PopupTextfieldView>(root);
    popup->setTitle("New instrument");
    popup->setTextfieldPlaceholder("Enter an instrument name");
    std::atomic<bool> delivered{false};
    popup->setOkTextFieldBlock([&](const std::string& text) { delivered = text == "Piano"; });
    popups.showPopup(popup, false);
    root.setRunning(true);
    if (!pumpUntil([&] { return popup->textfield().isFirstResponder(); })) return "the field does not edit";

    std::string window = testing::runCommand(std::string("xdotool search --name '") + kWindowTitle +
                                             "' 2>/dev/null | head -1");
    while (!window.empty() && (window.back() == '\n' || window.back() == ' '))
        window.pop_back();
    if (window.empty()) return "the window is not on the X server";
    testing::runCommand("xdotool windowfocus --sync " + window + " type --delay 40 Piano 2>/dev/null");
    if (!pumpUntil([&] { return popup->textfield().text() == "Piano"; }))
        return "typed: \"" + popup->textfield().text() + "\"";
    if (popup->textfieldLabel()->getText() != "Piano")
        return "drawn: \"" + popup->textfieldLabel()->getText() + "\"";
    const uint64_t presented = drawable.presentCount();
    if (!pumpUntil([&] { return drawable.presentCount() > presented + 2; })) return "no frame presented";
    const std::filesystem::path shots = std::filesystem::current_path() / "popup-textfield-window";
    std::filesystem::create_directories(shots);
    drawable.lastPresentedFrame().writePng((shots / "typed.png").string());

    testing::runCommand("xdotool key Return 2>/dev/null");
    if (!pumpUntil([&] { return delivered.load(); })) return "Return did not confirm the name";
    // The confirmation runs on a global queue and lets go of the popup there: before the root goes.
    if (!pumpUntil([] { return platform::globalQueuesIdleForTesting(); })) return "the confirmation did not end";
    return {};
}

TEST(PopupTextfieldWindowDeathTest, KeysTypedOnTheXServerReachTheFieldAndItsTextIsDrawn) {
    if (testing::VirtualDisplay::serverPath().empty())
        GTEST_SKIP() << "Xvfb is not installed (package xvfb): the window is not checked";
    if (!testing::hasXdotool()) GTEST_SKIP() << "xdotool is not installed (package xdotool)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own that ends without the leak check: SDL's input methods and the
    // X libraries keep blocks for the life of the process.
    EXPECT_EXIT(
        {
            const std::string problem = typeIntoThePopupInAWindow();
            std::fprintf(stderr, "%s\n", problem.c_str());
            std::_Exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
