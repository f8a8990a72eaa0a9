/*
 * Checks the rules a Sample keeps for its gain, offset, loop and sort order. The tests set values
 * on the sample or straight on its SNSound, call the sample, then read the result back, since the
 * loop points and the fade live in the sound. The loop tests need a sound of known length first,
 * because the expected limits follow from its frame count.
 */
#include "Model/Instr/Sample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Sonnery/Sound/SNSound.h"
#include "platform/Paths.h"
#include "tests/Model/Instr/InstrTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using testing::makeSound;

constexpr uint64_t kTwoSeconds = 88200;

class SampleTest : public ::testing::Test {
protected:
    testing::TempHome home;
    std::filesystem::path folder = platform::temporaryFolder();
};

TEST_F(SampleTest, NewSampleIsUnmappedWithUnitGainAndAUniqueId) {
    Sample a, b;
    EXPECT_EQ(a.keyRange(), (Sample::KeyRange{0, 0}));
    EXPECT_EQ(a.gain(), 1.0f);
    EXPECT_EQ(a.offset(), 0.0f);
    EXPECT_EQ(a.wavFileIndex(), -1);
    EXPECT_FALSE(a.sampleID().empty());
    EXPECT_NE(a.sampleID(), b.sampleID());
}

TEST_F(SampleTest, GainAndOffsetAreNeverNegativeAndOffsetStaysInsideTheSound) {
    Sample sample;
    sample.setGain(-2);
    EXPECT_EQ(sample.gain(), 0.0f);
    sample.setOffset(-1);
    EXPECT_EQ(sample.offset(), 0.0f);
    sample.setOffset(100); // no sound: kept
    EXPECT_EQ(sample.offset(), 100.0f);
    // With a length known, 100 is cut to 1.98, just short of the two-second end, while 1.5 lies
    // inside and is kept exactly.
    sample.setSound(makeSound(folder, "two", kTwoSeconds));
    sample.setOffset(100);
    EXPECT_NEAR(sample.offset(), 1.98, 1e-5);
    sample.setOffset(1.5f);
    EXPECT_EQ(sample.offset(), 1.5f);
}

TEST_F(SampleTest, SettingASoundSwitchesItsTempoChunkOff) {
    Sample sample;
    auto sound = std::make_shared<SNSound>();
    ASSERT_TRUE(sound->autoReadWriteTempo());
    sample.setSound(sound);
    EXPECT_EQ(sample.sound(), sound);
    EXPECT_FALSE(sound->autoReadWriteTempo());
    // Turned on again by hand so that a second switch-off by setSound would show.
    sound->setAutoReadWriteTempo(true);
    sample.setSound(sound); // the same sound changes nothing
    EXPECT_TRUE(sound->autoReadWriteTempo());

    sample.createSound();
    ASSERT_NE(sample.sound(), sound);
    EXPECT_FALSE(sample.sound()->autoReadWriteTempo());
    EXPECT_TRUE(sample.sound()->saveWaveformCacheToFile());
}

TEST_F(SampleTest, FallBackLoopReplacesALoopPastTheEnd) {
    Sample sample;
    sample.setSound(makeSound(folder, "two", kTwoSeconds));
    SNSound& sound = *sample.sound();
    sound.setSustainInTrigger(80000);
    sound.setSustainFadeDuration(0.1f); // 80000 + 4410 frames fit: unchanged
    sample.createFallBackLoop();
    EXPECT_EQ(sound.sustainInTrigger(), 80000u);

    // 80000 + 22050 = 102050 passes the end at 88200, so the loop is rebuilt in thirds: in point
    // 29400, triggers 58800, and a fade of a sixth of the length, 14700 frames.
    sound.setSustainFadeDuration(0.5f);
    sample.createFallBackLoop();
    EXPECT_EQ(sound.sustainInPoint(), kTwoSeconds / 3);
    EXPECT_NEAR(sound.sustainFadeDuration(), 2.0 / 6, 1e-6);
    EXPECT_EQ(sound.sustainInTrigger(), uint64_t(float(kTwoSeconds) * 0.6666667f));
    EXPECT_EQ(sound.sustainOutTrigger(), sound.sustainInTrigger());
}

TEST_F(SampleTest, CheckLoopShortensAFadeThatReachesPastTheInTrigger) {
    Sample sample;
    sample.setSound(makeSound(folder, "two", kTwoSeconds));
    SNSound& sound = *sample.sound();
    sound.setSustainInPoint(10000);
    sound.setSustainInTrigger(20000);
    sound.setSustainOutTrigger(30000);
    sound.setSustainFadeDuration(0.1f); // 10000 + 4410 < 20000: unchanged
    sample.checkLoop();
    EXPECT_EQ(sound.sustainInTrigger(), 20000u);

    sound.setSustainFadeDuration(0.5f); // 10000 + 22050 >= 20000
    sample.checkLoop();
    // The fade is cut to the 10000 frames between in point and in trigger, so it loses 22050 -
    // 10000 = 12050.
    EXPECT_NEAR(sound.sustainFadeDuration(), 10000.0 / 44100, 1e-6);
    // Moved later by the fade's loss in frames, truncated.
    EXPECT_NEAR(double(sound.sustainInTrigger()), 20000 + 12050, 1);
    // Both triggers move together, which keeps the 10000 frames between them.
    EXPECT_EQ(sound.sustainOutTrigger() - sound.sustainInTrigger(), 10000u);
}

TEST_F(SampleTest, CompareOrdersByBaseKeyAndDescriptionNamesTheSound) {
    Sample low, high;
    low.setBaseKey(40);
    high.setBaseKey(50);
    EXPECT_EQ(low.compare(high), -1);
    EXPECT_EQ(high.compare(low), 1);
    EXPECT_EQ(low.compare(low), 0);

    high.setName("Snare");
    // A key range is a first key and a count, so {45, 10} ends at 45 + 10 - 1 = 54.
    high.setKeyRange({45, 10});
    high.setSound(makeSound(folder, "snare", 10));
    EXPECT_EQ(high.description(),
              "<Sample | sound.wavName=snare.wav | name=Snare | baseKey=50 | keyRange=45-54");
}

} // namespace
} // namespace tonaro
