#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/TriggerSoundParams.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/FileManager.h"
#include "Model/File/ProjectTrackChunk.h"
#include "Model/File/TrackBytes.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/FreezePrint.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackFreezer.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/UndoManager.h"
#include "Model/ViewModels/AudioEditor.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Model/ViewModels/Settings.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Effects/SNFilter.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/FileSystem.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/Model/ViewModels/AudioEditorTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProject = "Song.tqp";

/** Records the popups shown and dismissed. */
class RecordingPopups final : public PopupPresenter {
public:
    struct Shown final : Popup {
        PopupContent content;
        void setText(std::string text) override { content.text = std::move(text); }
        void offerCancel(std::string) override {}
    };
    std::vector<std::shared_ptr<Shown>> shown;
    int dismissed = 0;
    PopupPtr showMessage(const PopupContent& content, bool) override { return add(content); }
    PopupPtr showProgress(const PopupContent& content, std::function<float()>, bool) override { return add(content); }
    void dismiss(const PopupPtr&) override { ++dismissed; }
    bool isShown(const PopupPtr&) override { return false; }
    void dismissProgressPopups() override {}

private:
    PopupPtr add(const PopupContent& content) {
        auto popup = std::make_shared<Shown>();
        popup->content = content;
        shown.push_back(popup);
        return popup;
    }
};

/** The app's project with an empty song in a temporary home; the rendering writes a second of
    silence and ends at once (finishing, or cancelling when the test says so). */
