/*
 * Tests a single instrument: its key limits, the mapping of samples to keys, loading, the gain of
 * each voice, mute groups and ids. Samples are made from short raw PCM files, so sizes and gains
 * can be worked out by hand. A note goes from key to matching samples to the voices that can
 * sound, and the tests check these steps one after another. Three tests run loads on a second
 * thread, because notes, edits and loads meet on the same list of samples.
 */
#include "Model/Instr/Instrument.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "Model/Instr/Sample.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Paths.h"
#include "tests/Model/Instr/InstrTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using testing::addSample;
using testing::makeSound;

std::vector<std::pair<uint64_t, uint64_t>> rangesOf(const Instrument& instr) {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    // Gives first and last key, both included: location 24 with length 19 becomes 24 to 42. An
    // unmapped sample has length 0, for which the last key would wrap around, so this is for
    // mapped samples.
    for (const auto& s : instr.getSamples())
        ranges.emplace_back(s->keyRange().location, s->keyRange().location + s->keyRange().length - 1);
    return ranges;
}

std::vector<uint8_t> baseKeysOf(const std::vector<std::shared_ptr<Sample>>& samples) {
    std::vector<uint8_t> keys;
    for (const auto& s : samples)
        keys.push_back(s->baseKey());
    return keys;
}

/** An instrument playing keys 24 to 108. */
std::unique_ptr<Instrument> makeKeyboard() {
    auto instr = std::make_unique<Instrument>();
    instr->setHighestKey(108);
    instr->setLowestKey(24);
    return instr;
}

class InstrumentTest : public ::testing::Test {
protected:
    // Declared before folder, so the temporary home is in place when the temporary folder is asked
    // for.
    testing::TempHome home;
    std::filesystem::path folder = platform::temporaryFolder();
};

TEST_F(InstrumentTest, NewInstrumentHasTheDocumentedDefaults) {
    Instrument instr;
    EXPECT_EQ(instr.type(), Instrument::kSampler);
    EXPECT_EQ(instr.gain(), 1.0f);
    EXPECT_EQ(instr.defaultRelease(), 0.1f);
    EXPECT_EQ(instr.lowestKey(), 0);
    EXPECT_EQ(instr.highestKey(), 84);
    EXPECT_EQ(instr.volumeGradingFactor(), 1.0f);
    EXPECT_TRUE(instr.multitimbral());
    EXPECT_EQ(instr.getSampleCount(), 0u);
    // With no samples there is nothing left to load, so an empty instrument counts as fully
    // loaded.
    EXPECT_TRUE(instr.isFullyLoaded());
}

TEST_F(InstrumentTest, KeySettersKeepTheRangeOrdered) {
    Instrument instr;
    // The highest key is 84 by default, so 100 is cut to 84. Below, 10 is raised to the lowest key
    // of 30. Each setter gives way to the limit already set.
    instr.setLowestKey(100);
    EXPECT_EQ(instr.lowestKey(), 84);
    instr.setLowestKey(30);
    instr.setHighestKey(10);
    EXPECT_EQ(instr.highestKey(), 30);
}

TEST_F(InstrumentTest, GradingKeyIsConfinedToThePlayableRange) {
    struct Case {
        uint8_t lowest, highest, key, stored;
    };
    // The key is held between the lowest key and one below the highest, so 108 becomes 107. When
    // both limits are 60 the upper bound wins and 59 is stored, one below the lowest key.
    for (const Case& c : {Case{24, 108, 10, 24}, Case{24, 108, 60, 60}, Case{24, 108, 108, 107},
                          Case{60, 60, 60, 59}, Case{24, 108, 120, 107}}) {
        Instrument instr;
        instr.setHighestKey(c.highest);
        instr.setLowestKey(c.lowest);
        instr.setVolumeGradingKey(c.key);
        EXPECT_EQ(instr.volumeGradingKey(), c.stored) << int(c.key);
    }
}

