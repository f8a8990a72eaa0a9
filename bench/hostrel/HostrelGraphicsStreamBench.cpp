// One frame of an equaliser-sized plug-in GUI stream (a graph, 30 knobs, texts) through the GPU
// stream engine: on the recording back end (CPU cost) and on OpenGL ES 3.0 at 1024 × 335 with
// 4× multisampling. Counter "newBuffers": GPU buffers made after the second frame.

#include <cmath>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/support/ProgramHome.h"
#include "hostrel/graphics/ZCGraphicStreamEngineMetal.h"
#include "hostrel/graphics/ZCPluginGraphicaGSMetal.h"
#include "platform/GpuGLES3.h"
#include "platform/GpuRecording.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/foundation/resources/RM.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::qrGS;
namespace gpu = platform::gpu;

// Replays one fixed stream as a whole frame and times it on two back ends. Rig's constructor joins
// device, view, renderer and engine and has WriteEqualiserStream() fill its writer once, so the
// writing is never timed. Frame() then hands the same bytes to the engine through a new command
// buffer and encoder. Both benchmarks draw two frames before they read their starting buffer
// count, which keeps buffers made on first use out of "newBuffers".
constexpr int kWidth = 1024, kHeight = 335;

// The command carries no points of its own: callers write them with Data() just ahead of each
// DrawVertices(). The header gives the size of the whole struct, not of the header alone.
SGSDrawVertices Vertices(SGSGraphicStreamCommandAsType method, float width, SGSRGBAColor colour) {
    return {{Tag::kDrawVertices, sizeof(SGSDrawVertices)}, method, width, 0xFFFF, 0, 0, colour, {0, 0}, {1, 1, 1}};
}

void WriteEqualiserStream(ZCGraphicStreamBinaryWriter& w, const std::string& resources) {
    ZCStGSStreamStructWriter stream(w, MakeStreamHeader({0, 0, kWidth, kHeight}, "Primary"));
    w.SpecialText(Tag::kResourcesBaseURL, resources.c_str());
    w.DrawSolidRect(ZCRGBAColor{30, 32, 40, 255}, ZURect<short>{0, 0, kHeight, kWidth});
    {
        // Rectangles here run top, left, bottom, right, so this frame is 180 high and 1004 wide,
        // and the clip below restates that size from the frame's own origin. The enclosing braces
        // end the writer's life before the knobs begin.
        ZCStGSFrameStructWriter graph(w, ZURect<int>{10, 10, 190, 1014});
        w.ClipRect(ZURect<short>{0, 0, 180, 1004});
        std::vector<ZCPoint2D<float>> curve;
        for (int i = 0; i < 500; ++i)
            curve.push_back({float(i * 2), float(90 + 60 * std::sin(i * 0.03) * std::exp(-i * 0.002))});
        std::vector<ZCPoint2D<float>> fill = curve;
        // Two bottom corners turn the open curve into an outline: from its last point at x = 998
        // down to y = 180, then back to x = 0. The line strip below still uses the curve without
        // them.
        fill.push_back({998, 180});
        fill.push_back({0, 180});
        w.Data(fill.data(), fill.size(), Tag::kPoint2D);
        w.DrawVertices(Vertices(Tag::kTriangleFan, 1, {80, 140, 220, 90}));
        w.Data(curve.data(), curve.size(), Tag::kPoint2D);
        w.DrawVertices(Vertices(Tag::kLineStrip, 2, {120, 200, 255, 255}));
        for (int band = 0; band < 10; ++band) {
            const ZCPoint2D<float> handle{50.0f + band * 95, 90};
            w.Data(&handle, 1, Tag::kPoint2D);
            w.DrawVertices(Vertices(Tag::kPoints, 10, {255, 200, 60, 255}));
        }
    }
    for (int knob = 0; knob < 30; ++knob) {
        // Fifteen knobs to a row, in two rows. Knob 17 has column 2 and row 1, giving x = 12 + 2 *
        // 67 = 146 and y = 205 + 65 = 270; its frame ends at 330, inside the height of 335.
        const int x = 12 + (knob % 15) * 67, y = 205 + (knob / 15) * 65;
        ZCStGSFrameStructWriter frame(w, ZURect<int>{y, x, y + 60, x + 60});
        SGSDrawOval oval{{Tag::kDrawOval, sizeof(SGSDrawOval)}, 360, 0, 1, 0, {10, 0, 40, 40}, 32, {70, 74, 90, 255}};
        w.DrawOval(oval);
        std::vector<ZCPoint2D<float>> arc;
        // 25 points sweep 270 degrees in steps of 11.25, with zero pointing up because y grows
        // downwards. The last, i = 24, lies at 135 degrees, about (45.6, 35.6).
        for (int i = 0; i <= 24; ++i) {
            const double a = (-135 + i * 11.25) * 3.14159265 / 180;
            arc.push_back({float(30 + 22 * std::sin(a)), float(20 - 22 * std::cos(a))});
        }
        w.Data(arc.data(), arc.size(), Tag::kPoint2D);
        w.DrawVertices(Vertices(Tag::kLineStrip, 3, {255, 160, 40, 255}));
        w.DrawLine(ZCRGBAColor{240, 240, 240, 255}, {30, 20}, {30, 4}, 2, true, 0xFFFF);
        w.Font("Helvetica", 10, ZCRGBAColor{220, 220, 220, 255}, 0);
        // Placed relative to the knob's frame, as its bottom 16 rows. Declared after that frame,
        // it is destroyed first, so the nesting closes from the inside out.
        ZCStGSFrameStructWriter label(w, ZURect<int>{44, 0, 60, 60});
        w.DrawTheText((std::string("Band ") + std::to_string(knob)).c_str(), 1000 + knob, Tag::kHCenter, Tag::kVCenter);
    }
}

