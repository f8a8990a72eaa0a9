/*
 * Checks what ProjectFileIO makes of project files, good and broken. A case either copies a stored
 * fixture into the projects folder or builds the bytes from a signature and chunks, then calls
 * loadProjectFromFile and compares the fixture's song, settings and automator, shared objects such
 * as AudioController and Keyboard, and the text of lastLoadError. The shared objects outlive a
 * case, so event and popup handlers and library entries are taken out again. Loading can queue
 * work that still holds a track, so the cases about releasing tracks wait for it before they clear
 * the song.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Model/Audio/AudioController.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/support/Fixtures.h"

namespace tonaro {
namespace {

using testing::Bytes;
namespace fs = std::filesystem;

const fs::path kFixtures = testing::fixturesDir() / "projects";

/** Takes an instrument a case added to the shared library out again at its end. */
struct LibraryInstrumentRemoved {
    // Being a destructor, this also runs when a failed ASSERT returns early from the test body, so
    // the library does not carry the instrument into the next case.
    ~LibraryInstrumentRemoved() { InstrLibrary::sharedInstance().removeInstr(instr); }
    std::shared_ptr<Instrument> instr;
};

// ProjectFileFixture supplies io, song, files, settings and automator. GoogleTest builds a new
// object for each case, but the sharedInstance() objects stay the same throughout the process.
class ProjectFileLoadTest : public ::testing::Test, public testing::ProjectFileFixture {
protected:
    /** Copies a fixture into the projects folder under its own name and answers its path. */
    fs::path installFixture(const std::string& name) {
        const fs::path target = projectFile(name);
        // With overwrite_existing a second copy under the same name replaces the first, where the
        // default option would throw.
        fs::copy_file(kFixtures / name, target, fs::copy_options::overwrite_existing);
        return target;
    }
    // Cases that loop over crafted inputs keep the default name, so each round writes to the same
    // path and loads it before the next one is written.
    fs::path writeProject(const Bytes& bytes, const std::string& name = "Crafted.tqp") {
        const fs::path target = projectFile(name);
        bytes.writeTo(target);
        return target;
    }
    // Numbers start at 1. The cast gives null for a missing track and for one of another type, so
    // asserting the result checks the kind of track as well as its presence.
    template <typename Track> std::shared_ptr<Track> track(uint16_t number) {
        return std::dynamic_pointer_cast<Track>(song.getTrackNumber(number));
    }
    // Answers null when the track has no region or its first one is not a MIDI region. The list is
    // read under its lock, and the returned pointer shares ownership, so the region stays valid
    // after the lock is released.
    static std::shared_ptr<MidiRegion> firstMidiRegion(MidiTrack& t) {
        platform::MonitorGuard lock(t.regionsLock());
        return t.regions().empty() ? nullptr : std::dynamic_pointer_cast<MidiRegion>(t.regions().front());
    }
};

