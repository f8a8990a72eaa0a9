// The editor's frame drawn as the shell draws it: the GUI's stream through the graphics-stream
// engine on the OpenGL ES back end. TONARO_EQWELL_FRAMES names a folder to write each skin's frame to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "hostrel/graphics/ZCGraphicStreamEngineMetal.h"
#include "hostrel/graphics/ZCPluginGraphicaGSMetal.h"
#include "platform/GpuGLES3.h"
#include "quarvilib/gui/widgets/CRotationKnob.h"
#include "quarvilib/params/sCONTROL_PARAM.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "tests/plugins/eqwell/EqwellEditorFixture.h"
#include "tests/support/TempHome.h"

namespace qr = qrQuarviV12_6_0_140;
namespace gpu = platform::gpu;
namespace P = qr::EqwnParams;
using tonaro::testing::EqwellEditor;

namespace {

// Renders the equaliser's editor off screen and judges the result by its pixels. Draw records the
// GUI's instructions as a binary stream, plays that stream into an OpenGL ES target and returns
// the presented picture, which At, Distance and Lit turn into numbers to compare. The tests set
// the skin parameters, call UpdateSkin and Idle, and draw last, so that the picture holds the
// chosen skin and values. A picture of width 0 stands for a missing graphics device and makes the
// test skip.
class EqwnEditorFrameTest : public ::testing::Test {
protected:
    /** The GUI's whole frame as the engine draws it. */
    platform::Image Draw(qr::CStandardGUI_X& gui) {
        const qr::ZURect<short>& view = gui.GetDrawableRect();
        auto device = gpu::GLES3Device::create();
        if (!device) return platform::Image(0, 0);
        gpu::GLES3View target(*device, view.Width(), view.Height());
        qr::QuarviMetalRenderer renderer;
        qr::ZCPluginGraphicaGSMetal::SetUpRenderer(renderer, device);
        renderer.metalView = &target;
        renderer.commandQueue = device->newCommandQueue();
        qr::qrGS::ZCGraphicStreamEngineMetal engine(&renderer, false);
        qr::qrGS::ZCGraphicStreamBinaryWriter writer(0);
        // Asks for a full redraw, because the target starts without an earlier frame that a
        // partial redraw could build on.
        gui.SetNeedToRedrawGUI();
        EXPECT_EQ(gui.GetDrawInstructions(writer), 0);
        renderer.commandBuffer = renderer.commandQueue->commandBuffer();
        gpu::RenderPassDescriptor pass;
        target.currentRenderPassDescriptor(pass);
        // The stream is drawn through this encoder, so it must be set before ExecStream runs and
        // ended before the buffer is presented and committed.
        renderer.commandEncoder = renderer.commandBuffer->renderCommandEncoder(pass);
        const auto& memory = writer.GetStreamMemObj();
        EXPECT_EQ(engine.ExecStream(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize()), 0);
        renderer.commandEncoder->endEncoding();
        renderer.commandBuffer->presentDrawable();
        renderer.commandBuffer->commit();
        return target.lastPresentedFrame();
    }
    // Setting a skin parameter stores the skin and a new instance starts from the stored one, so
    // each test gets a home of its own.
    tonaro::testing::TempHome home_;
};

} // namespace

