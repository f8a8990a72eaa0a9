// The render thread rebuilds the editor's nodes while the touch queue swaps their region and
// edits its notes and events, as a user switching regions mid-drag does.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "tests/Pixwell/Nodes/NodeTestSupport.h"
#include "tests/View/MidiEditor/EditorNodeTestSupport.h"

namespace tonaro {
namespace {

constexpr int kSwaps = 150;
constexpr uint32_t kNotesPerRegion = 120;

std::shared_ptr<MidiRegion> busyRegion(uint32_t seed) {
    auto region = test::makeRegion(0, 1920);
    for (uint32_t i = 0; i < kNotesPerRegion; ++i)
        region->addNote(test::makeNote((i * 16 + seed) % 1900, 30, uint8_t(55 + i % 12), uint8_t(i % 128), i % 3 == 0));
    for (uint32_t i = 0; i < 40; ++i)
        region->addEvent(test::makeEvent(MidiEditorEventNode::kController, 7, i * 48, uint16_t(i * 3), i % 2 == 0));
    return region;
}

TEST(EditorNodeThreads, RebuildsStayWholeWhileTouchesSwapRegionsAndEditNotes) {
    test::NodeRig rig;
    MidiEditorRegionNode notes(&rig.manager);
    MidiEditorVelocityNode velocities(&rig.manager);
    MidiEditorEventNode events(&rig.manager);
    notes.setSize({960, 120});
    notes.setKeyStart(54);
    velocities.setSize({960, 60});
    events.setSize({960, 60});
    events.setStartTick(0, 1920);
    events.setType(MidiEditorEventNode::kController, 7);

    std::atomic<bool> done{false};
    std::atomic<int> rebuilds{0};
    std::thread render([&] {
        while (!done.load()) {
            // Under the GL lock, as the render thread's pre-render pass.
            rig.thread.runBlock([&] {
                for (PWNode* node : {static_cast<PWNode*>(&notes), static_cast<PWNode*>(&velocities),
                                     static_cast<PWNode*>(&events)}) {
                    node->setFrameChanged(true);
                    node->updateFrame();
                }
            });
            // Every body has its outline, whatever the region was when the rebuild began.
            EXPECT_EQ(notes.noteBorderVBO().count, 2 * notes.noteFillVBO().count);
            EXPECT_EQ(velocities.borderVBO().count, 2 * velocities.velocityVBO().count);
            rebuilds.fetch_add(1);
        }
    });

    for (int swap = 0; swap < kSwaps; ++swap) {
        {
            // The nodes hold the only reference once this block ends.
            std::shared_ptr<MidiRegion> region = busyRegion(uint32_t(swap));
            notes.setRegion(region);
            velocities.setRegion(region);
            events.setRegion(region);
        }
        const std::shared_ptr<MidiRegion> region = notes.region();
        region->selectAllNotes(true);
        region->changeSelectedNoteVelocityBy(7);
        region->moveNotes(region->getSelectedNotes(), 12, 1, false);
        region->addNote(test::makeNote(600, 40, 60));
        region->deleteSelectedNotes();
        region->addEvent(test::makeEvent(MidiEditorEventNode::kController, 7, 500, 90));
        region->deleteSelectedEvents();
        notes.getNoteAtPos({600, 50});
        velocities.getNotesAtPoint({600, 10}, {8, 4});
        if (swap % 10 == 0) notes.setRegion(nullptr);
    }
    const int target = rebuilds.load() + 3;
    while (rebuilds.load() < target)
        std::this_thread::yield();
    done.store(true);
    render.join();
    EXPECT_GT(rebuilds.load(), 3);
}

} // namespace
} // namespace tonaro
