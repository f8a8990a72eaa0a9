/*
 * Checks the multi-point envelope and the voice that plays it. A source envelope holds points,
 * flags and modulation amounts; init hands it to a voice through that voice's own copy, noteOn
 * starts it, and render advances one control tick per output value until it answers 0. The segment
 * from point i to point i + 1 lasts the duration stored in point i, so the tests turn seconds into
 * ticks at 1500 per second: 0.1 s is 150 ticks. Changes to a source are followed by a new init
 * before they are played.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "tests/support/AllocationCounter.h"
#include "VoiceTableTesting.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/voice/EnvelopeVoice.h"

namespace {

using namespace Sonvar;

constexpr double kControlRate = 48000.0 / 32.0; // 1500 ticks per second
using PlainEnvelope = MultiPointEnvelopeN<8, 128, false>;

// Converts through the envelope's own parameter table, so list items and percentages can be
// written as plain numbers.
double envelopeNormalized(int32_t id, double plain) {
    return sonvar_testing::normalizedOf(envelopeParameterTable(), id, plain);
}

// Renders tick by tick rather than in one call, so that `lastAnswer` is the answer of the very
// last tick and not of a whole run.
std::vector<float> ticks(EnvelopeVoice& voice, int32_t count, int32_t* lastAnswer = nullptr) {
    std::vector<float> out(static_cast<size_t>(count));
    int32_t answer = 1;
    for (int32_t i = 0; i < count; ++i) answer = voice.render(&out[size_t(i)], 1);
    if (lastAnswer != nullptr) *lastAnswer = answer;
    return out;
}

/** Ticks until render answers 0 (at most `limit`). */
int32_t ticksUntilFinished(EnvelopeVoice& voice, int32_t limit = 100000) {
    // The result is the number of ticks that still answered nonzero. Getting `limit` back means
    // the envelope never finished.
    float out = 0.0f;
    for (int32_t i = 0; i < limit; ++i)
        if (voice.render(&out, 1) == 0) return i;
    return limit;
}

class EnvelopeTest : public testing::Test {
protected:
    // Can be called again on the same voice to begin from the top; init takes over the source's
    // present points and settings.
    void start(MultiPointEnvelope& source, float velocity = 1.0f, int32_t key = 60) {
        voice.init(copy, &source, kControlRate);
        voice.noteOn(key, velocity);
    }

    // The voice plays from this copy and not from the source, so the two live side by side for the
    // whole test.
    VoiceMPEnvelope copy;
    EnvelopeVoice voice;
};

TEST_F(EnvelopeTest, TheDefaultShapeJumpsHoldsAndReleasesInTime) {
    PlainEnvelope source;
    ASSERT_EQ(source.pointCount(), 4);
    start(source);
    // The flag is cleared on the copy after init, so a second noteOn is needed for the start to
    // take it into account.
    copy.flags &= ~MultiPointEnvelope::kAmplitude; // the copy of a plain envelope
    voice.noteOn(60, 1.0f);
    std::vector<float> held = ticks(voice, 1000);
    EXPECT_EQ(held.front(), 1.0f); // first duration 0: at once
    EXPECT_EQ(held.back(), 1.0f);
    EXPECT_EQ(voice.state, EnvelopeVoice::kSustaining);

    voice.release(false, 0.0f);
    // The release lasts 0.2 s or 300 ticks: half the level is left after 150, and about 150 more
    // ticks finish it.
    std::vector<float> falling = ticks(voice, 150);
    EXPECT_NEAR(falling.back(), 0.5f, 0.01f); // half of 0.2 s
    EXPECT_NEAR(ticksUntilFinished(voice), 150, 2);
    EXPECT_EQ(voice.value, 0.0);
    // The index -1 marks a voice with no segment left to play.
    EXPECT_EQ(voice.index, -1);

    // The owner's amplitude envelope takes at least a millisecond to rise.
    OrbinMPEnvelope amplitude;
    start(amplitude);
    // A millisecond is 1.5 ticks, so tick 1 stands at about 0.67, between the start and the full
    // level.
    std::vector<float> rise = ticks(voice, 4);
    EXPECT_EQ(rise[0], 0.0f);
    EXPECT_GT(rise[1], 0.5f);
    EXPECT_LT(rise[1], 1.0f);
    EXPECT_EQ(rise[3], 1.0f);
}

