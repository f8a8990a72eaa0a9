/*
 * Draws the instrument rack with the sampler panel and the open browser, and compares the bottom
 * of the frame with a stored picture. The test prepares the track's instrument, builds a small
 * folder of three takes, and gives the rack a library that serves this folder. It then shows the
 * rack, opens the browser, and lets the scene tick before reading the frame back. Animations are
 * finished by hand after each opening step, so that the picture does not depend on how far they
 * had run.
 */
#include <gtest/gtest.h>

#include "Model/Instr/InstrTreeItem.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Instr/InstrRackView.h"
#include "View/Instr/SamplerInstrView.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Instr/InstrTestSupport.h"

namespace tonaro {
namespace {

// Number of pixel rows kept from the bottom of the frame, which is also the height of the compared
// picture.
constexpr int kRackRows = 382;

// Cuts out the lowest rows at full width, four channel values per pixel. In a frame 1000 high, row
// 0 of the part comes from row 618 and row 381 from row 999. The frame must be at least kRackRows
// high, or the source row would be negative.
platform::Image rackRows(const platform::Image& frame) {
    platform::Image part(frame.width, kRackRows);
    for (int y = 0; y < kRackRows; ++y)
        for (int x = 0; x < frame.width; ++x)
            std::copy_n(frame.at(x, frame.height - kRackRows + y), 4, part.at(x, y));
    return part;
}

class InstrRackDrawing : public test::InstrFixture {};

TEST_F(InstrRackDrawing, TheSamplerPanelWithTheBrowserOpen) {
    ASSERT_TRUE(rig.attachLayer());
    auto track = selectMidiTrack(Instrument::kSampler);
    const std::shared_ptr<Instrument> instr = track->instr();
    instr->setIsSamplerInstr(true);
    instr->setIsEditable(true);
    instr->setName("Piano Take");
    track->setAttackDuration(0.6f);
    track->setReleaseDuration(4);
    track->setPitchbendRange(2);

    auto root = InstrTreeItem::itemWithParent(nullptr);
    auto folder = InstrTreeItem::itemWithParent(root);
    folder->setIsFolder(true);
    folder->setName("My Samples");
    // Remembers the item named like the track's instrument; the library returns it below, which
    // gives the browser a row to mark.
    std::shared_ptr<InstrTreeItem> current;
    for (const char* name : {"Bass Take", "Piano Take", "Voice Take"}) {
        auto item = InstrTreeItem::itemWithParent(folder);
        item->setName(name);
        item->setIcon("instr_icon_sampler");
        item->setPath(std::string("/user/") + name + ".tqi");
        if (std::string(name) == "Piano Take") current = item;
    }
    InstrRackView rack(pixwell);
    // Starts from the shared library and replaces only the two functions that tie the browser to a
    // tree; the others stay as they are.
    InstrRackView::Library library = InstrRackView::sharedLibrary(nullptr);
    library.rootFolder = [root] { return root; };
    // Only the track's own instrument has an item here. The captured shared pointers keep both
    // objects alive as long as the library holds the lambda.
    library.itemForInstr = [current, instr](const Instrument* i, const std::shared_ptr<InstrTreeItem>&) {
        return i == instr.get() ? current : nullptr;
    };
    rack.setLibraryForTesting(library);
    rack.setVisible(true);
    rack.rootGroup()->finishAnimations();
    rack.toggleInstrBrowser();
    rack.groupBrowser()->finishAnimations();
    // Shown before the thread runs: the pictures load here, where the main queue is.
    ASSERT_TRUE(rack.samplerInstrView()->visible());
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(30)); // the list's scroll to the marked row
    EXPECT_TRUE(test::matchesGolden(rackRows(rig.readFrame()), "instr_rack_sampler_browser.png", 8));
    rack.rootGroup()->setVisible(false);
}

} // namespace
} // namespace tonaro
