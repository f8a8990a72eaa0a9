// The GPU back ends: what the recording one notes, and the OpenGL ES 3.0 one's scissor, stencil,
// blending and texture orientation, read back from its view.

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/GpuGLES3.h"
#include "platform/GpuRecording.h"

namespace {

using namespace platform::gpu;

/** The uniform block with identity matrices: positions are clip coordinates. */
struct Uniforms {
    float alpha = 1, angleStep = 0, startAngle = 0;
    int32_t segmentCount = 0;
    float halfExtent[2] = {};
    // Padding that keeps the matrices on 16-byte boundaries: four 4-byte values and two float
    // pairs take 32 bytes, so projection starts at 32 and modelView at 96.
    float unused[2] = {};
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
// 32 bytes of small fields and two matrices of 64 make 160. This catches a change of size but not
// two fields of equal size swapped, so the order has to be kept by hand.
static_assert(sizeof(Uniforms) == kUniformBlockSize);

// The length is in bytes, not elements, and the values are copied bytewise, so T must be trivially
// copyable.
template <typename T> std::shared_ptr<Buffer> BufferOf(Device& device, const std::vector<T>& values) {
    auto buffer = device.newBuffer(values.size() * sizeof(T));
    std::memcpy(buffer->contents(), values.data(), buffer->length());
    return buffer;
}

TEST(GpuRecordingBackEnd, NotesStateAndBufferContentsOfEachDraw) {
    RecordingDevice device;
    auto queue = device.newCommandQueue();
    auto commands = queue->commandBuffer();
    RecordingView view(20, 10, 2);
    RenderPassDescriptor pass;
    ASSERT_TRUE(view.currentRenderPassDescriptor(pass));
    // The view is 20 points wide at scale 2, and the pass counts in pixels.
    EXPECT_EQ(pass.width, 40);
    // The cast reaches the lists of draws and changes, which the test reads from the recording
    // encoder.
    auto* encoder = static_cast<RecordingEncoder*>(commands->renderCommandEncoder(pass));
    auto pipeline = device.newRenderPipelineState(PipelineKind::Texture);
    auto stencil = device.newDepthStencilState(StencilKind::Draw);
    auto positions = BufferOf<float>(device, {1, 2, 3, 4});
    EXPECT_EQ(positions->length(), 16u);
    encoder->setRenderPipelineState(pipeline.get());
    encoder->setDepthStencilState(stencil.get());
    encoder->setStencilReferenceValue(1);
    encoder->setScissorRect({1, 2, 3, 4});
    // The offset is in bytes: 4 skips the first float, so the recorded draw sees three floats
    // beginning with 2.
    encoder->setVertexBuffer(positions.get(), 4, 0);
    encoder->drawPrimitives(Primitive::TriangleStrip, 0, 4, 2);
    static_cast<float*>(positions->contents())[1] = 9; // later writes do not reach the noted draw
    ASSERT_EQ(encoder->draws.size(), 1u);
    const RecordedDraw& draw = encoder->draws[0];
    EXPECT_EQ(draw.pipeline, PipelineKind::Texture);
    EXPECT_EQ(draw.stencil, StencilKind::Draw);
    EXPECT_EQ(draw.stencilReference, 1u);
    EXPECT_EQ(draw.scissor, (ScissorRect{1, 2, 3, 4}));
    ASSERT_EQ(draw.countOf<float>(0), 3u);
    EXPECT_EQ(draw.as<float>(0)[0], 2);
    EXPECT_EQ(encoder->changes.size(), 2u);
    bool completed = false;
    commands->addCompletedHandler([&] { completed = true; });
    commands->commit();
    // Committing does not finish a recorded buffer. Its handlers wait for complete(), which lets a
    // test choose the moment at which the work counts as done.
    EXPECT_FALSE(completed);
    static_cast<RecordingCommandBuffer&>(*commands).complete();
    EXPECT_TRUE(completed);

    platform::Image image(1, 2);
    image.at(0, 1)[0] = 200; // the bottom row
    // With true the texture's rows count from the bottom, so the image's row 1 becomes texel row
    // 0.
    auto texture = device.newTexture(image, true);
    EXPECT_EQ(static_cast<RecordingTexture&>(*texture).texels().at(0, 0)[0], 200);
    EXPECT_EQ(device.liveTextures, 1);
    EXPECT_EQ(device.newTexture(platform::Image(), true), nullptr);
    // The draw recorded above is still there, yet the count falls to 0: it holds a copy of the
    // contents and does not keep the buffer alive.
    positions.reset();
    EXPECT_EQ(device.liveBuffers, 0);
}

// Gives each test its own device and a 16 × 16 view. Tests draw inside Frame, mostly through Quad,
// and check single pixels of the picture it returns, whose row 0 is the top.
class GpuGLES3BackEnd : public ::testing::Test {
protected:
    void SetUp() override {
        device = GLES3Device::create();
        // Without a suitable context the test body is skipped, so tests may use the members
        // without checking them for null.
        if (!device) GTEST_SKIP() << "no OpenGL ES 3.0 context";
        view = std::make_unique<GLES3View>(*device, 16, 16);
        queue = device->newCommandQueue();
        // A single block of defaults: alpha 1 and identity matrices, so the positions in the tests
        // are clip coordinates from -1 to 1.
        uniforms = BufferOf(*device, std::vector<Uniforms>(1));
    }