TEST_F(InstrumentTest, WhiteKeyIndexMapsBlackKeysToTheWhiteKeyBelow) {
    // An octave has seven white keys. Key 60 starts the sixth octave, so its index is 5 * 7 = 35,
    // and the black key 61 shares it. Key 127 is ten octaves plus four white keys, which makes 74.
    const std::pair<uint8_t, uint8_t> cases[] = {{0, 0},   {1, 0},   {4, 2},   {6, 3},   {11, 6},
                                                 {60, 35}, {61, 35}, {71, 41}, {127, 74}};
    for (const auto& [key, index] : cases)
        EXPECT_EQ(Instrument::getWhiteKeyIndexOfKey(key), index) << int(key);
}

TEST_F(InstrumentTest, SamplesForKeyFollowTheRangesAndTheOuterRules) {
    Instrument empty;
    EXPECT_TRUE(empty.getSamplesForKey(60).empty());

    auto keyboard = makeKeyboard();
    Instrument& instr = *keyboard;
    addSample(instr, 36, 24, 50);
    addSample(instr, 70, 51, 100);
    // Key 10 lies below the keyboard and is answered like its lowest key, 24. Key 105 is on the
    // keyboard but above the last range, so nothing plays.
    const std::pair<uint8_t, std::vector<uint8_t>> cases[] = {{10, {36}}, {24, {36}},  {50, {36}},
                                                              {51, {70}}, {100, {70}}, {105, {}}};
    for (const auto& [key, bases] : cases)
        EXPECT_EQ(baseKeysOf(instr.getSamplesForKey(key)), bases) << int(key);

    auto single = makeKeyboard();
    addSample(*single, 45, 40, 50);
    // Keys 39 and 51 are on the keyboard but just outside the range 40 to 50, and are not
    // stretched to the nearest sample.
    EXPECT_TRUE(single->getSamplesForKey(39).empty());
    EXPECT_TRUE(single->getSamplesForKey(51).empty());
    EXPECT_EQ(single->getSamplesForKey(45).size(), 1u);
}

TEST_F(InstrumentTest, UnmappedSampleAnswersEveryKeyAndOverlapsAnswerAll) {
    Instrument instr;
    addSample(instr, 60, 1, 0); // range (0, 0): its last key wraps to 65,535
    addSample(instr, 64, 60, 70);
    EXPECT_EQ(baseKeysOf(instr.getSamplesForKey(0)), (std::vector<uint8_t>{60}));
    // Key 61 is in both ranges and gets both samples, in the order of the list.
    EXPECT_EQ(baseKeysOf(instr.getSamplesForKey(61)), (std::vector<uint8_t>{60, 64}));
}

TEST_F(InstrumentTest, AutoMapSplitsHalfwayBetweenBaseKeysAndKeepsMappedSamples) {
    using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;
    auto unmapped = makeKeyboard();
    addSample(*unmapped, 60, 1, 0);
    addSample(*unmapped, 36, 1, 0);
    addSample(*unmapped, 48, 1, 0);
    unmapped->autoMapSamples(false);
    // Borders lie halfway between base keys: (36 + 48) / 2 = 42 and (48 + 60) / 2 = 54, with the
    // next range starting one key higher. The outer ranges reach to the ends of the keyboard. The
    // samples were added as 60, 36, 48 but come out by base key.
    EXPECT_EQ(rangesOf(*unmapped), (Ranges{{24, 42}, {43, 54}, {55, 108}}));

    auto mixed = makeKeyboard();
    addSample(*mixed, 36, 1, 0);
    addSample(*mixed, 48, 40, 50);
    addSample(*mixed, 60, 1, 0);
    mixed->autoMapSamples(false);
    // The mapped sample keeps 40 to 50. The one below it still ends at the midpoint 42 and
    // overlaps, while the one above starts right after it at 51. Passing true maps all three
    // afresh.
    EXPECT_EQ(rangesOf(*mixed), (Ranges{{24, 42}, {40, 50}, {51, 108}}));
    mixed->autoMapSamples(true);
    EXPECT_EQ(rangesOf(*mixed), (Ranges{{24, 42}, {43, 54}, {55, 108}}));
}

