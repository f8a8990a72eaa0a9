// The headless app with its two built-in instrument panels: a MIDI track without an
// instrument opens the rack on the sample-based instruments' panel, a category button selects
// the instrument the test put under that category's id and a pad tap sounds it; on a synth
// track the cutoff knob, dragged by injected touches while the song plays in write mode,
// writes the synth's parameter and its automation in one undo step, which the tool bar's
// undo takes back with the cutoff as it was; with the song stopped a drag is one undo step of
// its own, whose undo reloads the synth with the cutoff it had before. A held note on a synth
// track with a bright wave, mixed down offline, loses most of its sound above 2 kHz once the
// cutoff knob is dragged down with the song stopped.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Instr/InstrRackView.h"
#include "View/Instr/SonimoView.h"
#include "View/Instr/SynthelleView.h"
#include "View/MenuBars/ToolBarView.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/InputEndToEndSupport.h"
#include "tests/App/MixdownAnalysis.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/support/SoundLevels.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using test::centreOf;

// Both limits are upper bounds on polling waits, so a condition that holds sooner ends its wait
// sooner.
constexpr double kLoadSeconds = 60, kStepSeconds = 20;
// Index into SonimoView::kCategories and, in sonimo(), into the panel's category buttons. Both
// must use the same index, or the tapped button would look for another instrument id than the one
// addOrgan() registers.
constexpr int kOrganButton = 2;
constexpr int32_t kCutoff = 66, kOscWave = 20;
// The first two are values for kCutoff and kOscWave. The last is the least part of the overall
// level that must lie above kHighBandHz before the drag: a level of 0.2 needs at least 0.002 up
// there.
constexpr double kBrightCutoff = 0.8, kSawWave = 0.5, kHighBandHz = 2000, kBrightHighShare = 0.01;
// In standard tuning key 48 is about 130.8 Hz, so its sixteenth harmonic, near 2093 Hz, is the
// first above 2 kHz. The measured band therefore holds upper harmonics of the saw and not its
// fundamental.
constexpr uint8_t kSynthKey = 48;

// The steps report by string: an empty one means success, any other is the failure and ends the
// script. The script hands work to the main queue with sync and polls for the results, so it has
// to run beside the main thread, not on it.
class InstrPanelsScript {
public:
    /** `mixdownOnly`: only the synth track's mixdowns before and after a downward cutoff drag. */
    InstrPanelsScript(AppDelegate& delegate, fs::path home, bool mixdownOnly = false)
        : delegate_(delegate), home_(std::move(home)), mixdownOnly_(mixdownOnly) {}

    std::string run() {
        // The order of the tests matters: gui() is null until the view controller is initialized,
        // and the rack is asked for only once there is a GUI. The rest of the script uses both
        // without checking again.
        if (!test::waitUntil([&] { return gui() && gui()->instrRackView() && Pixwell::sharedInstance().running(); },
                             kLoadSeconds))
            return "the app did not finish loading";
        if (!test::waitUntil([&] { return !Project::sharedInstance().loading(); }, kLoadSeconds))
            return "the project kept loading";
        if (mixdownOnly_) return darkerMixdown();
        if (std::string failure = sonimo(); !failure.empty()) return failure;
        return synth();
    }

private:
    // Null while there is no controller or it is not yet initialized. rack() and undo()
    // dereference the result directly, so they may be called only after the first wait in run()
    // has succeeded.
    GuiController* gui() const {
        ViewController* controller = delegate_.viewController();
        return controller && controller->initialized() ? controller->guiController() : nullptr;
    }
    InstrRackView& rack() const { return *gui()->instrRackView(); }

    // A null `instr` gives a track without an instrument, which sonimo() needs. The track is
    // selected before the rack is asked for, and its save is waited for so that it does not run
    // into the steps that follow.
    std::shared_ptr<MidiTrack> addTrack(const std::shared_ptr<Instrument>& instr) {
        Project& project = Project::sharedInstance();
        auto track = SongTrackList(project.song()).addMidiTrackWithInstr(instr, false);
        TrackMediator::selectTrack(track);
        project.save();
        project.waitForBackgroundSaves();
        return track;
    }