    /** One frame: `body` encodes; the presented picture. A pass with damage loads the last
        frame and changes only the damage. */
    template <typename Body> platform::Image Frame(Body body, std::vector<ScissorRect> damage = {}) {
        auto commands = queue->commandBuffer();
        RenderPassDescriptor pass;
        view->currentRenderPassDescriptor(pass);
        // Loading keeps the last frame's pixels, which a damaged pass needs because it redraws
        // only a part of them.
        pass.colorLoadAction = damage.empty() ? LoadAction::Clear : LoadAction::Load;
        // The pass holds a fixed array of rectangles, and nothing here checks the count, so a
        // caller must not give more than fit.
        std::copy(damage.begin(), damage.end(), std::begin(pass.damage));
        RenderCommandEncoder* encoder = commands->renderCommandEncoder(pass);
        body(*encoder);
        encoder->endEncoding();
        commands->presentDrawable();
        bool completed = false;
        commands->addCompletedHandler([&] { completed = true; });
        commands->commit();
        // Unlike the recording back end, this one must have run its handlers by the time commit
        // returns, and the picture is read right after.
        EXPECT_TRUE(completed);
        return view->lastPresentedFrame();
    }

    /** A quad over the clip rectangle (x0, y0)-(x1, y1) in one colour. */
    void Quad(RenderCommandEncoder& e, PipelineKind kind, float x0, float y0, float x1, float y1, std::vector<float> colour) {
        // The encoder receives raw pointers, so the pipeline and both buffers are kept for the
        // life of the fixture and not just until this function returns.
        keep.push_back(device->newRenderPipelineState(kind));
        // Each vertex is x, y, z, w with z = 0 and w = 1. The order (x0, y0), (x0, y1), (x1, y0),
        // (x1, y1) lets a strip of four cover the rectangle with two triangles.
        keep.push_back(BufferOf<float>(*device, {x0, y0, 0, 1, x0, y1, 0, 1, x1, y0, 0, 1, x1, y1, 0, 1}));
        std::vector<float> colours;
        for (int i = 0; i < 4; ++i) colours.insert(colours.end(), colour.begin(), colour.end());
        keep.push_back(BufferOf(*device, colours));
        // The indexes rely on exactly three pushes above: pipeline, positions, colours. Another
        // push between them would make these casts from void pointers name the wrong type.
        e.setRenderPipelineState(static_cast<PipelineState*>(keep[keep.size() - 3].get()));
        e.setVertexBuffer(static_cast<Buffer*>(keep[keep.size() - 2].get()), 0, 0);
        e.setVertexBuffer(static_cast<Buffer*>(keep.back().get()), 0, 1);
        // Slot 0 takes positions, slot 1 the colours or texture coordinates, and slot 2 the
        // uniform block.
        e.setVertexBuffer(uniforms.get(), 0, 2);
        e.drawPrimitives(Primitive::TriangleStrip, 0, 4, 1);
    }

