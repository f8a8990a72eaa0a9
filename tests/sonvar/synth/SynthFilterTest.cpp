// The synth's filter shapes and distortion types heard on a held note.
#include "tests/sonvar/synth/SynthRenderRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "sonvar/registry/SynthParameterIds.h"

namespace {

using SynthTesting::SetTime;
using SynthTesting::SynthRenderRig;
namespace Param = Sonvar::SynthParam;

constexpr double kRate = 48000.0;
constexpr int32_t kKey = 45; // 110 Hz
// Key 45 is two octaves below key 69 at 440 Hz. Harmonic k is looked for at k times this, so key
// and frequency must be changed together.
constexpr double kFundamental = 110.0;
constexpr int32_t kOscWaves = 4;
constexpr int32_t kSaw = 2;
constexpr int32_t kSine = 0;
constexpr int32_t kOsc2Enable = 41;
constexpr int32_t kFilterDistortion = 68;
constexpr double kCutoffNear1kHz = 0.6;
constexpr int32_t kShapes = 24;
constexpr int32_t kDistortionTypes = 6;

// The samples run from the rig's first frame, and from..to (end excluded) marks the part of the
// held note that is measured.
struct HeldNote {
    std::vector<float> left;
    size_t from = 0, to = 0;
    double harmonic(int32_t k) const {
        return SynthTesting::toneAmplitude(left, from, to, k * kFundamental, kRate);
    }
};

// Renders one note with a single oscillator. The patch runs after the wave and oscillator
// settings, so it can override them, and a block is rendered before the note so that it starts
// with everything in place.
HeldNote play(SetTime when, int32_t wave, const std::function<void(SynthRenderRig&)>& patch) {
    SynthRenderRig synth(kRate);
    if (when == SetTime::AfterFirstBlock) synth.renderBlock();
    synth.setIndex(Param::kOscWave[0], wave, kOscWaves);
    synth.set(kOsc2Enable, 0.0);
    patch(synth);
    synth.renderBlock();
    synth.noteOn(kKey);
    synth.render(0.8);
    // Measures the last half second of the 0.8 s note, clear of its onset. That span holds 55
    // whole periods of 110 Hz, so the harmonics don't leak into one another. The samples are
    // copied before the note is released.
    HeldNote note{synth.left, synth.frames() - synth.frameAt(0.5), synth.frames()};
    synth.noteOff(kKey);
    return note;
}

class SynthFilterShapeTest : public ::testing::TestWithParam<SetTime> {};

TEST_P(SynthFilterShapeTest, EachShapeFiltersASawAsItsNameSays) {
    // The values are positions in the list of kShapes entries, so they have to follow that list if
    // it is reordered.
    enum Shape { kLP24 = 0, kLP12 = 2, kLP6 = 3, kBP12 = 4, kHP12 = 12 };
    std::map<int32_t, HeldNote> notes;
    for (const int32_t shape : {kLP24, kLP12, kLP6, kBP12, kHP12})
        notes[shape] = play(GetParam(), kSaw, [shape](SynthRenderRig& s) {
            s.set(Param::kFilterCutoff, kCutoffNear1kHz);
            s.setIndex(Param::kFilterShape, shape, kShapes);
        });
    // Harmonic 1 (110 Hz) lies well below the cutoff, 9 (990 Hz) at it, 30 (3.3 kHz) above.
    struct Bands {
        double low, atCutoff, high;
    };
    std::map<int32_t, Bands> b;
    for (auto& [shape, note] : notes) {
        // An unfiltered saw would give about the same number in all three bands, for instance 1/30
        // * 30 = 1 for harmonic 30, so differences between them come from the filter.
        b[shape] = {note.harmonic(1), note.harmonic(9) * 9, note.harmonic(30) * 30}; // relative to the saw's 1/k
        std::printf("shape %2d: low %.4f  cutoff %.4f  high %.4f\n", shape, b[shape].low, b[shape].atCutoff,
                    b[shape].high);
    }
    // Low-passes: the fewer poles, the more of the highs passes.
    EXPECT_LT(b[kLP24].high, 0.5 * b[kLP12].high);
    // 3.3 kHz is about 1.7 octaves above the cutoff, where each further pole takes away roughly 10
    // dB, a factor near 0.3; the limit of 0.5 leaves room for that.
    EXPECT_LT(b[kLP12].high, 0.5 * b[kLP6].high);
    for (const int32_t lowPass : {kLP24, kLP12, kLP6}) EXPECT_GT(b[lowPass].low, 0.5 * b[kLP6].low);
    // The high-pass takes the fundamental away and keeps the highs.
    EXPECT_LT(b[kHP12].low, 0.1 * b[kLP12].low);
    EXPECT_GT(b[kHP12].high, 2.0 * b[kLP12].high);
    // The band-pass (6 dB per octave on each side) keeps the cutoff's neighbourhood above both ends.
    EXPECT_LT(b[kBP12].low, 0.5 * b[kBP12].atCutoff);
    // The limit is looser than on the low side because harmonic 30 is only 1.7 octaves from the
    // cutoff, while the fundamental is 3.2 octaves away.
    EXPECT_LT(b[kBP12].high, 0.7 * b[kBP12].atCutoff);
    EXPECT_GT(b[kBP12].atCutoff, b[kLP24].atCutoff);
}

class SynthDistortionTest : public ::testing::TestWithParam<SetTime> {};

/** Total harmonic distortion of a sine at the fundamental: harmonics 2..10 against the first. */
double distortionOf(const HeldNote& note) {
    double sum = 0;
    for (int32_t k = 2; k <= 10; ++k) sum += note.harmonic(k) * note.harmonic(k);
    // With a first harmonic of 1.0 and two others of 0.03 and 0.04 this gives 0.05. A silent note
    // gives 0 / 0, a NaN, which fails the comparisons below whichever way they point.
    return std::sqrt(sum) / note.harmonic(1);
}

/** Share of samples equal to the one before: a held rate-reduced signal repeats samples. */
double repeatedShare(const HeldNote& note) {
    size_t same = 0;
    // Starts at the second sample, as each is compared with its predecessor. A signal held for n
    // samples scores about (n - 1) / n, so holding pairs gives 0.5.
    for (size_t i = note.from + 1; i < note.to; ++i) same += note.left[i] == note.left[i - 1] ? 1 : 0;
    return double(same) / double(note.to - note.from);
}

/** Distinct sample values: a bit-reduced signal has few. */
size_t levelsOf(const HeldNote& note) {
    return std::set<float>(note.left.begin() + ptrdiff_t(note.from), note.left.begin() + ptrdiff_t(note.to)).size();
}

TEST_P(SynthDistortionTest, EachDistortionTypeShapesASineItsOwnWay) {
    enum Type { kOff, kTube, kClip, kBitRed, kRateRed, kRateRedKeyFollow };
    std::map<int32_t, HeldNote> notes;
    for (int32_t type = kOff; type <= kRateRedKeyFollow; ++type)
        notes[type] = play(GetParam(), kSine, [type](SynthRenderRig& s) {
            // The distortion type is chosen through kFilterType; the filter's shape and cutoff
            // stay at their defaults.
            s.setIndex(Param::kFilterType, type, kDistortionTypes);
            // The amount is also set for kOff, which shows that "off" ignores it.
            s.set(kFilterDistortion, 0.5);
        });
    for (auto& [type, note] : notes)
        std::printf("type %d: distortion %.4f  repeated %.3f  levels %zu\n", type, distortionOf(note),
                    repeatedShare(note), levelsOf(note));
    EXPECT_LT(distortionOf(notes[kOff]), 0.01) << "off leaves the sine clean";
    // The added 0.005 keeps the limit meaningful when the clean sine measures almost nothing:
    // 0.001 asks for more than 0.008, not just 0.003.
    EXPECT_GT(distortionOf(notes[kTube]), 3.0 * distortionOf(notes[kOff]) + 0.005);
    EXPECT_GT(distortionOf(notes[kClip]), 3.0 * distortionOf(notes[kOff]) + 0.005);
    EXPECT_LT(levelsOf(notes[kBitRed]), levelsOf(notes[kOff]) / 10) << "bit reduction leaves few levels";
    EXPECT_GT(repeatedShare(notes[kRateRed]), 0.4) << "rate reduction holds samples";
    EXPECT_GT(repeatedShare(notes[kRateRedKeyFollow]), 0.4);
    // Compares all 15 pairs. This is what tells the two rate reductions apart, as both pass the
    // same check above. One window serves both notes because all renders have the same length.
    for (int32_t a = kOff; a <= kRateRedKeyFollow; ++a)
        for (int32_t b = a + 1; b <= kRateRedKeyFollow; ++b)
            EXPECT_GT(SynthTesting::relativeDifference(notes[a].left, notes[b].left, notes[a].from, notes[a].to), 0.01)
                << "types " << a << " and " << b << " sound alike";
}

const auto kSetTimes = ::testing::Values(SetTime::BeforeFirstBlock, SetTime::AfterFirstBlock);
// GoogleTest accepts only letters, digits and underscores in these names, and they must differ
// within a suite.
std::string setTimeName(const ::testing::TestParamInfo<SetTime>& info) {
    return SynthTesting::setTimeName(info.param);
}
INSTANTIATE_TEST_SUITE_P(SetTimes, SynthFilterShapeTest, kSetTimes, setTimeName);
INSTANTIATE_TEST_SUITE_P(SetTimes, SynthDistortionTest, kSetTimes, setTimeName);

} // namespace
