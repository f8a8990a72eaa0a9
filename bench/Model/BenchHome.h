/*
 * Ties a uniquely named folder and the process-wide environment variable to one object's lifetime,
 * so the object must outlive all work on files in that home.
 */
#pragma once
// A temporary app home (TONARO_HOME) for a benchmark's files, removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Paths.h"

namespace tonaro {

class BenchHome {
public:
    BenchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonaro-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
        if (mkdtemp(pattern.data())) path_ = pattern;
        setenv("TONARO_HOME", path_.c_str(), 1);
        platform::resetAppHomeForTesting();
    }
    ~BenchHome() {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy's destructor would delete the folder while the original still uses it.
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

private:
    std::filesystem::path path_;
};

} // namespace tonaro
