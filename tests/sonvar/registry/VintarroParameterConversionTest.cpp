/*
 * Checks the conversion from one synth parameter to the engine writes it causes, with no engine
 * involved. applyVintarroParameter gets a RecordingWriter, which answers its questions about other
 * synth parameters from a map and keeps each setter call as a Write, and a table of cases lists
 * the expected writes in order. Further tests cover which ids are taken, an input beyond the
 * range, the ends of the envelope curves, and allocation on a separate thread.
 */
#include "sonvar/registry/VintarroParameterConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/StartupTables.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/registry/VintarroParamHandler.h"
#include "tests/support/AllocationCounter.h"

namespace {

// The enumerators index kNames in opName, so both lists must keep the same order and length.
enum class Op { kZonePlain, kZoneNormalized, kInstance, kLayerPlain, kResonator, kMonoLfo, kModFx };

const char* opName(Op op) {
    static const char* const kNames[] = {"zonePlain", "zoneNormalized", "instance", "layerPlain",
                                         "resonator", "monoLfo",        "modFx"};
    return kNames[int(op)];
}

// One recorded setter call, in a form that can be compared field by field. kInstance and
// kResonator put 0 in a and their parameter id in b. kModFx puts the type in a and leaves b and
// value at 0.
struct Write {
    Op op;
    int32_t a; // component, index or type
    int32_t b; // parameter id (unused for instance and modFx)
    double value;
};

std::string describe(const Write& w) {
    return std::string(opName(w.op)) + "(" + std::to_string(w.a) + ", " + std::to_string(w.b) + ", " +
           std::to_string(w.value) + ")";
}

/** Keeps every write; answers the synth values it is given. */
class RecordingWriter final : public Sonvar::VintarroParamHandler {
public:
    // A parameter the case did not set reads as 0. The count check keeps operator[] from adding an
    // entry for it.
    double getPlugValue(int32_t id) override { return plug.count(id) != 0 ? plug[id] : 0.0; }
    void setZonePlain(int32_t c, int32_t id, double plain) override { writes.push_back({Op::kZonePlain, c, id, plain}); }
    void setZoneNormalized(int32_t c, int32_t id, double v) override { writes.push_back({Op::kZoneNormalized, c, id, v}); }
    void setInstanceNormalized(int32_t id, double v) override { writes.push_back({Op::kInstance, 0, id, v}); }
    void setLayerPlain(int32_t c, int32_t id, double plain) override { writes.push_back({Op::kLayerPlain, c, id, plain}); }
    void setResonatorPlain(int32_t id, double plain) override { writes.push_back({Op::kResonator, 0, id, plain}); }
    void setMonoLfoPlain(int32_t i, int32_t id, double plain) override { writes.push_back({Op::kMonoLfo, i, id, plain}); }
    void applyModFxType(int32_t type) override { writes.push_back({Op::kModFx, type, 0, 0}); }