TEST_F(InstrumentTest, SampleQueriesAnswerNothingRatherThanFail) {
    Instrument instr;
    auto first = addSample(instr, 40, 1, 0, makeSound(folder, "a", 10));
    first->setName("First");
    EXPECT_EQ(instr.getSampleAtIndex(1), nullptr);
    EXPECT_EQ(instr.getSampleAtIndex(0), first);
    EXPECT_EQ(instr.getSampleWithName(""), nullptr);
    EXPECT_EQ(instr.getSampleWithName("First"), first);
    // makeSound() names the sound a.wav although its data is in a.raw. This lookup uses the wav
    // name, while getSamplePaths() gives the data file.
    EXPECT_EQ(instr.getSampleWithWavName("a.wav"), first);
    EXPECT_EQ(instr.getSampleWithWavName(""), nullptr);
    EXPECT_EQ(instr.getSampleWithBaseKey(40), first);
    EXPECT_EQ(instr.getSampleWithBaseKey(41), nullptr);
    Sample stranger;
    EXPECT_EQ(instr.getIndexOfSample(&stranger), -1);
    EXPECT_EQ(instr.getSamplePaths(), (std::vector<std::string>{(folder / "a.raw").string()}));
    instr.removeSample(first);
    EXPECT_EQ(instr.getSampleCount(), 0u);
}

TEST_F(InstrumentTest, LoadAndUnloadCountTheBytesAndSkipFailingSounds) {
    Instrument instr;
    addSample(instr, 40, 1, 0, makeSound(folder, "a", 100));
    addSample(instr, 50, 1, 0, makeSound(folder, "b", 50));
    auto broken = makeSound(folder, "c", 10);
    // Removed after the sound has been told its size, so it still counts in getSize() but cannot
    // be loaded.
    std::filesystem::remove(folder / "c.raw");
    addSample(instr, 60, 1, 0, broken);
    // Mono 16-bit frames take two bytes each: 200 + 100 + 20 = 320.
    EXPECT_EQ(instr.getSize(), 320u);
    EXPECT_EQ(instr.getSizeOfUnloadedSamples(), 320u);

    // Only bytes really loaded are counted, 200 + 100. The failing sound is skipped without
    // stopping the others, and its 20 bytes remain as unloaded.
    EXPECT_EQ(instr.load(), 300);
    EXPECT_FALSE(instr.loading());
    EXPECT_FALSE(instr.isFullyLoaded());
    EXPECT_EQ(instr.getSizeOfUnloadedSamples(), 20u);
    EXPECT_EQ(instr.load(), 0); // loaded sounds are skipped
    // Freed bytes are negative, so the results of load() and unload() can be added to one running
    // total.
    EXPECT_EQ(instr.unload(), -300);
    EXPECT_EQ(instr.unload(), 0);
}

TEST_F(InstrumentTest, NoteGainsFollowVelocityCrossfadeAndGrading) {
    Instrument instr;
    addSample(instr, 60, 0, 127, makeSound(folder, "a", 100));
    instr.load();
    auto voices = instr.getNoteSamplesForKey(60, 127);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_NEAR(voices[0].eventGain, 0.2511886432f, 1e-6);
    // The gain is linear in velocity: 0.2512 * 64 / 127 = 0.1266.
    EXPECT_NEAR(instr.getNoteSamplesForKey(60, 64)[0].eventGain, 0.1266, 1e-4);

    Instrument pair;
    addSample(pair, 60, 55, 70, makeSound(folder, "b", 100));
    addSample(pair, 64, 55, 70, makeSound(folder, "c", 100));
    pair.load();
    voices = pair.getNoteSamplesForKey(61, 127);
    ASSERT_EQ(voices.size(), 2u);
    // Dividing by the event gain leaves the crossfade weight alone. Key 61 is one of the four keys
    // from base 60 to base 64, so the nearer sample gets 3/4 and the other 1/4.
    EXPECT_NEAR(voices[0].maxGain / voices[0].eventGain, 0.75, 1e-6);
    EXPECT_NEAR(voices[1].maxGain / voices[1].eventGain, 0.25, 1e-6);
}

// The C library's lock of its list of open streams: a stream opened meanwhile waits for it.
extern "C" void _IO_list_lock();
extern "C" void _IO_list_unlock();

