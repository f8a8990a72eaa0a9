// The equaliser's process functions loaded from the module: 48 kHz, 512-frame blocks, 10 bands,
// a signal block and ten seconds of silence after a signal (denormal guard), allocations counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <dlfcn.h>

#include "plugins/eqwell/EqwnMemoryLayout.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"
#include "quarvilib/runtime/src/QuarviSoundBuf.h"
#include "tests/support/AllocationCounter.h"

namespace pm = qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY;
using qrQuarviV12_6_0_140::Eqwell::EqwnMemoryLayout;

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 512;

pm::NativeProcessFunction Load(const char* name) {
    static void* module = dlopen(TONARO_EQWELL_MODULE, RTLD_NOW | RTLD_LOCAL);
    return module != nullptr ? reinterpret_cast<pm::NativeProcessFunction>(dlsym(module, name)) : nullptr;
}

template <typename T> void Put(std::vector<char>& image, std::size_t at, T value) { std::memcpy(image.data() + at, &value, sizeof value); }

struct Memory {
    EqwnMemoryLayout layout;
    std::vector<char> coefs;
    std::vector<char> states;
    explicit Memory(int channels) : layout{10, channels}, coefs(layout.CoefBytes()), states(layout.StateBytes()) {
        for (int ch = 0; ch < channels; ++ch) {
            for (int band = 0; band < 10; ++band) {
                // A resonant section: poles at radius 0.995.
                const double angle = 0.01 * (band + 1);
                const double c[5] = {1.0, -1.9 * std::cos(angle), 0.9, 2 * 0.995 * std::cos(angle), -0.995 * 0.995};
                for (int k = 0; k < 5; ++k) Put(coefs, layout.Coef(band, ch, k), c[k]);
            }
            Put(coefs, layout.Glide(ch), std::exp(-1000.0 / (8.0 * kRate)));
            Put(coefs, layout.BypassGlide(ch), std::exp(-1000.0 / (50.0 * kRate)));
        }
        Put<int32_t>(coefs, layout.PrecisionFlag(), 1);
        Put<int32_t>(states, layout.ResetFlag(), 1);
    }
};

void Run(benchmark::State& state, const char* name, int channels, bool silence) {
    const pm::NativeProcessFunction process = Load(name);
    if (process == nullptr) {
        state.SkipWithError("no process function");
        return;
    }
    Memory memory(channels);
    auto signal = std::vector<std::vector<float>>(std::size_t(channels), std::vector<float>(kFrames));
    for (auto& channel : signal)
        for (int n = 0; n < kFrames; ++n) channel[std::size_t(n)] = float(0.5 * std::sin(0.05 * n));
    std::vector<std::vector<float>> quiet(std::size_t(channels), std::vector<float>(kFrames, 0.0f));
    auto out = std::vector<std::vector<float>>(std::size_t(channels), std::vector<float>(kFrames));
    pm::QuarviSoundBuf inputs[2], outputs[2];
    pm::sNativeShellInfo shell;
    int processed = 0;
    auto block = [&](std::vector<std::vector<float>>& in) {
        for (int ch = 0; ch < channels; ++ch) inputs[ch].pData = in[std::size_t(ch)].data(), outputs[ch].pData = out[std::size_t(ch)].data();
        process(inputs, channels, kFrames, outputs, channels, &processed, memory.coefs.data(), memory.states.data(), nullptr, &shell);
    };
    for (int n = 0; n < 16; ++n) block(signal);
    if (silence)
        for (int n = 0; n < 10 * kRate / kFrames; ++n) block(quiet);
    tonaro::testing::ThreadAllocationCount counted;
    for (auto _ : state) {
        block(silence ? quiet : signal);
        benchmark::DoNotOptimize(out[0].data());
    }
    state.counters["allocations"] = double(counted.total());
}

void BM_EqwnSproc(benchmark::State& state) { Run(state, "EqwnSproc", 2, false); }
void BM_EqwnSprocSilence(benchmark::State& state) { Run(state, "EqwnSproc", 2, true); }
void BM_EqwnMproc(benchmark::State& state) { Run(state, "EqwnMproc", 1, false); }
void BM_EqwnMprocSilence(benchmark::State& state) { Run(state, "EqwnMproc", 1, true); }

BENCHMARK(BM_EqwnSproc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EqwnSprocSilence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EqwnMproc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EqwnMprocSilence)->Unit(benchmark::kMicrosecond);

} // namespace
