/*
 * Builds songs in memory, writes them with ProjectFileIO, reads them into a second song and
 * compares the two, with some cases changing the written bytes or the audio files in between. The
 * usual path is add and addAudioRegion to fill `song`, saveAndLoad to write and read Song.tqp,
 * then loadedTrack to look at the result in `loaded`. Both songs share process-wide objects such
 * as the instrument library, the audio controller, the popup controller and the inter-app
 * registry, so cases that install handlers, send buses or peers there take them away again. Audio
 * files have to be on disk before a region that should play them is made.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/File/ProjectRegionChunk.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNBusFeed.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestInterAppPeers.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

/** A saved song and a second fixture that loads it. */
class ProjectFileRoundTripTest : public ::testing::Test, public testing::ProjectFileFixture {
protected:
    // Appends a track with a bus of its own. The number is taken after the push, so tracks count
    // from 1 in the order of the calls: the first add gives 1, the second 2, and loadedTrack uses
    // the same numbers.
    template <typename Track> std::shared_ptr<Track> add(Song& into) {
        auto t = std::make_shared<Track>();
        t->setBus(std::make_shared<SNBus>());
        platform::MonitorGuard lock(into.tracksLock());
        into.tracks().push_back(t);
        t->setTrackNumber(uint16_t(into.tracks().size()));
        return t;
    }
    // Points the region at a file in the audio folder of Song.tqp, the project that saveAndLoad
    // writes, so the loader looks for the name in the same folder. Write the WAV before calling
    // this if the region is to have a sound.
    std::shared_ptr<AudioRegion> addAudioRegion(SoundLane& lane, const std::string& file, uint32_t pos,
                                                uint32_t length) {
        auto region = std::make_shared<AudioRegion>();
        region->setPos(pos);
        region->setLength(length);
        lane.setRegion(*region, (files.getProjectAudioPath("Song.tqp") / file).string(), song.tempo());
        lane.addRegion(region);
        return region;
    }
    /** Saves the song and loads it into `loaded`. */
    void saveAndLoad() {
        // projectFile also creates the project's folders, which have to exist before the write.
        const fs::path path = projectFile("Song.tqp");
        ASSERT_TRUE(io.writeProjectToFile(path));
        // The loader puts snap and quantize values into the settings object it is given, so this
        // has to come before the load. A failed ASSERT leaves only this helper, and the calling
        // test goes on; that is why callers check their loaded tracks for null.
        loadedIo.setProject(&loadedSettings);
        ASSERT_TRUE(loadedIo.loadProjectFromFile(path)) << loadedIo.lastLoadError();
    }
    // Gives null when the number holds a track of another type, so a non-null result also proves
    // that the track type survived.
    template <typename Track> std::shared_ptr<Track> loadedTrack(uint16_t number) {
        return std::dynamic_pointer_cast<Track>(loaded.getTrackNumber(number));
    }

    // The base fixture's destructor unlinks only `song`. A loaded project can carry freeze links
    // too, and without this its tracks would keep each other alive.
    void TearDown() override { testing::unlinkFrozenTracks(loaded); }

    // Declared before `loaded`, which is constructed with a reference to it and is destroyed
    // first.
    Automator loadedAutomator;
    Song loaded{loadedAutomator};
    testing::PlainProjectSettings loadedSettings;
    ProjectFileIO loadedIo{loaded};
};

TEST_F(ProjectFileRoundTripTest, FileBeginsWithSignatureAndHead) {
    add<MidiTrack>(song);
    const fs::path path = projectFile("Song.tqp");
    ASSERT_TRUE(io.writeProjectToFile(path));
    const auto bytes = testing::readAll(path);
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_TRUE(std::equal(std::begin(ProjectFileIO::kSignature), std::end(ProjectFileIO::kSignature), bytes.begin()));
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "HEAD");
    // The 8 signature bytes are followed by a 4-byte chunk id and a 4-byte size, so the payload
    // starts at 16 with the 16-bit version, low byte first. The next chunk begins at 8 + 8 + 71 =
    // 87.
    EXPECT_EQ(testing::le32(bytes, 12), 71u);
    EXPECT_EQ(bytes[16] | bytes[17] << 8, 30);
    EXPECT_EQ(std::string(bytes.begin() + 8 + 8 + 71, bytes.begin() + 8 + 8 + 71 + 4), "OUTB");
}

