// The control audit's comparison: a rendering stops early only once its change is heard, so an
// audit that stops early judges every control as one that renders to the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/ControlAudit.h"

namespace tonaro::test {
namespace {

constexpr size_t kBlock = 4;
constexpr size_t kBlocks = 5;
constexpr size_t kFrames = kBlock * kBlocks;

/** Both channels, the left one first, of a steady level `level` on the left and half on the right. */
std::vector<float> steady(float level) {
    std::vector<float> both(2 * kFrames, level);
    std::fill(both.begin() + long(kFrames), both.end(), level / 2);
    return both;
}

/** Hands `both` to `sink` block by block until it stops; answers the blocks handed over. */
size_t feed(const std::vector<float>& both, const BlockSink& sink, size_t frames = kFrames) {
    size_t blocks = 0;
    for (size_t at = 0; at < frames; at += kBlock) {
        ++blocks;
        if (!sink(both.data() + at, both.data() + kFrames + at, kBlock)) break;
    }
    return blocks;
}

/** The RMS of the difference over the RMS of the reference, of whole renderings. */
double wholeChange(const std::vector<float>& rendering, const std::vector<float>& reference) {
    double difference = 0.0, level = 0.0;
    for (size_t i = 0; i < reference.size(); ++i) {
        difference += double(rendering[i] - reference[i]) * double(rendering[i] - reference[i]);
        level += double(reference[i]) * double(reference[i]);
    }
    return std::sqrt(difference / level);
}

TEST(ChangeMeter, StopsARenderingOnlyOnceItsChangeIsHeardAndMeasuresTheRestWhole) {
    const std::vector<float> reference = steady(0.5f);
    struct Case {
        const char* name;
        size_t changedFrame; // one left sample moved by `by`
        float by;
        size_t blocksRendered;
        bool heard;
    };
    const Case cases[] = {
        {"unchanged", 0, 0.0f, kBlocks, false},
        {"below the threshold", 0, 1e-4f, kBlocks, false},
        {"heard in the first block", 1, 0.1f, 1, true},
        {"heard only in the last block", kFrames - 1, 0.1f, kBlocks, true},
    };
    for (const Case& c : cases) {
        std::vector<float> rendering = reference;
        rendering[c.changedFrame] += c.by;
        ChangeMeter meter(reference);
        EXPECT_EQ(feed(rendering, meter.untilHeard()), c.blocksRendered) << c.name;
        meter.ended();
        EXPECT_EQ(meter.heard(), c.heard) << c.name;
        EXPECT_EQ(meter.heard(), wholeChange(rendering, reference) >= kAudibleChange) << c.name;
        if (c.blocksRendered == kBlocks)
            EXPECT_NEAR(meter.change(), wholeChange(rendering, reference), 1e-12) << c.name;
    }
}

TEST(ChangeMeter, ARenderingOfAnotherLengthCountsAsChanged) {
    const std::vector<float> reference = steady(0.5f);
    ChangeMeter shorter(reference);
    feed(reference, shorter.untilHeard(), kFrames - kBlock);
    shorter.ended();
    EXPECT_EQ(shorter.change(), 1.0);

    ChangeMeter longer(reference);
    feed(reference, longer.untilHeard());
    longer.add(reference.data(), reference.data(), 1);
    EXPECT_EQ(longer.change(), 1.0);
}

TEST(ControlAudit, ListsTheControlsThatChangeNothingWhereverTheirChangeWouldFall) {
    const std::vector<float> reference = steady(0.5f);
    // A control is rendered by moving one sample by its setting at `frame`.
    auto control = [&](const std::string& name, size_t frame) {
        return AuditedControl{name, {0.0, 0.1}, [&reference, frame](double setting, const BlockSink& sink) {
                                  std::vector<float> rendering = reference;
                                  rendering[frame] += float(setting);
                                  feed(rendering, sink);
                              }};
    };
    const std::vector<AuditedControl> controls = {
        control("early", 0),
        control("late", kFrames - 1),
        {"silent", {0.0, 1.0}, [&reference](double, const BlockSink& sink) { feed(reference, sink); }},
        {"excused", {1.0}, [&reference](double, const BlockSink& sink) { feed(reference, sink); }}};
    const std::vector<std::string> silent = silentControls(reference, controls, {{"excused", "by design"}});
    ASSERT_EQ(silent.size(), 1u) << joined(silent);
    EXPECT_EQ(silent[0], "silent: largest change -999 dB");
}

} // namespace
} // namespace tonaro::test