TEST_F(InstrumentTest, ANoteDuringALoadFromDiskPlaysNothingInsteadOfWaiting) {
    Instrument instr;
    addSample(instr, 60, 0, 127, makeSound(folder, "ready", 100));
    instr.load();
    // The second sound's load opens its file as a stream, which waits while the test holds the
    // streams' list: the load holds the sample list meanwhile.
    addSample(instr, 72, 1, 0, makeSound(folder, "slow", 100));
    _IO_list_lock();
    std::thread loader([&] { instr.load(); });
    bool skipped = false;
    // Notes still play until the loader thread has taken the sample list, so the test asks again
    // every 10 ms. The limit of 500 tries ends the loop if that never happens.
    for (int i = 0; i < 500 && !skipped; ++i) {
        skipped = instr.getNoteSamplesForKey(60, 127).empty();
        if (!skipped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Must come before join(): the loader is waiting for this lock, so joining first would hang.
    _IO_list_unlock();
    loader.join();
    EXPECT_TRUE(skipped);
    // The second sample has no key range and therefore answers key 60 as well.
    EXPECT_EQ(instr.getNoteSamplesForKey(60, 127).size(), 2u) << "both play once loaded";
}

// Loading an instrument whose sounds are all in memory reads nothing, so it never reports
// loading, which would make the trigger skip its notes and a mixdown wait (a project load
// asks every instrument of the song to load).
TEST_F(InstrumentTest, LoadingAnInstrumentAlreadyInMemoryNeverReportsLoading) {
    Instrument instr;
    addSample(instr, 60, 0, 127, makeSound(folder, "a", 100));
    addSample(instr, 72, 0, 127, makeSound(folder, "b", 100));
    // The only load that reads files happens before the thread starts. The 20000 that follow find
    // both sounds in memory.
    instr.load();
    std::atomic<int> loads{0};
    std::thread loader([&] {
        for (; loads < 20000; ++loads)
            instr.load();
    });
    int loading = 0;
    // Asks for as long as the other thread is loading, so even a brief report of loading has many
    // chances to be seen.
    while (loads < 20000)
        loading += instr.loading() ? 1 : 0;
    loader.join();
    EXPECT_EQ(loading, 0);
}

// A sampler edit replaces a sample's sound on the main thread while the instrument's load
// walks its samples on a loading queue.
TEST_F(InstrumentTest, ASoundReplacedWhileTheInstrumentLoadsIsReadWhole) {
    Instrument instr;
    const std::shared_ptr<Sample> sample = addSample(instr, 60, 0, 127, makeSound(folder, "a", 100));
    // Both sounds are written out before the thread starts, so the loop below does nothing but
    // swap them.
    const std::shared_ptr<SNSound> sounds[] = {makeSound(folder, "b", 100), makeSound(folder, "c", 100)};
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread loader([&] {
        for (; !stop.load(); ++rounds) {
            instr.load();
            instr.unload();
        }
    });
    // Goes on until the loader has finished 50 rounds, so that swaps fall at many points of a load
    // and an unload.
    for (size_t i = 0; rounds.load() < 50; ++i)
        sample->setSound(sounds[i % 2]);
    stop.store(true);
    loader.join();
    // The sound put in last may have been left unloaded, so one more load has to complete it.
    instr.load();
    EXPECT_TRUE(instr.isFullyLoaded());
}

TEST_F(InstrumentTest, NoteSkipsSamplesThatCannotSound) {
    Instrument instr;
    addSample(instr, 60, 0, 127, makeSound(folder, "a", 100));
    auto muted = addSample(instr, 61, 0, 127, makeSound(folder, "b", 100));
    auto edited = addSample(instr, 62, 0, 127, makeSound(folder, "c", 100));
    addSample(instr, 63, 0, 127, makeSound(folder, "d", 100)); // stays unloaded
    addSample(instr, 64, 0, 127);                              // no sound
    for (int i = 0; i < 3; ++i)
        instr.getSampleAtIndex(uint32_t(i))->sound()->load();
    // This sample and the next are loaded, so only the zero gain and the editing flag can keep
    // them silent.
    muted->setGain(0);
    edited->sound()->setUnderEditing(true);
    const auto voices = instr.getNoteSamplesForKey(60, 100);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].sample->baseKey(), 60);
    // The neighbour in the answer still weighs the voice.
    EXPECT_NEAR(voices[0].maxGain / voices[0].eventGain, 1.0, 1e-6);
}

