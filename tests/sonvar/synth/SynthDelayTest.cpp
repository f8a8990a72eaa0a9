// The synth's Delay insert heard on a short note: its time, sync, feedback, feedback balance and
// type each place the echoes where they belong, at the common rates, set before or after a
// first block.
#include "tests/sonvar/synth/SynthRenderRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "sonvar/core/EngineRandom.h"
#include "sonvar/registry/SynthParameterIds.h"

namespace {

using SynthTesting::SetTime;
using SynthTesting::SynthRenderRig;
namespace Param = Sonvar::SynthParam;

constexpr int32_t kDelayType = 511;
constexpr int32_t kDelayEnable = 512;
constexpr int32_t kDelaySync = 513;
constexpr int32_t kDelayTime = 514;
constexpr int32_t kDelayTimeBalance = 515;
constexpr int32_t kDelayFeedback = 516;
constexpr int32_t kDelayFeedbackBalance = 535;
constexpr int32_t kDelaySyncTime = 519;
constexpr int32_t kKey = 57;

// "Delay Time" runs linearly over 0.1..5000 ms.
constexpr double k100Ms = 0.02;
constexpr double k200Ms = 0.04;
constexpr double k250Ms = 0.05;
constexpr double kCentre = 0.5;
/** Line A at half of line B's time. */
constexpr double kLeftHalf = 0.25;
constexpr double kQuarterNote = 9.0 / 19.0;
constexpr double kStereo = 0.0;
constexpr double kCross = 0.5;
constexpr double kPingPong = 1.0;

/** The note sounds for about 40 ms; each echo is looked for in a window that long. */
constexpr double kNoteSeconds = 0.02;
constexpr double kWindowSeconds = 0.04;
constexpr double kRenderSeconds = 1.1;
/** An echo is there above this share of the note's level, and absent below the second. */
constexpr double kPresent = 0.05;
constexpr double kAbsent = 0.01;

enum class Side { Left, Right };

struct Echo {
    Side side;
    int32_t ms;
    bool present;
};

struct DelayCase {
    const char* name;
    std::vector<std::pair<int32_t, double>> patch;
    std::vector<Echo> echoes;
    /** Only "Delay Enable" set: every other delay setting at its default. */
    bool atDefaults = false;
};

// Unless a case sets them: lines of 100 ms side by side, half feedback, half mix.
const DelayCase kCases[] = {
    // 500 ms, the lines side by side.
    {"Defaults",
     {},
     {{Side::Left, 250, false}, {Side::Left, 500, true}, {Side::Right, 250, false}, {Side::Right, 500, true}},
     true},
    {"DefaultsFeedbackLeftOnly",
     {{kDelayFeedbackBalance, 1.0}},
     {{Side::Left, 1000, true}, {Side::Right, 500, true}, {Side::Right, 1000, false}},
     true},
    {"DefaultsFeedbackRightOnly",
     {{kDelayFeedbackBalance, 0.0}},
     {{Side::Left, 500, true}, {Side::Left, 1000, false}, {Side::Right, 1000, true}},
     true},
    {"Time100ms", {}, {{Side::Left, 100, true}, {Side::Right, 100, true}, {Side::Right, 50, false}}},
    {"Time250ms",
     {{kDelayTime, k250Ms}},
     {{Side::Left, 250, true}, {Side::Right, 250, true}, {Side::Right, 100, false}}},
    // A quarter note at the default 120 BPM, whatever the time says.
    {"SyncQuarterNote",
     {{kDelaySync, 1.0}, {kDelaySyncTime, kQuarterNote}},
     {{Side::Left, 500, true}, {Side::Right, 500, true}, {Side::Right, 100, false}}},
    {"FeedbackOff", {{kDelayFeedback, 0.0}}, {{Side::Right, 100, true}, {Side::Right, 200, false}}},
    {"FeedbackFull", {{kDelayFeedback, 1.0}}, {{Side::Right, 200, true}, {Side::Right, 500, true}}},
    // The balance takes the feedback from the side away from it.
    {"FeedbackLeftOnly",
     {{kDelayFeedbackBalance, 1.0}},
     {{Side::Left, 200, true}, {Side::Right, 100, true}, {Side::Right, 200, false}}},
    {"FeedbackRightOnly",
     {{kDelayFeedbackBalance, 0.0}},
     {{Side::Left, 100, true}, {Side::Left, 200, false}, {Side::Right, 200, true}}},
    // Line A (left) at 100 ms, line B (right) at 200 ms. Stereo: each line repeats itself.
    {"TypeStereo",
     {{kDelayType, kStereo}, {kDelayTime, k200Ms}, {kDelayTimeBalance, kLeftHalf}},
     {{Side::Left, 100, true}, {Side::Left, 200, true}, {Side::Right, 200, true}, {Side::Right, 300, false}}},
    // Cross: each line feeds the other, so the right side also repeats after 100 + 200 ms.
    {"TypeCross",
     {{kDelayType, kCross}, {kDelayTime, k200Ms}, {kDelayTimeBalance, kLeftHalf}},
     {{Side::Left, 100, true}, {Side::Left, 200, false}, {Side::Right, 200, true}, {Side::Right, 300, true}}},
    // Ping-pong: both lines read one line fed back from the longer one.
    {"TypePingPong",
     {{kDelayType, kPingPong}, {kDelayTime, k200Ms}, {kDelayTimeBalance, kLeftHalf}},
     {{Side::Left, 100, true}, {Side::Left, 200, false}, {Side::Left, 300, true}, {Side::Right, 300, false}}},
};

struct DelayRender {
    std::vector<float> left;
    std::vector<float> right;
    size_t start = 0;
    double rate = 0;
    double noteLevel = 0;