struct FreezeWorld {
    FreezeWorld() {
        setenv("TONARO_AUDIO", "null", 1);
        FileManager::setSharedInstanceForTesting(&files);
        song.clear(); // the shared song keeps the tracks an earlier case of the process added
        project.setProjectFileName(kProject);
        FileManager::sharedInstance().createProjectFolderStructure(kProject);
        Sonnery::sharedInstance().router().setOutputBusCount(2);
    }
    ~FreezeWorld() {
        project.waitForBackgroundSaves();
        song.clear(); // its freeze files go with the home
        Automator::sharedInstance().deleteAllAutomations(); // the shared automator outlives the song
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    std::shared_ptr<SoundLane> addAudioTrackWithRegion(const std::string& name) {
        auto lane = SongTrackList(song).addSoundLaneWithEffects(false);
        lane->setName(name);
        auto region = std::make_shared<AudioRegion>();
        region->setPos(96);
        region->setLength(192);
        lane->addRegion(region);
        return lane;
    }
    int32_t lastUndoType() const { return undo().getUndoTypeForCursor(undo().cursor()); }
    uint16_t lastUndoTrack() const { return undo().getTrackNumberForCursor(undo().cursor()); }
    UndoManager& undo() const { return project.undoManager(); }

    testing::TempHome home;
    FileManager files; // the app's folders in this case's home
    Project& project = Project::sharedInstance();
    Song& song = project.song();
    RecordingPopups popups;
    bool renderCancels = false;
    Mixdown::StartOutcome renderStart = Mixdown::StartOutcome::Started;
    bool renderThrows = false;
    std::function<void(const fs::path&)> writeRendering = [](const fs::path& file) {
        testing::writeSilentWav(file, 44100);
    };
    bool finishLater = false;            // the rendering ends when the test calls pendingFinish
    std::function<void()> pendingFinish;
    int renders = 0;
    TrackFreezer freezer{TrackFreezer::Services{
        &project, nullptr, nullptr, nullptr, nullptr, &popups,
        [this](const TrackTemplate&, const fs::path& file, std::function<void()> finish,
               std::function<void()> cancel) {
            ++renders;
            if (renderStart != Mixdown::StartOutcome::Started) return renderStart;
            if (renderThrows) throw std::runtime_error("the mixdown failed");
            writeRendering(file);
            if (finishLater) {
                pendingFinish = finish;
                return renderStart;
            }
            (renderCancels ? cancel : finish)(); // a short render ends before its start returns
            return renderStart;
        },
        [] {}, [] { return 96u; }, [] { return true; }, [] { return 100.0f; },
        [this] { return pluginsLoading; }, [] { return 0.0f; }, [] {},
        [](std::function<void()> task) { task(); }}};
    bool pluginsLoading = false;
};

TEST(TrackFreezerTest, FreezingTrackThreeOfFiveAddsTheFreezeTrackAsTrackFour) {
    FreezeWorld w;
    std::vector<std::shared_ptr<SoundLane>> lanes;
    for (int i = 1; i <= 5; ++i) lanes.push_back(w.addAudioTrackWithRegion("Track " + std::to_string(i)));
    lanes[2]->setColor(PWColor::colorWithHex(0x336699));
    w.project.save(); // the state before the freeze
    w.freezer.freezeTrack(lanes[2]);

    ASSERT_EQ(w.song.getTrackCount(), 6);
    const auto freeze = std::dynamic_pointer_cast<SoundLane>(w.song.getTrackNumber(4));
    ASSERT_TRUE(freeze);
    EXPECT_EQ(freeze->name(), "Track 3");
    EXPECT_EQ(freeze->color(), lanes[2]->color());
    EXPECT_EQ(lanes[3]->trackNumber(), 5);
    EXPECT_EQ(lanes[4]->trackNumber(), 6);
    EXPECT_EQ(lanes[2]->frozenByTrack(), freeze);
    EXPECT_EQ(freeze->freezesTrack(), lanes[2]);
    EXPECT_TRUE(fs::exists(FileManager::sharedInstance().getProjectAudioPath(kProject) / "Track 3 Freeze.wav"));
    EXPECT_EQ(w.lastUndoType(), TrackFreezer::kUndoTypeFrozen);
    EXPECT_EQ(w.lastUndoTrack(), 4);
    EXPECT_EQ(w.song.freezingTrack(), 0u);
    EXPECT_EQ(w.popups.dismissed, 1); // the progress popup
}

TEST(TrackFreezerTest, TracksWithoutContentFrozenOnesAndFreezeTracksAreNotFrozen) {
    FreezeWorld w;
    auto empty = SongTrackList(w.song).addMidiTrackWithInstr(nullptr, false);
    auto lane = w.addAudioTrackWithRegion("Drums");
    w.freezer.freezeTrack(empty);
    EXPECT_EQ(w.renders, 0);
    w.freezer.freezeTrack(lane);
    ASSERT_EQ(w.renders, 1);
    w.freezer.freezeTrack(lane); // frozen already
    w.freezer.freezeTrack(lane->frozenByTrack()); // a freeze track
    EXPECT_EQ(w.renders, 1);
    EXPECT_EQ(w.song.getTrackCount(), 3);
}

TEST(TrackFreezerTest, LoadingPluginsOrAMixdownThatDoesNotStartShowTheirErrors) {
    FreezeWorld w;
    auto lane = w.addAudioTrackWithRegion("Drums");
    w.pluginsLoading = true;
    w.freezer.freezeTrack(lane);
    EXPECT_EQ(w.renders, 0);
    ASSERT_EQ(w.popups.shown.size(), 1u);
    EXPECT_EQ(w.popups.shown[0]->content.title, "Error");
    EXPECT_EQ(w.popups.shown[0]->content.text.rfind("Freeze is not possible while", 0), 0u);

    w.pluginsLoading = false;
    w.renderStart = Mixdown::StartOutcome::NotStarted;
    w.freezer.freezeTrack(lane);
    ASSERT_EQ(w.popups.shown.size(), 3u); // the progress popup, then the error
    EXPECT_EQ(w.popups.shown[2]->content.text, "Could not write the file\nDrums Freeze.wav");
    EXPECT_FALSE(lane->frozenByTrack());
    EXPECT_EQ(w.song.getTrackCount(), 1);
}

TEST(TrackFreezerTest, AFreezeRefusedBecauseAnUndoRunsSaysSoAndWritesNothing) {
    FreezeWorld w;
    auto lane = w.addAudioTrackWithRegion("Drums");
    w.renderStart = Mixdown::StartOutcome::ProjectLoading;
    w.freezer.freezeTrack(lane);
    ASSERT_EQ(w.popups.shown.size(), 2u); // the progress popup, then the error
    EXPECT_EQ(w.popups.dismissed, 1) << "the progress popup stays";
    EXPECT_EQ(
        w.popups.shown[1]->content.text,
        "A freeze cannot start while an undo, a redo or a project load runs. Try again once it has ended.");
    EXPECT_EQ(w.song.freezingTrack(), 0u);
    EXPECT_FALSE(lane->frozenByTrack());
    EXPECT_EQ(w.song.getTrackCount(), 1);
}

TEST(TrackFreezerTest, AMixdownThatFailsClosesTheProgressRestoresTheTracksAndSaysSo) {
    FreezeWorld w;
    auto lane = w.addAudioTrackWithRegion("Drums");
    auto other = w.addAudioTrackWithRegion("Bass");
    w.renderThrows = true;
    w.freezer.freezeTrack(lane);

    ASSERT_EQ(w.popups.shown.size(), 2u); // the progress popup, then the error
    EXPECT_EQ(w.popups.shown[0]->content.title, "Freezing");
    EXPECT_EQ(w.popups.dismissed, 1) << "the progress popup stays";
    EXPECT_EQ(w.popups.shown[1]->content.text, "Could not write the file\nDrums Freeze.wav");
    EXPECT_EQ(w.song.freezingTrack(), 0u);
    EXPECT_FALSE(other->mute());
    EXPECT_FALSE(lane->frozenByTrack());
    EXPECT_EQ(w.song.getTrackCount(), 2);
}

TEST(TrackFreezerTest, CancellingRestoresEveryNotedState) {
    FreezeWorld w;
    auto source = w.addAudioTrackWithRegion("Lead");
    auto other = w.addAudioTrackWithRegion("Bass");
    other->setMute(true);
    source->bus()->setGain(0.7f);
    source->bus()->setPan(-0.3f);
    source->removeOutputBusNumber(1);
    source->addOutputBusNumber(2);
    auto stereoOut = AudioController::sharedInstance().getOutputBusNumber(1);
    ASSERT_TRUE(stereoOut);
    stereoOut->setGain(0.5f);
    auto filter = std::make_shared<SNFilter>();
    filter->setEnabled(true);
    stereoOut->addEffect(filter);
    const std::vector<uint8_t> buses = source->getOutputBusNumbers();
    const uint32_t cursor = w.undo().cursor();

    w.renderCancels = true;
    w.freezer.freezeTrack(source);
    EXPECT_FLOAT_EQ(source->bus()->gain(), 0.7f);
    EXPECT_FLOAT_EQ(source->bus()->pan(), -0.3f);
    EXPECT_EQ(source->getOutputBusNumbers(), buses);
    EXPECT_TRUE(other->mute());
    EXPECT_FALSE(source->mute());
    EXPECT_FLOAT_EQ(stereoOut->gain(), 0.5f);
    EXPECT_TRUE(filter->enabled());
    EXPECT_EQ(w.song.freezingTrack(), 0u);
    EXPECT_EQ(w.song.getTrackCount(), 2);
    EXPECT_FALSE(source->frozenByTrack());
    EXPECT_EQ(w.undo().cursor(), cursor); // nothing saved
}

/** The freeze track's volume after freezing a track at volume 0.6. */
float freezeTrackVolume(bool volumeAutomated) {
    FreezeWorld w;
    auto source = w.addAudioTrackWithRegion("Lead");
    source->bus()->setGain(0.6f);
    if (volumeAutomated) Automator::sharedInstance().addAutomationWithType(1, int32_t(source->trackNumber()) * 100);
    w.freezer.freezeTrack(source);
    EXPECT_FLOAT_EQ(source->bus()->gain(), 0.6f);
    return source->frozenByTrack() ? source->frozenByTrack()->bus()->gain() : -1.0f;
}

TEST(TrackFreezerTest, TheFreezeTrackTakesTheSourceVolume) {
    EXPECT_FLOAT_EQ(freezeTrackVolume(false), 0.6f);
}

TEST(TrackFreezerTest, WithVolumeAutomationTheFreezeTrackKeepsFullVolume) {
    EXPECT_FLOAT_EQ(freezeTrackVolume(true), 1.0f);
}

TEST(TrackFreezerTest, UnfreezingDeletesTheFreezeTrackAndSavesTheStep) {
    FreezeWorld w;
    auto source = w.addAudioTrackWithRegion("Lead");
    w.addAudioTrackWithRegion("Bass");
    w.freezer.freezeTrack(source);
    ASSERT_EQ(w.song.getTrackCount(), 3);
    w.freezer.unfreezeTrack(source);
    EXPECT_EQ(w.song.getTrackCount(), 2);
    EXPECT_FALSE(source->frozenByTrack());
    EXPECT_EQ(w.song.selectedTrack(), source);
    EXPECT_EQ(w.lastUndoType(), TrackFreezer::kUndoTypeUnfrozen);
    EXPECT_EQ(w.lastUndoTrack(), 2);
    EXPECT_FALSE(w.project.loading());
    w.freezer.unfreezeTrack(source); // not frozen: nothing
    EXPECT_EQ(w.lastUndoType(), TrackFreezer::kUndoTypeUnfrozen);
}

TEST(TrackFreezerTest, AFrozenTrackIsSavedLoadedAndUnfrozen) {
    FreezeWorld w;
    auto source = w.addAudioTrackWithRegion("Lead");
    w.freezer.freezeTrack(source);
    ASSERT_EQ(w.song.getTrackCount(), 2);
    w.project.save();
    ASSERT_TRUE(w.project.load(FileManager::sharedInstance().getProjectFilePath(kProject).string()));
    ASSERT_EQ(w.song.getTrackCount(), 2);
    const auto loaded = w.song.getTrackNumber(1);
    const auto freeze = std::dynamic_pointer_cast<SoundLane>(w.song.getTrackNumber(2));
    ASSERT_TRUE(loaded && freeze);
    EXPECT_EQ(loaded->frozenByTrack(), freeze);
    EXPECT_EQ(freeze->freezesTrack(), loaded);
    w.freezer.unfreezeTrack(loaded);
    EXPECT_EQ(w.song.getTrackCount(), 1);
    EXPECT_FALSE(loaded->frozenByTrack());
}

// An unfreeze asks first only when the freeze track was changed after the freeze made it.
TEST(TrackFreezerTest, TheFreezeTrackIsUntouchedUntilItIsEdited) {
    struct Case {
        const char* edit;
        std::function<void(SoundLane& freeze)> make;
        bool untouched;
    };
    const auto effect = [](SoundLane& freeze, const std::type_info& type) {
        for (uint16_t i = 0; i < freeze.bus()->getEffectCount(); ++i)
            if (const auto e = freeze.bus()->getEffectAtIndex(i); typeid(*e) == type) return e;
        ADD_FAILURE() << "the freeze track has no " << type.name();
        return freeze.bus()->getEffectAtIndex(0);
    };
    const auto region = [](SoundLane& freeze) {
        return std::dynamic_pointer_cast<AudioRegion>(freeze.regions().front());
    };
    const Case cases[] = {
        {"none", [](SoundLane&) {}, true},
        {"the equaliser switched on",
         [&](SoundLane& f) { effect(f, typeid(SNBrimvaleVeritone))->setEnabled(true); }, false},
        {"the channel strip switched on",
         [&](SoundLane& f) { effect(f, typeid(SNBrimvaleChannelStrip))->setEnabled(true); }, false},
        {"an effect added", [](SoundLane& f) { f.bus()->addEffect(std::make_shared<SNFilter>()); }, false},
        {"the event moved", [&](SoundLane& f) { region(f)->setPos(region(f)->pos() + 1); }, false},
        {"the event's gain changed", [&](SoundLane& f) { region(f)->setGain(0.5f); }, false},
        {"the event shortened", [&](SoundLane& f) { region(f)->setLength(region(f)->length() / 2); }, false},
        {"a second event",
         [](SoundLane& f) { f.addRegion(testing::makeRegion<AudioRegion>(960, 96)); }, false},
    };
    for (const Case& c : cases) {
        FreezeWorld w;
        w.song.setTempo(120); // the shared song keeps the tempo an earlier case set
        auto source = SongTrackList(w.song).addSoundLaneWithEffects(true);
        source->addRegion(testing::makeRegion<AudioRegion>(96, 96)); // as long as the rendering's second
        w.freezer.freezeTrack(source);
        const auto freeze = std::dynamic_pointer_cast<SoundLane>(source->frozenByTrack());
        ASSERT_TRUE(freeze && freeze->bus() && !freeze->regions().empty()) << c.edit;
        c.make(*freeze);
        EXPECT_EQ(TrackFreezer::isFreezeTrackUntouched(*source, *freeze), c.untouched) << "edit: " << c.edit;
    }
}

/** An undo under way off the main thread, as the tool bar starts it. */
std::future<bool> undoUnderWay(Project& project) {
    bool rebuilding = false;
    std::future<bool> undone = testing::undoUnderWay(project, rebuilding);
    EXPECT_TRUE(rebuilding) << "the undo never rebuilt the song";
    return undone;
}

TEST(TrackFreezerTest, AnUnfreezeAskedDuringAnUndoLeavesTheUndoneSongAndItsHistory) {
    FreezeWorld w;
    auto lane = w.addAudioTrackWithRegion("Drums");
    w.project.save();
    w.freezer.freezeTrack(lane);
    ASSERT_TRUE(lane->frozenByTrack());
    const uint32_t frozen = w.undo().cursor();
    lane->setName("Renamed");
    w.project.saveWithUndoType(9, 1); // the edit the undo takes back

    std::future<bool> undone = undoUnderWay(w.project);
    w.freezer.unfreezeTrack(lane); // the track the undo replaces
    ASSERT_TRUE(undone.get());
    w.project.waitForBackgroundSaves();
    EXPECT_EQ(w.undo().cursor(), frozen) << "the unfreeze made a step of its own over the undo";
    const auto first = w.song.getTrackNumber(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "Drums") << "the undo's result is gone";
    EXPECT_TRUE(first->frozenByTrack()) << "the undone song is frozen";
    EXPECT_FALSE(w.project.loading());
}

TEST(TrackFreezerTest, AFreezeThatEndsDuringAnUndoIsToldAndLeavesTheUndoneSong) {
    FreezeWorld w;
    auto lane = w.addAudioTrackWithRegion("Drums");
    w.project.save();
    lane->setName("Renamed");
    w.project.saveWithUndoType(9, 1);
    const uint32_t renamed = w.undo().cursor();
    w.finishLater = true;
    w.freezer.freezeTrack(lane);
    ASSERT_TRUE(w.pendingFinish);

    std::future<bool> undone = undoUnderWay(w.project);
    w.pendingFinish(); // the rendering ends while the undo reloads
    ASSERT_TRUE(undone.get());
    w.project.waitForBackgroundSaves();
    EXPECT_EQ(w.undo().cursor(), renamed - 1) << "the freeze kept a step over the undo";
    EXPECT_EQ(w.song.getTrackCount(), 1);
    ASSERT_FALSE(w.popups.shown.empty());
    EXPECT_NE(w.popups.shown.back()->content.text.find("was not frozen"), std::string::npos)
        << w.popups.shown.back()->content.text;
    EXPECT_EQ(w.popups.dismissed, 1); // the progress popup
    EXPECT_FALSE(w.project.loading());
}

/** A hosted instrument's unit that the device no longer offers: its instantiation ends at once
    without a unit. */
std::shared_ptr<SNAudioUnitExtNode> unitGoneFromTheDevice(uint32_t blueprintId) {
    auto node = std::make_shared<SNAudioUnitExtNode>(blueprintId);
    node->setType(SNAudioUnitExtNode::kInstrument);
    node->setEmbedded(true);
    node->setEmbeddedInstantiationBlock([](SNAudioUnitExtNode&, std::shared_ptr<platform::AUAudioUnit>&) {});
    return node;
}

// An unfreeze on its queue gives the track's hosted instrument a node connected anew, while
// another thread reads the node of the instrument it holds (the rack's presets, the disconnect
// that a freeze queues).
TEST(TrackFreezerTest, AnUnfreezeGivesTheHostedInstrumentANewNodeThatItsReadersSeeWhole) {
    FreezeWorld w;
    constexpr uint32_t kBlueprint = 4711;
    auto instr = std::make_shared<Instrument>(Instrument::kAudioUnit);
    instr->setAuNode(unitGoneFromTheDevice(kBlueprint));
    auto track = SongTrackList(w.song).addMidiTrackWithInstr(instr, false);
    track->addRegion(testing::makeRegion<MidiRegion>(96, 192));
    std::atomic<bool> unfrozen{false};
    std::atomic<int> reads{0}, broken{0};
    std::thread rack([&] {
        for (; !unfrozen.load(); ++reads) {
            const std::shared_ptr<SNAudioUnitExtNode> node = instr->auNode();
            if (!node || node->blueprintId() != kBlueprint) broken.fetch_add(1);
        }
    });
    while (reads.load() == 0) std::this_thread::yield();
    for (int round = 0; round < 3; ++round) {
        w.freezer.freezeTrack(track);
        ASSERT_TRUE(track->frozenByTrack()) << round;
        const std::shared_ptr<SNAudioUnitExtNode> before = instr->auNode();
        w.freezer.unfreezeTrack(track);
        EXPECT_FALSE(track->frozenByTrack()) << round;
        EXPECT_NE(instr->auNode(), before) << "round " << round << ": the unit was not connected anew";
    }
    const int readsBeside = reads.load();
    while (reads.load() == readsBeside)
        std::this_thread::yield(); // it read after the unfreezes too
    unfrozen.store(true);
    rack.join();
    EXPECT_EQ(broken.load(), 0);
    // Each reconnection tells of the unit missing on a global queue: its popup is made before the
    // case ends, not while the process ends and takes down what the popup needs.
    EXPECT_TRUE(testing::deliverQueuedWork());
}

// Every edit of what a save writes of the freeze track makes its unfreeze ask; nothing else does,
// also once the project was saved and opened again.
TEST(TrackFreezerTest, AnEditOfAnythingASaveWritesOfTheFreezeTrackMakesItsUnfreezeAsk) {
    struct Case {
        const char* edit;
        std::function<void(SoundLane& freeze, AudioRegion& event)> make;
        bool asks;
        bool keptByALoad = true; // a load names an audio event after its file
    };
    const Case cases[] = {
        {"none", [](SoundLane&, AudioRegion&) {}, false},
        {"the track armed, which follows the selection", [](SoundLane& f, AudioRegion&) { f.setArmed(true); },
         false},
        {"the track soloed", [](SoundLane& f, AudioRegion&) { f.setSolo(true); }, true},
        {"the event muted", [](SoundLane&, AudioRegion& e) { e.setMute(true); }, true},
        {"the event's pitch", [](SoundLane&, AudioRegion& e) { e.setPitch(1.5f, 2, 1.5f, 128); }, true},
        {"the event stretched", [](SoundLane&, AudioRegion& e) { e.setStretch(1.25f, 2); }, true},
        {"the event follows the tempo",
         [](SoundLane&, AudioRegion& e) { e.setAutoStretch(true, true, false, 120.0f, 0.005f); }, true},
        {"the event renamed", [](SoundLane&, AudioRegion& e) { e.setName("Chorus", false); }, true, false},
        {"the track's volume", [](SoundLane& f, AudioRegion&) { f.setVolume(0.5f); }, true},
        {"the track's pan", [](SoundLane& f, AudioRegion&) { f.setPan(-0.4f); }, true},
        {"the track renamed", [](SoundLane& f, AudioRegion&) { f.setName("Lead Freeze"); }, true},
    };
    for (const bool reopened : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.edit) + (reopened ? ", then saved and opened again" : ""));
            FreezeWorld w;
            auto source = SongTrackList(w.song).addSoundLaneWithEffects(true);
            source->addRegion(testing::makeRegion<AudioRegion>(96, 96)); // as long as the rendering's second
            w.addAudioTrackWithRegion("Bass");
            w.freezer.freezeTrack(source);
            auto freeze = std::dynamic_pointer_cast<SoundLane>(source->frozenByTrack());
            ASSERT_TRUE(freeze && freeze->regions().size() == 1);
            TrackMediator::selectTrack(w.song.getTrackNumber(3)); // no edit of the freeze track
            c.make(*freeze, *std::dynamic_pointer_cast<AudioRegion>(freeze->regions().front()));
            std::shared_ptr<TrackTemplate> frozen = source;
            if (reopened) {
                w.project.save();
                ASSERT_TRUE(w.project.load(FileManager::sharedInstance().getProjectFilePath(kProject).string()));
                frozen = w.song.getTrackNumber(1);
                freeze = std::dynamic_pointer_cast<SoundLane>(frozen->frozenByTrack());
                ASSERT_TRUE(freeze);
            }
            EXPECT_EQ(!TrackFreezer::isFreezeTrackUntouched(*frozen, *freeze), c.asks && (c.keptByALoad || !reopened));
        }
    }
}

