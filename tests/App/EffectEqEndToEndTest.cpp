// The headless app with a noise loop through the four-band EQ in an audio track's first insert
// slot: the rack opens on the EQ, dragging band 2's handle up by injected touches raises that
// band in one undo step and a mixdown gains level around the band's frequency and hardly
// anywhere else; a pinch of two fingers around the handle narrows the rise in one more undo
// step; the tool bar's undo brings the wide rise back, and a second one the flat response.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Effects/EffectRackView.h"
#include "View/Effects/EffectVeritoneView.h"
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

constexpr double kEqLoadSeconds = 60;
constexpr double kEqStepSeconds = 20;
constexpr int kEqBand = 2;
constexpr float kEqBandHz = 1000, kEqBandQ = 2;
/** Probe frequencies: the band, an octave either side, and far below and above. */
constexpr double kEqProbes[] = {1000, 500, 2000, 100, 10000};

CGPoint eqMiddle(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

std::string eqLevels(const std::vector<double>& gains) {
    return test::gainsText(kEqProbes, gains);
}

class EffectEqScript {
public:
    explicit EffectEqScript(AppDelegate& delegate, fs::path home)
        : delegate_(delegate), home_(std::move(home)), finger_(21), second_(22) {}

    std::string run() {
        if (!test::waitUntil([this] { return test::effectRackLoaded(delegate_); }, kEqLoadSeconds))
            return "the app did not finish loading";
        GuiController& gui = *delegate_.viewController()->guiController();
        EffectRackView& rack = *gui.effectRackView();
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui.toolBarView());
        Project& project = Project::sharedInstance();
        if (std::string failure = addNoiseThroughEq(project); !failure.empty()) return failure;
        auto* panel = test::showEffectPanel<EffectVeritoneView>(rack, target_, kEqStepSeconds);
        if (!panel) return "the rack shows no four-band EQ panel";
        const std::vector<double> flat = spectrum("flat.wav");

        // The handle straight up: frequency kept, gain raised, one undo step.
        uint32_t cursor = project.undoManager().cursor();
        const CGPoint handle = eqMiddle(panel->groupHandle(kEqBand - 1)->getAbsoluteFrame());
        finger_.drag(handle, {handle.x, handle.y + 160});
        if (!test::waitUntil([&] { return project.undoManager().cursor() == cursor + 1; }, kEqStepSeconds))
            return "the drag is not one undo step";
        if (!(eq().getEqGain(kEqBand) > 10)) return "the drag raised the band by " + std::to_string(eq().getEqGain(kEqBand));
        if (std::fabs(eq().getEqFrequency(kEqBand) - kEqBandHz) > 30)
            return "the drag moved the band to " + std::to_string(eq().getEqFrequency(kEqBand)) + " Hz";
        const std::vector<double> raised = test::gainsOver(flat, spectrum("raised.wav"));
        if (!(raised[0] > 8) || std::fabs(raised[3]) > 1.5 || std::fabs(raised[4]) > 1.5)
            return "the raised band's mixdown: " + eqLevels(raised);

        // Two fingers around the handle, closing in: a narrower rise, one more undo step.
        cursor = project.undoManager().cursor();
        const float wideQ = eq().getEqQ(kEqBand);
        // Clear of the handle's own (doubled) frame, inside the ten times larger pinch area.
        const CGRect handleFrame = panel->groupHandle(kEqBand - 1)->getAbsoluteFrame();
        const CGPoint top = eqMiddle(handleFrame);
        const double apart = 1.6 * handleFrame.size.width, step = 0.12 * handleFrame.size.width;
        finger_.step(platform::TouchPhase::Began, {top.x - apart, top.y});
        second_.step(platform::TouchPhase::Began, {top.x + apart, top.y});
        for (int k = 1; k <= 5; ++k) {
            finger_.step(platform::TouchPhase::Moved, {top.x - apart + step * k, top.y});
            second_.step(platform::TouchPhase::Moved, {top.x + apart - step * k, top.y});
        }
        const int pinched = panel->pinchedEq();
        const float pinchedQ = eq().getEqQ(kEqBand);
        second_.step(platform::TouchPhase::Ended, {top.x + apart - 5 * step, top.y});
        finger_.step(platform::TouchPhase::Ended, {top.x - apart + 5 * step, top.y});
        if (!test::waitUntil([&] { return project.undoManager().cursor() == cursor + 1; }, kEqStepSeconds))
            return "the pinch is not one undo step (band " + std::to_string(pinched) + ", Q " +
                   std::to_string(pinchedQ) + " from " + std::to_string(wideQ) + ")";
        const float narrowQ = eq().getEqQ(kEqBand);
        if (!(narrowQ > wideQ + 0.5f))
            return "the pinch took Q from " + std::to_string(wideQ) + " to " + std::to_string(narrowQ);
        const std::vector<double> narrow = test::gainsOver(flat, spectrum("narrow.wav"));
        if (!(narrow[1] < raised[1] - 1 && narrow[2] < raised[2] - 1 && narrow[0] > 8))
            return "the pinch did not narrow the rise: " + eqLevels(raised) + " then " + eqLevels(narrow);

        // The tool bar's undo: the wide rise, then the flat band.
        for (const float q : {wideQ, -1.0f}) {
            if (std::string failure = test::undoFromToolBar(finger_, toolBar, kEqStepSeconds);
                !failure.empty())
                return failure;
            // The undo has reloaded the project: its EQ is a new one, with the step's values.
            const bool restored = test::waitUntil(
                [&] {
                    return q > 0 ? std::fabs(eq().getEqQ(kEqBand) - q) < 1e-4f && eq().getEqGain(kEqBand) > 10
                                 : std::fabs(eq().getEqGain(kEqBand)) < 1e-4f;
                },
                kEqStepSeconds);
            if (!restored)
                return "the undo left Q " + std::to_string(eq().getEqQ(kEqBand)) + " and gain " +
                       std::to_string(eq().getEqGain(kEqBand));
        }
        const std::vector<double> undone = test::gainsOver(flat, spectrum("undone.wav"));
        for (const double g : undone)
            if (std::fabs(g) > 0.5) return "after the undos the mixdown is not flat: " + eqLevels(undone);
        std::fprintf(stderr, "four-band EQ: raised %s; narrowed (Q %.2f to %.2f) %s\n", eqLevels(raised).c_str(),
                     double(wideQ), double(narrowQ), eqLevels(narrow).c_str());
        return {};
    }

private:
    std::string addNoiseThroughEq(Project& project) {
        const fs::path loop = test::writeNoiseLoop(home_ / "Noise Loop.wav");
        Song& song = project.song();
        const std::shared_ptr<TrackTemplate> track = test::importOntoAudioTrack(project, loop);
        if (!track || !track->bus()) return "the noise loop found no audio track";
        auto eq = std::make_shared<SNBrimvaleVeritone>();
        eq->setEqEnabled(kEqBand, true);
        eq->setEqFrequency(kEqBand, kEqBandHz);
        eq->setEqQ(kEqBand, kEqBandQ);
        EffectMediator::addEffect(eq, 0, track->bus().get(), true);
        EffectMediator::setEffect(eq.get(), true);
        target_ = EffectMediator::getTargetId(eq.get());
        song.setLength(std::max<uint32_t>(song.length(), 4 * song.ticksPerBar()));
        return test::saveImportAsUndoStep(project, *track, kEqStepSeconds);
    }

    /** The EQ in the first slot (a new one after each reload of the project). */
    const SNBrimvaleVeritone& eq() const {
        static const SNBrimvaleVeritone none;
        const auto shown = std::dynamic_pointer_cast<SNBrimvaleVeritone>(EffectMediator::getEffectWithTargetId(target_));
        return shown ? *shown : none;
    }

    /** The first bar of the song mixed down; its levels at the probes. */
    std::vector<double> spectrum(const std::string& name) {
        const fs::path path = home_ / name;
        test::mixdownRange(path, 0, Project::sharedInstance().song().ticksPerBar());
        return test::levelsAt(path, kEqProbes);
    }

    AppDelegate& delegate_;
    fs::path home_;
    test::SceneFinger finger_, second_;
    int32_t target_ = 0;
};

TEST(EffectEqEndToEnd, AHandleDragRaisesItsBandAPinchNarrowsItAndUndoRestores) {
    testing::TempHome home;
    EXPECT_EXIT(test::runHeadlessAppScript<EffectEqScript>("effect eq script", home.path()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
