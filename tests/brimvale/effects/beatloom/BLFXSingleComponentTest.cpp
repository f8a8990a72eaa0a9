/*
 * Checks one effect component from the host's side: its parameter list and texts, its saved state,
 * its buses and set-up, its transport clock, the scheduling of parameter changes and the keys that
 * press effects. Most cases build a Rig, which holds a component already set up, and then either
 * call the component directly or send blocks through it. A block with audio buffers runs the whole
 * chain, while a bare ProcessData without buses advances the song clock and schedules changes but
 * applies none, so scheduled events can be inspected. Two builds share these tests, and kAppSide
 * picks the expected result wherever they differ.
 */
#include "brimvale/effects/beatloom/BLFXSingleComponent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "brimvale/effects/beatloom/TimeStretch.h"
#include "brimvale/sdk/host/IConnectionPoint.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"
#include "brimvale/sdk/kmx/IComponent.h"
#include "brimvale/sdk/kmx/IUnitInfo.h"
#include "tests/brimvale/effects/beatloom/BeatloomTestSupport.h"

using namespace beatloomtest;
using Brimvale::kResultFalse;
using Brimvale::kResultOk;
using Brimvale::Beatloom::kAppSide;

namespace {

constexpr int32_t kLatency = BLFXSingleComponent::kStretchFrame;

std::u16string text(const char16_t* units) {
    return std::u16string(units);
}

// Uses EXPECT because ASSERT needs a function returning void. The buffer starts zeroed, so a call
// that writes nothing gives an empty string rather than stray units.
std::u16string valueText(BLFXSingleComponent& component, Kmx::ParamId id, double value) {
    char16_t units[Kmx::kTextUnits] = {};
    EXPECT_EQ(component.valueToText(id, value, units), kResultOk);
    return units;
}

// Builds a state record by hand: the four tag bytes, then for each entry one length byte, the key
// without a terminator and a four-byte value. {"gridsize", 3} becomes 8, the eight letters, 0, 0,
// 0, 3. Entries keep the order given, and a key must stay under 256 characters to fit its length
// byte.
std::vector<uint8_t> dictRecord(std::initializer_list<std::pair<std::string, int32_t>> entries) {
    std::vector<uint8_t> bytes = {'d', 'i', 'c', 't'};
    for (const auto& [key, value] : entries) {
        bytes.push_back(uint8_t(key.size()));
        bytes.insert(bytes.end(), key.begin(), key.end());
        // The highest byte goes first. The cast to unsigned makes a negative value come out as its
        // two's complement bytes, so -1 gives four bytes of 0xFF.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(uint8_t(uint32_t(value) >> shift));
        }
    }
    return bytes;
}

TEST(BLFXSingleComponent, ListsTwentyFiveParametersInOrder) {
    // The position in the list matters as well as the content, since a host asks for parameters by
    // index. The rows are 5 lists, 19 buttons and the bypass, 25 in all.
    Rig rig;
    struct Row {
        Kmx::ParamId id;
        std::u16string title;
        int32_t steps;
        int32_t flags;
        double defaultValue;
    };
    // The grid default is two thirds rounded to single precision and widened again. The comparison
    // below is exact, so 2.0 / 3 would fail here. It stands for entry 2 of 0 to 3.
    std::vector<Row> rows = {{2000, u"Grid Size", 3, 1, 0.6666666865348816},
                             {3001, u"Effect Group 1", 7, 1, 0},
                             {3002, u"Effect Group 2", 7, 1, 0},
                             {3003, u"Effect Group 3", 3, 1, 0},
                             {3004, u"Effect Group 4", 2, 1, 0}};
    for (int k = 0; k < 19; ++k) {
        // Pads to two digits, so the titles run from "FX Button 00" to "FX Button 18" for ids 1000
        // to 1018.
        const std::string title = (k < 10 ? "FX Button 0" : "FX Button ") + std::to_string(k);
        rows.push_back({Kmx::ParamId(1000 + k), std::u16string(title.begin(), title.end()), 1, 0, 0});
    }
    // The bypass comes last although its id directly follows that of the grid.
    rows.push_back({2001, u"Bypass", 1, 0x10001, 0});

    ASSERT_EQ(rig.component->parameterCount(), 25);
    for (int32_t i = 0; i < 25; ++i) {
        Kmx::ParameterInfo info;
        ASSERT_EQ(rig.component->describeParameter(i, info), kResultOk);
        const Row& row = rows[size_t(i)];
        EXPECT_EQ(info.id, row.id) << i;
        EXPECT_EQ(text(info.title), row.title) << i;
        EXPECT_EQ(info.stepCount, row.steps) << i;
        EXPECT_EQ(info.flags, row.flags) << i;
        EXPECT_EQ(info.defaultNormalizedValue, row.defaultValue) << i;
        EXPECT_EQ(text(info.shortTitle), u"");
        EXPECT_EQ(text(info.units), u"");
        EXPECT_EQ(rig.component->normalizedValue(row.id), row.defaultValue) << i;
    }
}

