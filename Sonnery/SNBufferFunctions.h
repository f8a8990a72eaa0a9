#pragma once
// Per-sample helpers of the engine on caller-owned 32-bit float buffers (full scale +-1.0).
// Every function checks its pointers, lengths and strides first and does nothing (or
// returns 0, the start gain or false) when one is missing or zero. All of them run on
// the audio thread and allocate nothing, except allocateABL, freeABL and
// runOnMainThreadWithoutDeadlocking.

#include <cstdint>
#include <functional>

#include "platform/AudioTypes.h"

namespace tonaro {

/** The longest block the engine renders; every engine buffer holds at least this many frames. */
constexpr uint32_t kSNMaxFramesPerBlock = 4096;

/** min(hi, max(x, lo)); a NaN operand of min or max is ignored. */
float clampf(float x, float lo, float hi);
/** n for 0, 1 and powers of two, else the smallest power of two above n (0 past 2^31). */
uint32_t makePowerOf2(uint32_t n);
/** Pan law: the side panned away from falls linearly to 0, the centre is unity on both. */
void convertPan(float* left, float* right, float pan);

/** out[i] = a[i] + b[i]. */
void addBuffers(const float* a, const float* b, float* out, uint32_t n);
/** dst[i] += src[i] * factor. */
void addBuffersWithFactor(const float* src, float* dst, uint32_t n, float factor);
/** buf[i * stride] *= factor. */
void multiplyBufferByFactor(float* buf, uint32_t n, uint32_t stride, float factor);
/** Multiplies by a linear ramp from `start` towards `end`; answers the gain reached
    after the block (the next block's start). */
float multiplyBufferWithRamp(float* buf, uint32_t n, uint32_t stride, float start, float end);
/** The same ramp on two channels. */
float multiplyBuffersWithRamp(float* left, float* right, uint32_t n, uint32_t stride, float start, float end);
/** Spreads the mono block in `left` to both channels with its gain and pan, as
    multiplyBufferWithRamp(left, n, 1, start, end) (or multiplyBufferByFactor with `start`
    without `ramp`), a copy to `right` and multiplyBufferByFactor of each side by its pan
    factor give it, sample for sample, in one pass. `left` and `right` are distinct. */
void spreadMonoWithGain(float* left, float* right, uint32_t n, float start, float end, bool ramp, float panLeft,
                        float panRight);
/** Adds to `left` and `right` what spreadMonoWithGain makes of `mono` (left untouched), sample
    for sample the same sums as spreading into buffers of their own and adding those, in one
    pass. */
void addMonoSpreadWithGain(const float* mono, float* left, float* right, uint32_t n, float start, float end,
                           bool ramp, float panLeft, float panRight);
/** A voice block's gain: a ramp from `start` towards `end` (flat when they are equal), and
    the pan factor of each side. Four floats, so that it is passed in registers. */
struct SNVoiceGain {
    float start = 1.0f;
    float end = 1.0f;
    float panLeft = 1.0f;
    float panRight = 1.0f;
};
/** The 16-bit frames a voice's block is read from, interleaved, and how: frame i for
    output i, or when `resampled` linearly interpolated at start + i * step. */
struct SNInt16Frames {
    const int16_t* samples = nullptr;
    uint32_t channels = 1; // 1 or 2
    uint32_t length = 0;   // frames
    bool resampled = false;
    float start = 0.0f;
    double step = 1.0;
    float* converted = nullptr; // room for `length` floats when resampled
};
/** A voice's block in one pass over its output (a resampled block's frames are converted
    into `converted` first), sample for sample what the separate passes give: each channel
    converted (convertInt16BufferToFloat) and, when resampled, resampleBuffer over the
    frames; then a mono block spread with its gain (spreadMonoWithGain with a ramp, or
    addMonoSpreadWithGain with `add`), or each stereo side multiplied by its ramp of start
    and end times its pan factor (multiplyBufferWithRamp) and, with `add`, added
    (addBuffersWithFactor by 1). */
void renderInt16Voice(const SNInt16Frames& frames, SNVoiceGain gain, float* left, float* right, uint32_t n, bool add);
/** a[i * strideA] *= b[i]. */
void multiplyBuffers(float* a, const float* b, uint32_t n, uint32_t strideA);
void atanBuffer(float* buf, uint32_t n);
void reverseBuffer(float* buf, uint32_t n, uint32_t stride);
void invertBuffer(float* buf, uint32_t n, uint32_t stride);
/** Clips to -limit..limit in place; NaN samples pass unchanged (nanCheckBuffer scrubs them). */
void clipBuffer(float* buf, uint32_t n, float limit);
/** Replaces NaN samples by 0; answers whether there was one. */
bool nanCheckBuffer(float* buf, uint32_t n);
/** Peak magnitude max(maximum, -minimum). */
float getBufferAbsMax(const float* buf, uint32_t n);
void getBufferMin(const float* buf, float* out, uint32_t n, uint32_t stride);
void getBufferMax(const float* buf, float* out, uint32_t n, uint32_t stride);
/** Largest magnitude times 2^-15 (-32768 gives 1.0). */
float getInt16BufferAbsMax(const int16_t* buf, uint32_t n);
/** Per channel of 1 or 2 interleaved channels, the smallest and largest sample times 2^-15
    (as getBufferMin and getBufferMax of the converted samples give them). */
void getInt16BufferMinMax(const int16_t* buf, uint32_t frames, uint32_t channels, float* lo, float* hi);

/** dst[i] = src linearly interpolated at positions[i] = start + i * step; positions at or
    beyond the last sample give the last sample (sources are read up to 2^24 frames).
    Nothing when start < 0. */
void resampleBuffer(const float* src, uint32_t srcLength, float* dst, uint32_t dstLength, float* positions,
                    float start, double step);
void interleaveBuffers(const float* left, const float* right, float* out, uint32_t n);
void deinterleaveBuffer(const float* in, float* left, float* right, uint32_t n);

/** Scaled by 2^15 into scratch, clipped to the int16 range, rounded to nearest. */
void convertFloatBufferToInt16(const float* src, float* scratch, int16_t* dst, uint32_t n);
/** Scaled by 2^23, clipped, truncated toward zero, 3 bytes per sample little-endian. */
void convertFloatBufferToInt24(const float* src, float* scratch, uint8_t* dst, uint32_t n);
/** Scaled by 2^31, clipped (saturating at INT32_MAX), rounded to nearest. */
void convertFloatBufferToInt32(const float* src, float* scratch, int32_t* dst, uint32_t n);
/** One of the three above for 16, 24 and 32 bits; other depths do nothing. */
void convertFloatBufferToInt(const float* src, float* scratch, void* dst, uint8_t bits, uint32_t n);
void convertInt16BufferToFloat(const int16_t* src, float* dst, uint32_t n, uint32_t stride);
/** One signed 3-byte little-endian sample every 3 * channels bytes. */
void convertInt24BufferToFloat(const uint8_t* src, float* dst, uint32_t n, uint8_t channels);
void convertInt32BufferToFloat(const int32_t* src, float* dst, uint32_t n, uint32_t stride);
/** One of the three above for 32, 24 and 16 bits (the stride is the channel count for 24). */
void convertIntBufferToFloat(const void* src, uint8_t bits, float* dst, uint32_t n, uint32_t stride);
/** 8.24 fixed point to float, the low 9 bits dropped. */
void convert824BufferToFloat(const int32_t* src, float* dst, uint32_t n);

/** Not audio thread. A zero-filled list: one mono buffer per channel, or one buffer of
    `channels` channels when interleaved, each of frames * bytesPerSample bytes (left
    uninitialised; NULL with size 0 for 0 bytes). *out is NULL when memory ran out. */
void allocateABL(platform::AudioBufferList** out, uint8_t channels, uint32_t bytesPerSample, bool interleaved,
                 uint32_t frames);
/** Not audio thread. Frees the data blocks and the list, and sets *abl to NULL. */
void freeABL(platform::AudioBufferList** abl);

/** djb2 over the bytes taken as signed chars, 32-bit wrap-around; NULL gives 0. */
uint32_t getHash(const char* string);

/** Not audio thread. Runs `block` at once on the main thread, else synchronously on the
    main queue (never from the main queue through another synchronous dispatch). */
void runOnMainThreadWithoutDeadlocking(const std::function<void()>& block);

} // namespace tonaro
