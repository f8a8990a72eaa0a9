// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

namespace Entry = Brimvale::Synthelle;

constexpr int32_t kBlock = 512;
constexpr double kRate = 44100.0;

/** The real synth through its entry functions, rendering blocks into one stereo buffer. */
struct SynthFx {
    // The module must be started before an effect can be created, and the sample rate and block
    // size are set before activate(), while the synth is not yet running.
    SynthFx() {
        EXPECT_TRUE(Entry::audioFxInit());
        fx = Entry::audioFxCreateEffect(Entry::kSynthClassName);
        fx->setSampleRate(kRate);
        fx->setMaxSamplesPerBlock(kBlock);
        EXPECT_EQ(fx->activate(), 1);
    }
    // Undoes the constructor in reverse: the effect is shut down and deleted while the module is
    // still there, and the module is left last.
    ~SynthFx() {
        fx->shutdown();
        Entry::audioFxDeleteEffect(fx);
        Entry::audioFxExit();
    }
    void render(int32_t blocks) {
        std::vector<float> l(kBlock), r(kBlock);
        for (int32_t b = 0; b < blocks; ++b) {
            // The same buffers serve as input and output, so they are zeroed before each block.
            // Otherwise the last block's output would go in as input.
            float* outs[] = {l.data(), r.data()};
            std::fill(l.begin(), l.end(), 0.0f);
            std::fill(r.begin(), r.end(), 0.0f);
            fx->process(outs, 2, outs, 2, kBlock);
            for (int32_t i = 0; i < kBlock; ++i) {
                left.push_back(l[size_t(i)]);
                right.push_back(r[size_t(i)]);
            }
            Entry::audioFxIdle();
        }
    }
    // Largest absolute sample in [from, to). The end is clamped to the buffer, and an empty range
    // gives 0.
    static float peak(const std::vector<float>& v, size_t from, size_t to) {
        float p = 0;
        for (size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::abs(v[i]));
        return p;
    }
    Entry::IAudioFx* fx = nullptr;
    std::vector<float> left, right;
};

TEST(SynthellePlugSoundTest, AHeldNoteAtTheDefaultsSoundsBelowFullScale) {
    SynthFx synth;
    synth.render(4);
    EXPECT_EQ(SynthFx::peak(synth.left, 0, synth.left.size()), 0.0f) << "silent before a note";
    // The index of the first sample rendered after the note is queued. Everything before it must
    // be silent.
    const size_t onset = synth.left.size();
    synth.fx->queueNoteEvent(60, 1, 100, 0);
    // 40 blocks are 20480 samples, about 0.46 seconds at 44100 Hz. The peaks below cover just this
    // part, not the release.
    synth.render(40);
    synth.fx->queueNoteEvent(60, 0, 0, 0);
    synth.render(20);
    const float held = SynthFx::peak(synth.left, onset, onset + 40 * kBlock);
    EXPECT_GT(held, 0.01f);
    EXPECT_LT(held, 1.0f);
    EXPECT_GT(SynthFx::peak(synth.right, onset, onset + 40 * kBlock), 0.01f);
    for (float s : synth.left) ASSERT_TRUE(std::isfinite(s));
}

TEST(SynthellePlugSoundTest, AfterAnExitTheModuleStartsAgainAndPlaysAsBefore) {
    float peaks[2] = {};
    for (float& peak : peaks) {
        // Destroyed at the end of each pass, so the second pass starts a module that has been
        // fully stopped.
        SynthFx synth; // starts the module; its end stops it
        synth.render(2);
        synth.fx->queueNoteEvent(60, 1, 100, 0);
        synth.render(20);
        peak = SynthFx::peak(synth.left, 0, synth.left.size());
        synth.fx->queueNoteEvent(60, 0, 0, 0);
    }
    // Without this check two silent runs would count as equal. The tolerance below is 5 percent of
    // the first peak, so the runs need not match sample for sample.
    EXPECT_GT(peaks[0], 0.01f);
    EXPECT_NEAR(peaks[1], peaks[0], 0.05f * peaks[0]);
}

} // namespace