    /** A sample-based instrument under the organ button's id whose one sample is a tone. */
    std::string addOrgan() {
        InstrLibrary& library = InstrLibrary::sharedInstance();
        const uint32_t id = SonimoView::kCategories[kOrganButton].instrId;
        // An instrument already registered under this id is taken out first, so that the id leads
        // to the test's own instrument.
        if (auto existing = library.getInstrWithId(id)) library.removeInstr(existing);
        // Two seconds of stereo: 88,200 frames of two values each, 176,400 in all. The loop below
        // writes the same 330 Hz sine to left and right, peaking at 12000 of 32767, well short of
        // clipping.
        std::vector<int16_t> frames(size_t(44100 * 2) * 2);
        for (size_t i = 0; i < frames.size() / 2; ++i)
            frames[2 * i] = frames[2 * i + 1] = int16_t(12000 * std::sin(2 * M_PI * 330 * double(i) / 44100));
        const fs::path wav = test::writeStereoWav16(home_ / "organ.wav", frames, 44100);
        const auto tone = Sampler::sharedInstance().loadAudioFile(wav.string());
        auto sound = std::make_shared<SNSound>();
        if (!tone || !sound->setAudioFile(*tone)) return "the organ's tone could not be read";
        // Kept in a member because sonimo() later compares the track's instrument with this very
        // object.
        organ_ = std::make_shared<Instrument>(Instrument::kSampler);
        organ_->setInstrId(id);
        organ_->setName("Test Organ");
        organ_->setCategory(SonimoView::kCategories[kOrganButton].category);
        organ_->setHighestKey(127);
        const std::shared_ptr<Sample> sample = organ_->addSample();
        sample->setName("Test Organ");
        sample->setBaseKey(60);
        sample->setSound(std::move(sound));
        organ_->autoMapSamples(true);
        // Registered last, when the sample, its sound and the key mapping are in place, so the
        // library does not hand out a half-built instrument. A tone that cannot be read returns
        // earlier and registers nothing.
        library.addInstr(organ_);
        return {};
    }

    std::string sonimo() {
        if (std::string failure = addOrgan(); !failure.empty()) return failure;
        const std::shared_ptr<MidiTrack> track = addTrack(nullptr);
        platform::post("showInstrRack");
        SonimoView& panel = *rack().sonimoView();
        // Being visible is not enough: while the rack still animates, a button's frame gives a
        // point the button is about to leave, and the tap would miss it.
        if (!test::waitUntil([&] { return rack().visible() && panel.visible() && !rack().rootGroup()->areAnimationsActive(); },
                             kStepSeconds))
            return "a MIDI track without an instrument did not open the rack on the sample-based panel";
        finger_.tap(centreOf(panel.categoryBtn(kOrganButton)->getAbsoluteFrame()));
        // This compares pointers, so another instrument with the same name or category would not
        // pass.
        if (!test::waitUntil([&] { return track->instr() == organ_; }, kStepSeconds))
            return "the organ button did not select the organ";
        Project::sharedInstance().loadRequiredInstr();
        // A note during the load from disk plays nothing.
        if (!test::waitUntil([&] { return organ_->isFullyLoaded() && !organ_->loading(); }, kStepSeconds))
            return "the organ's tone did not load";
        const std::shared_ptr<SNBus> bus = track->bus();
        if (!bus) return "the track has no bus";
        // Metering is switched on and the old levels are cleared before the touch, so that a level
        // above 1e-3 (60 dB below full scale) comes from the pad.
        bus->setLevelMetering(true);
        bus->resetLevels();
        const CGPoint pad = centreOf(panel.padGroup(2, true)->getAbsoluteFrame());
        // The finger stays down while the level is polled and is lifted before the result is
        // looked at, so a silent pad does not leave a touch open.
        finger_.step(platform::TouchPhase::Began, pad);
        const bool sounded = test::waitUntil([&] { return bus->levels()[0] > 1e-3f; }, kStepSeconds);
        finger_.step(platform::TouchPhase::Ended, pad);
        if (!sounded) return "the pad did not sound the organ";
        return {};
    }

    // Looks the synth up afresh on each call, because an undo reloads the track and may put
    // another synth in its place. The raw pointer keeps nothing alive, so do not hold it across an
    // undo. Null when the number leads to no MIDI track, the track has no instrument or the
    // instrument has no Synthelle.
    static Synthelle* synthOn(uint16_t number) {
        const auto t = std::dynamic_pointer_cast<MidiTrack>(Project::sharedInstance().song().getTrackNumber(number));
        const auto instr = t ? t->instr() : nullptr;
        return instr ? dynamic_cast<Synthelle*>(instr->synth().get()) : nullptr;
    }