    // Declared first and so destroyed last, after the view, the queue and the buffers that were
    // made from it.
    std::shared_ptr<GLES3Device> device;
    std::unique_ptr<GLES3View> view;
    std::unique_ptr<CommandQueue> queue;
    std::shared_ptr<Buffer> uniforms;
    std::vector<std::shared_ptr<void>> keep;
};

TEST_F(GpuGLES3BackEnd, ScissorCountsFromTheTopLeftCorner) {
    auto use = device->newDepthStencilState(StencilKind::Use);
    const platform::Image frame = Frame([&](RenderCommandEncoder& e) {
        e.setDepthStencilState(use.get());
        // Covers x 0 to 7 and y 0 to 3 from the top. OpenGL counts scissor rows from the bottom,
        // so without a conversion rows 12 to 15 would turn red instead and the pixel at (2, 12)
        // would show it.
        e.setScissorRect({0, 0, 8, 4});
        Quad(e, PipelineKind::Vertexes, -1, -1, 1, 1, {1, 0, 0, 1});
    });
    EXPECT_EQ(frame.at(2, 1)[0], 255);
    EXPECT_EQ(frame.at(2, 12)[0], 0);
    EXPECT_EQ(frame.at(12, 1)[0], 0);
}

TEST_F(GpuGLES3BackEnd, ADamagedPassChangesAndPresentsOnlyItsRectangles) {
    auto use = device->newDepthStencilState(StencilKind::Use);
    Frame([&](RenderCommandEncoder& e) {
        e.setDepthStencilState(use.get());
        Quad(e, PipelineKind::Vertexes, -1, -1, 1, 1, {1, 0, 0, 1});
    });
    EXPECT_EQ(view->takePresentedDamage(), (ScissorRect{0, 0, 16, 16})) << "a cleared frame changes everything";
    const platform::Image frame = Frame(
        [&](RenderCommandEncoder& e) {
            e.setDepthStencilState(use.get());
            e.setScissorRect({0, 0, 16, 16}); // still cut to the damage
            Quad(e, PipelineKind::Vertexes, -1, -1, 1, 1, {0, 0, 1, 1});
        },
        {{2, 2, 4, 4}, {10, 9, 3, 5}});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The rectangles are x, y, width, height, so {2, 2, 4, 4} covers 2 to 5 both ways and
            // {10, 9, 3, 5} covers x 10 to 12 and y 9 to 13. Pixels outside must keep the first
            // frame's red.
            const bool damaged = (x >= 2 && x < 6 && y >= 2 && y < 6) || (x >= 10 && x < 13 && y >= 9 && y < 14);
            ASSERT_EQ(frame.at(x, y)[2], damaged ? 255 : 0) << x << "," << y;
            ASSERT_EQ(frame.at(x, y)[0], damaged ? 0 : 255) << x << "," << y;
        }
    // The bounds run from (2, 2) to (13, 14), exclusive, hence 11 × 12. Taking them resets them,
    // so the next call answers an empty rectangle.
    EXPECT_EQ(view->takePresentedDamage(), (ScissorRect{2, 2, 11, 12})) << "the bounds of both rectangles";
    EXPECT_EQ(view->takePresentedDamage(), (ScissorRect{})) << "taken";
    EXPECT_EQ(std::memcmp(view->presentedFrame().pixels.data(), frame.pixels.data(), frame.pixels.size()), 0);
}

TEST_F(GpuGLES3BackEnd, StencilShapesLimitLaterDrawsUntilTheReferenceDrops) {
    auto draw = device->newDepthStencilState(StencilKind::Draw);
    auto use = device->newDepthStencilState(StencilKind::Use);
    const platform::Image frame = Frame([&](RenderCommandEncoder& e) {
        e.setDepthStencilState(draw.get());
        // The stencil quad marks its area with this reference. Under the Use state, reference 1
        // then passes only where the mark is, while reference 0 passes on marked and unmarked
        // pixels alike.
        e.setStencilReferenceValue(1);
        Quad(e, PipelineKind::Stencil, -1, -1, 0, 1, {1, 1, 1, 1}); // the left half
        e.setDepthStencilState(use.get());
        Quad(e, PipelineKind::Vertexes, -1, -1, 1, 1, {0, 1, 0, 1});
        e.setStencilReferenceValue(0);
        Quad(e, PipelineKind::Vertexes, -1, -1, 1, 0, {0, 0, 1, 1}); // the bottom half, everywhere
    });
    // (4, 4) is in the upper left: inside the marked half and above the later blue quad, so the
    // green stays visible.
    EXPECT_EQ(frame.at(4, 4)[1], 255) << "inside the shape";
    EXPECT_EQ(frame.at(12, 4)[1], 0) << "outside the shape";
    EXPECT_EQ(frame.at(12, 4)[0], 0) << "the stencil pipeline draws no colour";
    EXPECT_EQ(frame.at(12, 12)[2], 255) << "reference 0 passes everywhere";
}

TEST_F(GpuGLES3BackEnd, ExclusiveOrInvertsAndAlphaBlends) {
    auto use = device->newDepthStencilState(StencilKind::Use);
    const platform::Image frame = Frame([&](RenderCommandEncoder& e) {
        e.setDepthStencilState(use.get());
        Quad(e, PipelineKind::Vertexes, -1, -1, 1, 1, {1, 0, 0, 1});
        // Inverting red (255, 0, 0) with white gives (0, 255, 255).
        Quad(e, PipelineKind::VertexesXor, -1, -1, 0, 1, {1, 1, 1, 1});
        // At alpha 0.5 half of the blue is added to half of the red beneath it, so both end near
        // 128; the tolerance of 2 covers rounding.
        Quad(e, PipelineKind::Vertexes, 0, -1, 1, 1, {0, 0, 1, 0.5f});
    });
    const uint8_t* inverted = frame.at(4, 8);
    EXPECT_EQ(inverted[0], 0);
    EXPECT_EQ(inverted[1], 255);
    EXPECT_EQ(inverted[2], 255);
    const uint8_t* blended = frame.at(12, 8);
    EXPECT_NEAR(blended[0], 128, 2);
    EXPECT_NEAR(blended[2], 128, 2);
}

TEST_F(GpuGLES3BackEnd, TexturesWithBottomLeftOriginSampleUpright) {
    platform::Image image(2, 2);
    image.at(0, 0)[0] = 255, image.at(0, 0)[3] = 255; // top left red
    image.at(1, 1)[2] = 255, image.at(1, 1)[3] = 255; // bottom right blue
    // The two other corners become opaque black, so they differ from the red and the blue one.
    image.at(1, 0)[3] = image.at(0, 1)[3] = 255;
    auto texture = device->newTexture(image, true);
    // Nearest filtering turns each texel into a plain 8 × 8 block of the view, so pixels inside a
    // block have exact values.
    auto nearest = device->newSamplerState(Filter::Nearest);
    auto use = device->newDepthStencilState(StencilKind::Use);
    auto pipeline = device->newRenderPipelineState(PipelineKind::Texture);
    // The strip goes top left, bottom left, top right, bottom right, and the coordinates below
    // follow the same order with v = 1 at the top.
    auto positions = BufferOf<float>(*device, {-1, 1, 0, 1, -1, -1, 0, 1, 1, 1, 0, 1, 1, -1, 0, 1});
    auto coordinates = BufferOf<float>(*device, {0, 1, 0, 0, 1, 1, 1, 0}); // v = 0 is the bottom edge
    const platform::Image frame = Frame([&](RenderCommandEncoder& e) {
        e.setDepthStencilState(use.get());
        e.setRenderPipelineState(pipeline.get());
        e.setFragmentTexture(texture.get(), 0);
        e.setFragmentSamplerState(nearest.get(), 0);
        e.setVertexBuffer(positions.get(), 0, 0);
        e.setVertexBuffer(coordinates.get(), 0, 1);
        e.setVertexBuffer(uniforms.get(), 0, 2);
        e.drawPrimitives(Primitive::TriangleStrip, 0, 4, 1);
    });
    EXPECT_EQ(frame.at(2, 2)[0], 255) << "top left";
    EXPECT_EQ(frame.at(13, 13)[2], 255) << "bottom right";
    // The top right texel is black; red here would mean that the picture was mirrored sideways.
    EXPECT_EQ(frame.at(13, 2)[0], 0);
}

} // namespace
