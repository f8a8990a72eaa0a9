// The headless app with the demo's sampler track played through the input panel: the menu
// bar's keyboard button opens the panel, a touch on a key sounds that key's pitch in the
// engine's output (captured from a device the test drives) until the lift, a pitch-wheel
// drag bends it, and three keys played while the armed track records become the notes of a
// new region in one undo step.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "App/FactoryContent.h"
#include "Model/Audio/Sequencer.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/UndoManager.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Input/InputView.h"
#include "View/Input/KeyboardView.h"
#include "View/MenuBars/MenuBarView.h"
#include "platform/AudioDevice.h"
#include "platform/Dispatch.h"
#include "platform/ManualAudioDevice.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/InputEndToEndSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Clock = std::chrono::steady_clock;
using RegionList = TrackTemplate::RegionList;
using test::centreOf;
using test::magnitudeAt;
using test::OutputCapture;
using test::rmsOf;

constexpr double kInputLoadSeconds = 60, kInputStepSeconds = 10;
constexpr double kMiddleC = 261.6256, kD = 293.6648, kB = 246.9417;
constexpr uint8_t kMiddleCPosition = 60 - Keyboard::kFirstMidiKey;
/** A track bent this far or more is at the wheel's top (1, short of the 14-bit value's last step). */
constexpr float kFullBend = 0.99f;
/** How long each recorded key is held. */
constexpr auto kRecordedNoteLength = std::chrono::milliseconds(150);

class InputScript {
public:
    explicit InputScript(AppDelegate& delegate) : delegate_(delegate) {}

    std::string run() {
        if (!test::waitUntil([&] { return gui() && gui()->inputView() && Pixwell::sharedInstance().running(); },
                             kInputLoadSeconds))
            return "the app did not finish loading";
        if (std::string failure = prepareSamplerTrack(); !failure.empty()) return failure;
        if (std::string failure = openPanel(); !failure.empty()) return failure;
        if (std::string failure = playAndBend(); !failure.empty()) return failure;
        return recordThreeKeys();
    }

private:
    GuiController* gui() const {
        ViewController* controller = delegate_.viewController();
        return controller && controller->initialized() ? controller->guiController() : nullptr;
    }
    InputView& panel() const { return *gui()->inputView(); }
    /** Main thread. */
    CGPoint panelOrigin() const { return panel().rootGroup()->frame().origin; }

    /** The demo's sampler instrument on the first MIDI track, which is selected, without its melody. */
    std::string prepareSamplerTrack() {
        Project& project = Project::sharedInstance();
        if (!test::waitUntil([&] { return !project.loading(); }, kInputLoadSeconds)) return "the project kept loading";
        const auto folder = FileManager::sharedInstance().tempDir() / "factory";
        std::filesystem::create_directories(folder);
        // Off the main thread, as the demo run makes it: the sampler's load waits for the main queue.
        const bool made = FactoryContent::addDemoMelody(project, folder);
        // Not on the main thread: the render thread may wait for the main queue while holding
        // the GL lock that a holder of the regions' lock waits for.
        Song& song = project.song();
        for (uint16_t n = 1; n <= song.getTrackCount() && !track_; ++n)
            track_ = std::dynamic_pointer_cast<MidiTrack>(song.getTrackNumber(n));
        if (track_) {
            RegionList all;
            {
                platform::MonitorGuard regions(track_->regionsLock());
                all = track_->regions();
            }
            track_->deleteRegions(all);
            track_->calculateEventsAndNotify(true);
            TrackMediator::selectTrack(track_);
        }
        if (!made || !track_ || !track_->instr()) return "the demo's sampler track could not be made";
        if (track_->instr()->type() != Instrument::kSampler) return "the demo's instrument is no sampler";
        project.save();
        project.waitForBackgroundSaves();
        return {};
    }

    std::string openPanel() {
        auto& menuBar = dynamic_cast<MenuBarView&>(*gui()->menuBarView());
        finger_.tap(test::onMain([&] { return centreOf(menuBar.btnKeys()->frame(), menuBar.rootGroup()->frame().origin); }));
        if (!test::waitUntil([&] { return panel().visible() && !panel().rootGroup()->areAnimationsActive(); },
                             kInputStepSeconds))
            return "the menu bar's keyboard button did not open the input panel";
        if (test::onMain([&] { return panel().rootGroup()->frame().origin.y; }) != 0)
            return "the panel did not come to rest at the bottom";
        test::onMain([&] {
            panel().keyboardView()->scrollToKey(kMiddleCPosition - 6, false);
            return true;
        });
        return {};
    }

    /** A point on the lower part of keyboard position `position`, in scene pixels; read on the
        main thread, which lays the keyboard out. */
    CGPoint keyPoint(uint8_t position) const {
        return test::onMain([&] {
            KeyboardView& keyboard = *panel().keyboardView();
            const CGRect area = keyboard.rootGroup()->frame();
            double first = -1, last = -1;
            for (double x = 0; x < area.size.width; x += 1)
                if (keyboard.getKeyIndexFromPoint({x, 20}) == position) {
                    if (first < 0) first = x;
                    last = x;
                }
            const CGPoint origin = panelOrigin();
            return CGPoint{origin.x + area.origin.x + (first + last) / 2, origin.y + area.origin.y + 20};
        });
    }