TEST_F(ProjectFileRoundTripTest, SongAndMidiTrackFieldsRoundTrip) {
    auto instr = std::make_shared<Instrument>(Instrument::kSampler);
    instr->setInstrId(4242);
    // The library is shared by the whole process, so the loader can find this same object by its
    // id; the check on l->instr() further down compares pointers, not contents.
    InstrLibrary::sharedInstance().addInstr(instr);
    song.setTempo(97.5f);
    song.setSignature(3);
    song.setMarkerLeft(96);
    song.setMarkerRight(960);
    song.setLooping(true);
    song.setCursor(144);
    song.setBitRate(24);
    settings.snap = 12;
    settings.tuplet = 3;
    settings.quant.grid = 8;
    // Read after setSignature, so the bar and beat lengths are those of the signature being saved.
    settings.quant.ticksPerBar = song.ticksPerBar();
    settings.quant.ticksPerBeat = song.ticksPerBeat();
    settings.quant.tuplet = 1;
    settings.quant.swing = 0.25f;
    settings.quant.autoQ = true;

    // Placed first so that the MIDI track becomes number 2; a loader that mixed up track order or
    // types would fail the two loadedTrack calls.
    add<SoundLane>(song)->setName(std::string("Vox"));
    auto t = add<MidiTrack>(song);
    t->setInstr(instr, false);
    // The ü lies outside ASCII, so the name is equal again only if the conversion to and from the
    // file's characters keeps it.
    t->setName(std::string("Piano ü"));
    t->setTextNotes("verse first");
    t->setColor(PWColor::colorWithHex(0x336699));
    t->setVolume(0.5f);
    t->setPan(-0.25f);
    t->setMute(true);
    t->setAttackDuration(0.5f);
    t->setReleaseDuration(1.5f);
    t->setAttackOffset(0.25f);
    t->setMidiInPort(3);
    t->setMidiInChannel(5);
    t->setMidiOutPort(254);
    t->setMidiOutChannel(7);
    t->setMidiInPortName(std::string("Keys In"));
    t->setMidiOutPortName(std::string("Synth Out"));
    t->setMidiThru(true);
    t->setPitchbendRange(12.0f);
    t->addOutputBusNumber(1);
    // The send bus belongs to the shared audio controller and not to the song. It is still there
    // during the load, which lets the loaded track's feed be looked up with this same pointer.
    auto send = AudioController::sharedInstance().addSendBus();
    t->bus()->addOutputBus(send)->level.store(0.375f);
    automator.setMode(2, 200);
    t->resetChordButtons();
    t->addDrumPadWithKey(36);
    t->addDrumPadWithKey(42);
    t->addChordPadWithKeys({60, 63, 67});
    song.setSelectedTrack(t);

    auto region = std::make_shared<MidiRegion>();
    region->setPos(192);
    region->setLength(384);
    region->setGain(0.75f);
    region->setName(std::string("Intro"), false);
    region->setAttackTicks(4);
    region->setReleaseTicks(8);
    // The values within the note differ from one another, as do those within the event, so two
    // fields read back in the wrong order cannot cancel out.
    auto note = std::make_shared<MidiNote>();
    note->setPos(200);
    note->setLength(30);
    note->setKey(64);
    note->setVelocity(99);
    note->setChannel(2);
    region->addNote(note);
    auto event = std::make_shared<MidiEvent>();
    event->setType(MidiEvent::kControlChange);
    event->setKey(7);
    event->setValue(100);
    event->setPos(210);
    event->setChannel(3);
    region->addEvent(event);
    t->addRegion(region);

    saveAndLoad();
    EXPECT_FLOAT_EQ(loaded.tempo(), 97.5f);
    EXPECT_EQ(loaded.signature(), 3);
    EXPECT_EQ(loaded.markerLeft(), 96u);
    EXPECT_EQ(loaded.markerRight(), 960u);
    EXPECT_TRUE(loaded.looping());
    EXPECT_EQ(loaded.cursor(), 144);
    EXPECT_EQ(loaded.bitRate(), 24);
    EXPECT_EQ(loadedSettings.snap, 12);
    EXPECT_EQ(loadedSettings.tuplet, 3);
    EXPECT_EQ(loadedSettings.quant.grid, 8);
    EXPECT_FLOAT_EQ(loadedSettings.quant.swing, 0.25f);
    EXPECT_TRUE(loadedSettings.quant.autoQ);
    EXPECT_FALSE(loadedIo.sampleRateChanged());

    ASSERT_EQ(loaded.getTrackCount(), 2);
    EXPECT_TRUE(loadedTrack<SoundLane>(1));
    auto l = loadedTrack<MidiTrack>(2);
    ASSERT_TRUE(l);
    EXPECT_EQ(loaded.selectedTrack(), l);
    EXPECT_EQ(l->instr(), instr);
    EXPECT_EQ(l->name(), t->name());
    EXPECT_EQ(l->textNotes(), "verse first");
    EXPECT_EQ(l->color().r(), t->color().r());
    EXPECT_FLOAT_EQ(l->bus()->gain(), 0.5f);
    EXPECT_FLOAT_EQ(l->bus()->pan(), -0.25f);
    EXPECT_TRUE(l->mute());
    EXPECT_TRUE(l->armed());
    EXPECT_FLOAT_EQ(l->attackDuration(), 0.5f);
    EXPECT_FLOAT_EQ(l->releaseDuration(), 1.5f);
    EXPECT_FLOAT_EQ(l->attackOffset(), 0.25f);
    EXPECT_EQ(l->midiInPort(), 3u);
    EXPECT_EQ(l->midiInChannel(), 5);
    EXPECT_EQ(l->midiOutPort(), 254);
    EXPECT_EQ(l->midiOutChannel(), 7);
    EXPECT_EQ(l->midiInPortName(), std::optional<std::string>("Keys In"));
    EXPECT_EQ(l->midiOutPortName(), std::optional<std::string>("Synth Out"));
    EXPECT_TRUE(l->midiThru());
    EXPECT_FLOAT_EQ(l->pitchbendRange(), 12.0f);
    EXPECT_EQ(l->getOutputBusNumbers(), std::vector<uint8_t>{1});
    SNBusFeed* feed = l->bus()->getBusFeedOfOutput(send.get());
    ASSERT_TRUE(feed);
    EXPECT_FLOAT_EQ(feed->level.load(), 0.375f);
    EXPECT_EQ(loadedAutomator.getModeForTarget(200), 1); // a writing mode is stored as reading
    EXPECT_EQ(l->drumPads().copy(), (std::vector<uint8_t>{36, 42}));
    EXPECT_EQ(l->chordPads().copy(), (std::vector<ChordKeys>{{60, 63, 67}}));
    {
        // Both lists are read in one comparison, so both tracks' locks are held for it, and the
        // block releases them before the regions are examined.
        platform::MonitorGuard a(t->chordButtonsLock()), b(l->chordButtonsLock());
        EXPECT_EQ(l->chordButtons(), t->chordButtons());
    }

    platform::MonitorGuard lock(l->regionsLock());
    ASSERT_EQ(l->regions().size(), 1u);
    auto r = std::dynamic_pointer_cast<MidiRegion>(l->regions()[0]);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->pos(), 192u);
    EXPECT_EQ(r->length(), 384u);
    EXPECT_FLOAT_EQ(r->gain(), 0.75f);
    EXPECT_EQ(r->name(), std::optional<std::string>("Intro"));
    EXPECT_EQ(r->attackTicks(), 4u);
    EXPECT_EQ(r->releaseTicks(), 8u);
    ASSERT_EQ(r->notes().size(), 1u);
    EXPECT_EQ(r->notes()[0]->pos(), 200u);
    EXPECT_EQ(r->notes()[0]->length(), 30u);
    EXPECT_EQ(r->notes()[0]->key(), 64);
    EXPECT_EQ(r->notes()[0]->velocity(), 99);
    EXPECT_EQ(r->notes()[0]->channel(), 2);
    ASSERT_EQ(r->events().size(), 1u);
    EXPECT_TRUE(r->events()[0]->isEqual(*event));
    // The controller outlives this test, so a send bus left in it would be seen by the tests that
    // run later.
    AudioController::sharedInstance().removeAllSendBuses();
}

