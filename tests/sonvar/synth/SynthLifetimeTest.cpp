// Synths made, played and destroyed as the app does: the plug-in's terminate, then the engine.
#include "sonvar/registry/SynthelleEntry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace Entry = Brimvale::Synthelle;

// Takes ten synth instances through their whole life between one engine init and one engine exit.
// All ten are created before the first one plays, so each renders while the others exist. Deletion
// follows in creation order, with the later instances still alive.
constexpr int32_t kBlock = 256;
constexpr int32_t kSynths = 10;

void renderBlocks(Entry::IAudioFx& fx, int32_t blocks) {
    std::vector<float> l(kBlock), r(kBlock);
    float* outs[] = {l.data(), r.data()};
    // The same two buffers serve as input and output, so from the second block on each block is
    // fed the one before it; the first gets silence.
    for (int32_t b = 0; b < blocks; ++b) fx.process(outs, 2, outs, 2, kBlock);
}

TEST(SynthLifetimeTest, TenSynthsAreCreatedPlayedAndDestroyed) {
    ASSERT_TRUE(Entry::audioFxInit());
    std::vector<Entry::IAudioFx*> synths;
    for (int32_t i = 0; i < kSynths; ++i) {
        Entry::IAudioFx* fx = Entry::audioFxCreateEffect(Entry::kSynthClassName);
        ASSERT_EQ(fx->activate(), 1);
        fx->setSampleRate(i % 2 == 0 ? 44100.0 : 48000.0);
        fx->setMaxSamplesPerBlock(kBlock);
        synths.push_back(fx);
    }
    for (Entry::IAudioFx* fx : synths) {
        renderBlocks(*fx, 2);
        fx->queueNoteEvent(60, 1, 100, 0);
        fx->queueNoteEvent(64, 1, 90, 0);
        renderBlocks(*fx, 8);
        fx->queueNoteEvent(60, 0, 0, 0);
        renderBlocks(*fx, 2);
        Entry::audioFxIdle();
    }
    for (Entry::IAudioFx* fx : synths) {
        EXPECT_EQ(fx->shutdown(), 1);
        Entry::audioFxDeleteEffect(fx);
        Entry::audioFxIdle();
    }
    EXPECT_TRUE(Entry::audioFxExit());
}

} // namespace
