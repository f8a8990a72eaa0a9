// The reverb and the saturation stages per 512-frame stereo block at 44.1 kHz, one layout
// rebuild of the reverb, and the memory of eight reverb instances. The reverb's smaller edition
// at 48 kHz: 116 lines (goal: 10 % of real time) and 128 lines for offline export (goal: 12 %);
// a layout rebuild within one block's real time (10.7 ms at 48 kHz); eight reverbs at 44.1 kHz
// holding at most 40 MiB of resident memory, made in at most 0.3 s.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/brimvale/effects/RealTimePercent.h"
#include "brimvale/effects/pluginset/ChSaturatorTube.h"
#include "brimvale/effects/pluginset/Chambra.h"
#include "brimvale/effects/pluginset/ChannelSaturator.h"

namespace {

using namespace Brimvale::PluginSet;

constexpr int32_t kFrames = 512;
constexpr double kRate = 44100.0;

struct Block {
    Block() : data(2, std::vector<float>(kFrames)) {
        for (int32_t i = 0; i < kFrames; ++i)
            data[0][size_t(i)] = data[1][size_t(i)] = 0.3f * float((i * 7919) % 1000) / 1000.0f - 0.15f;
        pointers = {data[0].data(), data[1].data()};
        out = data;
        outPointers = {out[0].data(), out[1].data()};
    }
    std::vector<std::vector<float>> data, out;
    std::vector<float*> pointers, outPointers;
};

void reportRealTime(benchmark::State& state) {
    reportRealTimePercent(state, kFrames / kRate);
}

void ReverbDensity64(benchmark::State& state) {
    auto reverb = ChambraPlugin::Chambra::create(kRate, kFrames);
    reverb->setParameter(ChambraPlugin::Chambra::kEfficiency, 0.0);
    reverb->setParameter(ChambraPlugin::Chambra::kTime, 0.5);
    Block block;
    for (auto _ : state) {
        reverb->process(block.pointers.data(), block.outPointers.data(), kFrames);
        benchmark::DoNotOptimize(block.out[0][0]);
    }
    reportRealTime(state);
}
BENCHMARK(ReverbDensity64);

void ReverbLayoutRebuild192ms(benchmark::State& state) {
    const auto rate = float(state.range(0));
    auto engine = ChambraPlugin::WorkerFpu::create();
    ChambraPlugin::ClickFreePlanner planner(engine.get(), rate);
    planner.setDensity(64);
    float size = 192.0f;
    for (auto _ : state) {
        size = size == 192.0f ? 191.99f : 192.0f;
        planner.setSize(size);
        planner.flush(); // the rebuild that tick runs at the end of the fade
    }
    state.counters["ring"] = double(planner.ringLength());
}
BENCHMARK(ReverbLayoutRebuild192ms)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMicrosecond);

/** The smaller edition at 48 kHz with its table defaults; an offline run uses all 128 lines. */
void ReverbEditionSE48k(benchmark::State& state) {
    using ChambraPlugin::Chambra;
    constexpr double kRate48 = 48000.0;
    const bool offline = state.range(0) != 0;
    auto reverb = Chambra::create(kRate48, kFrames);
    reverb->setParameter(Chambra::kEdition, double(Chambra::kEditionSE));
    reverb->setParameter(Chambra::kTime, 0.434588); // 1 s
    reverb->setParameter(Chambra::kEfficiency, 0.1);  // 58 pairs
    reverb->setParameter(Chambra::kMix, 0.4);
    reverb->setParameter(Chambra::kDiffusion, 0.5);
    reverb->setParameter(Chambra::kProcessMode, offline ? 2.0 : 0.0);
    Block block;
    reverb->process(block.pointers.data(), block.outPointers.data(), kFrames);
    for (auto _ : state) {
        reverb->process(block.pointers.data(), block.outPointers.data(), kFrames);
        benchmark::DoNotOptimize(block.out[0][0]);
    }
    state.counters["lines"] = double(2 * reverb->network().getDensity());
    reportRealTimePercent(state, kFrames / kRate48);
}
BENCHMARK(ReverbEditionSE48k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void TapeDualOversampled(benchmark::State& state) {
    SaturatorPlugin::ChannelSaturator tape(kFrames, kRate);
    tape.initialize();
    tape.setChannelCounts(2, 2, 0);
    tape.setProcessing(true);
    tape.setParameter(SaturatorPlugin::ChannelSaturator::kMode, 1.0);
    tape.setParameter(SaturatorPlugin::ChannelSaturator::kOversampling, 1.0);
    tape.setParameter(SaturatorPlugin::ChannelSaturator::kDrive, 12.0);
    Block block;
    for (auto _ : state) {
        tape.process(block.pointers.data(), block.outPointers.data(), kFrames);
        benchmark::DoNotOptimize(block.out[0][0]);
    }
    reportRealTime(state);
}
BENCHMARK(TapeDualOversampled);

void TubeOversampled(benchmark::State& state) {
    SaturatorPlugin::ChSaturatorTube tube(kFrames, kRate);
    tube.initialize();
    tube.setChannelCounts(2, 2, 0);
    tube.setProcessing(true);
    tube.setParameter(SaturatorPlugin::ChSaturatorTube::kOversampling, 1.0);
    tube.setParameter(SaturatorPlugin::ChSaturatorTube::kDrive, 6.0);
    Block block;
    for (auto _ : state) {
        tube.process(block.pointers.data(), block.outPointers.data(), kFrames);
        benchmark::DoNotOptimize(block.out[0][0]);
    }
    reportRealTime(state);
}
BENCHMARK(TubeOversampled);

/** Bytes of the process held in memory (resident), from /proc; 0 where it cannot be read. */
size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

/** Goal: at most 40 MiB resident and 0.3 s for the eight ("MiB": the memory they hold,
    "allocated_MiB": what they allocated, much of which no page backs until it is written;
    "create_s"). */
void ReverbMemoryOfEight(benchmark::State& state) {
    constexpr double kMiB = 1024.0 * 1024.0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        const size_t residentBefore = residentBytes();
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<ChambraPlugin::Chambra>> reverbs;
        for (int32_t i = 0; i < 8; ++i)
            reverbs.push_back(ChambraPlugin::Chambra::create(kRate, kFrames));
        state.counters["create_s"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
        state.counters["MiB"] = double(residentBytes() - residentBefore) / kMiB;
        state.counters["allocated_MiB"] = double(after - before) / kMiB;
    }
}
BENCHMARK(ReverbMemoryOfEight)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