TEST_F(EnvelopeTest, AFractionalAttackDoesNotOvershootItsTarget) {
    // 1 ms at 1500 ticks per second is 1.5 ticks: the level must stop at the point's 1, not run
    // on by a whole slope past it and hold there.
    OrbinMPEnvelope amplitude;
    start(amplitude);
    // The 400 ticks cover the rise and a long stretch after it, so an overshoot that was held
    // would be seen as well.
    for (float v : ticks(voice, 400)) EXPECT_LE(v, 1.0f);
    EXPECT_EQ(voice.value, 1.0);
}

// With 40 points the eight inline places are not enough, neither in the zone nor in the voice's
// copy, and both have to use room made beforehand. Points are set once from bytes and once from a
// stream, then played and released.
TEST_F(EnvelopeTest, PointChangesOnTheAudioThreadAllocateNothing) {
    OrbinMPEnvelope zone; // 8 points inline, up to 128
    std::vector<EnvelopePoint> many(40, EnvelopePoint{0.01f, 0.5f, 0.0f, 0.0f});
    std::vector<uint8_t> bytes(size_t(EnvelopePointsFormat::writtenSize(40)));
    EnvelopePointsFormat::write(many.data(), 40, bytes.data());
    Brimvale::FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    // Counts from here on, after the test's own vectors and the stream exist, so that only the
    // envelope's work is measured.
    const tonaro::testing::ThreadAllocationCount allocations;
    EXPECT_EQ(zone.setParameterDataBytes(MultiPointEnvelope::kPointsId, bytes.data(), int32_t(bytes.size())), 0);
    zone.setParameterData(MultiPointEnvelope::kPointsId, &stream);
    voice.init(copy, &zone, kControlRate);
    voice.noteOn(60, 1.0f);
    float out[100];
    voice.render(out, 100);
    voice.release(false, 0.0f);
    voice.render(out, 100);
    EXPECT_EQ(allocations.total(), 0u);
    EXPECT_EQ(zone.pointCount(), 40);
    EXPECT_EQ(copy.pointCount(), 40);
}

TEST_F(EnvelopeTest, TheSegmentsTakeTheirSecondsBeforeTheSustain) {
    PlainEnvelope source;
    // The attack takes ticks 0 to 150 and the fall from 1 to 0.5 ticks 150 to 450. Tick 300 is
    // halfway down at 0.75, and from 450 on point 2 sustains.
    const EnvelopePoint points[] = {{0.1f, 0.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 0.0f, 0.0f}, {0.2f, 0.5f, 0.0f, 0.0f},
                                    {0.0f, 0.0f, 0.0f, 0.0f}};
    source.setPoints(points, 4);
    start(source);
    const std::vector<float> out = ticks(voice, 600);
    EXPECT_NEAR(out[75], 0.5f, 0.01f);  // 0.05 s into the attack
    EXPECT_NEAR(out[150], 1.0f, 0.01f); // attack over
    EXPECT_NEAR(out[300], 0.75f, 0.01f);
    EXPECT_NEAR(out[450], 0.5f, 1e-6f); // sustaining
    // The position counts in points, so resting on the sustain point gives its index.
    EXPECT_NEAR(voice.getPlaybackPosition(), 2.0, 1e-9);
}

