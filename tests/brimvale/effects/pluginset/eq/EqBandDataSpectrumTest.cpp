/*
 * Checks the data behind the equalizer display: a 256-point magnitude curve computed from
 * normalized band values, and an input and an output spectrum copied in as one block. A test sets
 * values by id, then reads id 0 for the curve or a spectrum id for a spectrum. The pointer handed
 * back leads to storage that later changes rewrite, so results needed for a comparison are first
 * copied into vectors.
 */
#include "brimvale/effects/pluginset/eq/EqBandDataSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "brimvale/effects/pluginset/eq/HighEndEQTable.h"

namespace {

using namespace Brimvale::PluginSet::HighendEQPlugin;

// Id 16, the output gain, is left out, so setting it must leave the curve as it is.
const std::vector<int32_t> kCurveIds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 63};

std::unique_ptr<EqBandDataSpectrum> makeCurve() {
    return std::make_unique<EqBandDataSpectrum>(4, 256, int32_t(kCurveIds.size()), kCurveIds, kEQTable, kEQRows,
                                                nullptr, kSpectrumValues);
}

/** The frequency of curve point j. */
double pointHz(int32_t j) {
    // Points are evenly spaced in log frequency: j = 0 gives 20 Hz and j = 255 gives 19800 Hz.
    return std::exp(std::log(20.0) + j * std::log(19800.0 / 20.0) / 255.0);
}

TEST(EqBandDataSpectrum, AllBandsOffGiveAFlatCurve) {
    auto curve = makeCurve();
    curve->setValue(6, 0.75f); // a gain on a disabled band
    const float* points = curve->points(0);
    for (int32_t j = 0; j < 256; ++j)
        ASSERT_FLOAT_EQ(points[j], 1.0f) << j;
}

TEST(EqBandDataSpectrum, CurveIsTheProductOfTheBandMagnitudes) {
    auto curve = makeCurve();
    curve->setValue(4, 1.0f);   // band 2 on
    curve->setValue(5, 0.5f);   // 1000 Hz
    curve->setValue(6, 0.75f);  // +12 dB
    const float* points = curve->points(0);
    const int32_t peak = int32_t(std::max_element(points, points + 256) - points);
    int32_t nearest = 0;
    for (int32_t j = 1; j < 256; ++j)
        if (std::abs(std::log(pointHz(j) / 1000.0)) < std::abs(std::log(pointHz(nearest) / 1000.0))) nearest = j;
    // 1000 Hz falls at about j = 144.6, between two points, so the peak may sit one point off and
    // its height may fall slightly short of 10^(12/20) = 3.98.
    EXPECT_LE(std::abs(peak - nearest), 1);
    EXPECT_NEAR(points[peak], std::pow(10.0f, 0.6f), 0.05f);

    // A second band multiplies in: a low cut at 1000 Hz lowers the low end only.
    std::vector<float> single(points, points + 256);
    curve->setValue(0, 1.0f);
    curve->setValue(17, 0.75f); // cut
    curve->setValue(1, 0.5f);
    // This request also comes before the reads through the old pointer, so they see the new curve
    // even if it is evaluated on request.
    EXPECT_EQ(curve->points(0), points) << "the curve stays where it was";
    EXPECT_LT(points[0], single[0] * 0.01f);
    EXPECT_NEAR(points[255] / single[255], 1.0f, 0.01f);

    // The output gain is not part of the curve.
    std::vector<float> before(points, points + 256);
    curve->setValue(16, 1.0f);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), curve->points(0)));
}

TEST(EqBandDataSpectrum, NewSampleRateCountsFromTheNextChange) {
    auto curve = makeCurve();
    curve->setValue(4, 1.0f);
    curve->setValue(5, 0.9f);
    curve->setValue(6, 0.75f);
    std::vector<float> at44(curve->points(0), curve->points(0) + 256);
    curve->setSampleRate(48000.0);
    EXPECT_TRUE(std::equal(at44.begin(), at44.end(), curve->points(0)));
    curve->setValue(7, 0.1f);
    // The reference gets the rate first and the same four values after it, so a match means the
    // earlier values were evaluated at 48000 Hz too.
    auto reference = makeCurve();
    reference->setSampleRate(48000.0);
    for (auto [id, v] : {std::pair{4, 1.0f}, {5, 0.9f}, {6, 0.75f}, {7, 0.1f}})
        reference->setValue(id, v);
    for (int32_t j = 0; j < 256; ++j)
        ASSERT_FLOAT_EQ(curve->points(0)[j], reference->points(0)[j]) << j;
}

TEST(EqBandDataSpectrum, SpectraStartEmptyAndTakeOnlyFullBlocks) {
    auto curve = makeCurve();
    ASSERT_EQ(curve->spectrumPointCount(), 2048);
    float size = 0;
    EXPECT_TRUE(curve->valueForId(EqBandDataSpectrum::kSpectrumSizeId, size));
    EXPECT_EQ(size, 4096.0f);
    for (int32_t id : {EqBandDataSpectrum::kInputSpectrumId, EqBandDataSpectrum::kOutputSpectrumId})
        EXPECT_EQ(curve->points(id)[2047], 1e-6f);
    // Each float equals its index, so a reading tells its origin: input takes 0 to 2047, output
    // 2048 to 4095.
    std::vector<float> block(4096);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = float(i);
    curve->copyPoints(block.data(), 4095);
    EXPECT_EQ(curve->points(EqBandDataSpectrum::kInputSpectrumId)[1], 1e-6f);
    curve->copyPoints(block.data(), 4096);
    EXPECT_EQ(curve->points(EqBandDataSpectrum::kInputSpectrumId)[1], 1.0f);
    EXPECT_EQ(curve->points(EqBandDataSpectrum::kOutputSpectrumId)[0], 2048.0f);
}

} // namespace