TEST_F(ProjectFileLoadTest, Version2FileScalesTicksAndUsesLegacyDefaults) {
    ASSERT_TRUE(io.loadProjectFromFile(installFixture("v2.tqp"))) << io.lastLoadError();
    EXPECT_FLOAT_EQ(song.tempo(), 100.0f);
    EXPECT_EQ(song.signature(), 3);
    EXPECT_TRUE(song.looping());
    EXPECT_EQ(song.cursor(), 480);
    EXPECT_EQ(song.markerLeft(), 96u);
    // A stored right marker of 4294967295, the largest 32-bit value, is replaced by the left
    // marker plus 48: 96 + 48 = 144.
    EXPECT_EQ(song.markerRight(), 96u + 48u); // stored 4294967295
    EXPECT_FLOAT_EQ(io.progress(), 0.2f);

    auto keys = track<MidiTrack>(1);
    ASSERT_TRUE(keys);
    EXPECT_EQ(song.selectedTrack(), keys); // stored 9 of 1 track
    EXPECT_TRUE(keys->armed());
    EXPECT_EQ(keys->name(), std::optional<std::string>("Keys"));
    // 39.810717 is 10^1.6, a gain of 32 dB. The absolute tolerance of 1e-4 leaves room for
    // rounding in the power function, which the few-ulp comparison of EXPECT_FLOAT_EQ might not.
    EXPECT_NEAR(keys->bus()->gain(), 39.810717f, 1e-4); // MIDI volume before version 4
    EXPECT_FLOAT_EQ(keys->bus()->pan(), -0.5f);
    EXPECT_FLOAT_EQ(keys->attackOffset(), 0.5f);
    EXPECT_FLOAT_EQ(keys->pitchbendRange(), 24.0f);
    EXPECT_EQ(keys->getOutputBusNumbers(), std::vector<uint8_t>{1});
    EXPECT_EQ(keys->midiOutPort(), 255);

    auto region = firstMidiRegion(*keys);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->length(), 192u); // region lengths are not scaled
    ASSERT_EQ(region->notes().size(), 2u);
    EXPECT_EQ(region->notes()[0]->pos(), 48u);
    EXPECT_EQ(region->notes()[0]->length(), 48u);
    EXPECT_EQ(region->notes()[0]->velocity(), 127);
    EXPECT_EQ(region->notes()[1]->pos(), 1u << 24);
    ASSERT_EQ(region->events().size(), 1u);
    EXPECT_EQ(region->events()[0]->type(), MidiEvent::kPitchBend);
    EXPECT_EQ(region->events()[0]->value(), 12000);
}

TEST_F(ProjectFileLoadTest, Version9FileSkipsUnknownChunksAndSurplus) {
    // No control change carries -1, so the value also shows whether the handler saw a modulation
    // event at all.
    int modulation = -1;
    TrackMediator::setEventHandlerForTesting([&](MidiTrack&, const std::shared_ptr<MidiEvent>& e, int32_t) {
        if (e->type() == MidiEvent::kControlChange && e->key() == 1) modulation = e->value();
    });
    auto synth = std::make_shared<Instrument>(Instrument::kSynth); // the library's instrument 0
    // The instrument has to be in the library before the load, which looks it up for the bass
    // track and picks the pitch-bend handling by its kind.
    InstrLibrary::sharedInstance().addInstr(synth);
    const LibraryInstrumentRemoved removed{synth}; // a later case's instrument 0 bends as a sampler's
    io.setLockSampleAndBitRate(true);
    // Taken before the load, so that the comparison afterwards shows that the lock kept the
    // engine's rate although the project asks for another.
    const float engineRate = Sonnery::sharedInstance().engine().sampleRate();
    ASSERT_TRUE(io.loadProjectFromFile(installFixture("v9.tqp"))) << io.lastLoadError();
    EXPECT_EQ(Sonnery::sharedInstance().engine().sampleRate(), engineRate);
    // The handler holds a reference to the local variable above, so it is removed as soon as the
    // load has delivered its events.
    TrackMediator::setEventHandlerForTesting(nullptr);
    EXPECT_TRUE(io.sampleRateChanged()); // 48 kHz project, engine kept at its rate
    EXPECT_EQ(song.bitRate(), 16);

    auto master = AudioController::sharedInstance().getOutputBusNumber(1);
    EXPECT_FLOAT_EQ(master->gain(), 0.7f);
    EXPECT_FLOAT_EQ(master->pan(), 0.1f);
    EXPECT_EQ(automator.getModeForTarget(-100), 2);

    const Keyboard& keyboard = Keyboard::sharedInstance();
    EXPECT_EQ(keyboard.numRows(), 2);
    EXPECT_EQ(keyboard.lowerRowLeftKey(), 36);
    EXPECT_EQ(keyboard.transposition(), -48);
    EXPECT_TRUE(keyboard.showAllKeylabels());

    auto guitar = track<SoundLane>(1);
    auto bass = track<MidiTrack>(2);
    ASSERT_TRUE(guitar && bass);
    EXPECT_EQ(song.selectedTrack(), bass);
    EXPECT_TRUE(guitar->mute());
    EXPECT_EQ(guitar->bus()->getOutputCount(), 1); // the send to a missing send bus is dropped
    EXPECT_EQ(automator.getModeForTarget(100), 1);
    // A freeze link is readable from both ends: the frozen MIDI track names the audio track that
    // replaces it, and the audio track names its source.
    EXPECT_EQ(bass->frozenByTrack(), guitar);
    EXPECT_EQ(guitar->freezesTrack(), bass);
    EXPECT_EQ(modulation, 63);
    EXPECT_EQ(bass->midiInChannel(), 3);

    // Held to the end of the case, because chordButtons() is read in place. drumPads() and
    // chordPads() are compared through copies instead. firstMidiRegion() takes the regions lock
    // inside this one, so the order here is chord buttons first, regions second.
    platform::MonitorGuard lock(bass->chordButtonsLock());
    ASSERT_EQ(bass->chordButtons().size(), 1u);
    EXPECT_EQ(bass->chordButtons()[0], (ChordKeys{60, 64})); // key 200 dropped
    EXPECT_EQ(bass->drumPads().copy(), (std::vector<uint8_t>{36, 38}));
    EXPECT_EQ(bass->chordPads().copy(), (std::vector<ChordKeys>{{48, 52}}));
    auto region = firstMidiRegion(*bass);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->notes().size(), 1u);
    ASSERT_EQ(region->events().size(), 1u);
    EXPECT_EQ(bass->instr(), synth);
    // 15808 lies 7616 above 8192, the centre of a MIDI pitch bend. That is twice 3808, the
    // distance of the 12000 expected in the version 2 case, where the value is not widened.
    EXPECT_EQ(region->events()[0]->value(), 15808); // a synth's bend before version 10
}

