/*
 * Pins down a metronome's starting values, the notices its setters post and the rules of its bus
 * list. Each test builds its own Metronome, so the starting values checked first are also what
 * later tests compare against when they call a set value unchanged. Notices are tallied by name
 * with counters created just before the calls under test.
 */
#include "Model/Audio/Metronome.h"

#include <gtest/gtest.h>

#include "Sonnery/Buses/SNBus.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

using testing::NoticeCounter;

TEST(Metronome, FreshMetronomeCountsInOneBarAndIsSilentOtherwise) {
    Metronome m;
    EXPECT_TRUE(m.countInEnabled());
    EXPECT_TRUE(m.countInAlways());
    EXPECT_EQ(m.countInBars(), 1);
    EXPECT_FALSE(m.preRoll());
    EXPECT_FALSE(m.enabledAtPlay());
    EXPECT_FALSE(m.enabledAtRec());
    EXPECT_FALSE(m.punchIn());
    EXPECT_FALSE(m.punchOut());
    EXPECT_FLOAT_EQ(m.gain(), 0.2f);
    EXPECT_FLOAT_EQ(m.pan(), 0.0f);
    EXPECT_EQ(m.instr(), nullptr);
}

TEST(Metronome, SettersPostOnlyChanges) {
    Metronome m;
    NoticeCounter setting("settingChanged"), playback("playbackChanged");
    // Counts as unchanged only because 0.2 is the starting gain; another default would make the
    // expected two setting notices three.
    m.setGain(0.2f);    // unchanged
    m.setGain(0.5f);    // setting
    m.setPunchIn(true); // setting
    m.setPunchIn(true); // unchanged
    m.setEnabledAtPlay(true); // playback
    m.setEnabledAtRec(false); // unchanged
    EXPECT_EQ(setting.count(), 2);
    EXPECT_EQ(playback.count(), 1);
    EXPECT_FLOAT_EQ(m.gain(), 0.5f);
    EXPECT_TRUE(m.enabledAtPlay());
}

TEST(Metronome, ZeroBarsSwitchesTheCountInOffAndKeepsTheCount) {
    Metronome m;
    m.setCountInBars(2);
    // Created after the count is set to 2, so the one notice expected below belongs to the call
    // with 0.
    NoticeCounter setting("settingChanged");
    m.setCountInBars(0);
    EXPECT_FALSE(m.countInEnabled());
    EXPECT_EQ(m.countInBars(), 2);
    EXPECT_EQ(setting.count(), 1);
    // Switching on again needs no new count: the 2 set before the 0 is still there.
    m.setCountInEnabled(true);
    EXPECT_EQ(m.countInBars(), 2);
}

TEST(Metronome, BusListKeepsEachBusOnceAndAnswersNoneWhenEmpty) {
    Metronome m;
    EXPECT_FALSE(m.getBuses().has_value());
    auto a = std::make_shared<SNBus>(), b = std::make_shared<SNBus>();
    NoticeCounter outputs("outputBusChanged");
    m.addBus(a);
    m.addBus(a);
    m.addBus(b);
    m.addBus(nullptr); // nothing
    // Must stop the test on failure, as the next line dereferences the optional.
    ASSERT_TRUE(m.getBuses().has_value());
    EXPECT_EQ(*m.getBuses(), (std::vector<std::shared_ptr<SNBus>>{a, b}));
    m.removeBus(a);
    EXPECT_EQ(*m.getBuses(), (std::vector<std::shared_ptr<SNBus>>{b}));
    m.removeAllBuses();
    EXPECT_FALSE(m.getBuses().has_value());
    // The list itself changes four times (a in, b in, a out, b out), so notices and list changes
    // don't match one to one.
    EXPECT_EQ(outputs.count(), 5);
}

} // namespace
} // namespace tonaro
