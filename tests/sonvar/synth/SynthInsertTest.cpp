// The synth's insert effects heard on a held tone: each, when switched on, changes it as it should.
#include "tests/sonvar/synth/SynthRenderRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using SynthTesting::SetTime;
using SynthTesting::SynthRenderRig;

constexpr double kRate = 48000.0;
// Key 57 is 220 Hz, an octave below key 69 at 440 Hz. The EQ case puts its peak there, so the key
// and kAbout220Hz belong together.
constexpr int32_t kKey = 57;
constexpr double kHeldSeconds = 1.0;
// Must reach past the latest tail window, which ends 1.4 s after the release.
constexpr double kAfterSeconds = 1.5;

constexpr int32_t kDelayEnable = 512;
constexpr int32_t kReverbEnable = 520;
constexpr int32_t kEqEnable = 640;
constexpr int32_t kEqMid1Gain = 646;
constexpr int32_t kEqMid1Freq = 647;
constexpr double kTwelveDb = 1.0;
constexpr double kAbout220Hz = 0.354;
constexpr int32_t kPhaserEnable = 659;
constexpr int32_t kPhaserMix = 669;

// Times are counted from the release frame and not from the start, because the blocks rendered
// before the note shift everything after them.
struct Render {
    std::vector<float> left;
    std::vector<float> right;
    size_t release = 0;
};

/** A held note, then its release, with `patch` applied at `when`. */
Render renderNote(SetTime when, const std::function<void(SynthRenderRig&)>& patch) {
    SynthRenderRig synth(kRate);
    if (when == SetTime::AfterFirstBlock) synth.renderBlock();
    patch(synth);
    // Gives the settings a block to arrive before the note starts.
    synth.renderBlock();
    synth.noteOn(kKey);
    synth.render(kHeldSeconds);
    const size_t release = synth.frames();
    synth.noteOff(kKey);
    synth.render(kAfterSeconds);
    return {synth.left, synth.right, release};
}

// A case gets both renders and makes its own checks, since a delay shows after the release but an
// EQ while the note is held.
struct InsertCase {
    const char* name;
    std::function<void(SynthRenderRig&)> switchOn;
    /** Checks the render with the insert on against the one without. */
    std::function<void(const Render& dry, const Render& wet)> expect;
};

// Covers the last half second before the release. The note must be held at least that long, or the
// unsigned subtraction would wrap around.
double heldRms(const Render& r) {
    return SynthTesting::rms(r.left, r.release - size_t(0.5 * kRate), r.release);
}

double tailRms(const Render& r, double from, double to) {
    return SynthTesting::rms(r.left, r.release + size_t(from * kRate), r.release + size_t(to * kRate));
}

/** Both sides: the delay's default time balance gives its echoes to the right side. */
double stereoTailRms(const Render& r, double from, double to) {
    const size_t a = r.release + size_t(from * kRate), b = r.release + size_t(to * kRate);
    // Root mean square over both sides together: an echo of 0.02 on one side alone counts as
    // 0.014, and 0.02 on both sides stays 0.02.
    return std::hypot(SynthTesting::rms(r.left, a, b), SynthTesting::rms(r.right, a, b)) / std::sqrt(2.0);
}

