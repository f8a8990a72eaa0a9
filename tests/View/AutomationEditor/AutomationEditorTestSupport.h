/*
 * Builds the editor on a bar scene and resets the process-wide song and automation store both
 * before and after each use, so that one test's points do not reach the next. A test adds a track,
 * opens the panel and then acts on it through the touch queue. Opening strips the running
 * animations and sets the final frame, which gives touches fixed coordinates. Undo steps are
 * counted by reading the cursor once the background saves are done.
 */
#pragma once
// The automation editor panel on a scene of its own, at the bottom of the screen, on the
// shared automation store and song, with fingers through the scene's touch handler.

#include <atomic>
#include <functional>
#include <memory>

#include "Model/Audio/Automator.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/AutomationEditor/AutomationEditorView.h"
#include "platform/Dispatch.h"
#include "tests/View/MenuBars/MenuBarTestSupport.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

constexpr double kAutomationPanelH = 385, kAutomationScreenW = 1024;

Song& automationSong() {
    return Project::sharedInstance().song();
}

Automator& store() {
    return Automator::sharedInstance();
}

// Goes down the whole tree, since stopping a group leaves the animations of the nodes inside it
// running.
void stopAutomationAnimations(PWNodeGroup& group) {
    group.removeAnimations();
    for (const auto& node : group.nodes()) {
        node->removeAnimations();
        if (auto* inner = dynamic_cast<PWNodeGroup*>(node.get())) stopAutomationAnimations(*inner);
    }
}

// Replaces the lane's points, creating the lane if the pair has none. Lookup, creation and filling
// share one hold of the lock, so no other holder meets a half-made lane.
void setPoints(uint32_t type, int32_t target, AutomationLane::Points points) {
    platform::SemaphoreGuard guard(store().storeLock());
    Automator::LanePtr lane = store().getAutomationWithType(type, target);
    if (!lane) lane = store().addAutomationWithType(type, target);
    lane->setPoints(std::move(points));
}

struct AutomationRig : test::BarScene {
    AutomationRig() {
        automationSong().clear();
        automationSong().setLength(1920);
        store().deleteAllAutomations();
        // With these two settings drawn points land on multiples of 24 ticks, which the drawing
        // tests rely on.
        Project::sharedInstance().setSnapTicks(24);
        Project::sharedInstance().setSnapTuplet(1);
        AutomationEditorView::Services services;
        // The lambda reads a member of this rig, so the editor must not outlive `playing`.
        services.playing = [this] { return playing.load(); };
        services.precounting = [] { return false; };
        editor = std::make_unique<AutomationEditorView>(pixwell, services);
    }
    ~AutomationRig() {
        // An empty task passes through the touch queue behind earlier touch work, so that work is
        // done before the panel is hidden and the song cleared.
        testing::routeOnMain(editor->touchQueue(), [] {});
        Project::sharedInstance().waitForBackgroundSaves();
        stopAutomationAnimations(*editor->rootGroup());
        editor->rootGroup()->setVisible(false);
        automationSong().clear();
        store().deleteAllAutomations();
    }
    std::shared_ptr<MidiTrack> addTrack(bool select = true) {
        auto track = SongTrackList(automationSong()).addMidiTrackWithInstr(nullptr, false);
        if (select) automationSong().setSelectedTrack(track);
        return track;
    }
    /** Opened in place at the bottom of the screen, its slide finished. */
    void open() {
        EXPECT_TRUE(testing::deliverQueuedWork()); // the setup's notices arrive while it is hidden
        editor->setVisible(true);
        settle();
    }
    void settle() {
        // Animations go first, as a running slide would move the panel away from the frame set
        // next.
        stopAutomationAnimations(*editor->rootGroup());
        editor->setFrame({{0, 0}, {kAutomationScreenW, kAutomationPanelH}});
    }
    void showPair(uint32_t type, int32_t target) {
        platform::post("showAutomationEditor", {{"type", int64_t(type)}, {"target", int64_t(target)}});
        settle();
    }
    uint32_t undoCursor() {
        // Edits are saved in the background and the cursor moves with them; read too early, it
        // would miss the last step.
        Project::sharedInstance().waitForBackgroundSaves();
        return Project::sharedInstance().undoManager().cursor();
    }
    void onQueue(const std::function<void()>& task) { testing::routeOnMain(editor->touchQueue(), task); }

    // Atomic because the test sets it while the editor may ask for it from another thread.
    std::atomic<bool> playing{false};
    test::PostedLog posted{{"closeBottomView", "automationEditorSelectionChanged", "automationChanged",
                            "hideAutomationEditor", "toggleMixer", "toggleEffectRack", "showInstrRack"}};
    // Last member, so it is destroyed first, while `playing` and the log still exist.
    std::unique_ptr<AutomationEditorView> editor;
};

} // namespace
} // namespace tonaro
