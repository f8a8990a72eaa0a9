// The app in a window on a virtual X server: a name typed into the browser's new-project prompt
// and OK clicked at once, the touches held back meanwhile. The project gets the whole name typed
// before the click.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "App/AppDelegate.h"
#include "App/FactoryProjects.h"
#include "Model/File/FileManager.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Dispatch.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/SdlWindowEvents.h"
#include "tests/App/WindowedAppScript.h"
#include "tests/support/LoadScale.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr double kLoadSeconds = 60, kStepSeconds = 20;
constexpr const char* kName = "Song";

class PromptTypingScript {
public:
    explicit PromptTypingScript(AppDelegate& delegate) : delegate_(delegate) {}

    std::string run() {
        if (!test::waitUntil([this] { return loaded(); }, kLoadSeconds)) return "the app did not finish loading";
        // The prompt a double tap on a template in the browser opens, on the main thread as a tap's.
        const std::string templatePath =
            FileManager::sharedInstance().getProjectFilePath(FactoryProjects::templateNames()[1]).string();
        TrovaryView& browser = *delegate_.viewController()->guiController()->trovaryView();
        platform::DispatchQueue::main().sync([&] { browser.loadTemplate(templatePath); });
        std::shared_ptr<PopupTextfieldView> prompt;
        if (!test::waitUntil(
                [&] {
                    prompt = std::dynamic_pointer_cast<PopupTextfieldView>(PopupController::sharedInstance().getTopPopup());
                    return prompt && prompt->visible() && prompt->rootGroup()->getAlpha() >= 1.0f &&
                           prompt->keyboardIsOpen();
                },
                kStepSeconds))
            return "the new-project prompt did not open for typing";

        // The touch queue is held until the name and the click have left the window's queue: the
        // click reaches the touch queue before the main loop has typed the name, as on a busy
        // machine.
        std::promise<void> touchesGo;
        std::shared_future<void> touchesGone = touchesGo.get_future().share();
        touchQueue().async([touchesGone] { touchesGone.wait(); });
        const platform::CGRect ok = prompt->btnOk()->getAbsoluteFrame();
        test::pushText(kName);
        test::pushClick(test::SceneFinger::toWindow(
            {ok.origin.x + ok.size.width / 2, ok.origin.y + ok.size.height / 2}));
        const bool taken =
            test::waitUntil([] { return !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }, kStepSeconds);
        touchesGo.set_value();
        if (!taken) return "the window's events were not taken";

        const fs::path project = FileManager::sharedInstance().getProjectFilePath(std::string(kName) + ".tqp");
        if (!test::waitUntil([&] { return fs::exists(project) && !PopupController::sharedInstance().isPopupVisible(); },
                             kStepSeconds))
            return "no project \"" + std::string(kName) + "\" was made: the projects are " + projectNames();
        return {};
    }

private:
    bool loaded() const {
        GuiController* gui = test::loadedGui(delegate_);
        return gui && gui->trovaryView();
    }
    platform::DispatchQueue& touchQueue() const { return delegate_.viewController()->touchQueue(); }
    static std::string projectNames() {
        std::string names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(FileManager::sharedInstance().projectDir(), error))
            names += "\"" + entry.path().filename().string() + "\" ";
        return names;
    }

    AppDelegate& delegate_;
};

TEST(PromptTypingEndToEnd, ANameTypedAndOkClickedAtOnceNamesTheProjectWhileTheTouchesLag) {
    test::expectWindowedScriptPasses<PromptTypingScript>("prompt typing", 501);
}

} // namespace
} // namespace tonaro