    double level(Side side, int32_t ms) const {
        const std::vector<float>& samples = side == Side::Left ? left : right;
        const size_t from = start + size_t(ms * 1e-3 * rate);
        return SynthTesting::rms(samples, from, from + size_t(kWindowSeconds * rate)) / noteLevel;
    }
};

/** The short note, from the next block on, with what follows it for `seconds`. */
DelayRender playNote(SynthRenderRig& synth, double seconds = kRenderSeconds) {
    synth.set(Param::kEnvSustain[0], 0.0);
    synth.set(Param::kEnvRelease[0], 0.0);
    synth.renderBlock();
    DelayRender r{{}, {}, synth.frames(), synth.rate(), 0};
    synth.noteOn(kKey);
    synth.render(kNoteSeconds);
    synth.noteOff(kKey);
    synth.render(seconds);
    r.left = synth.left;
    r.right = synth.right;
    r.noteLevel = SynthTesting::rms(r.right, r.start, r.start + size_t(kWindowSeconds * synth.rate()));
    return r;
}

/** The delay on with lines of 100 ms side by side, then `patch`. */
void setDelay(SynthRenderRig& synth, const std::vector<std::pair<int32_t, double>>& patch, bool atDefaults = false) {
    synth.set(kDelayEnable, 1.0);
    if (!atDefaults) {
        synth.set(kDelayTime, k100Ms);
        synth.set(kDelayTimeBalance, kCentre);
    }
    for (const auto& [id, value] : patch) synth.set(id, value);
}

/** Up to the end of the case's last window: a later echo changes none of them. */
double renderSecondsFor(const DelayCase& c) {
    int32_t lastMs = 0;
    for (const Echo& e : c.echoes)
        lastMs = std::max(lastMs, e.ms);
    return std::max(lastMs * 1e-3, kNoteSeconds) + kWindowSeconds;
}

DelayRender renderEchoes(double rate, SetTime when, const DelayCase& c) {
    SynthRenderRig synth(rate);
    if (when == SetTime::AfterFirstBlock) synth.renderBlock();
    setDelay(synth, c.patch, c.atDefaults);
    return playNote(synth, renderSecondsFor(c));
}

class SynthDelayTest : public ::testing::TestWithParam<std::tuple<size_t, double, SetTime>> {};

TEST_P(SynthDelayTest, TheEchoesComeWhereTheDelaySettingsPutThem) {
    const DelayCase& c = kCases[std::get<0>(GetParam())];
    const DelayRender r = renderEchoes(std::get<1>(GetParam()), std::get<2>(GetParam()), c);
    ASSERT_GT(r.noteLevel, 1e-3);
    // No line has a time of 0: the dry note is alike on both sides.
    EXPECT_NEAR(r.level(Side::Left, 0), 1.0, 0.1) << "left against right while the note sounds";
    for (const Echo& e : c.echoes) {
        const double level = r.level(e.side, e.ms);
        const char* side = e.side == Side::Left ? "left" : "right";
        std::printf("%s: %s at %d ms %.4f of the note\n", c.name, side, e.ms, level);
        if (e.present)
            EXPECT_GT(level, kPresent) << side << " echo at " << e.ms << " ms";
        else
            EXPECT_LT(level, kAbsent) << "no " << side << " echo at " << e.ms << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, SynthDelayTest,
                         ::testing::Combine(::testing::Range(size_t(0), std::size(kCases)),
                                            ::testing::Values(44100.0, 48000.0, 96000.0),
                                            ::testing::Values(SetTime::BeforeFirstBlock, SetTime::AfterFirstBlock)),
                         [](const auto& info) {
                             return std::string(kCases[std::get<0>(info.param)].name) + "_" +
                                    std::to_string(int(std::get<1>(info.param))) + "_" +
                                    SynthTesting::setTimeName(std::get<2>(info.param));
                         });

// A state read into a synth rebuilds its tree: the delay's new processor plays the state's
// values, not the plug-in's own defaults.
TEST(SynthDelayStateTest, ASynthThatReadsAStatePlaysItsDelaySettings) {
    std::vector<uint8_t> state;
    {
        SynthRenderRig source(48000);
        setDelay(source, {{kDelayFeedback, 0.0}});
        source.renderBlock();
        state = source.saveState();
    }
    SynthRenderRig synth(48000);
    ASSERT_GT(synth.fx().loadState(state.data(), int32_t(state.size())), 0);
    const DelayRender r = playNote(synth);
    std::printf("read state: right at 100 ms %.4f, at 200 ms %.4f of the note\n", r.level(Side::Right, 100),
                r.level(Side::Right, 200));
    EXPECT_GT(r.level(Side::Right, 100), kPresent);
    EXPECT_LT(r.level(Side::Right, 200), kAbsent) << "the state's feedback is off";
}

// A new synth already plays its parameters' values, as it does once its own state is read again.
TEST(SynthDelayStateTest, ANewSynthSoundsAsAfterReadingItsOwnState) {
    auto render = [](bool reread) {
        SynthRenderRig synth(48000);
        if (reread) {
            const std::vector<uint8_t> state = synth.saveState();
            EXPECT_GT(synth.fx().loadState(state.data(), int32_t(state.size())), 0);
        }
        Sonvar::EngineRandom::setState(Sonvar::EngineRandom::kInitialState);
        synth.set(kDelayEnable, 1.0);
        return playNote(synth);
    };
    const DelayRender asMade = render(false);
    const DelayRender afterReading = render(true);
    const double change = std::max(
        SynthTesting::relativeDifference(asMade.left, afterReading.left, asMade.start, asMade.left.size()),
        SynthTesting::relativeDifference(asMade.right, afterReading.right, asMade.start, asMade.right.size()));
    std::printf("new synth against its own state read again: relative difference %.3g\n", change);
    EXPECT_LT(change, 1e-6);
}

} // namespace
