// The headless app with a click loop through a stereo delay and a compressor in an audio
// track's first two insert slots: the rack opens on the delay, a tap on its sync switch and a
// drag of its time knob by injected touches make the mixdown's echo follow the click by the
// note value the panel reads at the song's tempo, the tool bar's undo brings the free time
// back, and while the song plays the compressor panel's meters move and after the stop they
// come to rest at the end of the cool-down.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikStereoDelay.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Effects/EffectCompressorView.h"
#include "View/Effects/EffectNoteValues.h"
#include "View/Effects/EffectRackView.h"
#include "View/Effects/EffectStereoDelayView.h"
#include "View/MenuBars/ToolBarView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "tests/App/EffectEndToEndSupport.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;

// Builds a sound file whose echo can be timed, plays it through the app and compares what the
// mixdown holds with what the panel says. The script first imports the loop and keeps the ids of
// both effects, because an undo replaces the effect objects and later steps have to look them up
// again. One mixdown check then runs on the free, the synced and the restored time, each into its
// own file. Steps report failure as text and success as an empty string, so run() ends at the
// first text it gets. The compressor's meters are watched last, on the same song.
constexpr double kEchoLoadSeconds = 60;
constexpr double kEchoStepSeconds = 20;
constexpr double kEchoIdleSeconds = 60;
constexpr uint32_t kClickRate = 44100;
/** A bar of clicks at 120 bpm, then a bar of steady tone for the meters. */
constexpr uint32_t kClickFrames = 4 * kClickRate;
// At 120 bpm in four-four time the tone starts with the second bar, so a mixdown of the first bar
// holds only the clicks and their echoes.
constexpr uint32_t kToneStart = 2 * kClickRate;
/** Clicks at 0.1 s and 1.1 s, one millisecond long. */
constexpr uint32_t kClickStarts[] = {kClickRate / 10, kClickRate * 11 / 10};
// Integer division makes this 44 frames. The click has to stay shorter than the 10 ms that
// firstEchoLag skips, or its own end would be measured as an echo.
constexpr uint32_t kClickLength = kClickRate / 1000;
constexpr double kEchoLagTolerance = 0.003;

// The point is in scene coordinates, as getAbsoluteFrame gives them and the finger takes them.
CGPoint echoMiddle(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** Two seconds of clicks, then two of a 440 Hz tone; 16-bit stereo. */
fs::path writeClickLoop(const fs::path& path) {
    // Left and right alternate, so frame i sits at 2 * i and 2 * i + 1. The zero fill leaves
    // silence after each click, in which an echo stands alone.
    std::vector<int16_t> data(size_t(kClickFrames) * 2, 0);
    for (const uint32_t start : kClickStarts)
        for (uint32_t i = start; i < start + kClickLength; ++i)
            data[2 * i] = data[2 * i + 1] = 26000;
    // 16000 of 32768 is about 0.49 of full scale. The tone has no gaps, so polling during playback
    // can catch the meter bars away from zero.
    for (uint32_t i = kToneStart; i < kClickFrames; ++i)
        data[2 * i] = data[2 * i + 1] = int16_t(16000 * std::sin(2 * M_PI * 440 * i / kClickRate));
    return test::writeStereoWav16(path, data, kClickRate);
}

/** Seconds from the first click's onset to its first echo's onset (half the echo's peak),
    looked for up to 0.9 s after the click; negative when either is missing. */
double firstEchoLag(const std::vector<double>& left, double rate) {
    const auto loud = [&](size_t i, double level) { return std::fabs(left[i]) >= level; };
    size_t click = 0;
    while (click < left.size() && !loud(click, 0.3))
        ++click;
    if (click == left.size()) return -1;
    // The search skips the click itself and ends before the second click, which follows 1 s after
    // the first. With the click at frame 4410 and 44100 Hz it covers about frames 4851 to 44100; a
    // shorter file cuts the range or leaves it empty, which ends in -1.
    const size_t from = click + size_t(0.01 * rate), to = std::min(left.size(), click + size_t(0.9 * rate));
    double peak = 0;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::fabs(left[i]));
    // The peak is needed before the onset can be found: with a peak of 0.2 the echo begins at the
    // first sample of 0.1 or more, whatever level the delay gives it. A peak under 0.02 counts as
    // no echo.
    if (peak < 0.02) return -1;
    for (size_t i = from; i < to; ++i)
        if (loud(i, peak / 2)) return double(i - click) / rate;
    return -1;
}

