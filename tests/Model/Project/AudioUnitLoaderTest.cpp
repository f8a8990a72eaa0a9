/*
 * Drives AudioUnitLoader from queued records to finished plug-in nodes, using small test units. A
 * test adds records under a numeric key, calls initAUsAfterLoading, and waits for isLoading to
 * turn false while the loader works on another thread. The rig collects the progress texts and
 * popups that arrive meanwhile, so the cases can check the order of loading, how failures are
 * gathered into one message, and what a missing or damaged unit leaves behind. Shared singletons
 * point at the rig while it lives, so its destructor has to release them.
 */
#include "Model/Project/AudioUnitLoader.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Model/Audio/Automator.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioUnitToLoad.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/SNBufferFunctions.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "hostrel/host/PluginStartMarks.h"
#include "platform/RunLoop.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using Record = std::shared_ptr<AudioUnitToLoad>;

/** A root with the test units, a song, a loader of its own, and what it shows. */
struct LoaderRig : testing::HostedUnitRig {
    testing::TempHome home;
    Automator automator;
    Song song{automator};
    std::mutex lock;
    std::vector<std::string> progress;                 // guarded by lock
    std::vector<std::shared_ptr<PopupView>> popups;    // guarded by lock
    // Declared last and so destroyed first, while the song, the lock and the lists its observer
    // writes to still exist.
    AudioUnitLoader loader;

    LoaderRig() {
        // Made first if no case made it yet: its song keeps the process's automator, not this rig's.
        Project::sharedInstance();
        // Code that asks for the shared automator now gets the one this rig's song was built with.
        Automator::setSharedInstanceForTesting(&automator);
        loader.setSong(&song);
        loader.setPopupPause(0);
        loader.setProgressObserverForTesting([this](const std::string& text) {
            // The text can arrive on the loader's thread while the test reads the list.
            std::lock_guard<std::mutex> g(lock);
            progress.push_back(text);
        });
        PopupController::sharedInstance().setShowHandlerForTesting(
            [this](const std::shared_ptr<PopupView>& popup, bool) {
                std::lock_guard<std::mutex> g(lock);
                popups.push_back(popup);
            });
    }
    ~LoaderRig() {
        // The handler captures `this` and the controller outlives the rig, so it must be removed
        // before the members go.
        PopupController::sharedInstance().setShowHandlerForTesting({});
        Automator::setSharedInstanceForTesting(nullptr);
    }

    std::shared_ptr<MidiTrack> addMidiTrack(bool withBus = true) {
        auto track = std::make_shared<MidiTrack>();
        {
            // The song's track list is changed only under its lock. The number is taken after the
            // push, so the first track gets 1.
            platform::MonitorGuard g(song.tracksLock());
            song.tracks().push_back(track);
            track->setTrackNumber(uint16_t(song.tracks().size()));
        }
        if (withBus) track->setBus(std::make_shared<SNBus>());
        return track;
    }
    uint32_t idOf(const platform::AudioComponentDescription& d) { return blueprint(d)->blueprintId(); }