TEST_F(EnvelopeTest, VelocityCurvesAndLevelVelocity) {
    // At 0.5 curves 1, 5 and 6 are the square, cube and fourth power, and curve 2 is 1 - (1 -
    // v)^2.
    const double curves[10] = {0.5, 0.25, 0.75, 0.5, 0.5, 0.125, 0.0625, std::pow(10.0, -1.5), std::sqrt(0.5), 1.0};
    for (int32_t i = 0; i < 10; ++i) EXPECT_NEAR(EnvelopeVoice::velocityCurve(i, 0.5), curves[i], 1e-12) << i;
    // Curves 3 and 4 both pass through 0.5 in the middle and can only be told apart elsewhere: at
    // 0.25 the one lies below the straight line, the other above.
    EXPECT_NEAR(EnvelopeVoice::velocityCurve(3, 0.25), 0.125, 1e-12);
    EXPECT_NEAR(EnvelopeVoice::velocityCurve(4, 0.25), 0.375, 1e-12);

    // Up to an amount of 1 the gain is 1 - amount * (1 - curve). Beyond it the lower velocities
    // fall silent: with 1.5 the gain rises from 0 at velocity 0.5 to 1 at full velocity, so 0.75
    // gives 0.5. At 2 only full velocity sounds. Negative amounts mirror the velocity, so -1.5 at
    // 0.25 equals 1.5 at 0.75.
    const struct {
        float amount;
        int32_t curve;
        float velocity;
        float gain;
    } cases[] = {
        {0.0f, 1, 0.2f, 1.0f},  {1.0f, 1, 0.5f, 0.25f}, {0.5f, 0, 0.0f, 0.5f},  {1.5f, 0, 0.4f, 0.0f},
        {1.5f, 0, 0.75f, 0.5f}, {1.5f, 0, 1.0f, 1.0f},  {2.0f, 1, 0.9f, 0.0f},  {2.0f, 1, 1.0f, 1.0f},
        {-1.0f, 0, 1.0f, 0.0f}, {-1.0f, 0, 0.0f, 1.0f}, {-2.0f, 0, 0.0f, 1.0f}, {-2.0f, 0, 0.5f, 0.0f},
        {-1.5f, 0, 0.25f, 0.5f},
    };
    PlainEnvelope source;
    for (const auto& c : cases) {
        source.velocityAmount = c.amount;
        source.velocityCurve = c.curve;
        voice.init(copy, &source, kControlRate);
        voice.setVelocity(c.velocity);
        EXPECT_NEAR(voice.velocityGain, c.gain, 1e-6f) << c.amount << " " << c.velocity;
    }
    source.setParameter(MultiPointEnvelope::kVelocityId, envelopeNormalized(MultiPointEnvelope::kVelocityId, 150));
    EXPECT_FLOAT_EQ(source.velocityAmount, 1.5f);
}

TEST_F(EnvelopeTest, TimeVelocityScalesTheChosenSegments) {
    // At velocity 0 the times stay as they are. At full velocity an amount of 1 leaves 1 % of the
    // time, -1 makes it a hundred times longer, and 0.5 gives 1 - 0.5 * 0.99 = 0.505.
    const struct {
        float timeVelocity;
        float velocity;
        float factor;
    } cases[] = {{1.0f, 1.0f, 0.01f}, {-1.0f, 1.0f, 100.0f}, {0.5f, 0.0f, 1.0f}, {0.5f, 1.0f, 0.505f}};
    PlainEnvelope source;
    for (const auto& c : cases) {
        source.timeVelocity = c.timeVelocity;
        voice.init(copy, &source, kControlRate);
        voice.setVelocity(c.velocity);
        EXPECT_NEAR(voice.timeVelocityFactor, c.factor, 1e-4f) << c.timeVelocity;
    }
    // 100 %: the first segment (the default mask) takes 1 % of its time.
    const EnvelopePoint points[] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 0.0f, 0.0f},
                                    {0.0f, 0.0f, 0.0f, 0.0f}};
    source.setPoints(points, 4);
    source.timeVelocity = 1.0f;
    start(source, 1.0f);
    const std::vector<float> out = ticks(voice, 20);
    EXPECT_NEAR(out[15], 1.0f, 1e-5f); // 15 ticks instead of 1500

    // Velocity is taken out first, so that the key alone changes the time. The 1500 ticks of the
    // first segment become 750, and tick 750 stands at the top.
    source.timeVelocity = 0.0f;
    source.timeKeyFollow = 1.0f;
    start(source, 1.0f, 72); // an octave up: half the time before the sustain
    EXPECT_FLOAT_EQ(voice.timeKeyFactor, 0.5f);
    EXPECT_NEAR(ticks(voice, 751)[750], 1.0f, 1e-5f);
}

