#include "quarvilib/foundation/threads/TimeCode.h"

#include <gtest/gtest.h>

#include <string>

#include "quarvilib/foundation/strings/ZCFixedString.h"

using namespace qrQuarviV12_6_0_140;

namespace {

std::string smpte(int64_t count, bool withSubFrames, EQuarviFrameRate rate) {
    ZCFixedString<63> text;
    ZUFramesToSMPTEString(count, withSubFrames, text, rate);
    return text.c_str();
}

} // namespace

TEST(TimeCode, FrameRates) {
    const float expected[] = {0, 24, 25, float(30000.0 / 1001.0), float(30000.0 / 1001.0), 30, 30, 0};
    for (int rate = 0; rate <= 7; ++rate)
        EXPECT_EQ(ZUFrameRateToFloat(EQuarviFrameRate(rate)), expected[rate]) << rate;
    EXPECT_EQ(ZUFrameRateToFloat(EQuarviFrameRate(-1)), 0.0f);
}

TEST(TimeCode, DropFrameTablesBothWays) {
    struct Case {
        int64_t labels;
        int64_t frames;
    };
    // Each minute but every tenth skips the labels 00 and 01: labels that exist and their frames.
    const Case cases[] = {
        {0, 0},         {1799, 1799},   {1802, 1800},   {3604, 3600},   {5406, 5400},     {16218, 16200},
        {17999, 17981}, {18000, 17982}, {19802, 19782}, {36000, 35964}, {108000, 107892},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZUDropFrames(c.labels), c.frames) << c.labels;
        EXPECT_EQ(ZUUnDropFrames(c.frames), c.labels) << c.frames;
    }
    EXPECT_EQ(ZUDropFrames(1800), 1798); // a label that does not exist
    // Every real frame round-trips over the first twenty minutes.
    for (int64_t frames = 0; frames < 2 * 17982; ++frames)
        ASSERT_EQ(ZUDropFrames(ZUUnDropFrames(frames)), frames);
    // The thresholds of the minutes after the first.
    const int64_t boundaries[][2] = {{1798, 1798}, {3597, 3599},   {3598, 3602},  {5395, 5399},
                                     {5396, 5402}, {16183, 16199}, {16184, 16202}};
    for (const auto& b : boundaries)
        EXPECT_EQ(ZUUnDropFrames(b[0]), b[1]) << b[0];
}

TEST(TimeCode, FramesToTextAndBackForEveryRate) {
    struct Case {
        EQuarviFrameRate rate;
        int64_t count;
        bool withSubFrames;
        const char* text;
    };
    const Case cases[] = {
        {eQuarviFrameRate30, 0, false, "00:00:00:00"},
        {eQuarviFrameRate30Drop, 0, false, "00:00:00;00"},
        {eQuarviFrameRateNone, 30 * 61 + 4, false, "00:01:01:04"},
        {eQuarviFrameRate24, 24 * 3600 + 24 * 62 + 23, false, "01:01:02:23"},
        {eQuarviFrameRate25, 90000, false, "01:00:00:00"},
        {eQuarviFrameRate2997, 108000 + 1799, false, "01:00:59:29"},
        {eQuarviFrameRate2997Drop, 1800, false, "00:01:00;02"},
        {eQuarviFrameRate30Drop, 17982, false, "00:10:00;00"},
        {eQuarviFrameRate30, 108000 * 10 + 1800 * 59 + 30 * 12 + 7, false, "10:59:12:07"},
        {eQuarviFrameRate24, 12345, true, "00:00:05:03.45"},
        {eQuarviFrameRate30, 10800000, true, "01:00:00:00.00"},
        {eQuarviFrameRate30Drop, 180007, true, "00:01:00;02.07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(smpte(c.count, c.withSubFrames, c.rate), c.text) << c.rate << " " << c.count;
        if (c.withSubFrames || std::string(c.text).find('.') == std::string::npos) {
            const std::string full = c.withSubFrames ? c.text : std::string(c.text) + ".00";
            EXPECT_EQ(ZUSMPTEStringToFrames(full.c_str(), c.withSubFrames, c.rate), c.count) << full;
        }
    }
    // A day of frames wraps the hours to 00.
    EXPECT_EQ(smpte(int64_t(24) * 3600 * 24, false, eQuarviFrameRate24), "00:00:00:00");
    // Rates beyond the enumeration print no separator before the frames.
    EXPECT_EQ(smpte(31, false, EQuarviFrameRate(9)), "00:00:0101");
}

TEST(TimeCode, TextToFramesWithAndWithoutSubFrames) {
    EXPECT_EQ(ZUSMPTEStringToFrames("01:00:00:00.00", false, eQuarviFrameRate30), 108000);
    EXPECT_EQ(ZUSMPTEStringToFrames("01:00:00:00.00", true, eQuarviFrameRate30), 10800000);
    EXPECT_EQ(ZUSMPTEStringToFrames("00:00:01:02.50", false, eQuarviFrameRate25), 27);
    EXPECT_EQ(ZUSMPTEStringToFrames("00:00:01:02.50", true, eQuarviFrameRate25), 2750);
    EXPECT_EQ(ZUSMPTEStringToFrames("00:00:10:00", false, eQuarviFrameRate24), 240); // fewer fields
    // Text that is no number reads as 0 rather than as an undefined count.
    EXPECT_EQ(ZUSMPTEStringToFrames("nan:inf:1e999:0.0", true, eQuarviFrameRate30), 0);
    EXPECT_EQ(ZUSMPTEStringToFrames(nullptr, false, eQuarviFrameRate30), 0);
    EXPECT_EQ(ZUSMPTEStringToFrames("", false, eQuarviFrameRate30), 0);
}

TEST(TimeCode, SubFramesSamplesAndMilliseconds) {
    EXPECT_EQ(ZUSubFramesToSamples(100, 25, 48000), 1920);
    EXPECT_EQ(ZUSubFramesToSamples(-1, 25, 48000), 0);
    EXPECT_EQ(ZUSubFramesToSamples(100, 0, 48000), 0);
    EXPECT_EQ(ZUSubFramesToSamples(1, 30, 44100), 15); // 14.7
    EXPECT_EQ(ZUSubFramesToSamples(1, 24, 44100), 18); // 18.375
    EXPECT_EQ(ZUSubFramesToSamples(1, 32, 400), 0);    // 0.125
    EXPECT_EQ(ZUSubFramesToSamples(3, 24, 400), 1);    // 0.5, half away from zero
    EXPECT_EQ(ZUSamplesToSubFrames(1920, 25, 48000), 100);
    EXPECT_EQ(ZUSamplesToSubFrames(240, 25, 48000), 13); // 12.5
    EXPECT_EQ(ZUSamplesToSubFrames(0, 25, 48000), 0);
    EXPECT_EQ(ZUSamplesToSubFrames(100, 25, 0), 0);
    EXPECT_EQ(ZUMilisecToSubFrames(1000, 25), 2500);
    EXPECT_EQ(ZUMilisecToSubFrames(1.99, 25), 4); // 4.975 truncated
    EXPECT_EQ(ZUMilisecToSubFrames(-1.99, 25), -4);
}
