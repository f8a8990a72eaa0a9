// The headless app with the sampler editor open on the demo's sampler instrument, driven by
// injected touches. A sample of a drum loop: its first half selected by dragging the handles
// and "Fade in" tapped fades that half; the editor's undo gives back the instrument file byte
// for byte; its key then plays the loop. A sine fed to the device's input and recorded onto
// a free key becomes a new sample of that sine.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Popup/PopupController.h"
#include "View/Sampler/SamplerAudioEditorView.h"
#include "View/Trovary/TrovaryView.h"
#include "tests/App/SamplerEndToEndSupport.h"
#include "tests/Model/ViewModels/AudioEditorTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;

// The length is halved to get the selection that is faded, so 2 s gives a boundary at 1 s. It also
// has to leave room for the 0.2 s heard from the key plus the 0.6 s of lags tried against it.
constexpr double kLoopSeconds = 2;
constexpr uint8_t kLoopKey = 64, kTakeKey = 65; // E3 and F3: free while the demo sample keeps to C3
constexpr double kSineHz = 440;
/** How long the take records the sine fed in. */
constexpr auto kTakeLength = std::chrono::milliseconds(1200);

CGPoint centreOf(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

// The file's own rate is read and dropped: callers index the samples as frames at `kEditorRate`.
std::vector<double> leftOf(const fs::path& file) {
    double rate = 0;
    return test::readFirstChannel(file, rate);
}

/** The best normalised correlation of `heard` with a stretch of `source` starting within
    `maxLag` frames. */
double bestCorrelation(const std::vector<float>& heard, const std::vector<double>& source, size_t maxLag) {
    // Starting at 0 means that a stretch with inverted polarity never counts, and that silence or
    // a `heard` longer than `source` gives 0.
    double best = 0, heardEnergy = 0;
    for (float v : heard) heardEnergy += double(v) * v;
    // The second condition keeps all of `heard` inside `source`, so `source[lag + i]` stays in
    // range at the last lag tried.
    for (size_t lag = 0; lag < maxLag && lag + heard.size() <= source.size(); ++lag) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < heard.size(); ++i) {
            dot += heard[i] * source[lag + i];
            energy += source[lag + i] * source[lag + i];
        }
        // Dividing by both energies makes the result independent of the level: for `heard` equal
        // to 0.3 times a stretch of energy E, dot is 0.3 E and the root of E times 0.09 E is also
        // 0.3 E, which gives 1. The guard avoids a division by zero on silent stretches.
        if (energy > 0 && heardEnergy > 0) best = std::max(best, dot / std::sqrt(energy * heardEnergy));
    }
    return best;
}

// The steps common to both scripts. Each step returns an empty string when it succeeds and
// otherwise the text of its failure, which `run` hands on at once, so later steps may rely on what
// earlier ones set up. `open` comes first, since the views and the track are looked up only once
// the app is loaded.
class SamplerEditorScript : public test::SamplerAppScript {
public:
    using SamplerAppScript::SamplerAppScript;

protected:
    SamplerAudioEditorView& sampleEditor() const { return editor().samplerAudioEditorView(); }
    /** Read on the main thread, which lays the views out. */
    static CGPoint centreOfNode(PWNode* node) {
        return test::onMain([&] { return centreOf(node->getAbsoluteFrame()); });
    }
    void tapNode(PWNode* node) { finger_.tap(centreOfNode(node)); }

    /** The editor open with the media browser closed, the keys from C3 on in view. */
    std::string open() {
        if (std::string failure = waitForTheApp(); !failure.empty()) return failure;
        if (std::string failure = openOnTheDemoSampler(); !failure.empty()) return failure;
        // Above the open browser only the keys show; closing it brings the editor down.
        if (find<TrovaryView>()->visible()) platform::post("toggleTrovary");
        // The position is checked as well as the animations, because a panel resting above the
        // open browser is not animating either.
        const auto settled = [&] {
            return !editor().rootGroup()->areAnimationsActive() && editor().rootGroup()->position().y == 0;
        };
        if (!test::waitUntil(settled, kStepSeconds)) return "the panel did not settle with the browser closed";
        // The keyboard counts its keys from MIDI key 24, so C3, MIDI 60, is index 36. The keys
        // used here, 64 and 65, are indices 40 and 41. `keyboardPoint` looks a key up by its
        // position, and gives an x of -1 for one it does not find.
        keyboard().scrollToKey(60 - 24, false);
        return {};
    }
    /** A tap on the key of a sample's base key selects its bar, and the editor shows it. */
    std::string showSampleOf(uint8_t key, const std::shared_ptr<Sample>& sample) {
        finger_.tap(keyPoint(key));
        if (!test::waitUntil([&] { return sampleEditor().sample() == sample; }, kStepSeconds))
            return "a tap on the sample's key did not show it in the editor";
        WaveformNode::waitForColumns();
        return {};
    }
    std::string waitForTheSave(const std::shared_ptr<Instrument>& instr) {
        // The keyboard view and the instrument each have their own saving flag, and both must be
        // down before the file is read.
        if (!test::waitUntil([&] { return !keyboard().isSaving() && !instr->saving(); }, kStepSeconds))
            return "the instrument's save did not end";
        return {};
    }
};

