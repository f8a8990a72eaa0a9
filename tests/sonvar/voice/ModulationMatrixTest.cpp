/*
 * Drives the modulation matrix from normalized row parameters to the sums a voice receives, and
 * checks the parameter lists and the byte format of the live data beside it. A row is set with
 * setRowParameter or setRowParameterData, update then picks and orders the active rows, and
 * evaluate reads the voice's sources and writes its destinationSums. The voice carries smoothing
 * and hold state from one evaluation to the next, so tests call startNote where a case needs a
 * fresh start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/ModulationModule.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/voice/ModulationMatrix.h"
#include "sonvar/voice/ModulationMatrixLiveData.h"
#include "sonvar/voice/QuickControl.h"
#include "sonvar/voice/VoiceSampleRate.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Sonvar;

// A row parameter id holds the group in its upper 16 bits and the parameter in the lower ones, so
// the two can be joined with OR. For example, 0xA0002 is group 10, parameter 2.
constexpr int32_t kSource1 = ModulationMatrixRow::kSource1Group << 16;
constexpr int32_t kSource2 = ModulationMatrixRow::kSource2Group << 16;
constexpr int32_t kDestination = ModulationMatrixRow::kDestinationGroup << 16;
constexpr int32_t kLevel = 9;

double firstSource(int32_t s) { return s / 40.0; }
double secondSource(int32_t s) { return s / 41.0; }
double destination(int32_t d) { return d / 130.0; }
double depth(double d) { return (d + 1.0) / 2.0; }

// Widens ASCII to little-endian UTF-16 with a two-byte terminator, so "2" becomes the four bytes
// 32 00 00 00 in hex. Other characters would not convert correctly.
std::vector<uint8_t> utf16(const char* text) {
    std::vector<uint8_t> bytes;
    for (const char* c = text; *c != 0; ++c) bytes.insert(bytes.end(), {uint8_t(*c), 0});
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

class ModulationMatrixTest : public testing::Test {
protected:
    // The sample rate is set through a free function and outlives a test, so setting it each time
    // keeps the rate constants independent of the order in which tests run.
    void SetUp() override { setVoiceSampleRate(44100.0); }

    /** Source 1 of `row` to `source` with bipolar output, to `dest` at `amount`. */
    void route(int32_t row, int32_t source, int32_t dest, double amount, bool bipolar = true) {
        matrix.setRowParameter(row, kSource1 | ModulationSource::kSource, firstSource(source));
        matrix.setRowParameter(row, kSource1 | ModulationSource::kPolarity, bipolar ? 1.0 : 0.0);
        matrix.setRowParameter(row, kDestination | ModulationDestination::kDestination, destination(dest));
        matrix.setRowParameter(row, kDestination | ModulationDestination::kDepth, depth(amount));
    }
    // Calls update first so that evaluate works with the latest row settings. Only the kLevel sum
    // is returned; tests of other destinations read destinationSums afterwards.
    float run() {
        matrix.update();
        matrix.evaluate(voice);
        return voice.destinationSums[kLevel];
    }

    ModulationMatrix matrix;
    ModulationVoiceState voice;
};

