/*
 * Puts one audio unit through the instrument tree: a user preset file is laid on disk, the tree is
 * rebuilt, and then the unit's folders are extended in place with factory presets and a later user
 * file. The folder items fetched after the rebuild are reused to the end, so the incremental
 * updates must change those same items and not replace them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/InstrTreeItem.h"
#include "Model/Instr/Instrument.h"
#include "tests/Model/File/OwnFileManager.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

class InstrLibraryAudioUnitTree : public ::testing::Test {
protected:
    InstrLibraryAudioUnitTree() {
        // A library without instruments builds no tree, so a plain one is added before any
        // rebuild.
        auto piano = std::make_shared<Instrument>();
        piano->setInstrId(30);
        piano->setName(std::string("Piano"));
        library.addInstr(piano);
    }

    std::shared_ptr<InstrTreeItem> unitItem(const SNAudioUnitExtNode& node) {
        return library.getAuxFolderForNodeId(node.blueprintId());
    }

    testing::TempHome home;
    testing::OwnFileManager files; // the units' preset folders are the case's
    testing::HostedUnitRig rig;
    InstrLibrary library;
};

TEST_F(InstrLibraryAudioUnitTree, UnitsAreListedWithTheirPresetFolders) {
    auto echo = rig.blueprint(testing::kEchoInstrument);
    ASSERT_TRUE(echo);
    const stdfs::path userDir = library.getUserDirForNodeName(echo->name());
    stdfs::create_directories(userDir);
    // Must be on disk before the rebuild scans the folder. The text file checks that only presets
    // are listed.
    testing::writeAll(userDir / "Warm.tqpreset", {1});
    testing::writeAll(userDir / "notes.txt", {1});

    library.rebuildInstrTree();
    auto root = library.getTreeRootFolder();
    ASSERT_TRUE(root);
    auto units = root->getChildAtIndex(1);
    EXPECT_EQ(units->name(), "Audio Units");
    EXPECT_EQ(root->getChildAtIndex(2)->name(), "RetroRigs");
    for (const auto& unit : units->children()) EXPECT_EQ(unit->type(), Instrument::kAudioUnit);
    auto item = unitItem(*echo);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->name(), echo->name());
    auto user = item->getChildAtIndex(1);
    ASSERT_EQ(user->childCount(), 1u);
    EXPECT_EQ(user->getChildAtIndex(0)->name(), "Warm");

    // The connected unit's factory presets arrive once, named ones only.
    auto live = rig.liveNode(testing::kEchoInstrument);
    ASSERT_TRUE(live);
    library.fillTreeWithConnectedAuxFactoryPresets(live->uniqueId());
    // Repeating the call with the same id must not double the list, which stays at two.
    library.fillTreeWithConnectedAuxFactoryPresets(live->uniqueId());
    auto factory = item->getChildAtIndex(0);
    ASSERT_EQ(factory->childCount(), 2u);
    EXPECT_EQ(factory->getChildAtIndex(0)->path(), std::optional<std::string>("Soft"));

    live->setIsFactoryPreset(true);
    live->setPresetName("Loud");
    // The factory flag picks the folder and the preset name picks the item in it. A name found in
    // neither falls back to the unit's own item, and a null node to the tree's first item.
    EXPECT_EQ(library.getInstrTreeItemForAuxNode(live.get()), factory->getChildAtIndex(1));
    live->setIsFactoryPreset(false);
    live->setPresetName("Warm");
    EXPECT_EQ(library.getInstrTreeItemForAuxNode(live.get()), user->getChildAtIndex(0));
    live->setPresetName("Unsaved");
    EXPECT_EQ(library.getInstrTreeItemForAuxNode(live.get()), item);
    EXPECT_EQ(library.getInstrTreeItemForAuxNode(nullptr), root->getChildAtIndex(0));

    testing::writeAll(userDir / "Bright.tqpreset", {1});
    // The new file shows up in the folder item already held, which grows from one child to two.
    library.updateAuxUserPresets(*live, false);
    EXPECT_EQ(user->childCount(), 2u);
}

} // namespace
} // namespace tonaro