TEST_F(ProjectFileLoadTest, Version6SetsTheMasterBusFromTheHeader) {
    Bytes head = testing::headPayload(0, 6);
    // Gain and pan fill bytes 43 to 46 and 47 to 50, so the header needs 43 + 4 + 4 = 51 bytes.
    // The file has no OUTB chunk, which leaves the header as the only source of the two values.
    head.b.resize(51);
    const float gain = 0.3f, pan = -0.2f;
    // Offset 43 is not aligned for a float, so the bytes are copied instead of written through a
    // float pointer.
    std::memcpy(&head.b[43], &gain, 4);
    std::memcpy(&head.b[47], &pan, 4);
    ASSERT_TRUE(io.loadProjectFromFile(writeProject(testing::signature().chunk("HEAD", head))))
        << io.lastLoadError();
    auto master = AudioController::sharedInstance().getOutputBusNumber(1);
    EXPECT_FLOAT_EQ(master->gain(), 0.3f);
    EXPECT_FLOAT_EQ(master->pan(), -0.2f);
}

TEST_F(ProjectFileLoadTest, Version22FileReadsStretchFieldsWithinTheirRanges) {
    const fs::path file = installFixture("v22.tqp");
    // The audio file has to be in the project's audio folder before the load, as the region is
    // expected to come back with its sound attached.
    testing::writeSilentWav(files.getProjectAudioPath("v22.tqp") / "loop.wav", 44100);
    ASSERT_TRUE(io.loadProjectFromFile(file)) << io.lastLoadError();
    EXPECT_EQ(settings.snap, 12);
    // The stored grid is a step length in ticks and the setting a division: 16 steps of 12 ticks
    // make 192.
    EXPECT_EQ(settings.quant.grid, 16); // 12 ticks
    EXPECT_FLOAT_EQ(settings.quant.swing, 0.5f);
    EXPECT_TRUE(settings.quant.ends);
    EXPECT_EQ(settings.tuplet, 1);

    auto loop = track<SoundLane>(1);
    ASSERT_TRUE(loop);
    // regions() hands out the list itself, so the lock stays held while its region is examined.
    platform::MonitorGuard lock(loop->regionsLock());
    ASSERT_EQ(loop->regions().size(), 1u);
    auto region = std::dynamic_pointer_cast<AudioRegion>(loop->regions()[0]);
    ASSERT_TRUE(region && region->sound());
    // Each field is judged alone. Pitch, algorithm and formant order fall back to 1, 2 and 128,
    // while the valid stretch of 2 beside them is kept.
    const SNStretchParams& p = region->elastiqueParams();
    EXPECT_FLOAT_EQ(p.pitch, 1.0f);   // 8 is out of range
    EXPECT_FLOAT_EQ(p.stretch, 2.0f);
    EXPECT_EQ(p.algo, 2);             // 7 is out of range
    EXPECT_EQ(p.formantOrder, 128);   // 1000 is out of range
    EXPECT_EQ(region->length(), 1000u); // stretched: not cut to the 96-tick file
}

