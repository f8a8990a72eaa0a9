/*
 * Builds record, program and bank states byte by byte, loads them into the reverb's processor and
 * checks the entries, the bypass and the buses that result. Processor tests start from a prepared
 * processor, because the accessor whose entries they read comes with the set-up. In the app build
 * the same byte builders feed the smaller edition's controller, which is also checked for its
 * order, texts and messages. A render test there sends an impulse and a drum loop through the
 * whole effect and measures how the tails fall.
 */
#include "brimvale/effects/pluginset/ChambraSEKmx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/effects/pluginset/ChambraAcc.h"
#include "brimvale/effects/pluginset/ChambraSEController.h"
#include "brimvale/effects/pluginset/ChambraTables.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/AudioMessage.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/MemStream.h"
#include "brimvale/sdk/pluginset/PluginFx.h"
#include "brimvale/sdk/pluginset/PluginSetEntry.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;
using namespace Brimvale::PluginSet::ChambraPlugin;

namespace {

// Both the block size announced at set-up and the block length of the render, which therefore
// works in whole multiples of it.
constexpr int32_t kFrames = 512;
constexpr double kRate = 44100.0;

/** Appends a native int32, or a record (name, id, value). */
void putInt(std::vector<uint8_t>& bytes, int32_t v) {
    // Copies the four bytes in the machine's own order, which is how the tests' states carry their
    // numbers.
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + 4);
}
void putRecord(std::vector<uint8_t>& bytes, const char* name, int32_t id, double value) {
    // The field starts zeroed and the copy stops one byte short, so a name always ends in a zero,
    // even one that fills the field.
    char field[128] = {};
    std::strncpy(field, name, sizeof(field) - 1);
    bytes.insert(bytes.end(), field, field + 128);
    // The parts are appended one by one, which makes a record 128 + 4 + 8 = 140 bytes. A struct
    // with the same members would usually take 144, with four bytes of padding before the double.
    putInt(bytes, id);
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 8);
}

/** A reverb processor set up for stereo processing at 44.1 kHz. */
std::unique_ptr<ChambraKmx, void (*)(ChambraKmx*)> preparedProcessor(bool se) {
    // The deleter works through the base class, so one return type serves both editions.
    ChambraKmx* kmx = se ? new ChambraSEKmx() : new ChambraKmx();
    // The processor does not need a host for these tests, so it gets none.
    kmx->initialize(nullptr);
    ProcessSetup setup{kRealtime, kSample32, kFrames, kRate};
    kmx->setupProcessing(setup);
    // Captures nothing, so it converts to the plain function pointer that the return type names.
    // Terminate has to come before the release that may end the object.
    return {kmx, [](ChambraKmx* p) {
                p->terminate();
                p->release();
            }};
}