/** The pixel's colour as 0xRRGGBB. */
uint32_t At(const platform::Image& frame, int x, int y) {
    // Rows follow each other without padding at four bytes a pixel: in a frame 960 wide, pixel
    // (190, 338) starts at byte (338 * 960 + 190) * 4 = 1298680. There is no bounds check, so
    // callers must stay inside the frame.
    const uint8_t* p = frame.pixels.data() + (std::size_t(y) * std::size_t(frame.width) + std::size_t(x)) * 4;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

/** How far two colours are apart, the largest of the channel differences. */
int Distance(uint32_t a, uint32_t b) {
    int most = 0;
    // The channels become int before the subtraction, as unsigned values would wrap. 0xE8C547
    // against 0x8CCB5E gives 92, 6 and 23, hence 92.
    for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return most;
}

/** The pixels near the colour in the lower right quarter around a knob's centre. */
int Lit(const platform::Image& frame, int cx, int cy, uint32_t colour) {
    // Scans 22 by 22 pixels, right of and below the centre since y grows downwards. A ring reaches
    // this corner only near the end of its turn.
    int n = 0;
    for (int y = cy + 2; y < cy + 24; ++y)
        for (int x = cx + 2; x < cx + 24; ++x) n += Distance(At(frame, x, y), colour) < 40 ? 1 : 0;
    return n;
}

TEST_F(EqwnEditorFrameTest, EachSkinsFrameShowsItsPictureAndTheControlsOverIt) {
    struct Case {
        const char* skin;
        double bigGraph, classic;
        int height;
        int strips; // the top of the band strips
    };
    // BigGraph is 200 pixels taller, and its strips sit 200 lower.
    const Case cases[] = {{"Default", 0, 0, 632, 326}, {"BigGraph", 1, 0, 832, 526}, {"Classic", 0, 1, 632, 326}};
    for (const Case& c : cases) {
        EqwellEditor eq;
        qr::CJubileeGUI& gui = eq.OpenGUI();
        eq.Set(P::Band(0, 2, P::kGain), 18.0);
        eq.Set(P::kSelectedBand, 2);
        eq.Set(P::kBigGraphSkin, c.bigGraph);
        // Both flags are set in each case, since the new instance may have started with the skin
        // stored by the case before.
        eq.Set(P::kClassicSkin, c.classic);
        eq.Alg().UpdateSkin();
        eq.Idle();
        const platform::Image frame = Draw(gui);
        // The skip leaves the whole test, not just this skin.
        if (frame.width == 0) GTEST_SKIP() << "no OpenGL ES 3.0 context";
        if (const char* folder = std::getenv("TONARO_EQWELL_FRAMES"))
            frame.writePng(std::string(folder) + "/eqwell_" + c.skin + ".png");
        ASSERT_EQ(frame.width, 960) << c.skin;
        ASSERT_EQ(frame.height, c.height) << c.skin;
        // Band 3: its tab lit in its colour, its gain ring full round to the right end.
        const int left = 16 + 2 * 82, top = c.strips;
        EXPECT_LT(Distance(At(frame, left + 10, top + 12), 0xE8C547), 40) << c.skin << ": the selected band's tab";
        EXPECT_GT(Distance(At(frame, left + 82 + 10, top + 12), 0xE8C547), 100) << c.skin << ": another band's tab";
        const int cx = left + 38, cy = top + 72 + 24;
        EXPECT_GT(Lit(frame, cx, cy, 0xE8C547), 10) << c.skin << ": the full gain ring reaches the lower right";
        // The next band's gain was not touched, so no pixel of its ring may show in that corner.
        // The two ring colours are 92 apart, well over Lit's limit of 40.
        EXPECT_EQ(Lit(frame, cx + 82, cy, 0x8CCB5E), 0) << c.skin << ": a flat band's ring stops at the top";
    }
}

TEST_F(EqwnEditorFrameTest, AFourBandFrameShowsNoStripsOfTheBandsItLacks) {
    // The strips' pictures: their panel edge and their labels ("GAIN") in the dim text colour.
    constexpr uint32_t kPanelEdge = 0x313841, kDimText = 0x7C8896;
    // Counts over one strip, 76 by 298 pixels from y 326. The two colours looked for are 85 apart,
    // so the limit of 12 keeps them distinct.
    const auto count = [](const platform::Image& frame, int left, uint32_t colour) {
        int n = 0;
        for (int y = 326; y < 624; ++y)
            for (int x = left; x < left + 76; ++x) n += Distance(At(frame, x, y), colour) < 12 ? 1 : 0;
        return n;
    };
    // BigGraph is left out because its strips do not start at the y 326 that count assumes.
    for (const double classic : {0.0, 1.0}) {
        EqwellEditor eq("EQ4S");
        qr::CJubileeGUI& gui = eq.OpenGUI();
        eq.Set(P::kClassicSkin, classic);
        eq.Alg().UpdateSkin();
        eq.Idle();
        const platform::Image frame = Draw(gui);
        if (frame.width == 0) GTEST_SKIP() << "no OpenGL ES 3.0 context";
        const char* skin = classic != 0 ? "Classic" : "Default";
        // Shows that count does find a strip that is present; without this the zeros below could
        // come from a wrong place or colour.
        if (classic == 0) {
            EXPECT_GT(count(frame, 16 + 3 * 82, kPanelEdge), 100) << skin << ": the fourth band's strip";
            EXPECT_GT(count(frame, 16 + 3 * 82, kDimText), 10) << skin << ": the fourth band's labels";
        }
        for (int band = 4; band < 10; ++band) {
            const int left = 16 + band * 82;
            EXPECT_EQ(count(frame, left, kDimText), 0) << skin << ": labels of band " << band + 1;
            EXPECT_EQ(count(frame, left, kPanelEdge), 0) << skin << ": the strip of band " << band + 1;
        }
    }
}
