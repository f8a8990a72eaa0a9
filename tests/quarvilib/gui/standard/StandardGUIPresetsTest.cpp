// The standard GUI's preset-modified marks per setup and the follow-up of a preset load: the
// undo step named after the active setup and the cleared mark.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/params/presets/CPresetMenu.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/params/undo/UndoAPI.h"
#include "tests/quarvilib/params/presets/GainPresetTest.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

/** Records the setups whose title it is told about. */
class TitleRecordingGUI : public qr::CStandardGUI_X {
public:
    using CStandardGUI_X::CStandardGUI_X;
    // Stores only the setup's number and does not call the base class, so each call to this
    // override leaves one entry, in call order.
    void SetupTitleChanged(qr::EPluginSetup setup) override { titles.push_back(setup); }
    std::vector<int> titles;
};

// Puts a recording GUI on top of the gain preset fixture, so one test can load a real preset
// through manager_ and look at the GUI's marks, its undo steps and the gain together.
class StandardGUIPresetsTest : public tonaro::testing::GainPresetTest {
protected:
    // The base class goes first because the GUI is built on its container_ and algorithm_. The
    // null description gives a GUI without any XML of its own, which is enough for marks and undo.
    void SetUp() override {
        GainPresetTest::SetUp();
        gui_ = std::make_unique<TitleRecordingGUI>(container_, "Primary");
        gui_->InitGuiFromXML(algorithm_.get(), nullptr);
    }
    // Runs in the reverse order of SetUp: the GUI is disposed and destroyed before the base class
    // takes down what the GUI was built on.
    void TearDown() override {
        gui_->Dispose();
        gui_.reset();
        GainPresetTest::TearDown();
    }
    // Asks for both setups by name, never through eCurrentSetup, so the answer does not depend on
    // which setup is active.
    std::vector<bool> marks() const { return {gui_->IsPresetModified(qr::eSetupA), gui_->IsPresetModified(qr::eSetupB)}; }
    std::unique_ptr<TitleRecordingGUI> gui_;
};

// Walks one GUI through a table in which each row starts from the marks and the active setup left
// by the row before, so rows can't be reordered or removed alone. Marking passive B tells title 1
// but sets no mark, while a reset does clear the mark of a passive setup, as the reset of A shows
// once B is active.
TEST_F(StandardGUIPresetsTest, OnlyTheActiveSetupIsMarkedAndAClearedMarkTellsItsTitleOnce) {
    enum Op { eModified, eReset, eSwitch };
    struct Step {
        Op op;
        qr::EPluginSetup setup;
        std::vector<bool> marks; // A, B after the step
        bool activeMarked;       // IsPresetModified(-1)
        std::vector<int> titles; // told during the step
    };
    const Step steps[] = {
        {eModified, qr::eSetupB, {false, false}, false, {1}},       // passive: no mark, title told
        {eModified, qr::eCurrentSetup, {true, false}, true, {0}},  // -1 is the active setup A
        {eModified, qr::eSetupA, {true, false}, true, {}},         // already set: nothing
        {eReset, qr::eSetupB, {true, false}, true, {}},            // clear: nothing to clear
        {eSwitch, qr::eSetupB, {true, false}, false, {}},          // B active, A keeps its mark
        {eModified, qr::eCurrentSetup, {true, true}, true, {1}},
        {eReset, qr::eCurrentSetup, {true, false}, false, {1}},
        {eReset, qr::eSetupA, {false, false}, false, {0}},
        {eReset, qr::eSetupA, {false, false}, false, {}},
    };
    int n = 0;
    for (const Step& s : steps) {
        // Emptied before each step so that the list holds only what this step told. Otherwise the
        // second row would see {1, 0} instead of {0}.
        gui_->titles.clear();
        switch (s.op) {
        case eModified: gui_->PresetModified(s.setup); break;
        case eReset: gui_->PresetModifiedReset(s.setup); break;
        case eSwitch: algorithm_->ToggleActiveSetup(-1); break;
        }
        EXPECT_EQ(marks(), s.marks) << "step " << n;
        // Right after the switch this turns false although A is still marked, because the question
        // now goes to B.
        EXPECT_EQ(gui_->IsPresetModified(qr::eCurrentSetup), s.activeMarked) << "step " << n;
        // A switch is exempt, so the empty title list in the eSwitch row is not an expectation.
        if (s.op != eSwitch) EXPECT_EQ(gui_->titles, s.titles) << "step " << n;
        ++n;
    }
}

