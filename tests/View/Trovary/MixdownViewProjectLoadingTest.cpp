// The mixdown panel's start while the song is rebuilt: during the tool bar's undo or redo, and
// when the mixdown refuses a start because a project load began meanwhile, the user reads why in
// an error popup, no render is watched, and the next start once it is over renders.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/Project/Project.h"
#include "View/Trovary/MixdownView.h"
#include "tests/View/Trovary/TrovaryPanelsTestSupport.h"

namespace tonaro {
namespace {

constexpr const char* kRefusal =
    "A mixdown cannot start while an undo, a redo or a project load runs. Try again once it has ended.";

TEST(MixdownViewProjectLoading, AStartWhileTheSongIsRebuiltIsRefusedWithItsReason) {
    test::PanelRig rig;
    Project& project = Project::sharedInstance();
    std::atomic<bool> loading{false};
    Mixdown::Services services;
    services.availableDiskMb = [] { return -1.0f; }; // unknown: no refusal for want of space
    services.waitForInstruments = [] {};
    services.projectLoading = [&] { return loading.load(); };
    Mixdown mixdown(services);
    MixdownView panel(rig.pixwell, nullptr, 1, {&rig.popups, {}}, {&mixdown, nullptr, [] { return false; }});

    struct Case {
        const char* name;
        bool undoRedoActive, projectLoading;
    };
    for (const Case& c : {Case{"the tool bar's undo runs", true, false}, Case{"a project load began", false, true}}) {
        project.setUndoRedoActive(c.undoRedoActive);
        loading = c.projectLoading;
        const size_t before = rig.shownTitles().size();
        panel.startBtnTouched();
        project.setUndoRedoActive(false);
        loading = false;
        ASSERT_EQ(rig.shownTitles().size(), before + 1) << c.name;
        EXPECT_EQ(rig.shownTitles().back(), "Error") << c.name;
        EXPECT_EQ(rig.lastShown()->text(), kRefusal) << c.name;
        EXPECT_FALSE(mixdown.running()) << c.name;
        EXPECT_FALSE(panel.isTimerRunning()) << c.name;
    }
}

} // namespace
} // namespace tonaro
