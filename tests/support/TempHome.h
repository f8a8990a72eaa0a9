#pragma once
// A temporary TONARO_HOME for one test, removed afterwards.

#include <filesystem>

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
};

} // namespace tonaro::testing
