#pragma once
// A temporary TONARO_HOME for one test, removed afterwards, or by the next one made once its
// process ended without removing it.

#include <filesystem>
#include <optional>
#include <string>

namespace tonaro::testing {

class TempHome final {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<std::string> previous_; // the TONARO_HOME it replaced, given back at the end
};

} // namespace tonaro::testing
