/*
 * Checks the functions that scale, mix, pan, resample and convert sample buffers. Simple functions
 * are held against small tables worked out by hand. The combined ones are run beside a chain of
 * simpler passes, or a plain loop, and the two results are compared byte for byte. These chains
 * build on each other: the ramp and factor functions are the yardstick for the mono spread, the
 * mono spread for its adding form, and both for the 16-bit voice, so a change in an early function
 * can surface in a later test. Noise comes from fixed seeds, so each run sees the same samples.
 */
#include "Sonnery/SNBufferFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tonaro {
namespace {

// Compares unequal to everything, itself included, so a test that expects it to survive asks
// std::isnan instead of EXPECT_EQ.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Zero stays zero instead of becoming 1, an exact power is returned as it is, and 4097 goes up to
// 8192. 0x80000000 is the largest power of two a uint32_t holds, so nothing above it has a
// representable answer.
TEST(SNBufferFunctions, MakePowerOf2RoundsUpToAPowerOfTwo) {
    struct Case {
        uint32_t n, expected;
    } cases[] = {{0, 0}, {1, 1},       {2, 2},       {3, 4},
                 {5, 8}, {4096, 4096}, {4097, 8192}, {0x80000000u, 0x80000000u}};
    for (const Case& c : cases)
        EXPECT_EQ(makePowerOf2(c.n), c.expected) << c.n;
}

// Only the side the pan moves away from gets quieter, by 1 - |pan|: 0.25 gives left 0.75 and right
// 1, and -0.5 gives right 0.5. At 0.0005 that formula would give 0.9995, which EXPECT_FLOAT_EQ
// tells from 1, so pans this close to the centre have to count as centred.
TEST(SNBufferFunctions, ConvertPanFollowsTheLinearPanLaw) {
    struct Case {
        float pan, left, right;
    } cases[] = {{0.0f, 1, 1},      {0.0005f, 1, 1}, {-0.0005f, 1, 1}, {-0.5f, 1, 0.5f},
                 {0.25f, 0.75f, 1}, {1.0f, 0, 1},    {-1.0f, 1, 0}};
    for (const Case& c : cases) {
        // No expected gain is negative, so an output that convertPan leaves unwritten fails the
        // comparison.
        float l = -1, r = -1;
        convertPan(&l, &r, c.pan);
        EXPECT_FLOAT_EQ(l, c.left) << c.pan;
        EXPECT_FLOAT_EQ(r, c.right) << c.pan;
    }
}

// A NaN value ends at the lower bound, and a NaN bound acts as if it were absent: 0.5 with a NaN
// minimum and a maximum of 1 stays 0.5. Swapping the operands of a hand-written comparison could
// change either result.
TEST(SNBufferFunctions, ClampfIgnoresNaNOperands) {
    EXPECT_EQ(clampf(2.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(clampf(-2.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(clampf(0.25f, 0.0f, 1.0f), 0.25f);
    EXPECT_EQ(clampf(kNaN, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(clampf(0.5f, kNaN, 1.0f), 0.5f);
}

// The gain of frame i is start + i * (end - start) / length, so the end gain is not reached inside
// the block: 0 to 1 over 4 frames gives 0, 0.25, 0.5 and 0.75. The end gain is returned instead,
// and a caller that starts the next block with it continues the line without a jump or a repeated
// gain.
TEST(SNBufferFunctions, RampMultipliesByALinearGainAndAnswersTheEndGain) {
    struct Case {
        float start, end;
        std::vector<float> gains; // applied to a buffer of ones
        float returned;
    } cases[] = {
        {0.0f, 1.0f, {0.0f, 0.25f, 0.5f, 0.75f}, 1.0f},
        {1.0f, 0.5f, {1.0f, 0.875f, 0.75f, 0.625f}, 0.5f},
        {1.0f, 1.0f, {1, 1, 1, 1}, 1.0f},
        {0.0f, 0.0f, {0, 0, 0, 0}, 0.0f},
        {0.5f, 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}, 0.5f},
    };
    for (const Case& c : cases) {
        std::vector<float> buf(4, 1.0f);
        EXPECT_FLOAT_EQ(multiplyBufferWithRamp(buf.data(), 4, 1, c.start, c.end), c.returned);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(buf[i], c.gains[i]) << c.start << "->" << c.end << " @" << i;
    }
}

// The length counts frames, not floats. Four frames at stride 2 span all eight floats, and the
// gain advances once per frame, so slots 0, 2, 4 and 6 are scaled while the odd slots keep their
// 1.
TEST(SNBufferFunctions, StridedRampTouchesOnlyItsSamplesAndTwoChannelRampMatches) {
    std::vector<float> interleaved(8, 1.0f);
    multiplyBufferWithRamp(interleaved.data(), 4, 2, 0.0f, 1.0f);
    EXPECT_EQ(interleaved, (std::vector<float>{0, 1, 0.25f, 1, 0.5f, 1, 0.75f, 1}));

    // Opposite signs show that both channels get the same gain: at frame 2 it is 0.5, which makes
    // 2 into 1 and -2 into -1.
    std::vector<float> l(4, 2.0f), r(4, -2.0f);
    EXPECT_FLOAT_EQ(multiplyBuffersWithRamp(l.data(), r.data(), 4, 1, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(l[2], 1.0f);
    EXPECT_FLOAT_EQ(r[2], -1.0f);
}

// With nothing to work on, a ramp answers its start gain because no frame has advanced it, a peak
// answers 0 and the NaN check answers false. The calls share one buffer that is inspected at the
// end, so a stray write by one of them shows there.
TEST(SNBufferFunctions, MissingPointersZeroLengthsAndStridesAreNoOps) {
    // The NaN lies past the two samples that the calls below name at most. A nanCheckBuffer that
    // ignored its zero length would replace it with 0. It is missing from `before` because
    // EXPECT_EQ could not match it.
    std::vector<float> buf = {0.5f, -0.5f, kNaN};
    const std::vector<float> before = {0.5f, -0.5f};
    // No sample has this value, so it shows that getBufferMin and getBufferMax leave the result
    // alone, where a 0 could be mistaken for an answer.
    float out = 7.0f;
    EXPECT_EQ(multiplyBufferWithRamp(nullptr, 4, 1, 0.3f, 1.0f), 0.3f);
    EXPECT_EQ(multiplyBufferWithRamp(buf.data(), 0, 1, 0.3f, 1.0f), 0.3f);
    EXPECT_EQ(multiplyBufferWithRamp(buf.data(), 2, 0, 0.3f, 1.0f), 0.3f);
    EXPECT_EQ(multiplyBuffersWithRamp(buf.data(), nullptr, 2, 1, 0.3f, 1.0f), 0.3f);
    multiplyBufferByFactor(buf.data(), 2, 0, 0.0f);
    multiplyBufferByFactor(buf.data(), 0, 1, 0.0f);
    addBuffers(buf.data(), nullptr, buf.data(), 2);
    addBuffersWithFactor(nullptr, buf.data(), 2, 1.0f);
    // Source and destination are the same samples here, so an add that ignored the factor of 0
    // would double them.
    addBuffersWithFactor(buf.data(), buf.data(), 2, 0.0f);
    invertBuffer(buf.data(), 2, 0);
    getBufferMin(buf.data(), &out, 0, 1);
    getBufferMax(buf.data(), &out, 2, 0);
    EXPECT_EQ(out, 7.0f);
    EXPECT_EQ(getBufferAbsMax(nullptr, 3), 0.0f);
    EXPECT_EQ(getBufferAbsMax(buf.data(), 0), 0.0f);
    EXPECT_EQ(getInt16BufferAbsMax(nullptr, 3), 0.0f);
    EXPECT_FALSE(nanCheckBuffer(nullptr, 3));
    EXPECT_FALSE(nanCheckBuffer(buf.data(), 0));
    convertFloatBufferToInt16(buf.data(), nullptr, nullptr, 2);
    // The dispatchers convert 16, 24 and 32 bits; 8 and 12 must write nothing. The same buffer
    // serves as source, scratch and destination, so even a write to the scratch would show.
    convertFloatBufferToInt(buf.data(), buf.data(), buf.data(), 8, 2);
    convertIntBufferToFloat(buf.data(), 12, buf.data(), 2, 1);
    // With a destination length of 0 neither samples nor positions may be written, and both
    // outputs point at buf.
    resampleBuffer(buf.data(), 2, buf.data(), 0, buf.data(), 0.0f, 1.0);
    EXPECT_EQ(buf[0], before[0]);
    EXPECT_EQ(buf[1], before[1]);
    EXPECT_TRUE(std::isnan(buf[2]));
    EXPECT_EQ(getHash(nullptr), 0u);
}

// The add takes the source first and the destination second and computes dst + src * factor, so 1
// + 1 * 0.5 is 1.5. The multiply works in place.
TEST(SNBufferFunctions, FactorsAddAndMultiply) {
    std::vector<float> dst = {1, 2, 3};
    const std::vector<float> src = {1, 1, 1};
    addBuffersWithFactor(src.data(), dst.data(), 3, 0.5f);
    EXPECT_EQ(dst, (std::vector<float>{1.5f, 2.5f, 3.5f}));
    multiplyBufferByFactor(dst.data(), 2, 2, 2.0f); // samples 0 and 2
    EXPECT_EQ(dst, (std::vector<float>{3, 2.5f, 7}));
    // A factor of 0 clears the samples here, whereas in the add it leaves the destination as it
    // was.
    multiplyBufferByFactor(dst.data(), 3, 1, 0.0f);
    EXPECT_EQ(dst, (std::vector<float>{0, 0, 0}));
}

// Clipping passes NaN through on purpose of the pair: nanCheckBuffer can then find it, replace it
// with 0 and report it by returning true. If the clip turned NaN into a limit, a full-scale sample
// would remain that the later check could not recognise.
TEST(SNBufferFunctions, ClipLeavesNaNForTheScrubAndNanCheckReplacesIt) {
    std::vector<float> buf = {2.0f, -3.0f, 0.5f, kNaN};
    clipBuffer(buf.data(), 4, 1.0f);
    EXPECT_EQ(buf[0], 1.0f);
    EXPECT_EQ(buf[1], -1.0f);
    EXPECT_EQ(buf[2], 0.5f);
    EXPECT_TRUE(std::isnan(buf[3]));
    EXPECT_TRUE(nanCheckBuffer(buf.data(), 4));
    EXPECT_EQ(buf[3], 0.0f);

    std::vector<float> clean = {0.1f, -0.2f};
    EXPECT_FALSE(nanCheckBuffer(clean.data(), 2));
    EXPECT_EQ(clean, (std::vector<float>{0.1f, -0.2f}));
}

// The NaN does not spoil the peak: the largest magnitude of the other samples is 0.75, and it
// comes from a negative one.
TEST(SNBufferFunctions, PeaksAndExtremes) {
    const std::vector<float> buf = {0.25f, -0.75f, 0.5f, kNaN};
    EXPECT_FLOAT_EQ(getBufferAbsMax(buf.data(), 4), 0.75f);
    float lo = 0, hi = 0;
    // These extremes keep their sign, unlike the peak above. Both calls stop short of the NaN at
    // index 3.
    getBufferMin(buf.data(), &lo, 3, 1);
    getBufferMax(buf.data(), &hi, 2, 2); // 0.25 and 0.5
    EXPECT_FLOAT_EQ(lo, -0.75f);
    EXPECT_FLOAT_EQ(hi, 0.5f);
    // The magnitude of -32768 is 32768, which an int16_t cannot hold, so it has to be taken in a
    // wider type. Divided by 32768 it is exactly 1.
    const std::vector<int16_t> ints = {100, -32768, 200};
    EXPECT_EQ(getInt16BufferAbsMax(ints.data(), 3), 1.0f);
}

// Searching the integers has to give what converting first and searching the floats gives. Exact
// equality is a fair demand, since a 16-bit value divided by 32768 loses nothing in a float.
TEST(SNBufferFunctions, Int16MinMaxEqualsTheExtremesOfTheConvertedSamples) {
    // Lengths below, at and past the vector width, extremes at either end and in the tail.
    for (const uint32_t channels : {1u, 2u})
        for (const uint32_t frames : {1u, 7u, 8u, 16u, 17u, 1000u, 1031u}) {
            SCOPED_TRACE(::testing::Message() << channels << " ch, " << frames << " frames");
            std::vector<int16_t> ints(size_t(frames) * channels);
            // Each combination starts its noise elsewhere but repeatably: 7 frames of 2 channels
            // start from 7 * 7919 + 2 = 55435.
            uint32_t seed = frames * 7919u + channels;
            for (auto& x : ints) {
                // Unsigned overflow wraps by definition, which this generator relies on. The upper
                // 16 bits are used because the low bits of such a generator repeat after short
                // periods.
                seed = seed * 1664525u + 1013904223u;
                x = int16_t(seed >> 16);
            }
            ints.front() = 32767;
            // Written second, so with one frame of one channel, where front and back are the same
            // element, -32768 is what remains.
            ints.back() = -32768;
            std::vector<float> samples(ints.size());
            // Converted as one channel of frames * channels samples, which keeps the interleaving.
            // The loop below then picks a channel by offset and stride.
            convertInt16BufferToFloat(ints.data(), samples.data(), uint32_t(ints.size()), 1);
            float lo[2] = {}, hi[2] = {};
            getInt16BufferMinMax(ints.data(), frames, channels, lo, hi);
            for (uint32_t ch = 0; ch < channels; ++ch) {
                float expectedLo = 0, expectedHi = 0;
                getBufferMin(samples.data() + ch, &expectedLo, frames, channels);
                getBufferMax(samples.data() + ch, &expectedHi, frames, channels);
                EXPECT_EQ(lo[ch], expectedLo) << "channel " << ch;
                EXPECT_EQ(hi[ch], expectedHi) << "channel " << ch;
            }
        }
    // A null source and a channel count of 3 must both leave the results alone. The same array is
    // passed for minimum and maximum, so a write to its first slot through either one shows. The
    // temporary vector lives until the end of the full expression and so outlasts the call.
    float untouched[2] = {5, 5};
    getInt16BufferMinMax(nullptr, 4, 1, untouched, untouched);
    getInt16BufferMinMax(std::vector<int16_t>(12).data(), 4, 3, untouched, untouched);
    EXPECT_EQ(untouched[0], 5.0f);
}

TEST(SNBufferFunctions, ReverseInvertAtanAndInterleave) {
    // The 9s belong to the other channel at stride 2 and must neither move nor change sign.
    std::vector<float> buf = {1, 9, 2, 9, 3, 9};
    reverseBuffer(buf.data(), 3, 2);
    EXPECT_EQ(buf, (std::vector<float>{3, 9, 2, 9, 1, 9}));
    invertBuffer(buf.data(), 3, 2);
    EXPECT_EQ(buf, (std::vector<float>{-3, 9, -2, 9, -1, 9}));
    std::vector<float> one = {1.0f};
    atanBuffer(one.data(), 1);
    EXPECT_FLOAT_EQ(one[0], std::atan(1.0f));

    const std::vector<float> l = {1, 2}, r = {-1, -2};
    std::vector<float> inter(4), l2(2), r2(2);
    interleaveBuffers(l.data(), r.data(), inter.data(), 2);
    EXPECT_EQ(inter, (std::vector<float>{1, -1, 2, -2}));
    deinterleaveBuffer(inter.data(), l2.data(), r2.data(), 2);
    EXPECT_EQ(l2, l);
    EXPECT_EQ(r2, r);
}

// Since each source value equals its index, an interpolated sample equals its position until the
// last index, 3. Positions 3.5 and 4.25 lie past it and give 3, but they are still reported as
// they are, not limited.
TEST(SNBufferFunctions, ResampleInterpolatesLinearlyAndHoldsTheLastSample) {
    const std::vector<float> src = {0, 1, 2, 3};
    std::vector<float> dst(6), positions(6);
    resampleBuffer(src.data(), 4, dst.data(), 6, positions.data(), 0.5f, 0.75);
    EXPECT_EQ(positions, (std::vector<float>{0.5f, 1.25f, 2.0f, 2.75f, 3.5f, 4.25f}));
    EXPECT_EQ(dst, (std::vector<float>{0.5f, 1.25f, 2.0f, 2.75f, 3.0f, 3.0f}));

    std::vector<float> untouched(2, 7.0f);
    // A negative start is refused as a whole and the destination keeps its values. This differs
    // from positions that turn negative through a negative step, which give the first sample.
    resampleBuffer(src.data(), 4, untouched.data(), 2, positions.data(), -1.0f, 1.0);
    EXPECT_EQ(untouched, (std::vector<float>{7, 7}));
}

/** The per-sample resampling loop the engine used to run, kept as the reference. */
void resampleOneByOne(const float* src, uint32_t srcLength, float* dst, uint32_t dstLength, float* positions,
                      float start, double step) {
    // Needs a srcLength of at least 1: the subtraction is unsigned and would wrap at 0, and src[0]
    // is read without a check.
    const float last = float(srcLength - 1);
    for (uint32_t i = 0; i < dstLength; ++i) {
        // Each position is worked out from i in double and rounded once, so no error builds up as
        // it would when adding step frame by frame. Code that works in chunks must follow the same
        // formula to give the same bits.
        const float position = float(double(start) + double(i) * step);
        positions[i] = position;
        // The negated comparison also catches a NaN position, for which every ordered comparison
        // is false. Written as position <= 0 it would let NaN through to the integer conversion
        // below, which is undefined for it.
        if (!(position > 0.0f)) {
            dst[i] = src[0];
        } else if (position >= last) {
            // Holding the last sample also keeps index + 1 inside the source and keeps huge
            // positions, such as those of a step of 1e30, away from the conversion to uint32_t.
            dst[i] = src[srcLength - 1];
        } else {
            // The position is above 0 and below the last index here, so cutting it off rounds down
            // and index + 1 exists. Position 2.75 gives index 2 and frac 0.75.
            const uint32_t index = uint32_t(position);
            const float frac = position - float(index);
            dst[i] = src[index] + frac * (src[index + 1] - src[index]);
        }
    }
}

TEST(SNBufferFunctions, ResampleGivesTheSamplesOfTheOneByOneLoopBitForBit) {
    // Worked example: 64 samples read from 60 in steps of 0.25 reach the last index, 63, at frame
    // 12, so 188 of the 200 frames hold the last sample. A step of 0 repeats one position, and a
    // NaN step makes each position NaN, which gives the first sample throughout.
    struct Case {
        uint32_t srcLength, dstLength;
        float start;
        double step;
    } cases[] = {
        {4096, 256, 0.0f, 1.07},      {4096, 4096, 17.3f, 0.93},
        {1000, 333, 2.5f, 1.0 / 3.0}, {300, 300, 0.0f, 1.0},
        {64, 200, 3.75f, 0.5},        {64, 200, 60.0f, 0.25}, // runs past the end
        {2, 9, 0.0f, 0.125},          {1, 5, 0.0f, 0.7},
        {50, 40, 0.0f, -0.5}, // before the start
        {50, 40, 10.0f, 0.0},         {50, 40, 0.0f, std::nan("")},
        {20, 7, 0.0f, 1e30},          {5000, 70000, 0.01f, 0.0711}, // more than one chunk of positions
        {4096, 251, 0.3f, 1.9},       {4096, 300, 1.0f, 2.5},
        {100, 123, 0.0f, 0.9}, // wider steps, the end
        {9, 40, 0.1f, 0.3},    {8, 20, 0.0f, 0.9},    {17, 64, 0.5f, 0.99}, // windows at the end
        {16, 20, 0.0f, 1.5},   {15, 20, 0.0f, 1.5},
    };
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // seed >> 8 lies between 0 and 2^24 - 1; taking off 2^23 and dividing by it gives values
        // from -1 up to just under 1. Integers of this size are exact in a float.
        return float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
    };
    for (const Case& c : cases) {
        std::vector<float> src(c.srcLength);
        for (float& v : src)
            v = next();
        // At position 0 an interpolation could compute -0.0 + 0.0, which is 0.0. The two compare
        // equal as floats but differ in memcmp.
        src.front() = -0.0f; // the ends are copied, not interpolated
        // Interpolated samples stay between -1 and 1, so a 9 left in dst marks a frame that was
        // not written.
        std::vector<float> dst(c.dstLength, 9.0f), positions(c.dstLength, 9.0f);
        std::vector<float> expectedDst(c.dstLength, 9.0f), expectedPositions(c.dstLength, 9.0f);
        resampleBuffer(src.data(), c.srcLength, dst.data(), c.dstLength, positions.data(), c.start, c.step);
        resampleOneByOne(src.data(), c.srcLength, expectedDst.data(), c.dstLength, expectedPositions.data(),
                         c.start, c.step);
        EXPECT_EQ(std::memcmp(dst.data(), expectedDst.data(), dst.size() * sizeof(float)), 0)
            << c.srcLength << " " << c.start << " " << c.step;
        // Comparing bytes also works for the NaN step, whose positions would fail an ordinary
        // float comparison even when they are alike.
        EXPECT_EQ(std::memcmp(positions.data(), expectedPositions.data(), dst.size() * sizeof(float)), 0)
            << c.srcLength << " " << c.start << " " << c.step;
    }
}

/** Gains, ramps and pans of a mono block spread to two channels. */
struct MonoSpreadCase {
    float start, end;
    // When false, `start` is a flat gain and `end` is ignored: the case 0.7, 0.9, false plays at
    // 0.7 throughout.
    bool ramp;
    // Multiplied in after the gain. A negative value inverts its side, as -0.5 does in one case.
    float panLeft, panRight;
};
// Shared by the two mono spread tests. The flat gain of -0.0 matters because it flips the sign of
// each zero it produces, which the byte comparison sees.
const MonoSpreadCase kMonoSpreadCases[] = {
    {0.8f, 0.3f, true, 1.0f, 1.0f},   {0.0f, 0.7f, true, 0.4f, 1.0f},  {0.5f, 0.5f, true, 1.0f, 0.25f},
    {1.0f, 1.0f, true, 0.6f, 1.0f},   {0.0f, 0.0f, true, 1.0f, 1.0f},  {0.7f, 0.9f, false, 1.0f, 0.0f},
    {1.0f, 0.2f, false, 0.0f, 0.5f},  {0.0f, 1.0f, false, 0.3f, 0.8f}, {-0.0f, 1.0f, false, 1.0f, -0.5f},
    {0.33f, 0.66f, true, 0.0f, 0.0f},
};

// The reference multiplies by the gain in one pass and by the pan in the next. Each product is
// rounded, so (x * gain) * pan can differ in its last bit from x * (gain * pan), and the combined
// function must keep the first order.
TEST(SNBufferFunctions, MonoSpreadGivesTheSamplesOfTheSeparatePassesBitForBit) {
    constexpr uint32_t kFrames = 67; // not a whole number of vector steps
    std::vector<float> mono(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i)
        mono[i] = std::sin(float(i) * 0.7f) * (i % 5 == 0 ? -1.0f : 0.9f);
    // Adding 0.0 to a negative zero gives a positive one, so a needless addition on the way would
    // show in the bytes.
    mono[3] = -0.0f;
    for (const MonoSpreadCase& c : kMonoSpreadCases) {
        // `left` is the mono input as well as the left output. `right` starts at 9 to show that it
        // is overwritten, not added to.
        std::vector<float> left = mono, right(kFrames, 9.0f);
        spreadMonoWithGain(left.data(), right.data(), kFrames, c.start, c.end, c.ramp, c.panLeft, c.panRight);
        std::vector<float> expectedLeft = mono, expectedRight(kFrames);
        if (c.ramp)
            multiplyBufferWithRamp(expectedLeft.data(), kFrames, 1, c.start, c.end);
        else
            multiplyBufferByFactor(expectedLeft.data(), kFrames, 1, c.start);
        // Copied after the gain but before the left pan; one step later the right side would carry
        // both pans.
        expectedRight = expectedLeft;
        multiplyBufferByFactor(expectedLeft.data(), kFrames, 1, c.panLeft);
        multiplyBufferByFactor(expectedRight.data(), kFrames, 1, c.panRight);
        EXPECT_EQ(std::memcmp(left.data(), expectedLeft.data(), kFrames * sizeof(float)), 0)
            << c.start << " " << c.end << " " << c.ramp << " " << c.panLeft;
        EXPECT_EQ(std::memcmp(right.data(), expectedRight.data(), kFrames * sizeof(float)), 0)
            << c.start << " " << c.end << " " << c.ramp << " " << c.panRight;
    }
}

// Here the mono block is only read, and each bus receives its product as a separate, rounded
// addition. Fusing the last multiplication with the add would round once instead of twice and
// could change the last bit.
TEST(SNBufferFunctions, AddedMonoSpreadGivesTheSumsOfSpreadingAndAddingBitForBit) {
    constexpr uint32_t kFrames = 67;
    std::vector<float> mono(kFrames), bus(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) {
        mono[i] = std::sin(float(i) * 0.7f) * (i % 5 == 0 ? -1.0f : 0.9f);
        // A negative zero on the bus becomes 0.0 once 0.0 is added. A version that left out the
        // add for a silent side would keep the sign and differ from the reference.
        bus[i] = i % 7 == 0 ? -0.0f : std::cos(float(i) * 0.3f); // what other voices left there
    }
    for (const MonoSpreadCase& c : kMonoSpreadCases) {
        std::vector<float> left = bus, right = bus;
        addMonoSpreadWithGain(mono.data(), left.data(), right.data(), kFrames, c.start, c.end, c.ramp, c.panLeft,
                              c.panRight);
        std::vector<float> spreadLeft = mono, spreadRight(kFrames), expectedLeft = bus, expectedRight = bus;
        spreadMonoWithGain(spreadLeft.data(), spreadRight.data(), kFrames, c.start, c.end, c.ramp, c.panLeft,
                           c.panRight);
        addBuffersWithFactor(spreadLeft.data(), expectedLeft.data(), kFrames, 1.0f);
        addBuffersWithFactor(spreadRight.data(), expectedRight.data(), kFrames, 1.0f);
        EXPECT_EQ(std::memcmp(left.data(), expectedLeft.data(), kFrames * sizeof(float)), 0)
            << c.start << " " << c.end << " " << c.ramp << " " << c.panLeft;
        EXPECT_EQ(std::memcmp(right.data(), expectedRight.data(), kFrames * sizeof(float)), 0)
            << c.start << " " << c.end << " " << c.ramp << " " << c.panRight;
    }
}

/** A voice's block of 16-bit frames: how it is read, its gain and pan, and whether it is
    added to what the bus holds. */
struct Int16VoiceCase {
    // `length` is the number of frames in the source and `n` the number to render. Without
    // resampling n must not exceed length, because the first n frames are copied as they are.
    uint32_t channels, length, n;
    bool resampled;
    // Position of the first output frame and the distance to the next, both in source frames. The
    // reference uses them only when `resampled` is set.
    float start;
    double step;
    SNVoiceGain gain;
    bool add;
};
// Worked example: 9 frames read from 0.1 in steps of 0.3 stand at 7.9 on frame 26 and at 8.2 on
// frame 27. That is past the last index, 8, so the remaining 13 of 40 frames hold the last sample.
const Int16VoiceCase kInt16VoiceCases[] = {
    // straight: flat, ramps, silent, pans at their extremes
    {1, 67, 67, false, 0, 1, {0.8f, 0.8f, 1, 1}, false},
    {1, 67, 67, false, 0, 1, {0.2f, 0.9f, 1, 0.3f}, true},
    {1, 64, 64, false, 0, 1, {1, 1, 0, 1}, false},
    {1, 64, 64, false, 0, 1, {0.5f, 0.1f, 1, 0}, true},
    {1, 64, 64, false, 0, 1, {0, 0, 1, 1}, false},
    {1, 64, 64, false, 0, 1, {0, 0, 0.7f, 0}, true},
    {1, 64, 64, false, 0, 1, {0, 0.6f, 0, 0}, false},
    {2, 67, 67, false, 0, 1, {0.8f, 0.8f, 1, 1}, false},
    {2, 64, 64, false, 0, 1, {0.3f, 0.7f, 0.4f, 1}, true},
    {2, 64, 64, false, 0, 1, {1, 1, 1, 0}, false},
    {2, 64, 64, false, 0, 1, {0, 0, 1, 1}, true},
    // resampled: narrow and wide steps, a step of 1, windows at the end, gathers
    {1, 58, 64, true, 0.25f, 0.8409, {0.7f, 0.6f, 0.8f, 1}, true},
    {1, 58, 64, true, 0.0f, 0.8409, {1, 1, 1, 1}, false},
    {1, 66, 64, true, 0.0f, 1.0, {0.4f, 0.4f, 1, 0.5f}, false},
    {1, 79, 67, true, 0.6f, 1.1892, {0.1f, 0.9f, 0, 1}, true},
    {1, 200, 64, true, 0.5f, 3.1, {0.9f, 0.2f, 1, 1}, false}, // wider than a window
    {1, 9, 40, true, 0.1f, 0.3, {1, 0.5f, 0.6f, 1}, true},    // runs past the end
    {1, 5, 24, true, 0.0f, 0.25, {0.5f, 0.5f, 1, 1}, false},  // shorter than a window
    {1, 58, 64, true, 0.25f, 0.8409, {0, 0, 1, 1}, true},
    {2, 58, 64, true, 0.25f, 0.8409, {0.7f, 0.6f, 0.8f, 1}, true},
    {2, 79, 67, true, 0.6f, 1.1892, {0.3f, 0.3f, 1, 0}, false},
    {2, 140, 64, true, 0.0f, 2.0, {0.2f, 0.8f, 0, 0.9f}, true},
    // long blocks: the ramp's later frames, and a step just below 1 whose windows fill up
    {2, 4100, 4096, false, 0, 1, {0.2f, 1, 1, 1}, false},
    {1, 4200, 4096, true, 0.999f, 0.99999, {0.1f, 0.9f, 1, 0.7f}, true},
};

/** What the separate passes make of a voice's 16-bit block (the reference). */
void renderInt16VoiceStepByStep(const std::vector<int16_t>& frames, const Int16VoiceCase& c, float* left,
                                float* right) {
    // Kept per channel: `channel` has the whole converted source, `played` the n frames that are
    // left after copying or resampling.
    std::vector<float> channel[2], played[2];
    for (uint32_t ch = 0; ch < c.channels; ++ch) {
        channel[ch].resize(c.length);
        // The offset picks the channel and the stride skips the other one. The length is in
        // frames, so it is the same for mono and stereo.
        convertInt16BufferToFloat(frames.data() + ch, channel[ch].data(), c.length, c.channels);
        played[ch].assign(c.n, 0.0f);
        if (c.resampled) {
            std::vector<float> positions(c.n);
            resampleBuffer(channel[ch].data(), c.length, played[ch].data(), c.n, positions.data(), c.start, c.step);
        } else {
            std::copy(channel[ch].begin(), channel[ch].begin() + c.n, played[ch].begin());
        }
    }
    const SNVoiceGain& g = c.gain;
    // Mono multiplies by gain and pan one after the other, while stereo multiplies the pan into
    // both ends of the ramp first. The two round differently, so the paths cannot be merged
    // without changing bits.
    if (c.channels == 1) {
        if (c.add) {
            addMonoSpreadWithGain(played[0].data(), left, right, c.n, g.start, g.end, true, g.panLeft, g.panRight);
            return;
        }
        // spreadMonoWithGain works in place, so the block goes into `left` first, replacing what
        // the bus held. The adding form above reads its source from elsewhere.
        std::copy(played[0].begin(), played[0].end(), left);
        spreadMonoWithGain(left, right, c.n, g.start, g.end, true, g.panLeft, g.panRight);
        return;
    }
    float* out[2] = {left, right};
    const float pan[2] = {g.panLeft, g.panRight};
    for (uint32_t ch = 0; ch < 2; ++ch) {
        // The pan scales each stereo channel on its own side and moves nothing across. A gain of
        // 0.3 to 0.7 with a left pan of 0.4 ramps the left from 0.12 to 0.28.
        multiplyBufferWithRamp(played[ch].data(), c.n, 1, g.start * pan[ch], g.end * pan[ch]);
        if (c.add)
            addBuffersWithFactor(played[ch].data(), out[ch], c.n, 1.0f);
        else
            std::copy(played[ch].begin(), played[ch].end(), out[ch]);
    }
}

TEST(SNBufferFunctions, Int16VoiceGivesTheSamplesOfTheSeparatePassesBitForBit) {
    uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return int16_t(seed >> 16);
    };
    for (const Int16VoiceCase& c : kInt16VoiceCases) {
        std::vector<int16_t> frames(size_t(c.length) * c.channels);
        for (int16_t& v : frames)
            v = next();
        // Noise could miss these values, so both extremes and a zero are planted. -32768 converts
        // to exactly -1, while 32767 stays just below 1.
        frames[0] = -32768;
        frames[frames.size() - 1] = 32767;
        frames[frames.size() / 2] = 0;
        std::vector<float> bus(c.n);
        for (uint32_t i = 0; i < c.n; ++i)
            bus[i] = i % 7 == 0 ? -0.0f : std::cos(float(i) * 0.3f); // what other voices left there
        std::vector<float> left = bus, right = bus, expectedLeft = bus, expectedRight = bus;
        // Working room for one channel's source frames, handed over in `read`. Its contents are
        // not compared afterwards.
        std::vector<float> converted(c.length, 9.0f);
        SNInt16Frames read{frames.data(), c.channels, c.length, c.resampled, c.start, c.step, converted.data()};
        renderInt16Voice(read, c.gain, left.data(), right.data(), c.n, c.add);
        renderInt16VoiceStepByStep(frames, c, expectedLeft.data(), expectedRight.data());
        EXPECT_EQ(std::memcmp(left.data(), expectedLeft.data(), c.n * sizeof(float)), 0)
            << c.channels << " channels, " << c.length << " frames, step " << c.step << ", gain " << c.gain.start
            << ".." << c.gain.end << ", pan " << c.gain.panLeft;
        EXPECT_EQ(std::memcmp(right.data(), expectedRight.data(), c.n * sizeof(float)), 0)
            << c.channels << " channels, " << c.length << " frames, step " << c.step << ", gain " << c.gain.start
            << ".." << c.gain.end << ", pan " << c.gain.panRight;
    }
}

// Samples are scaled by 32768, limited and then rounded: 1.0 becomes 32768 and is cut to 32767,
// and 3/65536 becomes 1.5 and rounds to 2. NaN gives 0.
TEST(SNBufferFunctions, FloatToInt16RoundsAndClips) {
    const std::vector<float> src = {1.0f, -1.0f, 0.5f, 2.0f, -2.0f, 0.0f, kNaN, 1.0f / 65536.0f * 3.0f};
    std::vector<float> scratch(src.size());
    std::vector<int16_t> dst(src.size());
    convertFloatBufferToInt16(src.data(), scratch.data(), dst.data(), uint32_t(src.size()));
    EXPECT_EQ(dst, (std::vector<int16_t>{32767, -32768, 16384, 32767, -32768, 0, 0, 2}));
}

TEST(SNBufferFunctions, FloatToInt16RoundsEverySampleAsLrint) {
    // Every sixteenth-step of the 16-bit range and past it, ties included.
    std::vector<float> src;
    // One step is a sixteenth of a 16-bit unit, so each half unit, where rounding is a tie, is hit
    // exactly. The range runs two units past each limit to include clipping. The steps stay far
    // below 2^24 and the divisors are powers of two, so the floats are exact.
    for (int32_t step = -16 * 32770; step <= 16 * 32770; ++step)
        src.push_back(float(step) / 16.0f / 32768.0f);
    std::vector<float> scratch(src.size());
    std::vector<int16_t> dst(src.size());
    convertFloatBufferToInt16(src.data(), scratch.data(), dst.data(), uint32_t(src.size()));
    for (size_t i = 0; i < src.size(); ++i) {
        // Limited before rounding, so that 32767.5 cannot round up to 32768, which an int16_t does
        // not hold.
        const float clipped = std::fmin(std::fmax(src[i] * 32768.0f, -32768.0f), 32767.0f);
        // lrint follows the current rounding mode, by default ties to even: 0.5 gives 0, 1.5 and
        // 2.5 both give 2. The assertion ends the test at the first mismatch instead of reporting
        // up to a million of them.
        ASSERT_EQ(dst[i], int16_t(std::lrint(clipped))) << src[i];
        // The scratch buffer must be left with the scaled and limited samples before rounding.
        ASSERT_EQ(scratch[i], clipped);
    }
}

// The scale is 2^23: 0.5 is 0x400000, stored as 00 00 40. 1.0 would be 0x800000, which reads as
// the most negative value, so it is limited to 0x7FFFFF, while -1.0 is 0x800000 itself.
TEST(SNBufferFunctions, FloatToInt24TruncatesAndPacksLittleEndian) {
    const std::vector<float> src = {0.5f, -1.0f, 1.0f, -0.5f};
    std::vector<float> scratch(4);
    std::vector<uint8_t> dst(12);
    convertFloatBufferToInt24(src.data(), scratch.data(), dst.data(), 4);
    EXPECT_EQ(dst,
              (std::vector<uint8_t>{0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0xC0}));
    // Truncation toward zero: 1.9 and -1.9 steps give 1 and -1.
    const std::vector<float> small = {1.9f / 8388608.0f, -1.9f / 8388608.0f};
    std::vector<float> out(2);
    convertFloatBufferToInt24(small.data(), scratch.data(), dst.data(), 2);
    convertInt24BufferToFloat(dst.data(), out.data(), 2, 1);
    // Multiplying by 2^23 turns the sample back into steps. Rounding as in the 16-bit conversion
    // would give 2 and -2 here.
    EXPECT_FLOAT_EQ(out[0] * 8388608.0f, 1.0f);
    EXPECT_FLOAT_EQ(out[1] * 8388608.0f, -1.0f);
}

TEST(SNBufferFunctions, FloatToInt32SaturatesAtFullScale) {
    const std::vector<float> src = {1.0f, -1.0f, 0.5f, 3.0f};
    std::vector<float> scratch(4);
    std::vector<int32_t> dst(4);
    convertFloatBufferToInt32(src.data(), scratch.data(), dst.data(), 4);
    // 1.0 scales to 2^31, one more than an int32_t holds, so it has to be limited before the
    // conversion. The minimum is written as a subtraction because 2147483648 does not fit an int
    // before the minus sign applies.
    EXPECT_EQ(dst, (std::vector<int32_t>{2147483647, -2147483647 - 1, 1073741824, 2147483647}));
}

TEST(SNBufferFunctions, IntegerRoundTripsThroughTheDispatchers) {
    // All are whole 16-bit steps, 0.123046875 being 4032/32768, so no depth has anything to round
    // or cut off. 1.0 would not come back, as it is limited on the way out.
    const std::vector<float> src = {0.0f, 0.5f, -0.5f, -1.0f, 0.123046875f};
    const uint32_t n = uint32_t(src.size());
    for (uint8_t bits : {16, 24, 32}) {
        std::vector<float> scratch(n), back(n);
        std::vector<uint8_t> raw(n * 4);
        convertFloatBufferToInt(src.data(), scratch.data(), raw.data(), bits, n);
        convertIntBufferToFloat(raw.data(), bits, back.data(), n, 1);
        for (uint32_t i = 0; i < n; ++i)
            EXPECT_FLOAT_EQ(back[i], src[i]) << int(bits) << " bits @" << i;
    }
}

// The third argument counts the samples written and the fourth is the distance between source
// samples: 2 and 2 read indices 0 and 2.
TEST(SNBufferFunctions, IntToFloatHonoursStrideAndChannels) {
    const std::vector<int16_t> i16 = {16384, 1, -32768, 2};
    std::vector<float> out(2);
    convertInt16BufferToFloat(i16.data(), out.data(), 2, 2);
    EXPECT_EQ(out, (std::vector<float>{0.5f, -1.0f}));
    std::vector<float> mono(4);
    convertInt16BufferToFloat(i16.data(), mono.data(), 4, 1);
    EXPECT_EQ(mono, (std::vector<float>{0.5f, 1.0f / 32768, -1.0f, 2.0f / 32768}));

    const std::vector<int32_t> i32 = {1073741824, 5, -1073741824, 5};
    convertInt32BufferToFloat(i32.data(), out.data(), 2, 2);
    EXPECT_EQ(out, (std::vector<float>{0.5f, -0.5f}));

    // Two interleaved 24-bit channels; read the first: 0x400000 and 0xC00000 (sign-extended).
    const std::vector<uint8_t> i24 = {0x00, 0x00, 0x40, 0x11, 0x11, 0x11, 0x00, 0x00, 0xC0, 0x11, 0x11, 0x11};
    // The stride is in samples, not bytes, so the second read begins at byte 2 * 3 = 6.
    convertInt24BufferToFloat(i24.data(), out.data(), 2, 2);
    EXPECT_EQ(out, (std::vector<float>{0.5f, -0.5f}));
}

// With 24 fraction bits, 1 << 23 is 0.5. Dropping nine bits leaves 15, so an extra 511 vanishes
// and 1 << 9 is the smallest step that survives, 1/32768.
TEST(SNBufferFunctions, Fixed824DropsTheLowNineBits) {
    const std::vector<int32_t> src = {1 << 23, -(1 << 24), (1 << 23) + 511, 1 << 9};
    std::vector<float> out(4);
    convert824BufferToFloat(src.data(), out.data(), 4);
    EXPECT_EQ(out, (std::vector<float>{0.5f, -1.0f, 0.5f, 1.0f / 32768.0f}));
}

// Separate channels get one buffer each, while interleaved ones share a single buffer: 3 channels
// * 8 bytes * 10 frames are 80 bytes. With 0 bytes per sample the list still exists, but its data
// pointers are null.
TEST(SNBufferFunctions, AllocateABLShapesTheListAndFreeClearsIt) {
    struct Case {
        uint8_t channels;
        uint32_t bytesPerSample;
        bool interleaved;
        uint32_t frames;
        uint32_t buffers, channelsPerBuffer, bytes;
    } cases[] = {{2, 4, false, 256, 2, 1, 1024}, {3, 8, true, 10, 1, 3, 80}, {2, 0, false, 256, 2, 1, 0}};
    for (const Case& c : cases) {
        platform::AudioBufferList* abl = nullptr;
        allocateABL(&abl, c.channels, c.bytesPerSample, c.interleaved, c.frames);
        ASSERT_NE(abl, nullptr);
        ASSERT_EQ(abl->mNumberBuffers, c.buffers);
        for (uint32_t i = 0; i < c.buffers; ++i) {
            EXPECT_EQ(abl->mBuffers[i].mNumberChannels, c.channelsPerBuffer);
            EXPECT_EQ(abl->mBuffers[i].mDataByteSize, c.bytes);
            EXPECT_EQ(abl->mBuffers[i].mData == nullptr, c.bytes == 0);
        }
        // Takes the address of the pointer so that it can set it to null, which is what turns the
        // second call into a no-op.
        freeABL(&abl);
        EXPECT_EQ(abl, nullptr);
        freeABL(&abl); // already freed: nothing
    }
}

// Each byte is added to 33 times the hash so far: "abc" goes 5381, 177670, 5863208, 193485963.
// Bytes from 0x80 up must count as negative even where plain char is unsigned, or the same text
// would hash differently between platforms.
TEST(SNBufferFunctions, GetHashIsDjb2OverSignedBytes) {
    EXPECT_EQ(getHash(""), 5381u);
    EXPECT_EQ(getHash("abc"), 193485963u);
    // 0xE9 counts as -23: 5381 * 33 - 23.
    EXPECT_EQ(getHash("\xE9"), 5381u * 33u - 23u);
}

} // namespace
} // namespace tonaro
