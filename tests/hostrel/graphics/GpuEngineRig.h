#pragma once
// An engine over the recording GPU back end: one command buffer and encoder per frame, streams
// written with the stream writer, and the clip-space results turned back into pixels.

#include <memory>

#include "hostrel/graphics/ZCGraphicStreamEngineMetal.h"
#include "hostrel/graphics/ZCPluginGraphicaGSMetal.h"
#include "platform/GpuRecording.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"

namespace graphicstest {

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::qrGS;
namespace gpu = platform::gpu;

struct Pixel {
    float x, y;
};

class RecordingRig {
public:
    explicit RecordingRig(double width = 200, double height = 100, const char* deviceName = "Recording GPU")
        : device(std::make_shared<gpu::RecordingDevice>(deviceName)), view(width, height) {
        ZCPluginGraphicaGSMetal::SetUpRenderer(renderer, device);
        renderer.metalView = &view;
        renderer.commandQueue = device->newCommandQueue();
        engine = std::make_unique<ZCGraphicStreamEngineMetal>(&renderer, false);
    }

    /** Executes the writer's stream in a new frame; the frame's encoder. */
    gpu::RecordingEncoder& Run(ZCGraphicStreamBinaryWriter& writer, int* result = nullptr) {
        renderer.commandBuffer = renderer.commandQueue->commandBuffer();
        gpu::RenderPassDescriptor pass;
        view.currentRenderPassDescriptor(pass);
        auto* encoder = static_cast<gpu::RecordingEncoder*>(renderer.commandBuffer->renderCommandEncoder(pass));
        renderer.commandEncoder = encoder;
        const auto& memory = writer.GetStreamMemObj();
        const int rc = engine->ExecStream(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize());
        if (result) *result = rc;
        return *encoder;
    }

    /** Where a draw puts a position, in drawable pixels from the top-left corner. */
    Pixel ToPixel(const gpu::RecordedDraw& draw, float4 position) const {
        const auto& u = *draw.as<MetalDrawUniforms>(2);
        const float4 clip = u.projection * (u.modelView * position);
        return {(clip.x + 1) * float(view.drawableWidth()) / 2, (1 - clip.y) * float(view.drawableHeight()) / 2};
    }

    std::shared_ptr<gpu::RecordingDevice> device;
    gpu::RecordingView view;
    QuarviMetalRenderer renderer;
    std::unique_ptr<ZCGraphicStreamEngineMetal> engine;
};

/** A stream of the rig's size around what `body` writes. */
template <typename Body> void WriteStream(ZCGraphicStreamBinaryWriter& writer, Body body, SGSRect rect = {0, 0, 200, 100}) {
    ZCStGSStreamStructWriter stream(writer, MakeStreamHeader(rect, "Test"));
    body();
}

inline void WritePoints(ZCGraphicStreamBinaryWriter& writer, std::vector<float> values) {
    writer.DataHere(values.data(), values.size(), Tag::kPoint2D);
}

inline SGSDrawVertices VerticesRecord(SGSGraphicStreamCommandAsType method, std::uint32_t flags = 0,
                                      std::uint16_t pattern = 0xFFFF) {
    SGSDrawVertices record{};
    record.header = {Tag::kDrawVertices, sizeof(SGSDrawVertices)};
    record.method = method;
    record.stroke_width = 2;
    record.stroke_pattern = pattern;
    record.flags = flags;
    record.draw_color = {10, 20, 30, 255};
    record.scale = {1, 1, 1};
    return record;
}

} // namespace graphicstest
