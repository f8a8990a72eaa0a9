#include "tests/support/VirtualDisplay.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tonaro::testing {

namespace {

constexpr int kDisplaysTried = 300;
constexpr auto kSocketTimeout = std::chrono::seconds(60); // a loaded machine starts a server slowly

// Servers started at once race to make the socket folder, and the loser exits: it is made first.
void makeSocketFolder() {
    if (mkdir("/tmp/.X11-unix", 01777) == 0) chmod("/tmp/.X11-unix", 01777);
}

enum class ServerStart { listening, exited, timedOut };

// Waits until the server listens on its socket or exits (another server took its display).
ServerStart waitForSocket(pid_t server, const std::string& socket) {
    const auto deadline = std::chrono::steady_clock::now() + kSocketTimeout;
    while (!std::filesystem::exists(socket)) {
        if (waitpid(server, nullptr, WNOHANG) == server) return ServerStart::exited;
        if (std::chrono::steady_clock::now() > deadline) return ServerStart::timedOut;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ServerStart::listening;
}

} // namespace

std::string VirtualDisplay::serverPath() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
        const std::filesystem::path p = std::filesystem::path(dir) / "Xvfb";
        if (std::filesystem::exists(p)) return p.string();
    }
    return {};
}

bool VirtualDisplay::start() {
    const std::string server = serverPath();
    makeSocketFolder();
    const int first = firstDisplay_ + getpid() % 100;
    for (int display = first; display < first + kDisplaysTried; ++display) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        if (std::filesystem::exists(socket) || std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock"))
            continue;
        const std::string name = ":" + std::to_string(display);
        char* argv[] = {const_cast<char*>(server.c_str()), const_cast<char*>(name.c_str()),
                        const_cast<char*>("-screen"),      const_cast<char*>("0"),
                        const_cast<char*>(screen_.c_str()), const_cast<char*>("-nolisten"),
                        const_cast<char*>("tcp"),          nullptr};
        // The server keeps only the standard streams: a pipe it inherited (a death test's
        // status pipe) would stay open after this process died, and its reader would wait for ever.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        const int spawned = posix_spawn(&pid_, server.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return false;
        const ServerStart started = waitForSocket(pid_, socket);
        if (started == ServerStart::exited) {
            pid_ = 0;
            continue;
        }
        if (started == ServerStart::timedOut) return false;
        setenv("DISPLAY", name.c_str(), 1);
        return true;
    }
    return false;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

} // namespace tonaro::testing
