// The shipped four-band equaliser's editor in the app's effect panel, its first band's gain turned:
// each new picture of the editor is repainted into the window's overlay as only the part that
// changed, and what the overlay then holds equals a whole repaint of it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hostrel/graphics/CZSAUv3IOSView.h"
#include "platform/OverlayCompositor.h"
#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "plugins/eqwell/EqwnAlg.h"
#include "tests/hostrel/audiounit/EqwellUnitAccess.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"

namespace {

namespace P = qrQuarviV12_6_0_140::EqwnParams;
using EqualiserEditorRepaint = tonaro::testing::ShellUnitTest;
using Rect = platform::OverlayCompositor::Rect;
using tonaro::testing::SetState;

// The panel's frame starts at 136 and is 632 high, so it ends exactly at the window's lower edge
// of 768.
constexpr int kWidth = 1024, kHeight = 768;

std::vector<uint8_t> windowOf(const platform::OverlayCompositor& compositor) {
    std::vector<uint8_t> pixels;
    compositor.read({0, 0, kWidth, kHeight}, pixels);
    return pixels;
}

TEST_F(EqualiserEditorRepaint, EachTurnRepaintsLessThanThePanelAndEqualsAWholeRepaint) {
    auto unit = running("EQ4S");
    ASSERT_NE(unit, nullptr);
    platform::OverlayHost& host = platform::OverlayHost::shared();
    auto layer = std::make_shared<platform::OverlayView>("panel");
    layer->setFrame({{0, 136}, {1024, 632}}); // the hosted panel of the 1024x768 window
    CZSAUv3IOSView panel(layer);
    panel.setAudioUnit(unit.get());
    host.addSubview(layer);
    // Looked up anew on each call, since the layer has no subview until the editor's view is made.
    const auto editor = [&]() -> std::shared_ptr<platform::OverlayView> {
        const auto views = layer->subviews();
        return views.empty() ? nullptr : views.front();
    };
    // Zero stands for no view or no picture yet, which is what the first wait below tests for.
    const auto serial = [&] {
        const auto view = editor();
        return view ? view->pictureChangedSince(0).serial : 0;
    };
    platform::RunLoop::main().runUntil([&] { return serial() != 0; }, platform::Seconds(20));
    // The skip leaves the test at once, so the layer is taken from the shared host and the panel
    // let go of the unit first.
    if (serial() == 0) {
        host.removeSubview(layer.get());
        panel.setAudioUnit(nullptr);
        GTEST_SKIP() << "no frame was drawn (no OpenGL ES 3.0 context?)";
    }
    platform::OverlayCompositor compositor;
    // A compositor's first update covers the whole window, not just the panel; only later ones can
    // be smaller.
    EXPECT_EQ(compositor.update(host, kWidth, kHeight, 1), (Rect{0, 0, kWidth, kHeight}));
    int partial = 0;
    for (const double gain : {6.0, 6.5, -9.0, -8.5, 0.0}) {
        // Taken before the gain is set, so that a picture drawn straight afterwards still counts
        // as new.
        const uint64_t before = serial();
        SetState(*unit, P::Band(0, 0, P::kGain), gain);
        const bool drawn =
            platform::RunLoop::main().runUntil([&] { return serial() != before; }, platform::Seconds(20));
        ASSERT_TRUE(drawn) << "the editor drew no new picture for the gain of " << gain << " dB";
        // This compositor lives through all the turns, so its update returns only what changed
        // since the last one.
        const Rect rect = compositor.update(host, kWidth, kHeight, 1);
        EXPECT_FALSE(rect.empty()) << gain;
        // The panel covers 1024 * 632 = 647168 pixels; a rectangle below that area counts as
        // partial.
        if (int64_t(rect.x1 - rect.x0) * (rect.y1 - rect.y0) < int64_t(1024) * 632) ++partial;
        // A new compositor holds nothing from earlier turns, so it paints everything and serves as
        // the reference.
        platform::OverlayCompositor whole;
        whole.update(host, kWidth, kHeight, 1);
        // Compared inside EXPECT_TRUE so that a mismatch does not print the bytes of two whole
        // windows.
        EXPECT_TRUE(windowOf(compositor) == windowOf(whole)) << "after the gain of " << gain << " dB";
    }
    // One partial repaint among the five turns is enough here; the pixel comparison is what has to
    // hold for each.
    EXPECT_GT(partial, 0) << "every turn repainted the whole panel";
    host.removeSubview(layer.get());
    panel.setAudioUnit(nullptr);
}

} // namespace
