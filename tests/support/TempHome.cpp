/*
 * Points TONARO_HOME at a fresh folder while an object lives, then puts the earlier value back.
 * The folder's name carries the process id, by which a later constructor tells an abandoned home
 * from one in use. The environment belongs to the whole process, so nested objects must end in
 * reverse order.
 */
#include "tests/support/TempHome.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/Paths.h"

namespace tonaro::testing {
namespace {

constexpr const char* kPrefix = "tonaro-test-";

// Signal 0 only probes. EPERM means the process exists under another user, so ESRCH alone counts
// as gone; pid > 0 keeps kill from addressing a process group.
bool processIsGone(pid_t pid) { return pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH; }

// A case whose process ended without its destructors (a death test's child, a killed or
// crashed program) leaves its home behind: the next home made here removes those.
void removeHomesOfEndedProcesses(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        char* end = nullptr;
        // For "tonaro-test-4711-aB3xYz" this gives 4711 and leaves end at the dash after it.
        const long pid = std::strtol(name.c_str() + std::char_traits<char>::length(kPrefix), &end, 10);
        if (end == nullptr || *end != '-' || !processIsGone(pid_t(pid))) continue;
        std::error_code removeError;
        std::filesystem::remove_all(entry.path(), removeError);
    }
}

} // namespace

TempHome::TempHome() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    removeHomesOfEndedProcesses(folder);
    std::string pattern = (folder / (kPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp writes the real name over the X's in place, so pattern then holds the folder's path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // Copied before setenv, which may invalidate the pointer from getenv.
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
