// The equaliser's process functions loaded from the module: 48 kHz, 512- and 64-frame blocks, 10
// bands, a signal block and ten seconds of silence after a signal (denormal guard), allocations
// counted. Each signal block is timed beside a plain double-precision cascade of the same ten
// sections over the same channels; "vs_plain" is the equaliser's time over the plain cascade's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// Times a process function from the module on memory images built by hand, without an algorithm
// instance. Memory lays out coefficients and states, Run() warms them up and then times single
// blocks, and PlainCascade filters the same input as a yardstick. Section() supplies the
// coefficients to both sides, which keeps the comparison on equal filters. Filter state carries
// over from block to block, so the warm-up decides what the timed blocks start from.
constexpr int kRate = 48000;
constexpr int kBands = 10;

// The module is opened on the first call and stays loaded, so later lookups reuse the handle. Null
// means that either the module or the name was not found.
pm::NativeProcessFunction Load(const char* name) {
    static void* module = dlopen(TONARO_EQWELL_MODULE, RTLD_NOW | RTLD_LOCAL);
    return module != nullptr ? reinterpret_cast<pm::NativeProcessFunction>(dlsym(module, name)) : nullptr;
}

// Offsets are in bytes, and memcpy lets a value land at any of them whatever its alignment. The
// caller must leave room for the whole value.
template <typename T> void Put(std::vector<char>& image, std::size_t at, T value) { std::memcpy(image.data() + at, &value, sizeof value); }

/** The resonant sections every case runs: poles at radius 0.995. */
void Section(int band, double c[5]) {
    // Feedback terms are stored with their sign already turned, so a section only adds products.
    // For band 0 the angle is 0.01, and the last two values are about 1.9899 and -0.990025.
    const double angle = 0.01 * (band + 1);
    const double section[5] = {1.0, -1.9 * std::cos(angle), 0.9, 2 * 0.995 * std::cos(angle), -0.995 * 0.995};
    std::copy(section, section + 5, c);
}

// The layout is declared first because the sizes of both images are computed from it during
// initialisation.
struct Memory {
    EqwnMemoryLayout layout;
    std::vector<char> coefs;
    std::vector<char> states;
    explicit Memory(int channels) : layout{kBands, channels}, coefs(layout.CoefBytes()), states(layout.StateBytes()) {
        for (int ch = 0; ch < channels; ++ch) {
            for (int band = 0; band < kBands; ++band) {
                double c[5];
                Section(band, c);
                for (int k = 0; k < 5; ++k) Put(coefs, layout.Coef(band, ch, k), c[k]);
            }
            // A decay factor per sample for 8 ms, which is 384 samples: exp(-1/384), about 0.9974.
            // The next line does the same for 50 ms, 2400 samples, about 0.9996.
            Put(coefs, layout.Glide(ch), std::exp(-1000.0 / (8.0 * kRate)));
            Put(coefs, layout.BypassGlide(ch), std::exp(-1000.0 / (50.0 * kRate)));
        }
        // The explicit type fixes the write at four bytes.
        Put<int32_t>(coefs, layout.PrecisionFlag(), 1);
        Put<int32_t>(states, layout.ResetFlag(), 1);
    }
};