    std::map<int32_t, double> plug;
    std::vector<Write> writes;
};

/** The normalised value of `plain` on synth parameter `id`'s own type. */
double on(int32_t id, double plain) {
    // The id has to be in the synth table, as the result of the lookup is dereferenced unchecked.
    return Sonvar::findSynthParameter(id)->type->toNormalized(plain);
}

// plug holds the synth values the conversion may ask for besides the one being changed. expected
// is in call order, and a row that gives no tolerance gets 1e-9.
struct ConversionCase {
    const char* name;
    int32_t id;
    double value;
    std::map<int32_t, double> plug;
    std::vector<Write> expected;
    double tolerance = 1e-9;
};

// Stepped parameters are read as a list index. Oscillator octaves have six entries centred on
// entry 3: 0.2 is entry 1, so 1 - 3 = -2. An oscillator's type and waveform merge into one engine
// number: "XOR" is type 3 and starts at 12, so with "Saw", waveform 2, it gives 14, and "Cross"
// with "Triangle" gives 8 + 1 = 9. "Multi" writes the bare waveform, 3 for "Square", and sets
// parameter 30 to 1 instead. Changing either the type or the waveform writes both parameters.
std::vector<ConversionCase> conversionCases() {
    using O = Op;
    // Decay and release follow 50 * log10(ms / 300), so 3000 ms gives 50 and 0 ms ends at -100.
    // Amplitude and filter sustain are 100 * v - 100, so 0.25 gives -75, while the levels and
    // sustain of envelope 3 are 100 * v - 50, so 0.75 gives 25. The 1000 ms attacks allow 0.05
    // because 67.0 is a rounded figure. A resonator control source writes 110 plus its index and
    // then the polarity read from 1139 plus that index: index 1 gives 111 and the value of 1140.
    return {
        {"MasterTune 440 Hz", 1, 0.5, {}, {{O::kInstance, 0, 11, 0.5}}, 1e-6},
        {"MasterTune 466.2 Hz", 1, 1.0, {}, {{O::kInstance, 0, 11, 1.0}}, 1e-3},
        {"MasterTune 415.3 Hz", 1, 0.0, {}, {{O::kInstance, 0, 11, 0.0}}, 1e-3},
        {"VoiceMode High", 5, 1.0, {}, {{O::kLayerPlain, 1, 4, 3}}},
        {"TriggerMode Resume", 7, 0.5, {}, {{O::kLayerPlain, 1, 5, 1}}},
        {"Polyphony 7", 8, on(8, 7), {}, {{O::kLayerPlain, 1, 2, 7}, {O::kLayerPlain, 1, 11, 0}}},
        {"Polyphony 8", 8, on(8, 8), {}, {{O::kLayerPlain, 1, 2, 8}, {O::kLayerPlain, 1, 11, 4}}},
        {"Octave 2", 12, 1.0, {}, {{O::kZonePlain, 51, 1, 2}}},
        {"Octave 64", 12, 0.0, {}, {{O::kZonePlain, 51, 1, -3}}},
        {"Osc1Octave 8", 16, 0.6, {}, {{O::kZonePlain, 11, 5, 0}}},
        {"Osc2Octave 16", 32, 0.4, {}, {{O::kZonePlain, 12, 5, -1}}},
        {"Osc3Octave 32", 612, 0.2, {}, {{O::kZonePlain, 13, 5, -2}}},
        {"Osc2 XOR Saw", 35, 0.75, {{35, 0.75}, {36, 2.0 / 3.0}}, {{O::kZonePlain, 12, 1, 14}, {O::kZonePlain, 12, 30, 0}}},
        {"Osc2 Multi Square", 36, 1.0, {{35, 1.0}, {36, 1.0}}, {{O::kZonePlain, 12, 1, 3}, {O::kZonePlain, 12, 30, 1}}},
        {"Osc1 Single Sine", 19, 0.0, {}, {{O::kZonePlain, 11, 1, 0}, {O::kZonePlain, 11, 30, 0}}},
        {"Osc3 Cross Triangle", 616, 1.0 / 3.0, {{615, 0.5}, {616, 1.0 / 3.0}},
         {{O::kZonePlain, 13, 1, 9}, {O::kZonePlain, 13, 30, 0}}},
        {"SubOscFixedPhase on", 47, 1.0, {}, {{O::kZonePlain, 0, 107, 2}}},
        {"SubOscFixedPhase off", 47, 0.2, {}, {{O::kZonePlain, 0, 107, 0}}},
        {"SubOscShape Triangle", 48, 0.0, {}, {{O::kZonePlain, 0, 100, 1}}},
        {"SubOscShape Saw", 48, 0.5, {}, {{O::kZonePlain, 0, 100, 2}}},
        {"SubOscShape Square", 48, 1.0, {}, {{O::kZonePlain, 0, 100, 3}}},
        {"NoiseType Pink BPF", 51, 1.0, {}, {{O::kZonePlain, 15, 1, 3}}},
        {"FilterType Off", 64, 0.0, {}, {{O::kZonePlain, 20, 1, 1}}},
        {"FilterType Rate KF", 64, 1.0, {}, {{O::kZonePlain, 20, 1, 6}}},
        {"FilterShape HP6+AP", 65, 1.0, {}, {{O::kZonePlain, 20, 50, 23}}},
        {"FilterEnvAmount", 69, 0.3, {}, {{O::kZoneNormalized, 20, 4, 0.3}}},
        {"DCAAttack 0 ms", 96, 0.0, {}, {{O::kZonePlain, 0, 200, 0}}},
        {"DCAAttack 1000 ms", 96, 0.5, {}, {{O::kZonePlain, 0, 200, 67.0}}, 0.05},
        {"DCFAttack 30 s", 100, 1.0, {}, {{O::kZonePlain, 0, 210, 100}}, 1e-6},
        {"Env3Attack 1000 ms", 681, 0.5, {}, {{O::kZonePlain, 0, 230, 67.0}}, 0.05},
        {"DCADecay 300 ms", 97, on(97, 300), {}, {{O::kZonePlain, 0, 201, 0}}, 1e-6},
        {"DCARelease 30 s", 99, 1.0, {}, {{O::kZonePlain, 0, 203, 100}}, 1e-6},
        {"DCFDecay 0 ms", 101, 0.0, {}, {{O::kZonePlain, 0, 211, -100}}, 1e-6},
        {"DCFRelease 3 ms", 103, on(103, 3), {}, {{O::kZonePlain, 0, 213, -100}}, 1e-6},
        {"Env3Decay 300 ms", 683, on(683, 300), {}, {{O::kZonePlain, 0, 231, 0}}, 1e-6},
        {"Env3Release 3000 ms", 685, on(685, 3000), {}, {{O::kZonePlain, 0, 233, 50}}, 1e-6},
        {"DCASustain", 98, 0.25, {}, {{O::kZonePlain, 0, 202, -75}}},
        {"DCFSustain", 102, 1.0, {}, {{O::kZonePlain, 0, 212, 0}}},
        {"Env3Level0", 680, 0.5, {}, {{O::kZonePlain, 0, 234, 0}}},
        {"Env3Level1", 682, 0.0, {}, {{O::kZonePlain, 0, 235, -50}}},
        {"Env3Sustain", 684, 0.75, {}, {{O::kZonePlain, 0, 232, 25}}},
        {"Env3Level4", 686, 1.0, {}, {{O::kZonePlain, 0, 236, 50}}},
        {"DCAVelocity", 104, 0.4, {}, {{O::kZonePlain, 5, 30, 40}}},
        {"DCFVelocity", 105, 1.0, {}, {{O::kZonePlain, 6, 30, 100}}},
        {"Env3Velocity", 687, 0.0, {}, {{O::kZonePlain, 8, 30, 0}}},
        {"LFO1Waveform S&H1", 112, 0.8, {}, {{O::kMonoLfo, 0, 1, 6}}},
        {"LFO2Waveform S&H2", 128, 1.0, {}, {{O::kMonoLfo, 1, 1, 7}}},
        {"LFO3Waveform Squ", 625, 0.6, {}, {{O::kZonePlain, 1, 1, 3}}},
        {"LFO4Waveform Tri", 631, 0.2, {}, {{O::kZonePlain, 2, 1, 1}}},
        {"ResoLFO1Waveform S&H1", 760, 0.8, {}, {{O::kResonator, 0, 110, 6}}},
        {"ResoLFO2Waveform Saw", 770, 0.4, {}, {{O::kResonator, 0, 120, 2}}},
        {"ResoLFO3Waveform S&H2", 780, 1.0, {}, {{O::kResonator, 0, 130, 7}}},
        {"ModulationType Ensemble", 256, 1.0, {}, {{O::kModFx, 2, 0, 0}}},
        {"ModulationType Chorus", 256, 0.5, {}, {{O::kModFx, 1, 0, 0}}},
        {"ModEnable", 261, 1.0, {}, {{O::kModFx, -1, 0, 0}}},
        {"ResoLowCtrlSource Arp Ctrl 2, bipolar", 715, 0.5, {{1140, 1.0}},
         {{O::kResonator, 0, 15, 111}, {O::kResonator, 0, 17, 1}}},
        {"ResoMidCtrlSource Arp Ctrl 3, unipolar", 725, 1.0, {{1141, 0.0}, {1139, 1.0}},
         {{O::kResonator, 0, 25, 112}, {O::kResonator, 0, 27, 0}}},
        {"ResoHighCtrlSource Arp Ctrl 1", 735, 0.0, {{1139, 1.0}},
         {{O::kResonator, 0, 35, 110}, {O::kResonator, 0, 37, 1}}},
    };
}

TEST(VintarroParameterConversionTest, EveryConvertedParameterWritesItsEngineValues) {
    for (const ConversionCase& c : conversionCases()) {
        SCOPED_TRACE(c.name);
        RecordingWriter writer;
        writer.plug = c.plug;
        ASSERT_TRUE(Sonvar::applyVintarroParameter(writer, c.id, c.value));
        // Fatal on a mismatch, because the loop below indexes writes by the length of expected.
        ASSERT_EQ(writer.writes.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const Write& got = writer.writes[i];
            const Write& want = c.expected[i];
            // The operation and both integers must match exactly; the tolerance applies to the
            // value alone.
            EXPECT_TRUE(got.op == want.op && got.a == want.a && got.b == want.b &&
                        std::abs(got.value - want.value) <= c.tolerance)
                << "write " << i << ": " << describe(got) << ", expected " << describe(want);
        }
    }
}

TEST(VintarroParameterConversionTest, OnlyTheConvertedIdsAreTaken) {
    int converted = 0;
    const Sonvar::ParameterTable& table = Sonvar::synthParameterTable();
    for (int32_t i = 0; i < table.count; ++i) {
        // A fresh writer per row, so that a write can be blamed on the row that caused it.
        RecordingWriter writer;
        if (Sonvar::applyVintarroParameter(writer, table.rows[i].id, 0.5)) ++converted;
        else EXPECT_TRUE(writer.writes.empty()) << table.rows[i].key;
    }
    EXPECT_EQ(converted, 50) << "the rows the conversion table lists";
    // Rejected ids must also leave no write behind. Besides ordinary numbers the list holds a
    // negative id and the largest 32-bit one.
    for (int32_t id : {24, 810, 1150, 2000, -1, 0x7FFFFFFF}) {
        RecordingWriter writer;
        EXPECT_FALSE(Sonvar::applyVintarroParameter(writer, id, 0.5)) << id;
        EXPECT_TRUE(writer.writes.empty()) << id;
    }
}

TEST(VintarroParameterConversionTest, AnOscillatorTypeOutsideTheListWritesNothing) {
    RecordingWriter writer;
    // Five types lie 0.25 apart, so 2.0 is read as index 2.0 * 4 = 8. The id is still reported as
    // taken, but neither the waveform nor parameter 30 is written.
    writer.plug = {{19, 2.0}}; // index 8 of five types
    EXPECT_TRUE(Sonvar::applyVintarroParameter(writer, 19, 2.0));
    EXPECT_TRUE(writer.writes.empty());
}

TEST(VintarroParameterConversionTest, EnvelopeCurvesClampAtTheirEnds) {
    // The attack curve is 100 * ln(ms) / ln(30000). Below 1 ms the logarithm turns negative and
    // the result is held at 0; 90000 ms would give about 111 and is held at 100.
    EXPECT_DOUBLE_EQ(Sonvar::vintarroAttackCurve(0.5), 0.0);
    EXPECT_DOUBLE_EQ(Sonvar::vintarroAttackCurve(1.0), 0.0);
    EXPECT_NEAR(Sonvar::vintarroAttackCurve(30000.0), 100.0, 1e-9);
    EXPECT_NEAR(Sonvar::vintarroAttackCurve(90000.0), 100.0, 1e-9);
    // The decay curve has its zero at 300 ms, and a factor of 100 either way reaches an end: 3 ms
    // gives -100 and 30000 ms gives 100.
    EXPECT_NEAR(Sonvar::vintarroDecayCurve(3.0), -100.0, 1e-9);
    EXPECT_NEAR(Sonvar::vintarroDecayCurve(300.0), 0.0, 1e-9);
    EXPECT_NEAR(Sonvar::vintarroDecayCurve(30000.0), 100.0, 1e-9);
}

TEST(VintarroParameterConversionTest, CurvesNeedNothingBuiltOnTheFirstAudioThreadCall) {
    // Runs on the test's own thread and before the counter exists, so building the tables is not
    // charged to the conversions.
    Sonvar::buildStartupTables();
    // The first conversions of this process, on a thread of their own as the audio thread.
    size_t allocations = 1;
    std::thread audio([&] {
        RecordingWriter writer;
        // Reserved before counting starts, so that recording does not allocate. The ten ids below
        // cause one write each, which fits in 16.
        writer.writes.reserve(16);
        const tonaro::testing::ThreadAllocationCount count;
        // Covers the attack, decay and release of all three envelopes, then the master tune as id
        // 1.
        for (int32_t id : {96, 97, 99, 100, 101, 103, 681, 683, 685, 1}) Sonvar::applyVintarroParameter(writer, id, 0.3);
        allocations = count.total();
    });
    audio.join();
    // The count started at 1, so 0 also proves that the thread got as far as storing its total.
    EXPECT_EQ(allocations, 0u);
}

} // namespace
