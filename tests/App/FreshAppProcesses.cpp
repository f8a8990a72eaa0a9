// The app's tests run a death test's child in GoogleTest's threadsafe style: a fresh process of
// the program, started again for the case, as the app starts. In the default style the child is
// a fork of a process whose earlier cases made the engine, the render thread and the other
// objects of a process, without their threads, and a headless app there neither sounded nor shut
// down. Set once the flags are read; a case may still choose its own style.

#include <gtest/gtest.h>

namespace tonaro {
namespace {

class FreshAppProcesses final : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

[[maybe_unused]] const bool freshAppProcessesInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshAppProcesses);
    return true;
}();

} // namespace
} // namespace tonaro
