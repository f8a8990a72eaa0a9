// Process entry of the Tonaro app.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "App/AppDelegate.h"
#include "App/DemoRun.h"
#include "View/Controllers/ViewController.h"
#include "platform/Application.h"

namespace {
constexpr double kQuitTimeoutSeconds = 30;
}

int main(int argc, char** argv) {
    tonaro::AppDelegate delegate;
    platform::Application& app = platform::Application::shared();
    std::unique_ptr<tonaro::DemoRun> demo;
    if (!platform::Application::wantsWindow()) {
        demo = std::make_unique<tonaro::DemoRun>(delegate);
        demo->start();
    }
    int exitCode = app.run(argc, argv, delegate);
    if (delegate.viewController() && !delegate.viewController()->waitUntilQuit(kQuitTimeoutSeconds)) {
        std::fprintf(stderr, "Tonaro: the shutdown did not finish\n");
        exitCode = EXIT_FAILURE;
    }
    demo.reset();
    std::fflush(nullptr);
    // The engine, the render thread and the other services live until the process ends.
    std::_Exit(exitCode);
}
