// The headless app with the shipped equaliser chosen for an audio track's insert, its band boosted
// and saved. A start of the equaliser marked as one that took the app down: the project loads
// with the insert in its slot and no unit. The equaliser chosen again from the list on that slot,
// where its row is the selected one, runs it with the slot's saved settings and removes the mark.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Model/File/FileManager.h"
#include "hostrel/host/PluginStartMarks.h"
#include "tests/App/EqualiserSlotSupport.h"

namespace tonaro {
namespace {

using qrQuarviV12_6_0_140::PluginStartMarks;
using test::EqualiserSlot;

class RefusedInsertRetryScript {
public:
    explicit RefusedInsertRetryScript(AppDelegate&) {}

    std::string run(AppDelegate& delegate) {
        if (std::string failure = slot_.prepare(delegate); !failure.empty()) return failure;
        if (std::string failure = slot_.choose(delegate); !failure.empty())
            return "the first choice: " + failure;
        auto unit = slot_.awaitUnit();
        if (!unit) return "the chosen equaliser did not start";
        unit->parameterTree()
            ->parameterWithAddress(EqualiserSlot::kGainAddress)
            ->setValue(EqualiserSlot::kBoostState);
        if (!test::waitUntil([&] { return boosted(*unit); }, EqualiserSlot::kStepSeconds))
            return "the band was not boosted";
        Project& project = Project::sharedInstance();
        project.save();

        const std::string saved = FileManager::sharedInstance().getProjectFilePath(project.projectFileName());

        // Another project leaves the equaliser; its start is then marked by a process that is
        // gone, as by a run that it took down: the saved project's load refuses it.
        const uint32_t subType = slot_.insert()->node()->compDesc().componentSubType;
        unit.reset();
        if (std::string failure = slot_.loadRefused(saved, subType); !failure.empty()) return failure;

        // Chosen again on its own slot, where its row is the selected one.
        if (std::string failure = slot_.choose(delegate); !failure.empty())
            return "the second choice: " + failure;
        unit = slot_.awaitUnit();
        if (!unit) return "the equaliser chosen again on its refused slot did not start";
        if (PluginStartMarks::shared().isMarked(subType))
            return "the mark stays after the equaliser was chosen";
        if (!test::waitUntil([&] { return boosted(*unit); }, EqualiserSlot::kStepSeconds))
            return "the restarted insert's band gain is at state " +
                   std::to_string(EqualiserSlot::gainState(*unit)) + ", not the saved one";
        return {};
    }

private:
    static bool boosted(QuarviAudioUnit& unit) {
        return std::fabs(EqualiserSlot::gainState(unit) - EqualiserSlot::kBoostState) < 0.5;
    }

    EqualiserSlot slot_;
};

TEST(RefusedInsertRetryEndToEnd, ThePluginChosenAgainOnItsRefusedSlotRunsWithTheSlotsSavedSettings) {
    test::expectEqualiserScriptPasses("refused insert retry script", [](AppDelegate& delegate) {
        return RefusedInsertRetryScript(delegate).run(delegate);
    });
}

} // namespace
} // namespace tonaro
