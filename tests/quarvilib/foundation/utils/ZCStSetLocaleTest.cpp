#include "quarvilib/foundation/utils/ZCStSetLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <thread>

#include <langinfo.h>
#include <pthread.h>

using namespace qrQuarviV12_6_0_140;

namespace {

/** The name of the calling thread's numeric locale. */
std::string threadNumericLocale() {
    return nl_langinfo(_NL_LOCALE_NAME(LC_NUMERIC));
}

std::string processNumericLocale() {
    return std::setlocale(LC_NUMERIC, nullptr);
}

/** Restores the process's numeric locale after the test. */
struct ProcessLocale {
    std::string saved = processNumericLocale();
    ~ProcessLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
};

} // namespace

TEST(ZCStSetLocale, NestedGuardsOnTwoThreadsRestoreEachThreadAndLeaveTheProcessAlone) {
    ProcessLocale restore;
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
    pthread_barrier_t step;
    pthread_barrier_init(&step, nullptr, 2);
    // The two threads nest their guards in opposite orders, one step at a time together.
    auto run = [&](const char* outer, const char* inner, std::string(&seen)[5]) {
        seen[0] = threadNumericLocale();
        {
            Utils::ZCStSetLocale outerGuard(outer);
            EXPECT_TRUE(outerGuard.IsSet());
            pthread_barrier_wait(&step);
            seen[1] = threadNumericLocale();
            {
                Utils::ZCStSetLocale innerGuard(inner);
                pthread_barrier_wait(&step);
                seen[2] = threadNumericLocale();
                pthread_barrier_wait(&step);
            }
            seen[3] = threadNumericLocale();
            pthread_barrier_wait(&step);
        }
        seen[4] = threadNumericLocale();
    };
    std::string first[5], second[5];
    std::thread a(run, "C", "C.UTF-8", std::ref(first));
    std::thread b(run, "C.UTF-8", "C", std::ref(second));
    a.join();
    b.join();
    pthread_barrier_destroy(&step);
    const std::string expectedFirst[5] = {"C.UTF-8", "C", "C.UTF-8", "C", "C.UTF-8"};
    const std::string expectedSecond[5] = {"C.UTF-8", "C.UTF-8", "C", "C.UTF-8", "C.UTF-8"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(first[i], expectedFirst[i]) << i;
        EXPECT_EQ(second[i], expectedSecond[i]) << i;
    }
    EXPECT_EQ(processNumericLocale(), "C.UTF-8");
    EXPECT_EQ(threadNumericLocale(), "C.UTF-8");
}

TEST(ZCStSetLocale, FormatsWithAFullStopAndIgnoresAnUnknownName) {
    {
        Utils::ZCStSetLocale guard("C");
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 2.5);
        EXPECT_STREQ(text, "2.5");
        EXPECT_DOUBLE_EQ(std::strtod("2.5", nullptr), 2.5);
    }
    const locale_t before = uselocale(nullptr);
    {
        Utils::ZCStSetLocale guard("no_SUCH.locale");
        EXPECT_FALSE(guard.IsSet());
        EXPECT_EQ(uselocale(nullptr), before);
    }
    EXPECT_EQ(uselocale(nullptr), before);
}
