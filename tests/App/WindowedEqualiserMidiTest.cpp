// The equaliser's MIDI menu in the app's window, under a virtual X server and real X input: a
// right click on a gain knob of the insert's editor opens the knob's MIDI menu over it, a click on
// "Learn" answers it, and the next right click offers "Cancel Learn" instead. (The app routes no
// MIDI to effect inserts; a controller through the unit's MIDI event block is checked headless.)

#include <gtest/gtest.h>

#include "platform/Image.h"
#include "tests/App/WindowedSessionFixture.h"

namespace tonaro {
namespace {

using test::Area;

// Places in the 1024x768 window (points from the upper left).
/** The template song's inspector for its MIDI track with the browser closed: its inserts header
    and first free slot. */
constexpr int kInsertsHeaderY = 280, kFreeInsertSlotY = 419;
/** The fourth band's gain knob in the editor; the panel's close mark. */
constexpr int kGainX = 331, kGainY = 570, kPanelCloseY = 116;
/** The knob's MIDI menu opens at the click: its name, a separator and the learn item, 30 points
    each and 220 wide; the learn item's text. */
constexpr Area kMenu{kGainX, kGainY, 220, 90}, kLearnText{kGainX + 20, kGainY + 64, 180, 22};
constexpr int kLearnX = kGainX + 110, kLearnY = kGainY + 75;

class WindowedEqualiserMidi : public test::WindowedSession {
protected:
    WindowedEqualiserMidi() { shots = "windowed-equaliser-midi"; }

    /** A song from the template with the equaliser on an insert, its editor shown. */
    void openEqualiser() {
        newSongFromTemplate();
        if (HasFatalFailure()) return;
        app->click(test::kBrowserCloseX, test::kBrowserCloseY);
        insertEqualiser(kInsertsHeaderY, kFreeInsertSlotY);
    }
};

TEST_F(WindowedEqualiserMidi, ARightClickOnAGainKnobOpensItsMidiMenuWhoseLearnStartsLearning) {
    start();
    if (!app) return;
    test::WindowedApp& w = *app;
    openEqualiser();
    if (HasFatalFailure()) return;

    ASSERT_TRUE(stepShows("midi-menu", kMenu, [&] { w.rightClick(kGainX, kGainY); }, 0.2))
        << "no menu opened over the knob\n"
        << w.log();
    const platform::Image learnMenu = *shown;
    ASSERT_TRUE(stepChanges("learn-chosen", kMenu, [&] { w.click(kLearnX, kLearnY); }, 0.2))
        << "the menu stayed after the click on Learn (the app took no input while it was open)\n"
        << w.log();
    ASSERT_TRUE(stepShows("cancel-learn-menu", kMenu, [&] { w.rightClick(kGainX, kGainY); }, 0.2)) << w.log();
    EXPECT_GT(test::differingShare(*shown, learnMenu, kLearnText), 0.01)
        << "the knob's menu still offers Learn: the first choice did not reach the plug-in";
    // Cancel Learn, and the panel closes.
    ASSERT_TRUE(stepChanges("learn-cancelled", kMenu, [&] { w.click(kLearnX, kLearnY); }, 0.2)) << w.log();
    ASSERT_TRUE(stepChanges("equaliser-closed", test::kLowerHalf, [&] { w.click(test::kPanelCloseX, kPanelCloseY); }))
        << "the panel stayed\n"
        << w.log();
}

} // namespace
} // namespace tonaro