struct Rig {
    Rig(std::shared_ptr<gpu::Device> device, std::unique_ptr<gpu::View> ownView) : view(std::move(ownView)) {
        RM::Init(0, "Bench");
        folder = tonaro::bench::programHome() / "HostrelGraphicsStreamBench.bundle";
        std::filesystem::create_directories(folder / "TheResources");
        ZCPluginGraphicaGSMetal::SetUpRenderer(renderer, std::move(device));
        renderer.metalView = view.get();
        // The queue comes from the renderer's systemDevice, so SetUpRenderer() has to run first.
        renderer.commandQueue = renderer.systemDevice->newCommandQueue();
        engine = std::make_unique<ZCGraphicStreamEngineMetal>(&renderer, false);
        WriteEqualiserStream(writer, folder.string());
    }
    // Members are destroyed only after this body, so without the explicit reset the engine would
    // outlive RM::Dispose().
    ~Rig() {
        engine.reset();
        RM::Dispose();
    }
    void Frame() {
        renderer.commandBuffer = renderer.commandQueue->commandBuffer();
        gpu::RenderPassDescriptor pass;
        view->currentRenderPassDescriptor(pass);
        // Replaces whatever load action the view supplied, so the pass starts from the drawable's
        // existing content.
        pass.colorLoadAction = gpu::LoadAction::Load;
        renderer.commandEncoder = renderer.commandBuffer->renderCommandEncoder(pass);
        const auto& memory = writer.GetStreamMemObj();
        engine->ExecStream(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize());
        renderer.commandEncoder->endEncoding();
        renderer.commandBuffer->presentDrawable();
        renderer.commandBuffer->commit();
        renderer.commandEncoder = nullptr;
        renderer.commandBuffer.reset();
    }

    std::filesystem::path folder;
    std::unique_ptr<gpu::View> view;
    QuarviMetalRenderer renderer;
    std::unique_ptr<ZCGraphicStreamEngineMetal> engine;
    ZCGraphicStreamBinaryWriter writer{0};
};

void BM_EqualiserStreamOnRecordingBackEnd(benchmark::State& state) {
    auto device = std::make_shared<gpu::RecordingDevice>("Recording GPU", false);
    Rig rig(device, std::make_unique<gpu::RecordingView>(kWidth, kHeight));
    // Read only now because Rig's constructor is what creates the queue. The forget() call sits
    // inside the timed loop, so its cost is part of the result.
    auto* queue = device->lastQueue;
    rig.Frame();
    rig.Frame();
    const long before = device->buffersCreated;
    for (auto _ : state) {
        rig.Frame();
        queue->forget();
    }
    state.counters["newBuffers"] = double(device->buffersCreated - before);
    state.counters["pooledBuffers"] = double(rig.engine->GetPooledBufferCount());
}
BENCHMARK(BM_EqualiserStreamOnRecordingBackEnd)->Unit(benchmark::kMicrosecond);

void BM_EqualiserStreamOnGLES3(benchmark::State& state) {
    auto device = gpu::GLES3Device::create();
    if (!device) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    Rig rig(device, std::make_unique<gpu::GLES3View>(*device, kWidth, kHeight));
    rig.Frame();
    rig.Frame();
    // Here the growth of the engine's pool stands for new buffers, where the recording benchmark
    // reads the device's own count.
    const std::size_t before = rig.engine->GetPooledBufferCount();
    for (auto _ : state) rig.Frame();
    state.counters["newBuffers"] = double(rig.engine->GetPooledBufferCount() - before);
}
BENCHMARK(BM_EqualiserStreamOnGLES3)->Unit(benchmark::kMillisecond);

} // namespace