TEST_F(ProjectFileRoundTripTest, ABackgroundSaveReadsTheLanesModesWhileTheMainThreadSwitchesThem) {
    // Two points at ticks 0 and 96 give target 200 a lane with content to save.
    for (const uint32_t tick : {0u, 96u})
        automator.writeValue(0.5f, tick, AutomationLane::kCurveStep, 7, 200, false, false);
    // The user switches the lane's mode while saves queued in the background write it.
    std::atomic<bool> saving{true};
    // The roles are swapped here: this thread plays the user who switches modes, while the test's
    // own thread does the saving.
    std::thread user([&] {
        for (int mode = 0; saving.load(); mode = 1 - mode)
            automator.setMode(mode == 0 ? Automator::kModeRead : Automator::kModeWrite, 200);
    });
    // Builds the file in memory, without disk access, to repeat the overlap many times. EXPECT
    // matters: an ASSERT would return while the thread is still joinable, and destroying it then
    // ends the process.
    for (int i = 0; i < 300; ++i) EXPECT_TRUE(io.projectFileBytes());
    // The thread loops until it sees this flag, so the flag must be cleared before the join or the
    // join would never return.
    saving = false;
    user.join();
    // The mode the thread left behind depends on timing. Either one gives the same stored lane, so
    // the checks below do not depend on it.
    saveAndLoad();
    const auto lanes = loadedAutomator.copyAutomations();
    ASSERT_EQ(lanes.size(), 1u) << "the lane is saved";
    EXPECT_TRUE(lanes[0]->read) << "a reading or writing lane is stored as read";
}

