/*
 * Tests the layer between an effect and its algorithm, which keeps parameter values, negotiates
 * channels, reads and writes state, detects silence and meters levels. A recording algorithm
 * stands behind the accessor and notes the parameters that reach it, so a test can compare what is
 * stored with what is forwarded. Values set at construction are held back until a channel set-up,
 * a state read or a restore sends them in table order. Many cases use a fresh accessor because
 * counts, values and held levels persist between calls.
 */
#include "brimvale/effects/dsp/AlgoAccessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "brimvale/effects/dsp/AlgoAccessorVu.h"
#include "brimvale/sdk/host/MemStream.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

using namespace BRIMVALE_DSP_NAMESPACE;
using Brimvale::Param::ParameterDescriptor;

namespace {

ParameterDescriptor row(uint32_t id, const char* name, const char* title, double minimum, double maximum,
                        double defaultValue, int32_t flags = ParameterDescriptor::kAutomatable) {
    ParameterDescriptor d{};
    d.id = id;
    // The descriptor starts zeroed and the copy stops one byte short, so a long name is cut but
    // still ends in a zero byte.
    std::strncpy(d.name, name, sizeof(d.name) - 1);
    std::strncpy(d.title, title, sizeof(d.title) - 1);
    d.minimum = minimum;
    d.maximum = maximum;
    d.defaultValue = defaultValue;
    d.flags = flags;
    return d;
}

// Ids 0 (bypass), 7, 3, 7 again (a duplicate) and 9 (a second bypass flag).
const ParameterDescriptor kTable[] = {
    row(0, "bypass", "Bypass", 0, 1, 0, ParameterDescriptor::kBypass),
    row(7, "gain", "Gain", -20, 20, 0),
    row(3, "", "LC-Freq", 20, 2000, 100),
    row(7, "gain2", "Gain 2", -20, 20, 5),
    row(9, "other", "Other", 0, 1, 1, ParameterDescriptor::kBypass),
};
// Has to match the number of rows in kTable, since the accessor is told the count separately.
constexpr int32_t kRows = 5;

/** Records what reaches it; channel set-up answers as told; process copies input x 2. */
class RecordingAlgo final : public Algo<double> {
public:
    void setParameter(int32_t id, double value) override { received.emplace_back(id, value); }
    // Answers 100 plus the id, so a test can tell a value asked of the algorithm from one stored
    // in the accessor.
    double getParameter(int32_t id) override { return 100.0 + id; }
    int32_t setBusArrangements(uint64_t, uint64_t, uint64_t) override { return busAnswer; }
    int32_t setChannelCounts(int32_t in, int32_t out, int32_t side) override {
        askedCounts = {in, out, side};
        return countsAnswer;
    }
    // Counts the call, then returns 0 through the comma operator.
    int32_t initialize() override { return ++initializations, 0; }
    int32_t terminate() override { return 0; }
    void reset() override {}
    void process(float** in, float** out, int32_t frames) override {
        // Uses its own channel count, not the accessor's, so the buffers handed to process must
        // have two channels unless channels is changed.
        for (int32_t c = 0; c < channels; ++c)
            for (int32_t i = 0; i < frames; ++i)
                out[c][i] = 2.0f * in[c][i];
    }

