// The four-band equaliser on the audio track of a song in the app's window, driven by real X
// input: its editor in the effect panel, a gain knob dragged there heard in the next mixdown,
// and presets chosen and saved from the editor's own toolbar.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "tests/App/MixdownAnalysis.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/App/WindowedSessionFixture.h"
#include "tests/support/Fixtures.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::Area;

/** The template song's inspector for its audio track with the browser closed: the inserts
    section's header and first free slot; in the chooser the "Quarvi" row and, in its list, the
    four-band equaliser. */
constexpr int kInsertsHeaderY = 237, kFreeInsertSlotY = 376;
/** The equaliser's editor in its panel: its curve, the fourth band's gain knob; the panel's
    close mark. */
constexpr Area kEqualiserCurve{51, 190, 928, 260};
constexpr int kFourthGainX = 331, kFourthGainY = 556, kEqualiserCloseY = 116;
/** The editor's own toolbar: its preset menu and save buttons. The preset menu's rows while it
    lists no user preset, and once it lists one; the save menu's last row, which files the
    preset under a name of the user's. */
constexpr int kPresetsButtonX = 482, kSaveButtonX = 633, kEditorToolbarY = 158;
constexpr int kPresetRowX = 500, kTelephoneY = 424, kFlatWithUserPresetY = 304, kUserPresetY = 514;
constexpr int kPutIntoMenuX = 700, kPutIntoMenuY = 454;
/** The menus open below the editor's toolbar, the prompt for a name over the editor; the
    editor's whole picture. */
constexpr Area kEditorMenus{420, 165, 416, 370}, kNamePrompt{332, 294, 360, 180}, kEditor{32, 136, 960, 632};

/** Where the fourth band (250 Hz) boosts and the "Telephone" preset's low cut takes away, and
    far above, where both leave the sound alone. */
constexpr double kProbes[] = {250, 8000, 12000};
constexpr double kLeftAloneDb = 0.5, kLeastBoostDb = 4, kLeastCutDb = 4;

/** Where the editor's picture, at its design size in the panel, starts in the window. */
constexpr int kEditorLeft = 32, kEditorTop = 136;
/** The pictures are compared by the mean colours of blocks of pixels: a window may stretch the
    picture by a pixel and smooth its text otherwise. Of the blocks, the share whose means may
    differ by more than the fuzz. */
constexpr int kBlock = 4, kBlockFuzz = 20;
constexpr double kPictureShare = 0.03;

/** The mean colour of a block of the image at the place. */
std::array<int, 3> blockMean(const platform::Image& image, int left, int top) {
    std::array<int, 3> sum{};
    for (int y = top; y < top + kBlock; ++y)
        for (int x = left; x < left + kBlock; ++x)
            for (int c = 0; c < 3; ++c) sum[size_t(c)] += image.at(x, y)[c];
    for (int& channel : sum) channel /= kBlock * kBlock;
    return sum;
}

/** The share of the reference's blocks whose means differ from the shot's at the place, with the
    reference moved by up to two pixels either way to its best fit. */
double bestMismatch(const platform::Image& shot, const platform::Image& reference, int left, int top) {
    double best = 1;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int differing = 0, counted = 0;
            for (int y = 0; y + kBlock <= reference.height; y += kBlock)
                for (int x = 0; x + kBlock <= reference.width; x += kBlock) {
                    const int sx = left + dx + x, sy = top + dy + y;
                    if (sx < 0 || sy < 0 || sx + kBlock > shot.width || sy + kBlock > shot.height) continue;
                    ++counted;
                    const std::array<int, 3> a = blockMean(shot, sx, sy), b = blockMean(reference, x, y);
                    for (size_t c = 0; c < 3; ++c)
                        if (std::abs(a[c] - b[c]) > kBlockFuzz) {
                            ++differing;
                            break;
                        }
                }
            if (counted > 0) best = std::min(best, double(differing) / counted);
        }
    return best;
}

class WindowedEqualiser : public test::WindowedSession {
protected:
    WindowedEqualiser() { shots = "windowed-equaliser"; }


    /** The song on its noise mixed down, then the equaliser on the audio track's insert with its
        editor shown; answers the levels at the probes without the equaliser. */
    std::vector<double> equaliserOnNoise() {
        startOnNoise();
        if (!app || HasFatalFailure()) return {};
        test::WindowedApp& w = *app;
        std::vector<double> without = mixedDownLevels();
        EXPECT_EQ(without.size(), std::size(kProbes));
        EXPECT_TRUE(stepChanges("browser-closed", test::kLowerHalf,
                                [&] { w.click(test::kBrowserCloseX, test::kBrowserCloseY); }));
        insertEqualiser(kInsertsHeaderY, kFreeInsertSlotY);
        return without.size() == std::size(kProbes) ? without : std::vector<double>{};
    }

    /** The window once the area has stayed the same for half a second (the editor redraws its
        knobs and curve over a few frames); an empty picture when it never did. */
    platform::Image settled(Area area) {
        std::optional<platform::Image> steady = settledShot(area);
        return steady ? *steady : platform::Image(0, 0);
    }

    /** The song mixed down, its levels at the probes. */
    std::vector<double> mixedDownLevels() {
        const fs::path mixdown = mixDownSong();
        if (mixdown.empty()) return {};
        return test::levelsAt(mixdown, kProbes);
    }
};

