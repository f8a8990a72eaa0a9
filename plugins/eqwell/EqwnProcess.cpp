#include "plugins/eqwell/EqwnProcess.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "plugins/eqwell/EqwnMemoryLayout.h"

namespace qrQuarviV12_6_0_140::Eqwell {

namespace {

/** Two channels as one value per operation. */
using Pair = double __attribute__((vector_size(16)));

/** Denormal results and inputs become zero for the duration of one call; the caller's mode
    returns afterwards. */
class FlushDenormals {
public:
#if defined(__SSE__)
    FlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040u); }
    ~FlushDenormals() { _mm_setcsr(saved_); }
#else
    FlushDenormals() = default;
#endif
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
#if defined(__SSE__)
    unsigned saved_;
#endif
};

template <typename V> V load(const char* at) {
    V value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
template <typename V> void store(char* at, const V& value) { std::memcpy(at, &value, sizeof value); }

double largest(double difference) { return std::fabs(difference); }
double largest(Pair difference) { return std::fmax(std::fabs(difference[0]), std::fabs(difference[1])); }

template <typename V> V splat(double value) {
    if constexpr (std::is_same_v<V, double>) return value;
    else return V{value, value};
}

/** Frames a call runs through the cascade at a time: each section passes over the whole chunk. */
constexpr int kChunkFrames = 128;

/** The whole cascade of one variant: C channels (1 or 2) as one lane value V. A block is run in
    chunks, section after section over the chunk, so every section's recursion runs on its own
    while the arithmetic of each sample stays that of the per-sample order. */
template <int N, int C> class Cascade {
public:
    using V = std::conditional_t<C == 2, Pair, double>;
    static constexpr EqwnMemoryLayout kLayout{N, C};
    static constexpr bool kMono = C == 1;

    Cascade(const char* coefs, char* states) : states_(states) {
        for (int i = 0; i < 5 * N; ++i) {
            target_[i] = load<V>(coefs + kLayout.Coef(i / 5, 0, i % 5));
            current_[i] = load<V>(states + kLayout.CurrentCoef(i / 5, 0, i % 5));
        }
        glide_ = load<V>(coefs + kLayout.Glide(0));
        fade_ = load<double>(coefs + kLayout.BypassGlide(0));
        bypassed_ = load<int32_t>(coefs + kLayout.BypassFlag()) != 0;
        roundHistories_ = kMono && load<int32_t>(coefs + kLayout.PrecisionFlag()) == 0;
        x1_ = load<V>(states + kLayout.InputHistory1(0));
        x2_ = load<V>(states + kLayout.InputHistory2(0));
        for (int j = 0; j < N; ++j) {
            y1_[j] = load<V>(states + kLayout.OutputHistory1(j, 0));
            y2_[j] = load<V>(states + kLayout.OutputHistory2(j, 0));
        }
        mix_ = load<double>(states + kLayout.BypassMix());
        for (int ch = 0; ch < C; ++ch) peak_[ch] = load<float>(states + kLayout.Peak(ch));
    }

    /** Snap, the mix's end value and the reset flag, once per call. */
    void PrepareBlock() {
        const int32_t reset = load<int32_t>(states_ + kLayout.ResetFlag());
        const double threshold = reset > 0 ? kResetSnapThreshold : kSnapThreshold;
        for (int i = 0; i < 5 * N; ++i)
            if (largest(current_[i] - target_[i]) < threshold) current_[i] = target_[i];
        if (reset != 0 || (bypassed_ && mix_ > kMixFullEnd) || (!bypassed_ && mix_ < kMixClearEnd))
            mix_ = bypassed_ ? 1.0 : 0.0;
        store<int32_t>(states_ + kLayout.ResetFlag(), 0);
    }

    /** `count` (up to kChunkFrames) samples of every channel: `dry` as read, `out` the results
        before the float store. */
    void RunChunk(const V* dry, V* out, int count) {
        for (int n = 0; n < count; ++n) {
            out[n] = dry[n];
            if constexpr (kMono) out[n] += kAntiDenormal;
        }
        V u1 = x1_;
        V u2 = x2_;
        for (int j = 0; j < N; ++j) {
            // The next section's input history is this one's output history as the chunk begins.
            const V next1 = y1_[j];
            const V next2 = y2_[j];
            RunSection(j, out, count, u1, u2);
            if (j == 0) x1_ = u1, x2_ = u2;
            u1 = next1;
            u2 = next2;
        }
        for (int n = 0; n < count; ++n) {
            mix_ = bypassed_ ? (1.0 - fade_) + fade_ * mix_ : fade_ * mix_;
            out[n] = splat<V>(1.0 - mix_) * out[n] + splat<V>(mix_) * dry[n];
        }
    }

    void KeepPeak(int channel, float out) {
        const float magnitude = std::fabs(out);
        if (magnitude >= peak_[channel]) peak_[channel] = magnitude;
    }

    /** Writes everything the process code owns back into state memory. */
    void Finish() {
        for (int i = 0; i < 5 * N; ++i) store(states_ + kLayout.CurrentCoef(i / 5, 0, i % 5), current_[i]);
        store(states_ + kLayout.InputHistory1(0), x1_);
        store(states_ + kLayout.InputHistory2(0), x2_);
        for (int j = 0; j < N; ++j) {
            store(states_ + kLayout.OutputHistory1(j, 0), y1_[j]);
            store(states_ + kLayout.OutputHistory2(j, 0), y2_[j]);
        }
        store(states_ + kLayout.BypassMix(), mix_);
        for (int ch = 0; ch < C; ++ch) store(states_ + kLayout.Peak(ch), peak_[ch]);
    }

private:
    /** A coefficient at its target stays there: its glide step would give the target again. */
    bool Settled(int section) const {
        for (int k = 5 * section; k < 5 * section + 5; ++k)
            if (largest(current_[k] - target_[k]) != 0.0) return false;
        return true;
    }

    /** Section `j` over `signal` in place; `u1`, `u2` are its input history, left as it ends. */
    void RunSection(int j, V* signal, int count, V& u1, V& u2) {
        const bool glide = !Settled(j);
        if (roundHistories_) glide ? RunSectionAs<true, true>(j, signal, count, u1, u2) : RunSectionAs<false, true>(j, signal, count, u1, u2);
        else glide ? RunSectionAs<true, false>(j, signal, count, u1, u2) : RunSectionAs<false, false>(j, signal, count, u1, u2);
    }

    template <bool kGlide, bool kRound> void RunSectionAs(int j, V* signal, int count, V& u1, V& u2) {
        V c[5];
        V t[5];
        for (int k = 0; k < 5; ++k) c[k] = current_[5 * j + k], t[k] = target_[5 * j + k];
        V y1 = y1_[j];
        V y2 = y2_[j];
        V x1 = u1;
        V x2 = u2;
        for (int n = 0; n < count; ++n) {
            if constexpr (kGlide)
                for (int k = 0; k < 5; ++k) c[k] = t[k] + glide_ * (c[k] - t[k]);
            const V u = signal[n];
            V acc = c[0] * u + c[1] * x1 + c[2] * x2;
            if constexpr (kMono) acc += kAntiDenormal;
            const V y = acc + c[3] * y1 + c[4] * y2;
            x2 = x1;
            x1 = rounded<kRound>(u);
            y2 = y1;
            y1 = rounded<kRound>(y);
            signal[n] = y;
        }
        if constexpr (kGlide)
            for (int k = 0; k < 5; ++k) current_[5 * j + k] = c[k];
        y1_[j] = y1;
        y2_[j] = y2;
        u1 = x1;
        u2 = x2;
    }

    template <bool kRound> static V rounded(V value) {
        if constexpr (kMono && kRound) return double(float(value));
        else return value;
    }

    char* states_;
    V target_[5 * N];
    V current_[5 * N];
    V glide_;
    double fade_;
    bool bypassed_;
    bool roundHistories_;
    V x1_, x2_;
    V y1_[N], y2_[N];
    double mix_;
    float peak_[C];
};

} // namespace

