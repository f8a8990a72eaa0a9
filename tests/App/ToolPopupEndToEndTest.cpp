// The headless app through the bars' tool popups, by injected touches: the tool bar's
// transpose button opens the audio transpose popup on a selected sine region, an octave up
// and Apply make the mixdown an octave higher at the same length and level, and the tool bar's undo
// takes it back; the menu bar's tempo display opens the tempo popup, holding plus raises the
// tempo, a tap outside closes it, and a one-bar MIDI region mixes down shorter by the ratio.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/MenuBars/MenuBarView.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/Popup/PopupAudioTransposeView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTempoView.h"
#include "platform/NotificationCenter.h"
#include "platform/Sync.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;
using test::waitUntil;

// Drives the loaded app with injected touches and judges the result by rendering the song to WAV
// files and measuring their samples. Each script's run() goes through its steps in order and
// returns at the first failure with a message, or with an empty string once all have passed. The
// base class holds what both need: access to the views, a finger, mixdowns and the undo cursor.
// Popups, saves and mixdowns finish some time after the touch or call that starts them, so a step
// is followed by a polled wait, limited by one of these times in seconds, before the next one
// builds on it.
constexpr double kLoadSeconds = 60;
constexpr double kStepSeconds = 10;
constexpr double kMixdownSeconds = 120;
constexpr uint32_t kSineRate = 44100;
constexpr double kSineHz = 440;
constexpr uint32_t kSineFrames = 2 * kSineRate; // one bar at 120 bpm
// One bar in song ticks. At 120 bpm these 192 ticks last the same 2 seconds as kSineFrames, so a
// two-bar mixdown holds the sine in its first half and silence in its second.
constexpr uint32_t kBarTicks = 192;