/** The seconds a time reading stands for at a tempo: a note value or "376 ms" / "1.005 s". */
double secondsOfReading(const std::string& text, float tempo) {
    // Note values are compared first, because a text such as "1/8" would also pass the scan below,
    // as 1 with the unit "/8", and come out as one second. A value of one quarter note at 120 bpm
    // gives 1 * 60 / 120 = 0.5 s.
    for (int i = 1; i <= EffectNoteValues::kCount; ++i)
        if (EffectNoteValues::label(i) == text) return EffectNoteValues::quarterNotes(i) * 60.0 / tempo;
    double value = 0;
    char unit[8] = {};
    // Both a number and a unit are required, otherwise the answer is -1, which expectEchoAfter
    // rejects. The width of 7 leaves room for the terminating zero in the eight characters of
    // unit.
    if (std::sscanf(text.c_str(), "%lf %7s", &value, unit) != 2) return -1;
    return std::string(unit) == "ms" ? value / 1000 : value;
}

// run() is meant for one call, since it adds the loop and both effects to the song.
class EffectDelayScript {
public:
    explicit EffectDelayScript(AppDelegate& delegate, fs::path home)
        : delegate_(delegate), home_(std::move(home)), finger_(11) {}

    std::string run() {
        // This wait also covers the pointers dereferenced next: effectRackLoaded answers true only
        // once the controller, the rack and the tool bar exist.
        if (!test::waitUntil([this] { return test::effectRackLoaded(delegate_); }, kEchoLoadSeconds))
            return "the app did not finish loading";
        GuiController& gui = *delegate_.viewController()->guiController();
        EffectRackView& rack = *gui.effectRackView();
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui.toolBarView());
        Project& project = Project::sharedInstance();
        // Has to come before a panel is opened, because it sets the target ids the rack is opened
        // with.
        if (std::string failure = addClicksThroughDelay(project); !failure.empty()) return failure;

        auto* panel = test::showEffectPanel<EffectStereoDelayView>(rack, delayTarget_, kEchoStepSeconds);
        if (!panel) return "the rack shows no stereo delay panel";
        // Kept as text, since the panel must show exactly this reading again after the undos.
        const std::string freeReading = panel->timeValueLabel()->getText();
        if (std::string failure = expectEchoAfter(freeReading, "free.wav"); !failure.empty()) return failure;

        // Read after the import has been saved as its own step, so only the tap and the drag count
        // from here.
        const uint32_t before = project.undoManager().cursor();
        finger_.tap(echoMiddle(panel->syncBtn()->getAbsoluteFrame()));
        // The drag waits for the switch to take effect, so that it moves a synced time and makes a
        // separate undo step.
        if (!test::waitUntil([&] { return delay().sync(); }, kEchoStepSeconds)) return "the sync switch did nothing";
        const CGPoint knob = echoMiddle(panel->timeKnob()->getAbsoluteFrame());
        finger_.step(platform::TouchPhase::Began, knob);
        // Scene y grows upwards, so this drags the knob down, by 72 in six moves of 12. The
        // release repeats the last position and adds no movement.
        for (int step = 1; step <= 6; ++step)
            finger_.step(platform::TouchPhase::Moved, {knob.x, knob.y - 12.0 * step});
        finger_.step(platform::TouchPhase::Ended, {knob.x, knob.y - 72});
        if (!test::waitUntil([&] { return project.undoManager().cursor() == before + 2; }, kEchoStepSeconds))
            return "the switch and the drag are not two undo steps";
        if (!(delay().time() < 0.5f)) return "the drag did not shorten the time: " + std::to_string(delay().time());
        std::string syncedReading;
        // The label is polled until it holds a slash, which tells a note value from a reading in
        // ms or s. The last text polled goes on to the mixdown check and the closing printout.
        test::waitUntil(
            [&] {
                syncedReading = panel->timeValueLabel()->getText();
                return syncedReading.find('/') != std::string::npos;
            },
            kEchoStepSeconds);
        if (std::string failure = expectEchoAfter(syncedReading, "synced.wav"); !failure.empty()) return failure;

        // Steps come back in reverse order: the first undo takes back the drag, the second the
        // switch. The import is an older step and stays, so the delay is still in its slot.
        for (int undo = 0; undo < 2; ++undo)
            if (std::string failure = test::undoFromToolBar(finger_, toolBar, kEchoStepSeconds);
                !failure.empty())
                return "undo " + std::to_string(undo) + ": " + failure;
        // The undo has reloaded the project: its effects and the rack's panel are new ones.
        if (!test::waitUntil([&] { return !delay().sync() && std::fabs(delay().time() - 0.5f) < 1e-6f; },
                             kEchoStepSeconds))
            return "the undo left sync " + std::to_string(delay().sync()) + " and time " +
                   std::to_string(delay().time());
        // The panel pointer is fetched again because the old one belongs to the panel from before
        // the reload. The last argument lets the rack reopen by itself; it is only asked to open
        // if it has not become visible in time.
        panel = test::showEffectPanel<EffectStereoDelayView>(rack, delayTarget_, kEchoStepSeconds, false);
        if (!panel || !test::waitUntil([&] { return panel->timeValueLabel()->getText() == freeReading; },
                                       kEchoStepSeconds))
            return "after the undo the panel does not read " + freeReading;
        if (std::string failure = expectEchoAfter(freeReading, "undone.wav"); !failure.empty()) return failure;
        std::fprintf(stderr, "stereo delay readings: %s, %s\n", freeReading.c_str(), syncedReading.c_str());
        return watchCompressorMeters(rack);
    }

