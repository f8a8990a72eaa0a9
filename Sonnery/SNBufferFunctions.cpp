#include "Sonnery/SNBufferFunctions.h"

// The per-sample loops have run-time lengths; let the vectoriser handle their remainders.
#if defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
// Floating-point exceptions are never enabled, so selects on compares may be if-converted.
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic", "no-trapping-math")
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/Dispatch.h"

namespace tonaro {

// Loops of the render path in two forms, chosen by the processor when the program starts:
// the wide one (eight floats a step, gathers) and the plain one do the same arithmetic, with
// no fused multiply-add, so that their samples are identical.
// A ThreadSanitizer build has the plain form only: the loader runs the choosing function
// before the sanitizer's runtime is ready for the checks compiled into it.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TONARO_PLAIN_ONLY 1
#endif
#endif
#if defined(TONARO_PLAIN_ONLY)
#define TONARO_WIDE_AND_PLAIN
#else
#define TONARO_WIDE_AND_PLAIN __attribute__((target_clones("avx2", "default")))
#endif

namespace {

constexpr float kInt16Scale = 32768.0f;
constexpr float kInt24Scale = 8388608.0f;
constexpr float kInt32Scale = 2147483648.0f;
// Added to and taken from a float of magnitude up to 2^22, rounds it to an integer.
constexpr float kRoundingBias = 12582912.0f; // 1.5 * 2^23
// Source frames from here on are not read: positions are floats, exact up to 2^24.
constexpr uint32_t kResampleMaxSource = 1u << 24;

void fillStrided(float* buf, uint32_t n, uint32_t stride, float value) {
    if (stride == 1) {
        for (uint32_t i = 0; i < n; ++i)
            buf[i] = value;
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
        buf[size_t(i) * stride] = value;
}

// Clips a scaled sample to lo..hi for integer conversion; NaN becomes 0. The built-in NaN
// test is inlined (std::isnan was a call in this file's clones) and the loops vectorise.
float clipForConversion(float x, float lo, float hi) {
    if (__builtin_isnan(x)) return 0.0f;
    return x < lo ? lo : (x > hi ? hi : x);
}

// Frames of a float buffer as the interpolation reads them: one at a time, eight from one
// on, or at eight indices and the frames after them. `kEndsInterpolate`: the interpolation
// gives the end frames itself at positions clamped to the ends, as it does for 16-bit
// frames converted (multiples of 2^-15 in -1..1: a + 0 * (b - a) is a, a + 1 * (b - a) is b,
// no -0 and no NaN), so that the ends need not be picked.
struct FloatFrames {
    static constexpr bool kEndsInterpolate = false;
    const float* in;
    float at(int32_t k) const { return in[k]; }
#if defined(__x86_64__)
    __attribute__((target("avx2"))) __m256 eight(int32_t k) const { return _mm256_loadu_ps(in + k); }
    __attribute__((target("avx2"))) void gatherPairs(__m256i index, __m256& a, __m256& b) const {
        a = _mm256_i32gather_ps(in, index, 4);
        b = _mm256_i32gather_ps(in + 1, index, 4);
    }
#endif
};

// 16-bit frames converted to floats.
struct ConvertedInt16Frames : FloatFrames {
    static constexpr bool kEndsInterpolate = true;
};

// One channel of interleaved 16-bit frames, read one or eight at a time as FloatFrames reads
// floats and converted as convertInt16BufferToFloat converts them.
template <uint32_t Channels> struct Int16Frames {
    static_assert(Channels == 1 || Channels == 2);
    const int16_t* samples; // frame 0, channel 0
    uint32_t channel;
    float at(int32_t k) const { return float(samples[size_t(k) * Channels + channel]) / kInt16Scale; }
#if defined(__x86_64__)
    __attribute__((target("avx2"))) static __m256 scaled(__m256i x) {
        return _mm256_mul_ps(_mm256_cvtepi32_ps(x), _mm256_set1_ps(1.0f / kInt16Scale));
    }
    // The channel's sample of each 32-bit lane of a stereo frame, sign-extended.
    __attribute__((target("avx2"))) __m256i side(__m256i frames) const {
        return channel == 0 ? _mm256_srai_epi32(_mm256_slli_epi32(frames, 16), 16) : _mm256_srai_epi32(frames, 16);
    }
    __attribute__((target("avx2"))) __m256 eight(int32_t k) const {
        if constexpr (Channels == 1)
            return scaled(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + k))));
        return scaled(side(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + 2 * size_t(k)))));
    }
#endif
};

