#pragma once
// Shared fixture of the input panel's and keyboard's tests: layout class 0 on a 1024 x 768
// scene of its own, the shared song with a selected MIDI track, and the events the views
// hand to the track mediator, recorded instead of played.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Model/Instr/Instrument.h"
#include "Model/Project/Clipboard.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "tests/support/NoticeDelivery.h"
#include "tests/View/Mixer/MixerTestSupport.h"

namespace tonaro::test {

/** One event as the track mediator received it. */
struct SentEvent {
    int32_t type;
    uint8_t key;
    uint16_t value;
    int32_t source;
    bool operator==(const SentEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SentEvent& e) {
    return out << "{type " << e.type << ", key " << int(e.key) << ", value " << e.value << ", source " << e.source
               << "}";
}

inline SentEvent noteOn(uint8_t key, uint16_t velocity) {
    return {MidiEvent::kNoteOn, key, velocity, 2};
}
inline SentEvent noteOff(uint8_t key) {
    return {MidiEvent::kNoteOff, key, 0, 2};
}

class InputFixture : public ::testing::Test {
protected:
    InputFixture() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        song().clear();
        // Undo steps go to a new project's folder in the case's home, not to that of a project
        // an earlier case named.
        Project::sharedInstance().setProjectFileName("");
        forgetCopiedPads(); // the panel's paste button reads the shared clipboard
        Keyboard& keyboard = Keyboard::sharedInstance();
        keyboard.setVelocityEnabled(false);
        keyboard.setTouchBetweenBlackKeys(false);
        TrackMediator::setEventHandlerForTesting(
            [this](MidiTrack&, const std::shared_ptr<MidiEvent>& e, int32_t source) {
                std::lock_guard guard(lock);
                events.push_back({e->type(), e->key(), e->value(), source});
                if (e->type() == MidiEvent::kNoteOn) ++soundingNotes;
                if (e->type() == MidiEvent::kNoteOff) --soundingNotes;
            });
    }
    ~InputFixture() override {
        // A preview ends by a delayed note-off that reads its track: the track must outlive it.
        for (int i = 0; i < 200 && soundingNotes.load() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        TrackMediator::setEventHandlerForTesting({});
        forgetCopiedPads();
    }

    /** The shared clipboard holds no drum or chord pads, as at the program's start: it keeps a
        copy of an empty track's. */
    static void forgetCopiedPads() {
        MidiTrack none;
        none.setDrumPadsFromArray({});
        none.setChordPadsFromArray({});
        Clipboard::sharedInstance().copyPadMapping(false, none);
        Clipboard::sharedInstance().copyPadMapping(true, none);
    }

    static Song& song() { return Project::sharedInstance().song(); }
    /** A selected MIDI track with an instrument of `type` (none for −1). */
    std::shared_ptr<MidiTrack> selectMidiTrack(int32_t type = Instrument::kSampler) {
        std::shared_ptr<Instrument> instr;
        if (type >= 0) {
            instr = std::make_shared<Instrument>(type);
            instr->setHighestKey(127);
        }
        // The views take the selection's and the instrument's notices on global queues, and each
        // releases the panel's touches; the cleared song's selection notice may still be on its
        // way too. Wait until the views have taken every notice.
        test::NoticeDelivery selected("trackSelected");
        auto track = SongTrackList(song()).addMidiTrackWithInstr(instr, false);
        song().setSelectedTrack(track);
        selected.waitFor();
        const auto settled = [] { return platform::globalQueuesIdleForTesting(); };
        EXPECT_TRUE(platform::MainLoop::runUntil(settled, testing::scaledSeconds(10))) << "a global queue stays busy";
        return track;
    }
    std::vector<SentEvent> sent() {
        std::lock_guard guard(lock);
        return events;
    }
    void forget() {
        std::lock_guard guard(lock);
        events.clear();
    }

    testing::TempHome home;
    SceneRig rig{{Fingers::kWidth, Fingers::kHeight, 1.0f, 60}};
    Pixwell& pixwell = rig.root;
    Fingers fingers{pixwell};
    std::mutex lock;
    std::vector<SentEvent> events; // guarded by lock
    std::atomic<int> soundingNotes{0};
};

} // namespace tonaro::test