// The steps depend on their order: the first stores the sample and a snapshot of the instrument
// file, the undo compares the file with that snapshot, and the last needs the panel that the undo
// step opened again.
class DrumLoopScript : public SamplerEditorScript {
public:
    using SamplerEditorScript::SamplerEditorScript;

    std::string run() {
        if (std::string failure = open(); !failure.empty()) return failure;
        if (std::string failure = makeTheLoopSample(); !failure.empty()) return failure;
        if (std::string failure = showSampleOf(kLoopKey, sample_); !failure.empty()) return failure;
        if (std::string failure = fadeInTheFirstHalf(); !failure.empty()) return failure;
        if (std::string failure = undoIt(); !failure.empty()) return failure;
        return playTheKey();
    }

private:
    std::string makeTheLoopSample() {
        loop_ = test::writeSignal(FileManager::sharedInstance().audioDir() / "User" / "Drum Loop.wav",
                                  uint32_t(kLoopSeconds * test::kEditorRate), 2, test::drumLoop);
        // Dropped onto the key, as the drag-and-drop overlay hands it over.
        const CGPoint key = keyboardPoint(kLoopKey);
        // The calls follow a drag's own order: hovering, over the key, dropped. They take the
        // keyboard's own coordinates, hence `keyboardPoint` and not the scene's `keyPoint`.
        keyboard().setMediaDragIsHovering(true);
        keyboard().dragIsOver(key);
        keyboard().dropFileAt(key, loop_.string());
        const std::shared_ptr<Instrument> instr = track_->instr();
        if (std::string failure = waitForTheSave(instr); !failure.empty()) return failure;
        // The sample carries the dropped file's name without its extension.
        sample_ = instr->getSampleWithName("Drum Loop");
        if (!sample_ || !sample_->sound()->sourceIsInstrFile()) return "the loop's sample was not saved";
        instrFile_ = *sampler().instrFilePath();
        saved_ = testing::readAll(instrFile_);
        // The time is kept beside the bytes because a correct undo leaves the bytes equal: only a
        // changed time shows that the file was written again.
        savedAt_ = fs::last_write_time(instrFile_);
        return saved_.empty() ? "the instrument file is empty" : "";
    }

    std::string fadeInTheFirstHalf() {
        SamplerAudioEditorView& view = sampleEditor();
        // The editor is laid out on the main thread: its points are read there.
        const auto rulerPoint = [&](float seconds) {
            return test::onMain([&] {
                const CGRect ruler = view.rulerBg()->getAbsoluteFrame();
                return CGPoint{ruler.origin.x + view.waveform()->getPxFromSec(seconds), ruler.origin.y + 10};
            });
        };
        // With a loop of 2 s this is 1 s, the end of the selection and the first moment that the
        // fade must leave alone.
        const float half = float(kLoopSeconds / 2);
        // Each handle's centre is read just before its own drag, so the left one is grabbed where
        // it lies after the right one has moved.
        finger_.drag(centreOfNode(view.rulerHandleRight()), rulerPoint(half));
        finger_.drag(centreOfNode(view.rulerHandleLeft()), rulerPoint(0));
        const auto selected = [&] {
            // The handles land on screen positions, so 10 ms of tolerance is allowed at each end.
            return view.selectionStartSec() < 0.01f && std::fabs(view.selectionEndSec() - half) < 0.01f;
        };
        if (!test::waitUntil(selected, kStepSeconds)) {
            char text[128];
            std::snprintf(text, sizeof text, "the handles selected %.3f s to %.3f s, not the first half",
                          double(view.selectionStartSec()), double(view.selectionEndSec()));
            // The buffer is copied into the returned string before it goes out of scope.
            return text;
        }
        // The row's rectangle is in the list's parent's coordinates.
        finger_.tap(test::onMain([&] {
            // Subtracting the list's own y from its absolute y gives the parent's top. A list at
            // absolute y 300 with a frame y of 40 has its parent at 260; a row at y 50, 20 high,
            // is then tapped at 260 + 50 + 10 = 320.
            PWList& actions = *view.actionList();
            const CGRect row = actions.getRectOfRowIndex(SamplerAudioEditorView::kFadeIn);
            const CGRect list = actions.getAbsoluteFrame();
            const double parentY = list.origin.y - actions.frame().origin.y;
            return CGPoint{list.origin.x + row.size.width / 2, parentY + row.origin.y + row.size.height / 2};
        }));
        // Two files mean the first version and the faded one, which is the last in the list.
        // Waiting for the editor to be idle keeps the comparison from reading a file still in the
        // making.
        const auto edited = [&] {
            return view.versionFiles(sample_->sampleID()).size() == 2 && !view.working() && !view.processing();
        };
        if (!test::waitUntil(edited, kStepSeconds)) return "\"Fade in\" made no version of the sample";
        const std::vector<double> before = leftOf(loop_), after = leftOf(view.versionFiles(sample_->sampleID()).back());
        if (after.size() != before.size()) return "the fade changed the sample's length";
        const size_t mid = size_t(half * test::kEditorRate);
        // The first half must fall below half its level near its start and a quarter of the way
        // in. The 1e-4 lets frames pass that were silent already, and the negated comparison also
        // fails on a NaN.
        for (const size_t frame : {size_t(200), mid / 4})
            if (!(std::fabs(after[frame]) < 0.5 * std::fabs(before[frame]) + 1e-4))
                return "the fade did not soften the first half's start";
        // Just past the boundary, the middle of the second half and ten frames before the end,
        // each unchanged to within 1e-4.
        for (const size_t frame : {mid + 100, mid + mid / 2, before.size() - 10})
            if (std::fabs(after[frame] - before[frame]) > 1e-4) return "the fade changed the second half";
        return {};
    }

