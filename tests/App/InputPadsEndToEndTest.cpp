// The headless app with the demo's sampler track played through the pads: the input panel's
// pads button shows them; a tap at a pad's centre sounds its key; note repeat at 1/16 with a
// pad held for a bar records a note on every sixteenth; chord button 1 held sounds its chord;
// the drum editor's change is an undo step that the tool bar's undo takes back.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "App/AppDelegate.h"
#include "App/FactoryContent.h"
#include "Model/Audio/Arpeggiator.h"
#include "Model/Audio/Sequencer.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/UndoManager.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Input/InputView.h"
#include "View/Input/PadDrumEditView.h"
#include "View/Input/PadView.h"
#include "View/MenuBars/MenuBarView.h"
#include "View/MenuBars/ToolBarView.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/InputEndToEndSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using test::centreOf;
using test::magnitudeAt;
using test::rmsOf;

// Drives the running app from a script thread by synthetic touches and judges each gesture by the
// track's voices, the captured audio, the recorded notes or the undo cursor. The steps run in a
// fixed order on one shared track and one finger, and each leaves the panel as the next expects
// it: pads showing, no voice sounding, saves finished. Screen positions are read on the main
// thread just before a touch, and every effect that arrives asynchronously is polled for with a
// time limit. The first step to fail ends the run with its message.
constexpr double kPadsLoadSeconds = 60, kPadsStepSeconds = 10;
// Equal-tempered pitches of keys 60, 64, 67 and 62. D belongs to neither the pad's note nor the
// chord, so its magnitude serves as the floor the wanted pitches are measured against.
constexpr double kPadsC = 261.6256, kPadsE = 329.6276, kPadsG = 391.9954, kPadsD = 293.6648;
// The sixteenth is an index into the note-repeat grid buttons, not a note length; the
// arpeggiator's grid is checked after the tap to prove the index picks 1/16.
constexpr uint8_t kPadsFirstKey = 60, kPadsSixteenth = 3;

class PadsScript {
public:
    explicit PadsScript(AppDelegate& delegate) : delegate_(delegate) {}

    std::string run() {
        // panel() dereferences gui() and inputView() unchecked, so nothing below may run before
        // this wait has seen both.
        if (!test::waitUntil([&] { return gui() && gui()->inputView() && Pixwell::sharedInstance().running(); },
                             kPadsLoadSeconds))
            return "the app did not finish loading";
        // An empty string means success. Order matters: the first step sets track_, which the
        // later ones dereference, and the chord step brings the pads back for the two after it.
        for (auto step : {&PadsScript::prepareDrumTrack, &PadsScript::showPads, &PadsScript::tapPad,
                          &PadsScript::holdChordButton, &PadsScript::recordRepeatedPad, &PadsScript::undoDrumEdit})
            if (std::string failure = (this->*step)(); !failure.empty()) return failure;
        return {};
    }

private:
    // Null until the view controller exists and reports itself initialized, which lets run() poll
    // it from the start.
    GuiController* gui() const {
        ViewController* controller = delegate_.viewController();
        return controller && controller->initialized() ? controller->guiController() : nullptr;
    }
    InputView& panel() const { return *gui()->inputView(); }
    PadView& pads() const { return *panel().padView(); }
    /** The centre of `node` in `group` of the panel, in scene pixels; read on the main thread,
        which lays the panel out. */
    template <typename Node, typename Group> CGPoint centreIn(const Node& node, const Group& group) const {
        // Adds two origins, the panel root's and the group's, to the node's own centre. With the
        // root at (0, 0), the group at (10, 40) and a 30 by 10 node at (20, 5), the result is (45,
        // 50). A node nested one group deeper would come out displaced.
        return test::onMain([&] {
            const CGPoint in = group->frame().origin, origin = panel().rootGroup()->frame().origin;
            return centreOf(node->frame(), {origin.x + in.x, origin.y + in.y});
        });
    }
    CGPoint menuPoint(PWNode* button) const { return centreIn(button, panel().groupMenu()); }
    CGPoint padPoint(uint8_t i) const { return centreIn(pads().groupPad(i), pads().rootGroup()); }
    /** The track's voices that play or wait to start. */
    size_t voices() const {
        return Sonnery::sharedInstance().player().getSourceIdsForTrackId(int32_t(track_->trackId()), -1, -1).size();
    }
    // Returns only what the device's thread appends during the sleep, so sound from before the
    // call is left out. At 44100 Hz, 0.3 s is about 13230 samples, arriving in periods of 256;
    // that is long enough for the Hann window to separate C from D, 32 Hz apart.
    std::vector<float> listen(double seconds) {
        const size_t from = capture_.mark();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return capture_.between(from, capture_.mark());
    }