// Touches are given in scene pixels, so the frame has to be the absolute one, not the one relative
// to the node's parent.
CGPoint centreOf(PWNodeTemplate& node) {
    const CGRect f = node.getAbsoluteFrame();
    return {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
}

/** Magnitude of one frequency in a stretch of samples (a single DFT bin). */
double magnitudeAt(const std::vector<double>& x, size_t from, size_t count, double hz, double rate) {
    // Correlates the samples with a cosine and a sine and joins both parts, so the phase of the
    // tone does not matter. A sine of amplitude A that fills the stretch with whole cycles gives A
    // / 2: the test's 12000 of 32768 is 0.366 and reads as about 0.183. The sum is divided by
    // `count` even when the samples end earlier, which makes a cut-off tone read weaker.
    double re = 0, im = 0;
    for (size_t n = 0; n < count && from + n < x.size(); ++n) {
        const double a = 2 * std::numbers::pi * hz * double(n) / rate;
        re += x[from + n] * std::cos(a);
        im += x[from + n] * std::sin(a);
    }
    return std::hypot(re, im) / double(count);
}

// Samples missing at the end count as silence, since the divisor stays `count`; a mixdown that is
// too short therefore lowers the level instead of failing. A `count` of 0 gives 0 rather than a
// division by zero. A sine of amplitude 0.366 reads as about 0.26.
double rms(const std::vector<double>& x, size_t from, size_t count) {
    double sum = 0;
    for (size_t n = from; n < from + count && n < x.size(); ++n) sum += x[n] * x[n];
    return std::sqrt(sum / double(std::max<size_t>(count, 1)));
}

/** What the two scripts share: the loaded app, a finger and mixdowns. */
class ToolPopupScript {
public:
    explicit ToolPopupScript(AppDelegate& delegate) : delegate_(delegate) {}

protected:
    // Polled while the app starts, so the controller and its views may still be null and are
    // tested in the order in which they are reached. The accessors below dereference the same
    // pointers without a test: they may be used only after this has answered true.
    bool loaded() const {
        ViewController* controller = delegate_.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->toolBarView() && gui->menuBarView();
    }
    GuiController& gui() const { return *delegate_.viewController()->guiController(); }
    ToolBarView& toolBar() const { return dynamic_cast<ToolBarView&>(*gui().toolBarView()); }
    MenuBarView& menuBar() const { return dynamic_cast<MenuBarView&>(*gui().menuBarView()); }
    static Project& project() { return Project::sharedInstance(); }
    static Song& song() { return project().song(); }
    // Visible alone is not enough: a popup counts as open once its group is fully opaque, so that
    // the next tap does not reach it halfway through its fade.
    static bool shown(const PopupView& popup) { return popup.visible() && popup.rootGroup()->getAlpha() >= 1.0f; }

    /** The song from tick 0 to `endTick` mixed down without tail; empty when it failed. */
    std::vector<double> mixdown(const fs::path& path, uint32_t endTick, double& rate) {
        // The mixdown object is shared by the whole app, so the settings that decide range and
        // level are written before each start. Without a tail the file's length follows from the
        // tick range alone, and without normalizing the levels of two mixdowns can be compared.
        // `rate` is set when the file opens; after an empty answer it may still hold its earlier
        // value.
        Mixdown& m = Mixdown::sharedInstance();
        m.setPath(path.string());
        m.setRangeEnabled(true);
        m.setRangeStartTick(0);
        m.setRangeEndTick(endTick);
        m.setTailEnabled(false);
        m.setNormalize(false);
        m.start();
        if (!waitUntil([&] { return !m.running(); }, kMixdownSeconds)) return {};
        return test::readFirstChannel(path, rate);
    }
    bool undoByTouch() {
        // Pending commands and saves have to finish before the cursor is read: a save that landed
        // after the reading would move the cursor and spoil the comparison.
        toolBar().waitForCommands();
        project().waitForBackgroundSaves();
        const uint32_t before = project().undoManager().cursor();
        finger_.tap(centreOf(*toolBar().btnUndo()));
        // Adding to the current cursor rather than subtracting from `before` keeps the unsigned
        // values from wrapping in the usual case: with 3 before, the wait ends at 2.
        return waitUntil([&] { return project().undoManager().cursor() + 1 == before; }, kStepSeconds);
    }
    /** Waits until the saves so far are done and answers the undo cursor. */
    static uint32_t undoCursor() {
        project().waitForBackgroundSaves();
        return project().undoManager().cursor();
    }

    AppDelegate& delegate_;
    test::SceneFinger finger_{7};
};

// Compares two mixdowns of the same sine, one before and one after the popup's Apply. The plain
// one is the reference for pitch, level and sample steps, so it must be made before the popup is
// touched.
class AudioTransposeScript : public ToolPopupScript {
public:
    AudioTransposeScript(AppDelegate& delegate, fs::path home) : ToolPopupScript(delegate), home_(std::move(home)) {}

    // Called once, off the main thread, which stays free to handle the touches. The order matters:
    // the saved cursor is read between the first mixdown and the popup, so that Apply's undo step
    // can be told from the saves before it.
    std::string run() {
        if (!waitUntil([this] { return loaded(); }, kLoadSeconds)) return "the app did not finish loading";
        const std::shared_ptr<AudioRegion> region = addSelectedSine();
        if (!region) return "the sine found no audio track";
        const uint32_t length = region->length();
        double rate = 0;
        const std::vector<double> plain = mixdown(home_ / "plain.wav", 2 * kBarTicks, rate);
        if (plain.empty()) return "the first mixdown could not be read";
        // The same test with the frequencies swapped follows after Apply. Passing here first shows
        // that 880 Hz is weak in the plain sound, so finding it strong later must come from the
        // transposition.
        if (!pitchDominates(plain, rate, kSineHz, 2 * kSineHz)) return "the sine does not mix down at its own pitch";
        const uint32_t saved = undoCursor();

        PopupAudioTransposeView& popup = *toolBar().audioTransposePopup();
        finger_.tap(centreOf(*toolBar().btnTranspose()));
        if (!waitUntil([&] { return shown(popup); }, kStepSeconds)) return "the transpose button did not open the popup";
        PWSlider& octaves = *popup.slider(PopupAudioTransposeView::kOctaves);
        // The tap lands one pixel inside the track's right end, at half its height, which is where
        // the slider is expected to stand at one octave up.
        const CGRect track = octaves.getAbsoluteFrame();
        finger_.tap({track.origin.x + track.size.width - 1, track.origin.y + track.size.height / 2});
        // The popup and the region change on the main thread: they are read there.
        if (!waitUntil([&] { return test::onMain([&] { return popup.octaves(); }) == 1; }, kStepSeconds))
            return "the tap did not set an octave up";
        finger_.tap(centreOf(*popup.applyBtn()));
        // The region keeps its pitch as a frequency ratio: an octave up is 2, untransposed is 1.
        // The comparison allows 0.001 for rounding on the way from octaves to the ratio.
        const auto pitch = [&] { return test::onMain([&] { return region->elastiqueParams().pitch; }); };
        if (!waitUntil([&] { return std::fabs(pitch() - 2.0f) < 1e-3f; }, kStepSeconds))
            return "Apply did not transpose the region";
        if (!waitUntil([&] { return undoCursor() == saved + 1; }, kStepSeconds)) return "Apply did not save an undo step";
        finger_.tap({5, 5});
        if (!waitUntil([&] { return !PopupController::sharedInstance().isPopupVisible(); }, kStepSeconds))
            return "a tap outside left the popup open";

        const std::vector<double> up = mixdown(home_ / "up.wav", 2 * kBarTicks, rate);
        if (up.empty()) return "the mixdown could not be read";
        if (!pitchDominates(up, rate, 2 * kSineHz, kSineHz)) return "the mixdown is not an octave higher";
        // The transposition must change pitch and leave time alone. Playing the file at double
        // speed would also sound an octave higher but would halve the length; this compares the
        // region in ticks, and sameLength() then checks the rendered sound.
        if (region->length() != length) return "the region's length changed";
        if (std::string failure = sameLength(up, rate); !failure.empty()) return failure;
        if (std::string failure = sameLevelWithoutClicks(plain, up, rate); !failure.empty()) return failure;

        if (!undoByTouch()) return "the tool bar's undo did not step back";
        // Looks the region up in the song again instead of using the pointer from before, because
        // the undo may put another object in its place. Both the lookup and the reading of its
        // pitch run on the main thread, where the song changes.
        const auto restored = [this] {
            return test::onMain([this] {
                const std::shared_ptr<AudioRegion> region = firstAudioRegion();
                return region && region->elastiqueParams().pitch == 1.0f;
            });
        };
        if (!waitUntil(restored, kStepSeconds)) return "the undo left the region transposed";
        return {};
    }

private:
    // Needs trackNumber_ from addSelectedSine(). The track may be gone, which gives null like a
    // track without audio regions. The regions are walked under their lock, and the shared pointer
    // keeps the answer alive after the lock is released.
    std::shared_ptr<AudioRegion> firstAudioRegion() const {
        const auto track = song().getTrackNumber(trackNumber_);
        if (!track) return nullptr;
        platform::MonitorGuard guard(track->regionsLock());
        for (const auto& r : track->regions())
            if (auto audio = std::dynamic_pointer_cast<AudioRegion>(r)) return audio;
        return nullptr;
    }

    /** A two-second sine on the template's audio track, as the only selected region; the song
        changes on the main thread, as the media browser changes it. */
    std::shared_ptr<AudioRegion> addSelectedSine() {
        // Two values per frame, left and right alike, so reading back just the first channel loses
        // nothing. The file is complete before the main thread is asked to add it.
        std::vector<int16_t> data(size_t(kSineFrames) * 2);
        for (uint32_t n = 0; n < kSineFrames; ++n)
            data[2 * n] = data[2 * n + 1] =
                int16_t(12000 * std::sin(2 * std::numbers::pi * kSineHz * double(n) / kSineRate));
        const fs::path wav = test::writeStereoWav16(home_ / "Sine.wav", data, kSineRate);
        return test::onMain([&]() -> std::shared_ptr<AudioRegion> {
            {
                // Without a break the loop keeps the last audio track's number. The lock ends with
                // this block, before the file is added, so addAudioFile() is not called with it
                // held.
                platform::MonitorGuard guard(song().tracksLock());
                for (const auto& track : song().tracks())
                    if (dynamic_cast<SoundLane*>(track.get())) trackNumber_ = track->trackNumber();
            }
            if (!trackNumber_ || !project().addAudioFile(wav.string(), 0, trackNumber_, true, false))
                return nullptr;
            // The song is given a second, empty bar, which the mixdowns include so that sound
            // running on past the region would be heard there.
            song().setLength(2 * kBarTicks);
            {
                // Clears the selection on all tracks first, so the popup has just the sine to act
                // on. The locks nest from the outside in: the track list, then the regions of one
                // track at a time.
                platform::MonitorGuard guard(song().tracksLock());
                for (const auto& track : song().tracks()) {
                    platform::MonitorGuard regions(track->regionsLock());
                    for (const auto& r : track->regions()) r->setSelected(false);
                }
            }
            const std::shared_ptr<AudioRegion> region = firstAudioRegion();
            if (!region) return nullptr;
            region->setSelected(true);
            // Posted after the selection is set, so that observers who look at the region on this
            // notice find it selected.
            platform::post("regionSelected");
            // Records the song with the sine still at its own pitch, the state that undoing Apply
            // has to bring back.
            project().save();
            return region;
        });
    }

    /** In the middle of the sine `hz` is ten times stronger than `other`. */
    static bool pitchDominates(const std::vector<double>& x, double rate, double hz, double other) {
        // Half a second from 0.5 s on lies well inside the two-second sine, away from its edges.
        // It holds 220 whole cycles of 440 Hz and 440 of 880 Hz, so a pure tone at one of them
        // adds next to nothing to the other's reading. The floor of 0.0001 keeps a nearly silent
        // file from passing on its ratio alone; the plain sine gives about 0.18.
        const size_t from = size_t(0.5 * rate), count = size_t(0.5 * rate);
        const double wanted = magnitudeAt(x, from, count, hz, rate), unwanted = magnitudeAt(x, from, count, other, rate);
        if (wanted > 10 * unwanted && wanted > 1e-4) return true;
        std::fprintf(stderr, "tool popup script: %.5f at %.0f Hz, %.5f at %.0f Hz\n", wanted, hz, unwanted, other);
        return false;
    }

    /** Sound through the region's two seconds, silence after it. */
    static std::string sameLength(const std::vector<double>& x, double rate) {
        // Three windows of half a second each, a quarter of the sine's length: 0.1 to 0.6 s, 1.4
        // to 1.9 s and 2.2 to 2.7 s. The gaps around the end at 2 s leave room for a short fade. A
        // sound cut to one second fails because the second window is silent, one stretched to four
        // because the third is loud.
        const size_t quarter = size_t(0.5 * rate);
        const double first = rms(x, size_t(0.1 * rate), quarter), last = rms(x, size_t(1.4 * rate), quarter);
        const double after = rms(x, size_t(2.2 * rate), quarter);
        if (last > 0.5 * first && after < 0.05 * first) return {};
        char text[160];
        std::snprintf(text, sizeof text, "the transposed sine does not last its two seconds: %.4f, %.4f, then %.4f",
                      first, last, after);
        return text;
    }

    /** The transposed sine at the plain one's level (within 1.5 dB), and no sample-to-sample
        step beyond what its doubled frequency explains. */
    static std::string sameLevelWithoutClicks(const std::vector<double>& plain, const std::vector<double>& up,
                                              double rate) {
        // Measures from 0.25 to 1.75 s, so the start and the end of the region, where a jump is
        // natural, stay out.
        const size_t from = size_t(0.25 * rate), count = size_t(1.5 * rate);
        const double gain = 20 * std::log10(rms(up, from, count) / rms(plain, from, count));
        // A click shows as a jump between neighbouring samples. At 44.1 kHz a sine of amplitude
        // 0.366 moves by at most about 0.023 per sample at 440 Hz and about 0.046 at 880 Hz. The
        // octave thus explains a factor of two, and the limit of three leaves some margin above
        // it.
        const double step = biggestStep(up, from, count), plainStep = biggestStep(plain, from, count);
        if (std::fabs(gain) < 1.5 && step < 3 * plainStep) return {};
        char text[160];
        std::snprintf(text, sizeof text, "the transposed sine is %.1f dB off the plain one, steps of %.4f (plain %.4f)",
                      gain, step, plainStep);
        return text;
    }
    static double biggestStep(const std::vector<double>& x, size_t from, size_t count) {
        double step = 0;
        // Starts one past `from` because each sample is compared with the one before it, which
        // keeps the pair inside the window. Fewer than two samples give 0.
        for (size_t n = from + 1; n < from + count && n < x.size(); ++n) step = std::max(step, std::fabs(x[n] - x[n - 1]));
        return step;
    }

    fs::path home_;
    // 0 means that no audio track was found, so track numbers in use must start above it.
    uint16_t trackNumber_ = 0;
};

// Measures the tempo by the length of a rendered bar: the mixdown's tick range stays the same, so
// its number of frames shrinks as the tempo rises.
class TempoScript : public ToolPopupScript {
public:
    TempoScript(AppDelegate& delegate, fs::path home) : ToolPopupScript(delegate), home_(std::move(home)) {}

    std::string run() {
        if (!waitUntil([this] { return loaded(); }, kLoadSeconds)) return "the app did not finish loading";
        if (!addOneBarRegion()) return "the song has no MIDI track";
        // Fixes the starting point before the first mixdown, since both the 121 bpm to be reached
        // and the expected ratio count from 120.
        song().setTempo(120);
        double rate = 0;
        const size_t before = mixdown(home_ / "at120.wav", kBarTicks, rate).size();
        if (before == 0) return "the first mixdown could not be read";

        PopupTempoView& popup = *menuBar().tempoPopup();
        // Read before the popup opens, because the undo step is expected when it closes, not while
        // the tempo changes.
        const uint32_t saved = undoCursor();
        finger_.tap(centreOf(*menuBar().tempoLcd()));
        if (!waitUntil([&] { return shown(popup); }, kStepSeconds)) return "the tempo display did not open the popup";
        const CGPoint plus = centreOf(*popup.btnTempoPlus());
        // Began without an Ended leaves the finger down, which is what makes the button repeat; a
        // tap would raise the tempo by a single 0.1.
        finger_.step(platform::TouchPhase::Began, plus);
        // 0.1 at once, 0.1 after half a second, then 0.1 every 20 ms: held until past 121.
        const bool raised = waitUntil(
            [&] {
                // The tempo is changed on the popup's own queue. An empty synchronous block
                // returns after the work queued before it, so the tempo read next includes that
                // work. Passing 121 takes about eleven changes of 0.1, reached after some 0.7 s of
                // holding.
                popup.tempoChangeQueue().sync([] {});
                return song().tempo() > 121.0f;
            },
            kStepSeconds);
        // The finger is lifted before the result is looked at, so that a failed wait does not
        // leave the button held.
        finger_.step(platform::TouchPhase::Ended, plus);
        if (!raised) return "holding plus raised the tempo only to " + std::to_string(song().tempo());
        // The button is read once the app has handled the touch's end.
        if (!test::waitForTheTouchesAnswered(delegate_, kStepSeconds)) return "the lift from plus was not answered";
        // Lets a change queued just before the lift finish, so the tempo no longer moves when the
        // mixdown and the expected ratio use it.
        popup.tempoChangeQueue().sync([] {});
        if (popup.btnTempoPlus()->state() != 0) return "the plus button stayed lit";

        finger_.tap({5, 5});
        if (!waitUntil([&] { return !popup.visible(); }, kStepSeconds)) return "a tap outside left the popup open";
        // The hold made many small changes, yet they must add up to one step in the undo history,
        // so a single undo takes back the whole visit to the popup.
        if (!waitUntil([&] { return undoCursor() == saved + 1; }, kStepSeconds))
            return "closing did not save one undo step";

        const size_t after = mixdown(home_ / "faster.wav", kBarTicks, rate).size();
        if (after == 0) return "the second mixdown could not be read";
        // A bar lasts inversely to the tempo. At 120 bpm it is 2 s, or 88200 frames at 44.1 kHz;
        // at 125 bpm it would be 1.92 s, or 84672 frames, a ratio of 0.96. The tempo is read from
        // the song because the hold may overshoot 121 by some steps.
        const double ratio = double(after) / double(before), expected = 120.0 / double(song().tempo());
        if (std::fabs(ratio - expected) > 0.01) {
            char text[160];
            std::snprintf(text, sizeof text, "the bar mixed down %zu frames after %zu: ratio %.4f, not %.4f", after,
                          before, ratio, expected);
            return text;
        }
        return {};
    }

private:
    /** A bar-long note on the first MIDI track. */
    static bool addOneBarRegion() {
        // Stays null until the first MIDI track is found and is not replaced by later ones. The
        // shared pointer lets the track be used after the list's lock is released.
        std::shared_ptr<MidiTrack> track;
        {
            platform::MonitorGuard guard(song().tracksLock());
            for (const auto& t : song().tracks())
                if (!track) track = std::dynamic_pointer_cast<MidiTrack>(t);
        }
        if (!track) return false;
        // The region is filled before it is added to the track, so the app does not come across a
        // region without its note.
        auto region = std::make_shared<MidiRegion>();
        region->setPos(0);
        region->setLength(kBarTicks);
        auto note = std::make_shared<MidiNote>();
        note->setPos(0);
        note->setLength(kBarTicks);
        note->setKey(60);
        note->setVelocity(100);
        region->addNote(note);
        track->addRegion(region);
        song().setLength(kBarTicks);
        return true;
    }

    fs::path home_;
};

// Forked processes of their own: the app's shared services start once per process.
TEST(ToolPopupEndToEnd, AnOctaveUpAppliedInTheAudioTransposePopupMixesDownAnOctaveHigherAndUndoes) {
    // The folder is made in the test's own process and outlives the child, since EXPECT_EXIT waits
    // for the child to end. The script's files go into it, apart from those of the other test.
    testing::TempHome home;
    EXPECT_EXIT(test::runHeadlessAppScript<AudioTransposeScript>("audio transpose script", home.path()),
                ::testing::ExitedWithCode(0), "");
}

TEST(ToolPopupEndToEnd, HoldingPlusInTheTempoPopupRaisesTheTempoAndShortensTheBar) {
    testing::TempHome home;
    EXPECT_EXIT(test::runHeadlessAppScript<TempoScript>("tempo script", home.path()), ::testing::ExitedWithCode(0),
                "");
}

} // namespace
} // namespace tonaro