TEST(ModulationListsTest, SourceAndDestinationLists) {
    const auto* first = static_cast<const ParameterTypeStringList*>(
        modulationSourceParameterTable().find(ModulationSource::kSource)->type);
    const auto* second = static_cast<const ParameterTypeStringList*>(secondModulationSourceType());
    const auto* destinations = static_cast<const ParameterTypeStringList*>(
        modulationDestinationParameterTable().find(ModulationDestination::kDestination)->type);
    const struct {
        const ParameterTypeStringList* list;
        int32_t entries;
        int32_t index;
        const char16_t* item;
    } cases[] = {
        {first, 41, 40, u"X-LFO Y"},          {second, 42, 41, u"~Sample & Hold"}, {first, 41, 23, u"Bus\\Bus 1"},
        {destinations, 131, 1, u"~Pitch"},    {destinations, 131, 74, u"Bus\\Bus 1"},
        {destinations, 131, 92, u"Synth\\Audio Input"},
        {destinations, 131, 130, u"Wavetable\\Wavetable 2\\Wavetable 2 Phase Noise"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.list->itemCount(), c.entries);
        EXPECT_EQ(c.list->max(), c.entries - 1);
        EXPECT_EQ(std::u16string(c.list->getItem(nullptr, c.index)), c.item);
    }
    // Index 41 is one past the end here but is "~Sample & Hold" in the second source's list, which
    // is why the two sources need different divisors.
    EXPECT_EQ(first->getItem(nullptr, 41), nullptr);
    EXPECT_EQ(modulationSourceParameterTable().count, 10);
    EXPECT_EQ(modulationDestinationParameterTable().count, 3);
    const ComponentLayout& layout = ModulationMatrixRow::layout();
    // Comparing addresses shows that the layout is one shared object, not built anew per call.
    EXPECT_EQ(&layout, &ModulationMatrixRow::layout());
    ASSERT_NE(layout.findParameter(0x10001), nullptr);
    ASSERT_NE(layout.findParameter(0x20001), nullptr);
    EXPECT_EQ(layout.findParameter(0x10001)->type, first);
    EXPECT_EQ(layout.findParameter(0x20001)->type, second);
    EXPECT_EQ(layout.findParameter(0xA0002)->defaultNormalized, 0.5);
    EXPECT_EQ(layout.findParameter(0xA0003), nullptr);
    // Two source groups of 10 parameters and one destination group of 3 add up to 23.
    EXPECT_EQ(layout.parameters().size(), 23u);

    auto* funcData = modulationSourceParameterTable().find(ModulationSource::kFuncData)->type;
    // The created value belongs to the caller, hence the release below.
    auto* points = static_cast<UEnvelopePointsValue*>(funcData->createValue());
    EXPECT_TRUE(points->content().points.empty());
    points->release();

    int32_t unipolar = 0;
    for (int32_t s = 0; s <= kSourceSampleAndHold; ++s) unipolar += isUnipolarSource(s) ? 1 : 0;
    EXPECT_EQ(unipolar, 12);
}

TEST_F(ModulationMatrixTest, AnLfoRowFeedsThePitchDestination) {
    route(0, kSourceLfo1, kDestinationPitch, 1.0);
    voice.sources[kSourceLfo1] = 0.7f;
    matrix.update();
    matrix.evaluate(voice);
    EXPECT_NEAR(voice.destinationSums[kDestinationPitch], 0.7f, 1e-6);

    // Polarity 0 maps the source from -1..1 onto 0..1, so 0.7 becomes (0.7 + 1) / 2 = 0.85.
    matrix.setRowParameter(0, kSource1 | ModulationSource::kPolarity, 0.0);
    matrix.update();
    matrix.evaluate(voice);
    EXPECT_NEAR(voice.destinationSums[kDestinationPitch], 0.85f, 1e-6);
    EXPECT_TRUE(matrix.isSourceUsed(kSourceLfo1));
    EXPECT_TRUE(matrix.isDestinationUsed(kDestinationPitch));
}