    std::string undoIt() {
        SamplerAudioEditorView& view = sampleEditor();
        tapNode(view.btnUndo());
        // Index 0 is the version from before the fade.
        const auto firstVersion = [&] { return test::onMain([&] { return sample_->wavFileIndex() == 0; }); };
        if (!test::waitUntil([&] { return firstVersion() && !view.working(); }, kStepSeconds))
            return "the editor's undo did not go back to the first version";
        if (!view.isUndoRedoAvailable(false)) return "the undo kept no redo";
        // Closing the panel saves the instrument; a popup still fading out would take the tap.
        if (!test::waitUntil([] { return !PopupController::sharedInstance().isPopupVisible(); }, kStepSeconds))
            return "a popup stayed open after the undo";
        tapNode(editor().btnClose());
        if (!test::waitUntil([&] { return !editor().visible(); }, kStepSeconds)) return "the close button did not close";
        // The new time alone could be seen while the write is still going on, so the instrument
        // must also have finished saving before its bytes are compared.
        const auto rewritten = [&] {
            return fs::last_write_time(instrFile_) != savedAt_ && !track_->instr()->saving();
        };
        if (!test::waitUntil(rewritten, kStepSeconds)) return "closing the panel did not save the instrument";
        if (testing::readAll(instrFile_) != saved_) return "the undo did not restore the instrument file byte for byte";
        // The key can be played only with the panel open again, which the next step takes for
        // granted.
        platform::post("toggleSamplerEditor");
        if (!test::waitUntil([&] { return editor().visible() && !editor().rootGroup()->areAnimationsActive(); },
                             kStepSeconds))
            return "the panel did not open again";
        return {};
    }

    std::string playTheKey() {
        const std::vector<float> heard = holdKey(kLoopKey, 0.2);
        // Checked first, since silence would also correlate at 0 and be reported as the wrong
        // sound.
        if (test::rmsOf(heard) < 1e-3) return "the loop's key sounds nothing";
        // What is heard starts at least 0.1 s into the sound, and later when the machine is slow,
        // so starts up to 0.6 s into the loop are tried.
        const double match = bestCorrelation(heard, leftOf(loop_), size_t(0.6 * test::kEditorRate));
        if (match < 0.8) {
            char text[96];
            std::snprintf(text, sizeof text, "the key does not play the loop (best correlation %.2f)", match);
            return text;
        }
        return {};
    }

    fs::path loop_, instrFile_;
    std::vector<uint8_t> saved_;
    fs::file_time_type savedAt_;
    std::shared_ptr<Sample> sample_;
};

// Records through the editor's own buttons, then checks the take twice: in the file the sampler
// wrote, and in the output when its key is held.
class RecordingScript : public SamplerEditorScript {
public:
    using SamplerEditorScript::SamplerEditorScript;

