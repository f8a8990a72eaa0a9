/*
 * Checks how the processor base reads and writes the big-endian old state layout. Bytes builds a
 * fixture by chained calls and hands it over as a rewound stream, which an OldEffect, a prepared
 * effect with an old-format identity, loads through setState. The outcome is read from the
 * algorithm's gain and mode and from the bypass state. One test goes the other way and compares
 * saved bytes with a fixture; others feed foreign, shortened or current-format data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "brimvale/base/FDynamicMemoryStream.h"
#include "brimvale/sdk/pluginset/PluginKmx.h"
#include "tests/brimvale/sdk/pluginset/TestEffect.h"

using namespace pktest;

namespace {

constexpr int32_t kOldId = 0x54657374; // "Test"

/** Big-endian words, texts and floats of an old-format state, as a fixture is laid out. */
class Bytes {
public:
    Bytes() = default;
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    // The cast to uint32_t keeps the shift logical for negative values. The highest byte goes
    // first, so kOldId comes out as 54 65 73 74.
    Bytes& word(int32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(uint8_t(uint32_t(v) >> shift));
        return *this;
    }
    Bytes& text(const char* four) {
        data.insert(data.end(), four, four + 4);
        return *this;
    }
    Bytes& zeroes(size_t n) {
        data.insert(data.end(), n, 0);
        return *this;
    }
    Bytes& real(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return word(int32_t(bits));
    }
    // The size word counts what follows it: five words (20), the 28 zero bytes and the floats.
    // Three values give 20 + 28 + 12 = 60, the number the writing test spells out by hand.
    Bytes& program(int32_t fxId, std::vector<float> values, const char* fxMagic = "FxCk") {
        text("CcnK").word(int32_t(20 + 28 + 4 * values.size())).text(fxMagic).word(1).word(fxId).word(3);
        word(int32_t(values.size())).zeroes(28);
        for (float v : values)
            real(v);
        return *this;
    }
    // Either version takes 156 bytes, because the word for the current program in version 2 comes
    // out of the zero area: 4 + 124 against 128. The size word stays 0, so reading these fixtures
    // must not depend on it.
    Bytes& bank(int32_t fxId, int32_t programs, int32_t current, int32_t version = 2, const char* magic = "FxBk") {
        text("CcnK").word(0).text(magic).word(version).word(fxId).word(3).word(programs);
        if (version >= 2) word(current);
        return zeroes(version >= 2 ? 124 : 128);
    }
    // The first call copies the bytes and rewinds; later calls return the same stream wherever it
    // was left. Bytes appended after the first call never reach it, and a second read needs a seek
    // by the caller.
    Brimvale::FDynamicMemoryStream& stream() {
        if (!written) {
            stream_.write(data.data(), int32_t(data.size()), nullptr);
            stream_.seek(0, 0, nullptr);
            written = true;
        }
        return stream_;
    }

    std::vector<uint8_t> data;

private:
    Brimvale::FDynamicMemoryStream stream_;
    bool written = false;
};

// Holds one reference to the effect it creates, and terminates the effect before giving that
// reference up.
struct OldEffect {
    OldEffect() : effect(new GainEffect(0, kOldId)) { effect->prepare(); }
    ~OldEffect() {
        effect->terminate();
        effect->release();
    }
    GainEffect* operator->() const { return effect; }
    GainEffect* effect;
};

TEST(PluginKmxOldFormat, WritesHeaderBankAndOneProgramBigEndian) {
    OldEffect effect;
    Block change(0);
    // -2.5 dB is 17.5 / 40 = 0.4375 normalized, which the range -20 to 20 maps back exactly.
    change.change(kGain, (-2.5 + 20) / 40);
    change.change(kBypass, 0.5); // on, yet written as off: only values above 0.5 count
    effect->process(change.data);
    Brimvale::FDynamicMemoryStream stream;
    ASSERT_EQ(effect->getState(&stream), Brimvale::kResultOk);

    Bytes expected;
    expected.text("KmxW").word(8).word(1).word(0);
    // 216 covers six words (24), 124 zero bytes and the whole program chunk of 8 + 60 = 68 bytes.
    expected.text("CcnK").word(216).text("FxBk").word(2).word(kOldId).word(3).word(1).word(0).zeroes(124);
    expected.text("CcnK").word(60).text("FxCk").word(1).word(kOldId).word(3).word(3).zeroes(28);
    expected.real(0.5f).real(-2.5f).real(1.0f);
    ASSERT_EQ(stream.getSize(), int64_t(expected.data.size()));
    EXPECT_EQ(std::memcmp(stream.getData(), expected.data.data(), expected.data.size()), 0);
}

