/*
 * Appends the fixtures folder to TONARO_SOURCE_DIR, which the build must define.
 */
#include "tests/support/Fixtures.h"

namespace tonaro::testing {

std::filesystem::path fixturesDir() { return std::filesystem::path(TONARO_SOURCE_DIR) / "tests" / "fixtures"; }

} // namespace tonaro::testing