    /** A new synth track, selected, with the rack showing its panel; 0 and `failure` when not. */
    uint16_t openSynthTrack(std::string& failure) {
        const std::shared_ptr<MidiTrack> track = addTrack(InstrLibrary::sharedInstance().createSynthelleInstr());
        if (!track->instr() || !dynamic_cast<Synthelle*>(track->instr()->synth().get())) {
            failure = "the synth track has no synth";
            return 0;
        }
        SynthelleView& panel = *rack().synthelleView();
        platform::post("showInstrRack");
        if (!test::waitUntil([&] { return rack().visible() && panel.visible() && !rack().rootGroup()->areAnimationsActive(); },
                             kStepSeconds)) {
            failure = "the synth track did not show the synth panel";
            return 0;
        }
        // Callers get the number and not the track, since a number still finds the track after an
        // undo has reloaded it.
        return track->trackNumber();
    }

    // Sets and saves a known cutoff of 0.3, then runs two rounds of drag, undo step count and
    // undo: one with the song playing in write mode, one with it stopped. Each round takes its own
    // undo cursor first, because the first undo has moved it.
    std::string synth() {
        Project& project = Project::sharedInstance();
        std::string failure;
        const uint16_t number = openSynthTrack(failure);
        if (!number) return failure;
        SynthelleView& panel = *rack().synthelleView();
        const auto synthOf = [number] { return synthOn(number); };
        // The value before the drags, saved as a change of the panel would save it.
        synthOf()->setParameter(kCutoff, 0.3);
        project.saveInBackgroundWithUndoType(InstrRackView::kUndoTypeInstrument, number);
        if (!showPage(panel, 1)) return "the synth's second page did not scroll in";
        // The baseline's save must be over before the undo cursor is read. Otherwise, with the
        // cursor read as 5, that save could make it 6 and the drag 7, and oneStep() would blame
        // the drag for two steps.
        project.waitForBackgroundSaves();
        const int32_t target = TrackMediator::trackTarget(number);
        const uint32_t type = TrackMediator::getAutomationTypeForSynthelleParam(kCutoff);
        TrackMediator::setTrackNumberAutomationModeEffects(number, Automator::kModeWrite, true);
        Automator& automator = Automator::sharedInstance();
        // The number of points before the drag serves twice: the drag must raise it, and the undo
        // must bring it back to exactly this number.
        const uint32_t lanePoints = automator.getValueCountForType(type, target);
        const uint32_t before = project.undoManager().cursor();
        Sequencer& sequencer = Sequencer::sharedInstance();
        platform::DispatchQueue::main().sync([&] { sequencer.setPlaying(true); });
        // A cursor past 0 shows that the song really advances, not just that the playing flag is
        // set.
        if (!test::waitUntil([&] { return sequencer.playing() && Project::sharedInstance().song().cursor() > 0; },
                             kStepSeconds))
            return "the song did not play";
        dragKnob(panel);
        const bool raised = test::waitUntil([&] { return synthOf()->getParameter(kCutoff) > 0.4; }, kStepSeconds);
        // Playback stops before the outcome of the drag is checked, so the failure return does not
        // leave the song running. The automation points and the undo step are counted after this.
        platform::DispatchQueue::main().sync([&] { sequencer.setPlaying(false); });
        if (!raised) return "the knob drag left the cutoff at " + std::to_string(synthOf()->getParameter(kCutoff));
        if (automator.getValueCountForType(type, target) <= lanePoints) return "the drag wrote no automation";
        if (std::string failure = oneStep(before); !failure.empty()) return failure;
        undo();
        if (!test::waitUntil([&] { return !project.loading() && automator.getValueCountForType(type, target) == lanePoints; },
                             kStepSeconds))
            return "the undo kept the drag's automation";
        if (std::string failure = cutoffBack(synthOf, 0.3, "the undo of the recorded drag"); !failure.empty())
            return failure;

        // Stopped, the drag itself is the undo step.
        TrackMediator::setTrackNumberAutomationModeEffects(number, Automator::kModeOff, true);
        // During the reload synthOf() may return null, so it is tested before the panel. The code
        // after this wait dereferences it unchecked.
        if (!test::waitUntil([&] { return synthOf() && rack().synthelleView()->visible(); }, kStepSeconds))
            return "the synth panel did not come back after the undo";
        if (!showPage(*rack().synthelleView(), 1)) return "the synth's second page did not come back";
        project.waitForBackgroundSaves();
        // The reference for the second round is read from the reloaded synth, not taken as 0.3,
        // since the first undo is checked only to within 0.001.
        const double cutoff = synthOf()->getParameter(kCutoff);
        const uint32_t stopped = project.undoManager().cursor();
        dragKnob(*rack().synthelleView());
        if (!test::waitUntil([&] { return synthOf()->getParameter(kCutoff) > cutoff + 0.05; }, kStepSeconds))
            return "the stopped drag left the cutoff at " + std::to_string(synthOf()->getParameter(kCutoff));
        if (std::string failure = oneStep(stopped); !failure.empty()) return failure;
        undo();
        return cutoffBack(synthOf, cutoff, "the undo of the stopped drag");
    }

