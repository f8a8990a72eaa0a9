// The library's load entry and finaliser, watched in a process of their own.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string RunProbe() {
    const std::string command = std::string(TONARO_FRAMEWORK_LOAD_PROBE) + " " + TONARO_FRAMEWORK_PLUGIN + " " +
                                TONARO_QUARVILIB;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    std::array<char, 256> chunk{};
    while (pipe && fgets(chunk.data(), chunk.size(), pipe.get()) != nullptr) output += chunk.data();
    return output;
}

TEST(QuarviLibFrameworkTest, LoadStartsTheManagersOnceAndTheFinaliserStopsThemOnce) {
    const std::string running = "initializer=QuarviLib users=1 flags=0x7d04 resources=QuarviLib views=1\n";
    const std::string stopped = "initializer=none users=0 flags=0x0 resources=none views=0\n";
    EXPECT_EQ(RunProbe(), "loaded: " + running +
                              "same initializer: 1\n"
                              "initialised again: " + running +
                              "plug-in finds managers: 1\n"
                              "library opened again: 1\n"
                              "opened again: " + running +
                              "finalised: " + stopped +
                              "finalised twice: " + stopped);
}

} // namespace
