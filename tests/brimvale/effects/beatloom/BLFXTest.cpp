/*
 * Drives the effect from outside as a host would: create it, activate, queue parameter changes,
 * process blocks, shut down. Calls that need a component are expected to answer 0, -1 or null
 * until activate() has run, while queueing works before that. Changes wait in a pending list that
 * a successful block empties, so tests read that list with pending() before processing. Each test
 * builds its own Effect, whose destruction also has to bring the shared TimeStretch instance count
 * back to 0.
 */
#include "brimvale/effects/beatloom/BLFX.h"

#if defined(BRIMVALE_SIDE_APP)

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brimvale/effects/beatloom/BLFXSingleComponent.h"
#include "brimvale/effects/beatloom/TimeStretch.h"
#include "brimvale/sdk/host/IParamValueQueue.h"

namespace {

using Brimvale::BLFX;
using Brimvale::IBLFX;
namespace Kmx = Brimvale::Kmx;

struct Point {
    uint32_t id;
    int32_t offset;
    double value;
};

// Flattens the queues into one list, queue by queue and then point by point, so the order is by
// queue and not by sample offset. Only reads: the changes still wait for the next block
// afterwards.
std::vector<Point> pending(BLFX& effect) {
    std::vector<Point> points;
    Kmx::ParameterChanges& changes = effect.pendingChanges();
    for (int32_t q = 0; q < changes.queueCount(); ++q) {
        Kmx::IParamValueQueue* queue = changes.queueAt(q);
        for (int32_t p = 0; p < queue->pointCount(); ++p) {
            Point point{queue->parameterId(), 0, 0.0};
            queue->point(p, point.offset, point.value);
            points.push_back(point);
        }
    }
    return points;
}

// Owns one effect for the length of a test. The factory's result is cast down to BLFX because the
// tests also need component(), pendingChanges() and processContext().
struct Effect {
    Effect() : fx(static_cast<BLFX*>(Brimvale::createBlFxAudioEffect())) {}
    std::unique_ptr<BLFX> fx;
};

// Runs one block of constant input and returns the effect's answer. The arrays hold two channel
// pointers whatever counts are passed, so a count above 2 is usable only where the effect must
// refuse it before touching the channels.
int32_t processStereo(BLFX& fx, int32_t inputs = 2, int32_t outputs = 2, int32_t frames = 64) {
    const auto n = static_cast<size_t>(frames);
    std::vector<float> a(n, 0.1f), b(n, 0.1f), c(n), d(n);
    float* ins[] = {a.data(), b.data()};
    float* outs[] = {c.data(), d.data()};
    return fx.process(ins, inputs, outs, outputs, frames);
}

TEST(BLFX, CreatedInactiveAnswersMissingComponent) {
    Effect e;
    ASSERT_NE(e.fx, nullptr);
    EXPECT_FALSE(e.fx->isActive());
    EXPECT_EQ(e.fx->component(), nullptr);
    EXPECT_EQ(processStereo(*e.fx), 0);
    EXPECT_EQ(e.fx->parameterCount(), 0);
    // All bits set stands for "no parameter", since 0 could be mistaken for an id.
    EXPECT_EQ(e.fx->parameterIdAt(0), uint32_t(-1));
    char title[16];
    EXPECT_EQ(e.fx->copyParameterTitle(2000, title, sizeof title), 0);
    EXPECT_EQ(e.fx->stepCount(2000), -1);
    EXPECT_EQ(e.fx->valueText(2000, 0.0), nullptr);
    EXPECT_EQ(e.fx->parameterTitle(2000), nullptr);
    EXPECT_EQ(e.fx->defaultValue(2000), 0.0);
    EXPECT_EQ(e.fx->latencySamples(), 0u);
    EXPECT_EQ(e.fx->setMaxSamplesPerBlock(256), 0);
    EXPECT_EQ(e.fx->setGridSize(2), 0);
    EXPECT_EQ(e.fx->triggerEffectGroup1(0, 1), 0);
    EXPECT_EQ(e.fx->queueParameterChange(4242, 0, 0.5), 1); // any id is accepted
    // Shutting down with nothing active still counts as success.
    EXPECT_EQ(e.fx->shutdown(), 1);
    EXPECT_STREQ(e.fx->versionString(), "1.0.11");
}

TEST(BLFX, ActivateShutdownAndReprepare) {
    Effect e;
    EXPECT_EQ(e.fx->activate(), 1);
    EXPECT_TRUE(e.fx->isActive());
    // A repeated activate() also answers 1. The instance count of 2 further down shows that it
    // leaves no second set of stretchers behind.
    EXPECT_EQ(e.fx->activate(), 1);
    EXPECT_EQ(e.fx->latencySamples(), uint32_t(Brimvale::Beatloom::BLFXSingleComponent::kStretchFrame));
    EXPECT_EQ(e.fx->processContext().state & Kmx::ProcessContext::kTempoValid,
              Kmx::ProcessContext::kTempoValid);
    EXPECT_EQ(processStereo(*e.fx), 1);
    // A new block size and a new sample rate are both taken while active, and processing goes on
    // without another activate().
    EXPECT_EQ(e.fx->setMaxSamplesPerBlock(256), 1);
    e.fx->setSampleRate(48000.0);
    EXPECT_EQ(processStereo(*e.fx), 1);
    // The counter is shared by the whole process, so the exact figure holds only if no other
    // effect or component is alive at this point.
    EXPECT_EQ(Brimvale::Beatloom::TimeStretch::instanceCount(), 2);
    EXPECT_EQ(e.fx->shutdown(), 1);
    EXPECT_FALSE(e.fx->isActive());
    EXPECT_EQ(Brimvale::Beatloom::TimeStretch::instanceCount(), 0);
    EXPECT_EQ(processStereo(*e.fx), 0);
    EXPECT_EQ(e.fx->activate(), 1); // again after shutdown
    EXPECT_EQ(processStereo(*e.fx), 1);
}

TEST(BLFX, DestroyingAnActiveEffectEndsItsComponent) {
    {
        // The inner braces destroy the effect while it is still active and without shutdown(), so
        // its destructor has to release the component.
        Effect e;
        ASSERT_EQ(e.fx->activate(), 1);
        EXPECT_EQ(Brimvale::Beatloom::TimeStretch::instanceCount(), 2);
    }
    EXPECT_EQ(Brimvale::Beatloom::TimeStretch::instanceCount(), 0);
}

TEST(BLFX, ProcessChecksChannelCountsAndEmptiesQueueAfterEachBlock) {
    Effect e;
    e.fx->activate();
    // Id 2001 is the parameter titled "Bypass"; its value shows up in the component only once a
    // block has been accepted.
    e.fx->queueParameterChange(2001, 0, 1.0);
    // One input or three outputs is refused. The point queued above must survive both refusals, or
    // a change would be lost with a block that never ran.
    EXPECT_EQ(processStereo(*e.fx, 1, 2), 0);
    EXPECT_EQ(processStereo(*e.fx, 2, 3), 0);
    EXPECT_EQ(pending(*e.fx).size(), 1u); // kept for the next call
    EXPECT_EQ(processStereo(*e.fx), 1);
    EXPECT_TRUE(pending(*e.fx).empty());
    EXPECT_TRUE(e.fx->component()->bypassed());
}

TEST(BLFX, ContextStateWordsFollowPlayingAndCycle) {
    struct Case {
        bool playing, cycle;
        uint32_t state;
    };
    // Against the stopped state 0x2E00, playing adds 0x0002 and an active cycle adds 0x1004, so
    // both together give 0x2E00 + 0x1006 = 0x3E06.
    const Case cases[] = {
        {false, false, 0x2E00}, {true, false, 0x2E02}, {false, true, 0x3E04}, {true, true, 0x3E06}};
    for (const Case& c : cases) {
        Effect e;
        e.fx->activate();
        e.fx->setPlaying(c.playing);
        e.fx->setCycleActive(c.cycle);
        e.fx->setTempo(90.0);
        e.fx->setTimeSignature(3, 4);
        e.fx->setProjectTimeMusic(5.0);
        e.fx->setBarPositionMusic(3.0);
        e.fx->setCycleStartMusic(1.0);
        e.fx->setCycleEndMusic(9.0);
        processStereo(*e.fx);
        // Read after a block, so the values set above must also have come through processing
        // unchanged.
        const Kmx::ProcessContext& context = e.fx->processContext();
        EXPECT_EQ(context.state, c.state);
        EXPECT_EQ(context.tempo, 90.0);
        // No rate was set in this test, so this is the one the effect starts with.
        EXPECT_EQ(context.sampleRate, 44100.0);
        EXPECT_EQ(context.timeSigNumerator, 3);
        EXPECT_EQ(context.projectTimeMusic, 5.0);
        EXPECT_EQ(context.barPositionMusic, 3.0);
        EXPECT_EQ(context.cycleStartMusic, 1.0);
        EXPECT_EQ(context.cycleEndMusic, 9.0);
    }
}

TEST(BLFX, GridAndGroupTriggersQueueTheirEntries) {
    struct Case {
        const char* name;
        // A pointer to an interface method lets one table cover all four group calls, which share
        // this signature.
        int32_t (IBLFX::*call)(int32_t, int32_t);
        int32_t index, on;
        int32_t answer;
        std::vector<std::pair<uint32_t, double>> queued;
    };
    // A trigger queues index / highest index under 3000 + group number. Group 3 accepts 0 to 3, so
    // index 1 gives 1/3; group 4 accepts 0 to 2, so index 1 gives 0.5; groups 1 and 2 divide by 7.
    // Off queues 0.0 whatever the index, the same value as index 0 switched on. An index out of
    // range answers 0 and queues nothing.
    const Case cases[] = {
        {"group 3 on", &IBLFX::triggerEffectGroup3, 1, 1, 1, {{3003, 1.0 / 3}}},
        {"group 3 off", &IBLFX::triggerEffectGroup3, 1, 0, 1, {{3003, 0.0}}},
        {"group 3 index 0", &IBLFX::triggerEffectGroup3, 0, 1, 1, {{3003, 0.0}}},
        {"group 3 index 4", &IBLFX::triggerEffectGroup3, 4, 1, 0, {}},
        {"staccato", &IBLFX::triggerEffectGroup4, 1, 1, 1, {{3004, 0.5}}},
        {"mute", &IBLFX::triggerEffectGroup4, 2, 1, 1, {{3004, 1.0}}},
        {"group 4 index 3", &IBLFX::triggerEffectGroup4, 3, 1, 0, {}},
        {"tapestop 2", &IBLFX::triggerEffectGroup1, 7, 1, 1, {{3001, 1.0}}},
        {"backspin", &IBLFX::triggerEffectGroup1, 1, 1, 1, {{3001, 1.0 / 7}}},
        {"slur 4", &IBLFX::triggerEffectGroup2, 7, 1, 1, {{3002, 1.0}}},
        {"stutter 4", &IBLFX::triggerEffectGroup2, 3, 1, 1, {{3002, 3.0 / 7}}},
        {"group 2 index -1", &IBLFX::triggerEffectGroup2, -1, 1, 0, {}},
    };
    for (const Case& c : cases) {
        Effect e;
        e.fx->activate();
        EXPECT_EQ(((*e.fx).*c.call)(c.index, c.on), c.answer) << c.name;
        const std::vector<Point> points = pending(*e.fx);
        // Has to stop the test on a mismatch, because the loop below indexes c.queued by the size
        // of points. For refused calls it also proves that the queue stayed empty.
        ASSERT_EQ(points.size(), c.queued.size()) << c.name;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].id, c.queued[i].first) << c.name;
            EXPECT_EQ(points[i].offset, 0) << c.name;
            EXPECT_DOUBLE_EQ(points[i].value, c.queued[i].second) << c.name;
        }
    }
}

