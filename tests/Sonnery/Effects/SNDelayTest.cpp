/*
 * Builds a delay at 44100 Hz, sets it up through its setters and checks echo length, fallbacks,
 * restart and parameter stream. Time, timing and tempo together decide the length in samples, and
 * bufferLength() follows a setter at once, with no render in between. Each case makes its own
 * delay, so no echo carries over.
 */
#include "Sonnery/Effects/SNDelay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace tonaro {
namespace {

std::shared_ptr<SNDelay> makeDelay() {
    auto d = std::make_shared<SNDelay>();
    d->setSampleRate(44100.0f);
    d->setEnabled(true);
    return d;
}

TEST(SNDelay, NoteValuesGiveTheirLineLengths) {
    // The length is 44100 x 60 / tempo x 4 / time, times 1.5 for timing 2 and 2/3 for timing 3,
    // with the fraction dropped: 8 with timing 2 at 120 gives 16537.5, kept as 16537.
    const struct {
        uint8_t time, timing;
        float tempo;
        uint32_t samples;
    } cases[] = {{8, 1, 120, 11025}, {8, 2, 120, 16537}, {8, 3, 120, 7350},
                 {4, 1, 120, 22050}, {16, 1, 120, 5512},  {8, 1, 100, 13230}};
    for (const auto& c : cases) {
        auto d = makeDelay();
        d->setTime(c.time);
        d->setTiming(c.timing);
        d->setTempo(c.tempo);
        EXPECT_EQ(d->bufferLength(), c.samples) << int(c.time) << "/" << int(c.timing) << " at " << c.tempo;
    }
}

TEST(SNDelay, StartsAsAHalfWetEighthNoteEcho) {
    auto d = makeDelay();
    EXPECT_EQ(d->getId(), 2u);
    EXPECT_EQ(d->time(), 8);
    EXPECT_EQ(d->timing(), 1);
    EXPECT_EQ(d->tempo(), 120.0f);
    EXPECT_EQ(d->feedback(), 0.35f);
    EXPECT_EQ(d->dry(), 1.0f);
    EXPECT_EQ(d->wet(), 1.0f);
    EXPECT_FLOAT_EQ(d->duration(), 0.25f);
}

TEST(SNDelay, InvalidValuesFallBack) {
    auto d = makeDelay();
    d->setTime(0);
    EXPECT_EQ(d->time(), 4);
    d->setTiming(7);
    EXPECT_EQ(d->timing(), 1);
    d->setTempo(0.0f);
    EXPECT_EQ(d->tempo(), 120.0f);
    EXPECT_EQ(d->bufferLength(), 22050u);
}

TEST(SNDelay, ATempoChangeRestartsTheEchoFromSilence) {
    auto d = makeDelay();
    std::vector<float> l(4096, 1.0f), r(4096, 1.0f);
    float* ch[2] = {l.data(), r.data()};
    // 4096 frames fit inside the 11025-sample line, so this sound is still waiting in it when the
    // tempo changes.
    d->renderBuffer(ch, 4096);
    EXPECT_FALSE(d->isSilent());
    d->setTempo(100.0f); // the bus passes the song tempo
    EXPECT_EQ(d->bufferLength(), 13230u);
    std::vector<float> quiet(64, 0.0f);
    float* q[2] = {quiet.data(), quiet.data()};
    d->renderBuffer(q, 64);
    EXPECT_EQ(quiet, std::vector<float>(64, 0.0f));
    EXPECT_TRUE(d->isSilent());
}

TEST(SNDelay, ParametersStreamAsTenBytes) {
    auto a = makeDelay();
    a->setFeedback(0.6f);
    a->setTime(16);
    a->setTiming(3);
    a->setDryWet(0.8f);
    std::stringstream stream;
    a->getParams(stream);
    // Mix and feedback take four bytes each, time and timing one each.
    EXPECT_EQ(stream.str().size(), 10u);
    auto b = makeDelay();
    b->setParams(stream);
    EXPECT_EQ(b->feedback(), 0.6f);
    EXPECT_EQ(b->time(), 16);
    EXPECT_EQ(b->timing(), 3);
    EXPECT_EQ(b->dryWet(), 0.8f);

    auto copy = std::dynamic_pointer_cast<SNDelay>(a->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->time(), 16);
    EXPECT_EQ(copy->timing(), 3);
    EXPECT_EQ(copy->bufferLength(), a->bufferLength());
}

} // namespace
} // namespace tonaro
