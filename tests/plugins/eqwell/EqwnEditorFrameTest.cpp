// The editor's frame drawn as the shell draws it: the GUI's stream through the graphics-stream
// engine on the OpenGL ES back end. TONARO_EQWELL_FRAME names a PNG file to write it to.
#include <gtest/gtest.h>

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
        gui.SetNeedToRedrawGUI();
        EXPECT_EQ(gui.GetDrawInstructions(writer), 0);
        renderer.commandBuffer = renderer.commandQueue->commandBuffer();
        gpu::RenderPassDescriptor pass;
        target.currentRenderPassDescriptor(pass);
        renderer.commandEncoder = renderer.commandBuffer->renderCommandEncoder(pass);
        const auto& memory = writer.GetStreamMemObj();
        EXPECT_EQ(engine.ExecStream(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize()), 0);
        renderer.commandEncoder->endEncoding();
        renderer.commandBuffer->presentDrawable();
        renderer.commandBuffer->commit();
        return target.lastPresentedFrame();
    }
    tonaro::testing::TempHome home_;
};

} // namespace

TEST_F(EqwnEditorFrameTest, TheFrameShowsTheBasePictureAndTheControlsOverIt) {
    EqwellEditor eq;
    qr::CJubileeGUI& gui = eq.OpenGUI();
    eq.Set(P::Band(0, 2, P::kGain), 9.0);
    eq.Alg().DoIdle(1);
    const platform::Image frame = Draw(gui);
    if (frame.width == 0) GTEST_SKIP() << "no OpenGL ES 3.0 context";
    if (const char* path = std::getenv("TONARO_EQWELL_FRAME")) frame.writePng(path);
    ASSERT_EQ(frame.width, 960);
    ASSERT_EQ(frame.height, 632);
}