// Linear interpolation of frames 0..lastIndex (lastIndex >= 1) at `position`: positions not
// above 0 (NaN included) give frame 0, those at or past lastIndex give frame lastIndex.
// Branch-free: the interpolation always reads inside the frames and selects pick the ends.
template <typename Frames> float interpolateAt(const Frames& in, uint32_t lastIndex, float position) {
    const float last = float(lastIndex);
    const bool after = position > 0.0f;
    const bool atEnd = position >= last;
    const float inside = atEnd ? last : (after ? position : 0.0f);
    const int32_t index = std::min(int32_t(inside), int32_t(lastIndex - 1));
    const float frac = inside - float(index);
    const float a = in.at(index);
    const float between = a + frac * (in.at(index + 1) - a);
    const float edge = atEnd ? in.at(int32_t(lastIndex)) : in.at(0);
    return (after & !atEnd) ? between : edge;
}

// Where resampleBuffer's samples go: the positions and the samples, stored.
struct StoreWithPositions {
    float* positions;
    float* out;
    void put(uint32_t i, float position, float value) {
        positions[i] = position;
        out[i] = value;
    }
#if defined(__x86_64__)
    StoreWithPositions wide() const { return *this; }
    __attribute__((target("avx2"))) void putEight(uint32_t i, __m256, __m256 position, __m256 value) const {
        _mm256_storeu_ps(positions + i, position);
        _mm256_storeu_ps(out + i, value);
    }
#endif
};

// Where a voice's samples go: sample i times the gain start + i * step, times the pan
// factor of each of one or two sides, stored or added there.
template <uint32_t Sides, bool Add> struct VoiceSink {
    float start, step;
    float pan[Sides];
    float* out[Sides];
    void put(uint32_t i, float, float sample) {
        const float g = sample * (start + float(int32_t(i)) * step);
        for (uint32_t s = 0; s < Sides; ++s) {
            const float x = g * pan[s];
            out[s][i] = Add ? out[s][i] + x : x;
        }
    }
#if defined(__x86_64__)
    // The same eight samples at a time, with its factors in registers; `index` holds
    // float(i + lane), exact as the plain loop's float(int32_t(i)).
    struct Wide {
        __m256 start, step, pan[Sides];
        float* out[Sides];
        __attribute__((target("avx2"))) void putEight(uint32_t i, __m256 index, __m256, __m256 sample) const {
            const __m256 g = _mm256_mul_ps(sample, _mm256_add_ps(start, _mm256_mul_ps(index, step)));
            for (uint32_t s = 0; s < Sides; ++s) {
                __m256 x = _mm256_mul_ps(g, pan[s]);
                if (Add) x = _mm256_add_ps(_mm256_loadu_ps(out[s] + i), x);
                _mm256_storeu_ps(out[s] + i, x);
            }
        }
    };
    __attribute__((target("avx2"))) Wide wide() const {
        Wide w;
        w.start = _mm256_set1_ps(start);
        w.step = _mm256_set1_ps(step);
        for (uint32_t s = 0; s < Sides; ++s) {
            w.pan[s] = _mm256_set1_ps(pan[s]);
            w.out[s] = out[s];
        }
        return w;
    }
#endif
};