TEST_F(ProjectFileLoadTest, FolderAndFilePathLoadTheSameProject) {
    const fs::path file = installFixture("v2.tqp");
    // Loading is given the folder that holds the file and has to find the project file in it. The
    // cursor of 480 is the same as in the version 2 case, which passes the file path.
    ASSERT_TRUE(io.loadProjectFromFile(file.parent_path()));
    EXPECT_EQ(song.getTrackCount(), 1);
    EXPECT_EQ(song.cursor(), 480);
}

// Three different misses: an empty path, a path where nothing exists, and an existing folder with
// no project file in it.
TEST_F(ProjectFileLoadTest, MissingPathsAnswerNo) {
    EXPECT_FALSE(io.loadProjectFromFile(""));
    EXPECT_FALSE(io.loadProjectFromFile(files.projectDir() / "None.tqp"));
    fs::create_directories(files.projectDir() / "Empty.tqp");
    EXPECT_FALSE(io.loadProjectFromFile(files.projectDir() / "Empty.tqp"));
}

TEST_F(ProjectFileLoadTest, NextGenerationSignatureIsRefusedWithAPopup) {
    Bytes b;
    // The file consists of the signature and nothing else, so the refusal has to be decided before
    // any chunk is looked for.
    for (uint8_t c : ProjectFileIO::kNextGenerationSignature)
        b.put(c);
    std::vector<std::shared_ptr<PopupView>> shown;
    // Only popups shown with onTop set are collected, so one shown without it would leave the
    // vector empty and fail the size check. The vector is captured by reference and the handler is
    // removed right after the load.
    PopupController::sharedInstance().setShowHandlerForTesting(
        [&](const std::shared_ptr<PopupView>& popup, bool onTop) {
            if (onTop) shown.push_back(popup);
        });
    EXPECT_FALSE(io.loadProjectFromFile(writeProject(b)));
    PopupController::sharedInstance().setShowHandlerForTesting(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), "Project incompatibility");
    EXPECT_EQ(shown[0]->icon(), "popup_icon_warning");
    EXPECT_TRUE(shown[0]->hasOkBtn());
    EXPECT_FALSE(shown[0]->hasCancelBtn());
    EXPECT_FALSE(Sonnery::sharedInstance().resumePrevented());
    EXPECT_TRUE(io.projectIsTonaro3());
    EXPECT_EQ(io.lastLoadError(), "Project was created with newer Tonaro version.");
    // && runs the load first and reads the flag second, so once an ordinary project has loaded,
    // the flag of the refused one must be gone.
    EXPECT_FALSE(io.loadProjectFromFile(installFixture("v2.tqp")) && io.projectIsTonaro3());
}

// The start shared by most crafted files. The track count is only what the header claims; the TINF
// chunks that describe the tracks are appended by the caller.
Bytes withHead(uint16_t tracks = 1) {
    return testing::signature().chunk("HEAD", testing::headPayload(tracks));
}

// Adds track 1 as a MIDI track, which TREG, TPAD and similar chunks need to refer to. The volume
// is a parameter so that a case can store one that is refused.
Bytes withMidiTrack(float volume = 1.0f) {
    return withHead().chunk("TINF", testing::trackPayload(1, false, volume));
}

