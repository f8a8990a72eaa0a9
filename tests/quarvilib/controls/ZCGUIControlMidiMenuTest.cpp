// The MIDI learn menu and the real-time MIDI menu of GUI controls, with a scripted choice.
#include "quarvilib/controls/ZCGUIControl.h"

#include <gtest/gtest.h>

#include <string>

#include "quarvilib/controls/MidiParamController.h"
#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/ios/ZCPopupMenu.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"
#include "tests/quarvilib/support/SilentAlgorithm.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

using namespace qrQuarviV12_6_0_140;
using Item = ZCPopupMenu::Item;

namespace {

/** Records every menu shown and chooses the item of the scripted text (none for ""). */
class ScriptedUser {
public:
    ScriptedUser() {
        // The chooser captures this object, so it must be removed when the object goes; the
        // destructor does that.
        ZCPopupMenu::SetChooserForTesting([this](const ZSMenu& menu, Item& chosen) {
            std::string shown;
            for (const Item& item : menu.items) {
                // Writes a menu as one line, with a bar after every item and its state in
                // brackets, for example "Gain (disabled)|-|Learn|".
                shown += item.flags & Item::kSeparator ? std::string("-") : std::string(item.text.c_str());
                if (item.flags & Item::kDisabled) shown += " (disabled)";
                if (item.flags & Item::kChecked) shown += " (checked)";
                shown += "|";
            }
            menus.push_back(shown);
            // The first item with the scripted text is taken. An empty choice is tested
            // separately, because it would otherwise match an item without text. If nothing
            // matches, chosen stays untouched and the answer says that no item was picked.
            for (const Item& item : menu.items)
                if (!choice.empty() && choice == item.text.c_str()) {
                    chosen = item;
                    return 0;
                }
            return PluginViewManager::kNoItemChosen;
        });
    }
    ~ScriptedUser() { ZCPopupMenu::SetChooserForTesting(nullptr); }
    std::string choice;
    std::vector<std::string> menus;
};

class ZCGUIControlMidiMenuTest : public ::testing::Test, protected tonaro::testing::ControlFixture {
protected:
    ZCGUIControlMidiMenuTest() {
        gui.InitGui(&algorithm, 0);
        auto automation = std::make_unique<ZCAutomationControl>(&algorithm, "Gain");
        automation->AddRegistration(ZCParamRegistrationData(kGain));
        automation->ControlFlags().set(ZCBaseControl::CanAttachToMIDI);
        // The plain pointer is taken before ownership moves to the manager, and the tests use it
        // to set and inspect the learn state.
        learn = automation.get();
        algorithm.AutomationManager().AddNewAutomationControl(std::move(automation));
        // The menu finds its automation control by name, so this has to equal the name given
        // above.
        control.SetName("Gain");
    }
    ZCAutomationControl* learn;
    ZCGUIControl control{&gui};
    PluginViewManager::ZCEventData event;
    ScriptedUser user;
};

TEST_F(ZCGUIControlMidiMenuTest, TheLearnMenuLearnsCancelsAndClears) {
    struct Case {
        const char* what;
        int id, type;
        bool learning;
        const char* menu;
        bool learningAfter;
        int idAfter;
    };
    // An ID and type of -1 mean that nothing is assigned, and the menu offers to learn. The type
    // selects the wording: 4 shows a control ID, 2 a note ID, and 7 the pitch bend without a
    // number.
    const Case cases[] = {
        {"learn", -1, -1, false, "Gain (disabled)|-|Learn|", true, -1},
        {"cancel", -1, -1, true, "Gain (disabled)|-|Cancel Learn|", false, -1},
        {"clear a controller", 20, 4, false, "Gain (disabled)|MIDI Control ID: 20 (disabled)|-|Clear|", false, -1},
        {"clear a note", 60, 2, false, "Gain (disabled)|MIDI Note ID: 60 (disabled)|-|Clear|", false, -1},
        {"clear the wheel", 0, 7, false, "Gain (disabled)|MIDI Pitch Bend (disabled)|-|Clear|", false, -1},
    };
    for (const Case& c : cases) {
        learn->SetMIDIControlID(c.id);
        learn->SetMIDIEventType(c.type);
        // A channel other than 0 makes the reset visible: clearing an assignment must bring it
        // back to 0.
        learn->SetMIDIChannel(5);
        learn->SetMIDILearn(c.learning);
        user.menus.clear();
        // The choice is derived from the expected menu, which has just one enabled entry in each
        // case.
        user.choice = c.menu == std::string("Gain (disabled)|-|Learn|") ? "Learn" : c.learning ? "Cancel Learn" : "Clear";
        // Reset for every case, so that the check at the end proves this call showed the menu.
        event.fPopupShown = false;
        EXPECT_EQ(control.DoControlPopupMenuSelf(event), 0);
        ASSERT_EQ(user.menus.size(), 1u) << c.what;
        EXPECT_EQ(user.menus[0], c.menu) << c.what;
        EXPECT_EQ(learn->GetMIDILearn(), c.learningAfter) << c.what;
        EXPECT_EQ(learn->GetMIDIControlID(), c.idAfter) << c.what;
        if (c.id != -1) EXPECT_EQ(learn->GetMIDIChannel(), 0) << c.what;
        EXPECT_TRUE(event.fPopupShown);
    }
    learn->SetMIDILearn(false);
    user.choice.clear();
    control.DoControlPopupMenuSelf(event);
    EXPECT_FALSE(learn->GetMIDILearn()) << "no choice, no change";
}

TEST_F(ZCGUIControlMidiMenuTest, TheWholeMidiGroupFollowsTheLearnMenu) {
    learn->SetMIDIGroup(4);
    auto partner = std::make_unique<ZCAutomationControl>(&algorithm, "Partner");
    partner->SetMIDIGroup(4);
    ZCAutomationControl& follower = *partner;
    algorithm.AutomationManager().AddNewAutomationControl(std::move(partner));
    user.choice = "Learn";
    control.DoControlPopupMenuSelf(event);
    // Only the control named Gain was used. The partner starts learning because both automation
    // controls are in MIDI group 4.
    EXPECT_TRUE(follower.GetMIDILearn());

    ZCGUIControl stranger(&gui);
    stranger.SetName("Nobody");
    user.menus.clear();
    stranger.DoControlPopupMenuSelf(event);
    EXPECT_TRUE(user.menus.empty()) << "no automation control of that name";
}

/** An algorithm with a real-time MIDI controller. */
class RTMidiAlgorithm final : public tonaro::testing::SilentAlgorithm {
public:
    explicit RTMidiAlgorithm(ZTResContainerType*& container)
        : SilentAlgorithm(tonaro::testing::TestAlgorithmComponent(), container) {
        for (const char* name : {"Zero", "Switch"}) Params().emplace_back().m_sName = name;
    }
    MidiParamController* GetMidiParamController() const override { return &controller; }
    void UpdateMidiParamSelf() override { ++updates; }
    // Mutable because the const getter hands out a pointer through which the menu changes the
    // controller.
    mutable MidiParamController controller;
    int updates = 0;
};

TEST_F(ZCGUIControlMidiMenuTest, TheRealTimeMenuDrivesTheMidiParameterController) {
    ZTResContainerType* none = nullptr;
    RTMidiAlgorithm rt(none);
    tonaro::testing::ControlTestGUI rtGUI(none);
    rtGUI.InitGui(&rt, 0);
    struct Case {
        const char* what;
        unsigned long lead;
        const char* classType;
        const char* choice;
        const char* menu;
    };
    // The order matters, because the cases share one controller. The first starts the learn that
    // the second cancels, and Momentary in the fourth switches to latching, which the last one
    // sees as a missing check mark.
    const Case cases[] = {
        {"learn parameter 0", 0, "Slider", "Learn", "Knob (disabled)|-|Learn|"},
        {"cancel the learn", 0, "Slider", "Cancel Learn", "Knob (disabled)|-|Cancel Learn|"},
        {"clear", 0, "Slider", "Clear", "Knob (disabled)|MIDI Control ID: 20 (disabled)|-|Clear|"},
        {"momentary of a toggle", 1, "Toggle", "Momentary",
         "Knob (disabled)|MIDI Control ID: 21 (disabled)|-|Momentary (checked)|-|Clear|"},
        {"latching now", 1, "Toggle", "", "Knob (disabled)|MIDI Control ID: 21 (disabled)|-|Momentary|-|Clear|"},
    };
    for (const Case& c : cases) {
        // The control is new in each round, so what carries over from case to case is held by the
        // algorithm and its controller, not by the control.
        ZCGUIControl knob(&rtGUI);
        knob.SetName("Knob");
        knob.SetClassType(c.classType);
        knob.ControlFlags().set(ZCBaseControl::CanAttachToRTMIDI);
        knob.AddRegistration(ZCParamRegistrationData(c.lead));
        if (std::string(c.what) == "clear") rt.controller.GetController(0, 4, 20)->AddParam(0);
        if (c.lead == 1) rt.controller.GetController(0, 4, 21)->AddParam(1);
        user.menus.clear();
        user.choice = c.choice;
        const int updates = rt.updates;
        EXPECT_EQ(knob.DoControlPopupMenuSelf(event), 0);
        ASSERT_EQ(user.menus.size(), 1u) << c.what;
        EXPECT_EQ(user.menus[0], c.menu) << c.what;
        // A choice must lead to exactly one update of the algorithm; closing the menu without one
        // must cause none.
        EXPECT_EQ(rt.updates, updates + (*c.choice != 0 ? 1 : 0)) << c.what;
    }
    EXPECT_TRUE(rt.controller.GetControllerList(0).empty()) << "cleared";
    EXPECT_TRUE(rt.controller.GetParam(1)->GetIsLatching()) << "switched by Momentary";
}

} // namespace
