// The converter's set-up per rate pair and flags, its lengths, its refusals, its windows and
// the one-call converter.
#include "quarvilib/runtime/src/ZCOnTheFlySRC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/src/Bessel0.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

// Each row fixes what the constructor derives from a rate pair and flags, so a change to one of
// those derivations shows up as a named rate pair in the failure text.
TEST(ZCOnTheFlySRCTest, SetUpFollowsTheRatesAndFlags) {
    struct Case {
        int in, out, flags;
        // The rows fit two relations. The table size is (halfLength + 1) times the oversampling,
        // which is 1000, or 512 with flags 3: 56 * 1000 = 56000 and 18 * 512 = 9216. The table
        // step is the oversampling scaled by out/in when going down and left whole otherwise:
        // 44100/48000 * 1000 = 918.75, rounded to 919.
        int halfLength, tableSize, tableStep;
        double cutoff, gain;
    };
    // The cut-off is a fraction of half the lower rate of the pair, with a transition band taken
    // off: 21050 / 22050 = 0.954649 for 44100, 22000 / 24000 for 48000 and 32000 / 48000 for
    // 96000.
    const double c441 = (22050.0 - 1000) / 22050, c48 = (24000.0 - 2000) / 24000, c96 = (48000.0 - 16000) / 48000;
    const Case cases[] = {
        {44100, 48000, 1, 55, 56000, 1000, c441, c441},
        // Going down, the gain is the cut-off times the rounded table step over the oversampling.
        {48000, 44100, 1, 109, 110000, 919, c441, c441 * 0.919},
        {48000, 96000, 1, 101, 102000, 1000, c48, c48},
        {96000, 48000, 1, 101, 102000, 500, c48, c48 * 0.5},
        {96000, 192000, 1, 33, 34000, 1000, c96, c96},
        {44100, 44100, 2, 16, 17000, 1000, c441, c441},
        {44100, 48000, 3, 17, 9216, 512, 0.85, 0.85},
        {48000, 44100, 3, 17, 9216, 470, 0.85, 0.85 * 470 / 512},
    };
    for (const auto& c : cases) {
        qr::ZCOnTheFlySRC src(c.in, c.out, c.flags, 1);
        ASSERT_EQ(src.GetStatus(), qr::eNoErr) << c.in << "->" << c.out << " flags " << c.flags;
        EXPECT_EQ(src.GetHalfLength(), c.halfLength) << c.in << "->" << c.out << " flags " << c.flags;
        EXPECT_EQ(src.GetFilterLength(), 2 * c.halfLength + 1);
        // The lead is 16 frames more than the half length. The lengths and the latency in the
        // later tests build on it.
        EXPECT_EQ(src.GetLead(), c.halfLength + 16);
        EXPECT_EQ(src.GetTableSize(), c.tableSize) << c.in << "->" << c.out << " flags " << c.flags;
        EXPECT_EQ(src.GetTableStep(), c.tableStep) << c.in << "->" << c.out << " flags " << c.flags;
        EXPECT_NEAR(src.GetCutoff(), c.cutoff, 1e-12);
        EXPECT_NEAR(src.GetGain(), c.gain, 1e-12);
        // The step is how many input frames one output frame advances, so it is above 1 when the
        // rate goes down.
        EXPECT_DOUBLE_EQ(src.GetStep(), static_cast<double>(c.in) / c.out);
    }
    // The correction depends on the lower of the two rates, whichever side it is on: 44100 as the
    // input here, 96000 as the output in the next line. For 64000 the pass band ends at 22000, and
    // 22000 / 32000 = 0.6875.
    EXPECT_NEAR(qr::ZCOnTheFlySRC::CalcCutoffCorrection(44100, 96000), 0.954649, 1e-6);
    EXPECT_NEAR(qr::ZCOnTheFlySRC::CalcCutoffCorrection(192000, 96000), 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(qr::ZCOnTheFlySRC::CalcCutoffCorrection(64000, 88200), 0.6875, 1e-12);
}

// The table holds one side of a sinc at 1000 entries per input frame. The window holds H + 1
// values rising towards the centre, so its peak sits at index 55 for this pair.
TEST(ZCOnTheFlySRCTest, TableIsTheSincAndWindowsPeakAtTheCentre) {
    qr::ZCOnTheFlySRC src(44100, 48000, 1, 1);
    const double* table = src.GetTable();
    const double a = src.GetCutoff() * std::numbers::pi / 1000;
    // At k = 0 the formula below would be 0 / 0, so the limit 1 has to be stored explicitly and is
    // checked exactly.
    EXPECT_EQ(table[0], 1.0);
    for (const int k : {1, 999, 1000, 30000, 55999}) EXPECT_NEAR(table[k], std::sin(k * a) / (k * a), 1e-15) << k;
    const double* window = src.GetWindow();
    EXPECT_EQ(window[55], 1.0);
    // A Kaiser window is the Bessel function of a falling argument over its value at the centre.
    // At the edge the argument is 0 and the numerator 1, which leaves 1 / Bessel0(20).
    EXPECT_NEAR(window[0], 1.0 / qr::Bessel0(20.0), 1e-12);
    for (int i = 1; i <= 55; ++i) EXPECT_GE(window[i], window[i - 1]) << i;
}

// The kernel's gain is the same at every phase: a constant comes out at its value, whatever the
// phase of each output, up and down.
TEST(ZCOnTheFlySRCTest, AConstantComesOutAtItsValueAtEveryPhase) {
    const int rates[][2] = {{44100, 48000}, {48000, 44100}, {96000, 48000}, {22050, 96000}, {88200, 44100}};
    for (const auto& rate : rates) {
        qr::ZCOnTheFlySRC src(rate[0], rate[1], qr::eSRCLongFilter, 1);
        ASSERT_EQ(src.GetStatus(), qr::eNoErr);
        const std::vector<float> input(4000, 0.5f);
        std::vector<float> output(src.RateConvertLength(4000));
        const int32_t produced = src.Convert(input.data(), output.data(), 4000, nullptr);
        // Away from the two ends, where the filter reaches the silence around the input.
        double worst = 0.0;
        // The second quarter of the output lies far enough from both ends for the whole filter to
        // rest on the constant. Taking the worst sample gives one failure per rate pair instead of
        // thousands.
        for (int32_t j = produced / 4; j < produced / 2; ++j) worst = std::max(worst, std::fabs(output[j] - 0.5));
        EXPECT_LT(worst, 2e-6) << rate[0] << " -> " << rate[1];
    }
}

/** Kaiser windows of the other types, by the Bessel function's own series. */
TEST(ZCOnTheFlySRCTest, BesselFunctionAgreesWithItsSeries) {
    // Zero must give exactly the series' first term, and the negative argument checks that the
    // function is even, since the series uses x only squared.
    for (const double x : {0.0, 0.5, 3.7, 3.8, 8.5, 20.0, -2.0}) {
        double term = 1.0, sum = 1.0;
        for (int k = 1; k < 200; ++k) {
            // Each term follows from the one before by the factor (x/2)^2 / k^2, which avoids
            // factorials. For x = 20 the terms stop growing at k = 10, so 200 of them leave no
            // visible remainder.
            term *= (x / 2) * (x / 2) / (k * k);
            sum += term;
        }
        // The tolerance is relative because the value grows steeply: Bessel0(20) is about 4.4e7,
        // where an absolute bound of 2e-7 would be finer than a double can resolve.
        EXPECT_NEAR(qr::Bessel0(x), sum, 2e-7 * sum) << x;
    }
}

// The three-argument constructor works out lengths without building a table, so it reports success
// while GetTable() is null. Callers use it to size buffers before converting.
TEST(ZCOnTheFlySRCTest, LengthsFollowTheRatesAndTheLead) {
    const qr::ZCOnTheFlySRC lengths(44100, 48000, 1);
    EXPECT_EQ(lengths.GetStatus(), qr::eNoErr);
    EXPECT_EQ(lengths.GetHalfLength(), 55);
    EXPECT_EQ(lengths.GetTable(), nullptr);
    // Even no input yields output, because the lead is flushed at both ends: 2 * (55 + 16) = 142
    // frames, times 48000/44100, rounded up to 155.
    EXPECT_EQ(lengths.RateConvertLength(0), static_cast<int>(std::ceil(48000.0 / 44100 * 2 * 71)));
    EXPECT_EQ(lengths.RateConvertLength(1000), static_cast<int>(std::ceil(48000.0 / 44100 * (1000 + 142))));
    // The reverse length takes the 142 frames off after the rounding, not before: ceil(918.75) -
    // 142 = 777.
    EXPECT_EQ(lengths.RateUnConvertLength(1000), static_cast<int>(std::ceil(44100.0 / 48000 * 1000)) - 142);
    EXPECT_EQ(qr::SampleRateConvertLength(1000, 44100, 48000, 1), lengths.RateConvertLength(1000));
    const qr::ZCOnTheFlySRC equal(48000, 48000, 1);
    // With equal rates the lead is left out of the lengths, so they are the identity in both
    // directions.
    EXPECT_EQ(equal.RateConvertLength(0), 0);
    EXPECT_EQ(equal.RateConvertLength(700), 700);
    EXPECT_EQ(equal.RateUnConvertLength(700), 700);
}

// At equal rates the samples still pass through the filter: they come back delayed by a whole
// number of frames and match to within 2e-4, not bit for bit. The output starts at 9 so that the
// leading zeros checked below must really have been written.
TEST(ZCOnTheFlySRCTest, EqualRatesDelayByTheLeadAndTwo) {
    constexpr int kCount = 2000;
    std::vector<float> input(kCount), output(kCount, 9.0f);
    for (int i = 0; i < kCount; ++i) input[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * i / 48000));
    int32_t latency = 0;
    // The three null pointers at the end are the table, window and ring; without them the call
    // provides its own storage.
    EXPECT_EQ(qr::RateConvertFIR(input.data(), output.data(), kCount, 48000, 48000, 1, &latency, nullptr, nullptr,
                                 nullptr),
              qr::eNoErr);
    const int halfLength = qr::ZCOnTheFlySRC(48000, 48000, 1).GetHalfLength();
    EXPECT_EQ(latency, halfLength + 18);
    // The first input reaches the filter's outermost tap after 18 outputs.
    for (int i = 0; i < 18; ++i) ASSERT_EQ(output[i], 0.0f) << i;
    // The output at i is centred on input i - latency and needs H inputs on each side. Starting 2H
    // after the latency keeps the jump from silence to signal out of the window. The end needs no
    // margin, as the latency exceeds H by 18.
    for (int i = latency + 2 * halfLength; i < kCount; ++i) ASSERT_NEAR(output[i], input[i - latency], 2e-4) << i;
}