TEST_F(WindowedEqualiser, AGainKnobDraggedInTheEditorBendsTheCurveAndBoostsTheNextMixdownAtItsBand) {
    const std::vector<double> without = equaliserOnNoise();
    if (!app || HasFatalFailure() || without.empty()) return;
    test::WindowedApp& w = *app;
    // The panel shows the editor as it is drawn headless at the panel's size.
    const auto headless = platform::Image::readPng((testing::fixturesDir() / "eqwell_4_panel.png").string());
    ASSERT_TRUE(headless);
    EXPECT_LT(bestMismatch(settled(kEditor), *headless, kEditorLeft, kEditorTop), kPictureShare)
        << "the panel's editor differs from the headless one";
    ASSERT_TRUE(stepChanges("gain-raised", kEqualiserCurve,
                            [&] { w.drag(kFourthGainX, kFourthGainY, kFourthGainX, kFourthGainY - 60); }))
        << "the curve did not follow the gain knob\n"
        << w.log();
    ASSERT_TRUE(stepChanges("equaliser-closed", test::kLowerHalf,
                            [&] { w.click(test::kPanelCloseX, kEqualiserCloseY); }))
        << "the panel stayed\n"
        << w.log();

    const std::vector<double> gains = test::gainsOver(without, mixedDownLevels());
    ASSERT_EQ(gains.size(), std::size(kProbes));
    const std::string heard = test::gainsText(kProbes, gains);
    EXPECT_GT(gains[0], kLeastBoostDb) << "the raised band: " << heard;
    EXPECT_NEAR(gains[1], 0, kLeftAloneDb) << "far above the band: " << heard;
    EXPECT_NEAR(gains[2], 0, kLeftAloneDb) << "far above the band: " << heard;
    RecordProperty("gains", heard);
}

TEST_F(WindowedEqualiser, AFactoryPresetFromTheEditorsMenuCutsTheSoundAndComesBackSavedAsAUserPreset) {
    const std::vector<double> without = equaliserOnNoise();
    if (!app || HasFatalFailure() || without.empty()) return;
    test::WindowedApp& w = *app;

    // "Telephone" from the editor's preset menu bends the curve.
    ASSERT_TRUE(stepShows("preset-menu", kEditorMenus, [&] { w.click(kPresetsButtonX, kEditorToolbarY); }))
        << "the editor's preset menu did not show\n"
        << w.log();
    pointAtMenuRow(kPresetRowX, kTelephoneY, kEditorMenus);
    ASSERT_TRUE(stepChanges("telephone", kEqualiserCurve, [&] { w.click(kPresetRowX, kTelephoneY); }))
        << "the chosen preset did not change the curve\n"
        << w.log();
    const platform::Image telephone = settled(kEditor);

    // Filed under a name of the user's, then left for "Flat" and chosen again from the menu.
    ASSERT_TRUE(stepShows("save-menu", kEditorMenus, [&] { w.click(kSaveButtonX, kEditorToolbarY); }));
    pointAtMenuRow(kPutIntoMenuX, kPutIntoMenuY, kEditorMenus);
    ASSERT_TRUE(stepChanges("name-prompt", kNamePrompt, [&] { w.click(kPutIntoMenuX, kPutIntoMenuY); }))
        << "no prompt for the preset's name\n"
        << w.log();
    w.type("Phone");
    ASSERT_TRUE(stepChanges("named", kNamePrompt, [&] { w.pressKey("Return"); }));
    ASSERT_TRUE(stepShows("menu-with-user-preset", kEditorMenus,
                            [&] { w.click(kPresetsButtonX, kEditorToolbarY); }));
    pointAtMenuRow(kPresetRowX, kFlatWithUserPresetY, kEditorMenus);
    ASSERT_TRUE(stepChanges("flat", kEqualiserCurve, [&] { w.click(kPresetRowX, kFlatWithUserPresetY); }));
    ASSERT_TRUE(stepShows("menu-again", kEditorMenus, [&] { w.click(kPresetsButtonX, kEditorToolbarY); }));
    pointAtMenuRow(kPresetRowX, kUserPresetY, kEditorMenus);
    ASSERT_TRUE(stepChanges("user-preset", kEqualiserCurve, [&] { w.click(kPresetRowX, kUserPresetY); }))
        << "the user preset did not change the curve\n"
        << w.log();
    EXPECT_LT(test::differingShare(settled(kEditor), telephone, kEditor), 0.002)
        << "the user preset's editor differs from the saved one's";

    // The preset's low cut is heard; far above it the sound stays.
    ASSERT_TRUE(stepChanges("equaliser-closed", test::kLowerHalf,
                            [&] { w.click(test::kPanelCloseX, kEqualiserCloseY); }));
    const std::vector<double> gains = test::gainsOver(without, mixedDownLevels());
    ASSERT_EQ(gains.size(), std::size(kProbes));
    const std::string heard = test::gainsText(kProbes, gains);
    EXPECT_LT(gains[0], -kLeastCutDb) << "below the preset's low cut: " << heard;
    EXPECT_NEAR(gains[1], 0, kLeftAloneDb) << "far above the cut: " << heard;
    EXPECT_NEAR(gains[2], 0, kLeftAloneDb) << "far above the cut: " << heard;
    RecordProperty("gains", heard);
}

} // namespace
} // namespace tonaro
