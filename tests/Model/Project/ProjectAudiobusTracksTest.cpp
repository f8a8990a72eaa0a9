/*
 * Drives Project::autoAddAudiobusTracks() against a fake routing connection and checks the tracks
 * that appear, get renamed or go away in the shared song. Each test sets the sources on the fake,
 * starts a run by a direct call or a posted notice, then reads the song. The fake reaches the
 * project through a Sonnery root built by the fixture, so that root has to exist before a run
 * starts. Project and song are process-wide, so the fixture clears what one test would leave for
 * the next. One test parks a run on a second thread to check how calls made meanwhile are merged.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Sonnery.h"
#include "platform/RunLoop.h"
#include "platform/NotificationCenter.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/LoadScale.h"
#include "tests/support/OwnHome.h"

namespace tonaro {
namespace {

using testing::waitFor;

/** A routing connection whose sources the test sets; it counts the runs that read them
    and can hold a run until released. */
class FakeAudiobus final : public SNAudioBus {
public:
    bool isConnected() override { return true; }

    // Counts as the start of a run. Both counters change before the mutex is taken, so a second
    // run entering while the first is parked is still seen: active_ reaches 2 and overlaps goes
    // up. The runs counter already includes a run that is held.
    std::vector<uint32_t> getAudioInputPortIds() override {
        if (++active_ > 1) ++overlaps;
        ++runs;
        std::unique_lock<std::mutex> lock(mutex_);
        // Set under the mutex, which the wait below gives up once the run is parked, so
        // waitUntilHolding() can't return before that. Without a hold the predicate is already
        // true and the call goes straight through.
        holding_ = hold_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !hold_; });
        holding_ = false;
        --active_;
        // Copied after the wait, so a held run returns the sources as they are at its release,
        // including those set while it was parked. The map yields the ids in ascending order.
        std::vector<uint32_t> ids;
        for (const auto& [id, name] : audio_)
            ids.push_back(id);
        return ids;
    }
    bool isAudioInputPortConnected(uint32_t id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return audio_.count(id) != 0;
    }
    std::string getAudioInputPortName(uint32_t id) override { return nameIn(audio_, id); }
    std::vector<uint32_t> getMidiInputPortIds() override {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<uint32_t> ids;
        for (const auto& [id, name] : midi_)
            ids.push_back(id);
        return ids;
    }
    bool isMidiInputPortConnected(uint32_t id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return midi_.count(id) != 0;
    }
    std::string getMidiInputPortName(uint32_t id) override { return nameIn(midi_, id); }

    void setAudioSources(std::map<uint32_t, std::string> sources) {
        std::lock_guard<std::mutex> lock(mutex_);
        audio_ = std::move(sources);
    }
    void setMidiInputs(std::map<uint32_t, std::string> inputs) {
        std::lock_guard<std::mutex> lock(mutex_);
        midi_ = std::move(inputs);
    }
    /** The next run stops when it reads the sources until release(). */
    void holdNextRun() {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_ = true;
    }
    // Call after holdNextRun(): holding_ becomes true just for a run that found hold_ set, and
    // this wait has no timeout.
    void waitUntilHolding() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return holding_; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_ = false;
        changed_.notify_all();
    }

    std::atomic<int> runs{0};
    std::atomic<int> overlaps{0};

private:
    // Takes the mutex itself, and std::mutex is not recursive, so callers must not hold it. An
    // unknown id gives an empty name.
    std::string nameIn(const std::map<uint32_t, std::string>& names, uint32_t id) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = names.find(id);
        return it == names.end() ? std::string() : it->second;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<uint32_t, std::string> audio_; // guarded by mutex_
    std::map<uint32_t, std::string> midi_;  // guarded by mutex_
    bool hold_ = false;                     // guarded by mutex_
    bool holding_ = false;                  // guarded by mutex_
    std::atomic<int> active_{0};
};