// Covers the limits on channels, flags, rates and half length, and what a refused converter does
// when it is used anyway.
TEST(ZCOnTheFlySRCTest, RefusesWhatTheRingCannotHold) {
    qr::ZCOnTheFlySRC nine(44100, 48000, 1, 9);
    EXPECT_EQ(nine.GetStatus(), qr::eOutOfRangeNumber);
    qr::ZCOnTheFlySRC eight(44100, 48000, 1, 8);
    EXPECT_EQ(eight.GetStatus(), qr::eNoErr);
    qr::ZCOnTheFlySRC upward(8000, 96000, 1, 1);
    EXPECT_EQ(upward.GetStatus(), qr::eOutOfRangeNumber);
    // Each tuple breaks one argument: no channels, an unknown flags value, a zero input rate and a
    // very low input rate.
    for (const auto& [in, out, flags, channels] : {std::tuple{44100, 48000, 1, 0}, std::tuple{44100, 48000, 4, 1},
                                                  std::tuple{0, 48000, 1, 1}, std::tuple{1500, 48000, 1, 1}}) {
        qr::ZCOnTheFlySRC refused(in, out, flags, channels);
        EXPECT_EQ(refused.GetStatus(), qr::eOutOfRangeNumber) << in << " " << out << " " << flags << " " << channels;
    }
    // The ring holds the window's 2H + 1 frames, the lead and the newest frame for H up to 246.
    qr::ZCOnTheFlySRC longest(98200, 40000, 1, 1);
    EXPECT_EQ(longest.GetStatus(), qr::eNoErr);
    EXPECT_EQ(longest.GetHalfLength(), 246);
    const std::vector<float> constant(3000, 0.5f);
    std::vector<float> converted(longest.RateConvertLength(3000));
    longest.Convert(constant.data(), converted.data(), 3000, nullptr);
    // At 98200/40000 = 2.455 inputs per output, these outputs stand for inputs from about 982 to
    // 2453 of 3000, so the long window stays clear of the silence at both ends.
    for (size_t k = 400; k < 1000; ++k) ASSERT_NEAR(converted[k], 0.5f, 2e-3) << k;
    // One step past the limit. The lengths-only object still computes the half length 247; the
    // refusal comes when a converter that needs the ring is set up.
    EXPECT_EQ(qr::ZCOnTheFlySRC(98400, 40000, 1).GetHalfLength(), 247);
    EXPECT_EQ(qr::ZCOnTheFlySRC(98400, 40000, 1, 1).GetStatus(), qr::eOutOfRangeNumber);
    // A refused converter reads nothing and answers silence.
    float frame[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The frame has nine floats, one for each channel this converter was asked for.
    nine.ReadSample(frame);
    int32_t consumed = 0;
    nine.OutSample(consumed, frame);
    // A refused converter still reports one consumed frame, so a caller that advances by this
    // count does not stall.
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(frame[0], 0.0f);
    // Refused again on the same arguments, accepted after a good set-up.
    EXPECT_EQ(upward.Init(8000, 96000, 1, 1), qr::eOutOfRangeNumber);
    // The earlier refusal leaves nothing behind that blocks a later Init with good arguments.
    EXPECT_EQ(upward.Init(8000, 16000, 1, 1), qr::eNoErr);

    std::vector<float> input(100, 0.5f), output(qr::SampleRateConvertLength(100, 8000, 96000, 1), 3.0f);
    EXPECT_EQ(qr::RateConvertFIR(input.data(), output.data(), 100, 8000, 96000, 1, nullptr, nullptr, nullptr, nullptr),
              qr::eOutOfRangeNumber);
    // The one-call converter returns its error before touching the output, unlike OutSample above,
    // which writes silence.
    EXPECT_EQ(output[0], 3.0f);
}

// Goes from an unconfigured converter, through a refused preallocated set-up, to a comparison of
// caller-provided and internal storage.
TEST(ZCOnTheFlySRCTest, UnconfiguredAndPreallocatedStates) {
    qr::ZCOnTheFlySRC src;
    EXPECT_EQ(src.GetStatus(), qr::eSomeThingNotInitailzed);
    float out = 7.0f;
    // Without a set-up Convert produces 0 frames and leaves the output alone.
    EXPECT_EQ(src.Convert(&out, &out, 1, nullptr), 0);
    EXPECT_EQ(out, 7.0f);

    qr::ZCOnTheFlySRC sizes(48000, 44100, 1);
    // The caller must size the buffers for the rate pair: 110000 table entries for 48000 to 44100,
    // and H + 1 window values.
    std::vector<double> table(110000), window(sizes.GetHalfLength() + 1);
    std::vector<float> ring(qr::ZCOnTheFlySRC::kRingFloats);
    // One missing buffer refuses the whole set-up. The half length of 0 in the next check shows
    // that no partial configuration is kept.
    EXPECT_EQ(src.InitPreallocated(48000, 44100, 1, 1, table.data(), nullptr, ring.data()), qr::eMemNullPointer);
    EXPECT_EQ(src.GetHalfLength(), 0);

    constexpr int kCount = 3000;
    std::vector<float> input(kCount);
    for (int i = 0; i < kCount; ++i) input[i] = static_cast<float>(std::sin(i * 0.05) * 0.7);
    const int length = qr::SampleRateConvertLength(kCount, 48000, 44100, 1);
    std::vector<float> own(length), preallocated(length);
    int32_t latency = 0;
    EXPECT_EQ(qr::RateConvertFIR(input.data(), own.data(), kCount, 48000, 44100, 1, &latency, nullptr, nullptr, nullptr),
              qr::eNoErr);
    // The latency is counted in output frames: 127 input frames * 0.91875 = 116.68, rounded to
    // 117.
    EXPECT_EQ(latency, static_cast<int>(std::round(44100.0 / 48000 * (109 + 16 + 2))));
    EXPECT_EQ(qr::RateConvertFIR(input.data(), preallocated.data(), kCount, 48000, 44100, 1, nullptr, table.data(),
                                 window.data(), ring.data()),
              qr::eNoErr);
    // Both runs must agree bit for bit, since only the place of the storage differs.
    EXPECT_EQ(own, preallocated);
}

// Init with unchanged arguments clears the running state but keeps the table, which makes
// restarting a stream cheap. Both output vectors are allocated before the counter starts.
TEST(ZCOnTheFlySRCTest, InitWithTheSameArgumentsOnlyResetsAndConvertingAllocatesNothing) {
    constexpr int kCount = 4000;
    std::vector<float> input(kCount);
    for (int i = 0; i < kCount; ++i) input[i] = static_cast<float>(std::cos(i * 0.01));
    qr::ZCOnTheFlySRC src(44100, 48000, 1, 1);
    const double* table = src.GetTable();
    std::vector<float> first(src.RateConvertLength(kCount)), second(first.size());
    {
        const tonaro::testing::ThreadAllocationCount counted;
        EXPECT_EQ(src.Convert(input.data(), first.data(), kCount, nullptr), static_cast<int>(first.size()));
        EXPECT_EQ(counted.total(), 0u);
    }
    EXPECT_EQ(src.Init(44100, 48000, 1, 1), qr::eNoErr);
    // The same pointer shows that the table was neither freed nor allocated anew.
    EXPECT_EQ(src.GetTable(), table);
    src.Convert(input.data(), second.data(), kCount, nullptr);
    // The first run left its last input frames in the ring. Equality holds only if Init cleared
    // them and put the phase back to its start.
    EXPECT_EQ(first, second);

    src.Dispose();
    EXPECT_EQ(src.GetStatus(), qr::eSomeThingNotInitailzed);
    EXPECT_EQ(src.GetTable(), nullptr);
    EXPECT_EQ(src.GetHalfLength(), 0);
    EXPECT_EQ(src.Init(44100, 48000, 1, 1), qr::eNoErr);
    // Clearing the buffer keeps the final comparison from passing on the samples of the run before
    // Dispose.
    std::fill(second.begin(), second.end(), 0.0f);
    src.Convert(input.data(), second.data(), kCount, nullptr);
    EXPECT_EQ(first, second);
}

TEST(ZCOnTheFlySRCTest, GridStateAlignsThePhaseToAnInputSample) {
    qr::ZCOnTheFlySRC down(96000, 48000, 1, 1);
    EXPECT_EQ(down.InitGridState(3), 1); // 3 / 2 = 1.5: half an output on, one whole input skipped
    EXPECT_EQ(down.GetPhase(), 0.0);
    qr::ZCOnTheFlySRC up(48000, 96000, 1, 1);
    EXPECT_EQ(up.InitGridState(3), 0);
    EXPECT_EQ(up.GetPhase(), 0.0);
    qr::ZCOnTheFlySRC odd(44100, 48000, 1, 1);
    odd.InitGridState(5);
    const double position = 5 / 0.91875;
    // The expected phase is the distance to the next whole position, scaled back by the rate
    // ratio: 5 / 0.91875 = 5.4422, the next whole number is 6, and 6 * 0.91875 - 5 = 0.5125.
    EXPECT_NEAR(odd.GetPhase(), 0.91875 * (std::ceil(position) - position), 1e-12);
}

} // namespace