TEST(BLFX, GridSizeQueuesItsEntry) {
    Effect e;
    e.fx->activate();
    // Valid sizes run from 0 to 3, queued as size / 3, so 2 becomes 2/3. The values just outside
    // are refused and must leave no point behind.
    EXPECT_EQ(e.fx->setGridSize(4), 0);
    EXPECT_EQ(e.fx->setGridSize(-1), 0);
    EXPECT_TRUE(pending(*e.fx).empty());
    EXPECT_EQ(e.fx->setGridSize(2), 1);
    const std::vector<Point> points = pending(*e.fx);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].id, 2000u);
    EXPECT_DOUBLE_EQ(points[0].value, 2.0 / 3);
}

TEST(BLFX, SameIdAndOffsetKeepsTheLaterValue) {
    Effect e;
    e.fx->activate();
    // Two points at one offset would leave the outcome open, so the second replaces the first
    // instead of being added.
    e.fx->queueParameterChange(3002, 5, 0.25);
    e.fx->queueParameterChange(3002, 5, 0.75);
    const std::vector<Point> points = pending(*e.fx);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].value, 0.75);
}

TEST(BLFX, ParametersByIndexIdAndTitle) {
    Effect e;
    e.fx->activate();
    EXPECT_EQ(e.fx->parameterCount(), 25);
    EXPECT_EQ(e.fx->parameterIdAt(0), 2000u);
    // With 25 parameters the last index is 24; index 25 gives the "no parameter" id.
    EXPECT_EQ(e.fx->parameterIdAt(24), 2001u);
    EXPECT_EQ(e.fx->parameterIdAt(25), uint32_t(-1));
    EXPECT_STREQ(e.fx->parameterTitle(1018), "FX Button 18");
    EXPECT_EQ(e.fx->parameterTitle(4242), nullptr);
    // The normalized value picks a step: 6/7 is step 6 of 0 to 7 in effect group 2.
    EXPECT_STREQ(e.fx->valueText(3002, 6.0 / 7), "Slur 2");
    EXPECT_EQ(e.fx->valueText(4242, 0.0), nullptr);
    // Two steps mean three values, 0, 0.5 and 1, which matches the indices 0 to 2 accepted by
    // triggerEffectGroup4.
    EXPECT_EQ(e.fx->stepCount(3004), 2);
    EXPECT_EQ(e.fx->stepCount(4242), -1);
    // The default is held as a float and then widened. It differs from the double 2.0 / 3 by about
    // 2e-8, too much for EXPECT_DOUBLE_EQ, so the expected value is rounded the same way.
    EXPECT_DOUBLE_EQ(e.fx->defaultValue(2000), double(2.0f / 3.0f));
    EXPECT_DOUBLE_EQ(e.fx->defaultValueByTitle("Grid Size"), double(2.0f / 3.0f));
    // An unknown title answers 0.0, which a caller can't tell from a real default of 0.
    EXPECT_EQ(e.fx->defaultValueByTitle("Nothing"), 0.0);
    EXPECT_DOUBLE_EQ(e.fx->normalizedValue(2000), double(2.0f / 3.0f));

    // Setting by title goes through the same pending queue as other changes. The unknown title is
    // refused, so a single point remains.
    EXPECT_EQ(e.fx->setParameterByTitle("Bypass", 1.0), 1);
    EXPECT_EQ(e.fx->setParameterByTitle("Nothing", 1.0), 0);
    const std::vector<Point> points = pending(*e.fx);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].id, 2001u);
    EXPECT_EQ(points[0].value, 1.0);
}

TEST(BLFX, CopiesTitlesWithinTheCapacity) {
    Effect e;
    e.fx->activate();
    struct Case {
        size_t capacity;
        int32_t answer;
        std::string copied;
    };
    // The capacity includes the terminating zero: 6 leaves room for the five letters "Effec", and
    // 1 for the terminator alone. Capacity 0 answers 0 and must not write at all, which the
    // "untouched" text shows.
    const Case cases[] = {{256, 1, "Effect Group 2"}, {6, 1, "Effec"}, {1, 1, ""}, {0, 0, "untouched"}};
    for (const Case& c : cases) {
        char buffer[256] = "untouched";
        EXPECT_EQ(e.fx->copyParameterTitle(3002, buffer, c.capacity), c.answer) << c.capacity;
        EXPECT_EQ(std::string(buffer), c.copied) << c.capacity;
    }
    char buffer[8];
    EXPECT_EQ(e.fx->copyParameterTitle(4242, buffer, sizeof buffer), 0);
}

} // namespace

#endif // BRIMVALE_SIDE_APP
