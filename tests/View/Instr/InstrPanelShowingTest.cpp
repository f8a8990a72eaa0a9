// The instrument panels and the sampler's audio editor show and hide on the main thread, which
// owns the views, while the scene's render thread runs: only their pictures load and unload there.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "View/Common/GuiConstants.h"
#include "View/Instr/InterAppInstrView.h"
#include "View/Instr/RetroRigsView.h"
#include "View/Instr/SamplerInstrView.h"
#include "View/Instr/SonimoView.h"
#include "View/Instr/SynthelleView.h"
#include "View/Sampler/SamplerAudioEditorView.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/LoadScale.h"

namespace tonaro {
namespace {

/** Main thread. Waits, with the main loop left alone, until the render thread ran the blocks
    queued before; false when that took too long. */
bool renderBlocksRan(PWThread& thread) {
    auto ran = std::make_shared<std::atomic<bool>>(false);
    thread.runBlockAfterRendering([ran] { ran->store(true); });
    const auto deadline = testing::deadlineIn(test::kSceneWaitSeconds);
    while (!ran->load()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/** Main thread. Waits until blocks queued for after the frame run on the render thread's loop,
    not at once on the caller's thread as before the loop began. */
bool renderLoopRuns(PWThread& thread) {
    const auto deadline = testing::deadlineIn(test::kSceneWaitSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        auto onLoop = std::make_shared<std::atomic<bool>>(false);
        thread.runBlockAfterRendering([onLoop] { onLoop->store(PWThread::callingThreadRenders()); });
        if (!renderBlocksRan(thread)) return false;
        if (onLoop->load()) return true;
    }
    return false;
}

TEST(InstrPanelShowing, APanelShowsAndHidesOnTheMainThreadWhileTheRenderThreadLoadsItsPictures) {
    test::SceneRig rig({512, 384, 2.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
    rig.root.setRunning(true);
    ASSERT_TRUE(renderLoopRuns(rig.thread)); // before, the caller runs the render thread's steps itself
    const struct {
        const char* name;
        std::function<std::unique_ptr<ViewTemplate>(Pixwell&)> make;
    } panels[] = {
        {"synth", [](Pixwell& p) { return std::make_unique<SynthelleView>(p); }},
        {"sampler instrument", [](Pixwell& p) { return std::make_unique<SamplerInstrView>(p); }},
        {"drum machine", [](Pixwell& p) { return std::make_unique<SonimoView>(p); }},
        {"inter-app instrument", [](Pixwell& p) { return std::make_unique<InterAppInstrView>(p); }},
        {"sample editor",
         [](Pixwell& p) { return std::make_unique<SamplerAudioEditorView>(p, nullptr, 3, Sampler::sharedInstance()); }},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.name);
        const std::unique_ptr<ViewTemplate> view = panel.make(rig.root);
        view->setVisible(true);
        ASSERT_TRUE(renderBlocksRan(rig.thread));
        EXPECT_FALSE(view->visible()) << "shown on the render thread";
        EXPECT_TRUE(test::SceneRig::runMainUntil([&] { return view->visible(); })) << "not shown on the main thread";
        view->setVisible(false);
        EXPECT_FALSE(view->visible()) << "not hidden at once by the main thread";
        ASSERT_TRUE(renderBlocksRan(rig.thread));
        test::finishQueuedWork();
    }
    rig.root.setRunning(false);
}

/** A panel whose shown step waits for the GL lock, as a panel's update may. */
class GlWaitingPanel final : public ViewTemplate {
public:
    explicit GlWaitingPanel(Pixwell& pixwell) : ViewTemplate(pixwell) { createRootGroupAtZ(1); }
    ~GlWaitingPanel() override { endDeferredTasks(); }
    void setVisible(bool visible) override {
        setVisibleLoadingPictures(visible, requested_,
                                  {.loadPictures = [](bool) {}, .shown = [this] { if (onShown) onShown(); }});
    }
    std::function<void()> onShown;

private:
    std::atomic<bool> requested_{false};
};

// The render thread holds the GL lock while it loads a panel's pictures; the main thread's shown
// step of the same panel may wait for that lock. A hide and a show asked on another thread while
// the step runs queue the next load behind it.
TEST(InstrPanelShowing, AShowAskedWhileTheShownStepWaitsForTheGlLockGoesOnAfterIt) {
    test::SceneRig rig({512, 384, 2.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    rig.root.setRunning(true);
    ASSERT_TRUE(renderLoopRuns(rig.thread));
    GlWaitingPanel panel(rig.root);
    std::atomic<int> shown{0};
    panel.onShown = [&] {
        if (shown.fetch_add(1) != 0) return;
        auto inGlLock = std::make_shared<std::atomic<bool>>(false);
        std::thread([&panel, &rig, inGlLock] {
            panel.setVisible(false);
            rig.thread.runBlockAfterRendering([inGlLock] { inGlLock->store(true); });
            panel.setVisible(true);
        }).join();
        const auto deadline = testing::deadlineIn(test::kSceneWaitSeconds);
        while (!inGlLock->load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        rig.thread.runBlock([] {}); // the render thread is in its blocks, the next one this panel's load
    };
    panel.setVisible(true);
    EXPECT_TRUE(test::SceneRig::runMainUntil([&] { return shown.load() == 2; }))
        << "the show asked during the first shown step did not follow it";
    EXPECT_TRUE(panel.visible());
    rig.root.setRunning(false);
}

TEST(InstrPanelShowing, ADrumMachinesSkinSwapsItsPicturesOnTheRenderThreadAndItsColoursOnTheMainThread) {
    test::SceneRig rig({512, 384, 2.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
    Song& song = Project::sharedInstance().song();
    song.clear();
    auto instr = std::make_shared<Instrument>(Instrument::kDrumSampler);
    instr->setInstrId(211); // the first skin
    song.setSelectedTrack(SongTrackList(song).addMidiTrackWithInstr(instr, false));
    RetroRigsView::resetSkinAppliedForTesting();
    rig.root.setRunning(true);
    RetroRigsView panel(rig.root);
    panel.setVisible(true);
    ASSERT_TRUE(renderBlocksRan(rig.thread)); // the first skin, then its colours on the main thread
    test::finishQueuedWork();
    const PWColor firstColour = panel.instrNameLabel()->color();
    instr->setInstrId(216); // the ninth skin, in another colour
    panel.update();
    ASSERT_TRUE(renderBlocksRan(rig.thread));
    EXPECT_EQ(panel.bg()->state(), 8u) << "the skin's picture is shown after the frame";
    EXPECT_EQ(panel.instrNameLabel()->color(), firstColour) << "coloured on the render thread";
    EXPECT_TRUE(test::SceneRig::runMainUntil([&] { return !(panel.instrNameLabel()->color() == firstColour); }))
        << "not coloured on the main thread";
    rig.root.setRunning(false);
    song.clear();
}

} // namespace
} // namespace tonaro