TEST_F(EnvelopeTest, LoopModeRepeatsUntilRelease) {
    PlainEnvelope source;
    const EnvelopePoint points[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.01f, 1.0f, 0.0f, 0.0f}, {0.01f, 0.2f, 0.0f, 0.0f},
                                    {0.1f, 0.0f, 0.0f, 0.0f}};
    source.setPoints(points, 4);
    source.setParameter(MultiPointEnvelope::kModeId, envelopeNormalized(MultiPointEnvelope::kModeId, 1));
    ASSERT_EQ(source.mode(), MultiPointEnvelope::kLoopMode);
    start(source);
    const std::vector<float> out = ticks(voice, 300);
    int32_t restarts = 0;
    // A round falls from 1 to 0.2 and jumps back up by 0.8; a rise of more than 0.5 within one
    // tick can only be that jump. 300 ticks have room for about 20 rounds, and the bound of 15
    // leaves some slack.
    for (size_t i = 1; i < out.size(); ++i) restarts += out[i] > out[i - 1] + 0.5f;
    EXPECT_GE(restarts, 15); // 15 ticks per round, 300 ticks
    EXPECT_EQ(voice.state, EnvelopeVoice::kRunning);
    voice.release(false, 0.0f);
    // The segment after the sustain point lasts 0.01 s, so the release is over after about 15
    // ticks.
    EXPECT_LT(ticksUntilFinished(voice), 20);

    // A loop of zero-length segments cannot move: the tick answers 0.
    const EnvelopePoint stuck[] = {{0.005f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f},
                                   {0.005f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    source.setPoints(stuck, 5);
    source.flags &= ~MultiPointEnvelope::kZeroLastLevel;
    source.sustainIndex = 3;
    // The loop runs from point 1 to point 3, and both segments in between last no time. A voice
    // that kept looking for one with a length would never come back from render.
    source.loopStart = 1;
    source.loopEnd = 3;
    start(source);
    int32_t answer = 1;
    // The first segment takes 7.5 ticks, so ten ticks are enough to get into the loop.
    ticks(voice, 10, &answer);
    EXPECT_EQ(answer, 0);
}

TEST_F(EnvelopeTest, OneShotIgnoresANormalReleaseButNotAQuickOne) {
    PlainEnvelope source;
    source.setParameter(MultiPointEnvelope::kModeId, envelopeNormalized(MultiPointEnvelope::kModeId, 2));
    ASSERT_EQ(source.mode(), MultiPointEnvelope::kOneShotMode);
    start(source);
    ticks(voice, 100);
    // A one-shot plays on after the key is let go: the state does not change and the level stays
    // up.
    voice.release(false, 0.0f);
    EXPECT_EQ(voice.state, EnvelopeVoice::kRunning);
    EXPECT_EQ(ticks(voice, 100).back(), 1.0f);
    voice.release(true, 0.01f); // 15 ticks
    EXPECT_EQ(voice.state, EnvelopeVoice::kReleased);
    EXPECT_NEAR(ticksUntilFinished(voice), 15, 2);

    // Without a release a one-shot runs through its sustain point to the end.
    start(source);
    // The segment before the sustain point lasts 0.25 s and the one after it 0.2 s, which makes
    // 375 + 300 ticks without a stop.
    EXPECT_NEAR(ticksUntilFinished(voice), 375 + 300, 3);
}

TEST_F(EnvelopeTest, QuickReleaseOnceAndUndo) {
    PlainEnvelope source;
    start(source);
    // Longer than the 375 ticks before the sustain point, so the voice is at rest on it when the
    // release comes.
    ticks(voice, 400);
    voice.release(true, 0.1f);
    // Half of the 150 ticks that the quick release was given.
    ticks(voice, 75);
    const double halfway = voice.value;
    EXPECT_NEAR(halfway, 0.5, 0.02);
    voice.release(false, 0.0f); // after a quick release: nothing
    EXPECT_EQ(voice.value, halfway);
    // Puts the voice back to sustaining in the middle of its release; the next tick is at full
    // level again.
    voice.undoRelease(false);
    EXPECT_EQ(voice.state, EnvelopeVoice::kSustaining);
    EXPECT_EQ(ticks(voice, 1).back(), 1.0f);

    source.setParameter(MultiPointEnvelope::kScaleReleaseId, 1.0);
    start(source);
    ticks(voice, 1);
    // Matches the sustain level to the level the voice has now, so the ratio between them is 1 and
    // the release needs no scaling.
    voice.sustainPoint.level = 1.0f;
    voice.release(false, 0.0f);
    EXPECT_EQ(voice.gainMultiplier, 1.0f); // the level equals the sustain level: no scaling
}

TEST_F(EnvelopeTest, ZeroLastLevelAndTheShortestLastSegment) {
    PlainEnvelope source;
    EXPECT_TRUE(source.hasFlag(MultiPointEnvelope::kZeroLastLevel));
    // The call succeeds, but while the flag is set the last point's level is held at 0 and the 0.7
    // is dropped.
    EXPECT_TRUE(source.setPoint(3, 0.0f, 0.7f, 0.0f));
    EXPECT_EQ(source.point(3).level, 0.0f);
    // Point 2 starts the last segment, which may not be shorter than 0.005 s, so a duration of 0
    // is raised to that. Other segments may be 0, and a negative duration becomes 0 as seen below.
    EXPECT_TRUE(source.setPoint(2, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(source.point(2).duration, 0.005f);
    EXPECT_TRUE(source.setPoint(1, -3.0f, 0.5f, 0.0f));
    EXPECT_EQ(source.point(1).duration, 0.0f);
    EXPECT_FLOAT_EQ(source.point(1).delta, 0.5f);
    // There are four points, so index 4 is one past the end. Such calls answer false.
    EXPECT_FALSE(source.setPoint(4, 1.0f, 1.0f, 0.0f));
    EXPECT_FALSE(source.removePoint(7));

    // With the flag off the same call keeps its 0.7.
    source.setParameter(MultiPointEnvelope::kZeroLastLevelId, 0.0);
    source.setPoint(3, 0.0f, 0.7f, 0.0f);
    EXPECT_FLOAT_EQ(source.point(3).level, 0.7f);
    EXPECT_FALSE(source.flat);

    const float flatLevels[] = {0.0f, 0.0f, 0.0f, 0.0f};
    // `flat` is kept up to date by the edits: it was false with levels that differ and turns true
    // once all four are 0.
    for (int32_t i = 0; i < 4; ++i) source.setPointLevel(i, flatLevels[i]);
    EXPECT_TRUE(source.flat);
}

TEST_F(EnvelopeTest, ThePointsFormatAndItsRefusals) {
    PlainEnvelope source;
    const EnvelopePoint points[] = {{0.1f, 0.25f, 0.5f, 0.0f}, {0.2f, 1.0f, -0.5f, 0.0f}, {0.3f, 0.0f, 0.0f, 0.0f}};
    // Four bytes of header and 16 for each point, which is four floats. The first header byte is
    // the version.
    uint8_t bytes[4 + 16 * 3];
    EnvelopePointsFormat::write(points, 3, bytes);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(source.setParameterDataBytes(MultiPointEnvelope::kPointsId, bytes, sizeof bytes), 0);
    ASSERT_EQ(source.pointCount(), 3);
    EXPECT_EQ(source.point(1).curve, -0.5f);
    EXPECT_EQ(source.point(2).level, 0.0f);

    // Version 1: doubles, here byte-swapped.
    uint8_t old[4 + 32 * 2] = {1, 1, 0, 0};
    const double fields[8] = {0.5, 0.75, 0.0, 0.0, 0.25, 0.0, 0.0, 0.0};
    for (int32_t f = 0; f < 8; ++f) {
        // The bytes are swapped in an integer, so a swapped pattern is never handled as a double
        // on the way.
        uint64_t bits;
        std::memcpy(&bits, &fields[f], 8);
        bits = __builtin_bswap64(bits);
        std::memcpy(old + 4 + 8 * f, &bits, 8);
    }
    EXPECT_EQ(source.setParameterDataBytes(MultiPointEnvelope::kPointsId, old, sizeof old), 0);
    ASSERT_EQ(source.pointCount(), 2);
    EXPECT_EQ(source.point(0).level, 0.75f);

    // The three refusals are an unknown version, data shorter than the header and an id that
    // carries no points. They all leave the two points read before in place.
    uint8_t refused[sizeof bytes];
    std::memcpy(refused, bytes, sizeof bytes);
    refused[0] = 3;
    EXPECT_EQ(source.setParameterDataBytes(MultiPointEnvelope::kPointsId, refused, sizeof refused), -1);
    EXPECT_EQ(source.setParameterDataBytes(MultiPointEnvelope::kPointsId, bytes, 2), -1);
    EXPECT_EQ(source.setParameterDataBytes(MultiPointEnvelope::kSyncId, bytes, sizeof bytes), -1);
    EXPECT_EQ(source.pointCount(), 2);

    // Has room for five points at most, so six are refused as a whole instead of being cut off,
    // and the four it started with remain.
    MultiPointEnvelopeN<5, 5, false> small;
    std::vector<uint8_t> six(4 + 16 * 6, 0);
    six[0] = 2;
    EXPECT_EQ(small.setParameterDataBytes(MultiPointEnvelope::kPointsId, six.data(), int32_t(six.size())), -1);
    EXPECT_EQ(small.pointCount(), 4);

    Brimvale::FMemoryStream stream(bytes, sizeof bytes);
    source.setParameterData(MultiPointEnvelope::kPointsId, &stream);
    EXPECT_EQ(source.pointCount(), 3);
    // Each comparison gets a new stream that stands at the beginning, since reading one moves its
    // position.
    Brimvale::FMemoryStream same(bytes, sizeof bytes);
    EXPECT_TRUE(source.isParameterDataEqual(MultiPointEnvelope::kPointsId, &same));
    // Only the first level changes, from 0.25 to 0.3, which is enough to make the data unequal.
    source.setPoint(0, 0.1f, 0.3f, 0.5f);
    Brimvale::FMemoryStream differs(bytes, sizeof bytes);
    EXPECT_FALSE(source.isParameterDataEqual(MultiPointEnvelope::kPointsId, &differs));
}

TEST_F(EnvelopeTest, ThePointsValueRoundTripsAndKeepsItsDefaults) {
    auto* type = static_cast<ParameterTypeEnvelopePoints*>(envelopeParameterTable().find(50)->type);
    // The value made by createValue belongs to the caller, who gives it back with release at the
    // end.
    auto* value = static_cast<UEnvelopePointsValue*>(type->createValue());
    ASSERT_EQ(value->content().points.size(), 4u);
    EXPECT_EQ(value->content().points[1].duration, 0.25f);
    EXPECT_EQ(value->getDataSize(), 4 + 16 * 4);
    std::vector<uint8_t> bytes(size_t(value->getDataSize()));
    ASSERT_TRUE(value->getData(bytes.data()));

    // Comes from a type with other default points, so the equality below can only come from the
    // data handed over.
    auto* flat = static_cast<UEnvelopePointsValue*>(flatEnvelopePointsType()->createValue());
    EXPECT_EQ(flat->content().points[0].duration, 0.1f);
    EXPECT_EQ(flat->content().points[1].level, 0.0f);
    EXPECT_TRUE(flat->setData(bytes.data(), int32_t(bytes.size())));
    EXPECT_EQ(flat->compareValue(value), 0);
    // An unknown version is refused, and the value keeps the content it had, as the comparison
    // shows.
    bytes[0] = 9;
    EXPECT_FALSE(flat->setData(bytes.data(), int32_t(bytes.size())));
    EXPECT_EQ(flat->compareValue(value), 0);
    value->release();
    flat->release();

    auto* modeType = static_cast<ParameterTypeMPEMode*>(envelopeParameterTable().find(3)->type);
    auto* mode = static_cast<UValueMPEMode*>(modeType->createValue());
    EXPECT_EQ(mode->getIntMax(), 3);
    // The sample loop is the last of the four modes, so hiding it lowers the largest index from 3
    // to 2 and leaves the others where they are.
    mode->hideSampleLoop = true;
    EXPECT_EQ(mode->getIntMax(), 2);
    mode->release();
}

TEST_F(EnvelopeTest, SeekingAndRestart) {
    PlainEnvelope source;
    const EnvelopePoint points[] = {{0.1f, 0.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 0.0f, 0.0f}, {0.2f, 0.5f, 0.0f, 0.0f},
                                    {0.0f, 0.0f, 0.0f, 0.0f}};
    source.setPoints(points, 4);
    start(source);
    // Seeking counts in ticks: 75 is the middle of the 150-tick attack.
    voice.seek(75.0, false); // a zero start level is not interpolated
    EXPECT_EQ(voice.value, 0.0);
    EXPECT_EQ(voice.index, 0);
    voice.seek(75.0, true);
    EXPECT_NEAR(voice.value, 0.5, 1e-6);
    // 150 ticks into the second segment, which is half of its 300: the level is halfway between 1
    // and 0.5.
    voice.seek(300.0, false);
    EXPECT_EQ(voice.index, 1);
    EXPECT_NEAR(voice.value, 0.75, 1e-6);
    // Far beyond tick 450. Without a release a seek does not go past the sustain point but stops
    // on it.
    voice.seek(10000.0, false);
    EXPECT_EQ(voice.state, EnvelopeVoice::kSustaining);
    EXPECT_EQ(voice.value, 0.5);

    EXPECT_NEAR(voice.restart(75.0), 0.5f, 1e-6f);
    EXPECT_EQ(voice.time, 0.0);
    voice.seekPastFirstSegment();
    EXPECT_EQ(voice.index, 1);
    EXPECT_NEAR(voice.value, 1.0, 1e-6);
}

TEST_F(EnvelopeTest, RenderingManyTicksEqualsSingleTicks) {
    PlainEnvelope source;
    const EnvelopePoint points[] = {{0.05f, 0.0f, 0.6f, 0.0f}, {0.1f, 1.0f, -0.4f, 0.0f}, {0.1f, 0.3f, 0.0f, 0.0f},
                                    {0.0f, 0.0f, 0.0f, 0.0f}};
    source.setPoints(points, 4);
    start(source);
    std::vector<float> single = ticks(voice, 400);
    // The same voice starts over, so this also shows that nothing of the first run is left behind.
    start(source);
    std::vector<float> many(400);
    voice.render(many.data(), 400);
    // Exact equality is meant: the size of a render call must not change the arithmetic, not even
    // by rounding.
    EXPECT_EQ(single, many);
    for (float v : single) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_NEAR(single[75], source.valueAt(0.05), 1e-3);  // end of the curved attack
    // Tick 150 is the middle of the second segment, which runs from tick 75 to 225.
    EXPECT_NEAR(single[150], source.valueAt(0.1), 0.02);  // inside the curved decay
}

TEST_F(EnvelopeTest, ParametersSetFlagsAndValues) {
    PlainEnvelope e;
    EXPECT_EQ(e.sustainIndex, 2u);
    e.setParameter(MultiPointEnvelope::kSustainIndexId, envelopeNormalized(20, 3));
    EXPECT_EQ(e.sustainIndex, 3u);
    e.setParameter(MultiPointEnvelope::kModeId, envelopeNormalized(3, 3));
    EXPECT_EQ(e.mode(), MultiPointEnvelope::kSampleLoopMode);
    // The modes are bits in `flags`; mode 0 is the one with none of them set, so the bits of the
    // mode before must be cleared.
    e.setParameter(MultiPointEnvelope::kModeId, envelopeNormalized(3, 0));
    EXPECT_EQ(e.flags & MultiPointEnvelope::kModeFlags, 0u);
    e.setParameter(MultiPointEnvelope::kInverseId, 1.0);
    EXPECT_TRUE(e.hasFlag(MultiPointEnvelope::kInverse));
    // The parameter is a list whose items stand for other numbers: item 3 is stored as 5.
    e.setParameter(MultiPointEnvelope::kTimeVelocitySegmentsId, envelopeNormalized(33, 3));
    EXPECT_EQ(e.timeVelocitySegments, 5);
    e.setParameter(MultiPointEnvelope::kTimeKeyFollowId, 0.75);
    EXPECT_FLOAT_EQ(e.timeKeyFollow, 1.0f);
    // A float can lie a hair off 60 / 127, and the key must still come out as 60 and not as its
    // neighbour.
    e.setParameter(MultiPointEnvelope::kCenterKeyId, double(float(60.0 / 127.0)));
    EXPECT_EQ(e.centerKey, 60);
    e.playbackPosition = 64.0f;
    // The position is given as a share of 128 points: 64 / 128.
    EXPECT_DOUBLE_EQ(e.getParameter(MultiPointEnvelope::kPlaybackPositionId), 0.5);
    EXPECT_EQ(e.getParameter(MultiPointEnvelope::kSyncId), 0.0);

    // More points than the inline room move to the heap array made at construction.
    for (int32_t i = 0; i < 10; ++i) e.addPoint();
    EXPECT_EQ(e.pointCount(), 14);
    EXPECT_NE(e.heapPoints, nullptr);
    // The indices may come in either order. Between points 1 and 3 lie the durations of points 1
    // and 2, 0.25 + 0.2.
    EXPECT_NEAR(e.durationBetween(3, 1), 0.45, 1e-6);

    // Inverse mirrors the output.
    PlainEnvelope inverse;
    inverse.setParameter(MultiPointEnvelope::kInverseId, 1.0);
    start(inverse);
    // The plain envelope stands at 1 after its immediate start, which mirrored is 0.
    EXPECT_EQ(ticks(voice, 10).back(), 0.0f);
}

} // namespace

namespace {

TEST(EnvelopeSampleLoopTest, TheHoldAfterTheFirstSegmentLetsTheSecondRunOnFromItsStart) {
    MultiPointEnvelopeN<8, 128, false> source;
    const EnvelopePoint points[] = {{0.01f, 0.0f, 0.0f, 0.0f}, {0.1f, 1.0f, 0.0f, 0.0f}, {0.2f, 0.0f, 0.0f, 0.0f},
                                    {0.1f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    source.setPoints(points, 5);
    source.sustainIndex = 3;
    source.setParameter(MultiPointEnvelope::kModeId, sonvar_testing::normalizedOf(envelopeParameterTable(), 3, 3));
    VoiceMPEnvelope copy;
    EnvelopeVoice voice;
    voice.init(copy, &source, kControlRate);
    voice.noteOn(60, 1.0f);
    // The first two segments last 15 + 150 ticks, so after 200 a voice that did not hold at point
    // 1 would already have fallen to 0.
    std::vector<float> out = ticks(voice, 200);
    EXPECT_EQ(out.back(), 1.0f); // held at point 1 after the 15-tick first segment
    voice.setHold(true);         // the owner ends the hold
    out = ticks(voice, 75);
    EXPECT_NEAR(out.front(), 1.0f, 0.02f);
    EXPECT_NEAR(out.back(), 0.5f, 0.02f); // half of segment 1's 150 ticks
}

} // namespace
