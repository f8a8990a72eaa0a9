/*
 * Checks when the instrument tree gets an "Inter-App" branch and what it lists. Peers are
 * published first, the host is told of the change, and then the library is filled and rebuilt from
 * the host's nodes. The second test removes the peers and expects the branch to be gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/InstrTreeItem.h"
#include "Model/Instr/Instrument.h"
#include "tests/Sonnery/Input/InterAppRig.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

std::vector<std::string> childNames(const InstrTreeItem& item) {
    // Names are kept in child order, so comparing them checks the sorting too.
    std::vector<std::string> names;
    for (const auto& child : item.children()) names.push_back(child->name());
    return names;
}

TEST(InstrLibraryInterAppTree, InstrumentNodesFollowTheAudioUnitsByFoldedName) {
    testing::TempHome home;
    testing::unlistTestAudioUnits(); // no "Audio Units" branch before this one
    testing::InterAppRig rig; // publishes the instrument "Keys", a generator and an effect
    testing::publishTestPeer(platform::kAudioUnitType_RemoteInstrument, "bass", "bass");
    testing::publishTestPeer(platform::kAudioUnitType_RemoteInstrument, "nona", ""); // not offered
    // Two peers were published after the rig was set up, so the host has to hear of them before
    // the tree is built.
    rig.host->nodeListChanged();
    InstrLibrary library;
    auto piano = std::make_shared<Instrument>();
    piano->setInstrId(30);
    piano->setName(std::string("Piano"));
    library.addInstr(piano);

    library.rebuildInstrTree();
    auto root = library.getTreeRootFolder();
    ASSERT_TRUE(root);
    auto branch = root->getChildAtIndex(1);
    ASSERT_TRUE(branch);
    EXPECT_EQ(branch->name(), "Inter-App");
    EXPECT_EQ(branch->type(), Instrument::kInterApp);
    EXPECT_EQ(branch->icon(), "instr_icon_iaa");
    EXPECT_EQ(root->getChildAtIndex(2)->name(), "RetroRigs");
    // Plain byte order would put "Keys" before "bass", so this order shows that case is folded.
    // The nameless peer, the generator and the effect are left out.
    EXPECT_EQ(childNames(*branch), (std::vector<std::string>{"bass", "Keys"}));

    for (const auto& node : rig.host->getNodesOfType(SNInterAppNode::kInstrument)) {
        if (node->name() != "Keys") continue;
        auto item = branch->getChildAtIndex(1);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->identifier(), node->nodeId());
        EXPECT_EQ(item->icon(), node->getTextureFileName());
        Instrument interApp(Instrument::kInterApp);
        // This instrument was never added to the library, so the item can only be found through
        // its node.
        interApp.setInterAppNode(node);
        EXPECT_EQ(library.getInstrTreeItemForInstr(&interApp), item);
    }
}

TEST(InstrLibraryInterAppTree, NoBranchWithoutInstrumentNodes) {
    testing::TempHome home;
    testing::unlistTestInterAppPeers();
    InstrLibrary library;
    auto piano = std::make_shared<Instrument>();
    // Keeps the library from being empty; otherwise there would be no tree to look through.
    piano->setInstrId(30);
    library.addInstr(piano);
    library.rebuildInstrTree();
    ASSERT_TRUE(library.getTreeRootFolder());
    for (const auto& child : library.getTreeRootFolder()->children()) EXPECT_NE(child->name(), "Inter-App");
}

} // namespace
} // namespace tonaro
