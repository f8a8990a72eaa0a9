// The MIDI-effect rack's presets: the unit's factory names then the user's files, the
// factory row flagged on a name clash, loading with one undo step, a malformed file loading
// nothing with an error popup, a load refused while the song is rebuilt, saving under the
// effect's folder with cleaned and numbered names, and a factory row that cannot be deleted.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/File/PresetFileIO.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "View/Effects/PresetBrowser.h"
#include "tests/View/Effects/MidiEffectTestSupport.h"
#include "tests/View/Effects/PresetPopups.h"
#include "tests/View/Effects/ViewedUnits.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A rack with one live unit in slot 0 and a user preset folder for it. Tests write their preset
// files before open(), so that the list is built with them.
struct MidiPresetRig {
    MidiPresetRig() {
        // Has to come before sharedInstance() is asked for the effect's path below, so that the
        // path comes from this rig's file manager.
        FileManager::setSharedInstanceForTesting(&files);
        node = units.live(test::kViewedMidiEffect);
        midi.services.track->setAuxMidiEffect(node, 0);
        user = FileManager::sharedInstance().getEffectPath(node->name()) / "User";
        fs::create_directories(user);
    }
    ~MidiPresetRig() {
        // The popup controller is shared between tests, so a popup left open would be found by the
        // next one. They are closed while the panel and the file manager still exist.
        test::closeAllPopups();
        FileManager::setSharedInstanceForTesting(nullptr);
    }
    void write(const std::string& name, float depth) {
        // Saving stores the unit's current state, so the depth is set for the save and put back
        // afterwards; the file then differs from what the unit holds, and loading it shows.
        const float kept = unit().depth();
        unit().parameterTree()->parameterWithAddress(test::ViewedUnit::kDepth)->setValue(depth);
        EXPECT_TRUE(
            PresetFileIO::savePlugin(node.get(), PresetFileIO::kAudioUnitNode, user / (name + ".tqpreset")));
        unit().parameterTree()->parameterWithAddress(test::ViewedUnit::kDepth)->setValue(kept);
    }
    void open() {
        midi.toggle(0);
        midi.view->rootGroup()->finishAnimations();
    }
    PresetBrowser& browser() { return midi.view->browser(); }
    Names rows() {
        Names names;
        PWList& list = *browser().presetList();
        // Cell 1 of a row holds its name. Headings are rows too and are included.
        for (uint32_t i = 0; i < list.getRowCount(); ++i)
            names.push_back(std::get<std::string>(list.getRowAtIndex(i)->data()[1]));
        return names;
    }
    std::shared_ptr<PWListRow> row(const std::string& name, size_t index = 0) {
        // A name can stand in both sections; index then picks among the matches, 0 being the
        // factory row. Too high an index gives null.
        const auto found = browser().presetList()->getRowsWithData(PWListRow::Cell(name), 1);
        return index < found.size() ? found[index] : nullptr;
    }
    size_t undos() {
        size_t n = 0;
        // Counts saves of type 16 on track 3 since the last take. Taking clears all recorded
        // calls, so a second count starts at zero.
        for (const std::string& call : midi.services.take())
            n += call == "undo 16 3";
        return n;
    }
    test::ViewedUnit& unit() { return test::ViewedUnitRig::unitOf(*node); }

    test::ViewedUnitRig units;
    test::MidiEffectRig midi;
    // Destroyed before midi, since members go in reverse order; the destructor therefore withdraws
    // it as the shared instance first.
    FileManager files;
    std::shared_ptr<SNAudioUnitExtNode> node;
    fs::path user;
};

TEST(MidiEffectPresets, FactoryNamesThenUserFilesAndTheFactoryRowFlaggedOnAClash) {
    MidiPresetRig rig;
    rig.write("Up", 0.1f);
    rig.write("Mine", 0.2f);
    rig.open();
    // The user files are listed as "Mine", "Up" although they were written the other way round,
    // while the factory names keep "Up" before "Down".
    EXPECT_EQ(rig.rows(), (Names{"Factory Presets", "Up", "Down", "My Presets", "Mine", "Up"}));
    // Only the name is set, and it fits two rows, so this checks which of them the panel flags.
    rig.node->setPresetName("Up");
    rig.midi.view->update();
    ASSERT_TRUE(rig.row("Up"));
    EXPECT_TRUE(rig.row("Up", 0)->selected());
    EXPECT_FALSE(rig.row("Up", 1)->selected()) << "the user row was flagged instead of the factory one";
    EXPECT_EQ(rig.browser().btnDeletePreset()->state(), 0);
}

