#pragma once
// The edit-mode GUI of the editor tests inside a plug-in view, with edit mode switched on, and
// dialogs that record what nobody expected instead of aborting.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/gui/editmodes/CQuarviEditModes_X.h"
#include "quarvilib/gui/ios/QuarviView.h"
#include "tests/quarvilib/params/GUIEditorTestSupport.h"

namespace editmodestest {

namespace qr = qrQuarviV12_6_0_140;
namespace pvm = qr::PluginViewManager;

class EditModesFixture : public ::testing::Test, protected editortest::EditorFixture {
protected:
    void SetUp() override {
        parent.setFrame(platform::CGRectMake(0, 0, 600, 300));
        pvm::ZCPluginViewCreateOptions options;
        options.parent = pvm::ZCNativeParent::View(&parent);
        options.size = {600, 300};
        ASSERT_EQ(pvm::CreatePluginView(options, pluginView), 0);
        gui->SetPluginView(pluginView);
        algorithm.SetAlgName("Tester");
        algorithm.SetAlgType(qr::ZCFourCC("raPI"));
        enable(true);
    }
    void TearDown() override {
        gui->ResetPluginView();
        pvm::DisposePluginView(pluginView);
    }
    void enable(bool on) { algorithm.SetPluginValueBool("IsQuarviEditModeEnabled", on); }
    qr::CQuarviEditModes_X& modes() { return gui->EditModes(); }
    /** A click with these modifiers (Primary, Secondary, Shift, Alt) at the point. */
    qr::PluginViewManager::ZCEventData& chord(bool primary, bool secondary, bool shift, bool alt, short x = 1, short y = 1) {
        auto& e = at(x, y);
        e.SetKeyModifier(pvm::ePrimaryKey, primary);
        e.SetKeyModifier(pvm::eSecondaryKey, secondary);
        e.SetKeyModifier(pvm::eShiftKey, shift);
        e.SetKeyModifier(pvm::eAltKey, alt);
        return e;
    }
    /** Runs the command as a menu choice of that item would. */
    void run(int64_t command) {
        pvm::ZCMenuItemInfo item;
        item.SetUserData(command);
        modes().RunCommand(item, &at(1, 1));
    }
    static std::string fileText(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    platform::View parent;
    pvm::ZSPluginView* pluginView = nullptr;
    std::vector<std::string> unexpected;
    platform::ScriptedDialogs dialogs{[this](const std::string& what) { unexpected.push_back(what); }};
};

} // namespace editmodestest
