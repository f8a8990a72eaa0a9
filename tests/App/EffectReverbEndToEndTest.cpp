// The headless app with a short hit on an audio track and the Chambra SE reverb on a send: the
// rack opens on the send, dragging the time knob up by injected touches lengthens the tail in
// one undo step, so a mixdown of the hit decays later; the tool bar's undo brings the short
// tail back.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Audio/AudioController.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Effects/EffectChambraSEView.h"
#include "View/Effects/EffectRackView.h"
#include "View/MenuBars/ToolBarView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "tests/App/EffectEndToEndSupport.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/MixdownAnalysis.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;

constexpr double kReverbLoadSeconds = 60;
constexpr double kReverbStepSeconds = 20;
// Frames per second of the written hit; the frame positions in writeHit are integer fractions of
// it.
constexpr uint32_t kHitRate = 44100;
// The reverb's time before the drag, and the value the undo has to bring back.
constexpr float kShortTime = 0.1f;
// Index of the time control, used both for the panel's knob and for the effect's parameter, so the
// two numberings have to agree.
constexpr size_t kTimeKnob = 1;
/** The tail ends where the level stays below this share of the peak. */
constexpr double kTailShare = 0.001;

CGPoint reverbMiddle(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** Four seconds of silence with a 2 ms hit at 0.1 s; 16-bit stereo. */
fs::path writeHit(const fs::path& path) {
    // Two interleaved samples a frame: 4 * 44100 * 2 = 352800 values, all zero until the hit is
    // written.
    std::vector<int16_t> data(size_t(4 * kHitRate) * 2, 0);
    // The hit covers frames 4410 to 4497: 44100 / 10 is the start and 44100 / 500 gives 88 frames.
    // Left and right get the same value, so reading the left channel alone is enough later.
    for (uint32_t i = kHitRate / 10; i < kHitRate / 10 + kHitRate / 500; ++i) data[2 * i] = data[2 * i + 1] = 26000;
    return test::writeStereoWav16(path, data, kHitRate);
}

/** Seconds from the start to the last sample above the tail share of the peak. */
double tailEnd(const fs::path& path) {
    double rate = 0;
    const std::vector<float> left = test::readLeftChannel(path, rate);
    // The limit follows each file's own peak, so a change in overall level does not move the
    // measured end. A peak of 0.5 gives a limit of 0.0005, which is 60 dB down.
    const double limit = test::peakOf(left, 0, left.size()) * kTailShare;
    size_t last = 0;
    for (size_t i = 0; i < left.size(); ++i)
        if (std::fabs(left[i]) > limit) last = i;
    // A silent file has a limit of 0 that no sample exceeds, so it yields 0, as does a rate left
    // at 0.
    return rate > 0 ? double(last) / rate : 0;
}

// Compares three mixdowns of one hit: with the short time, after the knob drag and after the undo.
// The steps share the reverb's target id rather than a pointer to it.
class EffectReverbScript {
public:
    explicit EffectReverbScript(AppDelegate& delegate, fs::path home)
        : delegate_(delegate), home_(std::move(home)), finger_(31) {}

    // Returns an empty string on success, otherwise a message naming the first step that failed.
    std::string run() {
        // The views dereferenced below are reached only after this wait succeeds.
        if (!test::waitUntil([this] { return test::effectRackLoaded(delegate_); }, kReverbLoadSeconds))
            return "the app did not finish loading";
        GuiController& gui = *delegate_.viewController()->guiController();
        EffectRackView& rack = *gui.effectRackView();
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui.toolBarView());
        Project& project = Project::sharedInstance();
        // Has to come before the panel is shown, because it sets target_.
        if (std::string failure = addHitThroughReverb(project); !failure.empty()) return failure;
        auto* panel = test::showEffectPanel<EffectChambraSEView>(rack, target_, kReverbStepSeconds);
        if (!panel) return "the rack shows no Chambra SE panel";
        const double shortTail = tail("short.wav");

        // Taken just before the drag, so that exactly one added step can be told from none.
        const uint32_t cursor = project.undoManager().cursor();
        const CGPoint knob = reverbMiddle(panel->knob(kTimeKnob)->getAbsoluteFrame());
        finger_.drag(knob, {knob.x, knob.y + 250});
        if (!test::waitUntil([&] { return project.undoManager().cursor() == cursor + 1; }, kReverbStepSeconds))
            return "the drag is not one undo step";
        const float longTime = time();
        // Written as a negated comparison so that NaN fails too; so does the -1 of a missing
        // reverb. The time has to pass 0.4.
        if (!(longTime > kShortTime + 0.3f)) return "the drag took the time to " + std::to_string(longTime);
        const double longTail = tail("long.wav");
        if (!(longTail > shortTail + 0.2))
            return "the tail ended at " + std::to_string(shortTail) + " s and then at " + std::to_string(longTail) + " s";

        if (std::string failure = test::undoFromToolBar(finger_, toolBar, kReverbStepSeconds); !failure.empty())
            return failure;
        // While the reverb cannot be found, time() gives -1, which is 1.1 away from the short
        // time, so the wait goes on until it is back with its old value.
        if (!test::waitUntil([&] { return std::fabs(time() - kShortTime) < 1e-4f; }, kReverbStepSeconds))
            return "the undo left the time at " + std::to_string(time());
        const double undoneTail = tail("undone.wav");
        if (std::fabs(undoneTail - shortTail) > 0.1)
            return "after the undo the tail ends at " + std::to_string(undoneTail) + " s, not " +
                   std::to_string(shortTail) + " s";
        std::fprintf(stderr, "Chambra SE: time %.2f to %.2f, tail %.2f s to %.2f s, undone %.2f s\n",
                     double(kShortTime), double(longTime), shortTail, longTail, undoneTail);
        return {};
    }

private:
    std::string addHitThroughReverb(Project& project) {
        const fs::path hit = writeHit(home_ / "Hit.wav");
        Song& song = project.song();
        const std::shared_ptr<TrackTemplate> track = test::importOntoAudioTrack(project, hit);
        if (!track) return "the hit found no audio track";
        const std::shared_ptr<SNBus> send = AudioController::sharedInstance().addSendBus();
        if (!send) return "no send bus";
        SongTrackList(song).addSendBusForAllTracks(send, 1.0f, true);
        auto reverb = EffectMediator::getDefaultEffectOfType<SNBrimvaleChambraSE>();
        // The short time is set before the effect joins the bus and before the first mixdown.
        reverb->setParam(int(kTimeKnob), kShortTime);
        reverb->setParam(0, 0);
        EffectMediator::addEffect(reverb, 0, send.get(), false);
        EffectMediator::setEffect(reverb.get(), true);
        target_ = EffectMediator::getTargetId(reverb.get());
        // Send effects are expected at ids of -10100 and below; a higher id ends the script here.
        if (target_ > -10100) return "the reverb is not a send effect (" + std::to_string(target_) + ")";
        // Only ever lengthens the song; four bars leave room for the two that are mixed down.
        song.setLength(std::max<uint32_t>(song.length(), 4 * song.ticksPerBar()));
        // Saved last, with the reverb and its short time in place, so that undoing the drag has
        // this state to return to.
        return test::saveImportAsUndoStep(project, *track, kReverbStepSeconds);
    }

    /** The reverb's time (a new reverb after each reload of the project); -1 without it. */
    float time() const {
        // Looked up on each call; the cast also gives null when the id belongs to another type of
        // effect.
        const auto reverb =
            std::dynamic_pointer_cast<SNBrimvaleChambraSE>(EffectMediator::getEffectWithTargetId(target_));
        return reverb ? reverb->getParam(int(kTimeKnob)) : -1.0f;
    }

    /** Two bars mixed down; where the hit's tail ends. */
    double tail(const std::string& name) {
        const fs::path path = home_ / name;
        // The range starts at tick 0, so each result includes the 0.1 s before the hit, which
        // cancels out when tails are compared. A tail longer than two bars would be cut at the end
        // of the range.
        test::mixdownRange(path, 0, 2 * Project::sharedInstance().song().ticksPerBar());
        return tailEnd(path);
    }

    AppDelegate& delegate_;
    fs::path home_;
    test::SceneFinger finger_;
    int32_t target_ = 0;
};

TEST(EffectReverbEndToEnd, TheTimeKnobLengthensTheTailInOneUndoStepAndUndoRestores) {
    testing::TempHome home;
    // The script runs in a child process, which keeps the app's singletons out of the test runner.
    // Exit code 0 is required, and the empty pattern accepts whatever is printed to stderr.
    EXPECT_EXIT(test::runHeadlessAppScript<EffectReverbScript>("effect reverb script", home.path()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