template <int N>
void ProcessEQMono(QuarviSoundBuf* inputs, int, int frames, QuarviSoundBuf* outputs, int, int*, char* coefs,
                   char* states, ExternStruct*, sNativeShellInfo*) {
    FlushDenormals flushed;
    Cascade<N, 1> cascade(coefs, states);
    cascade.PrepareBlock();
    const float* in = inputs[0].pData;
    float* out = outputs[0].pData;
    double dry[kChunkFrames];
    double wet[kChunkFrames];
    for (int first = 0; first < frames; first += kChunkFrames) {
        const int count = std::min(kChunkFrames, frames - first);
        for (int n = 0; n < count; ++n, in += inputs[0].incr) dry[n] = double(*in);
        cascade.RunChunk(dry, wet, count);
        for (int n = 0; n < count; ++n, out += outputs[0].incr) {
            const float y = float(wet[n]);
            *out = y;
            cascade.KeepPeak(0, y);
        }
    }
    cascade.Finish();
}

template <int N>
void ProcessEQ(QuarviSoundBuf* inputs, int, int frames, QuarviSoundBuf* outputs, int, int*, char* coefs,
               char* states, ExternStruct*, sNativeShellInfo*) {
    FlushDenormals flushed;
    Cascade<N, 2> cascade(coefs, states);
    cascade.PrepareBlock();
    const float* inL = inputs[0].pData;
    const float* inR = inputs[1].pData;
    float* outL = outputs[0].pData;
    float* outR = outputs[1].pData;
    Pair dry[kChunkFrames];
    Pair wet[kChunkFrames];
    for (int first = 0; first < frames; first += kChunkFrames) {
        const int count = std::min(kChunkFrames, frames - first);
        for (int n = 0; n < count; ++n, inL += inputs[0].incr, inR += inputs[1].incr) dry[n] = Pair{double(*inL), double(*inR)};
        cascade.RunChunk(dry, wet, count);
        for (int n = 0; n < count; ++n, outL += outputs[0].incr, outR += outputs[1].incr) {
            const float left = float(wet[n][0]);
            const float right = float(wet[n][1]);
            *outL = left;
            *outR = right;
            cascade.KeepPeak(0, left);
            cascade.KeepPeak(1, right);
        }
    }
    cascade.Finish();
}

} // namespace qrQuarviV12_6_0_140::Eqwell