// The leading :: is needed for GoogleTest's own namespace, because plain testing:: inside tonaro
// finds the project's test helpers.
class ProjectAudiobusTracksTest : public ::testing::Test {
protected:
    ProjectAudiobusTracksTest() {
        Sonnery::sharedInstance(); // the tracks' buses live there; the fake root below is the current one
        song.clear();              // the shared song keeps the tracks an earlier case of the process added
        Sonnery::Components components;
        components.audiobus = bus;
        root = std::make_unique<Sonnery>(std::move(components));
        // A project on disk: a step the save could not write would wait for the next project's save.
        FileManager::sharedInstance().createProjectFolderStructure(kProjectName);
        project.setProjectFileName(kProjectName);
    }
    ~ProjectAudiobusTracksTest() override {
        // Comes first so that no background save is still at work when the song is cleared and the
        // file name emptied.
        project.waitForBackgroundSaves();
        song.clear(); // while the root that holds their buses is current
        project.setProjectFileName("");
    }

    // Gives null when the track has another type, so asserting the result also checks the kind of
    // track.
    template <typename Track> std::shared_ptr<Track> track(uint16_t number) const {
        return std::dynamic_pointer_cast<Track>(song.getTrackNumber(number));
    }

    static constexpr const char* kProjectName = "Song.tqp";

    // Members are initialised in this order: the home is in place before Project::sharedInstance()
    // is called, and the bus exists when the constructor body hands it to the root. Destruction
    // runs in reverse, after the destructor body has used the root.
    testing::OwnHome home;
    std::shared_ptr<FakeAudiobus> bus = std::make_shared<FakeAudiobus>();
    std::unique_ptr<Sonnery> root;
    Project& project = Project::sharedInstance();
    Song& song = project.song();
};

TEST_F(ProjectAudiobusTracksTest, AnAudioSourceGetsOneArmedMonitoredTrackNamedAfterIt) {
    bus->setAudioSources({{7, "Synth"}});
    project.autoAddAudiobusTracks();
    ASSERT_EQ(song.getTrackCount(), 1);
    const auto lane = track<SoundLane>(1);
    ASSERT_TRUE(lane);
    EXPECT_EQ(lane->inputType(), 1);
    EXPECT_EQ(lane->inputId(), 7u);
    EXPECT_TRUE(lane->stereo());
    EXPECT_TRUE(lane->armed());
    EXPECT_TRUE(lane->isMonitoring());
    EXPECT_EQ(lane->name(), "Synth");
    EXPECT_EQ(song.selectedTrack(), lane);

    // Same id, new name: the track is matched by port id 7, so it is renamed and no second one is
    // added.
    bus->setAudioSources({{7, "Drums"}});
    project.autoAddAudiobusTracks();
    EXPECT_EQ(song.getTrackCount(), 1);
    EXPECT_EQ(lane->name(), "Drums");
}

TEST_F(ProjectAudiobusTracksTest, AMidiInputsTrackFollowsThePortNameUnlessTheUserRenamedIt) {
    bus->setMidiInputs({{300, "Keys"}, {301, "Pad"}});
    project.autoAddAudiobusTracks();
    ASSERT_EQ(song.getTrackCount(), 2);
    const auto keys = track<MidiTrack>(1), pad = track<MidiTrack>(2);
    ASSERT_TRUE(keys && pad);
    EXPECT_EQ(keys->midiInPort(), 300u);
    EXPECT_TRUE(keys->armed());
    EXPECT_EQ(keys->name(), "Keys");
    EXPECT_EQ(song.selectedTrack(), keys); // only the first track added

    pad->setName(std::string("Lead"));
    bus->setMidiInputs({{300, "Keys 2"}, {301, "Pad 2"}});
    project.autoAddAudiobusTracks();
    EXPECT_EQ(song.getTrackCount(), 2);
    EXPECT_EQ(keys->name(), "Keys 2");
    EXPECT_EQ(pad->name(), "Lead");
    // The port name is kept apart from the track name: it follows the port to "Pad 2" while the
    // user's "Lead" stays.
    EXPECT_EQ(pad->midiInPortName(), "Pad 2");
}