TEST_F(ProjectFileRoundTripTest, ASynthTracksModulationWheelSurvivesASave) {
    auto instr = std::make_shared<Instrument>(Instrument::kSynth);
    instr->setInstrId(4343);
    auto synth = std::make_shared<Synthelle>();
    synth->setParameter(16777217, 0.5f); // the synth's modulation wheel
    // The synth reads the wheel back from the controllers it has played.
    std::vector<float> left(64), right(64);
    float* buffers[] = {left.data(), right.data()};
    synth->calculateStereoBuffer(buffers, 64);
    instr->setSynth(synth);
    InstrLibrary::sharedInstance().addInstr(instr);
    add<MidiTrack>(song)->setInstr(instr, false);
    // Stays at -1 if no controller 1 event arrives, which tells a lost wheel from one restored as
    // 0.
    int modulation = -1;
    // The wheel is observed as a controller event sent to the track, so the handler has to be in
    // place before the load starts.
    TrackMediator::setEventHandlerForTesting([&](MidiTrack&, const std::shared_ptr<MidiEvent>& e, int32_t) {
        if (e->type() == MidiEvent::kControlChange && e->key() == 1) modulation = e->value();
    });
    saveAndLoad();
    // The handler refers to a local variable and must not outlive this test.
    TrackMediator::setEventHandlerForTesting(nullptr);
    // Half of the controller range is 0.5 * 127 = 63.5, and the fraction is dropped.
    EXPECT_EQ(modulation, 63);
}

TEST_F(ProjectFileRoundTripTest, AnAudioTracksInputIsSetOnceTheLoadsQueuedTasksHaveRun) {
    add<SoundLane>(song)->setInputType(0, 3, true, true, false);
    saveAndLoad();
    // The load can return before the input has been set by its queued tasks, so reading the lane
    // without this wait would race with them.
    loadedIo.waitForTrackInputs();
    auto lane = loadedTrack<SoundLane>(1);
    ASSERT_TRUE(lane);
    EXPECT_EQ(lane->inputType(), 0);
    EXPECT_EQ(lane->inputId(), 3u);
    EXPECT_TRUE(lane->stereo());
}

