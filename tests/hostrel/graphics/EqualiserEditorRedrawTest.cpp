// The equaliser's editor in an overlay view drawn on OpenGL ES 3.0, frame by frame as the display
// link draws it: at rest nothing is drawn; a turned knob redraws only the region that changed, and
// the picture the overlay shows is the one a whole redraw gives.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/GpuGLES3.h"
#include "tests/hostrel/graphics/EqualiserEditorRig.h"
#include "tests/support/TestOutputs.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
namespace gpu = platform::gpu;
using tonaro::testing::EqualiserEditorRig;

class EqualiserEditorRedraw : public ::testing::Test {
protected:
    void SetUp() override {
        device = gpu::GLES3Device::create();
        if (!device) GTEST_SKIP() << "no OpenGL ES 3.0 context";
        rig = std::make_unique<EqualiserEditorRig>(device);
        ASSERT_TRUE(rig->Started()) << "the equaliser's editor did not start";
        ASSERT_GT(rig->Drawn() + long(rig->GpuView().presentCount()), 0) << "the editor's first frames drew nothing";
    }

    /** The share of the drawable the last frame redrew. */
    double DamagedShare() {
        double pixels = 0;
        for (const gpu::ScissorRect& r : rig->Graphica().GetLastDamage()) pixels += double(r.width) * double(r.height);
        return pixels / (double(rig->GpuView().drawableWidth()) * double(rig->GpuView().drawableHeight()));
    }

    std::string DamageText() {
        std::string text;
        for (const gpu::ScissorRect& r : rig->Graphica().GetLastDamage())
            text += " [" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                    std::to_string(r.height) + "]";
        return text;
    }

    /** The pixels of the overlay's picture, after a frame that must give a new one. */
    platform::Image NewPicture(const char* what) {
        const long before = rig->Drawn();
        rig->Frame();
        EXPECT_EQ(rig->Drawn(), before + 1) << what << ": no new picture";
        const std::shared_ptr<const platform::Image> picture = rig->Picture();
        return picture ? *picture : platform::Image();
    }

    std::shared_ptr<gpu::GLES3Device> device;
    std::unique_ptr<EqualiserEditorRig> rig;
};

/** The pixels where the two pictures differ; both are written as PNGs beside the test when any do. */
int Differing(const platform::Image& partial, const platform::Image& whole, const std::string& name) {
    if (partial.width != whole.width || partial.height != whole.height) return -1;
    int differing = 0;
    for (std::size_t i = 0; i < partial.pixels.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            if (partial.pixels[i + c] != whole.pixels[i + c]) {
                ++differing;
                break;
            }
    if (differing > 0) {
        partial.writePng(tonaro::testing::outputPath(name + "-partial.png"));
        whole.writePng(tonaro::testing::outputPath(name + "-whole.png"));
    }
    return differing;
}

TEST_F(EqualiserEditorRedraw, AFrameAtRestDrawsNothing) {
    const uint64_t presents = rig->GpuView().presentCount();
    const long pictures = rig->Drawn();
    for (int i = 0; i < 10; ++i) rig->Frame();
    EXPECT_EQ(rig->GpuView().presentCount(), presents) << "frames presented at rest";
    EXPECT_EQ(rig->Drawn(), pictures) << "pictures given to the overlay at rest";
}

TEST_F(EqualiserEditorRedraw, ATurnedKnobRedrawsOnlyWhatChangedAndShowsWhatAWholeRedrawShows) {
    const double gains[] = {6.0, -6.0, 12.0, 0.0};
    for (const double gain : gains) {
        const std::string name = "equaliser-gain" + std::to_string(int(gain));
        rig->Set(P::Band(0, 2, P::kGain), gain);
        const platform::Image partial = NewPicture("the turned knob");
        EXPECT_GT(DamagedShare(), 0.0) << gain;
        EXPECT_LT(DamagedShare(), 0.4) << gain << " dB: the knob's turn redrew most of the editor" << DamageText();
        rig->Graphica().RedrawWhole();
        const platform::Image whole = NewPicture("the whole redraw");
        EXPECT_EQ(DamagedShare(), 0.0) << "a whole redraw names no damage";
        EXPECT_EQ(Differing(partial, whole, name), 0)
            << gain << " dB: the redrawn region left pixels a whole redraw changes (see " << tonaro::testing::outputPath(name)
            << "-*.png)";
        const long pictures = rig->Drawn();
        for (int i = 0; i < 3; ++i) rig->Frame();
        EXPECT_EQ(rig->Drawn(), pictures) << gain << " dB: pictures after the turn came to rest";
    }
}

} // namespace