TEST_F(ProjectAudiobusTracksTest, TracksOfSourcesThatWentAreDeletedUnlessTheyHoldRegions) {
    bus->setAudioSources({{7, "Synth"}, {8, "Drums"}});
    bus->setMidiInputs({{300, "Keys"}});
    project.autoAddAudiobusTracks();
    ASSERT_EQ(song.getTrackCount(), 3);
    // Sources 7, 8 and 300 become tracks 1, 2 and 3, so this is the lane of "Drums". Once the
    // other two are deleted it moves up to number 1.
    const auto kept = track<SoundLane>(2);
    kept->addRegion(std::make_shared<AudioRegion>());
    bus->setAudioSources({});
    bus->setMidiInputs({});
    project.autoAddAudiobusTracks();
    ASSERT_EQ(song.getTrackCount(), 1);
    EXPECT_EQ(song.getTrackNumber(1), kept);
}

TEST_F(ProjectAudiobusTracksTest, TheConnectionsNoticesKeepTheTracksInStep) {
    auto& center = platform::NotificationCenter::defaultCenter();
    bus->setAudioSources({{7, "Synth"}});
    // No direct call here: the notice alone has to start the run, and its track must be there when
    // post() returns.
    center.post("SNAudiobusConnectionChanged");
    ASSERT_EQ(song.getTrackCount(), 1);
    bus->setAudioSources({{7, "Drums"}});
    center.post("SNAudiobusPortNameChanged");
    EXPECT_EQ(song.getTrackNumber(1)->name(), "Drums");
}

TEST_F(ProjectAudiobusTracksTest, CallsDuringARunLeadToExactlyOneFollowUpRun) {
    bus->setAudioSources({{7, "Synth"}});
    bus->holdNextRun();
    std::atomic<bool> firstDone{false};
    // Between here and join() the checks are EXPECT, not ASSERT: a failed ASSERT would return from
    // the test, and destroying a thread that is still joinable ends the process.
    std::thread first([&] {
        project.autoAddAudiobusTracks();
        firstDone = true;
    });
    bus->waitUntilHolding();
    bus->setAudioSources({{7, "Synth"}, {8, "Drums"}}); // arrives during the run
    // Both calls must return while the first run is parked, since release() comes after them on
    // this same thread. They leave runs at 1 and together ask for one more run, which makes 2 in
    // the end, not 3.
    project.autoAddAudiobusTracks();
    project.autoAddAudiobusTracks();
    EXPECT_EQ(bus->runs.load(), 1);
    bus->release();
    // The run's saves may wait for the main thread: it turns its loop meanwhile.
    EXPECT_TRUE(platform::MainLoop::runUntil([&] { return firstDone.load(); }, testing::scaledSeconds(10)))
        << "the first run did not end";
    first.join();
    // The follow-up may end later than the first run, so its result is polled for.
    EXPECT_TRUE(waitFor([&] { return bus->runs.load() == 2 && song.getTrackCount() == 2; }));
    // Gives an unwanted third run time to show up before the count is checked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(bus->runs.load(), 2);
    EXPECT_EQ(bus->overlaps.load(), 0);
    EXPECT_EQ(song.getTrackCount(), 2);
}

TEST_F(ProjectAudiobusTracksTest, NothingHappensWhileLoadingOrWithoutAProject) {
    bus->setAudioSources({{7, "Synth"}});
    project.setLoading(true);
    project.autoAddAudiobusTracks();
    project.setLoading(false);
    project.setProjectFileName("");
    project.autoAddAudiobusTracks();
    // Zero runs shows that both calls turned back before reading the sources, not just that they
    // added no track.
    EXPECT_EQ(bus->runs.load(), 0);
    EXPECT_EQ(song.getTrackCount(), 0);
    // The same source is added once a project is named, so the earlier calls were stopped by the
    // two conditions and left nothing blocked.
    project.setProjectFileName(kProjectName);
    project.autoAddAudiobusTracks();
    EXPECT_EQ(song.getTrackCount(), 1);
}

} // namespace
} // namespace tonaro
