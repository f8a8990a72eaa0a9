#pragma once
// Runs the app headless in a death test's child with a script driving it from its own
// thread: `Script(delegate, args...)` is made before the app starts and `run()` returns an
// empty string on success or says what failed. The child exits 0 on success, 1 otherwise,
// with the failure on stderr after `label`.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "App/AppDelegate.h"
#include "View/Controllers/ViewController.h"
#include "platform/Application.h"

namespace tonaro::testing {

template <typename Script, typename... Args>
[[noreturn]] void runHeadlessAppScript(const char* label, Args&&... args) {
    setenv("TONARO_VIDEO", "headless", 1);
    AppDelegate delegate;
    Script script(delegate, std::forward<Args>(args)...);
    std::string failure;
    std::thread driver([&] {
        failure = script.run();
        platform::Application::shared().terminate(failure.empty() ? 0 : 1);
    });
    char name[] = "tonaro";
    char* argv[] = {name, nullptr};
    platform::Application::shared().run(1, argv, delegate);
    driver.join();
    if (delegate.viewController() && !delegate.viewController()->waitUntilQuit(30))
        failure += " (the shutdown did not finish)";
    if (!failure.empty()) std::fprintf(stderr, "%s: %s\n", label, failure.c_str());
    std::fflush(nullptr);
    std::_Exit(failure.empty() ? 0 : 1);
}

} // namespace tonaro::testing
