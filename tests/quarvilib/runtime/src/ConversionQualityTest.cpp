// Conversions up and back down measured against the analytic signal: signal-to-noise ratio of
// sines and a sweep in the pass band, and the same result per channel for every channel count.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/src/ZCOnTheFlySRC.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

constexpr double kPi = std::numbers::pi;

using Signal = std::function<double(double seconds)>;

std::vector<float> Convert(const std::vector<float>& input, int in, int out) {
    qr::ZCOnTheFlySRC src(in, out, qr::eSRCLongFilter, 1);
    std::vector<float> output(src.RateConvertLength(static_cast<int>(input.size())));
    src.Convert(input.data(), output.data(), static_cast<int>(input.size()), nullptr);
    return output;
}

/** Output j of a conversion lies at input time j·step - (H + 18). */
double DelayInInputSamples(int in, int out) {
    return qr::ZCOnTheFlySRC(in, out, qr::eSRCLongFilter).GetHalfLength() + 18.0;
}

/** SNR in dB of the round trip base -> other -> base, over the middle of the signal, with the
    best sub-sample shift within a hundredth of a sample. */
double RoundTripSnr(const Signal& signal, double seconds, int base, int other) {
    const int count = static_cast<int>(seconds * base);
    std::vector<float> input(count);
    for (int i = 0; i < count; ++i) input[i] = static_cast<float>(signal(static_cast<double>(i) / base));
    const auto back = Convert(Convert(input, base, other), other, base);
    const double delay = DelayInInputSamples(base, other) + DelayInInputSamples(other, base) * base / other;
    double best = 0.0;
    for (int shift = -20; shift <= 20; ++shift) {
        double signalPower = 0.0, noisePower = 0.0;
        const int first = count / 10 + static_cast<int>(delay), last = count - count / 10;
        for (int k = first; k < last; ++k) {
            const double expected = signal((k - delay + shift * 5e-4) / base);
            signalPower += expected * expected;
            noisePower += (back[k] - expected) * (back[k] - expected);
        }
        best = std::max(best, 10.0 * std::log10(signalPower / noisePower));
    }
    return best;
}

Signal Sine(double hz) {
    return [hz](double t) { return 0.5 * std::sin(2 * kPi * hz * t); };
}

/** An exponential sweep from f1 to f2 over the given seconds. */
Signal Sweep(double f1, double f2, double seconds) {
    const double rate = std::log(f2 / f1) / seconds;
    return [=](double t) { return 0.5 * std::sin(2 * kPi * f1 * (std::exp(rate * t) - 1.0) / rate); };
}

// A kernel that took the window at whole taps while the sinc moved with the phase, or read the
// phase to a thousandth of a sample, or a gain from out/in where the table step is rounded, stays
// between 54 and 77 dB here.
TEST(ConversionQualityTest, RoundTripsKeepTheSignalToNoiseRatioInThePassBand) {
    struct Case {
        int base, other;
        const char* signal;
        Signal make;
        double seconds, floorDb;
    };
    const Case cases[] = {
        {48000, 96000, "sweep 30 Hz to 16 kHz", Sweep(30, 16000, 1.0), 1.0, 90.0},
        {48000, 96000, "100 Hz", Sine(100), 0.3, 90.0},
        {48000, 96000, "10 kHz", Sine(10000), 0.3, 90.0},
        {48000, 96000, "18 kHz", Sine(18000), 0.3, 90.0},
        {44100, 48000, "sweep 30 Hz to 16 kHz", Sweep(30, 16000, 1.0), 1.0, 90.0},
        {44100, 48000, "100 Hz", Sine(100), 0.3, 90.0},
        {44100, 48000, "5 kHz", Sine(5000), 0.3, 90.0},
        {44100, 48000, "16 kHz", Sine(16000), 0.3, 90.0},
    };
    for (const auto& c : cases)
        EXPECT_GT(RoundTripSnr(c.make, c.seconds, c.base, c.other), c.floorDb) << c.base << " <-> " << c.other << ", "
                                                                               << c.signal;
}

TEST(ConversionQualityTest, EveryChannelCountGivesTheMonoResultPerChannel) {
    constexpr int kFrames = 2000;
    for (int channels = 2; channels <= qr::ZCOnTheFlySRC::kMaxChannels; ++channels) {
        std::vector<std::vector<float>> mono(channels);
        std::vector<float> frames(kFrames * channels);
        for (int ch = 0; ch < channels; ++ch) {
            std::vector<float> input(kFrames);
            for (int i = 0; i < kFrames; ++i) {
                input[i] = static_cast<float>(std::sin(i * 0.01 * (ch + 1)) * 0.5);
                frames[i * channels + ch] = input[i];
            }
            qr::ZCOnTheFlySRC src(44100, 48000, qr::eSRCLongFilter, 1);
            for (const float x : input) {
                src.ReadSample(x);
                for (int32_t consumed = 0; consumed == 0;) {
                    float y = 0.0f;
                    src.OutSample(consumed, &y);
                    mono[ch].push_back(y);
                }
            }
        }
        qr::ZCOnTheFlySRC src(44100, 48000, qr::eSRCLongFilter, channels);
        ASSERT_EQ(src.GetStatus(), qr::eNoErr);
        size_t produced = 0;
        for (int i = 0; i < kFrames; ++i) {
            src.ReadSample(&frames[i * channels]);
            for (int32_t consumed = 0; consumed == 0; ++produced) {
                float y[qr::ZCOnTheFlySRC::kMaxChannels];
                src.OutSample(consumed, y);
                for (int ch = 0; ch < channels; ++ch) ASSERT_EQ(y[ch], mono[ch][produced]) << channels << " " << ch;
            }
        }
        EXPECT_EQ(produced, mono[0].size());
    }
}

} // namespace
