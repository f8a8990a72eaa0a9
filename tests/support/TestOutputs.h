#pragma once
// Where a case leaves what it writes for a look by hand or for a failure (pictures, sounds):
// TEST_OUTPUT_DIR, which `make test` points at the run's own folder, else gtest's temp folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tonaro::testing {

inline std::filesystem::path outputFolder() {
    const char* dir = std::getenv("TEST_OUTPUT_DIR");
    if (dir == nullptr || *dir == '\0') return std::filesystem::path(::testing::TempDir());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::path(dir);
}

/** The path of the output `name` in the output folder. */
inline std::string outputPath(const std::string& name) { return (outputFolder() / name).string(); }

} // namespace tonaro::testing