#if defined(__x86_64__)
bool hasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// interpolateAt of eight outputs at a time without gathers: the eight read their frames
// and the frames after them by permutes from one window, which starts at the first one's
// frame or ends at the last frame, while their indices lie inside it; elsewhere they gather.
// A `Narrow` window (steps above 0 up to 1) is 8 frames and the 8 after their first, else 16.
// Each step is the plain loop's operation on the same values, so the samples are identical.
// Answers how many outputs it made (a multiple of 8).
template <bool Narrow, typename Frames, typename Sink>
__attribute__((target("avx2"))) uint32_t interpolateEightsAvx2(const Frames& in, uint32_t lastIndex, double origin,
                                                               double step, const Sink& sink, uint32_t n) {
    const auto out = sink.wide();
    const __m256 zero = _mm256_setzero_ps();
    const __m256 last = _mm256_set1_ps(float(lastIndex));
    const __m256 first = _mm256_set1_ps(in.at(0));
    const __m256 end = _mm256_set1_ps(in.at(int32_t(lastIndex)));
    const __m256i lastLeft = _mm256_set1_epi32(int32_t(lastIndex - 1));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i secondHalf = _mm256_set1_epi32(7);
    // The largest offset whose frame and the next lie inside the window.
    const __m256i lastOffset = _mm256_set1_epi32(Narrow ? 7 : 14);
    const int32_t lastStart = int32_t(lastIndex) - (Narrow ? 8 : 15);
    const __m256d originV = _mm256_set1_pd(origin);
    const __m256d stepV = _mm256_set1_pd(step);
    const __m256d eight = _mm256_set1_pd(8.0);
    __m256d lanesLow = _mm256_setr_pd(0, 1, 2, 3); // i + lane, exact in double
    __m256d lanesHigh = _mm256_setr_pd(4, 5, 6, 7);
    __m256 outIndex = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7); // and in float (n is far below 2^24)
    uint32_t i = 0;
    for (; i + 8 <= n; i += 8, outIndex = _mm256_add_ps(outIndex, _mm256_set1_ps(8.0f))) {
        const __m128 low = _mm256_cvtpd_ps(_mm256_add_pd(originV, _mm256_mul_pd(lanesLow, stepV)));
        const __m128 high = _mm256_cvtpd_ps(_mm256_add_pd(originV, _mm256_mul_pd(lanesHigh, stepV)));
        lanesLow = _mm256_add_pd(lanesLow, eight);
        lanesHigh = _mm256_add_pd(lanesHigh, eight);
        const __m256 position = _mm256_set_m128(high, low);
        const __m256 after = _mm256_cmp_ps(position, zero, _CMP_GT_OQ);
        const __m256 atEnd = _mm256_cmp_ps(position, last, _CMP_GE_OQ);
        const __m256 inside = _mm256_blendv_ps(_mm256_and_ps(after, position), last, atEnd);
        const __m256i index = _mm256_min_epi32(_mm256_cvttps_epi32(inside), lastLeft);
        const __m256 frac = _mm256_sub_ps(inside, _mm256_cvtepi32_ps(index));
        const int32_t windowStart = std::min(_mm256_cvtsi256_si32(index), lastStart);
        const __m256i offset = _mm256_sub_epi32(index, _mm256_set1_epi32(windowStart));
        // A positive step gives indices that never fall: none lies before the first one's.
        const __m256i beyond = _mm256_cmpgt_epi32(offset, lastOffset);
        const __m256i outside =
            Narrow ? beyond : _mm256_or_si256(beyond, _mm256_cmpgt_epi32(_mm256_setzero_si256(), offset));
        __m256 a, b;
        if (windowStart >= 0 && _mm256_testz_si256(outside, outside)) {
            if constexpr (Narrow) {
                a = _mm256_permutevar8x32_ps(in.eight(windowStart), offset);
                b = _mm256_permutevar8x32_ps(in.eight(windowStart + 1), offset);
            } else {
                const __m256 low8 = in.eight(windowStart), high8 = in.eight(windowStart + 8);
                const __m256i next = _mm256_add_epi32(offset, one);
                a = _mm256_blendv_ps(_mm256_permutevar8x32_ps(low8, offset),
                                     _mm256_permutevar8x32_ps(high8, offset),
                                     _mm256_castsi256_ps(_mm256_cmpgt_epi32(offset, secondHalf)));
                b = _mm256_blendv_ps(_mm256_permutevar8x32_ps(low8, next), _mm256_permutevar8x32_ps(high8, next),
                                     _mm256_castsi256_ps(_mm256_cmpgt_epi32(next, secondHalf)));
            }
        } else {
            in.gatherPairs(index, a, b);
        }
        const __m256 between = _mm256_add_ps(a, _mm256_mul_ps(frac, _mm256_sub_ps(b, a)));
        if constexpr (Frames::kEndsInterpolate) {
            out.putEight(i, outIndex, position, between);
        } else {
            const __m256 edge = _mm256_blendv_ps(first, end, atEnd);
            out.putEight(i, outIndex, position,
                         _mm256_blendv_ps(edge, between, _mm256_andnot_ps(atEnd, after)));
        }
    }
    return i;
}

// Frame i for output i, eight at a time; answers how many outputs it made.
template <typename Frames, typename Sink>
__attribute__((target("avx2"))) uint32_t copyEightsAvx2(const Frames& in, const Sink& sink, uint32_t n) {
    const auto out = sink.wide();
    __m256 outIndex = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    uint32_t i = 0;
    for (; i + 8 <= n; i += 8, outIndex = _mm256_add_ps(outIndex, _mm256_set1_ps(8.0f)))
        out.putEight(i, outIndex, _mm256_setzero_ps(), in.eight(int32_t(i)));
    return i;
}
#endif

