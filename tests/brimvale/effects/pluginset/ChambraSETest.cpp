// The reverb's smaller edition in both builds: its seven rows, and the record and older text
// states read alike by its processor and its controller.

#include "brimvale/effects/pluginset/ChambraSEController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "brimvale/base/FDynamicMemoryStream.h"
#include "brimvale/effects/pluginset/Chambra.h"
#include "brimvale/effects/pluginset/ChambraAcc.h"
#include "brimvale/effects/pluginset/ChambraSEKmx.h"
#include "brimvale/effects/pluginset/ChambraTables.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "platform/AudioFile.h"
#include "tests/brimvale/effects/pluginset/ChambraTestSupport.h"
#include "tests/brimvale/effects/pluginset/EffectPluginHarness.h"

namespace {

using namespace Brimvale::PluginSet::ChambraPlugin;
using namespace Brimvale::Kmx;
using Brimvale::kResultOk;

// The host asks for rows by index, so the order counts as much as the set: index 0 must describe
// id 9 and index 6 id 24.
constexpr uint32_t kVisibleIds[] = {9, 1, 19, 5, 3, 0, 24};

/** An older text state: the count field, 180 bytes, the flag, one byte, a name line, values. */
std::string textState(char flag, const std::vector<std::string>& lines) {
    // The zero bytes need the count-and-character constructor; a plain string literal would end at
    // the first of them.
    std::string text(4, '\0');
    text += std::string(180, 'x');
    // The flag is a raw byte value such as 1, not the digit '1', and a flag of 0 still adds its
    // byte.
    text += std::string(1, flag) + " Large Hall\n";
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Holds one processor and one controller on a shared host. GoogleTest builds the fixture anew for
// each test and each parameter case, so a row that no state has touched still holds its default.
class ChambraSETest : public ::testing::Test {
protected:
    ChambraSETest() {
        // The build that uses a module context needs it before the processor is initialized. This
        // is no template, so the call is still checked by the compiler in the other build and must
        // be declared there too.
        if constexpr (!kAppSide) initModuleContext(static_cast<IHostApplication*>(host));
        kmx->initialize(static_cast<IHostApplication*>(host));
        ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
        kmx->setupProcessing(setup);
        controller->initialize(static_cast<IHostApplication*>(host));
    }
    ~ChambraSETest() override {
        // Each object is terminated before it is released, and the host goes last because both
        // were initialized with it.
        controller->terminate();
        controller->release();
        kmx->terminate();
        kmx->release();
        if constexpr (!kAppSide) exitModuleContext();
        host->release();
    }
    /** The same bytes to the processor and to the controller. */
    void load(const std::string& bytes) {
        for (int32_t side = 0; side < 2; ++side) {
            // Each side gets a stream of its own, rewound after the write, so that what the
            // processor has read cannot move the controller's starting point.
            auto* stream = new Brimvale::FDynamicMemoryStream();
            stream->write(const_cast<char*>(bytes.data()), int32_t(bytes.size()), nullptr);
            stream->seek(0, 0, nullptr);
            // A state that ends early must be accepted as well: the load of 60 bytes below also
            // expects kResultOk from both sides.
            EXPECT_EQ(side == 0 ? kmx->setState(stream) : controller->applyComponentState(stream), kResultOk);
            stream->release();
        }
    }
    double entry(int32_t id) const { return kmx->chambraAccessor()->getParameterEntries()[id].value; }
    double defaultOf(int32_t id) const { return chambratest::normalizedDefault(id); }
    void expectControllerShowsTheProcessor() {
        for (uint32_t id : kVisibleIds)
            EXPECT_NEAR(controller->normalizedValue(id), entry(int32_t(id)), 1e-6) << "id " << id;
    }

    AudioHost* host = new AudioHost();
    ChambraSEKmx* kmx = new ChambraSEKmx();
    ChambraSEController* controller = new ChambraSEController();
};

TEST_F(ChambraSETest, TheHostSeesSevenParametersAndTheSizeFollowsTheTime) {
    ASSERT_EQ(controller->parameterCount(), 7);
    for (int32_t i = 0; i < 7; ++i) {
        ParameterInfo info;
        ASSERT_EQ(controller->describeParameter(i, info), kResultOk);
        EXPECT_EQ(info.id, kVisibleIds[i]);
    }
    Chambra* reverb = kmx->chambraAccessor()->chambra();
    EXPECT_EQ(reverb->edition(), Chambra::kEditionSE);
    // The normalized time is squared before it enters the exponent; a value of 0.5, for instance,
    // would give 12 x 16^0.25 = 24 ms.
    const double time = entry(1); // 1 s: a mean line length of 12 x 16^(v^2) ms
    EXPECT_NEAR(reverb->network().getSize(), 12.0 * std::pow(16.0, time * time), 1e-3);
    EXPECT_EQ(reverb->network().getDensity(), 58);
}

struct TextStateCase {
    const char* what;
    char flag;
    std::vector<std::string> lines;
    // Rows left out of the list are not checked. A negative number is free to mean the default
    // because the rows hold values from 0 to 1.
    std::vector<std::pair<int32_t, double>> expected; // id, value; -1 for the row's default
};

// ChambraSETest already brings the testing::Test base, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class ChambraTextStateTest : public ChambraSETest, public ::testing::WithParamInterface<TextStateCase> {};

TEST_P(ChambraTextStateTest, BothSidesReadTheOlderTextStateAlike) {
    const TextStateCase& c = GetParam();
    load(textState(c.flag, c.lines));
    for (const auto& [id, value] : c.expected)
        EXPECT_NEAR(entry(id), value < 0.0 ? defaultOf(id) : value, 1e-6) << c.what << ", id " << id;
    expectControllerShowsTheProcessor();
}

std::vector<std::string> lines(int32_t count, const std::string& text) {
    return std::vector<std::string>(size_t(count), text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChambraTextStateTest,
    ::testing::Values(
        TextStateCase{"flag 1: 24 values", 1, lines(24, "0.5"), {{0, 0.5}, {22, 0.5}, {23, 0.5}, {24, -1.0}}},
        TextStateCase{"flag 0: 23 values", 0, lines(24, "0.5"), {{22, 0.5}, {23, -1.0}}},
        TextStateCase{"another flag: 23", 7, lines(24, "0.5"), {{22, 0.5}, {23, -1.0}}},
        TextStateCase{
            "clamped and unreadable",
            1,
            {"1.7", "-0.5", "nan", "inf", "abc", "  +0.25", "", "0.125"},
            {{0, 1.0}, {1, 0.0}, {2, 0.0}, {3, 0.0}, {4, 0.0}, {5, 0.25}, {6, 0.0}, {7, 0.125}, {8, -1.0}}},
        TextStateCase{"a line beyond its bound",
                      1,
                      {std::string(40, '0') + "9", "0.75"},
                      {{0, 0.0}, {1, 1.0}, {2, 0.75}, {3, -1.0}}})); // the rest of the long line: 9

TEST_F(ChambraSETest, AStreamThatEndsEarlySetsOnlyTheLinesItHolds) {
    std::string text = textState(1, {"0.25", "0.5"});
    text += "0.125"; // no newline: the stream's end ends the line
    load(text);
    EXPECT_DOUBLE_EQ(entry(0), 0.25);
    EXPECT_DOUBLE_EQ(entry(1), 0.5);
    EXPECT_DOUBLE_EQ(entry(2), 0.125);
    EXPECT_DOUBLE_EQ(entry(3), defaultOf(3));
    expectControllerShowsTheProcessor();
    // The preamble takes 4 + 180 bytes before the flag, so 60 bytes stop well short of any value,
    // and the rows keep what the first load set.
    load(std::string(60, '\0')); // ends inside the preamble: nothing changes
    EXPECT_DOUBLE_EQ(entry(0), 0.25);
}

TEST_F(ChambraSETest, TwentyFiveRecordsLeaveTheLastRowAndBothSidesAgree) {
    std::vector<std::pair<int32_t, double>> records;
    // Ids 0 to 24 are written, so row 25 is the one without a record and has to stay at its
    // default.
    for (int32_t id = 0; id < 25; ++id)
        records.emplace_back(id, id == 24 ? 0.0 : 0.3);
    // Both counts must lead to the same rows; the count is streamed into the messages to tell
    // which one failed.
    for (int32_t count : {3500, 3600}) {
        auto* stream = new Brimvale::FDynamicMemoryStream();
        effecttest::writeState(*stream, count, records);
        // The bytes are copied out because load builds a fresh stream for each side from a string.
        std::string bytes(size_t(stream->getSize()), '\0');
        stream->read(bytes.data(), int32_t(bytes.size()), nullptr);
        stream->release();
        load(bytes);
        EXPECT_DOUBLE_EQ(entry(9), 0.3) << count;
        EXPECT_DOUBLE_EQ(entry(25), defaultOf(25)) << count;
        expectControllerShowsTheProcessor();
    }
}

/** Writes interleaved stereo 32-bit float samples as a WAVE file, for a listen with sox. */
void writeWave(const std::filesystem::path& path, const std::vector<float>& interleaved, double rate) {
    platform::OSStatus status = 0;
    auto file = platform::AudioFile::create(path, platform::AudioFileType::WAVE,
                                            platform::packedLinearPcm(rate, 2, 32, true), true, status);
    // A failed ASSERT returns from this helper only, so the calling test still goes on to its
    // level checks.
    ASSERT_NE(file, nullptr) << path;
    auto bytes = uint32_t(interleaved.size() * sizeof(float));
    EXPECT_EQ(file->writeBytes(0, bytes, interleaved.data()), 0);
    EXPECT_EQ(file->close(), 0);
}

TEST(ChambraSERenderTest, AnImpulseLeavesATailThatFallsSteadilyBySixtyDecibelsInAboutTheTime) {
    constexpr double kRate = 48000.0;
    constexpr int32_t kBlock = 512;
    constexpr int32_t kBlocks = int32_t(4 * kRate) / kBlock;
    // Four silent blocks, 2048 frames, come first, so the change to wet only is sent well ahead of
    // the impulse.
    constexpr int32_t kImpulseBlock = 4;
    auto* host = new AudioHost();
    if constexpr (!kAppSide) initModuleContext(static_cast<IHostApplication*>(host));
    auto* kmx = new ChambraSEKmx();
    effecttest::prepare(*kmx, host, nullptr, kRate, kBlock);
    effecttest::Block block(kBlock);
    block.change(0, 1.0); // wet only; time 1 s, pre-delay 50 ms and the rest at their defaults
    std::vector<float> out;
    for (int32_t b = 0; b < kBlocks; ++b) {
        // The first sample is written in every block, so the block after the impulse sets it back
        // to zero and only one impulse is played.
        block.in[0][0] = block.in[1][0] = b == kImpulseBlock ? 1.0f : 0.0f;
        ASSERT_EQ(kmx->process(block.data), kResultOk);
        // The parameter change belongs to the first block alone; without this it would be sent
        // again with every block.
        block.clearChanges();
        for (int32_t i = 0; i < kBlock; ++i)
            out.push_back(block.out[0][size_t(i)]), out.push_back(block.out[1][size_t(i)]);
    }
    kmx->setProcessing(false);
    kmx->setActive(false);
    kmx->terminate();
    kmx->release();
    if constexpr (!kAppSide) exitModuleContext();
    host->release();
    writeWave(std::filesystem::current_path() /
                  (kAppSide ? "chambra_se_impulse_app.wav" : "chambra_se_impulse_synth.wav"),
              out, kRate);

    // Levels of 50 ms windows from 100 ms after the impulse and the pre-delay.
    const auto window = size_t(kRate * 0.05);
    // This is frame 2048 + 7200 = 9248: 0.15 s is the 50 ms pre-delay plus the 100 ms of early
    // build-up that is left out.
    const size_t onset = size_t(kImpulseBlock * kBlock + kRate * 0.15);
    std::vector<double> levels;
    // Positions count frames while the samples are interleaved, hence the halved size and the
    // doubled indexes. The 192000 frames leave room for 76 windows of 2400 frames.
    for (size_t at = onset; at + window <= out.size() / 2; at += window) {
        double sum = 0.0;
        for (size_t i = 2 * at; i < 2 * (at + window); ++i) {
            ASSERT_TRUE(std::isfinite(out[i]));
            sum += double(out[i]) * out[i];
        }
        // The tiny addend keeps the logarithm finite for a silent window, which then reads -300
        // dB.
        levels.push_back(10.0 * std::log10(sum / double(2 * window) + 1e-30));
    }
    ASSERT_GT(levels.size(), 40u);
    EXPECT_GT(levels.front(), -70.0);
    // A window may rise by less than 1 dB over the one before, which allows for ripple in the
    // tail. The check ends at the first window at or below -120 dB.
    for (size_t w = 1; w < levels.size() && levels[w] > -120.0; ++w)
        EXPECT_LT(levels[w], levels[w - 1] + 1.0) << "window " << w;
    // Twenty windows of 50 ms lie one second after the first. The fall should be near 60 dB, and
    // anything between 45 and 80 dB passes.
    const double afterOneSecond = levels[20];
    EXPECT_LT(afterOneSecond, levels.front() - 45.0);
    EXPECT_GT(afterOneSecond, levels.front() - 80.0);
}

} // namespace
