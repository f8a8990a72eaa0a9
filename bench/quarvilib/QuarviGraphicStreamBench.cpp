// The graphics stream of a plug-in GUI: a 10,000-record stream (200 controls of 50 records)
// written (goal: 1 ms, no allocation once the buffer has grown) and walked by a renderer that
// draws nothing (goal: 0.5 ms, no allocation on later passes); 1,000,000 points chunked into
// vertex records (goal: 5 ms); the record hash (goal: 2 GB/s).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "quarvilib/controls/gs/GraphicStreamChecksums.h"
#include "quarvilib/controls/gs/ZCGSArrays.h"
#include "quarvilib/controls/gs/ZCGraphicStreamEngineBase.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::qrGS;

// 200 controls of 50 records make the 10,000: 32 for labels, 8 for rectangles, 8 for images and 2
// for the frame. The item count of the write benchmark repeats the 50 as a literal, so a change to
// these constants has to be carried there.
constexpr int kControls = 200;
constexpr int kLabels = 16;  // 2 records each
constexpr int kRects = 4;    // 2 records each
constexpr int kImages = 8;   // 1 record each; with the frame's 2: 50 records a control
constexpr std::uint64_t kThreshold = 128;
constexpr ZCRGBAColor kGrey{128, 128, 128, 255};

// Clears first, so every call produces the same stream. The scoped objects close what they open:
// each frame at the end of its loop pass and the stream when the function returns. Callers read
// the buffer only after that, when the stream is complete.
void WriteGUI(ZCGraphicStreamBinaryWriter& writer) {
    writer.ClearStream();
    ZCStGSStreamStructWriter stream(writer, MakeStreamHeader({0, 0, 1024, 768}, "BenchGUI"));
    for (int control = 0; control < kControls; ++control) {
        ZCStGSFrameStructWriter frame(writer, ZURect<int>{control, control, control + 40, control + 80});
        for (int i = 0; i < kLabels; ++i) writer.DrawTheText("Gain", control, Tag::kLeft, Tag::kTop);
        // The last coordinate varies from 10 to 13, so the four rectangles of a control differ.
        for (int i = 0; i < kRects; ++i) writer.DrawSolidRect(kGrey, ZURect<short>{0, 0, 10, short(i + 10)});
        for (int i = 0; i < kImages; ++i) writer.DrawPNG(short(1000 + i), {});
    }
}

/** Reads each drawing record's operands and draws nothing. */
class NullRenderer final : public ZCGraphicStreamEngineBase {
protected:
    int BeginStream(const SGSStream&) override { return 0; }
    int EndStream(const SGSCommandHeader&) override { return 0; }
    int BeginFrame(const SGSFrame&) override { return 0; }
    int EndFrame(const SGSCommandHeader&) override { return 0; }
    int RotateFrame(const SGSFrameRotate&) override { return 0; }
    int DrawOldStyle(const SGSOldStyleDraw&) override { return 0; }
    int DrawPNG(const SGSDrawPNG&) override { return 0; }
    int DrawPNGMultipleClips(const SGSDrawPNGMultipleClips&) override { return 0; }
    // A text draw depends on a data record that came earlier in the stream. Looking it up keeps
    // that part of a renderer's work in the measurement, and a missing text is answered with 1
    // instead of 0.
    int DrawTheText(const SGSDrawText&) override { return GetLatestDataOfPurpose(Tag::kText) ? 0 : 1; }
    int DrawOval(const SGSDrawOval&) override { return 0; }
    // Uses the same lookup for points: 0 when the data is found, 1 when it isn't.
    int DrawVertices(const SGSDrawVertices&) override { return GetLatestDataOfPurpose(Tag::kPoint2D) ? 0 : 1; }
    int ClipVertices(const SGSDrawVertices&) override { return 0; }
    int ClipRect(const SGSClipRect&) override { return 0; }
    int ClipMultipleRects(const SGSClipMultipleRects&) override { return 0; }
};

