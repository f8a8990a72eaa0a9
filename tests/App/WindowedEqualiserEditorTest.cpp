// The four-band equaliser's editor in the app's 1024x768 window, under a virtual X server and
// real X input: drawn at its design size with values a reader can make out, and its help menu's
// "User Manual" answered on screen, after which the editor's next menu shows at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/Image.h"
#include "tests/App/WindowedSessionFixture.h"

namespace tonaro {
namespace {

using test::Area;

// Places in the window (points from the upper left).
/** The template song's inspector for its MIDI track with the browser closed: its inserts header
    and first free slot; the chooser's rows of the app's own plug-ins, the four-band one level
    with the slot. */
constexpr int kInsertsHeaderY = 280, kFreeInsertSlotY = 419, kFourBandsY = kFreeInsertSlotY;
/** The inspector's column; an open section's header is white, a free slot's edge left of its
    label dark grey. */
constexpr Area kInspectorColumn{0, 200, 214, 300};
constexpr Area kFreeSlotEdge{24, kFreeInsertSlotY - 3, 16, 6};
constexpr int kOpenHeaderWhite = 0xFF, kSlotRed = 0x2D, kSlotGreen = 0x36, kSlotBlue = 0x3A;

/** The editor as designed, in its own pixels: its first band's tab (lit in the band's red while
    the band is selected), the value under that band's gain knob, and the centres of the
    toolbar's help and save buttons. */
constexpr int kTabLeft = 18, kTabTop = 328, kTabWidth = 72;
constexpr int kValueTop = 446, kValueBottom = 460;
constexpr int kHelpX = 919, kSaveX = 602, kToolbarY = 22;
constexpr int kTabRed = 0xE5, kTabGreen = 0x53, kTabBlue = 0x4B;
/** Drawn at least this share of its design size, a value's capitals at least this high. */
constexpr double kLeastScale = 0.98;
constexpr int kLeastCapHeight = 7;
/** Grey levels between the editor's dark panels and its light text. */
constexpr int kTextGrey = 124;
/** The window's menus: their items' colour. */
constexpr int kMenuGrey = 0xF4;

bool near(const uint8_t* p, int r, int g, int b, int fuzz) {
    return std::abs(p[0] - r) <= fuzz && std::abs(p[1] - g) <= fuzz && std::abs(p[2] - b) <= fuzz;
}

/** Where the lit tab of the first band lies on screen, and the editor's scale found from it. */
struct Placement {
    int left = 0, top = 0;
    double scale = 0;
    int x(int designX) const { return left + int(std::lround((designX - kTabLeft) * scale)); }
    int y(int designY) const { return top + int(std::lround((designY - kTabTop) * scale)); }
};

/** The inserts section drawn open, its free slot where the next click goes. */
bool insertsOpen(const platform::Image& shot) {
    return near(shot.at(test::kInspectorX + 40, kInsertsHeaderY), kOpenHeaderWhite, kOpenHeaderWhite,
                kOpenHeaderWhite, 4) &&
           test::colourShare(shot, kFreeSlotEdge, kSlotRed, kSlotGreen, kSlotBlue) > 0.9;
}

/** The longest run of the tab's red in a row of the window's lower half, and the topmost row
    that has a run that long. */
std::optional<Placement> findTab(const platform::Image& shot) {
    int longest = 0, left = 0, top = 0;
    for (int y = shot.height / 2; y < shot.height; ++y)
        for (int x = 0, run = 0; x < shot.width; ++x) {
            run = near(shot.at(x, y), kTabRed, kTabGreen, kTabBlue, 24) ? run + 1 : 0;
            if (run > longest) longest = run, left = x - run + 1, top = y;
        }
    if (longest < kTabWidth / 4) return std::nullopt;
    // The run's first row: the tab's corners are rounded, so its top rows are shorter.
    while (top > 0 && near(shot.at(left + longest / 2, top - 1), kTabRed, kTabGreen, kTabBlue, 24)) --top;
    return Placement{left, top, double(longest) / kTabWidth};
}

/** The rows of the area that hold text: pixels brighter than the panels behind it. */
int textRows(const platform::Image& shot, Area a) {
    int first = -1, last = -1;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) {
            const uint8_t* p = shot.at(x, y);
            if ((p[0] + p[1] + p[2]) / 3 <= kTextGrey) continue;
            if (first < 0) first = y;
            last = y;
            break;
        }
    return first < 0 ? 0 : last - first + 1;
}

/** The box around the pixels of the window's menu colour: an open menu's items. */
std::optional<Area> menuBox(const platform::Image& shot) {
    int left = shot.width, top = shot.height, right = -1, bottom = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (near(shot.at(x, y), kMenuGrey, kMenuGrey, kMenuGrey, 4)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return std::nullopt;
    return Area{left, top, right - left + 1, bottom - top + 1};
}

class WindowedEqualiserEditor : public test::WindowedSession {
protected:
    WindowedEqualiserEditor() { shots = "windowed-equaliser-editor"; }

    /** A song from the template, the four-band equaliser on its MIDI track's free insert, its
        editor shown with its first band selected; answers where the editor lies. */
    std::optional<Placement> openEditor() {
        start();
        if (!app || HasFatalFailure()) return std::nullopt;
        test::WindowedApp& w = *app;
        newSongFromTemplate();
        if (HasFatalFailure()) return std::nullopt;
        // The browser's close changes the inspector's column too: it is over before the header's tap.
        EXPECT_TRUE(stepChanges("browser-closed", test::kLowerHalf,
                                [&] { w.click(test::kBrowserCloseX, test::kBrowserCloseY); }));
        EXPECT_TRUE(openInserts()) << "the inserts header did not open the section with its free slot\n" << w.log();
        EXPECT_TRUE(stepChanges("chooser", test::kChooser, [&] { w.click(test::kFreeInsertSlotX, kFreeInsertSlotY); }));
        EXPECT_TRUE(stepChanges("quarvi-effects", test::kChooser,
                                [&] { w.click(test::kQuarviEffectsX, kFreeInsertSlotY); }));
        w.click(test::kEqualiserX, kFourBandsY);
        const bool found = test::waitFor(
            [&] {
                shown = w.capture();
                return shown && findTab(*shown);
            },
            test::kWindowStepSeconds);
        // The panel slides in: the tab is measured once the editor stands still.
        if (found) waitUntilStill(test::kLowerHalf, test::kStepStill);
        const std::optional<Placement> placed = shown ? findTab(*shown) : std::nullopt;
        if (shown) shown->writePng(test::shotPath("editor", shots).string());
        EXPECT_TRUE(placed) << "no editor with its first band selected showed\n" << w.log();
        return placed;
    }

    /** Taps the inserts header until the section shows open with its free slot, at rest (at
        most three taps: a tap is made again only when the section stayed closed for a step's
        time, so that a slow opening is never closed again). */
    bool openInserts() {
        test::WindowedApp& w = *app;
        for (int tap = 0; tap < 3; ++tap) {
            w.click(test::kInspectorX, kInsertsHeaderY);
            const bool open = test::waitFor(
                [&] {
                    shown = w.capture();
                    return shown && insertsOpen(*shown);
                },
                test::kWindowStepSeconds);
            if (!open) continue;
            waitUntilStill(kInspectorColumn, test::kStepStill);
            if (shown) keepShot("inserts", *shown, false);
            if (shown && insertsOpen(*shown)) return true;
        }
        if (shown) keepShot("inserts", *shown, true);
        return false;
    }
};

TEST_F(WindowedEqualiserEditor, TheEditorShowsAtItsDesignSizeWithLegibleValues) {
    const std::optional<Placement> at = openEditor();
    if (!app || HasFatalFailure() || !at) return;
    EXPECT_GE(at->scale, kLeastScale) << "the editor drawn at " << int(at->scale * 100) << " % of its design size";
    EXPECT_LE(at->scale, 1.1) << "wider than the window allows";
    // The value under the first gain knob ("0.0 dB"): its capitals' height on screen.
    const Area value{at->x(kTabLeft), at->y(kValueTop) - 2, int(kTabWidth * at->scale),
                     int((kValueBottom - kValueTop) * at->scale) + 4};
    ASSERT_GE(value.y, 0);
    ASSERT_LE(value.y + value.h, test::kWindowHeight) << "the editor's values lie below the window";
    EXPECT_GE(textRows(*shown, value), kLeastCapHeight) << "a value's text is too small to read";
}

TEST_F(WindowedEqualiserEditor, UserManualIsAnsweredAndTheNextMenuShowsAtOnce) {
    const std::optional<Placement> at = openEditor();
    if (!app || HasFatalFailure() || !at) return;
    test::WindowedApp& w = *app;
    const int toolbarY = at->y(kToolbarY);
    ASSERT_TRUE(stepChanges("help-menu", {0, 0, test::kWindowWidth, test::kWindowHeight},
                            [&] { w.click(at->x(kHelpX), toolbarY); }))
        << "no help menu\n"
        << w.log();
    const std::optional<Area> menu = menuBox(*shown);
    ASSERT_TRUE(menu) << "the help menu is not drawn";
    // "User Manual" is its last item. The bundle brings no manual: an alert says so.
    const Area centre{200, 200, 624, 368};
    // The alert takes the key once it stands drawn.
    ASSERT_TRUE(stepShows("manual-answered", centre, [&] { w.click(menu->x + menu->w / 2, menu->y + menu->h - 12); }))
        << "nothing answered the choice of the manual\n"
        << w.log();
    ASSERT_TRUE(stepChanges("alert-closed", centre, [&] { w.pressKey("Return"); })) << w.log();
    // The editor's next menu is drawn without a tap elsewhere.
    const Area below{at->x(kSaveX) - 120, toolbarY + 10, 360, 320};
    EXPECT_TRUE(stepChanges("save-menu", below, [&] { w.click(at->x(kSaveX), toolbarY); }))
        << "the save menu was not drawn after the manual's answer\n"
        << w.log();
    EXPECT_TRUE(menuBox(*shown)) << "the save menu is not drawn";
    // Asked to quit (a logout's SIGTERM) with the menu open, the app leaves it and ends.
    EXPECT_TRUE(w.terminate(test::kWindowStepSeconds)) << "the app did not end with the menu open\n" << w.log();
}

} // namespace
} // namespace tonaro
