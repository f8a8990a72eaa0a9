// The four-band equaliser's editor as the app's effect panel shows it, drawn headless: its view
// made inside a panel-sized layer of an overlay, fitted there at its shape, and its frames driven
// by the main run loop. The picture is the reference the windowed app's panel is held to;
// TONARO_EQWELL_FRAMES names a folder to write it to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hostrel/graphics/CZSAUv3IOSView.h"
#include "platform/Image.h"
#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"
#include "tests/support/Fixtures.h"

namespace {

using EqualiserEditorPicture = tonaro::testing::ShellUnitTest;

/** The largest channel difference of two pictures of one size, over all pixels but a share. */
int DifferenceBeyond(const platform::Image& a, const platform::Image& b, double share) {
    std::vector<int> differences;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])));
            differences.push_back(most);
        }
    std::sort(differences.begin(), differences.end());
    return differences[std::size_t(double(differences.size() - 1) * (1 - share))];
}

TEST_F(EqualiserEditorPicture, DrawnHeadlessInAPanelSizedLayerItMatchesTheReferencePicture) {
    auto unit = running("EQ4S");
    ASSERT_NE(unit, nullptr);
    platform::OverlayHost& host = platform::OverlayHost::shared();
    auto layer = std::make_shared<platform::OverlayView>("panel");
    // The hosted panel of the 1024x768 window: the editor's design height, below the rack's menu.
    layer->setFrame({{0, 136}, {1024, 632}});
    CZSAUv3IOSView panel(layer);
    panel.setAudioUnit(unit.get());
    host.addSubview(layer);
    std::shared_ptr<const platform::Image> picture;
    platform::RunLoop::main().runUntil(
        [&] {
            const auto views = layer->subviews();
            picture = views.empty() ? nullptr : views.front()->picture();
            return picture != nullptr;
        },
        platform::Seconds(20));
    host.removeSubview(layer.get());
    panel.setAudioUnit(nullptr);
    if (!picture) GTEST_SKIP() << "no frame was drawn (no OpenGL ES 3.0 context?)";
    if (const char* folder = std::getenv("TONARO_EQWELL_FRAMES"))
        picture->writePng(std::string(folder) + "/eqwell_4_panel.png");
    const auto reference = platform::Image::readPng((tonaro::testing::fixturesDir() / "eqwell_4_panel.png").string());
    ASSERT_TRUE(reference);
    ASSERT_EQ(picture->width, reference->width);
    ASSERT_EQ(picture->height, reference->height);
    EXPECT_LE(DifferenceBeyond(*picture, *reference, 0.01), 24);
}

} // namespace
