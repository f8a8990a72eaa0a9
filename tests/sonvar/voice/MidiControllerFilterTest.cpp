/*
 * Runs a monitor through MidiControllerFilter and checks that a filtered controller reads as its
 * neutral value while other controllers follow the source. Each test sets a parameter, lets
 * ensureMonitor create the filter's own monitor where one is wanted, then passes a monitor pointer
 * to filterMonitor. That call may redirect the pointer, so the tests aim it at the source again
 * before a further call that could be affected.
 */
#include <gtest/gtest.h>

#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/voice/MidiControllerFilter.h"

namespace {

using Sonvar::MIDIMonitor;
using Sonvar::MidiControllerFilter;

TEST(MidiControllerFilterTest, FilteredControllersHoldTheirNeutralValues) {
    struct Case {
        int32_t id;
        int32_t controller;
        float neutral;
    };
    for (const Case& c : {Case{1, 129, 0.0f}, Case{2, 1, 0.0f}, Case{3, 128, 0.0f}, Case{4, 67, 0.0f}, Case{5, 7, 1.0f},
                          Case{6, 11, 1.0f}, Case{7, 10, 0.5f}, Case{8, 4, 0.0f}, Case{9, 64, 0.0f}}) {
        MIDIMonitor source;
        MidiControllerFilter filter;
        filter.setParameter(c.id, 1.0);
        filter.ensureMonitor();
        ASSERT_NE(filter.ownMonitor(), nullptr);
        source.setController(3, c.controller, 0, 0.8f);
        source.setController(3, 2, 0, 0.3f); // never filtered
        MIDIMonitor* monitor = &source;
        EXPECT_TRUE(filter.filterMonitor(&monitor, -1));
        EXPECT_EQ(monitor, filter.ownMonitor());
        EXPECT_FLOAT_EQ(monitor->controllerValue(3, c.controller), c.neutral) << c.id;
        EXPECT_FLOAT_EQ(monitor->controllerValue(3, 2), 0.3f);
        source.setController(5, c.controller, 10, 0.6f); // later changes stay filtered too
        monitor = &source;
        // The result reports a change of the monitor handed out, not whether filtering is on: the
        // second call is false although the pointer still gets redirected.
        EXPECT_FALSE(filter.filterMonitor(&monitor, -1));
        EXPECT_FLOAT_EQ(monitor->controllerValue(5, c.controller), c.neutral);
    }
}

TEST(MidiControllerFilterTest, SwitchingOffCopiesTheSourceBackAndStopsHandingItOut) {
    MIDIMonitor source;
    MidiControllerFilter filter;
    filter.setParameter(5, 1.0);
    filter.ensureMonitor();
    source.setController(0, 7, 0, 0.4f);
    MIDIMonitor* monitor = &source;
    filter.filterMonitor(&monitor, 0);
    EXPECT_FLOAT_EQ(filter.ownMonitor()->controllerValue(0, 7), 1.0f);
    filter.setParameter(5, 0.0);
    // Switching off restores 0.4 inside setParameter, before filterMonitor runs again.
    EXPECT_FLOAT_EQ(filter.ownMonitor()->controllerValue(0, 7), 0.4f);
    monitor = &source;
    EXPECT_TRUE(filter.filterMonitor(&monitor, 0)); // reported once
    EXPECT_EQ(monitor, &source);
    EXPECT_FALSE(filter.filterMonitor(&monitor, 0));
}

TEST(MidiControllerFilterTest, ProgramChangeOnlySetsTheMaskAndNoMonitorMeansPassThrough) {
    MIDIMonitor source;
    MidiControllerFilter filter;
    filter.setParameter(10, 1.0);
    // The parameter id is the bit number, so id 10 gives 1024, while id 11 leaves the mask as it
    // was.
    EXPECT_EQ(filter.mask(), 1 << 10);
    filter.setParameter(11, 1.0);
    EXPECT_EQ(filter.mask(), 1 << 10);
    MIDIMonitor* monitor = &source;
    filter.filterMonitor(&monitor, -1); // no own monitor until the idle pass
    EXPECT_EQ(monitor, &source);
    EXPECT_STREQ(MidiControllerFilter::kGroupTable[8].key, "SusPedal");
}

} // namespace