/** The reference: per channel, each direct-form section over the whole block in double precision. */
class PlainCascade {
public:
    explicit PlainCascade(int frames) : signal_(std::size_t(frames)) {
        for (int band = 0; band < kBands; ++band) Section(band, c_[band]);
    }
    void Run(const float* in, float* out, int channel) {
        for (std::size_t n = 0; n < signal_.size(); ++n) signal_[n] = in[n];
        for (int band = 0; band < kBands; ++band) {
            const double* c = c_[band];
            double* h = history_[channel][band];
            double x1 = h[0], x2 = h[1], y1 = h[2], y2 = h[3];
            // One section runs over the whole block before the next starts; writing y back into v
            // makes its output the next section's input.
            for (double& v : signal_) {
                const double y = c[0] * v + c[1] * x1 + c[2] * x2 + c[3] * y1 + c[4] * y2;
                x2 = x1, x1 = v, y2 = y1, y1 = y, v = y;
            }
            h[0] = x1, h[1] = x2, h[2] = y1, h[3] = y2;
        }
        for (std::size_t n = 0; n < signal_.size(); ++n) out[n] = float(signal_[n]);
    }

private:
    double c_[kBands][5];
    // Kept between calls so that blocks join without a break. It starts at zero and has room for
    // channels 0 and 1 only.
    double history_[2][kBands][4] = {};
    std::vector<double> signal_;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Run(benchmark::State& state, const char* name, int channels, bool silence) {
    const pm::NativeProcessFunction process = Load(name);
    if (process == nullptr) {
        state.SkipWithError("no process function");
        return;
    }
    const int frames = int(state.range(0));
    Memory memory(channels);
    auto signal = std::vector<std::vector<float>>(std::size_t(channels), std::vector<float>(std::size_t(frames)));
    for (auto& channel : signal)
        for (int n = 0; n < frames; ++n) channel[std::size_t(n)] = float(0.5 * std::sin(0.05 * n));
    std::vector<std::vector<float>> quiet(std::size_t(channels), std::vector<float>(std::size_t(frames), 0.0f));
    auto out = std::vector<std::vector<float>>(std::size_t(channels), std::vector<float>(std::size_t(frames)));
    pm::QuarviSoundBuf inputs[2], outputs[2];
    pm::sNativeShellInfo shell;
    int processed = 0;
    auto block = [&](std::vector<std::vector<float>>& in) {
        for (int ch = 0; ch < channels; ++ch) inputs[ch].pData = in[std::size_t(ch)].data(), outputs[ch].pData = out[std::size_t(ch)].data();
        process(inputs, channels, frames, outputs, channels, &processed, memory.coefs.data(), memory.states.data(), nullptr, &shell);
    };
    PlainCascade plain(frames);
    auto plainOut = out;
    // The same 8192 samples for either block size: 16 blocks of 512 or 128 blocks of 64.
    for (int n = 0; n < 16 * 512 / frames; ++n) block(signal);
    // Integer division gives 937 blocks at 512 frames, just under ten seconds, so the timed blocks
    // begin deep in the decay.
    if (silence)
        for (int n = 0; n < 10 * kRate / frames; ++n) block(quiet);
    // Created after the warm-up, so allocations made there are not counted; those of the plain
    // cascade's runs in the loop would be.
    tonaro::testing::ThreadAllocationCount counted;
    double equaliser = 0, reference = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        block(silence ? quiet : signal);
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(out[0].data());
        if (!silence) {
            for (int ch = 0; ch < channels; ++ch) plain.Run(signal[std::size_t(ch)].data(), plainOut[std::size_t(ch)].data(), ch);
            benchmark::DoNotOptimize(plainOut[0].data());
            reference += Seconds(std::chrono::steady_clock::now() - middle);
        }
        equaliser += Seconds(middle - begin);
        // Reports the process call alone as the pass's time, leaving out the plain cascade. This
        // takes effect through UseManualTime() at registration.
        state.SetIterationTime(Seconds(middle - begin));
    }
    state.counters["allocations"] = double(counted.total());
    // With silence the cascade never runs and the sum stays zero, so the counter is left out
    // instead of dividing by zero.
    if (reference > 0) state.counters["vs_plain"] = equaliser / reference;
}

void BM_EqwnSproc(benchmark::State& state) { Run(state, "EqwnSproc", 2, false); }
void BM_EqwnSprocSilence(benchmark::State& state) { Run(state, "EqwnSproc", 2, true); }
void BM_EqwnMproc(benchmark::State& state) { Run(state, "EqwnMproc", 1, false); }
void BM_EqwnMprocSilence(benchmark::State& state) { Run(state, "EqwnMproc", 1, true); }

BENCHMARK(BM_EqwnSproc)->Arg(512)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EqwnSprocSilence)->Arg(512)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EqwnMproc)->Arg(512)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EqwnMprocSilence)->Arg(512)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
