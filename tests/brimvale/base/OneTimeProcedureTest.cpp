/*
 * Registers static procedures that each append a letter to one shared string, then compares that
 * string with the order in which runInit and runTerminate called them. The first constructor
 * argument picks the list, true for init and false for exit. Registration is process-wide, so the
 * init tests finish by draining or discarding what they registered, and the exit test runs in a
 * child process.
 */
#include "brimvale/base/OneTimeProcedure.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using Brimvale::OneTimeProcedure;

namespace {

std::string gCalls;

// A template gives each letter and answer a plain function of its own, whose address can be
// registered.
template <char Name, bool Result = true> bool record() {
    gCalls += Name;
    return Result;
}

} // namespace

TEST(OneTimeProcedure, RunsInitProceduresInPriorityOrderAndKeepsLaterOnes) {
    gCalls.clear();
    // Registered first but called last: 50 lies beyond runInit(10), so the procedure waits for
    // runInit(100). The two with priority 0 run in the order they were registered.
    static OneTimeProcedure late(true, &record<'L'>, "late", 50);
    static OneTimeProcedure first(true, &record<'A'>, "first", 0);
    static OneTimeProcedure second(true, &record<'B'>, "second", 0);
    EXPECT_TRUE(OneTimeProcedure::runInit(10));
    EXPECT_EQ(gCalls, "AB");
    EXPECT_TRUE(OneTimeProcedure::runInit(100));
    EXPECT_EQ(gCalls, "ABL");
    EXPECT_TRUE(OneTimeProcedure::runInit(100)); // the list is gone
    EXPECT_EQ(gCalls, "ABL");
}

TEST(OneTimeProcedure, AFailingInitProcedureDiscardsTheRest) {
    gCalls.clear();
    // Registered against priority order: R runs at 0, F answers false at 1, and N at 2 is dropped
    // without a call.
    static OneTimeProcedure never(true, &record<'N'>, "never", 2);
    static OneTimeProcedure fails(true, &record<'F', false>, "fails", 1);
    static OneTimeProcedure runs(true, &record<'R'>, "runs", 0);
    EXPECT_FALSE(OneTimeProcedure::runInit(100));
    EXPECT_EQ(gCalls, "RF");
    EXPECT_TRUE(OneTimeProcedure::runInit(100));
    EXPECT_EQ(gCalls, "RF");
}

TEST(OneTimeProcedure, ExitProceduresRunOnlyAfterInit) {
    // In a fresh process: whether init ran is process-wide.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static OneTimeProcedure withoutInit(false, &record<'W'>, "withoutInit", 0);
            const bool first = OneTimeProcedure::runTerminate(); // init never ran; the list is discarded
            static OneTimeProcedure later(false, &record<'2', false>, "later", 5);
            static OneTimeProcedure earlier(false, &record<'1'>, "earlier", 1);
            const bool init = OneTimeProcedure::runInit(100);
            const bool second = OneTimeProcedure::runTerminate(); // answers ignored
            const bool third = OneTimeProcedure::runTerminate();
            std::fprintf(stderr, "calls=%s answers=%d%d%d%d\n", gCalls.c_str(), first, init, second, third);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "calls=12 answers=1111");
}