TEST_F(ProjectFileRoundTripTest, AudioRegionsFreezeLinksAndSharedSounds) {
    const fs::path audio = files.getProjectAudioPath("Song.tqp");
    // At 120 bpm one second is 2 beats, and a beat has 48 ticks.
    testing::writeSilentWav(audio / "take.wav", 44100); // 1 s = 96 ticks at 120 bpm
    testing::writeSilentWav(audio / "other.wav", 44100);
    auto lane = add<SoundLane>(song);
    lane->addOutputBusNumber(1);
    auto frozen = add<MidiTrack>(song);
    // The link is set on both tracks, since each side is stored separately and each is checked
    // after the load.
    frozen->setFrozenByTrack(lane);
    lane->setFreezesTrack(frozen);
    auto first = addAudioRegion(*lane, "take.wav", 0, 96);
    first->setStretch(2.0f, 1);
    first->setPitch(1.5f, 1, 1.25f, 64);
    first->sound()->setTempo(100.0f);
    addAudioRegion(*lane, "take.wav", 400, 50);
    addAudioRegion(*lane, "other.wav", 800, 500); // longer than its file: cut to 96 ticks
    auto second = add<SoundLane>(song);
    addAudioRegion(*second, "take.wav", 0, 10);
    addAudioRegion(*second, "missing.wav", 100, 10); // dropped with its file
    // broken.wav is valid while its region is made and is spoiled only afterwards, whereas
    // missing.wav never exists. The first leaves a silent region that remembers its name, the
    // second leaves no region, so this lane comes back with two regions out of three.
    testing::writeSilentWav(audio / "broken.wav", 44100);
    addAudioRegion(*second, "broken.wav", 200, 10);
    testing::writeAll(audio / "broken.wav", {'n', 'o', 'p', 'e'}); // found but no sound: kept, silent

    saveAndLoad();
    auto l = loadedTrack<SoundLane>(1);
    auto f = loadedTrack<MidiTrack>(2);
    auto s = loadedTrack<SoundLane>(3);
    ASSERT_TRUE(l && f && s);
    EXPECT_EQ(f->frozenByTrack(), l);
    EXPECT_EQ(l->freezesTrack(), f);
    platform::MonitorGuard lockL(l->regionsLock()), lockS(s->regionsLock());
    ASSERT_EQ(l->regions().size(), 3u);
    ASSERT_EQ(s->regions().size(), 2u);
    auto silent = std::dynamic_pointer_cast<AudioRegion>(s->regions()[1]);
    ASSERT_TRUE(silent);
    EXPECT_FALSE(silent->sound());
    EXPECT_EQ(silent->missingFileName(), std::optional<std::string>("broken.wav"));
    auto a = std::dynamic_pointer_cast<AudioRegion>(l->regions()[0]);
    auto b = std::dynamic_pointer_cast<AudioRegion>(l->regions()[1]);
    auto c = std::dynamic_pointer_cast<AudioRegion>(l->regions()[2]);
    auto d = std::dynamic_pointer_cast<AudioRegion>(s->regions()[0]);
    ASSERT_TRUE(a && b && c && d && a->sound() && c->sound());
    // These compare pointers: regions that play the same file share one sound object, within a
    // lane (a and b) and across lanes (a and d), while another file gets its own.
    EXPECT_EQ(a->sound(), b->sound());
    EXPECT_EQ(a->sound(), d->sound());
    EXPECT_TRUE(a->sound()->sharedAudioFile());
    EXPECT_NE(a->sound(), c->sound());
    EXPECT_FLOAT_EQ(a->elastiqueParams().stretch, 2.0f);
    EXPECT_FLOAT_EQ(a->elastiqueParams().pitch, 1.5f);
    EXPECT_FLOAT_EQ(a->elastiqueParams().formantShift, 1.25f);
    EXPECT_EQ(a->elastiqueParams().formantOrder, 64);
    EXPECT_EQ(a->elastiqueParams().algo, 1);
    EXPECT_EQ(c->length(), 96u);
    EXPECT_EQ(b->pos(), 400u);
}

