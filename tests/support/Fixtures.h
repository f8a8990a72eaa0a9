#pragma once
// Where the tests' fixture files lie in the source tree.

#include <filesystem>

namespace tonaro::testing {

/** The folder `tests/fixtures` of the source tree. */
std::filesystem::path fixturesDir();

} // namespace tonaro::testing
