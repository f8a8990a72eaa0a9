// Graph curves: resampling 40 points into 1,001 through a spline (goal: 20 us), and an
// equaliser-like redraw, a gradient pipe of 1,000 points with 8 markers over it, written as a
// stream (goal: 100 us).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "quarvilib/controls/graph/Splines.h"
#include "quarvilib/controls/graph/ZCDrawGraph_Areas.h"
#include "quarvilib/controls/graph/ZCGraph.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/gui/widgets/CMarker_X.h"

namespace {

using namespace qrQuarviV12_6_0_140;

constexpr int kSourcePoints = 40;
constexpr int kOutputs = 1001;
constexpr int kPipePoints = 1000;
constexpr int kMarkers = 8;

void BM_CalcPointsForSpline(benchmark::State& state) {
    std::vector<ZCPoint2D<float>> source(kSourcePoints);
    // Dividing by one less than the count puts the last point at x = 1000, with about 25.6 between
    // neighbours; y stays between 200 and 800.
    for (int i = 0; i < kSourcePoints; ++i)
        source[i] = {1000.0f * i / (kSourcePoints - 1), 500.0f + 300.0f * std::sin(i * 0.4f)};
    std::vector<ZCPoint2D<float>> out(kOutputs);
    // The interpolation type comes from the registration below, so one function body serves the
    // three variants and each is reported separately.
    const int type = int(state.range(0));
    for (auto _ : state) {
        const int n = CalcPointsForSpline(source.data(), out.data(), kSourcePoints, kOutputs, 1.0f, 1000.0f, type, false);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CalcPointsForSpline)
    ->Arg(eInterpolationSpline1)
    ->Arg(eInterpolationSpline2)
    ->Arg(eInterpolationCosine)
    ->Unit(benchmark::kMicrosecond);

ZTResContainerType* gNoContainer = nullptr;

void BM_EqualiserGraphRedraw(benchmark::State& state) {
    ZCDrawGraph_GradientPipe pipe(gNoContainer);
    const XML::CXMLElement description("DrawClass", "");
    pipe.ReadFromXML(&description); // one colour set
    // The lines need their 1000 places before the loop writes through GetTopLine and
    // GetBottomLine.
    pipe.ResizeGraph(kPipePoints);
    for (int i = 0; i < kPipePoints; ++i) {
        // The angle reaches 9.99 radians, about 1.6 waves, so the top line swings between 300 and
        // 700. The bottom line is flat at 500, and the pipe therefore narrows to nothing and turns
        // over where the sine changes sign.
        const short x = short(i);
        pipe.GetTopLine()[i] = {x, short(500 + 200 * std::sin(i * 0.01))};
        pipe.GetBottomLine()[i] = {x, 500};
    }
    pipe.SetDrawableRect({10, 10, 310, 610});

    ZCGraph graph(nullptr);
    graph.SetDrawableRect({0, 0, 320, 620});
    graph.FinishCreate();
    // This vector owns the markers and the graph receives plain pointers. Those stay valid while
    // the vector grows, because only the unique_ptr objects move, not the markers.
    std::vector<std::unique_ptr<CMarker_X>> markers;
    for (int i = 0; i < kMarkers; ++i) {
        auto& marker = markers.emplace_back(std::make_unique<CMarker_X>(nullptr));
        marker->SetDrawableRect({10, 10, 310, 610});
        marker->FinishCreate();
        marker->SetMarkerSize(12, 12);
        // The markers are 70 apart, from 40 to 530, which keeps them all inside the 10 to 610
        // extent of their rectangle.
        marker->SetPosition({short(40 + 70 * i), 160});
        graph.AddMarker(marker.get());
    }
    qrGS::ZCGraphicStreamBinaryWriter writer(128);
    for (auto _ : state) {
        // Without this each pass would append to the previous one, and the stream would grow with
        // the iteration count.
        writer.ClearStream();
        // Lives until the end of the pass, so the pipe's frame and the graph's instructions both
        // fall inside one stream.
        qrGS::ZCStGSStreamStructWriter stream(writer, qrGS::MakeStreamHeader({0, 0, 320, 620}, "EQ"));
        {
            // The inner braces end this frame before the graph draws, so the graph's records
            // follow the pipe's frame instead of being nested in it.
            qrGS::ZCStGSFrameStructWriter frame(writer, ZURect<int>{10, 10, 310, 610});
            pipe.GetDrawInstructions(writer);
        }
        graph.GetDrawInstructions(writer);
        benchmark::DoNotOptimize(writer.GetStreamMemObj().GetPtr());
    }
}
BENCHMARK(BM_EqualiserGraphRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