    /** One bar mixed down: its level overall and above 2 kHz; an error when it is silent. */
    std::string measure(const std::string& name, double& level, double& high) {
        const fs::path path = home_ / name;
        test::mixdownRange(path, 0, Project::sharedInstance().song().ticksPerBar());
        double rate = 0;
        const std::vector<float> left = test::readLeftChannel(path, rate);
        if (left.empty() || rate <= 0) return "the mixdown " + name + " wrote no sound";
        level = test::rmsOf(left);
        high = test::rmsAbove(left, rate, kHighBandHz);
        std::printf("%s: level %.5f, above %.0f Hz %.5f\n", name.c_str(), level, kHighBandHz, high);
        // A silent file has to fail here: in darkerMixdown() its zero above 2 kHz would otherwise
        // pass as a perfectly darkened sound.
        return level < 1e-3 ? "the mixdown " + name + " is silent" : std::string();
    }

    /** A held note on a saw with the filter open, mixed down before and after a downward drag. */
    std::string darkerMixdown() {
        Project& project = Project::sharedInstance();
        std::string failure;
        const uint16_t number = openSynthTrack(failure);
        if (!number) return failure;
        Song& song = project.song();
        auto region = std::make_shared<MidiRegion>();
        region->setPos(0);
        region->setLength(song.ticksPerBar());
        auto note = std::make_shared<MidiNote>();
        note->setPos(0);
        // In four-four time the note fills three of the bar's four beats, so it ends inside the
        // one bar that measure() mixes down.
        note->setLength(3 * song.ticksPerBeat());
        note->setKey(kSynthKey);
        note->setVelocity(100);
        region->addNote(std::move(note));
        const auto track = std::dynamic_pointer_cast<MidiTrack>(song.getTrackNumber(number));
        track->addRegion(region);
        track->calculateEventsAndNotify(true);
        // Keeps a longer song as it is and stretches a shorter one to two bars, so that the
        // measured bar lies well inside the song.
        song.setLength(std::max<uint32_t>(song.length(), 2 * song.ticksPerBar()));
        synthOn(number)->setParameter(kOscWave, kSawWave);
        synthOn(number)->setParameter(kCutoff, kBrightCutoff);
        project.saveInBackgroundWithUndoType(InstrRackView::kUndoTypeInstrument, number);
        SynthelleView& panel = *rack().synthelleView();
        if (!showPage(panel, 1)) return "the synth's second page did not scroll in";
        project.waitForBackgroundSaves();
        // The cutoff was set on the synth directly and not through the knob, so the panel is
        // brought up to date before the drag starts from it.
        platform::DispatchQueue::main().sync([&] { panel.updateForParam(kCutoff); });

        double level = 0, bright = 0, dark = 0;
        if (std::string silent = measure("bright.wav", level, bright); !silent.empty()) return silent;
        if (bright < kBrightHighShare * level)
            return "the open saw left only " + std::to_string(bright) + " above 2 kHz of " + std::to_string(level);
        const uint32_t beforeDrag = project.undoManager().cursor();
        dragKnob(panel, -12);
        if (!test::waitUntil([&] { return synthOn(number)->getParameter(kCutoff) < kBrightCutoff - 0.15; }, kStepSeconds))
            return "the downward drag left the cutoff at " + std::to_string(synthOn(number)->getParameter(kCutoff));
        if (std::string failure = oneStep(beforeDrag); !failure.empty()) return failure;
        std::printf("cutoff %s after the drag\n", synthOn(number)->getParameterValueString(kCutoff).c_str());
        if (std::string silent = measure("dark.wav", level, dark); !silent.empty()) return silent;
        // Compares the absolute levels above 2 kHz, not their share of the whole: with 0.02 before
        // the drag, up to 0.01 may remain. The second measure() has overwritten `level`, which
        // plays no part here.
        if (dark > 0.5 * bright)
            return "the lower cutoff left " + std::to_string(dark) + " above 2 kHz against " + std::to_string(bright);
        return {};
    }

