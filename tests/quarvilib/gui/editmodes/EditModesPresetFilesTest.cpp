// The edit modes' toolbar commands "Save..." and "Load...": a preset saved to a new file through
// the save menu is loaded back through the load menu (the file opened, then its preset chosen).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/gui/editmodes/CQuarviEditModes_X.h"
#include "quarvilib/gui/ios/QuarviView.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "tests/quarvilib/params/presets/GainPresetTest.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
namespace pvm = qr::PluginViewManager;
namespace fs = std::filesystem;
using Modes = qr::CQuarviEditModes_X;

/** The algorithm's primary GUI in a plug-in view, so that the preset dialogs have a view. */
class EditModesPresetFilesTest : public tonaro::testing::GainPresetTest {
protected:
    // The base runs first because the steps after it use its algorithm and container. The GUI is
    // then created, looked up by the same name, and tied to a view of the same size as its parent,
    // 600 by 300.
    void SetUp() override {
        GainPresetTest::SetUp();
        ASSERT_EQ(algorithm_->CreateGuiAndAddToMap(container_, 1000, qr::cALGORITHM::kPrimaryGUIName), 0);
        gui_ = algorithm_->GetGUIPtr(qr::cALGORITHM::kPrimaryGUIName);
        ASSERT_NE(gui_, nullptr);
        parent_.setFrame(platform::CGRectMake(0, 0, 600, 300));
        pvm::ZCPluginViewCreateOptions options;
        options.parent = pvm::ZCNativeParent::View(&parent_);
        options.size = {600, 300};
        ASSERT_EQ(pvm::CreatePluginView(options, pluginView_), 0);
        gui_->SetPluginView(pluginView_);
    }
    // Undoes the setup backwards: the GUI lets go of the view before the view is disposed, and the
    // GUI goes before the base cleans up. GoogleTest calls this even after a failed assertion in
    // SetUp, hence the null checks.
    void TearDown() override {
        if (gui_ != nullptr) gui_->ResetPluginView();
        if (pluginView_ != nullptr) pvm::DisposePluginView(pluginView_);
        algorithm_->DisposeGuiAndRemoveFromMap(qr::cALGORITHM::kPrimaryGUIName);
        GainPresetTest::TearDown();
    }
    /** Runs the command as the edit-modes menu's item of that number does. */
    void run(int64_t command) {
        pvm::ZCMenuItemInfo item;
        item.SetUserData(command);
        pvm::ZCEventData event;
        event.SetMouseLocation({10, 10});
        gui_->EditModes().RunCommand(item, &event);
    }
    /** Saves the state to a new file under the preset's name. */
    void save(const std::string& file, const std::string& preset) {
        // The three answers are queued in the order in which the dialogs ask: menu, file name,
        // preset name. They must be there before run(), which shows the dialogs while it works.
        dialogs_.chooseMenuItem({"Save To New File..."});
        dialogs_.confirmPrompt(file);
        dialogs_.confirmPrompt(preset);
        run(Modes::kSavePreset);
    }
    /** Opens the file through the load menu, then loads its preset through it. */
    void load(const std::string& file, const std::string& preset) {
        // The command runs twice, because a preset can be picked by name only once its file has
        // been opened. The first pass answers the menu and the file prompt, the second picks the
        // preset.
        dialogs_.chooseMenuItem({"Open Preset File..."});
        dialogs_.confirmPrompt(file);
        run(Modes::kLoadPreset);
        dialogs_.chooseMenuItem({preset});
        run(Modes::kLoadPreset);
    }

    // Lists the paths of all entries below the Library folder, folders included.
    static std::vector<std::string> filesInLibrary() {
        std::vector<std::string> names;
        // The recursive iterator throws on a folder that does not exist, so that case returns an
        // empty list.
        if (!fs::exists(platform::libraryFolder())) return names;
        for (const auto& entry : fs::recursive_directory_iterator(platform::libraryFolder()))
            names.push_back(entry.path().string());
        // Directory iteration has no fixed order; sorting makes two lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    platform::View parent_;
    pvm::ZSPluginView* pluginView_ = nullptr;
    qr::CStandardGUI_X* gui_ = nullptr;
    std::vector<std::string> unexpected_;
    // Declared after unexpected_, which its callback fills, so it is built later and destroyed
    // earlier than that list.
    platform::ScriptedDialogs dialogs_{[this](const std::string& what) { unexpected_.push_back(what); }};
};

// Saves one gain, changes it, and loads the file again. The gain must be the saved one and the
// preset's name the current one.
TEST_F(EditModesPresetFilesTest, APresetSavedToANewFileLoadsBackThroughTheLoadMenu) {
    struct Case {
        const char* file;
        const char* preset;
        double saved, changed;
    };
    // The two gains of a case differ, so only a real load can pass: after saving 9 and changing to
    // -3, the gain must read 9 again. The cases include a name with a space, a negative fraction
    // and zero.
    const Case cases[] = {
        {"Loud.xps", "Loud", 9, -3},
        {"Quiet Take.xps", "Quiet Take", -12.5, 4},
        {"Unity.xps", "Unity", 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        setGain(c.saved);
        save(c.file, c.preset);
        EXPECT_TRUE(fs::is_regular_file(platform::libraryFolder() / c.file)) << "saved into the Library folder";
        setGain(c.changed);
        load(c.file, c.preset);
        EXPECT_DOUBLE_EQ(gain(), c.saved);
        EXPECT_STREQ(manager_->GetCurrentSetupPresetName().c_str(), c.preset);
        EXPECT_EQ(dialogs_.pendingAnswers(), 0u) << "every queued answer was asked for";
    }
    // The streamed text is evaluated only if the expectation fails, and then the list has a first
    // element.
    EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();
}

TEST_F(EditModesPresetFilesTest, ADeclinedSaveWritesNoFileAndLeavesTheStateAlone) {
    setGain(5);
    // The whole folder is compared before and after, so a file written under any name would be
    // noticed, while files already there do no harm.
    const std::vector<std::string> before = filesInLibrary();
    dialogs_.chooseMenuItem({"Save To New File..."});
    // The file prompt is cancelled, so no answer for the preset name is queued; asking for one
    // would count as unexpected.
    dialogs_.cancelPrompt();
    run(Modes::kSavePreset);
    EXPECT_EQ(filesInLibrary(), before);
    // A dismissed load menu must likewise leave the gain at 5.
    dialogs_.dismissMenu();
    run(Modes::kLoadPreset);
    EXPECT_DOUBLE_EQ(gain(), 5);
    EXPECT_EQ(dialogs_.pendingAnswers(), 0u);
    EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();
}

} // namespace
