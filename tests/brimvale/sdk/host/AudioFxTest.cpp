/*
 * Runs AudioFx, which hosts one plug-in, against a test plug-in that notes what it receives in the
 * shared pluginLog(). Parameter, note and transport calls store data that the next process() hands
 * to the processor; values the plug-in puts out wait until onIdle() passes them to the controller.
 * The tests check both ends of that path, along with activation, shutdown, saved state and object
 * lifetime. Expectations differ between two builds, chosen by kAppSide and BRIMVALE_SIDE_SYNTH:
 * the synth side reports queued changes to the controller itself, while the app side passes them
 * to the processor as given.
 */
#include "brimvale/sdk/host/AudioFx.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "brimvale/sdk/host/AudioPlatform.h"
#include "brimvale/sdk/host/Hosting.h"
#include "brimvale/sdk/host/ParameterChanges.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "brimvale/sdk/kmx/SingleComponentEffect.h"
#include "platform/RunLoop.h"
#include "tests/brimvale/sdk/host/TestPlugin.h"
#include "tests/support/AllocationCounter.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;
using namespace sdktest;
using Change = PluginLog::Change;

namespace {

constexpr int32_t kFrames = 64;

// Clears the shared log before a plug-in exists, so counts start from zero in each test. It owns
// one reference to the factory and, on the synth side, brackets everything with initHosting() and
// exitHosting().
class AudioFxTest : public ::testing::Test {
protected:
    AudioFxTest() {
        pluginLog() = PluginLog{};
        if constexpr (!kAppSide) initHosting();
        factory = makeTestFactory();
    }
    ~AudioFxTest() override {
        // The effect goes first, while the factory and the hosting it was made under still exist.
        effect.reset();
        factory->release();
        if constexpr (!kAppSide) exitHosting();
    }

    // The returned reference dies with the effect, so a test that resets the effect must not use
    // it afterwards.
    AudioFx& make(const char* name = kTestName) {
        effect = std::make_unique<AudioFx>(name, factory);
        return *effect;
    }
    int32_t block(int32_t inputCount = 2) {
        // The third pointer repeats the second channel, so even the refused count of 3 comes with
        // valid pointers.
        std::array<float*, 3> in{input[0].data(), input[1].data(), input[1].data()};
        std::array<float*, 2> out{output[0].data(), output[1].data()};
        return effect->process(in.data(), inputCount, out.data(), 2, kFrames);
    }
    size_t idleHandlers() {
        // No platform object counts as no handlers, so tests can still ask once the last effect is
        // gone.
        return AudioPlatform::instance() != nullptr ? AudioPlatform::instance()->handlerCount() : 0;
    }