    /** The reloaded track's synth reads the cutoff it had before the undone drag, and the undo's
        command has ended: until then the panel refuses a drag, as while the song is rebuilt. */
    template <typename SynthOf>
    std::string cutoffBack(const SynthOf& synthOf, double expected, const std::string& what) {
        Project& project = Project::sharedInstance();
        const auto near = [&] {
            Synthelle* synth = synthOf();
            return !project.loading() && !project.undoRedoActive() && synth &&
                   std::abs(synth->getParameter(kCutoff) - expected) < 1e-3;
        };
        if (test::waitUntil(near, kStepSeconds)) return {};
        // Fetched again for the message, as the wait may have run out because there was no synth
        // at all.
        Synthelle* synth = synthOf();
        return what + " left the cutoff at " + (synth ? std::to_string(synth->getParameter(kCutoff)) : "no synth") +
               " instead of " + std::to_string(expected);
    }

    /** Shows the synth's page `page` on the main thread and waits until it has scrolled in. */
    static bool showPage(SynthelleView& panel, int page) {
        // The pages lie side by side in one group that scrolls left: with a panel 800 points wide,
        // page 1 is in place when the group stands at x = -800.
        const double x = test::onMain([&] {
            panel.setPage(page);
            return -double(page) * panel.rootGroup()->size().width;
        });
        return test::waitUntil(
            [&] {
                // Both conditions are needed. A scroll that has not started yet is not animating
                // either, and only the position tells it from one that has finished. A page
                // already in place passes at once.
                return test::onMain([&] {
                    return !panel.groupGui()->areAnimationsActive() && panel.groupGui()->frame().origin.x == x;
                });
            },
            kStepSeconds);
    }

    /** Six moves of `step` points right and down (left and up when negative). */
    void dragKnob(SynthelleView& panel, double step = 8) {
        const CGPoint knob = test::onMain([&] { return centreOf(panel.knobFor(kCutoff)->getAbsoluteFrame()); });
        finger_.step(platform::TouchPhase::Began, knob);
        // Each point is reckoned from the start and not from the last move. With the default step
        // of 8 the finger ends 48 points away on both axes, and it is lifted at that same point,
        // so the release adds no movement.
        for (int i = 1; i <= 6; ++i) finger_.step(platform::TouchPhase::Moved, {knob.x + step * i, knob.y + step * i});
        finger_.step(platform::TouchPhase::Ended, {knob.x + 6 * step, knob.y + 6 * step});
    }

    /** Exactly one undo step after `before`. */
    std::string oneStep(uint32_t before) {
        // Checks the cursor twice: first it waits for the step to appear, then it lets the
        // background saves finish and looks again. From 5 the cursor must reach 6, and a second
        // step saved late would make it 7 and fail.
        Project& project = Project::sharedInstance();
        if (!test::waitUntil([&] { return project.undoManager().cursor() == before + 1; }, kStepSeconds))
            return "the drag is no undo step (cursor " + std::to_string(project.undoManager().cursor()) + " from " +
                   std::to_string(before) + ")";
        project.waitForBackgroundSaves();
        if (project.undoManager().cursor() != before + 1) return "the drag made more than one undo step";
        return {};
    }

    // Taps the tool bar's button and returns without waiting for the undo to end, so callers must
    // poll for its result. The cast to a reference throws if the tool bar is of another type.
    void undo() {
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui()->toolBarView());
        finger_.tap(centreOf(toolBar.btnUndo()->getAbsoluteFrame()));
    }

    AppDelegate& delegate_;
    fs::path home_;
    bool mixdownOnly_;
    // Null until addOrgan() has read its tone, and left null when only the mixdowns are run.
    std::shared_ptr<Instrument> organ_;
    test::SceneFinger finger_{7};
};

TEST(InstrPanelsEndToEnd, SonimoCategoryAndPadThenASynthKnobDragWithAutomationAndUndo) {
    testing::TempHome home;
    // EXPECT_EXIT runs the app in a child process, so its singletons start fresh for each test and
    // the script's verdict comes back as the exit code. `home` is declared outside the statement
    // and so outlives the child's run.
    EXPECT_EXIT(test::runHeadlessAppScript<InstrPanelsScript>("instrument panels script", home.path()),
                ::testing::ExitedWithCode(0), "");
}

TEST(InstrPanelsEndToEnd, ASynthCutoffDraggedDownWhileStoppedDarkensTheMixdown) {
    testing::TempHome home;
    // The final `true` is the script's `mixdownOnly`, which makes run() go straight to
    // darkerMixdown() without building the organ.
    EXPECT_EXIT(test::runHeadlessAppScript<InstrPanelsScript>("synth mixdown script", home.path(), true),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