const InsertCase kInserts[] = {
    {"Delay",
     [](SynthRenderRig& s) { s.set(kDelayEnable, 1.0); },
     [](const Render& dry, const Render& wet) {
         // Echoes go on after the note has died away.
         const double echo = stereoTailRms(wet, 0.6, 1.4), none = stereoTailRms(dry, 0.6, 1.4);
         std::printf("delay: tail rms %.5f without, %.5f with\n", none, echo);
         // The dry tail may be exactly silent, and ten times nothing is no limit; the added 1e-4
         // asks for an echo that is really there.
         EXPECT_GT(echo, 10.0 * none + 1e-4);
     }},
    {"Reverb",
     [](SynthRenderRig& s) { s.set(kReverbEnable, 1.0); },
     [](const Render& dry, const Render& wet) {
         const double tail = tailRms(wet, 0.6, 1.0), none = tailRms(dry, 0.6, 1.0);
         std::printf("reverb: tail rms %.5f without, %.5f with\n", none, tail);
         EXPECT_GT(tail, 10.0 * none + 1e-4);
     }},
    {"EQ",
     [](SynthRenderRig& s) {
         s.set(kEqEnable, 1.0);
         s.set(kEqMid1Gain, kTwelveDb); // the first mid band's peak, at the tone
         s.set(kEqMid1Freq, kAbout220Hz);
     },
     [](const Render& dry, const Render& wet) {
         std::printf("eq: held rms %.5f without, %.5f with\n", heldRms(dry), heldRms(wet));
         // 12 dB is a factor of about 4 at the peak. Only 2 is asked for because the tone's
         // harmonics further up are lifted less.
         EXPECT_GT(heldRms(wet), 2.0 * heldRms(dry)) << "a 12 dB peak at the tone makes it louder";
     }},
    {"Phaser",
     [](SynthRenderRig& s) {
         s.set(kPhaserEnable, 1.0);
         s.set(kPhaserMix, 1.0);
     },
     [](const Render& dry, const Render& wet) {
         // Leaves out the first 0.2 s of the note. The release frame of the wet render also fits
         // the dry one, as both follow the same schedule.
         const size_t from = wet.release - size_t(0.8 * kRate);
         const double change = SynthTesting::relativeDifference(dry.left, wet.left, from, wet.release);
         std::printf("phaser: relative change of the held tone %.3f\n", change);
         EXPECT_GT(change, 0.2) << "the sweeping notches reshape the tone";
     }},
};

class SynthInsertTest : public ::testing::TestWithParam<std::tuple<size_t, SetTime>> {};

TEST_P(SynthInsertTest, AnInsertSwitchedOnChangesAHeldTone) {
    const InsertCase& c = kInserts[std::get<0>(GetParam())];
    const SetTime when = std::get<1>(GetParam());
    const Render dry = renderNote(when, [](SynthRenderRig&) {});
    const Render wet = renderNote(when, c.switchOn);
    // Without this, a synth that makes no sound at all would be reported as a fault of the insert.
    ASSERT_GT(heldRms(dry), 1e-3);
    c.expect(dry, wet);
}

INSTANTIATE_TEST_SUITE_P(Inserts, SynthInsertTest,
                         ::testing::Combine(::testing::Range(size_t(0), std::size(kInserts)),
                                            ::testing::Values(SetTime::BeforeFirstBlock, SetTime::AfterFirstBlock)),
                         [](const auto& info) {
                             return std::string(kInserts[std::get<0>(info.param)].name) +
                                    "_" + SynthTesting::setTimeName(std::get<1>(info.param));
                         });

TEST(SynthTailTest, AReverbTailRingsOnAfterTheLastVoiceUntilItHasDecayed) {
    SynthRenderRig synth(kRate);
    synth.set(kReverbEnable, 1.0);
    synth.renderBlock();
    synth.noteOn(kKey);
    synth.render(0.5);
    const size_t release = synth.frames();
    const double held = SynthTesting::rms(synth.left, release - size_t(0.2 * kRate), release);
    synth.noteOff(kKey);
    // Long enough for the tail to die out completely, which the last check relies on.
    synth.render(8.0);
    const double ringing = SynthTesting::rms(synth.left, release + size_t(0.5 * kRate), release + size_t(1.0 * kRate));
    // Walks back to the last sample that isn't exactly zero, so the tail must end in true silence
    // and not merely become very quiet. With no tail at all it stops at the release frame.
    size_t end = synth.frames();
    while (end > release && synth.left[end - 1] == 0.0f) --end;
    const double last = SynthTesting::rms(synth.left, end - size_t(0.02 * kRate), end);
    std::printf("reverb tail: held %.5f, 0.5-1 s after %.5f, sounds for %.2f s, last 20 ms %.2e\n", held, ringing,
                double(end - release) / kRate, last);
    EXPECT_GT(ringing, 0.05 * held) << "the tail goes on after the voice has ended";
    EXPECT_GT(double(end - release) / kRate, 1.0);
    // Looks at the 20 ms before the final non-zero sample: a tail cut off while still ringing
    // would be far louder there than a thousandth of the held note.
    EXPECT_LT(last, 1e-3 * held) << "the tail fades out instead of being cut";
    EXPECT_LT(end, synth.frames()) << "and ends in silence";
}

} // namespace
