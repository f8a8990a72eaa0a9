// The contract every built-in effect keeps: defaults, the setter rule, the parameter
// stream, the mix rule, mono and stereo rendering, sample-rate changes, silence and the
// listening check of a rendered loop.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/Model/Effects/EffectTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro::testing {
namespace {

// Runs the same set of tests over every row of familyRows, so that each effect is held to one
// common behaviour. A row supplies the factory, the expected defaults and the accessors, and the
// tests reach the effect only through these and the shared base class. Many tests depend on the
// order of calls: a setter raises a flag or leaves a mix change pending, and the next rendered
// block takes it up and lowers the flag. That is why short blocks are rendered between the checks,
// even where their sound is of no interest.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 512;

class EffectFamilyContract : public ::testing::TestWithParam<EffectRow> {
protected:
    // The effect comes back with its update and clear flags still raised, because nothing has been
    // rendered yet. A test that wants to observe the flags has to render a block first.
    std::shared_ptr<SNEffectTemplate> makeStereo() const {
        auto e = GetParam().make();
        e->setSampleRate(kRate);
        e->setChannels(2);
        e->setEnabled(true);
        return e;
    }
};

TEST_P(EffectFamilyContract, StartsWithItsDefaultsAndTypeId) {
    const EffectRow& row = GetParam();
    auto e = row.make();
    EXPECT_EQ(e->getId(), row.typeId);
    // Both flags start raised, so that the first block works out its coefficients and clears its
    // state before it produces sound.
    EXPECT_TRUE(e->requireUpdate());
    EXPECT_TRUE(e->requireClear());
    EXPECT_FLOAT_EQ(e->dryWet(), row.defaultDryWet);
    for (const EffectParam& p : row.params)
        EXPECT_FLOAT_EQ(p.get(*e), p.defaultValue) << p.name;
    EXPECT_EQ(e->copy()->getId(), row.typeId) << "a copy is of the same class";
}

TEST_P(EffectFamilyContract, SettersClampAndRaiseTheUpdateFlagOnlyOnAChange) {
    auto e = makeStereo();
    StereoSignal s(64);
    // Rendering lowers the flag that creation raised. Without this block no later check could tell
    // which setter had raised it.
    renderInBlocks(*e, s, 64);
    ASSERT_FALSE(e->requireUpdate());
    for (const EffectParam& p : GetParam().params) {
        p.set(*e, p.get(*e));
        EXPECT_FALSE(e->requireUpdate()) << p.name << " set to its own value";
        // Byte fields hold choices rather than amounts, so they are not clamped to 0..1 and skip
        // the range checks below.
        if (p.byteField) {
            p.set(*e, p.probe);
            EXPECT_EQ(p.get(*e), p.probe) << p.name << " is stored as it is";
            // Some parameters are marked in their row as leaving the flag alone, so the expected
            // value comes from the row.
            EXPECT_EQ(e->requireUpdate(), p.raisesUpdate) << p.name;
            renderInBlocks(*e, s, 64);
            continue;
        }
        p.set(*e, p.get(*e));
        EXPECT_FALSE(e->requireUpdate()) << p.name << " set to its own value";
        p.set(*e, 1.7f);
        EXPECT_FLOAT_EQ(p.get(*e), 1.0f) << p.name;
        EXPECT_EQ(e->requireUpdate(), p.raisesUpdate) << p.name;
        renderInBlocks(*e, s, 64);
        // Comparisons with NaN are false, so a clamp built from two plain comparisons would let it
        // through, and it could then spread through the effect's feedback paths. The setter has to
        // turn it into 0.
        p.set(*e, NAN);
        EXPECT_EQ(p.get(*e), 0.0f) << p.name;
        p.set(*e, -3.0f);
        EXPECT_EQ(p.get(*e), 0.0f) << p.name;
        renderInBlocks(*e, s, 64);
        EXPECT_FALSE(e->requireUpdate());
    }
}

TEST_P(EffectFamilyContract, StreamHoldsDryWetThenEachParameterInOrder) {
    const EffectRow& row = GetParam();
    auto e = row.make();
    e->setDryWet(0.3f);
    std::string expected = floatBytes(0.3f);
    // The float parameters get 0.1, 0.15, 0.2 and so on, all different from one another, so two
    // parameters swapped in the stream would show up in the bytes.
    float value = 0.1f;
    for (const EffectParam& p : row.params) {
        if (p.byteField) {
            p.set(*e, p.probe);
            // A byte field takes one byte in the stream and a float takes four. StereoWidth, with
            // one byte field and six floats after the dry/wet value, therefore writes 4 + 1 + 24 =
            // 29 bytes.
            expected += char(uint8_t(p.probe));
        } else {
            p.set(*e, value);
            expected += floatBytes(value);
            value += 0.05f;
        }
    }
    EXPECT_EQ(paramBytes(*e), expected);

    auto copy = row.make();
    // The extra bytes stand for whatever follows in a longer stream. Reading has to stop after the
    // last parameter, without treating them as values or as an error.
    std::stringstream in(expected + "trailing bytes");
    copy->setParams(in);
    EXPECT_EQ(paramBytes(*copy), expected);
}

TEST_P(EffectFamilyContract, ShortStreamAppliesOnlyTheValuesItHolds) {
    const EffectRow& row = GetParam();
    const EffectParam& first = row.params.front();
    const float probe = first.byteField ? first.probe : 0.123f;
    std::string bytes =
        floatBytes(0.25f) + (first.byteField ? std::string(1, char(uint8_t(probe))) : floatBytes(probe));
    // Three of the four bytes of a float must leave that parameter at its default. If the second
    // parameter is a byte field, nothing is added, since each of these bytes would be a complete
    // value for it.
    if (row.params.size() > 1 && !row.params[1].byteField) bytes += "\x01\x02\x03"; // a torn float
    auto e = row.make();
    std::stringstream in(bytes);
    e->setParams(in);
    EXPECT_FLOAT_EQ(e->dryWet(), 0.25f);
    EXPECT_FLOAT_EQ(first.get(*e), probe);
    for (size_t i = 1; i < row.params.size(); ++i)
        EXPECT_FLOAT_EQ(row.params[i].get(*e), row.params[i].defaultValue) << row.params[i].name;
}

TEST_P(EffectFamilyContract, DryMixWithAnUnchangedMixLeavesTheBlockBitIdentical) {
    auto e = makeStereo();
    // Playing the loop first fills delay lines, filters and envelopes, so any wet signal that
    // leaked into the dry mix would be there to be noticed.
    StereoSignal warm = makeTestLoop(kRate, 0.2f);
    renderInBlocks(*e, warm, kBlock);
    e->setDryWet(0.0f);
    StereoSignal ramp = makeTestLoop(kRate, 0.05f);
    renderBlock(*e, ramp, 0, kBlock); // the mix moves to dry in this block
    const StereoSignal input = makeTestLoop(kRate, 0.5f);
    StereoSignal s = input;
    renderInBlocks(*e, s, kBlock);
    // The vectors are compared for equality, not nearness, so even a multiplication that rounds
    // the last bit would fail.
    EXPECT_EQ(s.left, input.left);
    EXPECT_EQ(s.right, input.right);
}

TEST_P(EffectFamilyContract, ZeroLengthBlockCompletesAPendingMixChange) {
    auto e = makeStereo();
    StereoSignal warm = makeTestLoop(kRate, 0.1f);
    renderInBlocks(*e, warm, kBlock);
    e->setDryWet(0.0f);
    float* none[2] = {warm.left.data(), warm.right.data()};
    // A block of no frames touches no sample but still has to take over the new mix. The next
    // block then starts fully dry, where it would otherwise still contain part of the change.
    e->renderBuffer(none, 0);
    const StereoSignal input = makeTestLoop(kRate, 0.1f);
    StereoSignal s = input;
    renderInBlocks(*e, s, kBlock);
    EXPECT_EQ(s.left, input.left);
    EXPECT_EQ(s.right, input.right);
}

TEST_P(EffectFamilyContract, RendersMonoInTheFirstBufferOnly) {
    auto e = makeStereo();
    e->setChannels(1);
    StereoSignal s = makeTestLoop(kRate, 0.5f);
    // With one channel the second buffer does not belong to the effect, although a pointer to it
    // may be passed. The copy shows that it was left alone.
    const std::vector<float> right = s.right;
    renderInBlocks(*e, s, kBlock);
    EXPECT_EQ(s.right, right);
    EXPECT_TRUE(std::isfinite(peakOf(s, 0, s.frames())));
}

TEST_P(EffectFamilyContract, FollowsASampleRateChangeWithoutAllocatingWhileRendering) {
    auto e = makeStereo();
    StereoSignal a = makeTestLoop(kRate, 0.3f);
    renderInBlocks(*e, a, kBlock);
    e->setSampleRate(96000.0f);
    EXPECT_TRUE(e->requireUpdate());
    EXPECT_TRUE(e->requireClear());
    // The loop is built before the counter starts, because filling its vectors allocates memory.
    StereoSignal b = makeTestLoop(96000.0f, 0.5f);
    {
        // Counts allocations only within this scope. The rate change itself lies outside it and
        // may allocate larger buffers; rendering at the new rate may not.
        ThreadAllocationCount count;
        renderInBlocks(*e, b, kBlock);
        EXPECT_EQ(count.total(), 0u);
    }
    EXPECT_FALSE(e->requireUpdate());
    EXPECT_FALSE(e->requireClear());
    EXPECT_TRUE(std::isfinite(peakOf(b, 0, b.frames())));
    EXPECT_GT(peakOf(b, 0, b.frames()), 0.01f);
}

TEST_P(EffectFamilyContract, RenderedLoopIsCleanAndDiesAwayInSilence) {
    const EffectRow& row = GetParam();
    auto e = makeStereo();
    constexpr float kLoopSeconds = 2.0f;
    StereoSignal s = makeTestLoop(kRate, kLoopSeconds);
    const size_t loopEnd = s.frames();
    // Thirty seconds leave room for the longest echoes and reverb tails to fade at the default
    // settings.
    s.appendSilence(size_t(kRate * 30.0f));
    renderInBlocks(*e, s, kBlock);

    // The file for listening holds the two seconds of the loop and the first two seconds of the
    // tail.
    StereoSignal heard(size_t(kRate * 4.0f));
    std::copy_n(s.left.begin(), heard.frames(), heard.left.begin());
    std::copy_n(s.right.begin(), heard.frames(), heard.right.begin());
    writeWav(renderFolder() / (row.name + ".wav"), heard, uint32_t(kRate));

    const float peak = peakOf(s, 0, s.frames());
    ASSERT_TRUE(std::isfinite(peak));
    // The range reaches one second past the loop, since echoes and reverb can still build up after
    // the input has stopped.
    EXPECT_LE(peakOf(s, 0, loopEnd + size_t(kRate)), row.peakLimit);
    EXPECT_GT(peakOf(s, 0, loopEnd), 0.01f);
    EXPECT_LT(peakOf(s, s.frames() - size_t(kRate), s.frames()), 1e-4f);
    // A decaying tail passes through the subnormal range on its way to zero, where arithmetic is
    // much slower on many processors. The effects have to keep such values out of their output.
    EXPECT_FALSE(hasSubnormal(s, loopEnd, s.frames()));
    EXPECT_TRUE(e->isSilent());
}

TEST_P(EffectFamilyContract, SilentInputStaysSilent) {
    auto e = makeStereo();
    StereoSignal s(size_t(kRate * 2.0f));
    renderInBlocks(*e, s, kBlock);
    EXPECT_TRUE(e->isSilent());
    // The limit is not exactly zero, because a small offset added inside an effect may leave a
    // trace in the output.
    EXPECT_LT(peakOf(s, 0, s.frames()), 1e-6f) << "at most the residue of the denormal offset";
}

// The row's name becomes part of each test's name, so it has to be unique and, by GoogleTest's
// rules, free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(BuiltInEffects, EffectFamilyContract, ::testing::ValuesIn(familyRows()),
                         [](const ::testing::TestParamInfo<EffectRow>& info) { return info.param.name; });

} // namespace
} // namespace tonaro::testing
