#include "App/DemoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // The selected first track's light header fills its whole row under the ruler: adding the
    // demo's tracks left no half-row scroll behind.
    constexpr int kHeaderX = 700, kFirstRowTop = 256, kRowHeight = 128;
    for (const int y : {kFirstRowTop + 8, kFirstRowTop + kRowHeight / 2, kFirstRowTop + kRowHeight - 8}) {
        const uint8_t* pixel = shot->at(kHeaderX, y);
        EXPECT_GT(pixel[0] + pixel[1] + pixel[2], 3 * 150) << "not the first header at y " << y;
    }

    // The shot shows the song stopped: the play button's face beside its mark is not lit blue.
    constexpr int kPlayFaceX = 1020, kPlayFaceY = 20;
    const uint8_t* play = shot->at(kPlayFaceX, kPlayFaceY);
    EXPECT_LT(play[2] - play[0], 60) << "the play button is lit";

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
    // The reloaded song plays as before. The synth's oscillators start at random phases and its
    // tail ends when it falls silent, so the mixes match in level, quarter second by quarter
    // second, not sample by sample.
    const std::vector<int16_t> a = samplesOf(first), b = samplesOf(next);
    ASSERT_FALSE(a.empty());
    constexpr size_t kStereoRate = 2 * 44100;
    EXPECT_LT(std::abs(double(a.size()) - double(b.size())), kStereoRate / 4.0) << "the mixdowns' lengths";
    const auto levelDb = [](const std::vector<int16_t>& s, size_t from, size_t count) {
        double energy = 0;
        for (size_t i = from; i < from + count; ++i)
            energy += double(s[i]) * s[i];
        return 10 * std::log10(energy / double(count) / (32768.0 * 32768.0) + 1e-12);
    };
    constexpr size_t kWindow = kStereoRate / 4;
    for (size_t at = 0; at + kWindow <= std::min(a.size(), b.size()); at += kWindow)
        EXPECT_NEAR(levelDb(a, at, kWindow), levelDb(b, at, kWindow), 0.5)
            << "the second mixdown's level differs from the first's at " << double(at) / kStereoRate << " s";
    // One line for all missing factory archives.
    size_t lines = 0;
    for (size_t at = second.find("factory content"); at != std::string::npos; at = second.find("factory content", at + 1))
        ++lines;
    EXPECT_LE(lines, 1u) << second;
}

} // namespace
} // namespace tonaro