    /** The demo's sampler track, selected, without its melody, its pads playing 60 upwards. */
    std::string prepareDrumTrack() {
        Project& project = Project::sharedInstance();
        if (!test::waitUntil([&] { return !project.loading(); }, kPadsLoadSeconds)) return "the project kept loading";
        const auto folder = FileManager::sharedInstance().tempDir() / "factory";
        std::filesystem::create_directories(folder);
        // Must not run on the main thread: the sampler's load waits for the main queue.
        const bool made = FactoryContent::addDemoMelody(project, folder);
        Song& song = project.song();
        // Track numbers start at 1. The cast yields null for other kinds of track, so the loop
        // stops at the first MIDI track.
        for (uint16_t n = 1; n <= song.getTrackCount() && !track_; ++n)
            track_ = std::dynamic_pointer_cast<MidiTrack>(song.getTrackNumber(n));
        if (!made || !track_ || !track_->instr()) return "the demo's sampler track could not be made";
        TrackTemplate::RegionList all;
        {
            // The list is copied under the lock and the guard is released before the deletion,
            // which then works from a copy and not from the list it changes.
            platform::MonitorGuard regions(track_->regionsLock());
            all = track_->regions();
        }
        // The track has to be empty: recordRepeatedPad takes any region with notes for the
        // recording, and leftover melody would also sound in the captured audio.
        track_->deleteRegions(all);
        track_->calculateEventsAndNotify(true);
        std::vector<uint8_t> keys;
        // Pad i plays key 60 + i, so pad 0 is middle C, the pitch tapPad listens for.
        for (uint8_t i = 0; i < PadView::kPadCount; ++i)
            keys.push_back(uint8_t(kPadsFirstKey + i));
        track_->setDrumPadsFromArray(keys);
        track_->instr()->setType(Instrument::kDrumSampler);
        {
            platform::MonitorGuard guard(track_->chordButtonsLock());
            // C, E and G, matching the three frequencies holdChordButton measures.
            track_->chordButtons()[0] = {60, 64, 67};
        }
        TrackMediator::selectTrack(track_);
        Keyboard::sharedInstance().setVelocityEnabled(true);
        project.save();
        project.waitForBackgroundSaves();
        return {};
    }

    std::string showPads() {
        auto& menuBar = dynamic_cast<MenuBarView&>(*gui()->menuBarView());
        finger_.tap(test::onMain([&] { return centreOf(menuBar.btnKeys()->frame(), menuBar.rootGroup()->frame().origin); }));
        // Waits for the slide to finish as well, since touch points are computed from the current
        // frames and would miss their targets on a moving panel.
        if (!test::waitUntil([&] { return panel().visible() && !panel().rootGroup()->areAnimationsActive(); },
                             kPadsStepSeconds))
            return "the menu bar's keyboard button did not open the input panel";
        finger_.tap(menuPoint(panel().btnPads()));
        if (!test::waitUntil([&] { return pads().visible() && !pads().chordMode(); }, kPadsStepSeconds))
            return "the panel's pads button did not show the drum pads";
        return {};
    }

    std::string tapPad() {
        finger_.step(platform::TouchPhase::Began, padPoint(0));
        // Listening starts only once a voice exists, so the delay between touch and sound does not
        // eat into the 0.3 s.
        if (!test::waitUntil([&] { return voices() > 0; }, kPadsStepSeconds)) return "the tapped pad started no voice";
        const std::vector<float> held = listen(0.3);
        finger_.step(platform::TouchPhase::Ended, padPoint(0));
        // Has to come before the pitch comparison, which silence would pass: 0 < 4 * 0 is false.
        if (rmsOf(held) < 1e-3) return "the tapped pad sounds nothing";
        const double rate = capture_.rate();
        if (magnitudeAt(held, kPadsC, rate) < 4 * magnitudeAt(held, kPadsD, rate))
            return "the tapped pad does not sound its key, middle C";
        // The chord step counts voices from zero, so this one must have died away first.
        if (!test::waitUntil([&] { return voices() == 0; }, kPadsStepSeconds)) return "the tapped pad kept sounding";
        return {};
    }