TEST_F(InstrumentTest, CrossfadeWeightHasAFloorAndADefinedEvenSplit) {
    // The weight falls with the distance from the sample's own base key, measured against the
    // distance to its neighbour: 1 at its own key and 0 at the neighbour's, where the floor of
    // 0.001 applies. With equal base keys that distance is zero and cannot be divided by, so each
    // side gets half.
    EXPECT_NEAR(Instrument::getCrossfadeWeight(60, 60, 64), 1.0, 1e-6);
    EXPECT_NEAR(Instrument::getCrossfadeWeight(64, 60, 64), 0.001, 1e-6);
    EXPECT_NEAR(Instrument::getCrossfadeWeight(60, 60, 60), 0.5, 1e-6);
}

TEST_F(InstrumentTest, VolumeGradingAttenuatesKeysAboveTheGradingKey) {
    Instrument instr;
    instr.setHighestKey(108);
    instr.setVolumeGradingKey(64);
    instr.setVolumeGradingFactor(0.5f);
    EXPECT_EQ(instr.getVolumeGradingGainForKey(96), 1.0f); // not enabled
    instr.setVolumeGradingEnabled(true);
    EXPECT_EQ(instr.getVolumeGradingGainForKey(63), 1.0f);
    // Matches 1 - 0.5 * 32 / 64: key 96 is 32 keys above the grading key, out of the 64 up to 128.
    // The highest key of 108 does not enter.
    EXPECT_NEAR(instr.getVolumeGradingGainForKey(96), 0.75, 1e-6);
    EXPECT_NEAR(instr.getVolumeGradingGainForKey(64), 1.0, 1e-6);
    instr.setVolumeGradingFactor(1.0f);
    // A factor of 1 takes nothing away, even with grading enabled.
    EXPECT_EQ(instr.getVolumeGradingGainForKey(96), 1.0f);
}

TEST_F(InstrumentTest, MuteGroupsNameTheOtherKeysOfEveryGroupOfTheKey) {
    Instrument kit(Instrument::kDrumSampler);
    kit.setMuteGroups({{42, 44, 46}, {46, 49}, {36}});
    // Key 46 is in two groups, so both are joined without 46 itself. Key 36 is alone in its group
    // and mutes nothing, just like a key in no group.
    EXPECT_EQ(kit.getKeysMutedByKey(46), (std::vector<uint8_t>{42, 44, 49}));
    EXPECT_EQ(kit.getKeysMutedByKey(42), (std::vector<uint8_t>{44, 46}));
    EXPECT_TRUE(kit.getKeysMutedByKey(36).empty());
    EXPECT_TRUE(kit.getKeysMutedByKey(60).empty());
}

TEST_F(InstrumentTest, NotesDoNotPlayASilentInstrument) {
    Instrument instr;
    // True even without samples, so the answer turns on the gain here.
    EXPECT_TRUE(instr.canPlayNotes());
    instr.setGain(0);
    EXPECT_FALSE(instr.canPlayNotes());
}

TEST_F(InstrumentTest, NewIdsAreTimeBasedAndUniqueAmongLivingInstruments) {
    // Read before the ids are made, so they cannot be smaller. Both are usually made within the
    // same second, so the time alone would not keep them apart.
    const auto now = uint32_t(std::time(nullptr));
    const uint32_t first = Instrument::getNewInstrId();
    const uint32_t second = Instrument::getNewInstrId();
    EXPECT_GE(first, now);
    EXPECT_GT(first, Instrument::kLastFactoryInstrId);
    EXPECT_NE(first, second);

    // An instrument loaded with a time-based id of the near future keeps it from new ids.
    Instrument loaded;
    // The next id in line would be this one. It has to be passed over for as long as the loaded
    // instrument lives.
    loaded.setInstrId(second + 1);
    EXPECT_NE(Instrument::getNewInstrId(), second + 1);
}

TEST_F(InstrumentTest, DescriptionNamesTheInstrument) {
    Instrument instr(Instrument::kDrumSampler);
    instr.setName(std::string("Kit"));
    instr.setInstrId(65);
    addSample(instr, 36, 1, 0);
    // Type 1 is the drum sampler, and 0-84 is the default key range, which the sample added
    // without a range does not change.
    EXPECT_EQ(instr.description(),
              "<Instrument | name=Kit | ID=65 | type=1 | 1 samples | loading=0 | keyRange=0-84>");
}

} // namespace
} // namespace tonaro
