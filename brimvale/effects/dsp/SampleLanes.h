#pragma once
// Four samples side by side in one vector register, for the DSP loops that GCC's -O2 leaves
// scalar. Each lane computes exactly what the scalar code computes for its sample.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

using Lanes = float __attribute__((vector_size(16)));
using LaneBits = int32_t __attribute__((vector_size(16)));
inline constexpr int32_t kLanes = 4;

inline Lanes loadLanes(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void storeLanes(float* p, Lanes v) {
    std::memcpy(p, &v, sizeof(v));
}

inline Lanes splatLanes(float x) {
    return Lanes{x, x, x, x};
}

/** Two channels' values side by side: a in lanes 0 and 2, b in lanes 1 and 3 (the spare lanes
    repeat the pair, so they carry nothing a real channel would not). */
inline Lanes pairLanes(float a, float b) {
    return Lanes{a, b, a, b};
}

/** Per lane: all bits set where a < b, else none. */
inline Lanes lessLanes(Lanes a, Lanes b) {
#if defined(__SSE2__)
    return _mm_cmplt_ps(a, b);
#else
    return __builtin_bit_cast(Lanes, a < b);
#endif
}

/** Whether any lane of the mask (of lessLanes) is set. */
inline bool anyLane(Lanes mask) {
#if defined(__SSE2__)
    return _mm_movemask_ps(mask) != 0;
#else
    const LaneBits m = __builtin_bit_cast(LaneBits, mask);
    return (m[0] | m[1] | m[2] | m[3]) != 0;
#endif
}

/** Per lane: `yes` where the mask (of lessLanes) is set, else `no`. */
inline Lanes selectLanes(Lanes mask, Lanes yes, Lanes no) {
#if defined(__SSE2__)
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
#else
    const LaneBits m = __builtin_bit_cast(LaneBits, mask);
    return __builtin_bit_cast(Lanes, (m & __builtin_bit_cast(LaneBits, yes)) | (~m & __builtin_bit_cast(LaneBits, no)));
#endif
}

/** std::min (a, b) per lane: b where b < a, else a. */
inline Lanes minLanes(Lanes a, Lanes b) {
#if defined(__SSE2__)
    return _mm_min_ps(b, a); // b < a ? b : a
#else
    return selectLanes(lessLanes(b, a), b, a);
#endif
}

/** std::max (a, b) per lane: b where a < b, else a. */
inline Lanes maxLanes(Lanes a, Lanes b) {
#if defined(__SSE2__)
    return _mm_max_ps(b, a); // b > a ? b : a
#else
    return selectLanes(lessLanes(a, b), b, a);
#endif
}

/** std::fabs per lane. */
inline Lanes absLanes(Lanes v) {
#if defined(__SSE2__)
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)));
#else
    return __builtin_bit_cast(Lanes, __builtin_bit_cast(LaneBits, v) & 0x7FFFFFFF);
#endif
}

/** out[k] = the largest of `floor` and the channels' magnitudes at k, taken in channel order
    as std::max (floor, |channel 0|), then std::max (that, |channel 1|) and so on. */
inline void largestMagnitudes(float* const* channels, int32_t channelCount, float floor, float* out,
                              int32_t n) {
    int32_t k = 0;
    for (; k + kLanes <= n; k += kLanes) {
        Lanes m = splatLanes(floor);
        for (int32_t c = 0; c < channelCount; ++c)
            m = maxLanes(m, absLanes(loadLanes(channels[c] + k)));
        storeLanes(out + k, m);
    }
    for (; k < n; ++k) {
        float m = floor;
        for (int32_t c = 0; c < channelCount; ++c)
            m = std::max(m, std::fabs(channels[c][k]));
        out[k] = m;
    }
}

/** out[i] = in[i] x gain; in and out may be the same buffer. */
inline void scaleSamples(const float* in, float* out, float gain, int32_t n) {
    int32_t i = 0;
    for (const Lanes g = splatLanes(gain); i + kLanes <= n; i += kLanes)
        storeLanes(out + i, loadLanes(in + i) * g);
    for (; i < n; ++i)
        out[i] = in[i] * gain;
}

/** out[i] = in[i] x gains[i]; out may be in or gains. */
inline void multiplySamples(const float* in, const float* gains, float* out, int32_t n) {
    int32_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        storeLanes(out + i, loadLanes(in + i) * loadLanes(gains + i));
    for (; i < n; ++i)
        out[i] = in[i] * gains[i];
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