    std::string holdChordButton() {
        finger_.tap(menuPoint(panel().btnKeys()));
        if (!test::waitUntil([&] { return panel().groupChordBtns()->visible(); }, kPadsStepSeconds))
            return "the keys button did not bring the chord buttons";
        const CGPoint button = menuPoint(panel().btnChord(0));
        finger_.step(platform::TouchPhase::Began, button);
        // One voice for each of the chord's three keys.
        if (!test::waitUntil([&] { return voices() >= 3; }, kPadsStepSeconds))
            return "chord button 1 did not start three voices";
        const std::vector<float> held = listen(0.3);
        finger_.step(platform::TouchPhase::Ended, button);
        const double rate = capture_.rate();
        const double c = magnitudeAt(held, kPadsC, rate), e = magnitudeAt(held, kPadsE, rate),
                     g = magnitudeAt(held, kPadsG, rate), d = magnitudeAt(held, kPadsD, rate);
        // Each chord note is compared with D separately, so a single loud note cannot make up for
        // a missing one.
        if (c < 3 * d || e < 3 * d || g < 3 * d) return "chord button 1 does not sound C, E and G together";
        if (!test::waitUntil([&] { return voices() == 0; }, kPadsStepSeconds)) return "chord button 1 kept sounding";
        // The next two steps touch the pads and their edit button, which have to be showing again.
        finger_.tap(menuPoint(panel().btnPads()));
        if (!test::waitUntil([&] { return pads().visible(); }, kPadsStepSeconds)) return "the pads did not come back";
        return {};
    }

    std::string recordRepeatedPad() {
        finger_.tap(menuPoint(panel().btnNoteRepeat()));
        if (!test::waitUntil([&] { return panel().noteRepeatVisible() && !panel().areAnimationsActive(); },
                             kPadsStepSeconds))
            return "the note-repeat group did not slide in";
        finger_.tap(centreIn(panel().noteRepeatGridBtn(kPadsSixteenth), panel().groupNoteRepeat()));
        Song& song = Project::sharedInstance().song();
        const auto arp = track_->arpeggiator();
        // The grid is in ticks: at 480 ticks per beat, for example, 1/16 is 120.
        if (!arp || !arp->enabled() || arp->grid() != song.ticksPerBeat() / 4) return "1/16 did not start note repeat";
        Sequencer& sequencer = Sequencer::sharedInstance();
        Project& project = Project::sharedInstance();
        // A save still under way could move the cursor after it is read and pass for the
        // recording's undo step.
        project.waitForBackgroundSaves();
        const uint32_t saved = project.undoManager().cursor();
        track_->setArmed(true);
        sequencer.setRecording(true);
        // The pad must go down after the count-in, when the sequencer is really recording.
        if (!test::waitUntil([&] { return sequencer.playing() && !sequencer.precounting(); }, kPadsStepSeconds))
            return "the recording did not start";
        // Seconds per beat times beats per bar: at tempo 120 with a signature of 4, 0.5 * 4 = 2 s.
        const double bar = 60.0 / song.tempo() * song.signature();
        finger_.step(platform::TouchPhase::Began, padPoint(0));
        std::this_thread::sleep_for(std::chrono::duration<double>(bar));
        finger_.step(platform::TouchPhase::Ended, padPoint(0));
        sequencer.setPlaying(false);
        std::shared_ptr<MidiRegion> recorded;
        // Polled after the stop until a region with notes appears; the match is kept in recorded
        // for the checks below.
        const auto found = [&] {
            platform::MonitorGuard regions(track_->regionsLock());
            for (const auto& region : track_->regions())
                if (auto midi = std::dynamic_pointer_cast<MidiRegion>(region); midi && !midi->notes().empty())
                    recorded = midi;
            return recorded != nullptr;
        };
        if (!test::waitUntil(found, kPadsStepSeconds)) return "no region holds the repeated pad";
        // The set sorts the start positions and merges equal ones, so notes starting together
        // count as one step.
        std::set<uint32_t> starts;
        for (const auto& note : recorded->notes())
            starts.insert(note->pos());
        // A bar of four beats has 16 sixteenths. The hold is timed by a sleep, so up to four may
        // be lost at its edges, but the spacing check below allows no gap between those recorded.
        if (starts.size() < 12) return "a held bar recorded " + std::to_string(starts.size()) + " steps, not about 16";
        const uint32_t step = song.ticksPerBeat() / 4;
        // With a step of 120, starts 0, 120, 240 pass, while 0, 120, 360 fail on the difference of
        // 240. At least 12 entries exist here, so std::next is valid.
        for (auto it = std::next(starts.begin()); it != starts.end(); ++it)
            if (*it - *std::prev(it) != step) return "the repeated notes are not a sixteenth apart";
        // The recording is kept as an undo step in the background.
        if (!test::waitUntil([&] { return project.undoManager().cursor() != saved; }, kPadsStepSeconds))
            return "the recording left no undo step";
        // Its project file is written after the step is kept; the drum edit must come later.
        if (!test::waitForTheHistory(kPadsStepSeconds)) return "the recording's save did not end";
        project.waitForBackgroundSaves();
        track_->setArmed(false);
        finger_.tap(menuPoint(panel().btnNoteRepeat())); // hiding the group ends note repeat
        return {};
    }