private:
    std::string addClicksThroughDelay(Project& project) {
        const fs::path loop = writeClickLoop(home_ / "Click Loop.wav");
        Song& song = project.song();
        const std::shared_ptr<TrackTemplate> track = test::importOntoAudioTrack(project, loop);
        if (!track || !track->bus()) return "the click loop found no audio track";
        auto delay = std::make_shared<SNDravikStereoDelay>();
        delay->setSync(false);
        // Later checks depend on this value: the drag has to bring the time below 0.5, and the
        // undos have to restore it to within 1e-6.
        delay->setTime(0.5f);
        delay->setFeedback(0.1f);
        delay->setDamp(1.0f);
        delay->setBalance(0.5f);
        EffectMediator::addEffect(delay, 0, track->bus().get(), true);
        EffectMediator::setEffect(delay.get(), true);
        auto compressor = std::make_shared<SNDravikCompressor>();
        compressor->setThreshold(0.1f);
        compressor->setRatio(1.0f);
        EffectMediator::addEffect(compressor, 1, track->bus().get(), true);
        EffectMediator::setEffect(compressor.get(), true);
        // Ids are kept instead of pointers, because they still find the effects after a reload has
        // replaced the objects.
        delayTarget_ = EffectMediator::getTargetId(delay.get());
        compressorTarget_ = EffectMediator::getTargetId(compressor.get());
        // The song is lengthened to four bars if it is shorter, and never cut.
        song.setLength(std::max<uint32_t>(song.length(), 4 * song.ticksPerBar()));
        // Saving comes last, so that the import, both effects and the new length form one step
        // which the later undos do not reach.
        return test::saveImportAsUndoStep(project, *track, kEchoStepSeconds);
    }

    /** The delay in the first slot (a new one after each reload of the project). */
    const SNDravikStereoDelay& delay() const {
        // Stands in when the lookup finds no stereo delay, so that a polling condition can read
        // values at any time. Callers ask for delay() anew at each poll and so follow a replaced
        // effect.
        static const SNDravikStereoDelay none;
        const auto shown =
            std::dynamic_pointer_cast<SNDravikStereoDelay>(EffectMediator::getEffectWithTargetId(delayTarget_));
        return shown ? *shown : none;
    }

    /** Opens the rack (or switches it) on a target, unless it shows it already, and answers
        its panel once shown. */
    std::string expectEchoAfter(const std::string& reading, const std::string& name) {
        // The tempo is read from the project at each call and turns the reading into seconds. The
        // song's first bar is then mixed down, and the echo measured in it has to lie within 3 ms
        // of that time.
        const float tempo = Project::sharedInstance().song().tempo();
        const double expected = secondsOfReading(reading, tempo);
        // The mixdown must not start on a song that is still being rebuilt, for instance after an
        // undo, or it could render an earlier state.
        if (!test::waitForTheSongRebuilt()) return "the song was still being rebuilt before " + name;
        Mixdown& mixdown = Mixdown::sharedInstance();
        mixdown.setPath((home_ / name).string());
        // Mixdown is a shared object, so its settings are all made again before each start.
        // Without normalizing, the levels keep the scale that the fixed thresholds in firstEchoLag
        // expect.
        mixdown.setRangeEnabled(true);
        mixdown.setRangeStartTick(0);
        mixdown.setRangeEndTick(Project::sharedInstance().song().ticksPerBar());
        mixdown.setTailEnabled(false);
        mixdown.setNormalize(false);
        mixdown.start();
        // A short mixdown may have ended before running() is asked, so an existing file also
        // counts as started. This relies on a new file name for each call.
        if (!mixdown.running() && !fs::exists(mixdown.path())) return "the mixdown " + name + " did not start";
        test::waitUntil([&] { return !mixdown.running(); }, 120);
        double rate = 0;
        const std::vector<double> left = test::readFirstChannel(mixdown.path(), rate);
        const double lag = firstEchoLag(left, rate);
        // The test for expected <= 0 is needed because both helpers answer -1 on failure: an
        // unreadable text and a missing echo would otherwise differ by 0 and pass.
        if (expected <= 0 || std::fabs(lag - expected) > kEchoLagTolerance) {
            double peak = 0;
            size_t at = 0;
            for (size_t i = 0; i < left.size(); ++i)
                if (std::fabs(left[i]) > peak) peak = std::fabs(left[i]), at = i;
            return name + ": the echo lags " + std::to_string(lag) + " s where the panel reads " + reading + " (" +
                   std::to_string(expected) + " s at " + std::to_string(tempo) + " bpm); the loudest of " +
                   std::to_string(left.size()) + " frames at " + std::to_string(rate) + " Hz is " +
                   std::to_string(peak) + " at " + std::to_string(at);
        }
        return {};
    }

    std::string watchCompressorMeters(EffectRackView& rack) {
        auto* panel = test::showEffectPanel<EffectCompressorView>(rack, compressorTarget_, kEchoStepSeconds);
        if (!panel) return "the rack shows no compressor panel";
        // Atomic, because the script's thread polls the count while the handler raises it from
        // elsewhere. Observing starts before playback, so no end of a cool-down is missed.
        std::atomic<int> cooledDown{0};
        const platform::ObserverToken token = platform::NotificationCenter::defaultCenter().observe(
            "levelCooldownEnds", nullptr, [&](const auto&) { cooledDown.fetch_add(1); });
        // The block runs later on the global queue and captures only the pointer, so name has to
        // be a string literal or something else that lives as long.
        const auto post = [](const char* name) {
            platform::DispatchQueue::global().async([name] { platform::post(name); });
        };
        // The rewind ends by centring the playhead; the playback is toggled after it.
        std::atomic<int> rewound{0};
        // Registered before the rewind is posted, otherwise a quick rewind could end unnoticed.
        const platform::ObserverToken rewindToken = platform::NotificationCenter::defaultCenter().observe(
            "centerPlayhead", nullptr, [&](const auto&) { rewound.fetch_add(1); });
        Sequencer& sequencer = Sequencer::sharedInstance();
        post("SNRewind");
        if (!test::waitUntil([&] { return rewound.load() > 0; }, kEchoStepSeconds)) return "the song did not rewind";
        post("SNTogglePlayback");
        // The same message starts and stops playback, so the script has to see it running before
        // it posts the second one.
        if (!test::waitUntil([&] { return sequencer.playing(); }, kEchoStepSeconds)) return "the song did not play";
        double level = 0, reduction = 0;
        test::waitUntil(
            [&] {
                // The extremes are collected over all polls, so the two bars need not move at the
                // same moment. The reduction bar has a negative width while it shows a reduction,
                // hence the minimum.
                level = std::max(level, panel->inLevelBar()->size().width);
                reduction = std::min(reduction, panel->gainRedBar()->size().width);
                return level > 0 && reduction < 0;
            },
            8);
        post("SNTogglePlayback");
        if (!test::waitUntil([&] { return !sequencer.playing(); }, kEchoStepSeconds)) return "the song did not stop";
        if (!(level > 0 && reduction < 0))
            return "the meters did not move while the song played: " + std::to_string(level) + ", " +
                   std::to_string(reduction);
        // The engine falls idle once every bus is silent, which may take a while.
        const int cooled = cooledDown.load();
        // Only a cool-down that ends after this count was taken is accepted: if one had been
        // counted before, the total has to reach two.
        if (!test::waitUntil([&] { return cooledDown.load() > cooled; }, kEchoIdleSeconds))
            return "the meters' cool-down did not end after the stop";
        const auto barWidths = [&] {
            // Both widths are read in one visit to the main thread, so they belong to the same
            // moment.
            return test::onMain([&] {
                return std::pair{panel->inLevelBar()->size().width, panel->gainRedBar()->size().width};
            });
        };
        test::waitUntil([&] { return barWidths() == std::pair{0.0, 0.0}; }, kEchoStepSeconds);
        if (const auto [inWidth, reductionWidth] = barWidths(); inWidth != 0 || reductionWidth != 0)
            return "the meters did not come to rest: " + std::to_string(inWidth) + ", " + std::to_string(reductionWidth);
        std::fprintf(stderr, "compressor meters while playing: level %.1f reduction %.1f\n", level, reduction);
        return {};
    }

    AppDelegate& delegate_;
    fs::path home_;
    test::SceneFinger finger_;
    // Both ids stay 0 until addClicksThroughDelay has placed the effects.
    int32_t delayTarget_ = 0;
    int32_t compressorTarget_ = 0;
};

TEST(EffectDelayEndToEnd, TheEchoFollowsTheNoteValueTheKnobShowsAndTheCompressorMetersRest) {
    testing::TempHome home;
    // EXPECT_EXIT runs the app in a child process, so its shared objects and threads do not reach
    // other tests. Only exit code 0 passes.
    EXPECT_EXIT(test::runHeadlessAppScript<EffectDelayScript>("effect delay script", home.path()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
