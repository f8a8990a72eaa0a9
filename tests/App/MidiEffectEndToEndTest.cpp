// The headless app with an in-process MIDI effect in slot 0 of a MIDI track:
// "toggleMidiEffectView" opens the rack with the unit's own view over it; a parameter
// changed in that view and the rack hidden save one undo step.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "App/AppDelegate.h"
#include "App/FactoryContent.h"
#include "Model/File/FileManager.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Effects/MidiEffectView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/OverlayHost.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/View/Effects/ViewedUnits.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

constexpr double kMidiLoadSeconds = 60;
constexpr double kMidiStepSeconds = 20;

class MidiEffectScript {
public:
    explicit MidiEffectScript(AppDelegate& delegate) : delegate_(delegate) {}

    std::string run() {
        if (!test::waitUntil([this] { return loaded(); }, kMidiLoadSeconds))
            return "the app did not finish loading";
        MidiEffectView& rack = *delegate_.viewController()->guiController()->midiEffectView();
        Project& project = Project::sharedInstance();
        if (!test::waitUntil([&] { return !project.loading(); }, kMidiLoadSeconds))
            return "the project kept loading";
        if (std::string failure = addMidiEffect(project); !failure.empty()) return failure;
        test::ViewedUnit& unit = test::ViewedUnitRig::unitOf(*node_);
        const std::shared_ptr<platform::OverlayView> unitView = unit.controller->view();

        platform::DispatchQueue::global().async([] {
            platform::post("toggleMidiEffectView", {{"slot", int64_t(0)}});
        });
        platform::OverlayHost& overlays = platform::OverlayHost::shared();
        // Looked at on the main thread: the view's attachment ends there by forgetting earlier changes.
        if (!test::waitUntil(
                [&] {
                    return test::onMain([&] {
                        return rack.visible() && overlays.contains(unitView.get()) && !unitView->hidden();
                    });
                },
                kMidiStepSeconds))
            return "the rack did not open with the unit's view";
        if (rack.slot() != 0 || rack.hidden()) return "the rack shows no view of slot 0";

        project.waitForBackgroundSaves();
        const uint32_t cursor = project.undoManager().cursor();
        // The user turns the unit's own knob.
        unit.parameterTree()->parameterWithAddress(test::ViewedUnit::kDepth)->setValue(0.9f);
        if (!node_->paramChangeFlag()) return "the unit's change was not noticed";
        platform::DispatchQueue::global().async([] { platform::post("hideMidiEffectView"); });
        if (!test::waitUntil([&] { return !overlays.contains(unitView.get()); }, kMidiStepSeconds))
            return "hiding the rack left the unit's view";
        if (!test::waitUntil([&] { return project.undoManager().cursor() == cursor + 1; }, kMidiStepSeconds))
            return "hiding after the change made no undo step";
        project.waitForBackgroundSaves();
        if (project.undoManager().cursor() != cursor + 1)
            return "hiding made " + std::to_string(project.undoManager().cursor() - cursor) + " undo steps";
        std::fprintf(stderr, "MIDI effect: view shown and hidden, one undo step\n");
        return {};
    }

private:
    bool loaded() const {
        ViewController* controller = delegate_.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->midiEffectView();
    }

    std::string addMidiEffect(Project& project) {
        Song& song = project.song();
        std::shared_ptr<MidiTrack> track;
        for (uint16_t n = 1; n <= song.getTrackCount() && !track; ++n)
            track = std::dynamic_pointer_cast<MidiTrack>(song.getTrackNumber(n));
        if (!track) {
            const auto folder = FileManager::sharedInstance().tempDir() / "factory";
            std::filesystem::create_directories(folder);
            if (!FactoryContent::addDemoMelody(project, folder)) return "no MIDI track could be made";
            for (uint16_t n = 1; n <= song.getTrackCount() && !track; ++n)
                track = std::dynamic_pointer_cast<MidiTrack>(song.getTrackNumber(n));
        }
        if (!track) return "no MIDI track";
        SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt();
        if (!host) return "no unit host";
        test::registerViewedUnits();
        host->nodeListChanged();
        node_ = testing::liveTestNode(*host, test::kViewedMidiEffect);
        if (!node_) return "the MIDI effect could not be made";
        track->setAuxMidiEffect(node_, 0);
        song.setSelectedTrack(track);
        if (song.selectedMidiTrack() != track) return "the MIDI track is not selected";
        return {};
    }

    AppDelegate& delegate_;
    std::shared_ptr<SNAudioUnitExtNode> node_;
};

TEST(MidiEffectEndToEnd, TheRackShowsTheUnitsViewAndAChangeThereIsOneUndoStep) {
    testing::TempHome home;
    EXPECT_EXIT(test::runHeadlessAppScript<MidiEffectScript>("MIDI effect script"),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
