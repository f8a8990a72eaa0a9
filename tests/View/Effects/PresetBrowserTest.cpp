// A preset browser on a stand-in owner: a preset tapped in the background loads there and its
// owner shows the outcome on the main thread.

#include "View/Effects/PresetBrowser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/GuiConstants.h"
#include "platform/Dispatch.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

/** An effect with one factory preset, "Warm", that always loads. */
class StandInOwner final : public PresetBrowserClient {
public:
    bool hasPresetTarget() override { return true; }
    bool presetsAvailable() override { return true; }
    std::string presetEffectName() override { return "Stand-in"; }
    FactoryPresets factoryPresets() override { return {{{"Warm", "Warm", 1}}, 2}; }
    std::string currentPresetName() override { return ""; }
    bool loadPresetFile(const std::filesystem::path&, bool) override { return false; }
    bool loadFactoryPreset(const std::string&) override {
        ++loads;
        return true;
    }
    bool savePresetFile(const std::filesystem::path&) override { return false; }
    void presetNamed(const std::string&, bool) override {}
    void presetLoaded(bool loaded) override {
        shownOnMain = platform::isMainThread();
        shownLoaded = loaded;
        ++shown;
    }
    void presetStateChanged() override {}
    void browserMoved() override {}
    void browserToggled(bool) override {}
    Return returnAfterPopup() override {
        return [] { return false; };
    }
    bool projectLoading() override { return false; }

    std::atomic<int> loads{0}, shown{0};
    std::atomic<bool> shownOnMain{false}, shownLoaded{false};
};

TEST(PresetBrowser, APresetTappedInTheBackgroundLoadsThereAndItsOwnerShowsItOnTheMainThread) {
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
    test::SceneRig scene;
    StandInOwner owner;
    PresetBrowser browser(scene.root, *scene.root.addGroupAtZ(1), 1, owner, {"Save", "Rename"});
    browser.rebuildPresetList();
    const auto rows = browser.presetList()->getRowsWithData(PWListRow::Cell(std::string("Warm")), 1);
    ASSERT_EQ(rows.size(), 1u);
    // A preset's tap runs on a background queue, as the browser runs it.
    std::thread([&] { browser.presetListRowTapped(rows.front()); }).join();
    EXPECT_EQ(owner.loads.load(), 1);
    EXPECT_EQ(owner.shown.load(), 0) << "the owner changed on the tap's thread";
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_EQ(owner.shown.load(), 1);
    EXPECT_TRUE(owner.shownOnMain.load());
    EXPECT_TRUE(owner.shownLoaded.load());
}

} // namespace
} // namespace tonaro
