#pragma once
// The tests' plug-in bundle, which the test build assembles (tests/fixtures/MyPlugin).

#include <filesystem>

namespace tonaro::testing {

/** The built My.Plugin.bundle. */
inline std::filesystem::path myPluginBundle() {
    return TONARO_MY_PLUGIN_BUNDLE;
}

/** A copy of the bundle in `folder`, for tests that write into it. */
inline std::filesystem::path copyOfMyPluginBundle(const std::filesystem::path& folder) {
    const auto copy = folder / "My.Plugin.bundle";
    std::filesystem::copy(myPluginBundle(), copy, std::filesystem::copy_options::recursive);
    return copy;
}

} // namespace tonaro::testing