TEST_F(ProjectFileLoadTest, AModulationThatIsNoNumberBecomesTheDefault) {
    struct Case {
        float stored;
        int sent;
    };
    // 0.5 * 127 is 63.5 and is sent as 63. 7.0 is a number, so it is limited to 127. NaN and both
    // infinities give 0; positive infinity is thus not treated as a very large number, which would
    // have ended at 127.
    const Case cases[] = {{0.5f, 63}, {std::nanf(""), 0}, {INFINITY, 0}, {-INFINITY, 0}, {7.0f, 127}};
    for (const Case& c : cases) {
        int modulation = -1;
        TrackMediator::setEventHandlerForTesting([&](MidiTrack&, const std::shared_ptr<MidiEvent>& e, int32_t) {
            if (e->type() == MidiEvent::kControlChange && e->key() == 1) modulation = e->value();
        });
        const Bytes file = withHead().chunk("TINF", testing::trackPayload(1, false, 1.0f, c.stored));
        // EXPECT lets the round go on after a failed load, so the handler, which refers to a
        // variable of this round, is still removed below.
        EXPECT_TRUE(io.loadProjectFromFile(writeProject(file))) << c.stored << ": " << io.lastLoadError();
        TrackMediator::setEventHandlerForTesting(nullptr);
        EXPECT_EQ(modulation, c.sent) << c.stored;
        // Loading adds tracks to the song it finds, so track 1 of this round is removed before the
        // next round loads its own.
        song.clear();
    }
}

TEST_F(ProjectFileLoadTest, AFrozenTrackAndItsSourceAreReleasedWithTheSong) {
    ASSERT_TRUE(io.loadProjectFromFile(installFixture("v9.tqp"))) << io.lastLoadError();
    // The pointer returned by track() is gone at the end of the statement. The weak pointer left
    // behind does not keep the track alive, so it can report the release later.
    std::weak_ptr<TrackTemplate> guitar = track<SoundLane>(1);
    std::weak_ptr<TrackTemplate> bass = track<MidiTrack>(2);
    // Without an existing freeze link the checks below would pass without testing the pair.
    ASSERT_TRUE(track<MidiTrack>(2)->frozenByTrack());
    io.waitForTrackInputs(); // the audio track's queued input setting holds it until it has run
    song.clear();
    EXPECT_TRUE(guitar.expired());
    EXPECT_TRUE(bass.expired());
}

// Tracks that own each other through shared pointers would survive song.clear(). Their release is
// therefore the evidence that loading left no such ring, be it of one track or of two.
TEST_F(ProjectFileLoadTest, FreezeLinksThatWouldHoldTheirOwnTracksAreDroppedSoTheTracksGoWithTheSong) {
    struct Case {
        const char* name;
        // Track numbers as stored in the two TINF chunks. Numbers start at 1, so 0 names no track.
        uint16_t firstFrozenBy, secondFrozenBy;
    };
    const Case cases[] = {{"an audio track frozen by itself", 1, 0}, {"two audio tracks frozen by each other", 2, 1}};
    for (const Case& c : cases) {
        const Bytes file = withHead(2)
                               .chunk("TINF", testing::trackPayload(1, true, 1.0f, 0.0f, c.firstFrozenBy))
                               .chunk("TINF", testing::trackPayload(2, true, 1.0f, 0.0f, c.secondFrozenBy));
        ASSERT_TRUE(io.loadProjectFromFile(writeProject(file))) << c.name << ": " << io.lastLoadError();
        std::weak_ptr<TrackTemplate> first = track<SoundLane>(1);
        std::weak_ptr<TrackTemplate> second = track<SoundLane>(2);
        // A weak pointer made from null counts as expired, so this shows that the first track
        // really was loaded as an audio track.
        ASSERT_FALSE(first.expired()) << c.name;
        io.waitForTrackInputs();
        song.clear();
        EXPECT_TRUE(first.expired()) << c.name;
        EXPECT_TRUE(second.expired()) << c.name;
    }
}