    std::string undoDrumEdit() {
        Project& project = Project::sharedInstance();
        // The same point is tapped twice: first to open the editor, then to close it.
        const CGPoint edit = centreIn(pads().btnEdit(), pads().rootGroup());
        finger_.tap(edit);
        // The editor shows and lists its rows in one step on the main thread: both are read there.
        PadDrumEditView& editor = *pads().drumPadEditPopup();
        if (!test::waitUntil([&] { return test::onMain([&] { return editor.visible(); }); }, kPadsStepSeconds))
            return "the edit button did not open the drum editor";
        // Rows are looked up by MIDI key, here 80.
        const std::shared_ptr<PWListRow> row =
            test::onMain([&] { return editor.sampleList()->getRowWithId(int64_t(kPadsFirstKey + 20)); });
        if (!row) return "the drum editor lists no row for the new key";
        project.waitForBackgroundSaves();
        // Read before the row is chosen, so choosing and closing together must add exactly one
        // step.
        const uint32_t before = project.undoManager().cursor();
        editor.selectSampleListRow(row);
        // Pad 0 moves from key 60 to 80 as soon as the row is selected, before the editor closes.
        if (track_->getKeyOfDrumPadAtIndex(0) != kPadsFirstKey + 20) return "the row did not give the pad its key";
        finger_.tap(edit);
        if (!test::waitUntil([&] { return project.undoManager().cursor() == before + 1; }, kPadsStepSeconds))
            return "closing the drum editor stored no undo step";
        project.waitForBackgroundSaves(); // the step is kept before the project file is written
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui()->toolBarView());
        // The absolute frame already includes the parents' origins, so centreOf gets no offset.
        finger_.tap(centreOf(toolBar.btnUndo()->getAbsoluteFrame()));
        toolBar.waitForCommands();
        // The undo takes the step back. The reloaded pad's key is not compared: the step's
        // file holds the new key already, which the project's saving must answer.
        if (!test::waitUntil([&] { return !project.loading() && project.undoManager().cursor() == before; },
                             kPadsStepSeconds))
            return "the tool bar's undo did not take the pad layout step back";
        return {};
    }

    AppDelegate& delegate_;
    // Its constructor makes the manual device the default and starts the thread that runs it, so
    // audio flows from the script's construction on; its destructor stops and joins that thread.
    test::OutputCapture capture_;
    // The only finger, so each touch has to be lifted before the next one begins.
    test::SceneFinger finger_{1};
    // Null until prepareDrumTrack finds the track.
    std::shared_ptr<MidiTrack> track_;
};

TEST(InputPadsEndToEnd, PadsNoteRepeatChordButtonsAndTheDrumEditorOnTheDemosSamplerTrack) {
    testing::TempHome home;
    // The script runs in a child process, which keeps the app's singletons and the replaced audio
    // device out of other tests. Success is exit code 0; the empty pattern accepts any error
    // output.
    EXPECT_EXIT(test::runHeadlessAppScript<PadsScript>("input pads script"), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