    std::string run() {
        if (std::string failure = open(); !failure.empty()) return failure;
        // The setup's audio input switched on; the device's inputs carry the sine.
        AudioController::sharedInstance().setAudioSessionRecMode(true);
        // The phase comes from the running frame number and the device's rate, so the sine stays
        // continuous from one buffer to the next.
        capture_.feedInput([](uint64_t frame, double rate) {
            return float(0.5 * std::sin(2 * M_PI * kSineHz * double(frame) / rate));
        });
        const std::shared_ptr<Instrument> instr = track_->instr();
        // Counted before the recording, so that one extra sample can be told from none or several.
        const size_t samples = instr->getSamples().size();
        finger_.tap(keyPoint(kTakeKey));
        // The view's index is offset by 24: key 65 is touched when it reads 41. The take is later
        // looked for on this key.
        if (!test::waitUntil([&] { return keyboard().lastTouchedKey() + 24 == kTakeKey; }, kStepSeconds))
            return "the tap did not make the free key the last touched";
        SamplerAudioEditorView& view = sampleEditor();
        tapNode(view.btnRecMode());
        if (!test::waitUntil([&] { return view.recMode() && view.btnRec()->visible(); }, kStepSeconds))
            return "record mode did not show the record button";
        // The button can be visible before it is ready, so its state is awaited separately before
        // the tap.
        if (!test::waitUntil([&] { return view.btnRec()->state() == SamplerAudioEditorView::kRecReady; }, kStepSeconds))
            return "the record button is not ready";
        tapNode(view.btnRec());
        if (!test::waitUntil([&] { return sampler().recording(); }, kStepSeconds)) return "the recording did not start";
        std::this_thread::sleep_for(kTakeLength);
        // The same button ends the recording.
        tapNode(view.btnRec());
        std::shared_ptr<Sample> take;
        const auto added = [&] {
            for (const auto& s : instr->getSamples())
                if (s->baseKey() == kTakeKey) take = s;
            return take && !keyboard().isSaving();
        };
        if (!test::waitUntil(added, kStepSeconds)) return "the take became no sample on its key";
        // The sine stops before the key is played, so what is heard then cannot come from the live
        // input.
        capture_.feedInput(nullptr);
        if (instr->getSamples().size() != samples + 1) return "the take did not add exactly one sample";
        if (take->keyRange() != Sample::KeyRange{kTakeKey, 1}) return "the take's sample does not keep to its key";
        const std::optional<std::string> file = sampler().lastRecPath();
        if (!file) return "the sampler kept no take file";
        double rate = 0;
        std::vector<double> recorded = test::readFirstChannel(*file, rate);
        // The sleep lasts 1.2 s, so 0.8 s leaves room for a late start. It also guarantees that
        // the stretch taken next, which ends at 0.7 s, lies within the take.
        if (rate <= 0 || recorded.size() < size_t(0.8 * rate)) return "the take is shorter than the recording";
        const std::vector<float> stretch(recorded.begin() + long(rate * 0.2), recorded.begin() + long(rate * 0.7));
        const double sine = test::magnitudeAt(stretch, kSineHz, rate);
        // A sine of amplitude 0.5 has an RMS of about 0.35, well above 0.1. The magnitude at 660
        // Hz stands for whatever is not the sine; over 0.5 s both tones complete whole cycles, 220
        // and 330, so a pure 440 Hz adds almost nothing there.
        if (test::rmsOf(stretch) < 0.1 || sine < 10 * test::magnitudeAt(stretch, kSineHz * 1.5, rate))
            return "the take is not the sine fed to the input";
        // Its key plays it.
        const std::vector<float> heard = holdKey(kTakeKey, 0.3);
        // The output is measured at the capture's rate, which need not be the take file's.
        const double played = test::magnitudeAt(heard, kSineHz, capture_.rate());
        if (test::rmsOf(heard) < 1e-3 || played < 4 * test::magnitudeAt(heard, kSineHz * 1.5, capture_.rate()))
            return "the take's key does not play the sine";
        return {};
    }
};

// The app runs in a child process that must exit with code 0. The temporary home is made first, so
// that the child already starts with it.
TEST(SamplerEditorEndToEnd, ALoopsFirstHalfFadedInByTouchesIsUndoneByteForByteAndItsKeyPlaysIt) {
    testing::TempHome home;
    EXPECT_EXIT(test::runHeadlessAppScript<DrumLoopScript>("sampler editor script"), ::testing::ExitedWithCode(0),
                "");
}

// Has its own home and process, so nothing the other script saved or left running reaches it.
TEST(SamplerEditorEndToEnd, ASineRecordedOntoAFreeKeyBecomesASampleOfThatSine) {
    testing::TempHome home;
    EXPECT_EXIT(test::runHeadlessAppScript<RecordingScript>("sampler recording script"), ::testing::ExitedWithCode(0),
                "");
}

} // namespace
} // namespace tonaro