    CPluginFactory* factory;
    std::unique_ptr<AudioFx> effect;
    std::array<std::array<float, kFrames>, 2> input{};
    std::array<std::array<float, kFrames>, 2> output{};
};

TEST_F(AudioFxTest, AnUnknownNameGivesAnEmptyEffectThatAnswersItsFailureValues) {
    AudioFx& fx = make("test fx");
    EXPECT_FALSE(fx.isLoaded());
    EXPECT_EQ(fx.parameterCount(), 0);
    EXPECT_EQ(fx.parameterIdAt(0), uint32_t(-1));
    EXPECT_EQ(fx.stepCount(kGain), -1);
    EXPECT_EQ(fx.defaultValue(kGain), 0.0);
    EXPECT_EQ(fx.valueText(kGain, 0.5), nullptr);
    EXPECT_EQ(fx.parameterTitle(kGain), nullptr);
    EXPECT_EQ(fx.setParameterByTitle("Gain", 0.5), 0);
    EXPECT_EQ(fx.latencySamples(), 0u);
    char title[16];
    EXPECT_EQ(fx.copyParameterTitle(kGain, title, sizeof title), 0);
    // A failed activation is not remembered as active: it fails again, and shutdown has nothing to do.
    EXPECT_EQ(fx.activate(), 0);
    EXPECT_EQ(fx.activate(), 0);
    EXPECT_FALSE(fx.isActive());
    EXPECT_EQ(block(), 0);
    EXPECT_EQ(fx.shutdown(), 1);
    EXPECT_EQ(pluginLog().alive, 0);
}

TEST_F(AudioFxTest, LoadsTheFirstUsableClassActivatesFirstBusesAndShutsDownCompletely) {
    pluginLog().eventInputs = 2;
    AudioFx& fx = make();
    ASSERT_TRUE(fx.isLoaded());
    EXPECT_EQ(fx.loadedClassName(), kTestName);
    EXPECT_EQ(pluginLog().alive, 2); // the class without a controller was released
    EXPECT_EQ(pluginLog().terminates, 1);
    EXPECT_EQ(fx.parameterCount(), 5);
    EXPECT_EQ(fx.latencySamples(), 64u);

    ASSERT_EQ(fx.activate(), 1);
    EXPECT_EQ(pluginLog().activatedBuses,
              (std::vector<int32_t>{10, 0, 1})); // first event input, audio in, out
    EXPECT_EQ(idleHandlers(), 1u);
    const int setups = pluginLog().setupCalls;
    // A repeated activate() reports success but must not set the plug-in up again.
    EXPECT_EQ(fx.activate(), 1);
    EXPECT_EQ(pluginLog().setupCalls, setups);

    input[0][3] = 0.25f;
    input[1][5] = -0.5f;
    EXPECT_EQ(block(), 1);
    EXPECT_EQ(output[0][3], 0.25f);
    EXPECT_EQ(output[1][5], -0.5f);

    EXPECT_EQ(fx.shutdown(), 1);
    EXPECT_EQ(pluginLog().alive, 0);
    // One from the class rejected during loading, plus the component and its controller.
    EXPECT_EQ(pluginLog().terminates, 3);
    EXPECT_EQ(idleHandlers(), 0u);
    EXPECT_EQ(block(), 0);
    // Shutdown is final: unlike after a failed activation, the effect cannot be activated again.
    EXPECT_EQ(fx.activate(), 0);
}

TEST_F(AudioFxTest, AFailedActivationCanBeRetriedAndDestructionReleasesEverything) {
    AudioFx& fx = make();
    // Makes activation fail at setProcessing. The failed attempt must leave no idle handler
    // behind, and the retry must end with one, not two.
    pluginLog().setProcessingResult = kResultFalse;
    EXPECT_EQ(fx.activate(), 0);
    EXPECT_FALSE(fx.isActive());
    EXPECT_EQ(idleHandlers(), 0u);
    pluginLog().setProcessingResult = kResultOk;
    EXPECT_EQ(fx.activate(), 1);
    EXPECT_EQ(idleHandlers(), 1u);
    effect.reset(); // active: shut down by the destructor
    EXPECT_EQ(pluginLog().alive, 0);
    EXPECT_EQ(idleHandlers(), 0u);
}

TEST_F(AudioFxTest, DestroyingAnEffectThatWasNeverActivatedReleasesThePlugIn) {
    make();
    EXPECT_EQ(pluginLog().alive, 2);
    effect.reset();
    EXPECT_EQ(pluginLog().alive, 0);
}

TEST_F(AudioFxTest, ResettingTheSameRateOrBlockSizePreparesNothing) {
    AudioFx& fx = make();
    fx.setSampleRate(48000.0);
    const int setups = pluginLog().setupCalls;
    EXPECT_EQ(setups, 1); // prepared while not active
    fx.setSampleRate(48000.0);
    // The default block size is already in force, so the call succeeds without a new setup.
    EXPECT_EQ(fx.setMaxSamplesPerBlock(AudioFx::kDefaultBlockSize), 1);
    EXPECT_EQ(pluginLog().setupCalls, setups);
    fx.setMaxSamplesPerBlock(256);
    EXPECT_EQ(pluginLog().setupCalls, setups + 1);
}

TEST_F(AudioFxTest, WrongChannelCountsTouchNothingAndTheChangesWaitForTheNextGoodBlock) {
    AudioFx& fx = make();
    fx.activate();
    EXPECT_EQ(fx.queueParameterChange(kGain, 8, 0.75), 1);
    // The block is refused before the plug-in is called or the queue is emptied, so the change
    // keeps its offset 8 and arrives with the next good block.
    EXPECT_EQ(block(3), 0);
    EXPECT_EQ(pluginLog().blocks, 0);
    EXPECT_EQ(block(), 1);
    EXPECT_EQ(pluginLog().processorChanges, (std::vector<Change>{{kGain, 8, 0.75}}));
}

TEST_F(AudioFxTest, TheTransportStateWordFollowsPlayingAndLoop) {
    struct Row {
        bool playing;
        bool cycle;
        uint32_t state;
    };
    AudioFx& fx = make();
    fx.activate();
    fx.setTempo(96.0);
    // Playing adds 0x0002 and the loop adds 0x1004 to the constant 0x2E00, so both together give
    // 0x3E06. The third row also shows the playing bit being cleared again.
    for (const Row& row : {Row{false, false, 0x2E00}, Row{true, false, 0x2E02}, Row{false, true, 0x3E04},
                           Row{true, true, 0x3E06}}) {
        fx.setPlaying(row.playing);
        fx.setCycleActive(row.cycle);
        block();
        EXPECT_EQ(pluginLog().lastContext.state, row.state) << row.playing << row.cycle;
    }
    EXPECT_EQ(pluginLog().lastContext.tempo, 96.0);
}

TEST_F(AudioFxTest, TransportChangesBetweenBlocksReachTheNextBlockAndStay) {
    // One transport setter and the way to read its effect from the context the plug-in saw. The
    // time signature packs two numbers into one double: 7 x 100 + 8 = 708.
    struct Row {
        const char* change;
        std::function<void(AudioFx&)> set;
        std::function<double(const ProcessContext&)> read;
        double expected;
    };
    const Row rows[] = {
        {"tempo", [](AudioFx& fx) { fx.setTempo(140.0); }, [](const ProcessContext& c) { return c.tempo; }, 140.0},
        {"time signature", [](AudioFx& fx) { fx.setTimeSignature(7, 8); },
         [](const ProcessContext& c) { return c.timeSigNumerator * 100.0 + c.timeSigDenominator; }, 708.0},
        {"project time", [](AudioFx& fx) { fx.setProjectTimeMusic(12.5); },
         [](const ProcessContext& c) { return c.projectTimeMusic; }, 12.5},
        {"bar position", [](AudioFx& fx) { fx.setBarPositionMusic(8.0); },
         [](const ProcessContext& c) { return c.barPositionMusic; }, 8.0},
        {"cycle start", [](AudioFx& fx) { fx.setCycleStartMusic(4.0); },
         [](const ProcessContext& c) { return c.cycleStartMusic; }, 4.0},
        {"cycle end", [](AudioFx& fx) { fx.setCycleEndMusic(16.0); },
         [](const ProcessContext& c) { return c.cycleEndMusic; }, 16.0},
        {"playing", [](AudioFx& fx) { fx.setPlaying(1); },
         [](const ProcessContext& c) { return double(c.state & ProcessContext::kPlaying); }, 2.0},
        {"rate", [](AudioFx& fx) { fx.setSampleRate(48000.0); }, [](const ProcessContext& c) { return c.sampleRate; },
         48000.0},
    };
    AudioFx& fx = make();
    fx.activate();
    block();
    for (const Row& row : rows) {
        row.set(fx);
        ASSERT_EQ(block(), 1);
        EXPECT_EQ(row.read(pluginLog().lastContext), row.expected) << row.change;
    }
    // With the log cleared, the values below must come from the next block. A setter that reset an
    // earlier row's value would also show up here.
    pluginLog().lastContext = ProcessContext{};
    block(); // nothing changed since
    for (const Row& row : rows)
        EXPECT_EQ(row.read(pluginLog().lastContext), row.expected) << row.change << " kept";
}

TEST_F(AudioFxTest, TitlesAreCopiedWithinTheCapacityOnCharacterBoundaries) {
    struct Row {
        ParamId id;
        size_t capacity;
        const char* expected;
    };
    AudioFx& fx = make();
    // The capacity includes the terminating zero. For kSize a capacity of 4 leaves three bytes:
    // "Gr" fits, but the next character takes two bytes and would be cut in half, so it is left
    // out. A capacity of 5 has room for it.
    for (const Row& row : {Row{kGain, 16, "Gain"}, Row{kGain, 3, "Ga"}, Row{kGain, 1, ""},
                           Row{kSize, 4, "Gr"}, Row{kSize, 5, "Gr\xC3\xB6"},
                           Row{kSize, 32,
                               "Gr\xC3\xB6\xC3\x9F"
                               "e"}}) {
        char buffer[40];
        // The filler exposes a write at buffer[capacity]; the largest capacity, 32, stays inside
        // the 40 bytes.
        std::memset(buffer, 'x', sizeof buffer);
        ASSERT_EQ(fx.copyParameterTitle(row.id, buffer, row.capacity), 1);
        EXPECT_STREQ(buffer, row.expected) << row.capacity;
        EXPECT_EQ(buffer[row.capacity], 'x') << "written past the capacity " << row.capacity;
    }
    EXPECT_EQ(fx.copyParameterTitle(kGain, nullptr, 8), 0);
    EXPECT_EQ(fx.copyParameterTitle(99, nullptr, 8), 0);
}

TEST_F(AudioFxTest, ParameterQueriesAnswerFromTheController) {
    AudioFx& fx = make();
    EXPECT_EQ(fx.parameterIdAt(1), kSwitch);
    EXPECT_EQ(fx.parameterIdAt(9), uint32_t(-1));
    EXPECT_EQ(fx.stepCount(kSwitch), 1);
    EXPECT_EQ(fx.defaultValue(kGainTwin), 0.25);
    // The lookup by title must find the parameter with default 0.5; landing on kGainTwin would
    // give 0.25. An unknown title gives 0.0, which cannot be told from a real default of 0.
    EXPECT_EQ(fx.defaultValueByTitle("Gain"), 0.5);
    EXPECT_EQ(fx.defaultValueByTitle("Nothing"), 0.0);
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // letter e is one.
    EXPECT_STREQ(fx.parameterTitle(kSize), "Gr\xC3\xB6\xC3\x9F"
                                           "e");
    ASSERT_NE(fx.valueText(kSwitch, 1.0), nullptr);
    EXPECT_EQ(fx.valueText(99, 0.5), nullptr);
    EXPECT_EQ(fx.normalizedValue(kGain), 0.5);
#if defined(BRIMVALE_SIDE_SYNTH)
    EXPECT_EQ(fx.isParameterReadOnly(kMeter), 1);
    EXPECT_EQ(fx.isParameterReadOnly(kGain), 0);
#endif
}

TEST_F(AudioFxTest, SettingByTitleChangesTheFirstMatchAtOffsetZeroWithoutAllocating) {
    AudioFx& fx = make();
    fx.activate();
    {
        // Counts this thread's allocations within these braces, so work that may allocate, such as
        // the log comparison, stays outside.
        tonaro::testing::ThreadAllocationCount count;
        EXPECT_EQ(fx.setParameterByTitle("Gain", 0.9), 1);
        // A prefix of a title is no match.
        EXPECT_EQ(fx.setParameterByTitle("Gai", 0.9), 0);
        EXPECT_EQ(count.total(), 0u);
    }
    block();
    EXPECT_EQ(pluginLog().processorChanges, (std::vector<Change>{{kGain, 0, 0.9}}));
}

TEST_F(AudioFxTest, OutputChangesReachTheControllerOnIdleOnce) {
    AudioFx& fx = make();
    fx.activate();
    pluginLog().outputChanges = {{kMeter, 0, 0.5}};
    block();
    // process() leaves the controller alone. The idle pass hands the values over, and a second
    // pass finds nothing left.
    EXPECT_TRUE(pluginLog().controllerValues.empty());
    fx.onIdle();
    EXPECT_EQ(pluginLog().controllerValues, (std::vector<Change>{{kMeter, 0, 0.5}}));
    fx.onIdle();
    EXPECT_EQ(pluginLog().controllerValues.size(), 1u);
}

TEST_F(AudioFxTest, ACombinedComponentAndControllerNeedsNoControllerClassOnTheSynthSide) {
    registerTestClass(*factory, FUID(0x60000001, 2, 3, 4), "Single", "Audio Module Class",
                      [](void*) -> FUnknown* {
                          auto* effect = new SingleComponentEffect();
                          effect->parameters().addParameter(u"Mix", nullptr, 0, 1.0, kCanAutomate, 7);
                          return static_cast<IComponent*>(effect);
                      });
    // A local effect, destroyed before the fixture's destructor releases the factory.
    AudioFx fx("Single", factory);
    // The app side always makes the controller from the component's controller class.
    ASSERT_EQ(fx.isLoaded(), !kAppSide);
    if constexpr (kAppSide) return;
    EXPECT_EQ(fx.parameterIdAt(0), 7u);
    EXPECT_EQ(fx.normalizedValue(7), 1.0);
}

#if defined(BRIMVALE_SIDE_SYNTH)

TEST_F(AudioFxTest, ANegativeOffsetReachesTheControllerAtOnceAndTheProcessorNextBlockNotEchoed) {
    AudioFx& fx = make();
    fx.activate();
    EXPECT_EQ(fx.queueParameterChange(kGain, -1, 0.8), 1);
    // The controller hears of the change inside the call, the processor at offset 0 of the next
    // block. An echo on idle would report the value twice, so the count must stay at 1.
    EXPECT_EQ(pluginLog().controllerValues, (std::vector<Change>{{kGain, 0, 0.8}}));
    block();
    EXPECT_EQ(pluginLog().processorChanges, (std::vector<Change>{{kGain, 0, 0.8}}));
    fx.onIdle();
    EXPECT_EQ(pluginLog().controllerValues.size(), 1u);
}

TEST_F(AudioFxTest, AChangeAtAnOffsetIsEchoedOnceTheClockHasPassedIt) {
    AudioFx& fx = make();
    fx.activate();
    fx.setSystemTime(1e9);
    fx.queueParameterChange(kGain, 64, 0.3);
    block();
    EXPECT_EQ(pluginLog().processorChanges, (std::vector<Change>{{kGain, 64, 0.3}}));
    // System time is in nanoseconds, and 64 samples last 64 x 1e9 / rate. One microsecond earlier
    // the echo is still held back; at the due time it arrives, with offset 0.
    const double due = 1e9 + 64 * 1e9 / AudioFx::kDefaultSampleRate;
    fx.setSystemTime(due - 1000);
    fx.onIdle();
    EXPECT_TRUE(pluginLog().controllerValues.empty());
    fx.setSystemTime(due);
    fx.onIdle();
    EXPECT_EQ(pluginLog().controllerValues, (std::vector<Change>{{kGain, 0, 0.3}}));
    EXPECT_EQ(pluginLog().componentMessages.back(), "idle");
}

TEST_F(AudioFxTest, ByNameAloneTheClassComesFromTheModulesFactory) {
    EXPECT_FALSE(AudioFx(kTestName).isLoaded());
    CPluginFactory::setGlobalFactory(factory);
    AudioFx fx(kTestName);
    // Taken back before the fixture releases the factory, so no later test finds a dangling
    // global. The effect stays loaded.
    CPluginFactory::setGlobalFactory(nullptr);
    EXPECT_TRUE(fx.isLoaded());
}

TEST_F(AudioFxTest, TextEntryIsSentToTheControllerAsAMessage) {
    AudioFx& fx = make();
    // The test controller handles only text messages, so it refuses this one.
    EXPECT_EQ(fx.setParameterByText(kGain, "-3 dB"), 0);
    EXPECT_EQ(pluginLog().controllerMessages, (std::vector<std::string>{"setParameterByText"}));
    // With no plug-in loaded no message is sent, so the count stays at 1.
    AudioFx empty("No such class", factory);
    EXPECT_EQ(empty.setParameterByText(kGain, "-3 dB"), 0);
    EXPECT_EQ(pluginLog().controllerMessages.size(), 1u);
}

TEST_F(AudioFxTest, AFullPendingRingRefusesTheChangeAndTellsTheControllerNothing) {
    AudioFx& fx = make();
    const int32_t ringEntries = 32; // the power of two at or above 5 x 5 + 5
    for (int32_t i = 0; i < ringEntries; ++i)
        ASSERT_EQ(fx.queueParameterChange(kGain, -1, 0.5), 1) << i;
    // No block has run, so nothing has drained the ring. The refused change must not reach the
    // controller either, or it would show 0.7 while the processor only gets 0.5.
    pluginLog().controllerValues.clear();
    EXPECT_EQ(fx.queueParameterChange(kGain, -1, 0.7), 0);
    EXPECT_TRUE(pluginLog().controllerValues.empty());
}

TEST_F(AudioFxTest, NotesBeyondTheRingAreRefusedAndABlockConsumesThem) {
    AudioFx& fx = make();
    EXPECT_EQ(fx.queueNoteEvent(60, 1, 100, 0), 0); // no event list before activation
    fx.activate();
    for (int32_t i = 0; i < 2048; ++i)
        ASSERT_EQ(fx.queueNoteEvent(60, i % 2, 100, 0), 1) << i;
    // The 2049th note finds the ring full. The block below empties it, and notes are accepted
    // again.
    EXPECT_EQ(fx.queueNoteEvent(60, 1, 100, 0), 0);
    block();
    EXPECT_EQ(pluginLog().lastEventCount, 2048);
    EXPECT_EQ(fx.queueNoteEvent(61, 1, 127, 3), 1);
    block();
    EXPECT_EQ(pluginLog().lastEventCount, 1);
    block();
    EXPECT_EQ(pluginLog().lastEventCount, 0);
}

TEST_F(AudioFxTest, StateIsSavedAsAPresetFileWithInfoAndLoadedBack) {
    AudioFx& fx = make();
    std::array<uint8_t, 256> buffer{};
    // Without info text the bytes are the component's bare state, the five letters of "state".
    // With it, a file starting with KMX3 is written that carries the controller's state too.
    const int32_t plain = fx.saveState(buffer.data(), int32_t(buffer.size()), nullptr, 0);
    EXPECT_EQ(plain, 5);
    const int32_t written = fx.saveState(buffer.data(), int32_t(buffer.size()), "abc", -1);
    ASSERT_GT(written, 48);
    EXPECT_EQ(std::memcmp(buffer.data(), "KMX3", 4), 0);
    // Emptied, so that the restored bytes must have come out of the buffer.
    pluginLog().componentState.clear();
    EXPECT_EQ(fx.loadState(buffer.data(), written), 1);
    EXPECT_EQ(pluginLog().restoredComponent, (std::vector<uint8_t>{'s', 't', 'a', 't', 'e'}));
    EXPECT_EQ(pluginLog().restoredController, (std::vector<uint8_t>{'c', 't', 'l'}));
    // Exactly four magic bytes are the component's own state.
    EXPECT_EQ(fx.loadState("KMX3", 4), 1);
    EXPECT_EQ(pluginLog().restoredComponent, (std::vector<uint8_t>{'K', 'M', 'X', '3'}));
    // Ten bytes cannot hold the file, and the answer is -1, not a partial length.
    EXPECT_EQ(fx.saveState(buffer.data(), 10, "abc", -1), -1);
}

#else

TEST_F(AudioFxTest, EveryQueuedChangeGoesIntoTheNextBlockAsGiven) {
    AudioFx& fx = make();
    fx.activate();
    EXPECT_EQ(fx.queueParameterChange(kGain, -1, 0.8), 1);
    EXPECT_TRUE(pluginLog().controllerValues.empty());
    block();
    EXPECT_EQ(pluginLog().processorChanges, (std::vector<Change>{{kGain, -1, 0.8}}));
}

TEST_F(AudioFxTest, OutputPointsReachTheControllerQueueByQueueAndAFullTransferDropsTheRest) {
    AudioFx& fx = make();
    fx.activate();
    // Given in order of offset but delivered grouped by parameter, with the offsets turned to 0.
    pluginLog().outputChanges = {{kGain, 0, 0.1}, {kSwitch, 0, 0.2}, {kMeter, 0, 0.3},
                                 {kGain, 8, 0.4}, {kSwitch, 8, 0.5}, {kMeter, 8, 0.6}};
    block();
    fx.onIdle();
    EXPECT_EQ(pluginLog().controllerValues, (std::vector<Change>{{kGain, 0, 0.1},
                                                                 {kGain, 0, 0.4},
                                                                 {kSwitch, 0, 0.2},
                                                                 {kSwitch, 0, 0.5},
                                                                 {kMeter, 0, 0.3},
                                                                 {kMeter, 0, 0.6}}));
    pluginLog().controllerValues.clear();
    for (int i = 0; i < 500; ++i) // 3000 points
        block();
    fx.onIdle();
    // 500 blocks of 6 points make 3000; the transfer holds 2047 and the other 953 are dropped.
    EXPECT_EQ(pluginLog().controllerValues.size(), 2047u);
}

TEST_F(AudioFxTest, AMessageSentOffTheMainThreadReachesTheControllerOnIdle) {
    AudioFx& fx = make();
    fx.activate();
    AudioEffect* processor = pluginLog().lastProcessor;
    std::thread render([processor] {
        IMessage* message = processor->createMessage();
        message->setMessageId("changeLatency");
        processor->sendToPeer(message);
        // The sender gives up its own reference, so the waiting message has to be kept alive by
        // the queue.
        message->release();
    });
    // Joined before looking, so the empty list shows that the message was held for the idle pass
    // and not merely late.
    render.join();
    EXPECT_TRUE(pluginLog().controllerMessages.empty());
    fx.onIdle();
    EXPECT_EQ(pluginLog().controllerMessages, (std::vector<std::string>{"changeLatency"}));
}

TEST_F(AudioFxTest, ThePlatformLivesWhileEffectsDoAndItsTimerRunsTheIdlePass) {
    auto first = std::make_unique<AudioFx>(kTestName, factory);
    AudioPlatform* shared = AudioPlatform::instance();
    ASSERT_NE(shared, nullptr);
    auto second = std::make_unique<AudioFx>(kTestName, factory);
    EXPECT_EQ(AudioFx::liveHostCount(), 2);
    first.reset();
    EXPECT_EQ(AudioPlatform::instance(), shared);
    second->activate();
    pluginLog().outputChanges = {{kMeter, 0, 0.5}};
    // Refused for its single input, before the null pointers are read.
    second->process(nullptr, 1, nullptr, 2, 0); // refused: one input
    std::array<float*, 2> in{input[0].data(), input[1].data()};
    std::array<float*, 2> out{output[0].data(), output[1].data()};
    second->process(in.data(), 2, out.data(), 2, kFrames);
    // There is no direct onIdle() call here: running the main loop lets the platform's timer make
    // it, within two seconds.
    EXPECT_TRUE(platform::MainLoop::runUntil([] { return !pluginLog().controllerValues.empty(); },
                                             platform::Seconds(2.0)));
    second.reset();
    EXPECT_EQ(AudioPlatform::instance(), nullptr);
    EXPECT_EQ(AudioFx::liveHostCount(), 0);
}

#endif

} // namespace
