// The factory content the app makes: installed by the factory update on a first start,
// refreshed by a raised version, its projects loaded and mixed down, and its instruments
// picked by the General MIDI match and sounding on a new MIDI track.

#include "App/FactoryArchives.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "App/FactoryInstruments.h"
#include "App/FactoryProjects.h"
#include "Model/Audio/AudioController.h"
#include "Model/Audio/Mixdown.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Settings.h"
#include "platform/ExtAudioFile.h"
#include "platform/FileSystem.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

// Three minutes, the longest that mixdown() waits for one song before it records a failure.
constexpr int kMixdownTimeoutMs = 180000;
// Ticks in one beat. At 120 bpm a beat lasts half a second, so 8 * kBeat = 384 ticks last four
// seconds.
constexpr uint32_t kBeat = 48;

/** What a stored version says once each archive has been installed. */
const std::vector<std::pair<const char*, int64_t>> kInstalledVersions = {
    {"templateLibraryVersion", 12},   {"audioDrumLibraryVersion", 6},
    {"midiDrumLibraryVersion", 10},   {"midiDrumLibraryPreviewVersion", 1},
    {"deruRidarevLibraryPreviewVersion", 3}, {"tolvaneDrumLibraryVersion", 11},
    {"instrPreviewLibraryVersion", 9}, {"demoLibraryVersion", 8},
    {"demoLibraryVersion150", 2},     {"demoLibraryVersion195", 3},
    {"kSettingsKeySynthellePresetLibraryVersion", 4}, {"synthellePreviewLibraryVersion", 4},
    {"effectPresetLibraryVersion", 5}, {"helpVersion_en", 50},
};

// Collects bare names, of files and folders alike, and leaves out those starting with a dot. A
// folder that is missing or can't be read gives an empty set instead of an exception, so a check
// for emptiness also passes when the folder doesn't exist.
std::set<std::string> entriesOf(const fs::path& folder, const std::string& extension = "") {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The extension is compared with its dot and with case, so ".wav" matches "a.wav" but not
        // "a.WAV".
        if (!name.starts_with(".") && (extension.empty() || it->path().extension() == extension)) names.insert(name);
    }
    return names;
}

// Unlike entriesOf(), this keeps names that start with a dot and leaves out folders, so a stray
// hidden file counts as loose too.
std::set<std::string> looseFilesOf(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory(ec)) names.insert(it->path().filename().string());
    return names;
}

// Lets a clip be compared with its source across different extensions: "Grand Piano.tqi" and
// "Grand Piano.aac" both become "Grand Piano". Names that differ just in their last extension
// collapse into one entry.
std::set<std::string> stemsOf(const std::set<std::string>& names) {
    std::set<std::string> stems;
    for (const std::string& name : names)
        stems.insert(fs::path(name).stem().string());
    return stems;
}

/** The mono sum of an audio file's frames as floats. */
std::vector<float> monoSamplesOf(const fs::path& path) {
    platform::OSStatus status = 0;
    auto file = platform::ExtAudioFile::open(path, status);
    std::vector<float> mono;
    // A file that can't be opened gives no samples, which the callers' peak and length checks then
    // report as a failure.
    if (!file) return mono;
    const uint32_t channels = file->clientFormat().mChannelsPerFrame;
    // The samples are interleaved, so a stereo block of 4096 frames needs 8192 floats.
    std::vector<float> block(4096 * channels);
    for (;;) {
        // The count goes in as the room available and comes back as the frames delivered, so it
        // has to be reset on each pass.
        uint32_t frames = 4096;
        // Zero frames marks the end of the file. A read error ends the loop as well and keeps what
        // was read so far.
        if (file->read(frames, block.data()) != 0 || frames == 0) break;
        for (uint32_t i = 0; i < frames; ++i) {
            float sum = 0;
            for (uint32_t c = 0; c < channels; ++c)
                sum += block[i * channels + c];
            // The sum is divided by the channel count, so levels stay comparable between mono and
            // stereo: 0.5 and 0.3 give 0.4. Channels in opposite phase cancel out.
            mono.push_back(sum / float(channels));
        }
    }
    return mono;
}