TEST(BLFXSingleComponent, ValueTextsOfGroupsGridButtonsAndBypass) {
    Rig rig;
    struct Case {
        Kmx::ParamId id;
        double value;
        std::u16string expected;
    };
    // Values between two entries matter as much as exact ones. With eight entries 0.999 must
    // already name the last: 0.999 x 8 cut to a whole number is 7, whereas 0.999 x 7 would cut to
    // 6. Likewise 0.74 on four entries gives 2, "Cycle 2". For the bypass exactly 0.5 still reads
    // as "Off".
    const Case cases[] = {
        {3001, 0.999, u"Tapestop 2"},
        {3001, 1.0, u"Tapestop 2"},
        {3001, 0.0, u"None"},
        {3001, 1.0 / 7, u"BackSpin"},
        {3002, 3.0 / 7, u"Stutter 4"},
        {3002, 6.0 / 7, u"Slur 2"},
        {3004, 0.5, u"Staccato"},
        {3004, 1.0, u"Mute"},
        {3003, 0.74, u"Cycle 2"},
        {3003, 1.0, u"Cycle 1"},
        {2000, 2.0 / 3, u"1/4"},
        {2000, 0.0, u"1/16"},
        {2000, 1.0 / 3, u"1/8"},
        {2000, 1.0, u"1/2"},
        {1005, 0.6, u"On"},
        {2001, 0.5, u"Off"},
        {2001, 1.0, u"On"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueText(*rig.component, c.id, c.value), c.expected) << c.id << " " << c.value;
    }
    char16_t units[Kmx::kTextUnits];
    EXPECT_EQ(rig.component->valueToText(4000, 0.0, units), kResultFalse);
}

TEST(BLFXSingleComponent, ReadsValueTextsBack) {
    Rig rig;
    // Starts at a value that neither grid text below stands for, so a call that leaves it alone is
    // noticed.
    Kmx::ParamValue value = 0.25;
    EXPECT_EQ(rig.component->textToValue(2000, u"1/16", value), kResultOk);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(rig.component->textToValue(2000, u"1/2", value), kResultOk);
    EXPECT_EQ(value, 1.0);
    value = 0.5;
    // An unknown grid text is reported as a success but leaves the value as it was, so a caller
    // can't tell from the result that nothing was read.
    EXPECT_EQ(rig.component->textToValue(2000, u"other", value), kResultOk);
    EXPECT_EQ(value, 0.5);

    EXPECT_EQ(rig.component->textToValue(3001, u"0,25", value), kResultOk);
    EXPECT_EQ(value, kAppSide ? 0.25 : 0.0); // the factory build stops at the comma
    value = 0.5;
    // Text without a number splits the builds: the app build refuses it and keeps the 0.5, the
    // factory build accepts it and yields 0.
    EXPECT_EQ(rig.component->textToValue(3001, u"x", value), kAppSide ? kResultFalse : kResultOk);
    EXPECT_EQ(value, kAppSide ? 0.5 : 0.0);
    // Only the app build is asked to find a number behind other characters.
    if constexpr (kAppSide) {
        EXPECT_EQ(rig.component->textToValue(2001, u"v=0.75", value), kResultOk);
        EXPECT_EQ(value, 0.75);
    }
}

