#pragma once
// The shell over a private frameworks folder as the build lays it out: a copy of the shell's
// bundle beside a copy of the equaliser's, in a temporary folder a test may change.
#include <gtest/gtest.h>

#include <filesystem>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"

namespace tonaro::testing {

inline const std::filesystem::path kBuiltFrameworks =
    std::filesystem::path(TONARO_EQWELL_FRAMEWORK).parent_path();

/** A copy of the built frameworks folder that a case may change before the shell scans it. */
class ShellFrameworks : public ::testing::Test {
protected:
    void SetUp() override {
        TONARO_REQUIRE_EQWELL();
        constexpr auto kRecursive = std::filesystem::copy_options::recursive;
        std::filesystem::copy(kBuiltFrameworks / QuarviAudioUnit::kShellBundleName, shell(), kRecursive);
        std::filesystem::copy(TONARO_EQWELL_FRAMEWORK, equaliser(), kRecursive);
        QuarviAudioUnit::SetShellBundlePath(shell());
    }
    void TearDown() override { QuarviAudioUnit::SetShellBundlePath({}); }

    std::filesystem::path shell() const { return home_.path() / QuarviAudioUnit::kShellBundleName; }
    std::filesystem::path equaliser() const { return home_.path() / "Eqwell.framework"; }
    std::filesystem::path scanFilter() const { return shell() / "TheResources" / "ScanFilter" / "1001.xml"; }

private:
    TempHome home_;
};

} // namespace tonaro::testing
