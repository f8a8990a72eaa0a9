#pragma once
// Shared fixture of the mixer's and inserts sections' tests: layout class 0, a scene root on
// a render thread of its own, the shared song, and actions that record saves and popups.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Inspector/SectionActions.h"
#include "View/Popup/PopupView.h"
#include "platform/Dispatch.h"
#include "platform/Touch.h"
#include "platform/View.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/LoadScale.h"
#include "tests/support/MetronomeKept.h"
#include "tests/support/TempHome.h"

namespace tonaro::test {

/** Fingers on a 1024 x 768 screen of scale 1 through a scene root's touch handler; points
    are scene points (y from the bottom). */
class Fingers {
public:
    explicit Fingers(Pixwell& pixwell) : pixwell_(pixwell) {
        screen_.setFrame(platform::CGRectMake(0, 0, kWidth, kHeight));
        screen_.setContentScaleFactor(1);
    }
    static constexpr int kWidth = 1024, kHeight = 768;

    /** A new finger down at p. */
    std::shared_ptr<PWTouch> down(platform::CGPoint p) {
        touches_.emplace_back();
        platform::Touch& t = touches_.back();
        t.hash = ++lastId_;
        t.view = &screen_;
        t.phase = platform::TouchPhase::Began;
        t.location = t.previousLocation = {p.x, kHeight - p.y};
        return pixwell_.touchHandler().createTouchForUITouch(t);
    }
    /** The finger of `touch` moved to p. */
    void move(const std::shared_ptr<PWTouch>& touch, platform::CGPoint p) {
        update(touch, p, platform::TouchPhase::Moved);
    }
    /** The finger lifted at p; the touch stays in the handler until release(). */
    void lift(const std::shared_ptr<PWTouch>& touch, platform::CGPoint p) {
        update(touch, p, platform::TouchPhase::Ended);
    }
    void release(const std::shared_ptr<PWTouch>& touch) { pixwell_.touchHandler().removeTouch(touch); }

private:
    void update(const std::shared_ptr<PWTouch>& touch, platform::CGPoint p, platform::TouchPhase phase) {
        for (platform::Touch& t : touches_) {
            if (PWTouch::idOf(t) != touch->touchId()) continue;
            t.previousLocation = t.location;
            t.location = {p.x, kHeight - p.y};
            t.phase = phase;
            pixwell_.touchHandler().updateTouchWithUITouch(t);
        }
    }

    Pixwell& pixwell_;
    platform::View screen_;
    std::deque<platform::Touch> touches_;
    uint64_t lastId_ = 0;
};

/** Test thread. Lets the global queues run what is due within `seconds` while the main loop is
    not served: what their tasks changed in a view shows then, what they handed to the main
    thread does not yet. Answers whether the queues came to rest. */
inline bool runGlobalQueuesAlone(double seconds = 0) {
    const auto deadline = testing::deadlineIn(seconds + 10);
    auto passed = std::make_shared<std::atomic<bool>>(false);
    platform::DispatchQueue::global().after(platform::Seconds(seconds), [passed] { *passed = true; });
    while (!passed->load() || !platform::globalQueuesIdleForTesting()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class MixerFixture : public ::testing::Test {
protected:
    using Save = std::pair<int32_t, uint16_t>;

    static constexpr uint8_t kOutputs = 2;

    /** An empty song and an engine with two stereo outputs. */
    MixerFixture() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        song().clear();
        Sonnery::sharedInstance().router().setOutputBusCount(kOutputs);
    }

    static Song& song() { return Project::sharedInstance().song(); }
    std::shared_ptr<MidiTrack> addMidiTrack() {
        return SongTrackList(song()).addMidiTrackWithInstr(nullptr, false);
    }
    std::shared_ptr<SoundLane> addAudioTrack() {
        return SongTrackList(song()).addSoundLaneWithEffects(false);
    }

    SectionActions recordingActions() {
        SectionActions a;
        a.save = [this](int32_t type, uint16_t track) {
            std::lock_guard guard(lock);
            saves.emplace_back(type, track);
        };
        a.saveInBackground = [this] {
            std::lock_guard guard(lock);
            ++plainSaves;
        };
        a.showPopup = [this](std::shared_ptr<PopupView> popup, bool) {
            std::lock_guard guard(lock);
            popups.push_back(std::move(popup));
        };
        a.playing = [this] { return playing; };
        a.recording = [] { return false; };
        return a;
    }

    /** The warnings shown through the actions so far (a refused edit's telling among them). */
    long warningsShown() {
        std::lock_guard guard(lock);
        return long(std::count_if(popups.begin(), popups.end(),
                                  [](const auto& popup) { return popup->icon() == "popup_icon_warning"; }));
    }
    std::vector<Save> savesNow() {
        std::lock_guard guard(lock);
        return saves;
    }
    template <typename Popup> std::shared_ptr<Popup> lastPopup() {
        std::lock_guard guard(lock);
        return popups.empty() ? nullptr : std::dynamic_pointer_cast<Popup>(popups.back());
    }

    /** Draws frames from now on and waits for two, so widgets have placed their parts. */
    void settle() {
        if (!rendering) {
            ASSERT_TRUE(rig.attachLayer());
            rig.root.setRunning(true);
            rendering = true;
        }
        ASSERT_TRUE(rig.waitTicks(2));
    }
    /** settle(), then no more frames: for tests whose fingers and tracks go on changing the
        nodes, which a frame would read meanwhile. */
    void settleWithoutDrawing() {
        settle();
        pauseDrawing();
    }
    /** No more frames until the next settle(). */
    void pauseDrawing() {
        rig.root.setRunning(false);
        rendering = false;
    }

    testing::TempHome home;
    testing::MetronomeKept metronomeKept; // the constructor's output change may give the click an output
    SceneRig rig{{Fingers::kWidth, Fingers::kHeight, 1.0f, 60}};
    Pixwell& pixwell = rig.root;
    bool rendering = false;
    std::mutex lock;
    std::vector<Save> saves;                        // guarded by lock
    int plainSaves = 0;                             // guarded by lock
    std::vector<std::shared_ptr<PopupView>> popups; // guarded by lock
    bool playing = false;
};

} // namespace tonaro::test