TEST(BLFXSingleComponent, EditsPassToHandlerExceptButtonsAndUnknownIds) {
    Rig rig;
    // An edit of a button reports success yet stores nothing: the value read back is still 0. The
    // caller must not take kResultOk to mean that the value changed.
    EXPECT_EQ(rig.component->performEdit(1003, 1.0), kResultOk);
    EXPECT_EQ(rig.component->normalizedValue(1003), 0.0);
    EXPECT_EQ(rig.component->performEdit(3001, 1.0), kResultFalse); // no edit handler
    // Both calls have the same signature, so one loop over member pointers covers them for an id
    // that doesn't exist.
    for (auto edit : {&BLFXSingleComponent::beginEdit, &BLFXSingleComponent::endEdit}) {
        EXPECT_EQ((rig.component->*edit)(4242), kResultFalse);
    }
    EXPECT_EQ(rig.component->performEdit(4242, 0.0), kResultFalse);
    EXPECT_EQ(rig.component->setNormalizedValue(4242, 0.0), kResultFalse);
}

TEST(BLFXSingleComponent, WritesDictRecordWithGridIndex) {
    Rig rig;
    // Index 3 is the last of four grid entries, so its normalized value is 3 / 3 = 1.0. The factor
    // halves with each index: 4.0, 2.0, 1.0 and, here, 0.5.
    loadState(*rig.component, dictRecord({{"version", 1}, {"gridsize", 3}}));
    EXPECT_EQ(rig.component->gridIndex(), 3);
    EXPECT_EQ(rig.component->gridFactor(), 0.5);
    EXPECT_EQ(rig.component->normalizedValue(2000), 1.0);
    // Spelled out byte by byte, so an error in dictRecord can't hide one in the writer. 7 and 8
    // are the lengths of the two keys; the order of the entries and the version 1 are part of the
    // expected format.
    const std::vector<uint8_t> expected = {'d', 'i', 'c', 't', 7,   'v', 'e', 'r', 's', 'i',
                                           'o', 'n', 0,   0,   0,   1,   8,   'g', 'r', 'i',
                                           'd', 's', 'i', 'z', 'e', 0,   0,   0,   3};
    EXPECT_EQ(stateBytes(&BLFXSingleComponent::getState, *rig.component), expected);
    // The controller's state writer writes the same record in the factory build only.
    const std::vector<uint8_t> controller = stateBytes(&BLFXSingleComponent::saveState, *rig.component);
    EXPECT_EQ(controller, kAppSide ? std::vector<uint8_t>{} : expected);
}

// Two outcomes must be kept apart. A record that yields no grid index, because it is broken, empty
// or lacks the key, moves the grid to index 0 and factor 4.0. A record that yields an index
// outside 0 to 3 is ignored, and the grid stays at the 2 it started with.
TEST(BLFXSingleComponent, DefectiveStatesApplyWhatWasRead) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t gridIndex;
        double gridFactor;
    };
    std::vector<uint8_t> longKey = dictRecord({});
    // Announces a key of 40 bytes and then ends, so there is no key to read.
    longKey.push_back(40);
    std::vector<uint8_t> shortValue = dictRecord({{"gridsize", 1}});
    // Leaves three of the four value bytes, so the index 1 must not be taken over.
    shortValue.pop_back();
    std::vector<uint8_t> badTag = dictRecord({{"gridsize", 1}});
    badTag[0] = 'D';
    const Case cases[] = {
        {"no tag", badTag, 0, 4.0},
        {"key too long", longKey, 0, 4.0},
        {"short value", shortValue, 0, 4.0},
        {"empty", {}, 0, 4.0},
        {"gridsize then junk",
         [] {
             // The stray 99 stands where the next key's length would be. Reading fails there, but
             // the grid index read before it still counts.
             auto b = dictRecord({{"gridsize", 1}});
             b.push_back(99);
             return b;
         }(),
         1, 2.0},
        {"no gridsize", dictRecord({{"version", 1}}), 0, 4.0},
        {"grid index 9 ignored", dictRecord({{"gridsize", 9}}), 2, 1.0},
        {"negative grid index ignored", dictRecord({{"gridsize", -1}}), 2, 1.0},
    };
    for (const Case& c : cases) {
        Rig rig;
        loadState(*rig.component, c.bytes);
        EXPECT_EQ(rig.component->gridIndex(), c.gridIndex) << c.name;
        EXPECT_EQ(rig.component->gridFactor(), c.gridFactor) << c.name;
        // The grid index is the last value written, highest byte first, so the final byte of the
        // state is the index itself. This shows that the state saved afterwards agrees with what
        // was applied.
        EXPECT_EQ(stateBytes(&BLFXSingleComponent::getState, *rig.component).back(), uint8_t(c.gridIndex))
            << c.name;
    }
}