TEST_F(ProjectFileRoundTripTest, RegionsOfAMissingAudioFileStaySilentAreNamedOnceAndSavedBack) {
    const fs::path audio = files.getProjectAudioPath("Song.tqp");
    testing::writeSilentWav(audio / "gone.wav", 44100);
    auto lane = add<SoundLane>(song);
    addAudioRegion(*lane, "gone.wav", 0, 96);
    addAudioRegion(*lane, "gone.wav", 200, 48);
    // The file is moved away only after both regions have been made from it, so the song is saved
    // with its name while the loader no longer finds it.
    const fs::path saved = audio / "gone.wav.kept";
    fs::rename(audio / "gone.wav", saved);

    std::vector<std::string> shown;
    PopupController::sharedInstance().setShowHandlerForTesting(
        [&](const std::shared_ptr<PopupView>& popup, bool) { shown.push_back(popup->text()); });
    saveAndLoad();
    // The handler fills a local vector, so it is removed as soon as the load is done.
    PopupController::sharedInstance().setShowHandlerForTesting(nullptr);
    // Two regions lack the file, but one popup reports it.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("\ngone.wav"), std::string::npos) << shown[0];
    // The first and the last match are at the same place, so the name occurs exactly once in the
    // text.
    EXPECT_EQ(shown[0].find("gone.wav"), shown[0].rfind("gone.wav")); // named once
    {
        // The inner block gives the regions lock back before the song is saved again below.
        auto l = loadedTrack<SoundLane>(1);
        platform::MonitorGuard lock(l->regionsLock());
        ASSERT_EQ(l->regions().size(), 2u);
        for (const auto& r : l->regions())
            EXPECT_EQ(std::dynamic_pointer_cast<AudioRegion>(r)->missingFileName(), std::optional<std::string>("gone.wav"));
    }

    // Saved back as it was: with the file in place again the regions play it.
    const fs::path resaved = projectFile("Again.tqp");
    ASSERT_TRUE(loadedIo.writeProjectToFile(resaved));
    // Each project has its own audio folder, so the file goes into the one of Again.tqp, the
    // project about to be loaded.
    testing::writeSilentWav(files.getProjectAudioPath("Again.tqp") / "gone.wav", 44100);
    Automator againAutomator;
    Song again(againAutomator);
    ProjectFileIO againIo(again);
    againIo.setProject(&loadedSettings);
    ASSERT_TRUE(againIo.loadProjectFromFile(resaved)) << againIo.lastLoadError();
    auto l = std::dynamic_pointer_cast<SoundLane>(again.getTrackNumber(1));
    ASSERT_TRUE(l);
    platform::MonitorGuard lock(l->regionsLock());
    ASSERT_EQ(l->regions().size(), 2u);
    for (const auto& r : l->regions()) {
        const auto region = std::dynamic_pointer_cast<AudioRegion>(r);
        ASSERT_TRUE(region->sound());
        EXPECT_EQ(fs::path(region->sound()->path()).filename(), "gone.wav");
        EXPECT_EQ(region->missingFileName(), std::nullopt);
    }
}

