/*
 * Keeps the page a web view shows and starts the system's program for the pages the app loads.
 * load() and navigate() ask the policy before they change anything, so a refused URL leaves page
 * and counters as they were. Only load() reaches the opener; reload() just counts.
 */
#include "platform/WebView.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>

#include "platform/Application.h"

extern char** environ;

namespace platform {
namespace {

std::atomic<UrlOpener*> gInstalledUrlOpener{nullptr};

} // namespace

UrlOpener& UrlOpener::shared() {
    static UrlOpener system;
    UrlOpener* installed = gInstalledUrlOpener.load();
    return installed ? *installed : system;
}

void UrlOpener::install(UrlOpener* opener) {
    // Only the address is kept, so the opener must outlive its installation.
    gInstalledUrlOpener.store(opener);
}

bool UrlOpener::open(const std::string& url, Failed failed) {
    std::string program = "xdg-open", argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // xdg-open would read a leading '-' as an option, so such a URL fails before anything is
    // started.
    if (!Application::wantsWindow() || url.empty() || url.front() == '-' ||
        posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        if (failed) failed();
        return false;
    }
    // Waiting here keeps the exited child from staying a zombie without blocking the caller.
    std::thread([pid, failed = std::move(failed)] {
        int status = 0;
        // The opener's failures are its exit codes; a browser it ran and that was stopped had shown the page.
        const bool reaped = waitpid(pid, &status, 0) == pid;
        if (reaped && WIFEXITED(status) && WEXITSTATUS(status) != 0 && failed) failed();
    }).detach();
    return true;
}

bool WebView::allowed(const std::string& url) const {
    return !policy_ || policy_(url) == NavigationAction::Allow;
}

bool WebView::load(const std::string& url, bool ignoreCache, double timeoutSeconds) {
    if (!allowed(url)) return false;
    currentURL_ = url;
    ++loadCount_;
    lastLoadIgnoredCache_ = ignoreCache;
    lastTimeoutSeconds_ = timeoutSeconds;
    // The opener's answer is dropped: an allowed page counts as loaded, and a failure arrives only
    // through the callback.
    UrlOpener::shared().open(url, browserFailed_);
    return true;
}

bool WebView::reload() {
    if (currentURL_.empty()) return false;
    ++reloadCount_;
    return true;
}

bool WebView::navigate(const std::string& url) {
    if (!allowed(url)) return false;
    currentURL_ = url;
    return true;
}

} // namespace platform
