// The headless app with the demo's sampler track: a tap on the track header's instrument
// opens the instrument rack on the sampler panel; dragging the release handle right by
// injected touches lengthens the release in one undo step and a mixdown's note rings on
// longer; the tool bar's undo brings the short release back; another tone instrument, tapped
// in the rack's browser, becomes the track's instrument in one undo step and the mixdown
// plays its tone.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "App/FactoryContent.h"
#include "Model/Audio/Mixdown.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Instr/InstrRackView.h"
#include "View/Instr/SamplerInstrView.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/TrackList/TrackHeaderView.h"
#include "View/TrackList/TrackListView.h"
#include "View/Trovary/TrovaryView.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/InputEndToEndSupport.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;
using test::centreOf;
using test::magnitudeAt;

// Drives one app start through a chain of steps that each return an empty string on success or the
// text of the failure, so the first failing step ends the run. The steps share the track, its
// first instrument and the release noted before the drag, which makes their order binding:
// preparation, a first mixdown, the drag, a second mixdown, the undo, then the browser. Touches
// are aimed at frames read from the live views, and results are judged by polling the model and by
// analysing the written audio files. The test at the end runs it all in a child process and looks
// at its exit code.
constexpr double kRackLoadSeconds = 60, kRackStepSeconds = 20;
// A note at key 60 tells the instruments apart by pitch: the bell's sample is mapped to sound 440
// Hz there, while an instrument in normal tuning sounds middle C, 261.6256 Hz.
constexpr double kBellHz = 440, kKeysHz = 261.6256;
constexpr uint8_t kNoteKey = 60;
constexpr const char* kBellName = "Test Bell";

/** The last moment a signal is above -60 dB of full scale, in seconds. */
double lastAudibleSecond(const std::vector<double>& samples, double rate) {
    // Counts down with the test before the decrement, so the unsigned index never wraps and an
    // empty signal gives 0. If the last loud sample is number 22050 at 44100 Hz, the result is
    // 0.5.
    for (size_t i = samples.size(); i-- > 0;)
        if (std::fabs(samples[i]) > 1e-3) return double(i) / rate;
    return 0;
}

class InstrRackScript {
public:
    InstrRackScript(AppDelegate& delegate, fs::path home) : delegate_(delegate), home_(std::move(home)) {}

    // Both release mixdowns must surround the drag, and the undo must follow the second one, since
    // it takes the long release away again. The bell is already in the library by then, because
    // prepareTrack makes it before anything is measured.
    std::string run() {
        // The order of the conditions matters: gui() is null until the view controller is
        // initialized, and the later steps dereference it and the rack without a check.
        if (!test::waitUntil([&] { return gui() && gui()->instrRackView() && Pixwell::sharedInstance().running(); },
                             kRackLoadSeconds))
            return "the app did not finish loading";
        if (std::string failure = prepareTrack(); !failure.empty()) return failure;
        double rate = 0;
        const std::vector<double> shortMix = mixdown("short.wav", rate);
        const double shortTail = lastAudibleSecond(shortMix, rate);
        if (std::string failure = openRack(); !failure.empty()) return failure;
        if (std::string failure = dragRelease(); !failure.empty()) return failure;
        const std::vector<double> longMix = mixdown("long.wav", rate);
        const double longTail = lastAudibleSecond(longMix, rate);
        // The margin of 0.3 s keeps small differences between two mixdowns from passing as a
        // longer release.
        if (!(longTail > shortTail + 0.3))
            return "the longer release did not ring on: " + std::to_string(shortTail) + " s, then " +
                   std::to_string(longTail) + " s";
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui()->toolBarView());
        Project::sharedInstance().waitForBackgroundSaves();
        // Cursor and step name are read before the tap, because after it they would describe the
        // state the undo left; they serve only the failure message.
        const uint32_t cursor = Project::sharedInstance().undoManager().cursor();
        const std::string step = Project::sharedInstance().undoManager().getDescriptionForNextUndo().value_or("");
        finger_.tap(centreOf(toolBar.btnUndo()->getAbsoluteFrame()));
        // The undo loads the project again: the track is looked up by its number.
        const uint16_t number = track_->trackNumber();
        // Gives -1 while the song has no such MIDI track, so the wait below goes on through the
        // reload instead of dereferencing null.
        const auto release = [number] {
            const auto t = std::dynamic_pointer_cast<MidiTrack>(Project::sharedInstance().song().getTrackNumber(number));
            return t ? t->releaseDuration() : -1.0f;
        };
        if (!test::waitUntil([&] { return std::fabs(release() - release_) < 1e-4f; }, kRackStepSeconds))
            return "the tool bar's undo (of \"" + step + "\", cursor " + std::to_string(cursor) + " then " +
                   std::to_string(Project::sharedInstance().undoManager().cursor()) + ") left the release at " +
                   std::to_string(release());
        test::waitUntil(
            [&] {
                // The pointer held so far belongs to the song before the reload, so it is replaced
                // here; pickTheBell then watches the track that is really in the song. A timeout
                // of this wait is not reported itself, only a missing track or instrument after
                // it.
                track_ = std::dynamic_pointer_cast<MidiTrack>(Project::sharedInstance().song().getTrackNumber(number));
                // The rack refuses a choice until the undo's command has ended, not only its reload.
                const Project& project = Project::sharedInstance();
                return track_ && track_->instr() && !project.loading() && !project.undoRedoActive();
            },
            kRackStepSeconds);
        if (!track_ || !track_->instr()) return "the track lost its instrument with the undo";
        keys_ = track_->instr();
        std::fprintf(stderr, "instrument rack: tails %.3f s and %.3f s\n", shortTail, longTail);
        return pickTheBell();
    }