// Loads two presets in turn and runs the GUI's follow-up after each, then undoes once and finally
// repeats the follow-up without a manager. The later parts rely on the stack and gain the loop
// leaves behind.
TEST_F(StandardGUIPresetsTest, APostLoadIsOneUndoStepNamedAfterTheActiveSetupAndClearsItsMark) {
    gui_->CreateUndoManager();
    qr::Undo::ZTUndoManagerType* undo = gui_->GetUndoManager();
    ASSERT_NE(undo, nullptr);
    // Longer than a step name can carry. The expected text keeps 63 characters before the closing
    // space: 13 for "Load Preset: " and 50 of the 80 letters.
    const std::string longName(80, 'V');
    writePreset(manager_->GetUserMenuPresetsFile(), "Vocal", "", 3);
    writePreset(manager_->GetUserMenuPresetsFile(), longName.c_str(), "", 5);
    ASSERT_EQ(manager_->UserMenuPresets_LoadPresets(*alg_), 0);
    // Both presets have to be listed, since the cases below pick them by index in the order they
    // were written.
    ASSERT_EQ(manager_->UserList().size(), 2u);
    struct Case {
        std::size_t preset;
        double gain;
        std::string step; // the setup takes the preset's name
    };
    const Case cases[] = {
        {0, 3, "Load Preset: Vocal "},
        {1, 5, "Load Preset: " + std::string(63 - 13, 'V') + " "},
    };
    // Only growth from this starting size is checked, so whatever the new manager already holds
    // does not matter.
    std::size_t size = qr::Undo::API::GetUndoStackSize(undo);
    for (const Case& c : cases) {
        // A value that neither preset holds, so the gain check below can pass only if the load
        // really set it.
        setGain(-24);
        qr::Preset::CPresetInfo chosen(*manager_->UserList()[c.preset]);
        ASSERT_EQ(manager_->LoadMenu_HandlePresetPerItemType(*alg_, qr::Preset::eMenuLoadPreset, &chosen, "", false, {}), 0);
        ASSERT_DOUBLE_EQ(gain(), c.gain);
        // Marked by hand, so that the cleared mark at the end of the round is the work of
        // PostLoadMenu.
        gui_->PresetModified(qr::eCurrentSetup);
        gui_->PostLoadMenu(manager_);
        qr::ZCFixedString<255> name;
        ASSERT_EQ(qr::Undo::API::GetLastUndoCommandName(undo, name), 0);
        EXPECT_EQ(std::string(name.c_str()), c.step);
        // The increment inside the check moves the expectation on by one each round, so a load
        // that recorded no step or two would fail here.
        EXPECT_EQ(qr::Undo::API::GetUndoStackSize(undo), ++size) << c.step;
        EXPECT_FALSE(gui_->IsPresetModified(qr::eCurrentSetup)) << c.step;
    }
    // The stack's last step is the load with gain 5, so one undo returns to 3. The -24 set between
    // the loads was never recorded as a step and is not what comes back.
    ASSERT_EQ(qr::Undo::API::ExecuteUndo(undo), 0);
    EXPECT_DOUBLE_EQ(gain(), 3) << "undo goes back to the first load";

    // Measured anew because the undo above may have changed the size.
    const std::size_t afterUndo = qr::Undo::API::GetUndoStackSize(undo);
    gui_->PresetModified(qr::eCurrentSetup);
    gui_->PostLoadMenu(static_cast<qr::Preset::CPresetsManager*>(nullptr));
    EXPECT_EQ(qr::Undo::API::GetUndoStackSize(undo), afterUndo) << "no manager: no step";
    EXPECT_TRUE(gui_->IsPresetModified(qr::eCurrentSetup)) << "no manager: the mark stays";
}

// Clearing the mark must not depend on recording the step: with a manager of presets but no undo
// manager, only the step is left out.
TEST_F(StandardGUIPresetsTest, WithoutAnUndoManagerAPostLoadStillClearsTheMark) {
    // Pins the precondition: this test never calls CreateUndoManager, so there is none.
    ASSERT_EQ(gui_->GetUndoManager(), nullptr);
    gui_->PresetModified(qr::eCurrentSetup);
    gui_->PostLoadMenu(manager_);
    EXPECT_FALSE(gui_->IsPresetModified(qr::eCurrentSetup));
}

} // namespace
