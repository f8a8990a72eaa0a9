#pragma once
// Compares a drawn frame with a stored image made by the project's own code.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Image.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TestOutputs.h"

namespace tonaro::test {

/** Where failed comparisons leave the actual and the difference image. */
inline std::filesystem::path goldenOutputDir() {
    return tonaro::testing::outputFolder();
}

/** Every channel of every pixel within `tolerance`; on failure both images go beside the
    test's output, named after `stem`. */
inline ::testing::AssertionResult matchesImage(const platform::Image& actual, const platform::Image& expected,
                                               const std::string& stem, int tolerance) {
    const std::filesystem::path actualPath = goldenOutputDir() / (stem + "_actual.png");
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                             << expected.width << "x" << expected.height;
    platform::Image difference(actual.width, actual.height);
    int worst = 0, badPixels = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const uint8_t* a = actual.at(x, y);
            const uint8_t* e = expected.at(x, y);
            uint8_t* d = difference.at(x, y);
            int pixelWorst = 0;
            for (int c = 0; c < 4; ++c) {
                const int delta = std::abs(int(a[c]) - int(e[c]));
                pixelWorst = std::max(pixelWorst, delta);
                d[c] = c == 3 ? 255 : uint8_t(delta);
            }
            worst = std::max(worst, pixelWorst);
            if (pixelWorst > tolerance) ++badPixels;
        }
    if (badPixels == 0) return ::testing::AssertionSuccess();
    const std::filesystem::path diffPath = goldenOutputDir() / (stem + "_diff.png");
    actual.writePng(actualPath.string());
    difference.writePng(diffPath.string());
    return ::testing::AssertionFailure() << badPixels << " pixels differ by more than " << tolerance << " (worst "
                                         << worst << "); see " << actualPath << " and " << diffPath;
}

/** Every channel of every pixel within `tolerance` of the image stored as
    tests/fixtures/images/`name`. With TONARO_UPDATE_GOLDEN set the frame is stored
    instead (and the test fails, so that no run passes by writing its own reference). On a
    mismatch the actual frame and a difference image (the absolute differences, alpha
    opaque) are written beside the test's output. */
inline ::testing::AssertionResult matchesGolden(const platform::Image& actual, const std::string& name,
                                                int tolerance) {
    const std::filesystem::path stored = testing::fixturesDir() / "images" / name;
    if (std::getenv("TONARO_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(stored.parent_path());
        actual.writePng(stored.string());
        return ::testing::AssertionFailure() << "stored " << stored << "; look at it, then run without "
                                             << "TONARO_UPDATE_GOLDEN";
    }
    const std::optional<platform::Image> expected = platform::Image::readPng(stored.string());
    const std::string stem = std::filesystem::path(name).stem().string();
    const std::filesystem::path actualPath = goldenOutputDir() / (stem + "_actual.png");
    if (!expected) {
        actual.writePng(actualPath.string());
        return ::testing::AssertionFailure() << "no stored image " << stored << "; the frame is in " << actualPath;
    }
    return matchesImage(actual, *expected, stem, tolerance);
}

} // namespace tonaro::test
