// The headless app with a noise loop on an audio track: the ten-band stereo equaliser, chosen
// for the track's first empty insert from the inspector's "Quarvi Effects" list by injected touches,
// runs in the shell's audio unit; one band boosted through the unit's parameter tree makes the
// mixdown louder at that band by the band's gain and leaves it as it was far from it; with the
// insert bypassed the mixdown equals the one made without it; saved and loaded again, the insert
// comes back with the same parameter states and setup.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Effects/EffectRackView.h"
#include "View/Effects/EffectTemplateView.h"
#include "View/Inspector/InsertEffectChooser.h"
#include "View/Inspector/InspectorInserts.h"
#include "View/Inspector/InspectorView.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "platform/AudioUnit.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/App/EffectEndToEndSupport.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/ListPopupSupport.h"
#include "tests/App/MixdownAnalysis.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;

constexpr double kLoadSeconds = 60;
constexpr double kStepSeconds = 20;
constexpr auto kSettle = std::chrono::milliseconds(400);
constexpr const char* kEqualiserName = "Quarvi: Eqwell 10 Stereo";
/** Band 6 of ten sits at 1 kHz; its gain of -18 to +18 dB lies on the states 0 to 1000, its Q
    of 0.1 to 20 logarithmically (696: Q 4). */
constexpr float kBoostState = 750;
constexpr double kBoostDb = 9;
constexpr float kNarrowState = 696;
/** Probe frequencies: the band, and far below and above it. */
constexpr double kProbes[] = {1000, 100, 10000};
constexpr double kToleranceDb = 0.5;

// The equaliser publishes its automatable controls through its GUI description; the test's copy
// of the frameworks folder gives it one naming band 6's gain and Q.
constexpr const char* kControls =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GUIXML><Control_List>"
    "<cCONTROLLER Name=\"Band 6 Gain\"><Flags><Automatable/></Flags>"
    "<ParameterList><Param Name=\"Band 6 Gain L\"/></ParameterList></cCONTROLLER>"
    "<cCONTROLLER Name=\"Band 6 Q\"><Flags><Automatable/></Flags>"
    "<ParameterList><Param Name=\"Band 6 Q L\"/></ParameterList></cCONTROLLER>"
    "</Control_List></GUIXML>";

/** The built frameworks folder copied into `home`, the equaliser given the controls above. */
fs::path frameworksWithControls(const fs::path& home) {
    const fs::path folder = home / "Frameworks";
    fs::copy(TONARO_FRAMEWORKS, folder, fs::copy_options::recursive);
    const fs::path resources = folder / "Eqwell.framework" / "TheResources";
    fs::create_directories(resources / "GUIXML");
    std::ofstream(resources / "GUIXML" / "1000.xml") << kControls;
    std::ofstream(resources / "resource_config.yaml", std::ios::app) << "  GUIXML: .xml\n";
    return folder / QuarviAudioUnit::kShellBundleName;
}