TEST(ChambraKmxTest, AStateOf3640BytesLoadsAllTwentySixRecordsAndAShortOneWhatItHolds) {
    auto kmx = preparedProcessor(false);
    std::vector<uint8_t> bytes;
    // 26 records of 140 bytes, exactly the size of what follows.
    putInt(bytes, 3640);
    // Record 24 holds a plain 1.0 and the others 2.0, so after the limit every entry reads 1.0 and
    // the reverb is bypassed.
    for (int32_t id = 0; id < ChambraTables::kParameterCount; ++id)
        putRecord(bytes, ChambraTables::parameters()[id].name, id, id == 24 ? 1.0 : 2.0); // clamped to 1
    auto* stream = new MemStream(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(kmx->setState(stream), kResultOk);
    stream->release();
    // This pointer is used again after the second state, which writes into the same table.
    BRIMVALE_DSP_NAMESPACE::ParameterEntry* entries = kmx->chambraAccessor()->getParameterEntries();
    for (int32_t i = 0; i < ChambraTables::kParameterCount; ++i)
        EXPECT_EQ(entries[i].value, 1.0) << i;
    EXPECT_TRUE(kmx->isBypassed());

    // A length that claims more records than the stream holds stops at the last whole one.
    std::vector<uint8_t> shortState;
    // Claims 3744 bytes, while only two whole records and a fragment follow.
    putInt(shortState, 3744);
    putRecord(shortState, "mix", 0, 0.25);
    putRecord(shortState, "time", 1, 0.75);
    // Twenty bytes are too few for a third record of 140, so they must not set anything.
    shortState.resize(shortState.size() + 20, 0);
    stream = new MemStream(shortState.data(), int32_t(shortState.size()));
    kmx->setState(stream);
    stream->release();
    EXPECT_EQ(entries[0].value, 0.25);
    EXPECT_EQ(entries[1].value, 0.75);
    // Still the value from the first state: rows the short state does not reach are neither
    // cleared nor set back to defaults.
    EXPECT_EQ(entries[2].value, 1.0);
}

// `buses` is the arrangement found after the request, which need not be the one asked for.
struct ArrangementCase {
    SpeakerArrangement in, out;
    tresult result;
    SpeakerArrangement buses;
    bool surround;
};

class ChambraArrangementTest : public ::testing::TestWithParam<ArrangementCase> {};

TEST_P(ChambraArrangementTest, StereoAndQuadAreNegotiated) {
    const ArrangementCase c = GetParam();
    // Each case gets a new processor, so no arrangement carries over from the one before.
    auto kmx = preparedProcessor(false);
    SpeakerArrangement in[] = {c.in}, out[] = {c.out};
    // One bus on each side, passed as arrays of length one because the call takes a pointer and a
    // count.
    EXPECT_EQ(kmx->setBusArrangements(in, 1, out, 1), c.result);
    BusInfo info;
    kmx->getBusInfo(kAudio, kInput, 0, info);
    EXPECT_EQ(info.channelCount, c.buses == kQuad ? 4 : 2);
    kmx->getBusInfo(kAudio, kOutput, 0, info);
    EXPECT_EQ(info.channelCount, c.buses == kQuad ? 4 : 2);
    EXPECT_EQ(kmx->hasSurroundBuses(), c.surround);
}

// A refusal does not mean that the buses stayed as they were: the request 1 in and 1 out is
// refused and still ends with quad buses. The result and the buses therefore have to be checked
// separately.
INSTANTIATE_TEST_SUITE_P(Cases, ChambraArrangementTest,
                         ::testing::Values(ArrangementCase{kStereo, kStereo, kResultOk, kStereo, false},
                                           ArrangementCase{kQuad, kQuad, kResultOk, kQuad, true},
                                           ArrangementCase{kStereo, kQuad, kResultFalse, kStereo, false},
                                           ArrangementCase{1, 1, kResultFalse, kQuad, true},
                                           ArrangementCase{259, 259, kResultFalse, kStereo, false}));

// Builds the text form of a program: a flag byte, the name line, then one value per line. Flag 1
// goes with 24 values in these tests and flag 0 with 23.
std::vector<char> programText(char flag, const std::vector<float>& values) {
    std::string text;
    // Added as a single character, so a flag of 0 becomes a real byte and does not end the string.
    text.push_back(flag);
    text += " My Room\n";
    for (float v : values)
        text += std::to_string(v) + "\n";
    // Copies by iterators and not as a C string, which would stop at a flag of 0.
    return {text.begin(), text.end()};
}

TEST(ChambraKmxTest, OldProgramAndBankTextsSetTheValuesInTableOrder) {
    auto kmx = preparedProcessor(false);
    // 24 values to match flag 1. Two of them stand out: the first shows that the order is kept,
    // the fourth that 7.0 is limited to 1.
    std::vector<float> values(24, 0.5f);
    values[0] = 0.125f;
    values[3] = 7.0f; // clamped
    const std::vector<char> program = programText(1, values);
    kmx->importProgramText(program.data(), int32_t(program.size()));
    BRIMVALE_DSP_NAMESPACE::ParameterEntry* entries = kmx->chambraAccessor()->getParameterEntries();
    EXPECT_FLOAT_EQ(float(entries[0].value), 0.125f);
    EXPECT_EQ(entries[3].value, 1.0);
    EXPECT_FLOAT_EQ(float(entries[23].value), 0.5f);
    // The table has 26 rows and the text 24 values, so the last rows get nothing from it.
    EXPECT_EQ(entries[25].value, 0.0); // beyond the announced values

    // Bank: two programs, the second current; its values remain.
    std::string bank = std::string("\x01 02 01 BANK") + "First\n";
    for (int32_t i = 0; i < 24; ++i)
        bank += "0.1\n";
    bank.back() = '\n';
    // Two filler bytes stand between the last value of the first program and the name of the
    // second.
    bank += "xxSecond\n";
    for (int32_t i = 0; i < 24; ++i)
        bank += "0.9\n";
    // The header is 12 bytes: the escape ends at the space and makes one byte, and 11 characters
    // follow. This check catches an edit that would shift the first name.
    ASSERT_EQ(bank.substr(12, 6), "First\n");
    kmx->importBankText(bank.data(), int32_t(bank.size()));
    // Had the first program been taken, or the last one not been current, this would read 0.1.
    EXPECT_FLOAT_EQ(float(entries[0].value), 0.9f);
    EXPECT_FLOAT_EQ(float(entries[23].value), 0.9f);
}

#if defined(BRIMVALE_SIDE_APP)

// Writes the highest byte first, with shifts of 24, 16, 8 and 0, so the result does not depend on
// the machine's byte order.
void putBigEndian(std::vector<uint8_t>& bytes, uint32_t v) {
    for (int32_t shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(v >> shift));
}

TEST(ChambraKmxTest, AnOlderProgramChunkInTheStateImportsItsText) {
    auto kmx = preparedProcessor(false);
    std::vector<float> values(24, 0.75f);
    const std::vector<char> program = programText(1, values);
    std::vector<uint8_t> bytes;
    // Seven words make 28 bytes. With the 28-byte name and the 4-byte length after them, the
    // program text starts at byte 60.
    for (uint32_t word : {0x43636E4Bu, 0u, 0x46504368u, 1u, 0x43686D62u, 1u, 1u}) // CcnK, size, FPCh, ...
        putBigEndian(bytes, word);
    bytes.resize(bytes.size() + 28, 0); // program name
    // The length of the text stands right before it, also with the highest byte first.
    putBigEndian(bytes, uint32_t(program.size()));
    bytes.insert(bytes.end(), program.begin(), program.end());
    auto* stream = new MemStream(bytes.data(), int32_t(bytes.size()));
    // Older chunks come in through the same call as record states, so the processor has to tell
    // them apart by their content.
    EXPECT_EQ(kmx->setState(stream), kResultOk);
    stream->release();
    BRIMVALE_DSP_NAMESPACE::ParameterEntry* entries = kmx->chambraAccessor()->getParameterEntries();
    EXPECT_FLOAT_EQ(float(entries[0].value), 0.75f);
    EXPECT_FLOAT_EQ(float(entries[23].value), 0.75f);
}

/** The reverb's SE controller over the app's host, which offers the value factory. */
class ChambraControllerTest : public ::testing::Test {
protected:
    ChambraControllerTest() {
        // The effect is made before the controller and shut down after it, so it is there for the
        // controller's whole life.
        fx = std::unique_ptr<IPluginFx>(Brimvale::createPluginSetAudioEffect("Chambra SE"));
        controller = new ChambraSEController();
        controller->initialize(static_cast<IHostApplication*>(AudioHost::instance()));
    }
    ~ChambraControllerTest() override {
        controller->terminate();
        controller->release();
        fx->shutdown();
    }
    std::string text(uint32_t id, double normalized) {
        char16_t wide[128] = {};
        controller->valueToText(id, normalized, wide);
        return std::string(wide, wide + std::char_traits<char16_t>::length(wide));
    }

    std::unique_ptr<IPluginFx> fx;
    // Held by its reference count, so the destructor calls release and does not delete it.
    ChambraSEController* controller;
};

TEST_F(ChambraControllerTest, TheSmallerEditionShowsSevenParametersInItsOrder) {
    ASSERT_EQ(controller->parameterCount(), 7);
    // The order in which the parameters are shown, not sorted by id. The curve ids follow the same
    // order but leave out 24, the on/off row.
    const uint32_t ids[] = {9, 1, 19, 5, 3, 0, 24};
    for (int32_t i = 0; i < 7; ++i) {
        ParameterInfo info;
        ASSERT_EQ(controller->describeParameter(i, info), kResultOk);
        EXPECT_EQ(info.id, ids[i]);
    }
    EXPECT_EQ(controller->curveIds(), (std::vector<int32_t>{9, 1, 19, 5, 3, 0}));
    EXPECT_STREQ(controller->viewName(), "AudioPlugChambraSE");
}

TEST_F(ChambraControllerTest, TheProcessorsRecordAndTextStatesSetTheValues) {
    std::vector<uint8_t> records;
    // The state covers the full table, although this controller shows only seven of its rows.
    putInt(records, 3640);
    for (int32_t id = 0; id < ChambraTables::kParameterCount; ++id)
        putRecord(records, ChambraTables::parameters()[id].name, id, 0.3);
    auto* stream = new MemStream(records.data(), int32_t(records.size()));
    EXPECT_EQ(controller->applyComponentState(stream), kResultOk);
    stream->release();
    for (uint32_t id : {9u, 1u, 19u, 0u})
        EXPECT_NEAR(controller->normalizedValue(id), 0.3, 1e-6) << id; // curved and plain rows alike

    // A text state: preamble, flag (23 values), name line, values for the full table's rows.
    std::string text(180, ' ');
    // The zero byte is built by count, because in a literal it would end the text before the name.
    text += std::string(1, '\0') + " Hall\n";
    // Only value 9 differs. It must arrive at id 9, which shows that values are placed by the full
    // table's rows; in the smaller edition's order id 9 comes first.
    for (int32_t i = 0; i < 23; ++i)
        text += (i == 9 ? "0.8" : "0.6") + std::string("\n");
    std::vector<uint8_t> bytes;
    // The text's length stands in front as a native integer: 180 + 7 + 23 x 4 = 279.
    putInt(bytes, int32_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    stream = new MemStream(bytes.data(), int32_t(bytes.size()));
    controller->applyComponentState(stream);
    stream->release();
    EXPECT_NEAR(controller->normalizedValue(9), 0.8, 1e-6);
    EXPECT_NEAR(controller->normalizedValue(1), 0.6, 1e-6);
}

TEST_F(ChambraControllerTest, CurvedRowsAreShownThroughTheReverbsMappings) {
    EXPECT_EQ(text(1, 0.5), "1.41");  // 100 x 200^0.5 ms
    EXPECT_EQ(text(9, 0.5), "125");   // (22.36 x 0.5)^2 ms
    EXPECT_EQ(text(5, 0.0), "10");    // 0.1 as percent
    EXPECT_EQ(text(0, 0.4), "40");
    EXPECT_EQ(text(24, 0.7), "On");
    ParamValue normalized = 0.0;
    // A comma is accepted as the decimal sign. 1.41 s gives ln 14.1 / ln 200 = 0.4994, hence the
    // wider tolerance than for exact values.
    EXPECT_EQ(controller->textToValue(1, u"1,41", normalized), kResultOk);
    EXPECT_NEAR(normalized, 0.5, 1e-3);
    EXPECT_EQ(controller->textToValue(1, u"fast", normalized), kResultFalse);
    // The plain value is in percent, as shown to the user: the top of the curve is 0.1 x 40 = 4,
    // or 400.
    EXPECT_NEAR(controller->normalizedToPlain(3, 1.0), 400.0, 1e-3);
    EXPECT_NEAR(controller->plainToNormalized(9, 500.0), 1.0, 1e-5);
}

TEST_F(ChambraControllerTest, TheRandomVariationControlPicksANewVariationEachTime) {
    // The full controller is used because the seven rows of the smaller edition include no
    // variation. It lives on the stack, so it is terminated but gets no release.
    ChambraController full;
    full.initialize(static_cast<IHostApplication*>(AudioHost::instance()));
    EXPECT_EQ(full.setNormalizedValue(ChambraTables::kRandomVariationId, 1.0), kResultOk);
    const double first = full.normalizedValue(ChambraTables::kVariationId);
    // The control receives 1.0 twice, so setting an unchanged value must still count as a press.
    full.setNormalizedValue(ChambraTables::kRandomVariationId, 1.0);
    EXPECT_NE(full.normalizedValue(ChambraTables::kVariationId), first);
    full.terminate();
}

TEST_F(ChambraControllerTest, MessagesSetSurroundAndApplyProgramPresets) {
    auto* message = new AudioMessage();
    message->setMessageId("channelSetup");
    message->attributes()->setInt("hasSurround", 1);
    controller->notify(message);
    EXPECT_TRUE(controller->hasSurround());
    // This part is compiled for the app build only, so the feature is expected outright and not
    // compared with a build constant.
    EXPECT_EQ(controller->hasFeature("hasSurround"), kResultOk);
    EXPECT_EQ(controller->hasFeature("hasDisplay"), kResultOk);
    EXPECT_EQ(controller->hasFeature("other"), kResultFalse);
    message->release();

    std::vector<float> values(23, 0.25f);
    // Position 6 belongs to id 24 in the order 9, 1, 19, 5, 3, 0, 24. If the preset reached the
    // bypass, the last check would find 1.0.
    values[6] = 1.0f; // the bypass row of the smaller edition stays
    const std::vector<char> program = programText(0, values);
    message = new AudioMessage();
    message->setMessageId("kmx2Preset");
    // Sent as binary with its size, because the text begins with a zero flag and would look empty
    // as a C string.
    message->attributes()->setBinary("values", program.data(), uint32_t(program.size()));
    controller->notify(message);
    message->release();
    EXPECT_FLOAT_EQ(float(controller->normalizedValue(9)), 0.25f);
    EXPECT_FLOAT_EQ(float(controller->normalizedValue(0)), 0.25f);
    EXPECT_EQ(controller->normalizedValue(24), 0.0);
}

/** Writes-interleaved stereo 32-bit float WAV. */
void writeWav(const std::filesystem::path& path, const std::vector<float>& left, const std::vector<float>& right) {
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed assertion leaves this helper only; the calling test goes on and is marked as
    // failed.
    ASSERT_NE(file, nullptr);
    const uint32_t frames = uint32_t(left.size());
    // Two channels of four bytes each make 8 bytes per frame.
    const uint32_t dataBytes = frames * 8;
    // Numbers are written as they lie in memory. WAV fields are little-endian, so this needs a
    // little-endian machine.
    auto u32 = [file](uint32_t v) { std::fwrite(&v, 4, 1, file); };
    auto u16 = [file](uint16_t v) { std::fwrite(&v, 2, 1, file); };
    std::fwrite("RIFF", 1, 4, file);
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header, 36 in all, plus the samples.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    // Format tag 3 means floating-point samples. The fields after it must agree: 2 channels, 44100
    // x 8 = 352800 bytes per second, 8 bytes per frame and 32 bits per sample.
    u16(3);
    u16(2);
    u32(uint32_t(kRate));
    u32(uint32_t(kRate) * 8);
    u16(8);
    u16(32);
    std::fwrite("data", 1, 4, file);
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        std::fwrite(&left[i], 4, 1, file);
        std::fwrite(&right[i], 4, 1, file);
    }
    std::fclose(file);
}

/** Two seconds of kick, snare and hats from a fixed seed, then silence. */
std::vector<float> drumLoop(int32_t frames) {
    std::vector<float> out(size_t(frames), 0.0f);
    // A fixed seed makes the loop repeatable from run to run, so the levels measured later do not
    // vary by chance.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    // 44100 / 4 = 11025 samples, a quarter of a second, which puts eight steps into the two
    // seconds.
    const int32_t beat = int32_t(kRate / 4); // 240 bpm eighths
    for (int32_t start = 0; start < int32_t(2 * kRate); start += beat) {
        const int32_t step = start / beat;
        // A hit lasts 0.2 s, or 8820 samples, so it ends before the next step begins. The second
        // condition keeps a hit inside a short buffer.
        for (int32_t i = 0; i < int32_t(kRate * 0.2) && start + i < frames; ++i) {
            const float t = float(i) / float(kRate);
            float x = 0.0f;
            // The kick falls on steps 0 and 4, the snare on 2 and 6, and the hat on every step.
            // Snare and hat share one noise source, so changing the order of these lines changes
            // the samples.
            if (step % 4 == 0) x += 0.8f * std::sin(2.0f * 3.14159265f * 60.0f * t) * std::exp(-t * 20.0f);
            if (step % 4 == 2) x += 0.5f * noise(random) * std::exp(-t * 30.0f);
            x += 0.15f * noise(random) * std::exp(-t * 200.0f);
            out[size_t(start + i)] += x;
        }
    }
    return out;
}

struct Render {
    std::vector<float> left, right;
};

/** The input through "Chambra SE" at full wet, block by block. */
Render renderThroughReverb(const std::vector<float>& input) {
    std::unique_ptr<IPluginFx> fx(Brimvale::createPluginSetAudioEffect("Chambra SE"));
    EXPECT_EQ(fx->activate(), 1);
    // The changes are queued before the first block, so the whole render runs with them.
    fx->queueParameterChange(0, 0, 1.0);  // mix
    fx->queueParameterChange(9, 0, 0.1);  // pre-delay 5 ms
    fx->queueParameterChange(1, 0, 0.45); // time, about 1.08 s
    Render render;
    render.left.resize(input.size());
    render.right.resize(input.size());
    std::vector<float> l(kFrames), r(kFrames);
    // Only whole blocks are processed. A remainder would stay silent in the output, which is why
    // the caller rounds its length to a multiple of the block.
    for (size_t at = 0; at + kFrames <= input.size(); at += kFrames) {
        std::copy_n(input.begin() + std::ptrdiff_t(at), kFrames, l.begin());
        std::copy_n(input.begin() + std::ptrdiff_t(at), kFrames, r.begin());
        // Input and output use the same buffers, so the effect overwrites its input and both
        // channels are filled afresh for each block.
        float* channels[2] = {l.data(), r.data()};
        fx->process(channels, 2, channels, 2, kFrames);
        std::copy(l.begin(), l.end(), render.left.begin() + std::ptrdiff_t(at));
        std::copy(r.begin(), r.end(), render.right.begin() + std::ptrdiff_t(at));
    }
    // The effect is shut down before the unique_ptr destroys it on return.
    fx->shutdown();
    return render;
}

/** Level in dB of 50 ms windows from `from`. */
std::vector<double> windowLevels(const Render& render, size_t from) {
    std::vector<double> levels;
    // 44100 x 0.05 = 2205 frames. An incomplete window at the end is left out, since it would not
    // compare with the others.
    const size_t window = size_t(kRate * 0.05);
    for (size_t at = from; at + window <= render.left.size(); at += window) {
        double sum = 0.0;
        for (size_t i = at; i < at + window; ++i)
            sum += double(render.left[i]) * render.left[i] + double(render.right[i]) * render.right[i];
        // The mean runs over both channels, hence 2 x window. The tiny addend keeps the logarithm
        // finite: digital silence reads -300 dB.
        levels.push_back(10.0 * std::log10(sum / double(2 * window) + 1e-30));
    }
    return levels;
}

// Checks a whole render for finite samples and a mean near zero, then follows the tail after
// `inputEnd`, the frame from which the input is silent.
void expectCleanDecay(const Render& render, size_t inputEnd, const char* name) {
    double sum = 0.0;
    for (size_t i = 0; i < render.left.size(); ++i) {
        // Comes first because a single NaN would spoil the sum and the levels; the assertion names
        // the first bad sample.
        ASSERT_TRUE(std::isfinite(render.left[i]) && std::isfinite(render.right[i])) << name << " at " << i;
        sum += render.left[i] + render.right[i];
    }
    EXPECT_LT(std::abs(sum / double(2 * render.left.size())), 1e-3) << name << ": DC";
    // Starts 100 ms after the input's end, which is well past the 5 ms pre-delay, so the first
    // window lies in the tail.
    const std::vector<double> levels = windowLevels(render, inputEnd + size_t(kRate * 0.1));
    ASSERT_GT(levels.size(), 20u);
    // A silent output would count as falling too, so the tail must first be heard at all.
    EXPECT_GT(levels.front(), -90.0) << name;
    // A window may rise by up to 1 dB over the one before, as a dense tail fluctuates. The
    // comparison ends at the first window at or below -100 dB, where small differences no longer
    // matter.
    for (size_t w = 1; w < levels.size() && levels[w] > -100.0; ++w)
        EXPECT_LT(levels[w], levels[w - 1] + 1.0) << name << ": window " << w;
    EXPECT_LT(levels.back(), levels.front() - 60.0) << name;
}

TEST(ChambraRenderTest, AnImpulseAndADrumLoopLeaveSteadilyFallingTails) {
    // Rounds six seconds down to whole blocks: 264600 / 512 gives 516, so 264192 frames.
    const int32_t frames = int32_t(kRate * 6) / kFrames * kFrames;
    std::vector<float> impulse(size_t(frames), 0.0f);
    // The impulse comes after four silent blocks, at frame 2048.
    impulse[kFrames * 4] = 1.0f;
    const Render impulseOut = renderThroughReverb(impulse);
    const Render drumOut = renderThroughReverb(drumLoop(frames));
    // The files go to the working directory, replacing those of an earlier run. They are written
    // before the checks, so they can be listened to even when a check fails.
    const auto folder = std::filesystem::current_path();
    writeWav(folder / "chambra_impulse.wav", impulseOut.left, impulseOut.right);
    writeWav(folder / "chambra_drums.wav", drumOut.left, drumOut.right);
    expectCleanDecay(impulseOut, kFrames * 4, "impulse");
    // The last hit starts at 1.75 s and ends at 1.95 s, so at 2.2 s the input has been silent for
    // a while. About 3.7 s remain to measure the fall.
    expectCleanDecay(drumOut, size_t(kRate * 2.2), "drums");
}

#endif

} // namespace