// The largest absolute value, or 0 for no samples, so an empty mixdown fails a "greater than"
// check just as silence does.
float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) {
        // Needed because std::max(peak, NaN) returns peak here: a NaN would otherwise be skipped
        // without a trace.
        EXPECT_FALSE(std::isnan(s));
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

/** Magnitude of one frequency over the samples (a single DFT bin). */
double magnitudeAt(const std::vector<float>& samples, double hz, double rate = 44100) {
    // Correlates the samples with a cosine and a sine of the frequency. Using both makes the
    // result independent of the phase at which the tone starts.
    double re = 0, im = 0;
    for (size_t n = 0; n < samples.size(); ++n) {
        const double phase = 2 * std::numbers::pi * hz * double(n) / rate;
        re += samples[n] * std::cos(phase);
        im += samples[n] * std::sin(phase);
    }
    // Divided by the sample count, a steady sine of amplitude A gives about A / 2, so 0.01 gives
    // about 0.005. Silence after a note lowers the figure, as those samples count too. The lower
    // limit of 1 turns empty input into 0 rather than 0 / 0.
    return std::hypot(re, im) / double(std::max<size_t>(samples.size(), 1));
}

/** A temporary home, as a first start finds it, with a bundle folder for the content made by
    the test. */
class FactoryArchivesTest : public ::testing::Test {
protected:
    FactoryArchivesTest() {
        // Set before mixdown() calls loadAudio(); the last argument replaces a value already in
        // the environment.
        setenv("TONARO_AUDIO", "null", 1);
        // From here on, code that asks for the shared file manager gets this case's folders. The
        // destructor has to undo it before `files` is destroyed.
        FileManager::setSharedInstanceForTesting(&files);
        // The shared settings keep the versions an earlier case of the process installed.
        for (const auto& installed : kInstalledVersions)
            settings.setObject(platform::PropertyList(int64_t(0)), installed.first);
        fs::create_directories(bundle);
        files.setFactoryArchiveDirForTesting(bundle);
    }
    ~FactoryArchivesTest() override {
        // The project is shared by the whole process, while the home folder goes away with the
        // fixture. It is emptied and its pending saves are awaited here, in the destructor body,
        // because the members, and with them the folders, are destroyed right after it.
        project.clearAllButUndos();
        project.waitForBackgroundSaves();
        // Their samples go with the home: a later case's lookups must not find them first.
        for (const auto& instr : addedInstruments_)
            InstrLibrary::sharedInstance().removeInstr(instr);
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    /** The factory instruments, in the bundle folder and in the library. */
    void addFactoryInstruments() {
        // The ASSERT macros return from the enclosing function, which is why this helper is void.
        // A failure here leaves the helper, and the calling test carries on.
        ASSERT_TRUE(FactoryInstruments::writeAll(bundle, home.path() / "samples-scratch"));
        for (const std::string& name : FactoryInstruments::fileNames()) {
            auto instr = InstrLibrary::sharedInstance().addInstrumentFromFile(bundle / name);
            ASSERT_TRUE(instr) << name;
            // Remembered right after each addition, so the destructor also removes the earlier
            // instruments when a later file fails.
            addedInstruments_.push_back(std::move(instr));
        }
    }

    /** A region at the song's start with middle C held for `noteTicks`; the song lasts
        `songTicks` and its instruments are loaded. */
    void playMiddleC(MidiTrack& track, uint32_t noteTicks, uint32_t songTicks) {
        auto region = std::make_shared<MidiRegion>();
        region->setLength(songTicks);
        auto note = std::make_shared<MidiNote>();
        note->setLength(noteTicks);
        // Key 60 sounds at 261.63 Hz, the frequency the tests look for in the mix.
        note->setKey(60);
        note->setVelocity(100);
        region->addNote(note);
        track.addRegion(region);
        // With the range switched off in mixdown(), the song's length decides how much is
        // rendered, so it is set along with the region.
        project.song().setLength(songTicks);
        project.loadRequiredInstr();
    }

    /** The whole song through the app's mixdown, as mono samples. */
    std::vector<float> mixdown(const std::string& name) {
        AudioController::sharedInstance().loadAudio();
        Mixdown& mixdown = Mixdown::sharedInstance();
        // Atomic, so that the finish block may set it from a thread other than the one waiting.
        std::atomic<bool> finished{false};
        mixdown.setFinishBlock([&] { finished = true; });
        const fs::path path = home.path() / name;
        mixdown.setPath(path.string());
        mixdown.setRangeEnabled(false);
        mixdown.start();
        EXPECT_TRUE(mixdown.running()) << name;
        // Waits for both signs: the block may be called while running() still returns true, and
        // the file is read back right afterwards.
        EXPECT_TRUE(testing::waitFor([&] { return finished && !mixdown.running(); }, kMixdownTimeoutMs)) << name;
        return monoSamplesOf(mixdown.path());
    }

    // The order of these members matters: `bundle` is built from `home`, and destruction runs in
    // reverse, so the home folder outlasts the file manager that works in it.
    testing::TempHome home;
    fs::path bundle = home.path() / "bundle";
    FileManager files; // the app's folders in this case's home
    Settings& settings = Settings::sharedInstance();
    Project& project = Project::sharedInstance();

private:
    std::vector<std::shared_ptr<Instrument>> addedInstruments_;
};

TEST_F(FactoryArchivesTest, FirstStartInstallsEverythingQuietlyAndASecondStartNothing) {
    // The scratch folder lies beside the bundle folder, not in it, so the count of bundle entries
    // below sees just the archives.
    ASSERT_TRUE(FactoryArchives::writeAll(bundle, home.path() / "scratch"));
    EXPECT_EQ(entriesOf(bundle).size(), FactoryArchives::bundleFileNames().size());

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(files.updateFactoryFiles());
    const std::string firstLog = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(firstLog.find("not installed"), std::string::npos) << firstLog;
    // The constructor set these keys to 0, so the expected values can come from this update alone
    // and not from an earlier case.
    for (const auto& [key, version] : kInstalledVersions)
        EXPECT_EQ(settings.getIntForKey(key), version) << key;

    // Sorted: nothing is left loose; each template and demo is a project folder with its audio.
    EXPECT_EQ(looseFilesOf(files.documentsDir()), std::set<std::string>{});
    for (const auto& names : {FactoryProjects::templateNames(), FactoryProjects::demoNames()})
        for (const std::string& name : names)
            EXPECT_TRUE(fs::is_regular_file(files.getProjectFilePath(name))) << name;
    EXPECT_FALSE(entriesOf(files.getProjectAudioPath("Zudev Avavu [Demo].tqt"), ".wav").empty());
    EXPECT_EQ(entriesOf(files.audioDir() / "User"), std::set<std::string>{});

    // Every factory file has its preview clip.
    const std::set<std::string> audioDrums = entriesOf(files.audioDir() / "Factory Drums", ".flac");
    const std::set<std::string> midiDrums = entriesOf(files.midiDir() / "Factory Drums", ".mid");
    const std::set<std::string> loops = entriesOf(files.midiDir() / "Tolvane Drums", ".mid");
    // Comparing two empty sets would succeed, so the comparisons below mean something only once
    // each source folder is known to hold files.
    EXPECT_FALSE(audioDrums.empty() || midiDrums.empty() || loops.empty());
    EXPECT_EQ(stemsOf(entriesOf(files.audioDrumsPreviewDir(), ".aac")), stemsOf(audioDrums));
    std::set<std::string> patterns = stemsOf(midiDrums);
    // Both pattern folders share one preview folder, so their stems are joined before comparing.
    // Equality catches a missing clip as well as one without a source.
    patterns.merge(stemsOf(loops));
    EXPECT_EQ(stemsOf(entriesOf(files.midiDrumsPreviewDir(), ".aac")), patterns);
    const std::vector<std::string> instruments = FactoryInstruments::fileNames();
    EXPECT_EQ(stemsOf(entriesOf(files.instrPreviewDir(), ".aac")),
              stemsOf(std::set<std::string>(instruments.begin(), instruments.end())));
    EXPECT_TRUE(fs::is_regular_file(files.helpDirEN() / "index.html"));

    ::testing::internal::CaptureStderr();
    // The stored versions are now current, so the second call reports that nothing was updated and
    // writes nothing to stderr.
    EXPECT_FALSE(files.updateFactoryFiles());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(FactoryArchivesTest, ARaisedVersionReplacesTheFactoryProjectsAndKeepsTheUsersOwn) {
    ASSERT_TRUE(FactoryArchives::writeAll(bundle, home.path() / "scratch"));
    ASSERT_TRUE(files.updateFactoryFiles());
    const fs::path templ = files.getProjectFilePath("Podcaster Male [Template].tqt");
    const fs::path demo = files.getProjectFilePath("Zudev Avavu [Demo].tqt");
    const std::string templBytes = platform::fs::readTextFile(templ).value_or("");
    const std::string demoBytes = platform::fs::readTextFile(demo).value_or("");
    // A failed read has become an empty string above; stopping here keeps the later comparisons
    // from matching empty against empty.
    ASSERT_FALSE(templBytes.empty() || demoBytes.empty());
    ASSERT_TRUE(platform::fs::writeFileAtomically(templ, "edited by the user"));
    ASSERT_TRUE(platform::fs::writeFileAtomically(demo, "edited by the user"));
    // With the demo's audio gone as well, the update has to bring back the audio folder's content
    // and not just the project file.
    fs::remove_all(files.getProjectAudioPath("Zudev Avavu [Demo].tqt"));
    const fs::path mine = files.createProjectFolderStructure("Mine.tqp") / "Mine.tqp";
    ASSERT_TRUE(platform::fs::writeFileAtomically(mine, "my song"));
    const std::set<std::string> projectsBefore = entriesOf(files.projectDir());

    // One below the installed versions, 11 against 12 and 7 against 8, which makes these two
    // archives due again while the others stay current. If the numbers in kInstalledVersions
    // change, these must remain below them.
    settings.setObject(platform::PropertyList(int64_t(11)), "templateLibraryVersion");
    settings.setObject(platform::PropertyList(int64_t(7)), "demoLibraryVersion");
    EXPECT_TRUE(files.updateFactoryFiles());
    EXPECT_EQ(platform::fs::readTextFile(templ).value_or(""), templBytes);
    EXPECT_EQ(platform::fs::readTextFile(demo).value_or(""), demoBytes);
    EXPECT_FALSE(entriesOf(files.getProjectAudioPath("Zudev Avavu [Demo].tqt"), ".wav").empty());
    EXPECT_EQ(platform::fs::readTextFile(mine).value_or(""), "my song");
    EXPECT_EQ(entriesOf(files.projectDir()), projectsBefore); // replaced in place, no numbered copies
}

TEST_F(FactoryArchivesTest, EveryTemplateLoadsWithItsTracks) {
    addFactoryInstruments();
    ASSERT_TRUE(FactoryProjects::writeTemplates(files.documentsDir()));
    // The templates were written loose into the documents folder. Sorting moves them into project
    // folders, where getProjectFilePath() looks for them.
    files.autoSortFilesInDocumentsDir();
    const struct {
        const char* name;
        uint16_t midiTracks;
        // Counts the MIDI tracks too: 1 and 2 mean one MIDI track and one other.
        uint16_t tracks;
    } cases[] = {
        {"Create New Project [Template].tqt", 0, 0},
        {"Create Project with MIDI and Audio Track [Template].tqt", 1, 2},
        {"Podcaster and Friend [Template].tqt", 0, 3},
        {"Podcaster Female [Template].tqt", 0, 2},
        {"Podcaster Male [Template].tqt", 0, 2},
    };
    // Makes the test fail when a template is added or dropped without a matching row.
    ASSERT_EQ(std::size(cases), FactoryProjects::templateNames().size());
    for (const auto& c : cases) {
        ASSERT_TRUE(project.loadTemplate(files.getProjectFilePath(c.name).string(), "From Template")) << c.name;
        EXPECT_EQ(project.song().getMidiTrackCount(), c.midiTracks) << c.name;
        EXPECT_EQ(project.song().getTrackCount(), c.tracks) << c.name;
    }
    // The default template's MIDI track plays the stand-in factory instrument.
    ASSERT_TRUE(project.loadTemplate(files.getProjectFilePath(FactoryProjects::templateNames()[1]).string(), "Song"));
    const std::shared_ptr<MidiTrack> midi = project.song().selectedMidiTrack();
    ASSERT_TRUE(midi && midi->instr());
    EXPECT_EQ(midi->instr()->sourceFileName(), "Grand Piano.tqi");
}

// The parameter is an index into FactoryProjects::demoNames().
class FactoryDemoTest : public FactoryArchivesTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(FactoryDemoTest, TheDemoLoadsWithFactoryInstrumentsAndItsMixdownIsNotSilent) {
    addFactoryInstruments();
    const std::string name = FactoryProjects::demoNames()[GetParam()];
    ASSERT_TRUE(FactoryProjects::writeDemo(GetParam(), files.documentsDir(), home.path() / "demo-scratch"));
    files.autoSortFilesInDocumentsDir();
    ASSERT_TRUE(project.loadTemplate(files.getProjectFilePath(name).string(), "Demo Song")) << name;
    EXPECT_GE(project.song().getMidiTrackCount(), 3);
    const std::set<std::string> audio = entriesOf(files.getProjectAudioPath(project.projectFileName()), ".wav");
    // The audio folder must be empty exactly when all tracks are MIDI tracks: three of three means
    // no .wav file, three of four means at least one.
    EXPECT_EQ(audio.empty(), project.song().getMidiTrackCount() == project.song().getTrackCount()) << name;
    {
        // Holds the track list steady during the loop. The inner block releases the lock before
        // the mixdown starts.
        platform::MonitorGuard lock(project.song().tracksLock());
        for (const auto& track : project.song().tracks())
            if (auto midi = std::dynamic_pointer_cast<MidiTrack>(track)) {
                ASSERT_TRUE(midi->instr()) << name << " track " << midi->trackNumber();
                EXPECT_FALSE(midi->instr()->getSamples().empty()) << name << " track " << midi->trackNumber();
            }
    }
    const std::vector<float> mixed = mixdown("Demo.wav");
    const double seconds = project.song().convertTicksToSeconds(project.song().length());
    // Allows the mix to be one percent short: a song of 60 s needs at least 2,619,540 of its
    // 2,646,000 frames. There is no upper limit, so a tail after the end is accepted.
    ASSERT_GE(double(mixed.size()), 0.99 * seconds * 44100) << name;
    EXPECT_GT(peakOf(mixed), 0.1f) << name;
}

// These indices have to cover demoNames(); a further demo is tested once its index is added here.
INSTANTIATE_TEST_SUITE_P(EachDemo, FactoryDemoTest, ::testing::Values(0, 1, 2));

TEST_F(FactoryArchivesTest, GeneralMidiProgramsPickTheMatchingFactoryInstruments) {
    addFactoryInstruments();
    InstrLibrary& library = InstrLibrary::sharedInstance();
    const struct {
        uint32_t program; // 1-based
        const char* file;
    } cases[] = {
        {1, "Grand Piano.tqi"},  {5, "Grand Piano.tqi"},   {34, "Finger Bass.tqi"}, {49, "Warm Strings.tqi"},
        {90, "Warm Strings.tqi"}, {81, "Square Lead.tqi"}, {120, "Grand Piano.tqi"}, // no match: the stand-in
    };
    for (const auto& c : cases) {
        const std::shared_ptr<Instrument> instr = library.getInstrForMidiProgram(c.program);
        ASSERT_TRUE(instr) << c.program;
        EXPECT_EQ(instr->sourceFileName(), c.file) << c.program;
    }
    // The kit comes from a lookup of its own, not from a program number.
    const std::shared_ptr<Instrument> kit = library.getDefaultKit();
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->type(), Instrument::kDrumSampler);
    EXPECT_FALSE(kit->muteGroups().empty());
    EXPECT_EQ(kit->getSamplesForKey(36).size(), 1u);
}

TEST_F(FactoryArchivesTest, AnImportedBassPartPlaysTheMatchedBassAndANewTrackThePiano) {
    addFactoryInstruments();
    // Format 0 at 48 ticks per beat: program 33 (a bass), then key 45 (110 Hz) for one beat.
    const std::string midiFile("MThd\0\0\0\6\0\0\0\1\0\x30"
                               "MTrk\0\0\0\x0f\0\xc0\x21\0\x90\x2d\x64\x30\x80\x2d\0\0\xff\x2f\0",
                               37);
    const fs::path path = files.midiDir() / "Bass Line.mid";
    ASSERT_TRUE(platform::fs::writeFileAtomically(path, midiFile));
    ASSERT_TRUE(project.load(path.string()));
    const std::shared_ptr<MidiTrack> bass = project.song().selectedMidiTrack();
    ASSERT_TRUE(bass && bass->instr());
    EXPECT_EQ(bass->instr()->sourceFileName(), "Finger Bass.tqi");
    const std::vector<float> bassMix = mixdown("Bass.wav");
    EXPECT_GT(peakOf(bassMix), 0.05f);
    // 155 Hz is no multiple of 110 Hz, so it serves as a reference for energy beside the note. The
    // factor of five shows that the right pitch sounds, not merely some noise.
    EXPECT_GT(magnitudeAt(bassMix, 110.0), 5 * magnitudeAt(bassMix, 155.0));

    // A MIDI track added when none is selected gets the stand-in instrument, which sounds at once.
    project.clearAllButUndos();
    project.selectInstr(nullptr);
    const std::shared_ptr<MidiTrack> keys = project.song().selectedMidiTrack();
    ASSERT_TRUE(keys && keys->instr());
    EXPECT_EQ(keys->instr()->sourceFileName(), "Grand Piano.tqi");
    playMiddleC(*keys, 2 * kBeat, 4 * kBeat);
    const std::vector<float> keysMix = mixdown("Keys.wav");
    EXPECT_GT(peakOf(keysMix), 0.05f);
    // Same comparison as for the bass: 200 Hz is neither middle C nor one of its overtones.
    EXPECT_GT(magnitudeAt(keysMix, 261.63), 5 * magnitudeAt(keysMix, 200.0));
}

TEST_F(FactoryArchivesTest, AHeldStringsNoteSoundsOnPastTheLengthOfItsSample) {
    addFactoryInstruments();
    const std::shared_ptr<Instrument> strings = InstrLibrary::sharedInstance().getInstrForMidiProgram(49);
    ASSERT_TRUE(strings);
    project.selectInstr(strings);
    const std::shared_ptr<MidiTrack> track = project.song().selectedMidiTrack();
    ASSERT_TRUE(track);
    // Eight beats at 120 bpm: four seconds, past the samples' 1.8 s.
    playMiddleC(*track, 8 * kBeat, 8 * kBeat);
    const std::vector<float> mixed = mixdown("Strings.wav");
    const auto window = [&](double from) {
        // Both ends are clamped to the mix, so a mix that is too short gives a shorter or empty
        // window. An empty one has magnitude 0 and fails the checks instead of reading past the
        // end.
        const auto begin = std::min(mixed.size(), size_t(from * 44100));
        const auto end = std::min(mixed.size(), size_t((from + 0.5) * 44100));
        return std::vector<float>(mixed.begin() + long(begin), mixed.begin() + long(end));
    };
    const double early = magnitudeAt(window(0.5), 261.63);
    // Covers 3.2 to 3.7 s, after the sample's own length and before the song ends at 4 s. The
    // early window, 0.5 to 1.0 s, lies within the sample.
    const double late = magnitudeAt(window(3.2), 261.63);
    EXPECT_GT(early, 0.005);
    // A sample played once through would have ended by then and leave next to nothing here. Asking
    // for 30 percent of the early level leaves room for the tone to fade or waver.
    EXPECT_GT(late, 0.3 * early);
}

} // namespace
} // namespace tonaro