TEST_F(ProjectFileLoadTest, EveryMalformedFileAnswersNoWithItsReason) {
    Bytes shortHead = testing::headPayload(1, 2);
    shortHead.b.resize(42);
    Bytes zeroVersion = testing::headPayload(1, 0);
    Bytes slowTicks = testing::headPayload(1);
    // Byte 6 follows the 2-byte version and the 4-byte song length.
    slowTicks.b[6] = 8;
    Bytes noOutb;
    noOutb.put(uint8_t(65)).put(uint8_t(0)).put(1.0f).put(0.0f).put(uint8_t(0));
    Bytes zeroOutb = noOutb;
    // Channels 0 and 65 are both refused, one below and one above the accepted range.
    zeroOutb.b[0] = 0;
    Bytes shortKeyb;
    shortKeyb.b.resize(12);
    Bytes shortTinf;
    shortTinf.b.resize(10);
    // Starts with track number 3, which is an audio track in the case that uses it. TPAD looks for
    // MIDI tracks only, so the number counts as unknown although the track exists.
    Bytes pads;
    pads.put(uint16_t(3)).put(uint8_t(0)).put(uint8_t(0)).put(uint8_t(0));
    const auto note = std::array<uint32_t, 4>{0, 10, 60, 100};
    // The third argument is the header size that the payload claims. 22 is one byte less than the
    // 23 given for the note-count payload below.
    Bytes badHeaderSize = testing::midiRegionPayload(1, {note}, 22);
    Bytes tooManyNotes = testing::midiRegionPayload(1, {note}, 23, 100000001);
    Bytes truncatedEvents = testing::midiRegionPayload(1, {note});
    truncatedEvents.b.resize(truncatedEvents.b.size() - 5);
    Bytes truncatedNote = testing::midiRegionPayload(1, {note});
    truncatedNote.b.resize(truncatedNote.b.size() - 5 - 9);
    // Writes the TREG id and size by hand, because chunk() would store the true length. The
    // claimed size is the payload plus 14, hence beyond the end of the file. The 65 bytes left in
    // the events case give 79, and the 56 left in the note case give 70, the numbers in the
    // expected messages.
    const auto cut = [](const Bytes& payload) {
        return withMidiTrack().append(Bytes().raw("TREG").put(uint32_t(payload.b.size() + 14))).append(payload);
    };

    // The reason is compared with the whole message, so a change to the wording or number format
    // of a load error has to be repeated here.
    struct Case { const char* name; Bytes bytes; const char* reason; };
    const std::vector<Case> cases = {
        {"short signature", Bytes().raw("\x99tq"), "Could not read magic number."},
        {"wrong signature", Bytes().raw("RIFF0000"), "Wrong magic number."},
        {"signature only", testing::signature(), "HEAD chunk not found."},
        {"OUTB first", testing::signature().chunk("OUTB", noOutb), "HEAD chunk not found."},
        {"short v2 head", testing::signature().chunk("HEAD", shortHead), "Header chunk size 42 too short"},
        {"version 0", testing::signature().chunk("HEAD", zeroVersion), "Cannot read version 0"},
        {"ticks per beat", testing::signature().chunk("HEAD", slowTicks), "Cannot read ticks per beat 8"},
        {"channel 65", withHead().chunk("OUTB", noOutb), "Cannot read output bus channel 65"},
        {"channel 0", withHead().chunk("OUTB", zeroOutb), "Cannot read output bus channel 0"},
        {"short KEYB", withHead().chunk("KEYB", shortKeyb), "KEYB chunk size 12 too short"},
        {"short TINF", withHead().chunk("TINF", shortTinf), "TINF chunk size 10 too short (track #0)"},
        {"loud track", withMidiTrack(100.5f), "Cannot read volume 100.500000 of track 1/1"},
        {"TPAD of audio track", withHead(3).chunk("TINF", testing::trackPayload(1, false))
                                    .chunk("TINF", testing::trackPayload(2, false))
                                    .chunk("TINF", testing::trackPayload(3, true))
                                    .chunk("TPAD", pads),
         "TPAD chunk with unknown track number 3"},
        {"TREG of track 9", withMidiTrack().chunk("TREG", testing::midiRegionPayload(9, {note})),
         "TREG chunk with unknown track number 9"},
        {"region header 22", withMidiTrack().chunk("TREG", badHeaderSize),
         "TREG sub chunk offset 22 too short (track 1/1)"},
        {"note count", withMidiTrack().chunk("TREG", tooManyNotes), "Cannot read note count 100000001 of track 1/1"},
        {"truncated events", cut(truncatedEvents), "TREG chunk size 79 too short (track 1/1)"},
        {"note beyond the file", cut(truncatedNote), "TREG chunk size 70 too short (track 1/1)"},
        {"unknown id without size", withHead().raw("ZZZZ").put(uint16_t(1)), "Cannot read size of unknown chunk ID ZZZZ"},
        {"short id", withHead().raw(std::string("AB\0\0", 4)).put(uint32_t(0)), "Cannot read chunk ID AB"},
    };
    for (const Case& c : cases) {
        // A new fixture for each row keeps an error text or track of an earlier row from
        // satisfying this one. The file itself is still written through the case's own projects
        // folder.
        ProjectFileFixture fresh;
        EXPECT_FALSE(fresh.io.loadProjectFromFile(writeProject(c.bytes))) << c.name;
        EXPECT_EQ(fresh.io.lastLoadError(), c.reason) << c.name;
    }
}

