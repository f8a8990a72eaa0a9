// The instrument rack's browser: a row tapped in the background loads there and changes the
// list on the main thread.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>

#include "Model/Instr/InstrTreeItem.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "View/Instr/InstrRackView.h"
#include "tests/View/Instr/InstrTestSupport.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

/** A folder "Keys" with the piano in it, beside the organ the track plays. */
class InstrRackBrowser : public test::InstrFixture {
protected:
    // The whole browser is ready when a test body starts: the tree is built, the track plays the
    // organ, and the list already holds the rows of the root. The organ is the starting instrument
    // so that loading the piano is a visible change.
    InstrRackBrowser() {
        root = InstrTreeItem::itemWithParent(nullptr);
        keys = InstrTreeItem::itemWithParent(root);
        keys->setIsFolder(true);
        keys->setName("Keys");
        piano = item(keys, "Piano");
        organ = item(root, "Organ");
        track = selectMidiTrack(Instrument::kSampler);
        track->setInstr(instrOf[organ], false);
        InstrRackView::Library library;
        library.rootFolder = [this] { return root; };
        // Finds the tree item of an instrument by walking the map and comparing raw pointers,
        // since the map is keyed the other way round. An instrument that was not made by item()
        // gives a null item.
        library.itemForInstr = [this](const Instrument* instr, const std::shared_ptr<InstrTreeItem>&) {
            for (const auto& [i, made] : instrOf)
                if (made.get() == instr) return i;
            return std::shared_ptr<InstrTreeItem>();
        };
        // The tree holds no hosted unit, so the factory has nothing to make and returns null.
        library.createUnitInstr = [](uint32_t, MidiTrack*) { return std::shared_ptr<Instrument>(); };
        library.selectInstrAtPath = [this](const std::string& path) {
            for (const auto& [i, made] : instrOf)
                if (i->path() == path) track->setInstr(made, false);
        };
        library.selectInstr = [this](const std::shared_ptr<Instrument>& instr) { track->setInstr(instr, false); };
        // The library goes in before the folder is set and the list rebuilt, so that the rows come
        // from this tree.
        rack.setLibraryForTesting(library);
        rack.setCurrentTreeFolder(root);
        rack.rebuildInstrList();
    }
    // Makes a leaf and its own sampler instrument together, so that the library can go from item
    // to instrument and back. "Piano" gets the path "/Piano.tqi"; names must differ, because the
    // path is what selectInstrAtPath matches.
    std::shared_ptr<InstrTreeItem> item(const std::shared_ptr<InstrTreeItem>& parent, const std::string& name) {
        auto made = InstrTreeItem::itemWithParent(parent);
        made->setName(name);
        made->setPath("/" + name + ".tqi");
        instrOf[made] = std::make_shared<Instrument>(Instrument::kSampler);
        return made;
    }
    // Looks the name up in column 1 of the list and returns the first hit, or null when the shown
    // folder has no such row.
    std::shared_ptr<PWListRow> row(const std::string& name) const {
        const auto rows = rack.instrList()->getRowsWithData(PWListRow::Cell(name), 1);
        return rows.empty() ? nullptr : rows.front();
    }
    /** Taps the row on a background queue, as the rack runs a row's tap. */
    void tapInTheBackground(const std::string& name) {
        // The row is fetched on the test's own thread; only the tap itself runs on the other one.
        const auto tapped = row(name);
        ASSERT_TRUE(tapped) << name;
        // The join ends the tap before the function returns, so what it did directly is already
        // visible to the test, while what it queued for the main thread still waits for
        // deliverQueuedWork().
        std::thread([&] { rack.instrListRowTapped(tapped); }).join();
    }

    std::shared_ptr<InstrTreeItem> root, keys, piano, organ;
    std::map<std::shared_ptr<InstrTreeItem>, std::shared_ptr<Instrument>> instrOf;
    std::shared_ptr<MidiTrack> track;
    // Declared last and so destroyed first, while the tree, the map and the track that the
    // library's lambdas reach through the fixture still exist.
    InstrRackView rack{pixwell};
};

TEST_F(InstrRackBrowser, ARowTappedInTheBackgroundChangesTheListOnTheMainThread) {
    tapInTheBackground("Keys");
    EXPECT_EQ(rack.currentTreeFolder(), root) << "the folder opened on the tap's thread";
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_EQ(rack.currentTreeFolder(), keys);

    tapInTheBackground("Piano");
    EXPECT_EQ(track->instr(), instrOf[piano]) << "the instrument loads on the tap's thread";
    EXPECT_FALSE(row("Piano")->selected()) << "the row was marked on the tap's thread";
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_TRUE(row("Piano")->selected());
}

} // namespace
} // namespace tonaro