// Frames 0..length-1 linearly interpolated at start + i * step (positions computed in double,
// taken as floats) into the sink's outputs 0..n-1, eight at a time where the processor has
// the instructions. One frame gives itself everywhere; nothing when start < 0.
template <typename Frames, typename Sink>
void interpolateInto(const Frames& in, uint32_t length, float start, double step, Sink& sink, uint32_t n) {
    if (length == 0 || n == 0 || !(start >= 0.0f)) return;
    const double origin = start;
    if (length == 1) {
        for (uint32_t i = 0; i < n; ++i)
            sink.put(i, float(origin + double(i) * step), in.at(0));
        return;
    }
    // Positions are floats, exact up to 2^24: frames past that are not read.
    const uint32_t lastIndex = std::min(length, kResampleMaxSource) - 1;
    uint32_t i = 0;
#if defined(__x86_64__)
    if (hasAvx2())
        i = step > 0.0 && step <= 1.0 ? interpolateEightsAvx2<true>(in, lastIndex, origin, step, sink, n)
                                      : interpolateEightsAvx2<false>(in, lastIndex, origin, step, sink, n);
#endif
    for (; i < n; ++i) {
        const float position = float(origin + double(i) * step);
        sink.put(i, position, interpolateAt(in, lastIndex, position));
    }
}

// Frame i into the sink's output i for i < n.
template <typename Frames, typename Sink> void copyInto(const Frames& in, Sink& sink, uint32_t n) {
    uint32_t i = 0;
#if defined(__x86_64__)
    if (hasAvx2()) i = copyEightsAvx2(in, sink, n);
#endif
    for (; i < n; ++i)
        sink.put(i, 0.0f, in.at(int32_t(i)));
}

// A side that the samples do not reach: `value` stored or added.
void fillSide(float* out, uint32_t n, float value, bool add) {
    for (uint32_t i = 0; i < n; ++i)
        out[i] = add ? out[i] + value : value;
}

template <uint32_t Sides, bool Add, uint32_t Channels>
void playInto(const Int16Frames<Channels>& in, const SNInt16Frames& frames, VoiceSink<Sides, Add>& sink, uint32_t n) {
    if (!frames.resampled) {
        copyInto(in, sink, std::min(n, frames.length));
        return;
    }
    // Converted in a pass of their own, the frames are read from memory one after the other.
    convertInt16BufferToFloat(in.samples + in.channel, frames.converted, frames.length, Channels);
    interpolateInto(ConvertedInt16Frames{{frames.converted}}, frames.length, frames.start, frames.step, sink, n);
}

// The frames played into one or two sides with the gain start + i * step and the sides' pans.
template <uint32_t Sides, typename Frames>
void playInto(const Frames& in, const SNInt16Frames& frames, float start, float step, const float (&pan)[Sides],
              float* const (&out)[Sides], bool add, uint32_t n) {
    const auto play = [&](auto sink) {
        std::copy(pan, pan + Sides, sink.pan);
        std::copy(out, out + Sides, sink.out);
        playInto(in, frames, sink, n);
    };
    if (add)
        play(VoiceSink<Sides, true>{start, step, {}, {}});
    else
        play(VoiceSink<Sides, false>{start, step, {}, {}});
}

// A mono voice as spreadMonoWithGain treats its gain and pan: a side panned away from, and
// both sides of a silent block, get a constant.
void playMono(const SNInt16Frames& frames, const SNVoiceGain& g, float* left, float* right, uint32_t n,
              bool add) {
    const bool ramp = g.start != g.end; // a ramp that does not move is a factor
    const bool silent = !ramp && g.start == 0.0f;
    const float step = ramp ? (g.end - g.start) / float(n) : 0.0f;
    const bool leftPlays = !silent && g.panLeft != 0.0f, rightPlays = !silent && g.panRight != 0.0f;
    const auto constantFor = [silent](float pan) { return silent && pan != 0.0f ? 0.0f * pan : 0.0f; };
    if (!rightPlays) fillSide(right, n, constantFor(g.panRight), add);
    if (!leftPlays) fillSide(left, n, constantFor(g.panLeft), add);
    const Int16Frames<1> in{frames.samples, 0};
    // start + i * 0 is start itself (start is not -0 here).
    if (leftPlays && rightPlays)
        playInto(in, frames, g.start, step, {g.panLeft, g.panRight}, {left, right}, add, n);
    else if (leftPlays)
        playInto(in, frames, g.start, step, {g.panLeft}, {left}, add, n);
    else if (rightPlays)
        playInto(in, frames, g.start, step, {g.panRight}, {right}, add, n);
}