TEST_F(ProjectFileRoundTripTest, StoredAudioFileNamesStayInsideTheProject) {
    // The name is reduced to its last path component: "../../x.wav" becomes "x.wav". It is refused
    // when that component is empty, as in "dir/", or a dot name, as in "a/..".
    EXPECT_EQ(ProjectRegionChunk::safeAudioFileName(std::string("../../x.wav")), std::optional<std::string>("x.wav"));
    EXPECT_EQ(ProjectRegionChunk::safeAudioFileName(std::string("/etc/passwd")), std::optional<std::string>("passwd"));
    for (const char* refused : {"", ".", "..", "a/..", "dir/"})
        EXPECT_EQ(ProjectRegionChunk::safeAudioFileName(std::string(refused)), std::nullopt) << refused;
    // The system would read such a name only up to its zero byte.
    for (const std::string& zeroed : {std::string("\0x.wav", 6), std::string("x\0.wav", 6), std::string("x.wav\0", 6)})
        EXPECT_EQ(ProjectRegionChunk::safeAudioFileName(zeroed), std::nullopt);

    // A project naming "../../outside.wav": only the project's own "Audio/outside.wav" may be used.
    auto lane = add<SoundLane>(song);
    testing::writeSilentWav(files.getProjectAudioPath("Song.tqp") / "outside.wav", 44100);
    addAudioRegion(*lane, "outside.wav", 0, 10);
    const fs::path path = projectFile("Song.tqp");
    ASSERT_TRUE(io.writeProjectToFile(path));
    auto bytes = testing::readAll(path);
    // Both names have 11 characters, 22 bytes in the file, so one can overwrite the other in
    // place. The file keeps names as 16-bit characters, hence the u16string.
    const std::u16string stored = u"outside.wav", evil = u"../../o.wav";
    std::vector<uint8_t> storedBytes(reinterpret_cast<const uint8_t*>(stored.data()),
                                     reinterpret_cast<const uint8_t*>(stored.data() + stored.size()));
    auto at = std::search(bytes.begin(), bytes.end(), storedBytes.begin(), storedBytes.end());
    ASSERT_NE(at, bytes.end());
    std::memcpy(&*at, evil.data(), evil.size() * 2); // same length: the chunk sizes stay right
    testing::writeAll(path, bytes);
    // With the original file gone, the load can succeed only through the changed name. An o.wav is
    // then placed both inside the audio folder and outside the project, so the path checked at the
    // end shows which one was taken.
    fs::remove(files.getProjectAudioPath("Song.tqp") / "outside.wav");
    testing::writeSilentWav(files.getProjectAudioPath("Song.tqp") / "o.wav", 44100);
    testing::writeSilentWav(files.projectDir() / "o.wav", 44100); // where the stored path points

    ASSERT_TRUE(loadedIo.loadProjectFromFile(path)) << loadedIo.lastLoadError();
    auto l = loadedTrack<SoundLane>(1);
    platform::MonitorGuard lock(l->regionsLock());
    ASSERT_EQ(l->regions().size(), 1u);
    auto region = std::dynamic_pointer_cast<AudioRegion>(l->regions()[0]);
    EXPECT_EQ(fs::path(region->sound()->path()), files.getProjectAudioPath("Song.tqp") / "o.wav");
}

