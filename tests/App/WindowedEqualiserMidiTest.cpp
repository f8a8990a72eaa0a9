// The equaliser's MIDI menu in the app's window, under a virtual X server and real X input: a
// right click on a gain knob of the insert's editor opens the knob's MIDI menu over it, a click on
// "Learn" answers it, and the next right click offers "Cancel Learn" instead. (The app routes no
// MIDI to effect inserts; a controller through the unit's MIDI event block is checked headless.)

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/Image.h"
#include "tests/App/WindowedAppSupport.h"
#include "tests/support/TempHome.h"
#include "tests/support/VirtualDisplay.h"

namespace tonaro {
namespace {

using test::Area;

// Places in the 1024x768 window (points from the upper left).
/** The browser's projects category, its close mark, its first rows; the new project's prompt. */
constexpr int kCategoryX = 100, kProjectsCategoryY = 576, kBrowserCloseX = 1003, kBrowserCloseY = 403;
constexpr int kListNameX = 330, kFirstListRowY = 438, kListRowHeight = 34;
constexpr int kPromptFieldX = 510, kPromptFieldY = 294, kPromptOkX = 406, kPromptOkY = 340;
/** The template song's inspector: its inserts header and first free slot; the chooser's "Quarvi"
    row and, in its list, the four-band equaliser. */
constexpr int kInspectorX = 60, kInsertsHeaderY = 280, kFreeInsertSlotX = 107, kFreeInsertSlotY = 419;
constexpr Area kChooser{200, 230, 330, 420};
constexpr int kQuarviEffectsX = 275, kQuarviEffectsY = 419, kEqualiserX = 323, kEqualiserY = 459;
/** The editor's knobs in its panel, the fourth band's gain knob, the panel's close mark. */
constexpr Area kEqualiserKnobs{262, 630, 440, 130}, kLowerHalf{0, 420, 1024, 348};
constexpr int kGainX = 413, kGainY = 660, kPanelCloseX = 1003, kPanelCloseY = 406;
/** The knob's MIDI menu opens at the click: its name, a separator and the learn item, 30 points
    each and 220 wide; the learn item's text. */
constexpr Area kMenu{kGainX, kGainY, 220, 90}, kLearnText{kGainX + 20, kGainY + 64, 180, 22};
constexpr int kLearnX = kGainX + 110, kLearnY = kGainY + 75;

const char* const kShots = "windowed-equaliser-midi";

class WindowedEqualiserMidi : public ::testing::Test {
protected:
    void start() {
        if (testing::VirtualDisplay::serverPath().empty())
            GTEST_SKIP() << "Xvfb is not installed (package xvfb): the windowed app is not checked";
        if (!test::hasXdotool()) GTEST_SKIP() << "xdotool is not installed (package xdotool): no X input can be sent";
        ASSERT_TRUE(display.start()) << "Xvfb did not start";
        app = std::make_unique<test::WindowedApp>(home.path(), std::vector<std::string>{});
        ASSERT_TRUE(app->findWindow()) << "no window appeared\n" << app->log();
        ASSERT_TRUE(test::waitFor(
            [&] {
                shown = app->capture();
                return shown && test::detailIn(*shown, {200, 425, 600, 100}) > 12;
            },
            test::kWindowLoadSeconds))
            << app->log();
    }

    /** Does `act` and waits until more than `share` of the area looks different; keeps the shot. */
    bool stepChanges(const char* name, Area area, const std::function<void()>& act, double share = 0.01) {
        const std::optional<platform::Image> before = app->capture();
        if (!before) return false;
        act();
        const bool changed = test::waitFor(
            [&] {
                shown = app->capture();
                return shown && test::differingShare(*shown, *before, area) > share;
            },
            test::kWindowStepSeconds);
        if (shown) shown->writePng(test::shotPath(name, kShots).string());
        return changed;
    }

    /** A song from the template with the equaliser on an insert, its editor shown. */
    void openEqualiser() {
        test::WindowedApp& w = *app;
        w.click(kCategoryX, kProjectsCategoryY);
        ASSERT_TRUE(stepChanges("prompt", {300, 200, 420, 180},
                                [&] { w.doubleClick(kListNameX, kFirstListRowY + kListRowHeight); }));
        w.click(kPromptFieldX, kPromptFieldY);
        w.type("Song");
        ASSERT_TRUE(stepChanges("template", {300, 200, 420, 180}, [&] { w.click(kPromptOkX, kPromptOkY); }));
        w.click(kBrowserCloseX, kBrowserCloseY);
        ASSERT_TRUE(stepChanges("inserts", {0, 260, 214, 300}, [&] { w.click(kInspectorX, kInsertsHeaderY); }));
        ASSERT_TRUE(stepChanges("chooser", kChooser, [&] { w.click(kFreeInsertSlotX, kFreeInsertSlotY); }));
        ASSERT_TRUE(stepChanges("quarvi-effects", kChooser, [&] { w.click(kQuarviEffectsX, kQuarviEffectsY); }));
        ASSERT_TRUE(stepChanges("equaliser-panel", kLowerHalf, [&] { w.click(kEqualiserX, kEqualiserY); }));
        ASSERT_TRUE(test::waitFor(
            [&] {
                shown = app->capture();
                return shown && test::detailIn(*shown, kEqualiserKnobs) > 12;
            },
            test::kWindowStepSeconds))
            << "the equaliser's editor did not show\n"
            << w.log();
    }

    testing::TempHome home;
    testing::VirtualDisplay display{"1280x1024x24", 801};
    std::unique_ptr<test::WindowedApp> app;
    std::optional<platform::Image> shown;
};

TEST_F(WindowedEqualiserMidi, ARightClickOnAGainKnobOpensItsMidiMenuWhoseLearnStartsLearning) {
    start();
    if (!app) return;
    test::WindowedApp& w = *app;
    openEqualiser();
    if (HasFatalFailure()) return;

    ASSERT_TRUE(stepChanges("midi-menu", kMenu, [&] { w.rightClick(kGainX, kGainY); }, 0.2))
        << "no menu opened over the knob\n"
        << w.log();
    const platform::Image learnMenu = *shown;
    ASSERT_TRUE(stepChanges("learn-chosen", kMenu, [&] { w.click(kLearnX, kLearnY); }, 0.2))
        << "the menu stayed after the click on Learn (the app took no input while it was open)\n"
        << w.log();
    ASSERT_TRUE(stepChanges("cancel-learn-menu", kMenu, [&] { w.rightClick(kGainX, kGainY); }, 0.2)) << w.log();
    EXPECT_GT(test::differingShare(*shown, learnMenu, kLearnText), 0.01)
        << "the knob's menu still offers Learn: the first choice did not reach the plug-in";
    // Cancel Learn, and the panel closes.
    ASSERT_TRUE(stepChanges("learn-cancelled", kMenu, [&] { w.click(kLearnX, kLearnY); }, 0.2)) << w.log();
    ASSERT_TRUE(stepChanges("equaliser-closed", kLowerHalf, [&] { w.click(kPanelCloseX, kPanelCloseY); }))
        << "the panel stayed\n"
        << w.log();
}

} // namespace
} // namespace tonaro
