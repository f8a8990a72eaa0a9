#pragma once
// What the tests of the bars' tool popups share: a hand-driven clock for the scene graph and
// the main run loop, fingers that hold, move and lift, and services that record the undo
// steps and the transport instead of saving and playing.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWNodeTemplate.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Popup/PopupView.h"
#include "View/Popup/ToolPopupServices.h"
#include "platform/HostTime.h"
#include "platform/RunLoop.h"
#include "platform/Sync.h"
#include "platform/Touch.h"
#include "tests/View/Popup/PopupTestSupport.h"

namespace tonaro::test {

/** Replaces the host clock for its lifetime; declare it before the scene. */
struct ClockInstall {
    explicit ClockInstall(platform::Clock* clock) { platform::setClockForTesting(clock); }
    ~ClockInstall() { platform::setClockForTesting(nullptr); }
};

/** An audio track that counts its event rebuilds. */
class CountingLane : public SoundLane {
public:
    void calculateEventsAndNotify(bool notify) override {
        ++rebuilds;
        SoundLane::calculateEventsAndNotify(notify);
    }
    std::atomic<int> rebuilds{0};
};

/** A counting audio track appended to the song. */
inline std::shared_ptr<CountingLane> appendCountingLane(Song& song) {
    auto lane = std::make_shared<CountingLane>();
    platform::MonitorGuard guard(song.tracksLock());
    song.tracks().push_back(lane);
    lane->setTrackNumber(uint16_t(song.tracks().size()));
    return lane;
}

/** The playback thread's part while it lives: reads a region's stretch settings under its
    lane's lock, as a region's start is triggered. */
class LaneLockedReader {
public:
    LaneLockedReader(const SoundLane& lane, const AudioRegion& region) : thread_([this, &lane, &region] {
        while (!stop_.load()) {
            platform::MonitorGuard guard(lane.regionsLock());
            const SNStretchParams read = region.elastiqueParams();
            sum_ += read.stretch + read.pitch;
            reads_.fetch_add(1);
        }
    }) {}
    ~LaneLockedReader() {
        stop_.store(true);
        thread_.join();
    }
    /** Waits until it has read `n` times more. */
    void waitForReads(int n) const {
        const int target = reads_.load() + n;
        while (reads_.load() < target) std::this_thread::yield();
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> reads_{0};
    double sum_ = 0;
    std::thread thread_;
};

/** Undo steps and the transport, as the popups ask for them. */
class RecordingServices {
public:
    using Save = std::pair<int32_t, uint16_t>;

    ToolPopupServices services(Metronome* metronome = nullptr) {
        ToolPopupServices s;
        s.metronome = metronome;
        s.playing = [this] { return playing.load(); };
        s.setPlaying = [this](bool on) {
            playing.store(on);
            ++(on ? starts : stops);
        };
        s.saveWithUndoType = [this](int32_t type, uint16_t track) {
            std::lock_guard guard(lock_);
            saves_.emplace_back(type, track);
        };
        s.showPopup = [this](const std::shared_ptr<PopupView>& popup) {
            if (popup->title() == "Please Wait") ++refusalsTold;
        };
        return s;
    }
    std::vector<Save> saves() const {
        std::lock_guard guard(lock_);
        return saves_;
    }

    std::atomic<bool> playing{false};
    std::atomic<int> starts{0}, stops{0};
    /** Edits refused and told while the song is being rebuilt. */
    std::atomic<int> refusalsTold{0};

private:
    mutable std::mutex lock_;
    std::vector<Save> saves_;
};

/** One finger on a popup, in scene pixels, delivered as the GUI controller does. */
class PopupFinger {
public:
    PopupFinger(PopupScene& scene, PopupView& popup, uint64_t id = 1) : scene_(scene), popup_(popup), id_(id) {}

    bool down(platform::CGPoint p) {
        at_ = p;
        return popup_.touchBegan(*handler().createTouchForUITouch(touch(p, platform::TouchPhase::Began)));
    }
    bool move(platform::CGPoint p) {
        const std::shared_ptr<PWTouch> t = handler().updateTouchWithUITouch(touch(p, platform::TouchPhase::Moved));
        at_ = p;
        return popup_.touchMoved(*t);
    }
    bool up() {
        const std::shared_ptr<PWTouch> t = handler().updateTouchWithUITouch(touch(at_, platform::TouchPhase::Ended));
        const bool used = popup_.touchEnded(*t);
        handler().removeTouch(t);
        return used;
    }
    bool tap(platform::CGPoint p) {
        down(p);
        return up();
    }

    static platform::CGPoint centreOf(PWNodeTemplate* node) { return PopupScene::centreOf(node); }

private:
    PWTouchHandler& handler() { return scene_.root().touchHandler(); }
    platform::Touch touch(platform::CGPoint p, platform::TouchPhase phase) {
        platform::Touch t = scene_.platformTouch(id_, p, phase);
        t.previousLocation = {at_.x, kPopupSceneHeight - at_.y};
        return t;
    }

    PopupScene& scene_;
    PopupView& popup_;
    uint64_t id_;
    platform::CGPoint at_{};
};

} // namespace tonaro::test
