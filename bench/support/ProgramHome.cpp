#include "bench/support/ProgramHome.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tonaro::bench {
namespace {

class ProgramHome final {
public:
    ProgramHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonaro-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("tonaro bench: no temporary home");
            std::abort();
        }
        path_ = pattern;
        ::setenv("TONARO_HOME", path_.c_str(), 1);
    }
    ~ProgramHome() { remove(); }
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void remove() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

// Made before the program's other static objects, so that none of them sees the user's home,
// and so destroyed after them.
__attribute__((init_priority(101))) ProgramHome gHome;

} // namespace

const std::filesystem::path& programHome() {
    return gHome.path();
}

void removeProgramHome() {
    gHome.remove();
}

} // namespace tonaro::bench