TEST_F(ModulationMatrixTest, PitchDestinationsFollowTheDepthLaw) {
    // The law bends small depths and keeps the ends and the sign: 0.5 gives 0.2, -0.5 gives -0.2
    // and 1 stays 1. Compatibility makes cutoff linear again but leaves pitch bent. Destinations
    // 22 and kLevel are linear in either case shown as such, so the law depends on the destination
    // and not on the row.
    const struct {
        int32_t destination;
        float depth;
        bool compatibility;
        float effective;
    } cases[] = {
        {kDestinationPitch, 1.0f, false, 1.0f},  {kDestinationPitch, 0.5f, false, 0.2000f},
        {kDestinationPitch, -0.5f, true, -0.2f}, {23, 0.5f, false, 0.2f},
        {119, 0.5f, false, 0.2f},                {kDestinationCutoff, 0.5f, false, 0.2f},
        {kDestinationCutoff, 0.5f, true, 0.5f},  {kLevel, 0.5f, false, 0.5f},
        {22, 0.5f, false, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ModulationMatrix::effectiveDepthOf(c.destination, c.depth, c.compatibility), c.effective, 1e-4)
            << c.destination;

    route(0, kSourceLfo1, kDestinationCutoff, 0.5);
    voice.sources[kSourceLfo1] = 1.0f;
    run();
    EXPECT_NEAR(voice.destinationSums[kDestinationCutoff], 0.2f, 1e-4);
    // The row is untouched, so the flag alone moves the sum from 0.2 to 0.5.
    matrix.setCompatibility(true);
    run();
    EXPECT_NEAR(voice.destinationSums[kDestinationCutoff], 0.5f, 1e-6);
}

TEST_F(ModulationMatrixTest, DefaultsCreateNoRowAndInactiveRowsAreSkipped) {
    // Writing a value equal to the default does not bring a row into being, which keeps hasRow
    // false for rows that were merely reset.
    EXPECT_EQ(matrix.setRowParameter(3, kDestination | ModulationDestination::kDepth, 0.5), 0);
    EXPECT_EQ(matrix.setRowParameter(3, kSource1 | ModulationSource::kMaximum, 1.0), 0);
    EXPECT_EQ(matrix.setRowParameter(3, kSource1 | ModulationSource::kSource, 0.0), 0);
    EXPECT_FALSE(matrix.hasRow(3));
    // Rows 32 and -1 and the unknown group 7 also return 0, so a caller can't learn from the
    // result whether a row now exists; hasRow tells that.
    EXPECT_EQ(matrix.setRowParameter(32, kSource1 | ModulationSource::kSource, 0.5), 0);
    EXPECT_EQ(matrix.setRowParameter(-1, kSource1 | ModulationSource::kSource, 0.5), 0);
    EXPECT_EQ(matrix.setRowParameter(3, (7 << 16) | 1, 0.5), 0);

    route(3, kSourceLfo2, kLevel, 0.5);
    EXPECT_TRUE(matrix.hasRow(3));
    matrix.update();
    EXPECT_EQ(matrix.activeCount(), 1);
    EXPECT_EQ(matrix.activeRow(0), 3);
    EXPECT_EQ(matrix.activeRow(1), -1);

    const struct {
        // Each of these settings alone is enough to make a routed row inactive: bypass on, a depth
        // of 0 (0.5 normalized), or entry 0 as destination or source.
        int32_t id;
        double value;
    } switchesOff[] = {
        {kDestination | ModulationDestination::kBypass, 1.0},
        {kDestination | ModulationDestination::kDepth, 0.5},
        {kDestination | ModulationDestination::kDestination, 0.0},
        {kSource1 | ModulationSource::kSource, 0.0},
    };
    for (const auto& off : switchesOff) {
        route(3, kSourceLfo2, kLevel, 0.5);
        // route does not touch the bypass, so it must be cleared here; otherwise the first case
        // would keep the row off and the later ones would pass without testing anything.
        matrix.setRowParameter(3, kDestination | ModulationDestination::kBypass, 0.0);
        matrix.setRowParameter(3, off.id, off.value);
        matrix.update();
        EXPECT_EQ(matrix.activeCount(), 0) << off.id;
        voice.sources[kSourceLfo2] = 1.0f;
        matrix.evaluate(voice);
        EXPECT_EQ(voice.destinationSums[kLevel], 0.0f);
    }
}

TEST_F(ModulationMatrixTest, ABusWriterRunsBeforeItsReaders) {
    route(0, kSourceBus1, kDestinationPitch, 1.0);
    route(2, kSourceLfo2, kLevel, 1.0);
    route(5, kSourceLfo1, kDestinationBus1, 1.0);
    voice.sources[kSourceLfo1] = 0.4f;
    voice.sources[kSourceLfo2] = 0.1f;
    matrix.update();
    // Row 5 writes the bus that row 0 reads, so it has to run first for row 0 to see 0.4 in the
    // same evaluation. The remaining rows keep their index order.
    EXPECT_EQ(matrix.activeRow(0), 5);
    EXPECT_EQ(matrix.activeRow(1), 0);
    EXPECT_EQ(matrix.activeRow(2), 2);
    matrix.evaluate(voice);
    EXPECT_NEAR(voice.destinationSums[kDestinationBus1], 0.4f, 1e-6);
    EXPECT_NEAR(voice.destinationSums[kDestinationPitch], 0.4f, 1e-6);
    // A second evaluation without an update still gives 0.4 and not 0.8, so the sums start afresh
    // on each call.
    matrix.evaluate(voice);
    EXPECT_NEAR(voice.destinationSums[kDestinationPitch], 0.4f, 1e-6);

    // Maps a destination to the source it feeds within the matrix, with -1 for none. This mapping
    // is what ties a writing row to its readers; 45, 56 and 92 are neighbours of feeding
    // destinations that feed nothing.
    const struct {
        int32_t destination;
        int32_t source;
    } feeds[] = {{46, 1}, {49, 2}, {53, 3}, {56, -1}, {57, 4}, {64, 5}, {65, 6}, {73, 7}, {89, 38}, {90, 39},
                 {91, 40}, {92, -1}, {45, -1}};
    for (const auto& f : feeds) EXPECT_EQ(ModulationMatrix::sourceFedBy(f.destination), f.source) << f.destination;
}

TEST_F(ModulationMatrixTest, ControllerSmoothing) {
    float controllers[ModulationVoiceState::kControllers] = {};
    // The voice keeps reading this array, as later writes to it show up without another call, so
    // the array must outlive the runs below.
    voice.setControllers(controllers);
    const auto* smoothingType = modulationSourceParameterTable().find(ModulationSource::kSmoothing)->type;
    const float sampleRate = 44100.0f;
    // The expected coefficient for 100 ms is 4.8 / 4410, about 0.00109.
    const float d100 = 4.8f / (100.0f * sampleRate * 0.001f);
    const VoiceRateConstants& rate = voiceRate();
    // Expected value after one evaluation that starts at 0 and aims at 1: the part up to the jump
    // limit is taken at once, and only a fraction of the rest follows. For 100 ms that is 0.00109
    // + 0.01088 * 0.99891, about 0.01196.
    auto moved = [](float jump, float factor) { return 1.0f <= jump ? 1.0f : jump + factor * (1.0f - jump); };
    const struct {
        double milliseconds;
        float second;
    } cases[] = {
        {0, 1.0f},
        {-1, moved(rate.jumpLimit, rate.excessFraction)},
        {100, moved(d100, std::min(10 * d100, 1.0f))},
    };
    for (const auto& c : cases) {
        route(0, kSourceModWheel, kLevel, 1.0, false);
        matrix.setRowParameter(0, kSource1 | ModulationSource::kSmoothing, smoothingType->toNormalized(c.milliseconds));
        // Restarting the note drops the smoothing state of the previous case, so the run with the
        // controller at 0 gives a known starting point.
        voice.startNote();
        controllers[1] = 0.0f;
        EXPECT_EQ(run(), 0.0f);
        controllers[1] = 1.0f;
        EXPECT_NEAR(run(), c.second, 1e-5) << c.milliseconds;
    }
}

TEST_F(ModulationMatrixTest, NoteExpressionAtTheNoteStartAndSmoothedLater) {
    NoteExpressionCache cache;
    cache.recordValue(5, 100001, 0, 0.6);
    voice.expressionCache = &cache;
    voice.noteEntry = cache.findNote(5, false);
    ASSERT_NE(voice.noteEntry, nullptr);
    route(0, kSourceNoteExpression, kLevel, 1.0, false);
    // At the note start the expression value is taken whole, without smoothing.
    EXPECT_NEAR(run(), 0.6f, 1e-6);

    voice.startNote();
    // With direct cleared, the first run gives 0 and the next one moves towards 0.6, limited by
    // the same jump rule as controller smoothing.
    voice.direct = false;
    EXPECT_EQ(run(), 0.0f);
    const VoiceRateConstants& rate = voiceRate();
    const float expected = 0.6f <= rate.jumpLimit ? 0.6f : rate.jumpLimit + rate.excessFraction * (0.6f - rate.jumpLimit);
    EXPECT_NEAR(run(), expected, 1e-6);

    // Without a note entry the source reads 0 at once; the value reached so far does not fade out.
    voice.noteEntry = nullptr;
    EXPECT_EQ(run(), 0.0f);
}

TEST_F(ModulationMatrixTest, SampleAndHoldOnLfoCrossings) {
    route(1, kSourceLfo1, kLevel, 1.0);
    matrix.setRowParameter(1, kSource2 | ModulationSource::kSource, secondSource(kSourceSampleAndHold));
    const std::vector<uint8_t> lfoTrigger = utf16("1");
    EXPECT_EQ(matrix.setRowParameterData(1, kSource2 | ModulationSource::kInfo, lfoTrigger.data(),
                                         int32_t(lfoTrigger.size())),
              0);
    // The first run samples whatever it finds, here -0.5. After that a new value is taken only
    // when the LFO rises from negative to positive, at 0.3 and again at 0.2; the fall to -0.1
    // keeps 0.3.
    const struct {
        float lfo;
        float held;
    } steps[] = {{-0.5f, -0.5f}, {-0.2f, -0.5f}, {0.3f, 0.3f}, {0.6f, 0.3f}, {-0.1f, 0.3f}, {0.2f, 0.2f}};
    for (const auto& s : steps) {
        voice.sources[kSourceLfo1] = s.lfo;
        EXPECT_NEAR(run(), s.held, 1e-6) << s.lfo;
    }

    const std::vector<uint8_t> untilRelease = utf16("5");
    matrix.setRowParameterData(1, kSource2 | ModulationSource::kInfo, untilRelease.data(),
                               int32_t(untilRelease.size()));
    voice.startNote();
    voice.sources[kSourceLfo1] = 0.25f;
    EXPECT_NEAR(run(), 0.25f, 1e-6);
    // In this mode the release freezes the value: the LFO moves on to 0.75 while the output stays
    // at 0.25.
    voice.released = true;
    voice.sources[kSourceLfo1] = 0.75f;
    EXPECT_NEAR(run(), 0.25f, 1e-6);
    EXPECT_TRUE(matrix.isSourceUsed(kSourceSampleAndHold));
}

TEST_F(ModulationMatrixTest, ShortDataForAMissingRowIsRefused) {
    const uint8_t shortBytes[2] = {0x31, 0};
    // The two bytes hold one character without a terminator. Such data is refused with -1 before a
    // row comes into being, which the hasRow check below confirms.
    EXPECT_EQ(matrix.setRowParameterData(4, kSource1 | ModulationSource::kInfo, shortBytes, 2), -1);
    EXPECT_EQ(matrix.setRowParameterData(4, kSource1 | ModulationSource::kFuncData, shortBytes, 2), -1);
    EXPECT_EQ(matrix.setRowParameterData(40, kSource1 | ModulationSource::kInfo, shortBytes, 2), -1);
    EXPECT_FALSE(matrix.hasRow(4));
    // Text that does not begin with a number is still accepted with result 0 and leaves info at 0,
    // so the result does not vouch for the content. A leading minus sign is parsed.
    const std::vector<uint8_t> text = utf16("x7");
    EXPECT_EQ(matrix.setRowParameterData(4, kSource1 | ModulationSource::kInfo, text.data(), int32_t(text.size())), 0);
    EXPECT_EQ(matrix.row(4).source1.info.load(), 0);
    const std::vector<uint8_t> number = utf16("-12");
    matrix.setRowParameterData(4, kSource1 | ModulationSource::kInfo, number.data(), int32_t(number.size()));
    EXPECT_EQ(matrix.row(4).source1.info.load(), -12);
}

TEST_F(ModulationMatrixTest, ModuleSourcesCountTheirConsumers) {
    auto* module = new ModulationModule(2, 4);
    module->setValue(1, 3, 0.5f);
    // The slot matches the second argument of setValue above, so this voice reads the 0.5 stored
    // there.
    voice.moduleSlot = 3;
    route(0, kSourceModulationModule, kLevel, 1.0);
    EXPECT_EQ(run(), 1.0f) << "an unconnected module source is neutral";
    matrix.connectModule(0, 1, module, 1, true);
    EXPECT_EQ(module->consumerCount(), 1);
    EXPECT_NEAR(run(), 0.5f, 1e-6);
    // Repeating the same connection must not count the consumer twice, or disconnecting once would
    // leave the count above zero.
    matrix.connectModule(0, 1, module, 1, true);
    EXPECT_EQ(module->consumerCount(), 1);
    // Index 5 yields the same neutral 1.0 as no connection at all.
    matrix.connectModule(0, 1, module, 5, true);
    EXPECT_EQ(run(), 1.0f);
    matrix.connectModule(0, 1, nullptr, 0, false);
    EXPECT_EQ(module->consumerCount(), 0);
    EXPECT_EQ(run(), 1.0f);
    // Consumer counting does not replace ownership: the test still holds the reference from new
    // and gives it up after disconnecting.
    module->release();
}

// Finds a control under index 2 alone and returns null for other indices, which gives the tests
// both a hit and a miss. It does not own the control.
class OneQuickControl final : public QuickControlFinder {
public:
    QuickControl* findQuickControl(int32_t index) const override { return index == 2 ? control : nullptr; }
    QuickControl* control = nullptr;
};

TEST_F(ModulationMatrixTest, QuickControlSourcesFindTheirControl) {
    OneQuickControl finder;
    finder.control = new QuickControl;
    finder.control->setValue(0.75);
    matrix.setQuickControlFinder(&finder);
    route(0, kSourceQuickControl, kLevel, 1.0);
    const std::vector<uint8_t> second = utf16("2");
    matrix.setRowParameterData(0, kSource1 | ModulationSource::kInfo, second.data(), int32_t(second.size()));
    // The control's 0..1 value is spread to -1..1 for bipolar output: 2 * 0.75 - 1 = 0.5.
    EXPECT_NEAR(run(), 0.5f, 1e-6);
    finder.control->setBypassAll(true);
    // A bypassed control gives 0, unlike a missing one, which gives 1.
    EXPECT_EQ(run(), 0.0f);
    const std::vector<uint8_t> missing = utf16("3");
    matrix.setRowParameterData(0, kSource1 | ModulationSource::kInfo, missing.data(), int32_t(missing.size()));
    EXPECT_EQ(run(), 1.0f) << "a missing quick control is neutral";
    // The finder is a local and goes away before the fixture's matrix, so the matrix must let go
    // of it here.
    matrix.setQuickControlFinder(nullptr);
    finder.control->release();
}

TEST_F(ModulationMatrixTest, EveryRowIsMadeWithTheMatrixAndTheAudioThreadAllocatesNothing) {
    for (int32_t r = 0; r < ModulationMatrix::kMaxRows; ++r) EXPECT_FALSE(matrix.hasRow(r));
    // Counting starts after the fixture has built the matrix, so allocations made for its rows are
    // left out. Setting parameters, update and evaluate all fall inside the count.
    const tonaro::testing::ThreadAllocationCount allocations;
    for (int32_t r = 0; r < ModulationMatrix::kMaxRows; ++r) {
        // The remainders spread the rows over sources 1 to 7 and three neighbouring destinations,
        // and the depth of 0.25 keeps all 32 rows active.
        route(r, 1 + r % 7, kLevel + r % 3, 0.25);
        matrix.setRowParameter(r, kSource1 | ModulationSource::kFunction, (r % 10) / 10.0);
        matrix.setRowParameter(r, kSource2 | ModulationSource::kSource, secondSource(r % 2 == 0 ? 10 : 0));
    }
    for (int32_t block = 0; block < 64; ++block) {
        voice.sources[1] = float(block % 10) / 10.0f;
        matrix.update();
        matrix.evaluate(voice);
    }
    EXPECT_EQ(matrix.activeCount(), 32);
    EXPECT_EQ(allocations.total(), 0u);
}

// Serializes a three-point curve whose two segments of 0.5 span the input range, so an input of
// 0.5 lands on the middle point and yields `middle`. The buffer is sized with writtenSize before
// write fills it.
std::vector<uint8_t> curveBytes(float middle) {
    const EnvelopePoint points[3] = {{0.5f, 0.0f, 0.0f, 0.0f}, {0.5f, middle, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}};
    std::vector<uint8_t> bytes(size_t(EnvelopePointsFormat::writtenSize(3)));
    EnvelopePointsFormat::write(points, 3, bytes.data());
    return bytes;
}

TEST_F(ModulationMatrixTest, ACustomCurveArrivesFromTheControlSideWithoutARace) {
    // Taken before the inner scope, since the matrix in it must be destroyed before the counts are
    // compared: the cache should then hold no more curves than at the start.
    const int32_t cachedBefore = TransferFunction::cachedCount();
    {
        ModulationMatrix shared;
        shared.setRowParameter(0, kSource1 | ModulationSource::kSource, firstSource(kSourceVelocity));
        shared.setRowParameter(0, kSource1 | ModulationSource::kFunction, 1.0);
        shared.setRowParameter(0, kDestination | ModulationDestination::kDestination, destination(kLevel));
        shared.setRowParameter(0, kDestination | ModulationDestination::kDepth, 1.0);
        voice.sources[kSourceVelocity] = 0.5f;
        std::atomic<bool> done{false};
        // Plays the control side, sending alternating curves and collecting the retired ones while
        // the main thread keeps evaluating the same row.
        std::thread control([&] {
            for (int32_t i = 0; i < 300; ++i) {
                const std::vector<uint8_t> bytes = curveBytes(i % 2 == 0 ? 0.25f : 0.75f);
                shared.setRowParameterData(0, kSource1 | ModulationSource::kFuncData, bytes.data(),
                                           int32_t(bytes.size()));
                shared.collectRetired();
            }
            done = true;
        });
        while (!done) {
            shared.row(0).inUse.store(true);
            shared.setRowParameter(0, kDestination | ModulationDestination::kDepth, 1.0);
            shared.update();
            shared.evaluate(voice);
            const float value = voice.destinationSums[kLevel];
            // Before the first curve arrives, the input of 0.5 passes unchanged. Later one of the
            // two complete curves must apply, so a value between 0.25 and 0.75 other than 0.5
            // would point to a mixed curve.
            EXPECT_TRUE(value == 0.5f || std::fabs(value - 0.25f) < 1e-4 || std::fabs(value - 0.75f) < 1e-4) << value;
        }
        control.join();
        shared.setRowParameter(0, kDestination | ModulationDestination::kDepth, 1.0);
        shared.update();
        shared.evaluate(voice);
        // The last pass is i = 299, which is odd, so the curve with 0.75 must be the one that
        // remains.
        EXPECT_NEAR(voice.destinationSums[kLevel], 0.75f, 1e-4);
        shared.collectRetired();
    }
    EXPECT_EQ(TransferFunction::cachedCount(), cachedBefore);
}

TEST(ModulationMatrixLiveDataTest, ByteFormat) {
    ModulationMatrixLiveData data;
    data.sums[0] = 0.5f;
    data.sums[130] = -1.0f;
    data.voiceCount = 3;
    std::vector<uint8_t> bytes(size_t(data.getDataSize()));
    // The header and the count take 8 bytes, the 131 floats 524 and the voice count 4, which makes
    // 536.
    EXPECT_EQ(bytes.size(), 536u);
    ASSERT_TRUE(data.getData(bytes.data()));
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 2);
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + 4, 4);
    EXPECT_EQ(count, 131);

    ModulationMatrixLiveData read;
    ASSERT_TRUE(read.setData(bytes.data(), 536));
    EXPECT_EQ(read.sums[0], 0.5f);
    EXPECT_EQ(read.sums[130], -1.0f);
    EXPECT_EQ(read.voiceCount, 3);

    std::vector<uint8_t> swapped = bytes;
    // Byte 0 marks the byte order, so the count is reversed to match. The sums are left
    // unreversed, which is why only acceptance is checked here and not the values.
    swapped[0] = 1;
    std::swap(swapped[4], swapped[7]);
    std::swap(swapped[5], swapped[6]);
    EXPECT_TRUE(read.setData(swapped.data(), 536));

    std::vector<uint8_t> wrongVersion = bytes;
    wrongVersion[1] = 1;
    std::vector<uint8_t> wrongCount = bytes;
    wrongCount[4] = 130;
    // A marker value: the valid blocks carry 3, so finding 9 afterwards shows that the refused
    // blocks left the voice count alone.
    read.voiceCount = 9;
    EXPECT_FALSE(read.setData(wrongVersion.data(), 536));
    EXPECT_FALSE(read.setData(wrongCount.data(), 536));
    EXPECT_FALSE(read.setData(bytes.data(), 535));
    EXPECT_EQ(read.voiceCount, 9);
}

} // namespace