TEST(BLFXSingleComponent, StateSettersReadNothing) {
    Rig rig;
    // The record is valid and asks for index 3, so the index 2 at the end proves it was left
    // unread rather than rejected.
    std::vector<uint8_t> bytes = dictRecord({{"gridsize", 3}});
    auto* stream = new Kmx::MemStream(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(rig.component->setState(stream), kResultOk);
    EXPECT_EQ(rig.component->loadState(stream), kResultOk);
    // Starts at a position no stream reports, so the 0 below must have come from tell.
    int64_t position = -1;
    stream->tell(&position);
    EXPECT_EQ(position, 0);
    stream->release();
    EXPECT_EQ(rig.component->gridIndex(), 2);
}

TEST(BLFXSingleComponent, BusesAndArrangements) {
    Rig rig;
    struct BusCase {
        int32_t mediaType, direction, channels;
        std::u16string name;
    };
    const BusCase buses[] = {{Kmx::kAudio, Kmx::kInput, 2, u"Audio Input"},
                             {Kmx::kAudio, Kmx::kOutput, 2, u"Audio Output"},
                             {Kmx::kEvent, Kmx::kInput, 1, u"Midi In"}};
    for (const BusCase& b : buses) {
        Kmx::BusInfo info;
        ASSERT_EQ(rig.component->getBusInfo(b.mediaType, b.direction, 0, info), kResultOk);
        EXPECT_EQ(info.channelCount, b.channels);
        EXPECT_EQ(text(info.name), b.name);
        EXPECT_EQ(info.flags, 1u);
    }
    Kmx::BusInfo info;
    // There is one audio input bus, so index 1 is out of range; the builds refuse it with
    // different codes.
    EXPECT_EQ(rig.component->getBusInfo(Kmx::kAudio, Kmx::kInput, 1, info),
              kAppSide ? kResultFalse : Brimvale::kInvalidArgument);

    Kmx::SpeakerArrangement mono = 1, stereo = Kmx::kStereo;
    // Input and output must have the same number of channels: mono to stereo is refused, mono to
    // mono is taken.
    EXPECT_EQ(rig.component->setBusArrangements(&mono, 1, &stereo, 1), kResultFalse);
    EXPECT_EQ(rig.component->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
    EXPECT_EQ(rig.component->channelCount(), 1);
    EXPECT_EQ(rig.component->getTailSamples(), 0xFFFFFFFFu);
    EXPECT_EQ(rig.component->canProcessSampleSize(Kmx::kSample64), kResultFalse);
}

TEST(BLFXSingleComponent, NineChannelsLeaveNoProcessing) {
    Rig rig;
    // Nine bits set, one for each speaker, hence nine channels.
    Kmx::SpeakerArrangement nine = 0x1FF;
    // The refusal has an effect of its own: the component stops processing, as the next block
    // shows, instead of carrying on with the earlier arrangement. An accepted arrangement is
    // enough to bring processing back, without another setupProcessing.
    EXPECT_EQ(rig.component->setBusArrangements(&nine, 1, &nine, 1), kResultFalse);
    std::vector<float> input(64, 0.1f), output(64);
    EXPECT_EQ(rig.block(input, output, 0, 64), kResultFalse);
    Kmx::SpeakerArrangement stereo = Kmx::kStereo;
    EXPECT_EQ(rig.component->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    EXPECT_EQ(rig.block(input, output, 0, 64), kResultOk);
}

TEST(BLFXSingleComponent, LatencyIsStretcherFrameOnceSetUp) {
    // Made by hand because a Rig is already set up, and the state before set-up is what the first
    // checks need: latency 0 and process refusing to run.
    BLFXSingleComponent* component = new BLFXSingleComponent();
    component->initialize(nullptr);
    EXPECT_EQ(component->getLatencySamples(), 0u);
    Kmx::ProcessData data;
    EXPECT_EQ(component->process(data), kResultFalse);
    // The latency is the same number of samples at both rates, so it lasts less than half as long
    // at 96000 Hz as at 44100 Hz.
    for (double rate : {44100.0, 96000.0}) {
        Kmx::ProcessSetup setup;
        setup.sampleRate = rate;
        ASSERT_EQ(component->setupProcessing(setup), kResultOk);
        EXPECT_EQ(component->getLatencySamples(), uint32_t(kLatency));
    }
    // The app build waits for its module's start-up, which stays done for the process once an
    // earlier case created an effect; the factory build does not wait.
    const bool waitsForStartUp = kAppSide && !Brimvale::Beatloom::BeatloomModule::ready();
    EXPECT_EQ(component->process(data), waitsForStartUp ? kResultFalse : kResultOk);
    // Once the module's start-up is done, both builds must process.
    Brimvale::Beatloom::BeatloomModule::initModule(nullptr);
    EXPECT_EQ(component->process(data), kResultOk);
    component->terminate();
    component->release();
    // The count covers the stretchers of all components, so it is read only after the release. A
    // stretcher still alive anywhere in the process would fail this case.
    EXPECT_EQ(Brimvale::Beatloom::TimeStretch::instanceCount(), 0);
}

// A stretcher destroyed prints its line, so the output tells whether a set-up rebuilt.
TEST(BLFXSingleComponent, ASetUpChangingNothingKeepsWhatIsBuiltUntilAudioWasProcessed) {
    struct SetUpCase {
        const char* name;
        double rate;
        int32_t maxBlock;
        bool processFirst;
        bool rebuilt;
    };
    // Relative to the Rig's set-up, a block size of 1024 still fits what was built for 512, while
    // 2048 does not. Identical settings are no reason to keep the stretchers once audio has gone
    // through, because they then hold old samples.
    const SetUpCase cases[] = {
        {"the same set-up", 44100.0, 512, false, false},
        {"a block size of the same capacity", 44100.0, 1024, false, false},
        {"the same set-up after a block", 44100.0, 512, true, true},
        {"another rate", 48000.0, 512, false, true},
        {"a block size needing more capacity", 44100.0, 2048, false, true},
    };
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ASSERT_EQ(rig.setupResult, kResultOk);
        std::vector<float> input(64, 0.1f), output(64);
        if (c.processFirst) ASSERT_EQ(rig.block(input, output, 0, 64), kResultOk);
        Kmx::ProcessSetup setup;
        setup.sampleRate = c.rate;
        setup.maxSamplesPerBlock = c.maxBlock;
        // Capturing starts after the Rig is built and any block is processed, so only lines
        // printed by this set-up are judged.
        testing::internal::CaptureStdout();
        EXPECT_EQ(rig.component->setupProcessing(setup), kResultOk);
        std::fflush(stdout);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.find("~TimeStretch()") != std::string::npos, c.rebuilt) << printed;
        EXPECT_EQ(rig.component->getLatencySamples(), uint32_t(kLatency));
    }
    // Arrangements follow the same rule: repeating stereo destroys nothing, while a change to mono
    // rebuilds and leaves no second stretcher.
    Rig rig;
    Kmx::SpeakerArrangement stereo = Kmx::kStereo, mono = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(rig.component->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(rig.component->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
    EXPECT_EQ(rig.component->channelCount(), 1);
    EXPECT_EQ(rig.component->stretcher(1), nullptr);
}

// A set-up after processing starts afresh: nothing of the earlier audio is left in the stretchers.
TEST(BLFXSingleComponent, ASetUpAfterProcessingSoundsAsAFreshEffect) {
    const std::vector<float> loop = drumLoop(8192);
    // Silence at the input lets leftovers of the loop be heard. It must outlast the stretchers'
    // latency, or they might not have come out yet.
    const std::vector<float> silence(4096, 0.0f);
    Rig used;
    used.run(loop);
    Kmx::ProcessSetup setup;
    // The same settings as before. They lead to a rebuild only because audio was processed.
    setup.sampleRate = 44100.0;
    setup.maxSamplesPerBlock = 512;
    ASSERT_EQ(used.component->setupProcessing(setup), kResultOk);
    Rig fresh;
    // Compared sample for sample with an effect that never heard the loop, so even a faint
    // remainder fails.
    EXPECT_EQ(used.run(silence), fresh.run(silence));
}

TEST(BLFXSingleComponent, InterfacesOfEachBuild) {
    Rig rig;
    void* obj = nullptr;
    // A found interface comes with a reference that the caller gives back, hence the release after
    // each success.
    EXPECT_EQ(rig.component->findInterface(Kmx::IComponent::iid, &obj), kResultOk);
    static_cast<Brimvale::FUnknown*>(obj)->release();
    EXPECT_EQ(rig.component->findInterface(Kmx::IAudioProcessor::iid, &obj), kResultOk);
    static_cast<Brimvale::FUnknown*>(obj)->release();
    EXPECT_EQ(rig.component->findInterface(Kmx::IConnectionPoint::iid, &obj), Brimvale::kNoInterface);
    // The pointer still held the previous interface before the call, so this checks that a failed
    // query clears it.
    EXPECT_EQ(obj, nullptr);
    const Brimvale::tresult unitInfo = rig.component->findInterface(Kmx::IUnitInfo::iid, &obj);
    EXPECT_EQ(unitInfo, kAppSide ? Brimvale::kNoInterface : kResultOk);
    if (unitInfo == kResultOk) {
        auto* units = static_cast<Kmx::IUnitInfo*>(obj);
        EXPECT_EQ(units->unitCount(), 0);
        EXPECT_EQ(units->programListCount(), 0);
        units->release();
    }
}

// Transport

TEST(BLFXSingleComponent, OwnClockRunsFromStoredTempo) {
    // Without a context the component counts on its own at 120 beats a minute. 44100 samples are
    // one second, or 2 beats; 88200 more add 4 and reach 6. With four beats to the bar, the bar
    // then began at 4.
    Rig rig;
    Kmx::ProcessData data;
    data.numSamples = 44100;
    ASSERT_EQ(rig.component->process(data), kResultOk);
    EXPECT_DOUBLE_EQ(rig.component->songPosition(), 2.0);
    EXPECT_EQ(rig.component->barStart(), 0.0);
    data.numSamples = 88200;
    rig.component->process(data);
    EXPECT_DOUBLE_EQ(rig.component->songPosition(), 6.0);
    EXPECT_EQ(rig.component->barStart(), 4.0);
}

TEST(BLFXSingleComponent, SlowContextTempoIsDoubledAboveThirty) {
    struct Case {
        double tempo, expectedTempo, multiplier;
        double song, bar, expectedSong, expectedBar;
    };
    // The tempo doubles until it is at least 30: 7 goes to 14, 28 and 56, a multiplier of 8, while
    // 30 itself is left alone. The song position grows by the same multiplier, 5 x 8 = 40. The bar
    // start is the last four-beat line not past that position, and a line exactly on it counts,
    // which is why 40 is expected and not 36.
    const Case cases[] = {
        {120, 120, 1, 5.0, 4.0, 5.0, 4.0}, {20, 40, 2, 5.0, 4.0, 10.0, 8.0}, // one bar step: 12 > 10
        {7, 56, 8, 5.0, 4.0, 40.0, 40.0}, // bar steps while they stay at or below the position
        {30, 30, 1, 1.0, 0.0, 1.0, 0.0},   {29.9, 59.8, 2, 1.0, 0.0, 2.0, 0.0},
    };
    for (const Case& c : cases) {
        Rig rig;
        Kmx::ProcessContext context;
        context.state = Kmx::ProcessContext::kPlaying;
        context.tempo = c.tempo;
        context.sampleRate = 44100.0;
        context.projectTimeMusic = c.song;
        context.barPositionMusic = c.bar;
        context.timeSigNumerator = 4;
        context.timeSigDenominator = 4;
        Kmx::ProcessData data;
        data.numSamples = 64;
        data.processContext = &context;
        rig.component->process(data);
        EXPECT_DOUBLE_EQ(rig.component->tempo(), c.expectedTempo) << c.tempo;
        EXPECT_EQ(rig.component->tempoMultiplier(), c.multiplier) << c.tempo;
        EXPECT_DOUBLE_EQ(rig.component->songPosition(), c.expectedSong) << c.tempo;
        EXPECT_DOUBLE_EQ(rig.component->barStart(), c.expectedBar) << c.tempo;
    }
}

// Zero can't go through the usual path: doubling it never reaches 30, and a rate of zero can't be
// divided by. The component keeps its 120 beats a minute, and the sample position still advances
// by the whole block.
TEST(BLFXSingleComponent, ZeroContextTempoKeepsGridRunning) {
    Rig rig;
    Kmx::ProcessContext context;
    context.state = Kmx::ProcessContext::kPlaying;
    context.tempo = 0.0;
    context.sampleRate = 0.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    std::vector<float> input(512, 0.1f), output(512);
    EXPECT_EQ(rig.block(input, output, 0, 512, nullptr, nullptr, &context), kResultOk);
    EXPECT_EQ(rig.component->tempo(), 120.0);
    EXPECT_EQ(rig.component->samplePosition(), 512u);
}

// Scheduling

TEST(BLFXSingleComponent, ChangesAreScheduledAroundTheLatency) {
    // Blocks without buses: changes are scheduled, nothing is applied.
    struct Case {
        Kmx::ParamId id;
        double value;
        int32_t offset;
        int32_t kind;
        // The entry the normalized value stands for, such as 3 for 3.0 / 7 or 1 for 1.0 / 3 on a
        // list of four.
        int32_t eventValue;
        double time; // before truncation and clamping at 0
    };
    const double lead = 44.1; // 0.001 s at 44100 Hz
    // Changes of the grid and of groups 1, 2 and 4 act behind the stretchers, so they fall due a
    // latency later, less the lead. With a latency of 1024, offset 10 gives 10 + 1024 - 44.1 =
    // 989.9, stored as 989. Group 3 works ahead of the stretchers and has no latency to wait for:
    // offset 5 gives 49.1, stored as 49.
    const Case cases[] = {
        {2000, 1.0, 0, 5, 3, kLatency - lead},     {3001, 1.0, 10, 1, 7, 10 + kLatency - lead},
        {3002, 3.0 / 7, 0, 2, 3, kLatency - lead}, {3003, 1.0 / 3, 5, 3, 1, 5 + lead},
        {3004, 1.0, 0, 4, 2, kLatency - lead},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.queue(c.id, c.value, c.offset);
        Kmx::ProcessData data;
        // A full second passes, far beyond every due time, and the event must still be waiting,
        // because without buses nothing is applied.
        data.numSamples = 44100;
        data.inputParameterChanges = rig.changes;
        rig.component->process(data);
        ASSERT_EQ(rig.component->samplePosition(), 0u); // no buses: the position stays
        const Brimvale::Beatloom::EffectEvent* event = rig.component->events().earliest();
        ASSERT_NE(event, nullptr) << c.id;
        EXPECT_EQ(event->kind, c.kind) << c.id;
        EXPECT_EQ(event->value, c.eventValue) << c.id;
        EXPECT_EQ(event->time, uint64_t(std::max(0.0, std::trunc(c.time)))) << c.id;
    }
}

TEST(BLFXSingleComponent, EarlyChangesFallDueAtOnce) {
    Rig rig;
    rig.queue(3004, 1.0);
    // Events are applied at the first sixteenth boundary, 5512 samples in.
    const std::vector<float> input = drumLoop(6144);
    // 6144 samples pass the first sixteenth but end well before the first quarter step at 22050.
    rig.run(input);
    // The change falls due a latency less 1 ms after the start, before the boundary.
    EXPECT_EQ(rig.component->events().count(), 0);
    EXPECT_EQ(rig.component->groupEntry(4), 2);
    // The entry is already "Mute", but the transition stays open until the grid step, which this
    // input doesn't reach.
    EXPECT_EQ(rig.component->groupTransition(4), 1);
}

TEST(BLFXSingleComponent, RepeatedEntryIsNotScheduledAgain) {
    Rig rig;
    Kmx::ProcessData data;
    data.numSamples = 64;
    data.inputParameterChanges = rig.changes;
    rig.queue(3002, 3.0 / 7);
    rig.component->process(data);
    // Without this the first point would be delivered a second time along with the new one.
    rig.changes->clearQueue();
    // The normalized value does differ, about 0.457 after 0.429. What decides is the entry, so no
    // second event may appear.
    rig.queue(3002, 3.2 / 7); // still entry 3
    rig.component->process(data);
    EXPECT_EQ(rig.component->events().count(), 1);
}

// Keys

TEST(BLFXSingleComponent, HeldKeysStackWithinTheirGroup) {
    // Pitches 66 and 70 belong to the same group, so the later key wins while both are held.
    // Releasing it brings back the one still down, and only releasing the last key returns the
    // group to "None".
    Rig rig;
    auto* out = new Kmx::ParameterChanges(8);
    struct Step {
        int16_t pitch;
        bool on;
        double expected; // the echoed value of id 3003
    };
    const Step steps[] = {{66, true, 1.0 / 3}, {70, true, 1.0}, {70, false, 1.0 / 3}, {66, false, 0.0}};
    std::vector<float> input(64, 0.1f), output(64);
    for (const Step& s : steps) {
        // A fresh list for each step, so earlier notes aren't played again; which keys are held is
        // remembered by the component.
        EventListDouble events;
        events.note(s.pitch, s.on, 1.0f, 3);
        out->clearQueue();
        rig.block(input, output, 0, 64, &events, out);
        ASSERT_EQ(out->queueCount(), 1);
        Kmx::IParamValueQueue* queue = out->queueAt(0);
        EXPECT_EQ(queue->parameterId(), 3003u);
        int32_t offset = 0;
        Kmx::ParamValue value = -1;
        queue->point(0, offset, value);
        // The echo carries the sample offset of the note that caused it.
        EXPECT_EQ(offset, 3);
        // A third stored in single precision is off by about 1e-8, which this tolerance admits.
        EXPECT_NEAR(value, s.expected, 1e-7) << s.pitch << s.on;
    }
    out->release();
}

TEST(BLFXSingleComponent, NoteOnWithoutVelocityReleasesEffectKey) {
    Rig rig;
    auto* out = new Kmx::ParameterChanges(8);
    std::vector<float> input(64, 0.1f), output(64);
    EventListDouble events;
    events.note(69, true);       // Staccato
    events.note(69, true, 0.0f); // released again
    rig.block(input, output, 0, 64, &events, out);
    int32_t offset = 0;
    Kmx::ParamValue value = -1;
    // Both notes came in one block, yet the first point already holds the released state, 0.0, and
    // not the 0.5 of "Staccato".
    out->queueAt(0)->point(0, offset, value);
    EXPECT_EQ(value, 0.0);
    out->release();
}

TEST(BLFXSingleComponent, GridKeysNeedAnOutputList) {
    Rig rig;
    std::vector<float> input(64, 0.1f), output(64);
    EventListDouble events;
    events.note(50, true);
    // No output list is passed, so the grid key is dropped: no event is scheduled, although the
    // key itself is valid.
    rig.block(input, output, 0, 64, &events);
    EXPECT_EQ(rig.component->events().count(), 0);

    auto* out = new Kmx::ParameterChanges(8);
    EventListDouble more;
    // An effect key with velocity 0 counts as released, but a grid key has no held state to end,
    // so the same note selects the last grid entry, 1.0.
    more.note(51, true, 0.0f); // a grid key presses whatever the velocity
    rig.block(input, output, 0, 64, &more, out);
    ASSERT_EQ(out->queueCount(), 1);
    EXPECT_EQ(out->queueAt(0)->parameterId(), 2000u);
    int32_t offset = 0;
    Kmx::ParamValue value = -1;
    out->queueAt(0)->point(0, offset, value);
    EXPECT_EQ(value, 1.0);
    out->release();
}

} // namespace
