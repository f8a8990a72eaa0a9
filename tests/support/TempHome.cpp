#include "tests/support/TempHome.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/Paths.h"

namespace tonaro::testing {

TempHome::TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tonaro-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    if (const char* home = std::getenv("TONARO_HOME")) previous_ = home;
    setenv("TONARO_HOME", path_.c_str(), 1);
    platform::resetAppHomeForTesting();
}

TempHome::~TempHome() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (previous_)
        setenv("TONARO_HOME", previous_->c_str(), 1);
    else
        unsetenv("TONARO_HOME");
    platform::resetAppHomeForTesting();
}

} // namespace tonaro::testing
