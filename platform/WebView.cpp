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
    gInstalledUrlOpener.store(opener);
}

bool UrlOpener::open(const std::string& url) {
    if (!Application::wantsWindow() || url.empty() || url.front() == '-') return false;
    std::string program = "xdg-open", argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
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
    UrlOpener::shared().open(url);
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