#define EQWELL_PROCESS_EXPORT(name, body)                                                                 \
    extern "C" __attribute__((visibility("default"))) EQWELL_PROCESS_SIGNATURE(name) {                   \
        *processed = frames;                                                                              \
        body(inputs, inputCount, frames, outputs, outputCount, processed, static_cast<char*>(coefs),       \
             static_cast<char*>(states), externs, shell);                                                \
    }

using qrQuarviV12_6_0_140::Eqwell::ProcessEQ;
using qrQuarviV12_6_0_140::Eqwell::ProcessEQMono;
EQWELL_PROCESS_EXPORT(Eqw1Mproc, ProcessEQMono<1>)
EQWELL_PROCESS_EXPORT(Eqw2Mproc, ProcessEQMono<2>)
EQWELL_PROCESS_EXPORT(Eqw3Mproc, ProcessEQMono<3>)
EQWELL_PROCESS_EXPORT(Eqw4Mproc, ProcessEQMono<4>)
EQWELL_PROCESS_EXPORT(Eqw6Mproc, ProcessEQMono<6>)
EQWELL_PROCESS_EXPORT(Eqw8Mproc, ProcessEQMono<8>)
EQWELL_PROCESS_EXPORT(EqwnMproc, ProcessEQMono<10>)
EQWELL_PROCESS_EXPORT(Eqw1Sproc, ProcessEQ<1>)
EQWELL_PROCESS_EXPORT(Eqw2Sproc, ProcessEQ<2>)
EQWELL_PROCESS_EXPORT(Eqw3Sproc, ProcessEQ<3>)
EQWELL_PROCESS_EXPORT(Eqw4Sproc, ProcessEQ<4>)
EQWELL_PROCESS_EXPORT(Eqw6Sproc, ProcessEQ<6>)
EQWELL_PROCESS_EXPORT(Eqw8Sproc, ProcessEQ<8>)
EQWELL_PROCESS_EXPORT(EqwnSproc, ProcessEQ<10>)