TEST_F(ProjectFileLoadTest, AChunkClaimingMoreThanTheFileHoldsIsRefusedWithItsMessage) {
    // 4294967280, only 16 below the 32-bit limit. Adding 16 or more to it in 32 bits wraps to a
    // small number, so a size check that adds before it compares would let the chunk through.
    constexpr uint32_t kClaim = 0xFFFFFFF0;
    // The id and the claim are followed by just 8 bytes of zeros, so the chunk has some content
    // but far less than it states.
    const auto claiming = [](Bytes before, const char* id) {
        return before.raw(id).put(kClaim).append(Bytes().put(uint32_t(0)).put(uint32_t(0)));
    };
    struct Case { const char* id; Bytes before; const char* reason; };
    const std::vector<Case> cases = {
        {"HEAD", testing::signature(), "Header chunk size 4294967280 too short"},
        {"TINF", withHead(), "TINF chunk size 4294967280 too short (track #0)"},
        {"OUTB", withHead(), "OUTB chunk size 4294967280 too short"},
        {"KEYB", withHead(), "KEYB chunk size 4294967280 too short"},
        {"TREG", withMidiTrack(), "TREG chunk size 4294967280 too short (track 1/1)"},
        {"TPAD", withMidiTrack(), "TPAD chunk size 4294967280 too short (track 1/1)"},
        {"KMXP", withMidiTrack(), "KMXP chunk size 4294967280 too short (track 1/1)"},
        {"MIFX", withMidiTrack(), "MIFX chunk size 4294967280 too short (track 1/1)"},
        {"AUTO", withMidiTrack(), "AUTO chunk size 4294967280 too short"},
        {"EFFX", withMidiTrack(), "EFFX chunk size 4294967280 too short"},
        {"ZZZZ", withMidiTrack(), "Cannot read size of unknown chunk ID ZZZZ"},
    };
    for (const Case& c : cases) {
        ProjectFileFixture fresh;
        EXPECT_FALSE(fresh.io.loadProjectFromFile(writeProject(claiming(c.before, c.id)))) << c.id;
        EXPECT_EQ(fresh.io.lastLoadError(), c.reason) << c.id;
    }
}

TEST_F(ProjectFileLoadTest, AHostedUnitStateTheFileCannotHoldIsRefusedBeforeAllocating) {
    // 180 bytes: an "EFFX" chunk of 0xFFFFFFF0 bytes whose hosted unit claims a state of 0xF0000000.
    Bytes effect;
    effect.put(uint16_t(21)).put(uint16_t(28)).put(int16_t(0)).put(uint8_t(0)).put(uint8_t(1));
    effect.put(0.0f).put(1.0f).put(uint8_t(0)).str("").put(uint8_t(0)).put(uint8_t(0));
    // 0xF0000000 is smaller than the chunk's own claim of 0xFFFFFFF0, so a comparison with the
    // chunk size would accept it. Only the bytes really left in the file can show that the state
    // does not fit.
    effect.put(uint32_t(7)).put(uint32_t(0xF0000000));
    Bytes file = withHead();
    file.raw("EFFX").put(uint32_t(0xFFFFFFF0)).append(effect);
    file.b.resize(180, 0xEE);
    EXPECT_FALSE(io.loadProjectFromFile(writeProject(file)));
    EXPECT_EQ(io.lastLoadError(), "EFFX chunk size 4294967280 too short");
}

