// The headless app with the shipped equaliser chosen for an audio track's insert; the choice's undo
// step is saved in the background and held there, after the save has begun, while another project
// is opened. The opening waits for the save, which writes the song with the insert into its own
// project; that project, opened again, holds the insert.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Model/File/FileManager.h"
#include "platform/Dispatch.h"
#include "tests/App/EqualiserSlotSupport.h"
#include "tests/App/SaveHold.h"

namespace tonaro {
namespace {

using test::EqualiserSlot;
using test::SaveHold;

class ProjectOpenedDuringSaveScript {
public:
    explicit ProjectOpenedDuringSaveScript(AppDelegate&) {}

    std::string run(AppDelegate& delegate) {
        if (std::string failure = slot_.prepare(delegate); !failure.empty()) return failure;
        if (!test::waitForTheSongRebuilt()) return "the project of the start did not finish loading";
        Project& project = Project::sharedInstance();
        const std::string chosenIn = FileManager::sharedInstance().getProjectFilePath(project.projectFileName());
        SaveHold hold;
        if (std::string failure = slot_.choose(delegate); !failure.empty()) return "the choice: " + failure;
        if (!slot_.awaitUnit()) return "the chosen equaliser did not start";
        if (!test::waitUntil([&] { return hold.reached(); }, EqualiserSlot::kStepSeconds))
            return "the choice saved no undo step";

        bool opened = false;
        std::thread opening([&] { opened = project.loadDefaultTemplate(); });
        // A load that does not wait for the save sets `loading` at once.
        const bool begunDuringSave = test::waitUntil([&] { return project.loading(); }, 2);
        hold.release();
        opening.join();
        if (begunDuringSave) return "another project began to load while the choice's save was writing the song";
        if (!opened) return "the other project did not load";

        if (!project.load(chosenIn)) return "the project of the choice did not load again";
        if (!test::waitUntil([&] { return !project.loading() && slot_.insert() && slot_.insert()->node(); },
                             EqualiserSlot::kLoadSeconds))
            return "the project of the choice, opened again, holds no equaliser in its slot";
        // The app quits with no hosted unit: one torn down with the engine at quit can wait for
        // the main thread while that waits for the engine's router.
        if (!project.loadDefaultTemplate() || !test::waitForTheSongRebuilt()) return "the last project did not load";
        return {};
    }

private:
    EqualiserSlot slot_;
};

TEST(ProjectOpenedDuringSaveEndToEnd, AnotherProjectOpenedWhileAChoiceIsSavedWaitsAndTheChoiceIsKept) {
    test::expectEqualiserScriptPasses("project opened during a save script", [](AppDelegate& delegate) {
        return ProjectOpenedDuringSaveScript(delegate).run(delegate);
    });
}

} // namespace
} // namespace tonaro