    std::vector<std::pair<int32_t, double>> received;
    // Leaves the decision on bus masks to the accessor's own rules unless a test sets another
    // answer.
    int32_t busAnswer = kAlgoNotImplemented;
    int32_t countsAnswer = kAlgoAccepted;
    std::vector<int32_t> askedCounts;
    int32_t initializations = 0;
    int32_t channels = 2;
};

/** The accessor as an effect's own accessor makes it. */
template <class Base> class TestAccessor final : public Base {
public:
    explicit TestAccessor(const ParameterDescriptor* table = kTable, int32_t rows = kRows)
        : Base(rows, table) {
        auto owned = std::make_unique<RecordingAlgo>();
        // The pointer is taken before the move, which leaves owned empty. The algorithm is in
        // place before setupParameters runs, and it has been initialized once when construction
        // ends.
        recorder = owned.get();
        this->algo = std::move(owned);
        this->setupParameters(table);
    }
    // Not an owner: it is valid only while the accessor keeps this algorithm.
    RecordingAlgo* recorder;
};

using Accessor = TestAccessor<AlgoAccessor>;
using MeteringAccessor = TestAccessor<AlgoAccessorVu>;

std::string nameOf(const ParameterEntry& entry) {
    // The length is bounded because a name filling all kNameBytes would have no zero byte to stop
    // at.
    return std::string(entry.name, strnlen(entry.name, ParameterEntry::kNameBytes));
}

TEST(AlgoAccessorTest, EntriesTakeNameOrTitleAndTheFirstDuplicateIdWins) {
    Accessor accessor;
    ASSERT_EQ(accessor.getParameterCount(), kRows);
    const ParameterEntry* entries = accessor.getParameterEntries();
    EXPECT_EQ(nameOf(entries[0]), "bypass");
    // The row with id 3 has an empty name, so its title is used instead.
    EXPECT_EQ(nameOf(entries[2]), "LC-Freq");
    EXPECT_EQ(entries[2].value, 100.0);
    EXPECT_EQ(accessor.recorder->initializations, 1);
    EXPECT_TRUE(accessor.recorder->received.empty()) << "values wait for the first set-up";

    accessor.setParameter(7, 12.0);
    EXPECT_EQ(entries[1].value, 12.0);
    // The second row with id 7 keeps its default of 5, because setting by id reaches only the
    // first match.
    EXPECT_EQ(entries[3].value, 5.0);
    int32_t index = 0;
    // The result is false when the id is found and true when it is not, in which case the index
    // becomes -1.
    EXPECT_FALSE(accessor.findParameterIndex(7, index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(accessor.findParameterIndex(42, index));
    EXPECT_EQ(index, -1);
}

TEST(AlgoAccessorTest, UnknownIdsAreForwardedButNotRecorded) {
    Accessor accessor;
    accessor.setParameter(42, 0.5);
    // One entry also shows that none of the defaults was sent along with the unknown id.
    ASSERT_EQ(accessor.recorder->received.size(), 1u);
    EXPECT_EQ(accessor.recorder->received[0], std::make_pair(42, 0.5));
    for (int32_t i = 0; i < kRows; ++i)
        EXPECT_EQ(accessor.getParameterEntries()[i].value, kTable[i].defaultValue);
}

TEST(AlgoAccessorTest, TheFirstBypassRowIsStoredAndOtherIdsAskTheAlgorithm) {
    Accessor accessor;
    EXPECT_TRUE(accessor.hasBypassParameter());
    EXPECT_EQ(accessor.bypassParameter(), 0);
    accessor.setParameter(0, 1.0);
    EXPECT_EQ(accessor.getParameter(0), 1.0);
    // Id 9 carries the bypass flag too, but only the first such row is answered from storage; 109
    // is the algorithm's answer.
    EXPECT_EQ(accessor.getParameter(9), 109.0);
    EXPECT_EQ(accessor.getParameter(7), 107.0);

    const ParameterDescriptor noBypass[] = {row(0, "gain", "Gain", 0, 1, 0)};
    Accessor plain(noBypass, 1);
    EXPECT_FALSE(plain.hasBypassParameter());
    // Without a bypass row, id 0 is an ordinary parameter and is asked of the algorithm, 100 + 0.
    EXPECT_EQ(plain.getParameter(0), 100.0);
}

TEST(AlgoAccessorTest, BusArrangementsAreAcceptedOrRefused) {
    struct Case {
        uint64_t in, out, side;
        int32_t algoBusAnswer;
        int32_t expected;
        int32_t inputs, outputs, sideChain; // the counts stored afterwards
    };
    // A mask has one bit per channel, so the low 25 bits stand for 25 channels, one more than the
    // accessor takes.
    const uint64_t kChannels25 = (uint64_t(1) << 25) - 1;
    const Case cases[] = {
        {0b11, 0b11, 0, kAlgoNotImplemented, kAlgoAccepted, 2, 2, 0},
        {0b1, 0b11, 0, kAlgoNotImplemented, kAlgoRefused, 0, 0, 0},
        {0, 0, 0, kAlgoNotImplemented, kAlgoRefused, 0, 0, 0},
        {0b1, 0b11, 0b1, kAlgoAccepted, kAlgoAccepted, 1, 2, 1}, // the algorithm's own decision
        {0b11, 0b11, 0, kAlgoRefused, kAlgoRefused, 0, 0, 0},
        {kChannels25, kChannels25, 0, kAlgoNotImplemented, kAlgoRefused, 0, 0, 0},
        {kChannels25, kChannels25, 0, kAlgoAccepted, kAlgoRefused, 0, 0, 0},
    };
    // Without an answer from the algorithm, the channels in and out must be equal in number and
    // not zero. Its acceptance allows 1 in and 2 out, but does not lift the limit of 24 channels.
    for (const Case& c : cases) {
        Accessor accessor;
        accessor.recorder->busAnswer = c.algoBusAnswer;
        SCOPED_TRACE(testing::Message() << "masks " << c.in << ", " << c.out << ", " << c.side);
        EXPECT_EQ(accessor.setBusArrangements(c.in, c.out, c.side), c.expected);
        EXPECT_EQ(accessor.inputChannelCount(), c.inputs);
        EXPECT_EQ(accessor.outputChannelCount(), c.outputs);
        EXPECT_EQ(accessor.sideChainChannelCount(), c.sideChain);
        // An accepted arrangement sends all five stored values to the algorithm; a refused one
        // sends none.
        EXPECT_EQ(accessor.recorder->received.size(), c.expected == kAlgoAccepted ? size_t(kRows) : 0u);
    }
}

TEST(AlgoAccessorTest, ChannelCountsNeedEqualNonZeroCountsUpTo24AndTheAlgorithmsConsent) {
    struct Case {
        int32_t in, out;
        int32_t algoAnswer;
        int32_t expected;
    };
    // Here the algorithm's acceptance does not override the accessor's rule, so 1 in and 2 out is
    // refused, unlike with bus masks. An algorithm that does not implement the call counts as
    // agreeing.
    const Case cases[] = {
        {2, 2, kAlgoAccepted, kAlgoAccepted},       {24, 24, kAlgoAccepted, kAlgoAccepted},
        {25, 25, kAlgoAccepted, kAlgoRefused},      {1, 2, kAlgoAccepted, kAlgoRefused},
        {0, 0, kAlgoAccepted, kAlgoRefused},        {2, 2, kAlgoRefused, kAlgoRefused},
        {2, 2, kAlgoNotImplemented, kAlgoAccepted},
    };
    for (const Case& c : cases) {
        Accessor accessor;
        accessor.recorder->countsAnswer = c.algoAnswer;
        SCOPED_TRACE(testing::Message() << c.in << " in, " << c.out << " out");
        EXPECT_EQ(accessor.setChannelCounts(c.in, c.out, 1), c.expected);
        EXPECT_EQ(accessor.inputChannelCount(), c.expected == kAlgoAccepted ? c.in : 0);
    }
    // With no algorithm set, both set-ups are refused and reading a parameter gives 0 instead of
    // dereferencing nothing.
    AlgoAccessor withoutAlgorithm(kRows, kTable);
    EXPECT_EQ(withoutAlgorithm.setChannelCounts(2, 2, 0), kAlgoRefused);
    EXPECT_EQ(withoutAlgorithm.setBusArrangements(0b11, 0b11, 0), kAlgoRefused);
    EXPECT_EQ(withoutAlgorithm.getParameter(7), 0.0);
}

/** State records as writeState writes them. */
class StateBytes {
public:
    void add(int32_t id, double value) {
        const size_t at = bytes.size();
        // Growing the vector fills the new record with zeros, so the name stays empty; the id and
        // the value follow it in the machine's own byte order.
        bytes.resize(at + AlgoAccessor::kStateRecordBytes);
        std::memcpy(bytes.data() + at + ParameterEntry::kNameBytes, &id, 4);
        std::memcpy(bytes.data() + at + ParameterEntry::kNameBytes + 4, &value, 8);
    }
    /** readState over the records with the given length. */
    void readInto(AlgoAccessor& accessor, int32_t byteLength) {
        auto* stream = new Brimvale::Kmx::MemStream(bytes.data(), int32_t(bytes.size()));
        // The length is passed apart from the stream's real size, which lets a test claim more or
        // less than there is.
        accessor.readState(stream, byteLength);
        stream->release();
    }
    int32_t records() const { return int32_t(bytes.size()) / AlgoAccessor::kStateRecordBytes; }

    std::vector<uint8_t> bytes;
};

TEST(AlgoAccessorTest, ReadStateClampsSkipsUnknownIdsAndFillsDuplicatesInOrder) {
    Accessor accessor;
    StateBytes state;
    state.add(0, 2.0);   // above the range [0, 1]
    state.add(99, 3.0);  // unknown
    state.add(3, -50.0); // below [20, 2000]
    state.add(7, 30.0);  // the first gain row, above its range
    state.add(7, 15.0);  // the duplicate row
    // The length is counted in kStateLengthUnit per record, which is not the constant used for the
    // size of a record in the stream.
    state.readInto(accessor, state.records() * AlgoAccessor::kStateLengthUnit);
    const ParameterEntry* entries = accessor.getParameterEntries();
    EXPECT_EQ(entries[0].value, 1.0);
    EXPECT_EQ(entries[2].value, 20.0);
    EXPECT_EQ(entries[3].value, 15.0);
    EXPECT_EQ(entries[4].value, 1.0) << "rows the state does not name keep their values";
    ASSERT_EQ(accessor.recorder->received.size(), size_t(kRows));
    // Values are sent in table order, not in the order of the state: the gain record comes fourth
    // in the state but is second here, cut from 30 to 20.
    EXPECT_EQ(accessor.recorder->received[1], std::make_pair(7, 20.0)) << "the first gain row, clamped";
}

TEST(AlgoAccessorTest, ShortStateLengthsReadNoRecord) {
    struct Case {
        int32_t byteLength;
        size_t resent; // values sent to the algorithm
    };
    // The length is divided by a unit of 144 and rounded toward zero, so 143, -1 and -143 all give
    // zero records: nothing is read, yet the stored values are sent again. From -144 on the count
    // is negative, and nothing is sent either.
    const Case cases[] = {{143, kRows}, {-1, kRows}, {-143, kRows}, {-144, 0}, {-1000, 0}};
    for (const Case& c : cases) {
        Accessor accessor;
        StateBytes state;
        state.add(3, 30.0);
        state.readInto(accessor, c.byteLength);
        SCOPED_TRACE(c.byteLength);
        EXPECT_EQ(accessor.getParameterEntries()[2].value, 100.0);
        EXPECT_EQ(accessor.recorder->received.size(), c.resent);
    }
}

// A length of 15 million records over a stream of two: the two are read, quickly, and nothing
// from beyond the stream's end (which would read as id 0 with value 0).
TEST(AlgoAccessorTest, AStateLengthBeyondTheStreamReadsTheWholeRecordsItHolds) {
    Accessor accessor;
    // Sets bypass to 1 so that a record of zeros read past the end would show, as it would set id
    // 0 back to 0.
    accessor.setParameter(0, 1.0); // bypassed
    StateBytes state;
    state.add(3, 30.0);
    state.add(7, 12.0);
    state.bytes.resize(state.bytes.size() + 20); // a cut record
    // Drops the bypass value already forwarded above, leaving only what readState sends.
    accessor.recorder->received.clear();
    const auto started = std::chrono::steady_clock::now();
    state.readInto(accessor, std::numeric_limits<int32_t>::max());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // Table order again: the two records read appear as 12 and 30, while the duplicate gain row
    // and the row with id 9 keep their defaults.
    const std::vector<std::pair<int32_t, double>> sent = {{0, 1.0}, {7, 12.0}, {3, 30.0}, {7, 5.0}, {9, 1.0}};
    EXPECT_EQ(accessor.recorder->received, sent);
}

TEST(AlgoAccessorTest, WrittenStateReadsBackAndRestoreCopiesEntriesById) {
    Accessor source;
    source.setParameter(3, 440.0);
    source.setParameter(0, 1.0);
    std::vector<uint8_t> bytes(size_t(kRows) * AlgoAccessor::kStateRecordBytes);
    auto* out = new Brimvale::Kmx::MemStream(bytes.data(), int32_t(bytes.size()));
    source.writeState(out);
    out->release();
    // Each record begins with the parameter's name, so the third one starts two record sizes in.
    // The string ends at the zero byte after the name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 2 * AlgoAccessor::kStateRecordBytes),
              "LC-Freq");

    Accessor target;
    StateBytes state;
    state.bytes = bytes;
    state.readInto(target, kRows * AlgoAccessor::kStateLengthUnit);
    EXPECT_EQ(target.getParameterEntries()[2].value, 440.0);
    EXPECT_EQ(target.getParameter(0), 1.0);

    Accessor restored;
    ParameterEntry copy[3] = {source.getParameterEntries()[2], {"", 7, 99.0}, {"", 7, 98.0}}; // unclamped
    // The size is given in bytes, not entries. Unlike readState, restoring does not clamp, so 99
    // passes although the gain row ends at 20.
    restored.restoreParameters(copy, int32_t(sizeof(copy)));
    EXPECT_EQ(restored.getParameterEntries()[2].value, 440.0);
    EXPECT_EQ(restored.getParameterEntries()[3].value, 98.0) << "the second 7 fills the duplicate row";
    ASSERT_EQ(restored.recorder->received.size(), size_t(kRows));
    EXPECT_EQ(restored.recorder->received[1], std::make_pair(7, 99.0));
}

TEST(AlgoAccessorTest, SilenceLooksAtEvery32ndSample) {
    struct Case {
        const char* what;
        int32_t frames, channels;
        int32_t soundAt; // -1: none
        float level;     // of every sample, or of the one at soundAt
        bool silent;
    };
    // In 100 frames the samples looked at are 0, 32, 64 and 96, so a click at 5 goes unnoticed and
    // one at 64 is found. The two constant levels lie on either side of the threshold. With no
    // frames or no channels there is nothing to look at, which counts as silent.
    const Case cases[] = {
        {"a click between the samples looked at", 100, 1, 5, 1.0f, true},
        {"a click on a looked-at sample", 100, 1, 64, 1.0f, false},
        {"constant 2e-6 on two channels", 64, 2, -1, 2e-6f, false},
        {"constant 1e-6 on two channels", 64, 2, -1, 1e-6f, true},
        {"no frames", 0, 2, -1, 1.0f, true},
        {"no channels", 64, 0, -1, 1.0f, true},
    };
    for (const Case& c : cases) {
        // A negative soundAt fills both buffers with the level. Otherwise they are zero, and the
        // next line puts a single click into the first channel.
        std::vector<std::vector<float>> buffers(2, std::vector<float>(128, c.soundAt < 0 ? c.level : 0.0f));
        if (c.soundAt >= 0) buffers[0][size_t(c.soundAt)] = c.level;
        float* channels[] = {buffers[0].data(), buffers[1].data()};
        Accessor accessor;
        accessor.detectSilence(channels, c.frames, c.channels);
        EXPECT_EQ(accessor.isSilent(), c.silent) << c.what;
    }
}

TEST(AlgoAccessorTest, MeteringHoldsChannelLevelsAndPeaksAroundProcessing) {
    MeteringAccessor accessor;
    // Two channels match the number the recording algorithm copies.
    ASSERT_EQ(accessor.setChannelCounts(2, 2, 0), kAlgoAccepted);
    std::vector<float> left(64, -0.5f), right(64, 0.25f), outLeft(64), outRight(64);
    float* in[] = {left.data(), right.data()};
    float* out[] = {outLeft.data(), outRight.data()};
    accessor.process(in, out, 64);
    // Levels are magnitudes, so the left input of -0.5 reads as 0.5. The algorithm doubles the
    // signal, which gives 1.0 at the output.
    EXPECT_EQ(accessor.inputLevelValues()[0], 0.5f);
    EXPECT_EQ(accessor.inputLevelValues()[1], 0.25f);
    EXPECT_EQ(accessor.inputPeakLevel(), 0.5f);
    EXPECT_EQ(accessor.outputLevelValues()[0], 1.0f);
    EXPECT_EQ(accessor.outputPeakLevel(), 1.0f);
    EXPECT_FALSE(accessor.isSilent());

    accessor.resetInputPeak();
    std::fill(left.begin(), left.end(), 0.1f);
    // Resetting the input peak leaves the channel levels alone, so the quieter block of 0.1 brings
    // back the held 0.5 and not 0.1.
    accessor.process(in, out, 64);
    EXPECT_EQ(accessor.inputLevelValues()[0], 0.5f) << "the channel level holds its largest value";
    EXPECT_EQ(accessor.inputPeakLevel(), 0.5f) << "the peak comes back from the held channel level";

    // Stopping is what clears the held channel levels as well as the peaks.
    accessor.setProcessing(false);
    EXPECT_EQ(accessor.inputPeakLevel(), 0.0f);
    EXPECT_EQ(accessor.outputLevelValues()[1], 0.0f);
}

TEST(AlgoAccessorTest, AChannelLevelIsTheBlocksLargestMagnitudeWhereverItLies) {
    // Every block length up to three rounds of the eight meter lanes, the peak at every frame,
    // as a positive and as a negative sample.
    for (int32_t frames = 1; frames <= 25; ++frames)
        for (int32_t at = 0; at < frames; ++at)
            for (const float peak : {0.75f, -0.75f}) {
                // A new accessor for each position, because a level held from the previous one
                // would hide a missed peak.
                MeteringAccessor accessor;
                ASSERT_EQ(accessor.setChannelCounts(1, 1, 0), kAlgoAccepted);
                std::vector<float> in(static_cast<size_t>(frames));
                // The filler runs from -0.03 to 0.03 in a cycle of seven, which is out of step
                // with the eight lanes and far below the peak.
                for (int32_t i = 0; i < frames; ++i)
                    in[size_t(i)] = 0.01f * float(i % 7) - 0.03f;
                in[size_t(at)] = peak;
                float* levels[] = {in.data()};
                float held = 0.0f;
                accessor.measureLevels(levels, accessor.inputLevelValues(), held, 1, frames);
                ASSERT_EQ(accessor.inputLevelValues()[0], 0.75f) << frames << " frames, peak at " << at;
                ASSERT_EQ(held, 0.75f);
            }
}

TEST(AlgoAccessorTest, MeteringRefusesMoreChannelsThanItsLevelArraysHold) {
    MeteringAccessor accessor;
    // The algorithm accepts any counts by default, so this refusal comes from the accessor itself.
    EXPECT_EQ(accessor.setChannelCounts(AlgoAccessor::kMaxChannels + 1, AlgoAccessor::kMaxChannels + 1, 0),
              kAlgoRefused);
    // All bits set asks for 64 channels in and out. The counts match, so it is their size that
    // gets them refused.
    EXPECT_EQ(accessor.setBusArrangements(~uint64_t(0), ~uint64_t(0), 0), kAlgoRefused);
    EXPECT_EQ(accessor.inputChannelCount(), 0);
}

} // namespace
