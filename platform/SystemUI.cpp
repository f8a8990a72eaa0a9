#include "platform/SystemUI.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/Application.h"

extern char** environ;

namespace platform {
namespace {

std::atomic<OpenInMenu*> gInstalledOpenInMenu{nullptr};

/** Starts the opener on the file without a shell; its pid, or 0 when it could not start. */
pid_t spawnOpener(const std::filesystem::path& file) {
    std::string program = "xdg-open", argument = file.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return 0;
    return pid;
}

} // namespace

OpenInMenu& OpenInMenu::shared() {
    static OpenInMenu system;
    OpenInMenu* installed = gInstalledOpenInMenu.load();
    return installed ? *installed : system;
}

void OpenInMenu::install(OpenInMenu* menu) {
    gInstalledOpenInMenu.store(menu);
}

bool OpenInMenu::present(const std::filesystem::path& file, CGRect /*anchor*/, Dismissed dismissed) {
    if (!Application::wantsWindow() || !std::filesystem::exists(file)) return false;
    const pid_t pid = spawnOpener(file);
    if (pid == 0) return false;
    // The menu counts as dismissed once the opener has handed the file on.
    std::thread([pid, dismissed = std::move(dismissed)] {
        int status = 0;
        waitpid(pid, &status, 0);
        if (dismissed) dismissed();
    }).detach();
    return true;
}

} // namespace platform