TEST(PluginKmxOldFormat, ReadsBanksWithOrWithoutHeaderAndAppliesTheCurrentProgramOnly) {
    struct Case {
        const char* what;
        Bytes bytes;
        double gain;
        bool bypassed;
    };
    // Bytes can't be copied, so the elements are created in place and filled afterwards. They are
    // value-initialized, which is why bypassed is false wherever it isn't set.
    std::vector<Case> cases(4);
    cases[0].what = "header and bank";
    cases[0].bytes.text("KmxW").word(8).word(1).word(1).bank(kOldId, 1, 0).program(kOldId, {1, 4, 2});
    cases[0].gain = 4.0;
    cases[0].bypassed = true;
    cases[1].what = "bank without header";
    cases[1].bytes.bank(kOldId, 1, 0).program(kOldId, {0, -6, 2});
    cases[1].gain = -6.0;
    cases[2].what = "two programs, the second current";
    // Both programs are complete and differ in gain, so applying the first one would show up as 3
    // dB.
    cases[2].bytes.bank(kOldId, 2, 1).program(kOldId, {0, 3, 0}).program(kOldId, {0, 9, 0});
    cases[2].gain = 9.0;
    cases[3].what = "version 1 bank: 128 reserved bytes, program 0";
    cases[3].bytes.bank(kOldId, 1, 0, 1).program(kOldId, {0, -1, 0});
    cases[3].gain = -1.0;
    for (Case& c : cases) {
        OldEffect effect;
        ASSERT_EQ(effect->setState(&c.bytes.stream()), Brimvale::kResultOk) << c.what;
        EXPECT_DOUBLE_EQ(effect->algo->gainDb, c.gain) << c.what;
        EXPECT_EQ(effect->isBypassed(), c.bypassed) << c.what;
    }
}

TEST(PluginKmxOldFormat, ForeignOrDamagedStatesAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases(4);
    cases[0].what = "another effect's id";
    cases[0].bytes.bank(kOldId + 1, 1, 0).program(kOldId + 1, {0, 5, 0});
    cases[1].what = "a program of another effect";
    cases[1].bytes.bank(kOldId, 1, 0).program(kOldId + 1, {0, 5, 0});
    cases[2].what = "an opaque program";
    cases[2].bytes.bank(kOldId, 1, 0).program(kOldId, {0, 5, 0}, "FPCh");
    cases[3].what = "a bank cut short";
    // The words of the bank take 32 bytes, so a cut at 60 falls inside the zero area, before any
    // program.
    cases[3].bytes.bank(kOldId, 1, 0).data.resize(60);
    for (Case& c : cases) {
        OldEffect effect;
        PluginKmx& processor = *effect.effect;
        EXPECT_EQ(processor.readOldFormatState(kOldId, 3, &c.bytes.stream()), Brimvale::kInternalError) << c.what;
        // The direct read above has moved the stream, and setState has to see the state from its
        // first byte.
        c.bytes.stream().seek(0, 0, nullptr);
        // Neither format parses: no success, no value applied.
        EXPECT_EQ(effect->setState(&c.bytes.stream()), Brimvale::kResultFalse) << c.what;
        EXPECT_DOUBLE_EQ(effect->algo->gainDb, 0.0) << c.what;
    }
}

TEST(PluginKmxOldFormat, CurrentFormatStateIsRecognisedAndReadFromTheStart) {
    GainEffect* plain = new GainEffect();
    plain->prepare();
    Block change(0);
    change.change(kGain, (12.0 + 20) / 40);
    plain->process(change.data);
    Brimvale::FDynamicMemoryStream stream;
    plain->getState(&stream);
    plain->terminate();
    plain->release();

    // The reader has an old-format identity, so its setState must tell the two formats apart. The
    // direct call has to leave the position at 0, or the current-format read after it would start
    // in the middle.
    OldEffect effect;
    stream.seek(0, 0, nullptr);
    EXPECT_EQ(effect->readOldFormatState(kOldId, 3, &stream), Brimvale::kResultFalse);
    int64_t position = -1;
    stream.tell(&position);
    EXPECT_EQ(position, 0);
    ASSERT_EQ(effect->setState(&stream), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(effect->algo->gainDb, 12.0);
}

TEST(PluginKmxOldFormat, LoneProgramAfterItsHeaderWordIsRead) {
    Bytes bytes;
    // Twenty bytes stand before the program's own "CcnK", and no bank is present.
    bytes.word(0x11111111).zeroes(12).text("FxCk").program(kOldId, {0, 7, 0});
    OldEffect effect;
    ASSERT_EQ(effect->setState(&bytes.stream()), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(effect->algo->gainDb, 7.0);
}

TEST(PluginKmxOldFormat, ParameterCountIsBoundedByTheTableAndMissingValuesReadAsZero) {
    Bytes bytes;
    bytes.bank(kOldId, 1, 0);
    // The count claims 0x7fffffff values while the effect declares three and the stream holds two.
    bytes.text("CcnK").word(0).text("FxCk").word(1).word(kOldId).word(3).word(0x7fffffff).zeroes(28);
    bytes.real(0).real(5); // the rest of the values is missing
    OldEffect effect;
    ASSERT_EQ(effect->setState(&bytes.stream()), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(effect->algo->gainDb, 5.0);
    // The mode defaults to 1, so 0 proves that the missing third value was applied as zero and not
    // skipped.
    EXPECT_DOUBLE_EQ(effect->algo->mode, 0.0);
}

} // namespace