// One side of a stereo voice, as multiplyBufferWithRamp or multiplyBufferByFactor treat the
// gain times the side's pan factor.
void playStereoSide(const SNInt16Frames& frames, uint32_t channel, const SNVoiceGain& g, float pan, float* out,
                    uint32_t n, bool add) {
    const float start = g.start * pan, end = g.end * pan;
    const Int16Frames<2> in{frames.samples, channel};
    if (start != end)
        playInto(in, frames, start, (end - start) / float(n), {1.0f}, {out}, add, n);
    else if (start == 0.0f)
        fillSide(out, n, 0.0f, add);
    else
        playInto(in, frames, start, 0.0f, {1.0f}, {out}, add, n);
}

} // namespace

float clampf(float x, float lo, float hi) {
    return std::fmin(hi, std::fmax(x, lo));
}

uint32_t makePowerOf2(uint32_t n) {
    if (n <= 1) return n;
    --n;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

void convertPan(float* left, float* right, float pan) {
    float l = 1.0f;
    float r = 1.0f;
    if (pan < -0.001f) {
        r = 1.0f + pan;
    } else if (pan > 0.001f) {
        l = 1.0f - pan;
    }
    if (left) *left = l;
    if (right) *right = r;
}

void addBuffers(const float* a, const float* b, float* out, uint32_t n) {
    if (!a || !b || !out || n == 0) return;
    for (uint32_t i = 0; i < n; ++i)
        out[i] = a[i] + b[i];
}

TONARO_WIDE_AND_PLAIN
void addBuffersWithFactor(const float* src, float* dst, uint32_t n, float factor) {
    if (!src || !dst || n == 0 || factor == 0.0f) return;
    if (factor == 1.0f) {
        for (uint32_t i = 0; i < n; ++i)
            dst[i] += src[i];
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
        dst[i] += src[i] * factor;
}

void multiplyBufferByFactor(float* buf, uint32_t n, uint32_t stride, float factor) {
    if (!buf || n == 0 || stride == 0 || factor == 1.0f) return;
    if (factor == 0.0f) {
        fillStrided(buf, n, stride, 0.0f);
        return;
    }
    if (stride == 1) {
        for (uint32_t i = 0; i < n; ++i)
            buf[i] *= factor;
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
        buf[size_t(i) * stride] *= factor;
}

TONARO_WIDE_AND_PLAIN
float multiplyBufferWithRamp(float* buf, uint32_t n, uint32_t stride, float start, float end) {
    if (!buf || n == 0 || stride == 0) return start;
    if (start == 1.0f && end == 1.0f) return 1.0f;
    if (start == end) {
        multiplyBufferByFactor(buf, n, stride, start);
        return start;
    }
    const float step = (end - start) / float(n);
    if (stride == 1) { // the same arithmetic in a loop the compiler vectorises
        for (uint32_t i = 0; i < n; ++i)
            buf[i] *= start + float(i) * step;
        return end;
    }
    for (uint32_t i = 0; i < n; ++i)
        buf[size_t(i) * stride] *= start + float(i) * step;
    return end;
}

float multiplyBuffersWithRamp(float* left, float* right, uint32_t n, uint32_t stride, float start,
                              float end) {
    if (!left || !right || n == 0 || stride == 0) return start;
    multiplyBufferWithRamp(left, n, stride, start, end);
    return multiplyBufferWithRamp(right, n, stride, start, end);
}

TONARO_WIDE_AND_PLAIN
void spreadMonoWithGain(float* __restrict left, float* __restrict right, uint32_t n, float start, float end,
                        bool ramp, float panLeft, float panRight) {
    if (!left || !right || n == 0) return;
    // The separate passes write zeros for a factor of 0 and skip a factor of 1 (the same
    // as multiplying by it); a ramp that does not move is a factor.
    if (ramp && start == end) ramp = false;
    if (!ramp && start == 0.0f) {
        std::fill(right, right + n, panRight == 0.0f ? 0.0f : 0.0f * panRight);
        std::fill(left, left + n, panLeft == 0.0f ? 0.0f : 0.0f * panLeft);
        return;
    }
    // start + i * 0 is start itself (start is not -0 here).
    const float step = ramp ? (end - start) / float(n) : 0.0f;
    for (int32_t i = 0; i < int32_t(n); ++i) {
        const float g = left[i] * (start + float(i) * step);
        right[i] = g * panRight;
        left[i] = g * panLeft;
    }
    if (panRight == 0.0f) std::fill(right, right + n, 0.0f);
    if (panLeft == 0.0f) std::fill(left, left + n, 0.0f);
}

TONARO_WIDE_AND_PLAIN
void addMonoSpreadWithGain(const float* __restrict mono, float* __restrict left, float* __restrict right, uint32_t n,
                           float start, float end, bool ramp, float panLeft, float panRight) {
    if (!mono || !left || !right || n == 0) return;
    if (ramp && start == end) ramp = false;
    if (!ramp && start == 0.0f) {
        const float r = panRight == 0.0f ? 0.0f : 0.0f * panRight, l = panLeft == 0.0f ? 0.0f : 0.0f * panLeft;
        for (uint32_t i = 0; i < n; ++i) {
            right[i] += r;
            left[i] += l;
        }
        return;
    }
    const float step = ramp ? (end - start) / float(n) : 0.0f;
    // A side whose pan factor is 0 gets zeros added, as the spread writes zeros there.
    const auto add = [&](float* side, float pan) {
        if (pan == 0.0f) {
            for (uint32_t i = 0; i < n; ++i)
                side[i] += 0.0f;
            return;
        }
        for (int32_t i = 0; i < int32_t(n); ++i)
            side[i] += mono[i] * (start + float(i) * step) * pan;
    };
    add(right, panRight);
    add(left, panLeft);
}

void multiplyBuffers(float* a, const float* b, uint32_t n, uint32_t strideA) {
    if (!a || !b || n == 0 || strideA == 0) return;
    for (uint32_t i = 0; i < n; ++i)
        a[size_t(i) * strideA] *= b[i];
}

void atanBuffer(float* buf, uint32_t n) {
    if (!buf) return;
    for (uint32_t i = 0; i < n; ++i)
        buf[i] = std::atan(buf[i]);
}

void reverseBuffer(float* buf, uint32_t n, uint32_t stride) {
    if (!buf || n < 2 || stride == 0) return;
    for (size_t i = 0, j = n - 1; i < j; ++i, --j) {
        const float t = buf[i * stride];
        buf[i * stride] = buf[j * stride];
        buf[j * stride] = t;
    }
}

void invertBuffer(float* buf, uint32_t n, uint32_t stride) {
    if (!buf || stride == 0) return;
    for (uint32_t i = 0; i < n; ++i)
        buf[size_t(i) * stride] = -buf[size_t(i) * stride];
}

void clipBuffer(float* buf, uint32_t n, float limit) {
    if (!buf || n == 0) return;
    const float lo = -limit;
    for (uint32_t i = 0; i < n; ++i) {
        const float x = buf[i];
        buf[i] = x < lo ? lo : (x > limit ? limit : x);
    }
}

bool nanCheckBuffer(float* buf, uint32_t n) {
    if (!buf) return false;
    bool found = false;
    for (uint32_t i = 0; i < n; ++i) {
        if (__builtin_isnan(buf[i])) {
            buf[i] = 0.0f;
            found = true;
        }
    }
    return found;
}

float getBufferAbsMax(const float* buf, uint32_t n) {
    if (!buf || n == 0) return 0.0f;
    // Starting from 0 gives the same peak and skips NaN samples.
    float hi = 0.0f;
    float lo = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const float x = buf[i];
        hi = x > hi ? x : hi;
        lo = x < lo ? x : lo;
    }
    return hi > -lo ? hi : -lo;
}

void getBufferMin(const float* buf, float* out, uint32_t n, uint32_t stride) {
    if (!buf || !out || n == 0 || stride == 0) return;
    float m = buf[0];
    for (uint32_t i = 1; i < n; ++i) {
        const float x = buf[size_t(i) * stride];
        m = x < m ? x : m;
    }
    *out = m;
}

void getBufferMax(const float* buf, float* out, uint32_t n, uint32_t stride) {
    if (!buf || !out || n == 0 || stride == 0) return;
    float m = buf[0];
    for (uint32_t i = 1; i < n; ++i) {
        const float x = buf[size_t(i) * stride];
        m = x > m ? x : m;
    }
    *out = m;
}

float getInt16BufferAbsMax(const int16_t* buf, uint32_t n) {
    if (!buf || n == 0) return 0.0f;
    int32_t peak = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t magnitude = std::abs(int32_t(buf[i]));
        peak = magnitude > peak ? magnitude : peak;
    }
    return float(peak) / kInt16Scale;
}

void getInt16BufferMinMax(const int16_t* buf, uint32_t frames, uint32_t channels, float* lo, float* hi) {
    if (!buf || !lo || !hi || frames == 0 || channels < 1 || channels > 2) return;
    // Lanes of one channel each (the lane count is a multiple of 1 and 2), so that the
    // compiler vectorises the integer minimum and maximum; the extremes convert last,
    // exactly as each sample would.
    constexpr uint32_t kLanes = 16;
    const size_t n = size_t(frames) * channels;
    int16_t laneLo[kLanes], laneHi[kLanes];
    for (uint32_t j = 0; j < kLanes; ++j)
        laneLo[j] = laneHi[j] = buf[j % channels];
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (uint32_t j = 0; j < kLanes; ++j) {
            const int16_t x = buf[i + j];
            laneLo[j] = x < laneLo[j] ? x : laneLo[j];
            laneHi[j] = x > laneHi[j] ? x : laneHi[j];
        }
    for (uint32_t ch = 0; ch < channels; ++ch) {
        int16_t l = laneLo[ch], h = laneHi[ch];
        for (uint32_t j = ch; j < kLanes; j += channels) {
            l = std::min(l, laneLo[j]);
            h = std::max(h, laneHi[j]);
        }
        for (size_t k = i + ch; k < n; k += channels) {
            l = std::min(l, buf[k]);
            h = std::max(h, buf[k]);
        }
        lo[ch] = float(l) / kInt16Scale;
        hi[ch] = float(h) / kInt16Scale;
    }
}

void resampleBuffer(const float* src, uint32_t srcLength, float* dst, uint32_t dstLength, float* positions,
                    float start, double step) {
    if (!src || !dst || !positions) return;
    StoreWithPositions sink{positions, dst};
    interpolateInto(FloatFrames{src}, srcLength, start, step, sink, dstLength);
}

void renderInt16Voice(const SNInt16Frames& frames, SNVoiceGain gain, float* left, float* right, uint32_t n, bool add) {
    if (!frames.samples || frames.length == 0 || (frames.resampled && !frames.converted) || !left || !right ||
        n == 0)
        return;
    if (frames.channels == 1) {
        playMono(frames, gain, left, right, n, add);
    } else if (frames.channels == 2) {
        playStereoSide(frames, 0, gain, gain.panLeft, left, n, add);
        playStereoSide(frames, 1, gain, gain.panRight, right, n, add);
    }
}

void interleaveBuffers(const float* left, const float* right, float* out, uint32_t n) {
    if (!left || !right || !out) return;
    for (uint32_t i = 0; i < n; ++i) {
        out[2 * size_t(i)] = left[i];
        out[2 * size_t(i) + 1] = right[i];
    }
}

void deinterleaveBuffer(const float* in, float* left, float* right, uint32_t n) {
    if (!in || !left || !right) return;
    for (uint32_t i = 0; i < n; ++i) {
        left[i] = in[2 * size_t(i)];
        right[i] = in[2 * size_t(i) + 1];
    }
}

TONARO_WIDE_AND_PLAIN
void convertFloatBufferToInt16(const float* src, float* scratch, int16_t* dst, uint32_t n) {
    if (!src || !scratch || !dst || n == 0) return;
    for (uint32_t i = 0; i < n; ++i) {
        const float clipped = clipForConversion(src[i] * kInt16Scale, -32768.0f, 32767.0f);
        scratch[i] = clipped;
        // lrint of a clipped sample: adding and taking away 1.5 * 2^23 rounds it to an
        // integer in the current rounding mode, as lrint does, in a loop that vectorises.
        dst[i] = int16_t(int32_t((clipped + kRoundingBias) - kRoundingBias));
    }
}

void convertFloatBufferToInt24(const float* src, float* scratch, uint8_t* dst, uint32_t n) {
    if (!src || !scratch || !dst || n == 0) return;
    for (uint32_t i = 0; i < n; ++i) {
        scratch[i] = clipForConversion(src[i] * kInt24Scale, -8388608.0f, 8388607.0f);
        const uint32_t v = uint32_t(int32_t(scratch[i]));
        uint8_t* out = dst + 3 * size_t(i);
        out[0] = uint8_t(v);
        out[1] = uint8_t(v >> 8);
        out[2] = uint8_t(v >> 16);
    }
}

void convertFloatBufferToInt32(const float* src, float* scratch, int32_t* dst, uint32_t n) {
    if (!src || !scratch || !dst || n == 0) return;
    for (uint32_t i = 0; i < n; ++i) {
        scratch[i] = clipForConversion(src[i] * kInt32Scale, -kInt32Scale, kInt32Scale);
        // +2^31 does not fit: saturate instead of overflowing the conversion.
        dst[i] =
            scratch[i] >= kInt32Scale ? std::numeric_limits<int32_t>::max() : int32_t(std::lrint(scratch[i]));
    }
}

void convertFloatBufferToInt(const float* src, float* scratch, void* dst, uint8_t bits, uint32_t n) {
    switch (bits) {
    case 16:
        convertFloatBufferToInt16(src, scratch, static_cast<int16_t*>(dst), n);
        break;
    case 24:
        convertFloatBufferToInt24(src, scratch, static_cast<uint8_t*>(dst), n);
        break;
    case 32:
        convertFloatBufferToInt32(src, scratch, static_cast<int32_t*>(dst), n);
        break;
    default:
        break;
    }
}

TONARO_WIDE_AND_PLAIN
void convertInt16BufferToFloat(const int16_t* src, float* dst, uint32_t n, uint32_t stride) {
    if (!src || !dst || stride == 0) return;
    if (stride == 1) { // mono: a loop the compiler vectorises
        for (uint32_t i = 0; i < n; ++i)
            dst[i] = float(src[i]) / kInt16Scale;
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
        dst[i] = float(src[size_t(i) * stride]) / kInt16Scale;
}

void convertInt24BufferToFloat(const uint8_t* src, float* dst, uint32_t n, uint8_t channels) {
    if (!src || !dst || channels == 0) return;
    const size_t stride = 3 * size_t(channels);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* in = src + i * stride;
        int32_t v = int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16);
        if (v & 0x800000) v -= 0x1000000;
        dst[i] = float(v) / kInt24Scale;
    }
}