/** An audio editor of the app's on a sound, its preview and the song's transport left alone. */
std::unique_ptr<AudioEditor> audioEditorOf(const std::shared_ptr<SNSound>& sound) {
    AudioEditor::Services quiet;
    quiet.playSound = [](TriggerSoundParams&) {};
    quiet.stopPreview = [](int32_t, int) {};
    quiet.changePreviewGain = [](float) {};
    quiet.stopSong = [] {};
    auto editor = std::make_unique<AudioEditor>(quiet);
    editor->setSound(sound);
    return editor;
}

std::shared_ptr<SNSound> soundOf(const TrackTemplate& track) {
    platform::MonitorGuard lock(track.regionsLock());
    const auto* region =
        track.regions().empty() ? nullptr : dynamic_cast<AudioRegion*>(track.regions().front().get());
    return region ? region->sound() : nullptr;
}

// The audio editor rewrites the freeze file in place, which nothing a save writes shows: each of
// its edits makes the unfreeze ask, and the unfreeze's undo brings back the edited audio.
TEST(TrackFreezerTest, AnAudioEditOfTheFreezeTrackMakesItsUnfreezeAskAndItsUndoBringsTheEditBack) {
    struct Case {
        const char* edit;
        std::optional<int32_t> action;
        float parameter = 0;
        bool undoneInTheEditor = false; // the file is another one, holding the frozen audio
    };
    const Case cases[] = {
        {"none", std::nullopt},
        {"reversed", AudioEditor::kReverse},
        {"faded in", AudioEditor::kFadeIn, 1.0f},
        {"its gain halved", AudioEditor::kGain, 0.5f},
        {"silence inserted", AudioEditor::kInsertSilence},
        {"reversed, then undone in the editor", AudioEditor::kReverse, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        FreezeWorld w;
        w.writeRendering = [](const fs::path& file) {
            test::writeSignal(file, test::kEditorRate, 2, test::drumLoop);
        };
        auto source = w.addAudioTrackWithRegion("Lead");
        w.project.save();
        w.freezer.freezeTrack(source);
        const auto freeze = source->frozenByTrack();
        ASSERT_TRUE(freeze);
        const auto sound = soundOf(*freeze);
        ASSERT_TRUE(sound);
        const fs::path file = sound->path();
        const std::vector<uint8_t> frozen = testing::readAll(file);
        if (c.action) {
            const auto editor = audioEditorOf(sound);
            editor->performAction(*c.action, 0.1f, 0.6f, c.parameter);
            if (c.undoneInTheEditor) ASSERT_TRUE(editor->undo());
        }
        const bool edited = c.action && !c.undoneInTheEditor;
        const std::vector<uint8_t> audio = testing::readAll(file);
        ASSERT_EQ(audio != frozen, edited) << "the edit did not change the file";
        EXPECT_EQ(!TrackFreezer::isFreezeTrackUntouched(*source, *freeze), edited) << "asks";

        w.freezer.unfreezeTrack(source);
        ASSERT_EQ(w.lastUndoType(), TrackFreezer::kUndoTypeUnfrozen);
        ASSERT_FALSE(fs::exists(file)) << "the unfreeze's step left the freeze file";
        // The undo, and again after its redo deleted the freeze track once more.
        for (const bool redoneFirst : {false, true}) {
            SCOPED_TRACE(redoneFirst ? "undone after a redo" : "undone");
            if (redoneFirst) ASSERT_TRUE(w.project.redo());
            ASSERT_TRUE(w.project.undo());
            w.project.waitForBackgroundSaves();
            const auto unfrozenBack = w.song.getTrackNumber(1);
            ASSERT_TRUE(unfrozenBack && unfrozenBack->frozenByTrack());
            const auto soundBack = soundOf(*unfrozenBack->frozenByTrack());
            ASSERT_TRUE(soundBack);
            EXPECT_EQ(fs::path(soundBack->path()), file);
            EXPECT_TRUE(testing::readAll(file) == audio)
                << "the undo brought back other audio than was deleted";
            EXPECT_EQ(!TrackFreezer::isFreezeTrackUntouched(*unfrozenBack, *unfrozenBack->frozenByTrack()),
                      edited)
                << "asks after the undo";
        }
    }
}

/** The modification time of a file; `shift` seconds later set, when given. */
timespec modifiedTime(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_mtim;
}
void setModifiedTime(const fs::path& file, timespec modified) {
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}
timespec secondsLater(timespec time, long seconds) {
    time.tv_sec += seconds;
    return time;
}
/** The file's bytes, with the one in the middle of its audio changed. */
std::vector<uint8_t> withAByteChanged(std::vector<uint8_t> bytes) {
    bytes[bytes.size() / 2] ^= 0x5a;
    return bytes;
}
/** Writes the bytes over the file in place: its device and inode stay. */
void rewriteInPlace(const fs::path& file, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0) << file;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}
/** Puts another file of the bytes and the time in the file's place: its inode is another. */
void replaceByAnother(const fs::path& file, const std::vector<uint8_t>& bytes, timespec modified) {
    const fs::path beside = file.string() + ".new";
    testing::writeAll(beside, bytes);
    setModifiedTime(beside, modified);
    fs::rename(beside, file);
}