    /** A voice of the track plays or waits to start. */
    bool sounding() const {
        return Sonnery::sharedInstance().player().isSourcePlayingWithTrackId(int32_t(track_->trackId()), -1, -1, -1);
    }

    std::vector<float> listen(double seconds) {
        const size_t from = capture_.mark();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return capture_.between(from, capture_.mark());
    }

    std::string playAndBend() {
        const CGPoint key = keyPoint(kMiddleCPosition);
        finger_.step(platform::TouchPhase::Began, key);
        if (!test::waitUntil([&] { return sounding(); }, kInputStepSeconds)) return "the touched key started no voice";
        const std::vector<float> held = listen(0.3);
        const double rate = capture_.rate();
        if (rmsOf(held) < 1e-3) return "the touched key sounds nothing";
        const double c = magnitudeAt(held, kMiddleC, rate);
        if (c < 4 * magnitudeAt(held, kD, rate) || c < 4 * magnitudeAt(held, kB, rate))
            return "the touched key does not sound at middle C";

        // A second finger bends the held note up a whole tone at the wheel's top.
        const CGRect wheel = test::onMain([&] { return panel().pitchWheelRect(); });
        const CGPoint origin = test::onMain([&] { return panelOrigin(); });
        const CGPoint middle = centreOf(wheel, origin);
        const CGPoint top{middle.x, origin.y + wheel.origin.y + wheel.size.height};
        wheelFinger_.step(platform::TouchPhase::Began, middle);
        wheelFinger_.step(platform::TouchPhase::Moved, {middle.x, (middle.y + top.y) / 2});
        wheelFinger_.step(platform::TouchPhase::Moved, top);
        if (!test::waitUntil([&] { return track_->pitchbend() > kFullBend; }, kInputStepSeconds))
            return "the pitch wheel at its top did not bend the track fully";
        const std::vector<float> bent = listen(0.3);
        if (magnitudeAt(bent, kD, rate) < 2 * magnitudeAt(bent, kMiddleC, rate))
            return "the pitch wheel did not bend the held key up";
        wheelFinger_.step(platform::TouchPhase::Ended, top);
        if (!test::waitUntil([&] { return track_->pitchbend() == 0; }, kInputStepSeconds))
            return "the pitch wheel did not spring back";

        const double before = rmsOf(listen(0.1));
        finger_.step(platform::TouchPhase::Ended, key);
        test::waitUntil([&] { return !sounding(); }, kInputStepSeconds);
        const double after = rmsOf(listen(0.2));
        if (after > 0.25 * before) return "the key kept sounding after the lift";
        return {};
    }

    size_t midiRegionCount() const {
        platform::MonitorGuard regions(track_->regionsLock());
        return track_->regions().size();
    }

    std::string recordThreeKeys() {
        Project& project = Project::sharedInstance();
        project.waitForBackgroundSaves();
        const uint32_t saved = project.undoManager().cursor();
        const size_t regionsBefore = midiRegionCount();
        Sequencer& sequencer = Sequencer::sharedInstance();
        // As the tool bar does, on a thread other than the main one.
        track_->setArmed(true);
        sequencer.setRecording(true);
        if (!test::waitUntil([&] { return sequencer.playing() && !sequencer.precounting(); }, kInputStepSeconds))
            return "the recording did not start";
        for (uint8_t position : {kMiddleCPosition, uint8_t(kMiddleCPosition + 2), uint8_t(kMiddleCPosition + 4)}) {
            const CGPoint key = keyPoint(position);
            finger_.step(platform::TouchPhase::Began, key);
            std::this_thread::sleep_for(kRecordedNoteLength);
            finger_.step(platform::TouchPhase::Ended, key);
        }
        sequencer.setPlaying(false); // ends the recording, kept as an undo step
        std::shared_ptr<MidiRegion> recorded;
        const auto found = [&] {
            platform::MonitorGuard regions(track_->regionsLock());
            for (const auto& region : track_->regions())
                if (auto midi = std::dynamic_pointer_cast<MidiRegion>(region); midi && !midi->notes().empty())
                    recorded = midi;
            return recorded && track_->regions().size() == regionsBefore + 1;
        };
        if (!test::waitUntil(found, kInputStepSeconds)) return "no new region holds the played keys";
        if (recorded->notes().size() != 3)
            return "the new region holds " + std::to_string(recorded->notes().size()) + " notes, not 3";
        // The recording is kept as an undo step in the background; nothing may follow it.
        if (!test::waitUntil([&] { return project.undoManager().cursor() != saved; }, kInputStepSeconds))
            return "the recording left no undo step";
        if (!test::waitForTheHistory(kInputStepSeconds)) return "the recording's save did not end";
        project.waitForBackgroundSaves();
        if (project.undoManager().cursor() != saved + 1) return "the recording is not one undo step";
        return {};
    }

    AppDelegate& delegate_;
    OutputCapture capture_;
    test::SceneFinger finger_{1};
    test::SceneFinger wheelFinger_{2};
    std::shared_ptr<MidiTrack> track_;
};

TEST(InputEndToEnd, TheKeyboardPlaysBendsAndRecordsTheDemosSamplerTrack) {
    testing::TempHome home;
    EXPECT_EXIT(test::runHeadlessAppScript<InputScript>("input panel script"), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