private:
    // Null until the controller exists and is initialized, which lets run() poll it from the very
    // start.
    GuiController* gui() const {
        ViewController* controller = delegate_.viewController();
        return controller && controller->initialized() ? controller->guiController() : nullptr;
    }
    // Valid only after the first wait in run() has succeeded, as neither pointer is checked.
    InstrRackView& rack() const { return *gui()->instrRackView(); }

    /** The demo's sampler track with one short note instead of its melody. */
    std::string prepareTrack() {
        Project& project = Project::sharedInstance();
        if (!test::waitUntil([&] { return !project.loading(); }, kRackLoadSeconds)) return "the project kept loading";
        const fs::path folder = FileManager::sharedInstance().tempDir() / "factory";
        fs::create_directories(folder);
        // Off the main thread: the sampler's load waits for the main queue.
        if (!FactoryContent::addDemoMelody(project, folder)) return "the demo's sampler track could not be made";
        Song& song = project.song();
        // Track numbers start at 1. A track of another kind makes the cast null, so the loop goes
        // on and stops at the first MIDI track.
        for (uint16_t n = 1; n <= song.getTrackCount() && !track_; ++n)
            track_ = std::dynamic_pointer_cast<MidiTrack>(song.getTrackNumber(n));
        if (!track_ || !track_->instr() || !track_->instr()->isSamplerInstr()) return "no sampler track";
        keys_ = track_->instr();
        TrackTemplate::RegionList all;
        {
            // The list is copied under the lock and the regions are deleted after the block has
            // released it, so the deletion does not walk the list it is changing.
            platform::MonitorGuard regions(track_->regionsLock());
            all = track_->regions();
        }
        track_->deleteRegions(all);
        auto region = std::make_shared<MidiRegion>();
        // All lengths are multiples of a beat: the note lasts half a beat, the region four, the
        // song eight. The mixdown covers six, so five and a half beats remain after the note for
        // the release to be heard.
        const uint32_t beat = song.ticksPerBeat();
        region->setPos(0);
        region->setLength(4 * beat);
        auto note = std::make_shared<MidiNote>();
        note->setPos(0);
        note->setLength(beat / 2);
        note->setKey(kNoteKey);
        note->setVelocity(100);
        region->addNote(std::move(note));
        track_->addRegion(region);
        track_->calculateEventsAndNotify(true);
        song.setLength(8 * beat);
        if (std::string failure = addBell(); !failure.empty()) return failure;
        TrackMediator::selectTrack(track_);
        project.save();
        project.waitForBackgroundSaves();
        return {};
    }

    /** A second sampler instrument whose sample is a 440 Hz tone at key 60; the track keeps its keys. */
    std::string addBell() {
        // One and a half seconds of interleaved stereo: 66150 frames, 132300 values.
        std::vector<int16_t> frames(size_t(44100 * 1.5) * 2);
        for (size_t i = 0; i < frames.size() / 2; ++i) {
            const double t = double(i) / 44100;
            // Both channels get the same decaying sine. Its peak level falls from 12000 to about
            // 2680 after one second, so the tone is strongest in the opening part that pickTheBell
            // analyses.
            frames[2 * i] = frames[2 * i + 1] = int16_t(12000 * std::exp(-t * 1.5) * std::sin(2 * M_PI * kBellHz * t));
        }
        const fs::path wav = test::writeStereoWav16(home_ / "bell.wav", frames, 44100);
        Sampler& sampler = Sampler::sharedInstance();
        const auto tone = sampler.loadAudioFile(wav.string());
        auto sound = std::make_shared<SNSound>();
        if (!tone || !sound->setAudioFile(*tone)) return "the bell's tone could not be read";
        const std::shared_ptr<Instrument> bell = sampler.createNewInstrumentNamed(kBellName);
        if (!bell) return "the bell could not be made";
        // Selected as it is made, it loads in the background: its sample goes in after.
        InstrLibrary::sharedInstance().waitForBackgroundLoads();
        const std::shared_ptr<Sample> sample = bell->addSample();
        sample->setName(kBellName);
        // With the base key equal to the note's key the tone is played at its own pitch, so 440 Hz
        // is what the mixdown must contain.
        sample->setBaseKey(kNoteKey);
        sample->setSound(std::move(sound));
        bell->autoMapSamples(true);
        sampler.setRequireSaving(true);
        if (!sampler.saveInstrument(true)) return "the bell could not be saved";
        // Making the bell also selected it, so the first instrument is chosen again and loaded;
        // otherwise the release would be measured on the bell. The check below compares pointers,
        // so a different object of the same name would fail.
        Project::sharedInstance().selectInstr(keys_);
        Project::sharedInstance().loadRequiredInstr();
        return track_->instr() == keys_ ? std::string() : "the track did not get its keys back";
    }

    // Renders the first six beats to a file in the test's home and returns its first channel, with
    // the sample rate in `rate`. After five attempts without samples it returns an empty list.
    std::vector<double> mixdown(const std::string& name, double& rate) {
        Project::sharedInstance().waitForBackgroundSaves();
        Mixdown& mix = Mixdown::sharedInstance();
        mix.setPath((home_ / name).string());
        mix.setRangeEnabled(true);
        mix.setRangeStartTick(0);
        mix.setRangeEndTick(uint32_t(6 * Project::sharedInstance().song().ticksPerBeat()));
        // Without a tail the file ends at the range's end, and without normalizing the levels stay
        // comparable with the fixed thresholds used on the samples.
        mix.setTailEnabled(false);
        mix.setNormalize(false);
        // A mixdown refused while the engine is still busy is tried again.
        for (int attempt = 0; attempt < 5; ++attempt) {
            mix.start();
            // The browser takes every touch until it has seen the mixdown end.
            test::waitUntil([&] { return !mix.running() && !gui()->trovaryView()->exclusiveTouch(); }, 120);
            // The file decides whether the attempt worked: the wait's own result is not looked at,
            // and an unreadable or empty file leads to another attempt.
            std::vector<double> samples = test::readFirstChannel(mix.path(), rate);
            if (!samples.empty() && rate > 0) return samples;
            test::waitForTheSongRebuilt(); // a load or an undo refuses the mixdown
        }
        // A rate of 1 keeps the callers' divisions by it defined when there are no samples.
        rate = 1;
        return {};
    }

    std::string openRack() {
        std::shared_ptr<TrackHeaderView> header;
        for (const auto& h : gui()->trackListView()->headers())
            if (h->track() == track_) header = h;
        if (!header) return "the sampler track has no header";
        finger_.tap(centreOf(header->icon().getAbsoluteFrame()));
        SamplerInstrView& panel = *rack().samplerInstrView();
        // Waits for the slide to end as well, since dragRelease takes the handle's position from
        // the screen and a moving rack would make it stale.
        if (!test::waitUntil(
                [&] { return rack().visible() && panel.visible() && !rack().rootGroup()->areAnimationsActive(); },
                kRackStepSeconds))
            return "the header's instrument did not open the rack on the sampler panel" + rackState();
        return {};
    }

    /** What the rack shows, for a failure's message. */
    std::string rackState() {
        std::string state = std::string(" (rack ") + (rack().visible() ? "shown" : "hidden");
        state += std::string(", panel ") + (rack().samplerInstrView()->visible() ? "shown" : "hidden");
        if (rack().rootGroup()->areAnimationsActive()) state += ", still sliding";
        if (Project::sharedInstance().song().selectedTrack() != track_) state += ", another track selected";
        if (Project::sharedInstance().loading()) state += ", the project loading";
        return state + ")";
    }

    std::string dragRelease() {
        Project& project = Project::sharedInstance();
        // Saves that opening the rack set off settle first, so that the drag's step stands alone.
        if (!test::waitForTheTouchesAnswered(delegate_, kRackStepSeconds)) return "opening the rack did not end";
        project.waitForBackgroundSaves();
        // Noted before the first touch: run() expects the undo to bring back exactly this value.
        release_ = track_->releaseDuration();
        const uint32_t before = project.undoManager().cursor();
        SamplerInstrView& panel = *rack().samplerInstrView();
        const CGPoint handle = centreOf(panel.releaseHandle()->getAbsoluteFrame());
        finger_.step(platform::TouchPhase::Began, handle);
        // Six moves of 25 points lead to 150 points right of the handle, where the finger is
        // lifted. The start point is kept, since the handle's own frame may follow the finger.
        for (int i = 1; i <= 6; ++i) finger_.step(platform::TouchPhase::Moved, {handle.x + 25.0 * i, handle.y});
        finger_.step(platform::TouchPhase::Ended, {handle.x + 150, handle.y});
        if (!test::waitUntil([&] { return track_->releaseDuration() > 3; }, kRackStepSeconds))
            return "the drag left the release at " + std::to_string(track_->releaseDuration());
        if (!test::waitUntil([&] { return project.undoManager().cursor() == before + 1; }, kRackStepSeconds))
            return "the drag is no undo step";
        if (!test::waitForTheTouchesAnswered(delegate_, kRackStepSeconds)) return "the drag's work did not end";
        // The wait above ends at the first new step; this second look, after all the drag's work
        // is done, catches a further one.
        if (project.undoManager().cursor() != before + 1) return "the drag made more than one undo step";
        return {};
    }

    std::string pickTheBell() {
        Project& project = Project::sharedInstance();
        InstrRackView& r = rack();
        SamplerInstrView& panel = *r.samplerInstrView();
        finger_.tap(centreOf(panel.btnInstruments()->getAbsoluteFrame()));
        if (!test::waitUntil([&] { return r.browserVisible() && !r.groupBrowser()->areAnimationsActive(); },
                             kRackStepSeconds))
            return "the panel's browser button did not open the browser";
        std::shared_ptr<PWListRow> row;
        if (!test::waitUntil(
                [&] {
                    // The row is looked up again at each poll, and is accepted only once the list
                    // has stopped scrolling, so its rectangle can be tapped.
                    const auto rows = r.instrList()->getRowsWithData(PWListRow::Cell(std::string(kBellName)), 1);
                    row = rows.empty() ? nullptr : rows.front();
                    return row != nullptr && !r.isScrolling();
                },
                kRackStepSeconds))
            return "the browser does not list the bell";
        project.waitForBackgroundSaves();
        const uint32_t before = project.undoManager().cursor();
        const CGRect rect = r.instrList()->getRectOfRow(row.get());
        const CGPoint list = r.groupList()->getAbsolutePos();
        // The row's rectangle is relative to the list, so the group's absolute position is added.
        // A list at (100, 200) and a row at (0, 120) of size 300 by 40 give a tap at (220, 340).
        finger_.tap({list.x + rect.origin.x + rect.size.width * 0.4, list.y + rect.origin.y + rect.size.height / 2});
        if (!test::waitUntil([&] { return track_->instr() && track_->instr()->name() == std::string(kBellName); },
                             kRackStepSeconds))
            return "tapping the bell did not select it";
        if (!test::waitUntil([&] { return project.undoManager().cursor() == before + 1; }, kRackStepSeconds))
            return "selecting the bell is no undo step";
        if (!test::waitForTheTouchesAnswered(delegate_, kRackStepSeconds)) return "selecting the bell did not end";
        if (project.undoManager().cursor() != before + 1) return "selecting the bell made more than one undo step";
        project.loadRequiredInstr();
        double rate = 0;
        const std::vector<double> mixed = mixdown("bell.wav", rate);
        // Only the first 0.4 s are analysed, 17640 samples at 44100 Hz, where the note has just
        // been struck; the minimum keeps a shorter mixdown within bounds.
        std::vector<float> head(mixed.begin(), mixed.begin() + long(std::min(mixed.size(), size_t(rate * 0.4))));
        const double bell = magnitudeAt(head, kBellHz, rate), keys = magnitudeAt(head, kKeysHz, rate);
        // The bell must be present and at least four times as strong as the old pitch. Written as
        // a negation, the test also fails if a magnitude is not a number.
        if (!(bell > 1e-3 && bell > 4 * keys))
            return "the mixdown does not play the bell: " + std::to_string(bell) + " against " + std::to_string(keys);
        return {};
    }

    AppDelegate& delegate_;
    fs::path home_;
    // Found by prepareTrack and replaced after the undo's reload.
    std::shared_ptr<MidiTrack> track_;
    std::shared_ptr<Instrument> keys_;
    float release_ = 0;
    test::SceneFinger finger_{5};
};

// The home is made in the parent, so it outlives the child process that runs the app in it.
TEST(InstrRackEndToEnd, TheSamplerPanelsReleaseAndTheBrowsersPickPlayInTheMixdown) {
    testing::TempHome home;
    EXPECT_EXIT(test::runHeadlessAppScript<InstrRackScript>("instrument rack script", home.path()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
