// The app's tests run a death test's child in GoogleTest's threadsafe style: a fresh process of
// the program, started again for the case, as the app starts. In the default style the child is
// a fork of a process whose earlier cases made the engine, the render thread and the other
// objects of a process, without their threads, and a headless app there neither sounded nor shut
// down. The command line's --gtest_death_test_style still wins.

#include <gtest/gtest.h>

namespace tonaro {
namespace {

[[maybe_unused]] const bool freshAppProcesses = [] {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return true;
}();

} // namespace
} // namespace tonaro