void convertInt32BufferToFloat(const int32_t* src, float* dst, uint32_t n, uint32_t stride) {
    if (!src || !dst || stride == 0) return;
    for (uint32_t i = 0; i < n; ++i)
        dst[i] = float(src[size_t(i) * stride]) / kInt32Scale;
}

void convertIntBufferToFloat(const void* src, uint8_t bits, float* dst, uint32_t n, uint32_t stride) {
    switch (bits) {
    case 32:
        convertInt32BufferToFloat(static_cast<const int32_t*>(src), dst, n, stride);
        break;
    case 24:
        convertInt24BufferToFloat(static_cast<const uint8_t*>(src), dst, n, uint8_t(stride));
        break;
    case 16:
        convertInt16BufferToFloat(static_cast<const int16_t*>(src), dst, n, stride);
        break;
    default:
        break;
    }
}

void convert824BufferToFloat(const int32_t* src, float* dst, uint32_t n) {
    if (!src || !dst) return;
    for (uint32_t i = 0; i < n; ++i) {
        const int16_t sample = int16_t(uint16_t(uint32_t(src[i]) >> 9));
        dst[i] = float(sample) / kInt16Scale;
    }
}

void allocateABL(platform::AudioBufferList** out, uint8_t channels, uint32_t bytesPerSample, bool interleaved,
                 uint32_t frames) {
    if (!out) return;
    const uint32_t buffers = interleaved ? 1 : channels;
    auto* list = static_cast<platform::AudioBufferList*>(
        std::calloc(1, platform::AudioBufferList::byteSizeFor(buffers)));
    *out = list;
    if (!list) return;
    list->mNumberBuffers = buffers;
    const uint64_t bytes = uint64_t(frames) * bytesPerSample;
    if (bytes > std::numeric_limits<uint32_t>::max()) {
        freeABL(out);
        return;
    }
    for (uint32_t i = 0; i < buffers; ++i) {
        platform::AudioBuffer& buffer = list->mBuffers[i];
        buffer.mNumberChannels = interleaved ? channels : 1;
        if (bytes == 0) continue;
        buffer.mData = std::malloc(bytes);
        if (!buffer.mData) {
            freeABL(out);
            return;
        }
        buffer.mDataByteSize = uint32_t(bytes);
    }
}

void freeABL(platform::AudioBufferList** abl) {
    if (!abl || !*abl) return;
    for (uint32_t i = 0; i < (*abl)->mNumberBuffers; ++i)
        std::free((*abl)->mBuffers[i].mData);
    std::free(*abl);
    *abl = nullptr;
}

uint32_t getHash(const char* string) {
    if (!string) return 0;
    uint32_t hash = 5381;
    for (const char* p = string; *p; ++p)
        hash = hash * 33 + uint32_t(int32_t(static_cast<signed char>(*p)));
    return hash;
}

void runOnMainThreadWithoutDeadlocking(const std::function<void()>& block) {
    if (block) platform::runOnMainWithoutDeadlocking(block);
}

} // namespace tonaro