// The print's key of the audio tells each change of the freeze file's bytes, whatever of its size,
// place and time stays, and counts a file whose bytes stayed as untouched whatever else changed;
// the tap's answer, which the digests' queue makes off the main thread, is the same.
TEST(TrackFreezerTest, TheUnfreezeAsksForEveryChangeOfTheFreezeFilesBytesAndOnlyForOne) {
    struct Case {
        const char* change;
        std::function<void(const fs::path& file, const std::vector<uint8_t>& frozen, timespec modified)> make;
        bool asks;
    };
    const Case cases[] = {
        {"one byte rewritten in place a second later",
         [](const fs::path& f, const std::vector<uint8_t>& frozen, timespec modified) {
             rewriteInPlace(f, withAByteChanged(frozen));
             setModifiedTime(f, secondsLater(modified, 1));
         },
         true},
        {"a byte added in place, its time set back",
         [](const fs::path& f, std::vector<uint8_t> frozen, timespec modified) {
             frozen.push_back(0);
             rewriteInPlace(f, frozen);
             setModifiedTime(f, modified);
         },
         true},
        {"replaced by another file of its size and time",
         [](const fs::path& f, const std::vector<uint8_t>& frozen, timespec modified) {
             replaceByAnother(f, withAByteChanged(frozen), modified);
         },
         true},
        {"touched: its time changed, its bytes the same",
         [](const fs::path& f, const std::vector<uint8_t>&, timespec modified) {
             setModifiedTime(f, secondsLater(modified, 1));
         },
         false},
        {"copied: another file of the same bytes",
         [](const fs::path& f, const std::vector<uint8_t>& frozen, timespec modified) {
             replaceByAnother(f, frozen, secondsLater(modified, 1));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        FreezeWorld w;
        w.writeRendering = [](const fs::path& file) {
            test::writeSignal(file, test::kEditorRate, 2, test::drumLoop);
        };
        auto source = w.addAudioTrackWithRegion("Lead");
        w.freezer.freezeTrack(source);
        const auto freeze = source->frozenByTrack();
        ASSERT_TRUE(freeze && soundOf(*freeze));
        const fs::path file = soundOf(*freeze)->path();
        c.make(file, testing::readAll(file), modifiedTime(file));

        std::optional<bool> tapAnswer;
        TrackFreezer::checkFreezeTrack(source, freeze, [&](bool untouched) { tapAnswer = untouched; });
        EXPECT_TRUE(testing::settleQueues([&] { return tapAnswer.has_value(); }, testing::deadlineIn(10)))
            << "the tap got no answer";
        EXPECT_EQ(tapAnswer.has_value() && !*tapAnswer, c.asks) << "the tap asks";
        EXPECT_EQ(!TrackFreezer::isFreezeTrackUntouched(*source, *freeze), c.asks) << "asks";
    }
}

/** Once the digests' queue has done the work queued before. */
bool digestsMade(const fs::path& home) {
    std::promise<void> passed;
    std::future<void> done = passed.get_future();
    FreezePrint::hashInBackground(home / "no file", [&passed] { passed.set_value(); });
    return done.wait_until(testing::deadlineIn(10)) == std::future_status::ready;
}

// The audio editor has the freeze file it rewrote hashed as it writes it: the tap's check then
// answers without a hash of its own. The edit changes the file's size, which tells at once; its
// undo in the editor brings back a file of the frozen size under another stamp.
TEST(TrackFreezerTest, AnAudioEditOfTheFreezeFileHasItsDigestMadeSoTheTapAnswersWithoutHashing) {
    FreezeWorld w;
    w.writeRendering = [](const fs::path& file) { test::writeSignal(file, test::kEditorRate, 2, test::drumLoop); };
    auto source = w.addAudioTrackWithRegion("Lead");
    w.freezer.freezeTrack(source);
    const auto freeze = source->frozenByTrack();
    ASSERT_TRUE(freeze && soundOf(*freeze));
    const fs::path file = soundOf(*freeze)->path();
    const auto editor = audioEditorOf(soundOf(*freeze));
    editor->performAction(AudioEditor::kReverse, 0.1f, 0.6f, 0);
    ASSERT_TRUE(digestsMade(w.home.path()));
    EXPECT_EQ(FreezePrint::check(w.song, *freeze, file), FreezePrint::Answer::Changed) << "after the edit";
    ASSERT_TRUE(editor->undo());
    ASSERT_TRUE(digestsMade(w.home.path()));
    EXPECT_EQ(FreezePrint::check(w.song, *freeze, file), FreezePrint::Answer::Untouched) << "after its undo";
}

// A print that an older build wrote holds what a save wrote of the track, and nothing of its
// audio: the unfreeze asks, as the audio may have been edited.
TEST(TrackFreezerTest, APrintOfAnOlderBuildMakesTheUnfreezeAsk) {
    FreezeWorld w;
    auto source = w.addAudioTrackWithRegion("Lead");
    w.freezer.freezeTrack(source);
    const auto freeze = source->frozenByTrack();
    ASSERT_TRUE(freeze);
    ASSERT_TRUE(TrackFreezer::isFreezeTrackUntouched(*source, *freeze));
    const fs::path print = FreezePrint::pathBeside(soundOf(*freeze)->path());
    ASSERT_TRUE(platform::fs::writeFileAtomically(print, TrackBytes::of(w.song, *freeze)));
    EXPECT_FALSE(TrackFreezer::isFreezeTrackUntouched(*source, *freeze));
}

// The print names the fields it leaves out: in a track chunk of a later layout, a field added
// before the others, the track's number and its arming still count for nothing and every other
// field still counts.
TEST(TrackFreezerTest, ThePrintLeavesOutTheTracksPlaceByNameInAChunkWithAFieldAdded) {
    const TrackBytes::TrackChunkWriter withAFieldAdded = [](ChunkFile& file, Song& song, TrackTemplate& track,
                                                            const ProjectTrackChunk::Place& place) {
        std::string chunk;
        {
            const std::unique_ptr<ChunkFile> written = ChunkFile::createInMemory(chunk);
            ProjectTrackChunk::write(*written, song, track, place);
        }
        constexpr size_t kHeader = 8;
        const uint32_t added = 0x5A5A5A5A;
        file.writeChunkHeader("TINF", uint32_t(chunk.size() - kHeader + sizeof added));
        file.write(added);
        file.writeBytes(chunk.data() + kHeader, chunk.size() - kHeader);
    };
    struct Case {
        const char* edit;
        std::function<void(Song& song, SoundLane& track)> make;
        bool counts;
    };
    const Case cases[] = {
        {"none", [](Song&, SoundLane&) {}, false},
        {"moved a place up", [](Song& song, SoundLane&) { SongTrackList(song).moveTrackNumber(2, -1); },
         false},
        {"armed", [](Song&, SoundLane& t) { t.setArmed(true); }, false},
        {"muted", [](Song&, SoundLane& t) { t.setMute(true); }, true},
        {"soloed", [](Song&, SoundLane& t) { t.setSolo(true); }, true},
        {"renamed", [](Song&, SoundLane& t) { t.setName("Lead Freeze"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        FreezeWorld w;
        w.addAudioTrackWithRegion("Bass");
        auto track = w.addAudioTrackWithRegion("Lead");
        TrackMediator::selectTrack(w.song.getTrackNumber(1)); // no edit of the track
        const std::string before = TrackBytes::of(w.song, *track, withAFieldAdded);
        c.make(w.song, *track);
        EXPECT_EQ(TrackBytes::of(w.song, *track, withAFieldAdded) != before, c.counts);
    }
}

} // namespace
} // namespace tonaro