CGPoint middleOf(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

std::string levelsText(const std::vector<double>& gains) {
    return test::gainsText(kProbes, gains, 2);
}

class EqualiserInsertScript {
public:
    EqualiserInsertScript(AppDelegate&, fs::path home) : home_(std::move(home)) {}

    std::string run(AppDelegate& delegate) {
        if (!test::waitUntil([&] { return loaded(delegate); }, kLoadSeconds)) return "the app did not finish loading";
        Project& project = Project::sharedInstance();
        const fs::path loop = test::writeNoiseLoop(home_ / "Noise Loop.wav");
        const std::shared_ptr<TrackTemplate> track = test::importOntoAudioTrack(project, loop);
        if (!track || !track->bus()) return "the noise loop found no audio track";
        Song& song = project.song();
        song.setLength(std::max<uint32_t>(song.length(), 4 * song.ticksPerBar()));
        if (std::string failure = test::saveImportAsUndoStep(project, *track, kStepSeconds); !failure.empty())
            return failure;
        const std::vector<double> flat = spectrum("flat.wav");

        if (std::string failure = insertEqualiser(delegate, song, track); !failure.empty()) return failure;
        auto effect = std::dynamic_pointer_cast<SNEffectAU>(track->bus()->getEffectAtIndex(slot_));
        if (!effect) return "the first insert is no hosted unit";
        if (!test::waitUntil([&] { return effect->isInitialized(); }, kStepSeconds))
            return "the insert's unit did not start";
        auto unit = std::dynamic_pointer_cast<QuarviAudioUnit>(effect->node()->auAudioUnit());
        if (!unit || !unit->parameterTree()) return "the insert runs no shell unit with a parameter tree";
        platform::AUParameter* gain = unit->parameterTree()->parameterWithAddress(0);
        platform::AUParameter* q = unit->parameterTree()->parameterWithAddress(1);
        if (!gain || gain->displayName() != "Band 6 Gain" || !q) return "the unit's tree has no band gain and Q";

        // Flat at its defaults, then the band boosted through the tree.
        const std::vector<double> inserted = test::gainsOver(flat, spectrum("inserted.wav"));
        if (!within(inserted, {0, 0, 0})) return "the inserted equaliser at its defaults: " + levelsText(inserted);
        q->setValue(kNarrowState);
        gain->setValue(kBoostState);
        const std::vector<double> boosted = test::gainsOver(flat, spectrum("boosted.wav"));
        if (!within(boosted, {kBoostDb, 0, 0})) return "the boosted band's mixdown: " + levelsText(boosted);

        // Bypassed, the insert passes the noise unchanged.
        EffectMediator::setEffect(effect.get(), false);
        const std::vector<double> bypassed = test::gainsOver(flat, spectrum("bypassed.wav"));
        if (!within(bypassed, {0, 0, 0})) return "the bypassed insert's mixdown: " + levelsText(bypassed);
        EffectMediator::setEffect(effect.get(), true);

        // Saved and loaded again, the insert comes back with the same states and setup.
        const UnitState saved = stateOf(*unit);
        project.save();
        if (!project.loadLastProject()) return "the saved project did not load again";
        const uint16_t number = track->trackNumber();
        std::shared_ptr<SNEffectAU> reloaded;
        const bool back = test::waitUntil(
            [&] {
                const std::shared_ptr<TrackTemplate> now = project.song().getTrackNumber(number);
                reloaded = now && now->bus() ? std::dynamic_pointer_cast<SNEffectAU>(now->bus()->getEffectAtIndex(slot_))
                                             : nullptr;
                return !project.loading() && reloaded && reloaded->isInitialized();
            },
            kLoadSeconds);
        if (!back) return "the reloaded project has no running equaliser insert";
        auto again = std::dynamic_pointer_cast<QuarviAudioUnit>(reloaded->node()->auAudioUnit());
        if (!again) return "the reloaded insert runs no shell unit";
        std::string difference;
        if (!test::waitUntil([&] { return (difference = differenceOf(stateOf(*again), saved)).empty(); },
                             kStepSeconds))
            return "the reloaded insert differs from the saved one: " + difference;
        std::fprintf(stderr, "equaliser insert: boosted %s; bypassed %s\n", levelsText(boosted).c_str(),
                     levelsText(bypassed).c_str());
        return {};
    }

private:
    /** The plug-in's parameter states and its active setup. */
    struct UnitState {
        std::vector<double> states;
        unsigned setup = 0;
    };
    /** What differs beyond a state step (the container keeps real-world values); empty for nothing. */
    static std::string differenceOf(const UnitState& actual, const UnitState& expected) {
        if (actual.setup != expected.setup) return "the active setup";
        if (actual.states.size() != expected.states.size()) return "the parameter count";
        for (size_t i = 0; i < actual.states.size(); ++i)
            if (std::fabs(actual.states[i] - expected.states[i]) > 0.5)
                return "parameter " + std::to_string(i) + ": " + std::to_string(actual.states[i]) + " for " +
                       std::to_string(expected.states[i]);
        return {};
    }
    static UnitState stateOf(QuarviAudioUnit& unit) {
        UnitState state;
        qrQuarviV12_6_0_140::ZCPluginInstanceProxy& proxy = unit.kernel.m_pluginProxy;
        const unsigned long count = proxy.GetPluginInstance()->m_algorithm->GetNumParams();
        for (unsigned long i = 0; i < count; ++i) {
            double value = 0;
            proxy.GetParamState(int(i), &value);
            state.states.push_back(value);
        }
        proxy.GetActiveSetupType(state.setup);
        return state;
    }

    static bool loaded(AppDelegate& delegate) {
        ViewController* controller = delegate.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->inspectorView() && gui->inspectorView()->sectionInserts();
    }

    /** The track selected, its inserts opened and the equaliser chosen for slot 0 by touches. */
    std::string insertEqualiser(AppDelegate& delegate, Song& song, const std::shared_ptr<TrackTemplate>& track) {
        InspectorView& inspector = *delegate.viewController()->guiController()->inspectorView();
        song.setSelectedTrack(track);
        if (!test::waitUntil([&] { return inspector.extended() && inspector.rootGroup()->frame().origin.x == 0; },
                             kStepSeconds))
            return "the inspector did not slide out for the audio track";
        InspectorInserts& inserts = *inspector.sectionInserts();
        if (!test::waitUntil([&] { return inserts.track() == track && inserts.visible(); }, kStepSeconds))
            return "the inspector shows no inserts for the audio track";
        std::this_thread::sleep_for(kSettle);
        if (!inserts.extended()) {
            finger_.tap(middleOf(inserts.groupHeader()->getAbsoluteFrame()));
            if (!test::waitUntil([&] { return inserts.extended() && !inspector.rootGroup()->areAnimationsActive(); },
                                 kStepSeconds))
                return "the inserts' header did not open the section";
            std::this_thread::sleep_for(kSettle);
        }
        const int64_t id = blueprintIdOf(kEqualiserName);
        if (id == 0) return std::string("the app's Audio Unit host lists no ") + kEqualiserName;
        const uint32_t before = track->bus()->getEffectCount();
        if (before >= InspectorInserts::kSlotCapacity) return "the track's insert slots are full";
        slot_ = uint8_t(before);
        finger_.tap(middleOf(inserts.slotBg(slot_)->getAbsoluteFrame()));
        if (!chooseRow(InsertEffectChooser::kQuarvi)) return "the chooser offered no Quarvi category";
        if (!chooseRow(PWListRow::Id(id))) return "the Quarvi Effects list offered no ten-band equaliser";
        if (!test::waitUntil([&] { return track->bus()->getEffectCount() == before + 1u; }, kStepSeconds))
            return "no effect went on the track's bus";
        std::this_thread::sleep_for(kSettle);
        return {};
    }

    static int64_t blueprintIdOf(const std::string& name) {
        SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt();
        if (!host) return 0;
        for (const auto& node : host->getBlueprintNodesOfType(1, false, true))
            if (node && node->name() == name) return int64_t(node->blueprintId());
        return 0;
    }

    bool chooseRow(const PWListRow::Id& id) { return test::chooseListPopupRow(id, finger_, kStepSeconds, kSettle); }

    /** The first bar of the song mixed down; its levels at the probes. */
    std::vector<double> spectrum(const std::string& name) {
        const fs::path path = home_ / name;
        test::mixdownRange(path, 0, Project::sharedInstance().song().ticksPerBar());
        return test::levelsAt(path, kProbes);
    }

    static bool within(const std::vector<double>& gains, const std::vector<double>& expected) {
        if (gains.size() != expected.size()) return false;
        for (size_t i = 0; i < gains.size(); ++i)
            if (std::fabs(gains[i] - expected[i]) > kToleranceDb) return false;
        return true;
    }

    fs::path home_;
    test::SceneFinger finger_{31};
    uint8_t slot_ = 0;
};

TEST(EqualiserInsertEndToEnd,
     ChosenFromTheInspectorABoostedBandRaisesTheMixdownThereBypassPassesItAndItReloadsTheSame) {
    testing::TempHome home;
    const fs::path dir = home.path();
    EXPECT_EXIT(test::runHeadlessApp(
                    "equaliser insert script",
                    [dir](AppDelegate& delegate) { return EqualiserInsertScript(delegate, dir).run(delegate); },
                    30, [dir](AppDelegate&) { QuarviAudioUnit::SetShellBundlePath(frameworksWithControls(dir)); }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