TEST_F(ProjectFileLoadTest, StrayBytesBetweenAndAfterChunksAreSkipped) {
    Bytes b = withHead();
    b.chunk("QQQQ", Bytes().raw("0123456789"));
    b.put(uint8_t(0xC3)).put(uint8_t(0xA9)).put(uint8_t(0xFF)).put(uint8_t(0x80)); // not ASCII: accounts for nothing
    b.chunk("TINF", testing::trackPayload(1, false));
    // Two letters at the end of the file are too few for a chunk id and end the load without an
    // error, unlike the four-byte id holding zeros among the malformed files.
    b.raw("TR");
    ASSERT_TRUE(io.loadProjectFromFile(writeProject(b))) << io.lastLoadError();
    EXPECT_EQ(song.getTrackCount(), 1);
}

TEST_F(ProjectFileLoadTest, NoteCountBeyondTheBlockIsRefusedBeforeAllocating) {
    const auto note = std::array<uint32_t, 4>{0, 10, 60, 100};
    // Half the count used among the malformed files, in a chunk with its true size and a single
    // note. The count has to be measured against the block, before room for the notes is reserved.
    Bytes b = withMidiTrack().chunk("TREG", testing::midiRegionPayload(1, {note}, 23, 50000000));
    EXPECT_FALSE(io.loadProjectFromFile(writeProject(b)));
    EXPECT_EQ(io.lastLoadError(), "Cannot read note count 50000000 of track 1/1");
}

TEST_F(ProjectFileLoadTest, SurplusRecordAndHeaderBytesAreSkipped) {
    // A header of 30 bytes has 7 more than the usual 23. The notes are found only if reading
    // starts at the stored header size instead of a fixed offset.
    Bytes region = testing::midiRegionPayload(1, {{0, 10, 60, 100}, {20, 10, 62, 100}}, 30);
    Bytes b = withMidiTrack().chunk("TREG", region);
    Bytes keyb;
    keyb.put(uint8_t(0)).put(uint8_t(40)).put(uint8_t(70)).put(uint8_t(40)).put(uint8_t(70)).put(uint8_t(0));
    keyb.put(uint8_t(0)).put(uint8_t(0x80)).put(uint8_t(0)).put(2.0f);
    // The fields above take 13 bytes, the shortest KEYB accepted, since 12 are refused as too
    // short. These seven come on top, for a chunk of 20.
    for (int i = 0; i < 7; ++i)
        keyb.put(uint8_t(0xAB));
    b.chunk("KEYB", keyb);
    ASSERT_TRUE(io.loadProjectFromFile(writeProject(b))) << io.lastLoadError();
    auto region0 = firstMidiRegion(*track<MidiTrack>(1));
    ASSERT_TRUE(region0);
    EXPECT_EQ(region0->notes().size(), 2u);
    EXPECT_EQ(Keyboard::sharedInstance().numRows(), 1);
    EXPECT_EQ(Keyboard::sharedInstance().lowerRowLeftKey(), 40);
}

// Song::kMaxTracks tracks are put in place directly, so that the single track of the file is the
// one too many. The inner scope releases the tracks lock before the load starts.
TEST_F(ProjectFileLoadTest, TrackBeyondTheLimitIsReadAndDropped) {
    {
        platform::MonitorGuard lock(song.tracksLock());
        for (uint16_t n = 1; n <= Song::kMaxTracks; ++n) {
            auto t = std::make_shared<MidiTrack>();
            t->setTrackNumber(n);
            song.tracks().push_back(t);
        }
    }
    // Thirteen bytes of value 1 make a minimal KEYB. Its left key of 1 can arrive only if the
    // surplus TINF was consumed to its exact end.
    Bytes b = withHead().chunk("TINF", testing::trackPayload(1, true)).chunk("KEYB", Bytes().raw(std::string(13, '\1')));
    ASSERT_TRUE(io.loadProjectFromFile(writeProject(b))) << io.lastLoadError();
    EXPECT_EQ(song.getTrackCount(), Song::kMaxTracks);
    EXPECT_EQ(Keyboard::sharedInstance().lowerRowLeftKey(), 1); // the chunk after it was read
}

} // namespace
} // namespace tonaro
