/*
 * Works out the app's home folder on first use, caches it under a mutex and derives the other
 * folders from it. A changed environment has no effect until the cache is reset.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

std::mutex gMutex;
std::optional<std::filesystem::path> gHome; // guarded by gMutex

std::filesystem::path userHome() {
    // An empty variable counts as unset; the password database comes next, then the temporary
    // directory.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::temp_directory_path();
}

std::filesystem::path resolveHome() {
    if (const char* home = std::getenv("TONARO_HOME"); home && *home) return home;
    return userHome() / ".local" / "share" / "tonaro";
}

} // namespace

std::filesystem::path appHome() {
    std::lock_guard lock(gMutex);
    if (!gHome) {
        gHome = resolveHome();
        // Errors land in ec and are not reported, so the path is returned even if a folder could
        // not be made.
        std::error_code ec;
        for (const char* sub : {"Documents", "Library/Preferences", "tmp"})
            std::filesystem::create_directories(*gHome / sub, ec);
    }
    return *gHome;
}

std::filesystem::path documentsFolder() {
    return appHome() / "Documents";
}
std::filesystem::path libraryFolder() {
    return appHome() / "Library";
}
std::filesystem::path preferencesFolder() {
    return libraryFolder() / "Preferences";
}
std::filesystem::path temporaryFolder() {
    return appHome() / "tmp";
}

void resetAppHomeForTesting() {
    std::lock_guard lock(gMutex);
    gHome.reset();
}

} // namespace platform