    /** Runs the queued units and waits until the loader is done. */
    void run() {
        loader.initAUsAfterLoading();
        // Waits at most 1000 x 5 ms, about 5 seconds. A loader that hangs is recorded as a
        // failure, and the test then goes on.
        for (int i = 0; i < 1000 && loader.isLoading(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(loader.isLoading());
    }
    /** The popups shown so far whose title is `title` (those from a global queue may lag). */
    std::vector<std::shared_ptr<PopupView>> popupsTitled(const std::string& title, std::size_t atLeast = 0) {
        // Looks up to 400 times, 5 ms apart, so for about 2 seconds. With atLeast 0 the first look
        // returns at once.
        for (int i = 0; i < 400; ++i) {
            std::vector<std::shared_ptr<PopupView>> found;
            {
                // Held only for the search, so the show handler can add popups during the sleep.
                std::lock_guard<std::mutex> g(lock);
                for (const auto& p : popups)
                    if (p->title() == title) found.push_back(p);
            }
            if (found.size() >= atLeast) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Too few popups in time give an empty list, not the ones found: asking for 2 when 1
        // exists returns 0.
        return {};
    }
};

Record effectRecord(const std::shared_ptr<SNEffectAU>& effect, uint32_t id, const std::vector<uint8_t>& state = {}) {
    // Without a state the record carries a size of 0. "Warm" is the preset name that the loaded
    // node must show later.
    return std::make_shared<AudioUnitToLoad>(effect, id, state.data(), state.size(), "Warm");
}

Record trackRecord(const std::shared_ptr<MidiTrack>& track, uint32_t id, bool midiEffect = false, uint8_t slot = 0) {
    // The same kind of record serves a track's instrument and its MIDI effects; the flag tells
    // them apart, and the slot gives an effect its place.
    auto record = std::make_shared<AudioUnitToLoad>(track, id, nullptr, 0, "Lead");
    record->setIsMidiEffect(midiEffect);
    record->setSlot(slot);
    return record;
}

TEST(AudioUnitLoaderTest, NothingToLoadFinishesAtOnce) {
    LoaderRig rig;
    testing::NoticeWaiter listChanged("trackListChanged");
    // Set beforehand to show that an empty queue still lifts the block; otherwise the engine could
    // not resume after loading a project without plug-ins.
    rig.root->setResumePrevented(true);
    rig.loader.initAUsAfterLoading();
    EXPECT_FALSE(rig.loader.isLoading());
    EXPECT_FALSE(rig.root->resumePrevented());
    EXPECT_TRUE(rig.popupsTitled("Loading Plugins").empty());
}

TEST(AudioUnitLoaderTest, RestoresInsertsThenInstrumentsThenMidiEffectsBySlot) {
    LoaderRig rig;
    auto track = rig.addMidiTrack();
    auto insert = std::make_shared<SNEffectAU>();
    track->bus()->addEffect(insert);

    // The insert's saved state: a gain of 0.5.
    auto donor = rig.liveNode(testing::kGainEffect);
    donor->setParameter(getHash("gain"), 0.5f, false);
    testing::StereoBuffers out(64);
    platform::AudioTimeStamp ts;
    donor->receiveBuffer(std::array<float*, 2>{out.left.data(), out.right.data()}.data(), 64);
    donor->renderToBuffer(out.list, 64, &ts, true, nullptr);
    // Saved from a live unit, so the loader gets a genuine state to restore rather than made-up
    // bytes.
    const std::vector<uint8_t> state = donor->saveState(false);
    rig.host->disconnectNode(donor);

    // Queued against the expected order: the MIDI effects come first, slot 2 before slot 1, and
    // the insert last. Two records share key 1, and both must be kept, which gives the count of 4.
    rig.loader.addAudioUnitInstrToInit(trackRecord(track, rig.idOf(testing::kMidiProcessor), true, 2), 1);
    rig.loader.addAudioUnitInstrToInit(trackRecord(track, rig.idOf(testing::kMidiProcessor), true, 1), 1);
    rig.loader.addAudioUnitInstrToInit(trackRecord(track, rig.idOf(testing::kEchoInstrument)), 2);
    rig.loader.addAudioUnitEffectToInit(effectRecord(insert, rig.idOf(testing::kGainEffect), state), 3);
    EXPECT_EQ(rig.loader.countOfAudioUnitsToInit(), 4u);
    rig.run();

    ASSERT_TRUE(insert->node());
    // Being present is not enough, since a missing unit leaves a node too; initialized() tells a
    // working unit from a placeholder.
    EXPECT_TRUE(insert->node()->initialized());
    EXPECT_FLOAT_EQ(insert->getValueOfParameter(getHash("gain")), 0.5f);
    EXPECT_EQ(insert->presetName(), "Warm");
    const auto instr = track->instr();
    ASSERT_TRUE(instr && instr->auNode());
    EXPECT_EQ(instr->type(), Instrument::kAudioUnit);
    EXPECT_EQ(instr->auNode()->presetName(), "Lead");
    ASSERT_EQ(track->getMidiEffectCount(), 2u);
    // Created one after another: insert, instrument, slot 1, slot 2.
    EXPECT_LT(insert->node()->uniqueId(), instr->auNode()->uniqueId());
    // Slot 1 ends up at index 0 and slot 2 at index 1, although slot 2 was queued first.
    EXPECT_LT(instr->auNode()->uniqueId(), track->getMidiEffect(0)->uniqueId());
    EXPECT_LT(track->getMidiEffect(0)->uniqueId(), track->getMidiEffect(1)->uniqueId());
    std::lock_guard<std::mutex> g(rig.lock);
    // The count runs through all kinds of unit together, from 1 to 4, and does not start again for
    // instruments or MIDI effects.
    EXPECT_EQ(rig.progress, (std::vector<std::string>{"Test Units: Gain (1 of 4)...", "Test Units: Echo (2 of 4)...",
                                                      "Test Units: Arp (3 of 4)...", "Test Units: Arp (4 of 4)..."}));
}

TEST(AudioUnitLoaderTest, MissingUnitsAreCountedOnceAndKeepTheirState) {
    LoaderRig rig;
    auto track = rig.addMidiTrack();
    auto first = std::make_shared<SNEffectAU>(), missing = std::make_shared<SNEffectAU>(),
         third = std::make_shared<SNEffectAU>();
    for (const auto& e : {first, missing, third}) track->bus()->addEffect(e);
    const std::vector<uint8_t> kept = {1, 2, 3};
    // One id per key, so that the queue's key order gives first, missing, third.
    rig.loader.addAudioUnitEffectToInit(effectRecord(first, rig.idOf(testing::kGainEffect)), 1);
    // No unit is registered under 4242, nor under 4343 and 4444 below, so these three cannot be
    // found.
    rig.loader.addAudioUnitEffectToInit(effectRecord(missing, 4242, kept), 2);
    rig.loader.addAudioUnitEffectToInit(effectRecord(third, rig.idOf(testing::kGainEffect)), 3);
    auto lostInstrument = rig.addMidiTrack();
    auto lostEffect = rig.addMidiTrack();
    rig.loader.addAudioUnitInstrToInit(trackRecord(lostInstrument, 4343), 4);
    auto effectRecordOfTrack = trackRecord(lostEffect, 4444, true, 1);
    rig.loader.addAudioUnitInstrToInit(effectRecordOfTrack, 5);
    rig.run();

    {
        std::lock_guard<std::mutex> g(rig.lock);
        // Fatal, because the lines below index into the list.
        ASSERT_EQ(rig.progress.size(), 5u);
        EXPECT_EQ(rig.progress[0], "Test Units: Gain (1 of 5)...");
        // A unit that was not found has no name to show, so a general text takes its place; it
        // still uses up number 2.
        EXPECT_EQ(rig.progress[1], "Audio Unit (2 of 5)...");
        EXPECT_EQ(rig.progress[2], "Test Units: Gain (3 of 5)...");
    }
    // The missing insert passes audio through and saves the state it had.
    ASSERT_TRUE(missing->node());
    EXPECT_FALSE(missing->node()->initialized());
    // The placeholder returns the bytes it was given, so saving the project on a machine without
    // the plug-in does not lose its settings.
    EXPECT_EQ(missing->node()->saveState(true), kept);
    // MIDI-track units keep a placeholder too, so that saving keeps their state.
    ASSERT_TRUE(lostInstrument->instr() && lostInstrument->instr()->auNode());
    EXPECT_EQ(lostInstrument->instr()->instrId(), 4343u);
    EXPECT_EQ(lostEffect->getMidiEffectBlueprintId(0), 4444u);

    const auto notFound = rig.popupsTitled("Audio Unit not found", 1);
    ASSERT_EQ(notFound.size(), 1u);
    // The insert, the instrument and the MIDI effect are added up in one message: 3 plug-ins, not
    // three popups.
    EXPECT_NE(notFound[0]->text().find("because 3 plug-ins could not"), std::string::npos) << notFound[0]->text();
}

TEST(AudioUnitLoaderTest, DamagedStatesStartAtTheDefaultsAndAreToldOncePerRun) {
    LoaderRig rig;
    auto track = rig.addMidiTrack();
    // The reference loads without a state, so its gain is the unit's default, and the test need
    // not repeat that number.
    auto reference = std::make_shared<SNEffectAU>(), first = std::make_shared<SNEffectAU>(),
         second = std::make_shared<SNEffectAU>();
    for (const auto& e : {reference, first, second}) track->bus()->addEffect(e);
    const std::vector<uint8_t> damaged = {0x62, 0x70, 0x6C, 0x00, 0xFF, 0x13};
    rig.loader.addAudioUnitEffectToInit(effectRecord(reference, rig.idOf(testing::kGainEffect)), 1);
    rig.loader.addAudioUnitEffectToInit(effectRecord(first, rig.idOf(testing::kGainEffect), damaged), 2);
    rig.loader.addAudioUnitEffectToInit(effectRecord(second, rig.idOf(testing::kGainEffect), damaged), 3);
    rig.run();
    for (const auto& e : {first, second}) {
        // A state that cannot be read does not stop the unit: it runs, only with default values.
        ASSERT_TRUE(e->node() && e->node()->initialized());
        EXPECT_FLOAT_EQ(e->getValueOfParameter(getHash("gain")), reference->getValueOfParameter(getHash("gain")));
        // The project's saves keep the bytes read, also once the unit's editor was closed.
        e->node()->clearPreviousState();
        EXPECT_EQ(e->node()->saveState(true), damaged);
    }
    const auto told = rig.popupsTitled("Plug-in Settings Damaged", 1);
    ASSERT_EQ(told.size(), 1u);
    // Both damaged inserts are counted in a single popup.
    EXPECT_NE(told[0]->text().find("of 2 plug-ins could not be read"), std::string::npos) << told[0]->text();

    // A run without damaged states tells nothing more.
    auto later = std::make_shared<SNEffectAU>();
    track->bus()->addEffect(later);
    rig.loader.addAudioUnitEffectToInit(effectRecord(later, rig.idOf(testing::kGainEffect)), 4);
    rig.run();
    // Asking for 2 waits out the full time and comes back empty as long as only the first run's
    // popup exists. A size of 0 therefore means that no second one appeared.
    EXPECT_EQ(rig.popupsTitled("Plug-in Settings Damaged", 2).size(), 0u);
}

TEST(AudioUnitLoaderTest, OneErrorPopupPerRunAndTheQueueAdvances) {
    LoaderRig rig;
    auto track = rig.addMidiTrack();
    auto a = std::make_shared<SNEffectAU>(), b = std::make_shared<SNEffectAU>(), c = std::make_shared<SNEffectAU>();
    for (const auto& e : {a, b, c}) track->bus()->addEffect(e);
    // Two units that fail, followed by one that works: the last must load although both before it
    // failed.
    rig.loader.addAudioUnitEffectToInit(effectRecord(a, rig.idOf(testing::kBrokenEffect)), 1);
    rig.loader.addAudioUnitEffectToInit(effectRecord(b, rig.idOf(testing::kBrokenEffect)), 2);
    rig.loader.addAudioUnitEffectToInit(effectRecord(c, rig.idOf(testing::kGainEffect)), 3);
    rig.run();
    EXPECT_TRUE(c->node() && c->node()->initialized());
    const auto errors = rig.popupsTitled("Audio Unit Error", 1);
    ASSERT_EQ(errors.size(), 1u);
    // The two failures give one message, which names the broken unit.
    EXPECT_EQ(errors[0]->text(),
              "An error occurred while loading the plug-in\nTest Units: Broken\nPlease reload the project or restart Tonaro.");
}

TEST(AudioUnitLoaderTest, AnEmbeddedPluginWhoseStartTookTheAppDownIsLeftOutAndNamed) {
    LoaderRig rig;
    namespace qr = qrQuarviV12_6_0_140;
    qr::PluginStartMarks& marks = qr::PluginStartMarks::shared();
    // The marks are shared by the whole process, so the folder in use is remembered and put back
    // at the end.
    const std::filesystem::path previous = marks.folder();
    marks.setFolder(rig.home.path() / "Library" / "Plug-in starts");
    constexpr uint32_t kSubType = platform::fourCharCode("TPCR");
    // The mark a crashed start leaves: its process aborted inside a call into the plug-in.
    if (const pid_t child = ::fork(); child == 0) {
        // The scope is open when abort() ends the child. No destructor runs then, so the mark
        // stays on disk, just as after a real crash.
        const qr::PluginCallScope call(marks.begin(kSubType, "Crashy"));
        std::abort();
    } else {
        int status = 0;
        // The mark may be looked for only once the child has ended; this call waits for that and
        // also collects the process.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    ASSERT_TRUE(marks.isMarked(kSubType));
    // The shell refuses it: the embedded instantiation makes no unit.
    auto crashy = std::make_shared<SNAudioUnitExtNode>();
    crashy->setEmbedded(true);
    crashy->setCompDesc({platform::kAudioUnitType_Effect, kSubType, platform::fourCharCode("ksQR"), 0, 0});
    crashy->setName("Quarvi: Crashy");
    // The block leaves the unit pointer as it is, so no unit comes out of it.
    crashy->setEmbeddedInstantiationBlock([](SNAudioUnitExtNode&, std::shared_ptr<platform::AUAudioUnit>&) {});
    crashy->autoSetBlueprintId();
    crashy->setType(1);
    rig.host->addEmbeddedNode(crashy);

    auto track = rig.addMidiTrack();
    auto left = std::make_shared<SNEffectAU>(), kept = std::make_shared<SNEffectAU>();
    for (const auto& e : {left, kept}) track->bus()->addEffect(e);
    rig.loader.addAudioUnitEffectToInit(effectRecord(left, crashy->blueprintId()), 1);
    rig.loader.addAudioUnitEffectToInit(effectRecord(kept, rig.idOf(testing::kGainEffect)), 2);
    rig.run();
    // The refused plug-in is first in the queue, so this also shows that the loader moves on after
    // it.
    EXPECT_TRUE(kept->node() && kept->node()->initialized()) << "the rest of the project loads";
    const auto errors = rig.popupsTitled("Plug-in Error", 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->text(), "The plug-in\nQuarvi: Crashy\nstopped Tonaro the last time it was started and was not "
                                 "loaded. Choose it again from the list of effects to try it once more.");
    // Cleared while the temporary folder is still the current one, because the mark lies there;
    // only then is the earlier folder restored.
    marks.clear(kSubType);
    marks.setFolder(previous);
}

TEST(AudioUnitLoaderTest, UnitsThatFailToLoadLeaveNoProgressPopupStanding) {
    LoaderRig rig;
    auto track = rig.addMidiTrack();
    auto a = std::make_shared<SNEffectAU>(), b = std::make_shared<SNEffectAU>();
    for (const auto& e : {a, b}) track->bus()->addEffect(e);
    rig.loader.addAudioUnitEffectToInit(effectRecord(a, rig.idOf(testing::kBrokenEffect)), 1);
    rig.loader.addAudioUnitEffectToInit(effectRecord(b, rig.idOf(testing::kBrokenEffect)), 2);
    rig.run();
    const auto progress = rig.popupsTitled("Loading Plugins", 1);
    ASSERT_EQ(progress.size(), 1u);
    // Asks the controller for its open popups anew on each call and compares by pointer, so
    // another popup with the same title would not count.
    const auto stillOpen = [&] {
        const auto open = PopupController::sharedInstance().popups();
        return std::find(open.begin(), open.end(), progress[0]) != open.end();
    };
    // The loader closes it from its own thread; the close is made on the main thread, whose loop turns meanwhile.
    EXPECT_TRUE(platform::MainLoop::runUntil([&] { return !stillOpen(); }, testing::scaledSeconds(10)))
        << "the progress popup stays";
}

TEST(AudioUnitLoaderTest, RecordsThatCannotBeTakenDoNotStallTheEngine) {
    LoaderRig rig;
    auto track = rig.addMidiTrack();
    auto stray = trackRecord(track, rig.idOf(testing::kMidiProcessor), true, 200); // no usable slot
    // This record has a valid component but slot 200, and the next has a usable track but
    // component id 0, so each fails for one reason alone.
    rig.loader.addAudioUnitInstrToInit(stray, 1);
    rig.loader.addAudioUnitInstrToInit(trackRecord(track, 0), 0); // no component id
    rig.root->setResumePrevented(true);
    rig.run();
    // Even when no record can be used, the run must end, lift the block and leave an empty queue.
    EXPECT_FALSE(rig.root->resumePrevented());
    EXPECT_EQ(rig.loader.countOfAudioUnitsToInit(), 0u);
}

TEST(AudioUnitLoaderTest, OtherUnitsNoticesDoNotEndTheUnitInProgress) {
    LoaderRig rig;
    auto track = rig.addMidiTrack();
    auto insert = std::make_shared<SNEffectAU>();
    track->bus()->addEffect(insert);
    rig.loader.addAudioUnitEffectToInit(effectRecord(insert, rig.idOf(testing::kGainEffect)), 1);
    std::promise<void> entered, release;
    // The factory lambda captures this by value. A plain future can only be moved, while a shared
    // one can be copied along with the lambda.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> armed{true};
    platform::AudioComponentRegistry::shared().registerSubclass(
        testing::kGainEffect, "Test Units: Gain", 1, [&, released](const platform::AudioComponentDescription& d) {
            // Only the first creation stops here; a later one passes straight through, since a
            // second set_value on the same promise would throw.
            if (armed.exchange(false)) {
                entered.set_value();
                released.wait();
            }
            return std::make_shared<testing::TestGainUnit>(d);
        });
    rig.loader.initAUsAfterLoading();
    // From here on the loader is known to be inside the factory, so its unit is in progress and
    // not yet made.
    entered.get_future().wait();
    // A notice of some other unit arrives while ours is still being made.
    platform::Notification other{"SNAudioUnitExtConnected", nullptr, {{"uniqueId", int64_t(999999)}}};
    // The id belongs to no unit of this run. If the loader took any such notice as its own, it
    // would count the unit as finished while the factory is still blocked.
    rig.loader.SNAudioUnitExtConnected(&other);
    EXPECT_TRUE(rig.loader.isLoading());
    // Lets the factory return; without this the loader would wait for ever.
    release.set_value();
    for (int i = 0; i < 1000 && rig.loader.isLoading(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(rig.loader.isLoading());
    EXPECT_TRUE(insert->node()->initialized());
}

TEST(AudioUnitLoaderTest, AnInPlaceReloadReusesCachedUnits) {
    LoaderRig rig;
    auto track = rig.addMidiTrack();
    auto insert = std::make_shared<SNEffectAU>();
    track->bus()->addEffect(insert);
    rig.loader.addAudioUnitEffectToInit(effectRecord(insert, rig.idOf(testing::kGainEffect)), 1);
    rig.loader.addAudioUnitInstrToInit(trackRecord(track, rig.idOf(testing::kEchoInstrument)), 2);
    rig.run();
    const auto unitNode = insert->node();
    const auto instrNode = track->instr()->auNode();

    rig.loader.cacheAudioUnits();
    const std::vector<uint8_t> state = unitNode->saveState(true);
    // Same component and same state as the cached node; `changed` below differs only in its bytes.
    const AudioUnitToLoad same(insert, unitNode->blueprintId(), state.data(), state.size(), "");
    const std::vector<uint8_t> other = {9};
    const AudioUnitToLoad changed(insert, unitNode->blueprintId(), other.data(), other.size(), "");
    // The miss is tried first, because a hit takes the node out of the cache and a later nullptr
    // would then prove nothing.
    EXPECT_EQ(rig.loader.getCachedAUEffect(changed), nullptr); // the state must match byte for byte
    EXPECT_EQ(rig.loader.getCachedAUEffect(same), unitNode);
    EXPECT_EQ(rig.loader.getCachedAUEffect(same), nullptr);     // taken
    // The flag is part of the match: with true the same id finds nothing, and the miss leaves the
    // instrument in the cache for the next call.
    EXPECT_EQ(rig.loader.getCachedAUInstrForID(instrNode->blueprintId(), true), nullptr);
    EXPECT_EQ(rig.loader.getCachedAUInstrForID(instrNode->blueprintId(), false), instrNode);
}

} // namespace
} // namespace tonaro
