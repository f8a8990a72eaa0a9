// The 4-stage tube-drive kernel, mono (goal: 30 M samples per second) and stereo (goal: 15 M
// frames per second), and a 10 s decay to silence, which must run no slower than a live signal
// (no denormal slow-down).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "sonvar/voice/Filter.h"

namespace {

using namespace Sonvar;

constexpr double kRate = 48000.0;

/** A resonant low-pass at 800 Hz with the drive stage set as a voice filter sets it. */
FilterKernelState resonantState() {
    FilterKernelState s;
    const float p = FilterKernelState::onePole(800, kRate);
    s.pole = {p, p, 0.0f};
    s.gain = {(1 - p) / 2, (1 - p) / 2, 0.0f};
    s.inputComp = {1.0f, 1.0f, 0.0f};
    s.resonance = {0.8f, 0.8f, 0.0f};
    s.tap0 = {-0.5f, -0.5f, 0.0f};
    s.setDriveStageFilters(kRate);
    s.drive = s.driveTarget = 2.0f;
    s.clipLevel = 1.0f;
    s.linear = 1.0f;
    s.cubic = -0.1f;
    s.mixBlocked = 0.5f;
    s.mixShaped = 0.5f;
    return s;
}

std::vector<float> sineBlock(int32_t channels) {
    std::vector<float> block(size_t(64 * channels));
    for (int32_t i = 0; i < 64; ++i)
        for (int32_t c = 0; c < channels; ++c) block[size_t(i * channels + c)] = float(std::sin(i * 0.3));
    return block;
}

void BM_TubeDriveKernel(benchmark::State& state) {
    const int32_t channels = int32_t(state.range(0));
    FilterKernelState s = resonantState();
    const FilterKernel kernel = Filter::selectDefaultKernel();
    const std::vector<float> source = sineBlock(channels);
    std::vector<float> block = source;
    for (auto _ : state) {
        block = source;
        kernel(s, block.data(), 64, channels);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * 64); // frames
}
BENCHMARK(BM_TubeDriveKernel)->Arg(1)->Arg(2);

/** 10 s through the kernel: a live sine (range 0) or half a second of it, then silence (1). */
void BM_TenSecondsThroughTheKernel(benchmark::State& state) {
    const bool decay = state.range(0) == 1;
    const int32_t blocks = int32_t(10 * kRate / 64);
    const std::vector<float> sine = sineBlock(1);
    std::vector<float> block(64);
    for (auto _ : state) {
        FilterKernelState s = resonantState();
        const FilterKernel kernel = Filter::selectDefaultKernel();
        for (int32_t b = 0; b < blocks; ++b) {
            if (!decay || b < blocks / 20)
                block = sine;
            else
                std::fill(block.begin(), block.end(), 0.0f);
            kernel(s, block.data(), 64, 1);
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * blocks * 64);
}
BENCHMARK(BM_TenSecondsThroughTheKernel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