TEST_F(ProjectFileRoundTripTest, FailedSaveLeavesTheOldProjectAndOnlyItsOwnTempFile) {
    add<MidiTrack>(song);
    const fs::path path = projectFile("Song.tqp");
    // A file of someone else's in the temp folder; the saves below, failed or not, must leave it
    // alone.
    testing::writeAll(files.tempDir() / "other-work.tmp", {7});
    ASSERT_TRUE(io.writeProjectToFile(path));
    const auto before = testing::readAll(path);

    // A folder in the target's place cannot be replaced by a file: the save fails.
    const fs::path blocked = files.projectDir() / "Song.tqp/Blocked.tqp";
    // The inner folder keeps the target from being empty and shows afterwards that the failed save
    // removed nothing.
    fs::create_directories(blocked / "keep");
    EXPECT_FALSE(io.writeProjectToFile(blocked));
    EXPECT_TRUE(fs::is_directory(blocked / "keep"));
    // The parent folder does not exist here, and the save reports failure instead of creating it.
    EXPECT_FALSE(io.writeProjectToFile(files.projectDir() / "Missing.tqp/Missing.tqp"));
    // A name that leaves no room for the temporary file's name: the old file stays as it was.
    const fs::path longName = path.parent_path() / (std::string(247, 'n') + ".tqp");
    testing::writeAll(longName, {1, 2, 3});
    EXPECT_FALSE(io.writeProjectToFile(longName));
    EXPECT_EQ(testing::readAll(longName), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(io.writeProjectToFile(""));

    // A second track makes the next save differ from `before`, so the comparison proves that the
    // old file was really replaced after the failures.
    add<SoundLane>(song);
    ASSERT_TRUE(io.writeProjectToFile(path));
    EXPECT_NE(testing::readAll(path), before);
    // The failed saves to the blocked folder and to the long name aimed at this same folder, so
    // the search covers their leftovers as well as those of the good saves.
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path(); // no temp file left
    EXPECT_TRUE(fs::exists(files.tempDir() / "other-work.tmp"));
    ASSERT_TRUE(loadedIo.loadProjectFromFile(path));
    EXPECT_EQ(loaded.getTrackCount(), 2);
}

/** The songs' inter-app instruments taken off their tracks at the end: the shared engine's input
    monitor mixes an attached one into its track's bus, which goes with the case's song. */
class InterAppInstrumentsDetached final {
public:
    // Keeps plain pointers, so the songs must outlive this object.
    explicit InterAppInstrumentsDetached(std::initializer_list<Song*> songs) : songs_(songs) {}
    // Waits first, so that a late attachment cannot land after its track has been cleared, and
    // again at the end, so that the work started by the clearing is finished before the songs go
    // away.
    ~InterAppInstrumentsDetached() {
        MidiTrack::waitForInterAppConnections(); // an attachment still on its way
        for (Song* song : songs_)
            for (const auto& track : midiTracksOf(*song))
                if (track->instr() && track->instr()->type() == Instrument::kInterApp) track->setInstr(nullptr, false);
        MidiTrack::waitForInterAppConnections();
    }
    // A copy would run the detaching a second time from its own destructor.
    InterAppInstrumentsDetached(const InterAppInstrumentsDetached&) = delete;
    InterAppInstrumentsDetached& operator=(const InterAppInstrumentsDetached&) = delete;

private:
    // Returns a copy of the list, so the tracks lock is held only while collecting and not while
    // setInstr runs; the shared pointers keep the tracks alive meanwhile.
    static std::vector<std::shared_ptr<MidiTrack>> midiTracksOf(Song& song) {
        std::vector<std::shared_ptr<MidiTrack>> midi;
        platform::MonitorGuard lock(song.tracksLock());
        for (const auto& track : song.tracks())
            if (auto m = std::dynamic_pointer_cast<MidiTrack>(track)) midi.push_back(std::move(m));
        return midi;
    }
    std::vector<Song*> songs_;
};

TEST_F(ProjectFileRoundTripTest, AnInterAppInstrumentIsRestoredFromTheHostByItsId) {
    // Declared first so that it is destroyed last among the locals, also when an ASSERT returns
    // early, and still before the fixture's songs are destroyed.
    const InterAppInstrumentsDetached detached{&song, &loaded};
    // Starts from an empty registry, so the node taken with at(0) below is the peer published
    // here.
    platform::InterAppAudioRegistry::shared().resetForTesting();
    testing::publishTestPeer(platform::kAudioUnitType_RemoteInstrument, "inst", "Keys");
    SNInterAppAudio& host = *Sonnery::sharedInstance().interAppAudio();
    // The host is told to refresh its node list after the peer is published; the lookup on the
    // next line relies on it.
    host.nodeListChanged();
    const auto node = host.getNodesOfType(SNInterAppNode::kInstrument).at(0);
    auto track = add<MidiTrack>(song);
    track->setInstr(InstrLibrary::sharedInstance().createInstrFromInterAppNode(node), false);
    track->setName("Keys track");

    saveAndLoad();
    auto loadedKeys = loadedTrack<MidiTrack>(1);
    ASSERT_TRUE(loadedKeys);
    // The instrument is made from a task on a global queue.
    for (int i = 0; i < 500 && !loadedKeys->instr(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(loadedKeys->instr());
    EXPECT_EQ(loadedKeys->instr()->type(), Instrument::kInterApp);
    EXPECT_EQ(loadedKeys->instr()->interAppNode(), node);
    // The name is waited for separately, because seeing the instrument does not yet mean that the
    // saved name is in place.
    for (int i = 0; i < 500 && loadedKeys->name() != "Keys track"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(loadedKeys->name(), "Keys track");
    // The registry is shared by the process, so the test peer is withdrawn for the cases that
    // follow.
    platform::InterAppAudioRegistry::shared().resetForTesting();
}

} // namespace
} // namespace tonaro
