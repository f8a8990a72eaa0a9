/*
 * Checks the FFT against a slow double-precision DFT that serves as the reference. Seeded noise
 * goes through both, and the spectra are compared bin by bin within a tolerance that grows with
 * the size. RealFft::make gives null for a size it does not take, and transform reports by its
 * result whether it ran. The remaining tests pin the factor order, the unscaled round trip and the
 * limit on transforms that are given no work buffer.
 */
#include "brimvale/effects/beatloom/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using namespace Brimvale::Beatloom;

namespace {

using Kind = RealFft::Kind;
using Direction = RealFft::Direction;

// The fixed seed makes the values repeat from run to run, so a failure can be reproduced.
std::vector<float> noise(size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (float& v : values) {
        v = uniform(generator);
    }
    return values;
}

// Direct DFT of n complex values (interleaved), sign -1 forward.
std::vector<std::complex<double>> dft(const std::vector<std::complex<double>>& x, int sign) {
    const size_t n = x.size();
    std::vector<std::complex<double>> y(n);
    for (size_t k = 0; k < n; ++k) {
        for (size_t j = 0; j < n; ++j) {
            // The product j * k is reduced modulo n before the division, which keeps the angle
            // within one turn and so keeps its precision. For n = 4 and j = k = 3, 9 % 4 = 1 gives
            // a quarter turn.
            const double angle = sign * 2.0 * M_PI * static_cast<double>(j * k % n) / static_cast<double>(n);
            y[k] += x[j] * std::polar(1.0, angle);
        }
    }
    return y;
}

// Size 15 is refused as a real transform but taken as a complex one, because a real size must also
// be even. 14 and 22 are even but leave the factors 7 and 11.
TEST(RealFft, AcceptsOnlySizesOfFactorsTwoThreeAndFive) {
    struct Case {
        int32_t n;
        Kind kind;
        bool made;
    };
    const Case cases[] = {
        {32, Kind::Real, true},
        {64, Kind::Real, true},
        {128, Kind::Real, true},
        {1024, Kind::Real, true},
        {4096, Kind::Real, true},
        {60, Kind::Real, true},
        {14, Kind::Real, false},
        {22, Kind::Real, false},
        {15, Kind::Real, false},
        {0, Kind::Real, false},
        {15, Kind::Complex, true},
        {7, Kind::Complex, false},
        {2 * 3 * 5 * 4, Kind::Complex, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RealFft::make(c.n, c.kind) != nullptr, c.made) << c.n;
    }
}

TEST(RealFft, FactorsFollowRadixOrderWithTwoMovedToFront) {
    // A real transform is factored at half its length: 48 gives 2 * 4 * 3 = 24. The complex one
    // below is factored whole, 5 * 3 * 4 = 60.
    EXPECT_EQ(RealFft::make(2 * 24, Kind::Real)->factors(), (std::vector<int32_t>{2, 4, 3}));
    EXPECT_EQ(RealFft::make(60, Kind::Complex)->factors(), (std::vector<int32_t>{5, 3, 4}));
}

class RealFftSizes : public testing::TestWithParam<int32_t> {};

TEST_P(RealFftSizes, ForwardRealGivesOrderedSpectrumOfDirectDft) {
    const int32_t n = GetParam();
    auto fft = RealFft::make(n, Kind::Real);
    ASSERT_NE(fft, nullptr);
    const std::vector<float> input = noise(static_cast<size_t>(n), 7);
    std::vector<float> output(static_cast<size_t>(n)), work(static_cast<size_t>(n));
    ASSERT_TRUE(fft->transform(input.data(), output.data(), work.data(), Direction::Forward));

    std::vector<std::complex<double>> x(input.begin(), input.end());
    const auto expected = dft(x, -1);
    // The transform is unscaled, so its values and their rounding errors grow with n; the bound is
    // 0.0032 for 32 points and about 0.1 for 1024.
    const double tolerance = 1e-4 * n;
    EXPECT_NEAR(output[0], expected[0].real(), tolerance);
    // The bins 0 and n / 2 of a real signal have no imaginary part, so the real part of bin n / 2
    // takes the slot beside bin 0. That packs the whole spectrum into n floats.
    EXPECT_NEAR(output[1], expected[static_cast<size_t>(n / 2)].real(), tolerance);
    for (int32_t k = 1; k < n / 2; ++k) {
        EXPECT_NEAR(output[2 * k], expected[static_cast<size_t>(k)].real(), tolerance) << k;
        EXPECT_NEAR(output[2 * k + 1], expected[static_cast<size_t>(k)].imag(), tolerance) << k;
    }
}

TEST_P(RealFftSizes, BackwardOfForwardGivesSizeTimesInputInPlace) {
    const int32_t n = GetParam();
    auto fft = RealFft::make(n, Kind::Real);
    const std::vector<float> input = noise(static_cast<size_t>(n), 11);
    std::vector<float> data = input;
    ASSERT_TRUE(fft->transform(data.data(), data.data(), nullptr, Direction::Forward));
    // Neither direction divides by n, so the caller must: with n = 4, an input of 0.5 comes back
    // as 2.0.
    ASSERT_TRUE(fft->transform(data.data(), data.data(), nullptr, Direction::Backward));
    for (int32_t j = 0; j < n; ++j) {
        EXPECT_NEAR(data[j], n * input[j], 1e-4 * n) << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RealFftSizes, testing::Values(2, 4, 6, 10, 32, 64, 90, 128, 240, 1024));

TEST(RealFft, ComplexTransformsMatchDirectDftBothWays) {
    for (int32_t n : {1, 2, 3, 5, 12, 60, 100}) {
        auto fft = RealFft::make(n, Kind::Complex);
        ASSERT_NE(fft, nullptr) << n;
        // A complex transform of size n takes 2 * n floats, real and imaginary parts interleaved.
        const std::vector<float> input = noise(2 * static_cast<size_t>(n), 3);
        std::vector<std::complex<double>> x(static_cast<size_t>(n));
        for (int32_t j = 0; j < n; ++j) {
            x[j] = {input[2 * j], input[2 * j + 1]};
        }
        for (auto [direction, sign] :
             {std::pair{Direction::Forward, -1}, std::pair{Direction::Backward, 1}}) {
            std::vector<float> output(2 * static_cast<size_t>(n));
            ASSERT_TRUE(fft->transform(input.data(), output.data(), nullptr, direction));
            const auto expected = dft(x, sign);
            for (int32_t k = 0; k < n; ++k) {
                EXPECT_NEAR(output[2 * k], expected[k].real(), 1e-4 * n) << n << " " << k;
                EXPECT_NEAR(output[2 * k + 1], expected[k].imag(), 1e-4 * n) << n << " " << k;
            }
        }
    }
}

TEST(RealFft, RefusesStackTransformBeyondItsLimit) {
    auto fft = RealFft::make(2 * RealFft::kStackFloats, Kind::Real);
    ASSERT_NE(fft, nullptr);
    std::vector<float> data(2 * RealFft::kStackFloats, 1.0f);
    // Without a work buffer the transform has to fit its stack space, and a size of twice
    // kStackFloats does not.
    EXPECT_FALSE(fft->transform(data.data(), data.data(), nullptr, Direction::Forward));
    std::vector<float> work(data.size());
    EXPECT_TRUE(fft->transform(data.data(), data.data(), work.data(), Direction::Forward));
    // Bin 0 is the sum of the ones, hence the size. The buffer is not refilled after the refused
    // call, so this also shows that the refusal left the data as it was.
    EXPECT_NEAR(data[0], static_cast<float>(data.size()), 1e-2);
}

} // namespace