void ReportAllocations(benchmark::State& state, const tonaro::testing::ThreadAllocationCount& count) {
    // The average divides the total by the iteration count, so a single allocation in 1000 passes
    // shows as 0.001 and only a loop with none shows 0.
    state.counters["allocations/pass"] =
        benchmark::Counter(double(count.allocations()), benchmark::Counter::kAvgIterations);
}

void WriteTenThousandRecordGUIStream(benchmark::State& state) {
    ZCGraphicStreamBinaryWriter writer(kThreshold);
    WriteGUI(writer); // the buffer grows once
    // Created after the warm-up call, so the buffer's first growth is left out. One counter spans
    // the whole loop and is read straight after it.
    tonaro::testing::ThreadAllocationCount count;
    for (auto _ : state) {
        WriteGUI(writer);
        benchmark::DoNotOptimize(writer.GetStreamMemObj().GetPtr());
    }
    ReportAllocations(state, count);
    state.SetItemsProcessed(state.iterations() * kControls * 50);
}
BENCHMARK(WriteTenThousandRecordGUIStream)->Unit(benchmark::kMicrosecond);

void WalkTenThousandRecordGUIStream(benchmark::State& state) {
    ZCGraphicStreamBinaryWriter writer(kThreshold);
    WriteGUI(writer);
    const auto& buffer = writer.GetStreamMemObj();
    // Taken once, after the stream is finished. The writer must stay alive and unchanged from here
    // on, since further writing could move the buffer this points into.
    const char* stream = static_cast<const char*>(buffer.GetPtr());
    NullRenderer renderer;
    renderer.ExecStream(stream, buffer.GetPtrSize()); // the first pass grows the stack and lists
    tonaro::testing::ThreadAllocationCount count;
    for (auto _ : state) benchmark::DoNotOptimize(renderer.ExecStream(stream, buffer.GetPtrSize()));
    ReportAllocations(state, count);
    state.SetItemsProcessed(state.iterations() * renderer.GetExecCommandsCount());
}
BENCHMARK(WalkTenThousandRecordGUIStream)->Unit(benchmark::kMicrosecond);

void ChunkMillionPoints(benchmark::State& state) {
    std::vector<ZCPoint2D<short>> points(1000000);
    // Both coordinates are narrowed to short and wrap: index 32768 becomes -32768. The line
    // therefore jumps back at intervals instead of running on to a million.
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = {short(i), short(i / 3)};
    ZCGraphicStreamBinaryWriter writer(std::uint64_t(state.range(0))); // 0: copied into the stream
    ZCGSArrays arrays;
    for (auto _ : state) {
        writer.ClearStream();
        // Each pass clears the stream, starts the arrays anew and only then adds the points;
        // otherwise points from earlier passes could pile up.
        arrays.Start();
        arrays.AddPoints_2Ds(points.data(), points.size(), true);
        arrays.GetDrawInstructionsLineStrip(writer, {1, 1, 1}, {0, 0});
        benchmark::DoNotOptimize(writer.GetStreamMemObj().GetPtr());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(points.size()));
}
// Registered twice to compare the two ways of handing over the points: the usual threshold, and 0,
// which copies them into the stream.
BENCHMARK(ChunkMillionPoints)->Arg(kThreshold)->Arg(0)->Unit(benchmark::kMillisecond);

void HashSixteenMegabytes(benchmark::State& state) {
    // 16 shifted left by 20 is 16,777,216 bytes.
    std::vector<std::uint8_t> bytes(16 << 20);
    // Keeps the low byte of the product. As 131 is odd, each block of 256 bytes holds every byte
    // value once, and the pattern then repeats.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 131);
    // 17 is the hash's seed; keeping it fixed means each pass does identical work.
    for (auto _ : state) benchmark::DoNotOptimize(MurmurHash64A(bytes.data(), bytes.size(), 17));
    // Lets the library report bytes per second, the unit in which the goal for the hash is stated.
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(HashSixteenMegabytes)->Unit(benchmark::kMillisecond);

} // namespace
