#include "App/DemoRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/AudioFile.h"
#include "platform/Image.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

/** Peak of a 16-bit PCM file. */
float peakOf(const fs::path& path) {
    platform::OSStatus status = 0;
    auto file = platform::AudioFile::open(path, status);
    if (!file || file->dataFormat().mBitsPerChannel != 16) return -1;
    std::vector<int16_t> samples(file->dataByteCount() / 2);
    uint32_t bytes = uint32_t(samples.size() * 2);
    file->readBytes(0, bytes, samples.data());
    float peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::fabs(s / 32768.0f));
    return peak;
}

TEST(DemoRun, AHeadlessStartWritesAScreenshotAndAMixdownThatIsNotSilent) {
    testing::TempHome home;
    const std::string command = std::string("TONARO_VIDEO=headless ASAN_OPTIONS=detect_leaks=0 '") +
                                TONARO_APP_PATH + "' > '" + (home.path() / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << std::ifstream(home.path() / "out.txt").rdbuf();

    const fs::path png = home.path() / DemoRun::kScreenshotName;
    ASSERT_TRUE(fs::exists(png));
    std::ifstream in(png, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    // The views' dark, opaque backdrops cover the whole screen: corners and centre alike.
    const auto shot = platform::Image::readPng(png.string());
    ASSERT_TRUE(shot);
    for (auto [x, y] : {std::pair{0, 0}, {shot->width - 1, 0}, {0, shot->height - 1},
                        {shot->width - 1, shot->height - 1}, {shot->width / 2, shot->height / 2}}) {
        const uint8_t* pixel = shot->at(x, y);
        EXPECT_LT(pixel[0] + pixel[1] + pixel[2], 3 * 128) << "a light pixel at " << x << "," << y;
        EXPECT_EQ(pixel[3], 255) << "nothing drawn at " << x << "," << y;
    }

    const fs::path wav = home.path() / DemoRun::kMixdownName;
    ASSERT_TRUE(fs::exists(wav));
    EXPECT_GT(peakOf(wav), 0.05f);
    std::string out((std::istreambuf_iterator<char>(std::ifstream(home.path() / "out.txt").rdbuf())), {});
    EXPECT_NE(out.find(png.string()), std::string::npos) << "says where the screenshot is";
    EXPECT_NE(out.find(wav.string()), std::string::npos) << "and the mixdown";
}

/** Samples of a 16-bit PCM file. */
std::vector<int16_t> samplesOf(const fs::path& path) {
    platform::OSStatus status = 0;
    auto file = platform::AudioFile::open(path, status);
    if (!file || file->dataFormat().mBitsPerChannel != 16) return {};
    std::vector<int16_t> samples(file->dataByteCount() / 2);
    uint32_t bytes = uint32_t(samples.size() * 2);
    file->readBytes(0, bytes, samples.data());
    return samples;
}

TEST(DemoRun, ASecondRunReloadsTheDemoSongAndPlaysItAsTheFirstDid) {
    testing::TempHome home;
    const auto run = [&](const char* log) {
        const std::string command = std::string("TONARO_VIDEO=headless ASAN_OPTIONS=detect_leaks=0 '") +
                                    TONARO_APP_PATH + "' > '" + (home.path() / log).string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::string out((std::istreambuf_iterator<char>(std::ifstream(home.path() / log).rdbuf())), {});
        EXPECT_EQ(status, 0) << out;
        return out;
    };
    run("first.txt");
    const std::string second = run("second.txt");

    // The first mixdown is kept; the second takes the next free name and says so.
    const fs::path first = home.path() / DemoRun::kMixdownName;
    const fs::path next = home.path() / "demo-mixdown (1).wav";
    ASSERT_TRUE(fs::exists(first));
    ASSERT_TRUE(fs::exists(next));
    EXPECT_NE(second.find("mixdown " + next.string()), std::string::npos) << second;
    // The reloaded song plays the melody on its sampler instrument as before: the same mix.
    const std::vector<int16_t> a = samplesOf(first), b = samplesOf(next);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    double difference = 0, energy = 0, energyOfSecond = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        difference += std::pow(double(a[i]) - b[i], 2);
        energy += std::pow(double(a[i]), 2);
        energyOfSecond += std::pow(double(b[i]), 2);
    }
    const auto rmsDb = [&](double e) { return 10 * std::log10(e / double(a.size()) / (32768.0 * 32768.0)); };
    EXPECT_LT(difference, energy * 1e-4) << "the second mixdown differs from the first: RMS " << rmsDb(energy)
                                         << " dB, then " << rmsDb(energyOfSecond) << " dB";
    // One line for all missing factory archives.
    size_t lines = 0;
    for (size_t at = second.find("factory content"); at != std::string::npos; at = second.find("factory content", at + 1))
        ++lines;
    EXPECT_LE(lines, 1u) << second;
}

} // namespace
} // namespace tonaro