TEST(MidiEffectPresets, LoadingSavesOneStepAMalformedFileNoneAndSaysSo) {
    MidiPresetRig rig;
    rig.write("Mine", 0.9f);
    // Plain text under the preset extension: the file gets a row like any other and fails only
    // when it is loaded.
    std::ofstream(rig.user / "Broken.tqpreset") << "no preset at all";
    rig.open();
    // Drops the calls made by opening the panel, so that the counts below belong to the taps.
    rig.midi.services.take();
    rig.midi.view->browser().presetListRowTapped(rig.row("Down"));
    EXPECT_FLOAT_EQ(rig.unit().depth(), 0.75f);
    EXPECT_EQ(rig.undos(), 1u);
    rig.midi.view->browser().presetListRowTapped(rig.row("Mine"));
    EXPECT_NEAR(rig.unit().depth(), 0.9f, 1e-6);
    EXPECT_FALSE(rig.node->isFactoryPreset());
    // One again, not two, because the count after "Down" emptied the list.
    EXPECT_EQ(rig.undos(), 1u);

    EXPECT_NO_THROW(rig.midi.view->browser().presetListRowTapped(rig.row("Broken")));
    // The depth is still that of "Mine", so the failed load left the unit as it was.
    EXPECT_NEAR(rig.unit().depth(), 0.9f, 1e-6);
    EXPECT_EQ(rig.undos(), 0u) << "a failed load saved an undo step";
    const std::shared_ptr<PopupView> error = test::popupTitled("Error");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "The preset could not be loaded.");
}

TEST(MidiEffectPresets, APresetTappedWhileTheSongIsRebuiltLoadsNothingAndIsToldOnce) {
    // Either flag alone must block a load, so the test runs once for each with a fresh rig.
    for (const bool undoTapped : {true, false}) {
        SCOPED_TRACE(undoTapped ? "an undo waits" : "a rebuild runs");
        MidiPresetRig rig;
        rig.write("Mine", 0.9f);
        rig.open();
        const float before = rig.unit().depth();
        rig.midi.services.take();
        std::atomic<bool>& rebuilding = undoTapped ? rig.midi.services.undoRedo : rig.midi.services.loading;
        rebuilding = true;
        // One factory preset and one user file, as both kinds must be refused. Comparing the whole
        // list shows that the popup came once and that no undo step was saved.
        for (const char* preset : {"Down", "Mine"}) {
            rig.browser().presetListRowTapped(rig.row(preset));
            EXPECT_FLOAT_EQ(rig.unit().depth(), before) << preset << ": the song being replaced took the preset";
            EXPECT_EQ(rig.midi.services.take(), std::vector<std::string>{"popup Please Wait"}) << preset;
        }
        // With the flag cleared the same tap loads, which shows that the flag was what held it
        // back. The takes in the loop emptied the list, so the one undo step is from this load.
        rebuilding = false;
        rig.browser().presetListRowTapped(rig.row("Mine"));
        EXPECT_NEAR(rig.unit().depth(), 0.9f, 1e-6);
        EXPECT_EQ(rig.undos(), 1u);
    }
}

TEST(MidiEffectPresets, SavingCleansAndNumbersNamesAFactoryRowIsNotDeleted) {
    MidiPresetRig rig;
    rig.open();
    // The order matters: "A/B" loses its slash and is stored as "AB", so the "AB" typed next meets
    // an existing file and becomes "AB (1)".
    for (const auto& [typed, stored] : {std::pair{"A/B", "AB"}, std::pair{"AB", "AB (1)"}}) {
        rig.browser().addPresetBtnPressed();
        test::answerPopup("Save Plug-in Preset", typed);
        EXPECT_TRUE(fs::exists(rig.user / (std::string(stored) + ".tqpreset"))) << stored;
        EXPECT_EQ(rig.node->presetName(), stored);
    }
    EXPECT_TRUE(rig.row("AB (1)") && rig.row("AB (1)")->selected());

    // Makes the factory row "Up" the current preset; rename and delete below then act on it
    // instead of the file just saved.
    rig.node->setPresetName("Up");
    rig.midi.view->update();
    rig.browser().renamePresetBtnPressed();
    // No popup at all may be open, which also requires that the two save popups above have closed.
    EXPECT_EQ(PopupController::sharedInstance().getTopPopup(), nullptr)
        << "a factory row was offered a rename";
    rig.browser().deletePresetBtnPressed();
    const std::shared_ptr<PopupView> error = test::popupTitled("Error");
    ASSERT_TRUE(error) << "deleting a factory row said nothing";
    EXPECT_EQ(error->text(),
              "The preset could not be moved to the trash. Please restart Tonaro and try again.");
    // Both saved files, "AB" and "AB (1)", are still there, so the refused deletion did not take a
    // user file instead.
    EXPECT_EQ(PresetBrowser::presetFilesIn(rig.user).size(), 2u);
}

} // namespace
} // namespace tonaro
