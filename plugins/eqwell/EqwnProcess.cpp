#include "plugins/eqwell/EqwnProcess.h"

#include <algorithm>
#include <atomic>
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

/** A meter's peak word, which the editor reads and resets at any time (its read puts the reset
    value in its place): raised to `peak` when below it, atomically, so that a reset is never
    undone by the peak it cleared. */
void RaisePeakWord(char* at, float peak) {
    std::atomic_ref<float> word(*reinterpret_cast<float*>(at));
    float seen = word.load(std::memory_order_relaxed);
    while (peak > seen && !word.compare_exchange_weak(seen, peak, std::memory_order_relaxed)) {
    }
}

double largest(double difference) { return std::fabs(difference); }
/** The larger magnitude of the two lanes, a NaN lane giving way to the other (as std::fmax, inline). */
double largest(Pair difference) {
    const double a = std::fabs(difference[0]);
    const double b = std::fabs(difference[1]);
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return a < b ? b : a;
}

bool equal(double a, double b) { return a == b; }
bool equal(Pair a, Pair b) { return a[0] == b[0] && a[1] == b[1]; }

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
        for (int ch = 0; ch < C; ++ch)
            peak_[ch] = 0.0f; // this call's own, merged at its end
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

    /** `count` (1 to kChunkFrames) samples of every channel: `dry` as read, `out` the results
        before the float store. */
    void RunChunk(const V* dry, V* out, int count) {
        for (int n = 0; n < count; ++n) {
            out[n] = dry[n];
            if constexpr (kMono) out[n] += kAntiDenormal;
        }
        V u1 = x1_;
        V u2 = x2_;
        for (int j = 0; j < N; j += 2) {
            Section first = Take(j, u1, u2);
            if (j + 1 < N) {
                // A section's input history is the previous one's output history as the chunk begins.
                Section second = Take(j + 1, first.y1, first.y2);
                u1 = second.y1;
                u2 = second.y2;
                Dispatch(!Settled(j) || !Settled(j + 1), [&](auto glide, auto round) {
                    RunTwo<decltype(glide)::value, decltype(round)::value>(first, second, out, count);
                });
                Keep(j + 1, second);
            } else {
                Dispatch(!Settled(j), [&](auto glide, auto round) {
                    RunOne<decltype(glide)::value, decltype(round)::value>(first, out, count);
                });
            }
            if (j == 0) x1_ = first.x1, x2_ = first.x2;
            Keep(j, first);
        }
        Mix(dry, out, count);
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
        for (int ch = 0; ch < C; ++ch)
            RaisePeakWord(states_ + kLayout.Peak(ch), peak_[ch]);
    }

private:
    /** One section while it runs over a chunk: coefficients, targets, input and output histories. */
    struct Section {
        V c[5];
        V t[5];
        V x1, x2, y1, y2;
    };

    Section Take(int j, V x1, V x2) const {
        Section s;
        for (int k = 0; k < 5; ++k) s.c[k] = current_[5 * j + k], s.t[k] = target_[5 * j + k];
        s.x1 = x1, s.x2 = x2, s.y1 = y1_[j], s.y2 = y2_[j];
        return s;
    }
    void Keep(int j, const Section& s) {
        for (int k = 0; k < 5; ++k) current_[5 * j + k] = s.c[k];
        y1_[j] = s.y1, y2_[j] = s.y2;
    }

    /** A coefficient at its target stays there: its glide step would give the target again. */
    bool Settled(int section) const {
        for (int k = 5 * section; k < 5 * section + 5; ++k)
            if (!equal(current_[k], target_[k])) return false;
        return true;
    }

    /** Calls `body` with the glide and the history rounding as compile-time flags. */
    template <typename Body> void Dispatch(bool glide, Body body) const {
        using Yes = std::true_type;
        using No = std::false_type;
        if (roundHistories_) glide ? body(Yes{}, Yes{}) : body(No{}, Yes{});
        else glide ? body(Yes{}, No{}) : body(No{}, No{});
    }

    /** One sample through a section: the glide step, then the direct form. */
    template <bool kGlide, bool kRound> V Step(Section& s, V u) const {
        if constexpr (kGlide)
            for (int k = 0; k < 5; ++k) s.c[k] = s.t[k] + glide_ * (s.c[k] - s.t[k]);
        V acc = s.c[0] * u + s.c[1] * s.x1 + s.c[2] * s.x2;
        if constexpr (kMono) acc += kAntiDenormal;
        const V y = acc + s.c[3] * s.y1 + s.c[4] * s.y2;
        s.x2 = s.x1;
        s.x1 = rounded<kRound>(u);
        s.y2 = s.y1;
        s.y1 = rounded<kRound>(y);
        return y;
    }

    // The runs work on copies of the sections: a copy is known not to alias the signal, so it stays in
    // registers instead of being stored and loaded again on every sample.
    template <bool kGlide, bool kRound> void RunOne(Section& section, V* signal, int count) const {
        Section s = section;
        for (int n = 0; n < count; ++n) signal[n] = Step<kGlide, kRound>(s, signal[n]);
        section = s;
    }

    /** Two sections in one pass over `signal`, the second a sample behind the first, so that their
        recursions overlap. */
    template <bool kGlide, bool kRound> void RunTwo(Section& first, Section& second, V* signal, int count) const {
        Section a = first;
        Section b = second;
        V pending = Step<kGlide, kRound>(a, signal[0]);
        for (int n = 1; n < count; ++n) {
            const V next = Step<kGlide, kRound>(a, signal[n]);
            signal[n - 1] = Step<kGlide, kRound>(b, pending);
            pending = next;
        }
        signal[count - 1] = Step<kGlide, kRound>(b, pending);
        first = a;
        second = b;
    }

    /** The bypass cross-fade of the cascade's output with the dry input. */
    void Mix(const V* dry, V* out, int count) {
        double mix = mix_;
        if (!bypassed_ && mix == 0.0 && !std::signbit(mix)) {
            // Processed at rest: the mix stays 0, and the sums are those of the step below.
            for (int n = 0; n < count; ++n) out[n] = splat<V>(1.0) * out[n] + splat<V>(0.0) * dry[n];
            return;
        }
        for (int n = 0; n < count; ++n) {
            mix = bypassed_ ? (1.0 - fade_) + fade_ * mix : fade_ * mix;
            out[n] = splat<V>(1.0 - mix) * out[n] + splat<V>(mix) * dry[n];
        }
        mix_ = mix;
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
