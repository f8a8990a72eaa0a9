// The headless app driven by touches on the inspector: it slides out for the track selected
// at start; a tap on the empty send slot makes the send bus and opens the chooser; a reverb
// chosen goes on the bus; the send slider dragged sets the track's send level in one undo
// step; a mixdown of a short hit on the track then rings on after the song's end.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Audio/AudioController.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNBusFeed.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "View/Controllers/GuiController.h"
#include "View/Effects/EffectRackView.h"
#include "View/Controllers/ViewController.h"
#include "View/Inspector/InsertEffectChooser.h"
#include "View/Inspector/InspectorSends.h"
#include "View/Inspector/InspectorView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupListView.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/InspectorTestSupport.h"
#include "tests/App/ListPopupSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;

constexpr auto kStepPause = test::SceneFinger::kStepPause;
constexpr double kLoadTimeoutSeconds = 60;
constexpr double kStepTimeoutSeconds = 10;
constexpr double kMixdownTimeoutSeconds = 120;
constexpr double kQuitTimeoutSeconds = 30;
constexpr int kDragSteps = 8;
constexpr double kRetrySeconds = 5;
constexpr uint64_t kFinger = 1;
constexpr uint32_t kBar = 192;
constexpr uint32_t kHitTicks = 6; // a 32nd note
constexpr int32_t kFullScale = (1 << 23) - 1;

template <typename Done> bool waitFor(Done done, double seconds = kStepTimeoutSeconds) {
    return test::waitUntil(done, seconds);
}

CGPoint centreOf(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** The 24-bit samples of a mixdown's data chunk, interleaved. */
std::vector<int32_t> samplesOfWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int32_t> samples;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = uint32_t(bytes[at + 4]) | uint32_t(bytes[at + 5]) << 8 |
                              uint32_t(bytes[at + 6]) << 16 | uint32_t(bytes[at + 7]) << 24;
        if (std::equal(bytes.begin() + long(at), bytes.begin() + long(at) + 4, "data")) {
            for (size_t i = at + 8; i + 3 <= std::min(bytes.size(), at + 8 + size); i += 3)
                samples.push_back(int32_t(uint32_t(bytes[i]) << 8 | uint32_t(bytes[i + 1]) << 16 |
                                          uint32_t(bytes[i + 2]) << 24) >>
                                  8);
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

int32_t peakFrom(const std::vector<int32_t>& samples, size_t from) {
    int32_t peak = 0;
    for (size_t i = from; i < samples.size(); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

/** The inspector's gestures played on the running app with one finger. */
class InspectorScript {
public:
    InspectorScript(AppDelegate& delegate, std::filesystem::path home) : delegate_(delegate), home_(std::move(home)) {}

    std::string run() {
        if (!waitFor([this] { return loaded(); }, kLoadTimeoutSeconds)) return "the app did not finish loading";
        GuiController& gui = *delegate_.viewController()->guiController();
        InspectorView* inspector = gui.inspectorView();
        if (!inspector) return "the GUI controller made no inspector";
        Project& project = Project::sharedInstance();
        Song& song = project.song();
        const auto track = std::dynamic_pointer_cast<MidiTrack>(song.selectedTrack());
        if (!track) return "no MIDI track is selected at start";

        // It slides out at start for the selected track.
        if (!waitFor([&] {
                return test::onMain([&] { return inspector->extended() && inspector->rootGroup()->frame().origin.x == 0; });
            }))
            return "the inspector did not slide out for the selected track";

        // The sends' header opens the section; a tap on its empty slot makes the send bus.
        InspectorSends& sends = *inspector->sectionSends();
        if (!sends.visible()) return "the inspector shows no sends section";
        const std::string opening = test::openSection(
            *inspector, sends, [this](CGPoint at) { tap(at); },
            [](const std::function<bool()>& done) { return waitFor(done); });
        if (!opening.empty()) return "the sends' header: " + opening;
        if (!waitForTaps(*inspector)) return "the inspector did not come to rest after opening the sends";
        AudioController& audio = AudioController::sharedInstance();
        if (audio.getSendBusCount() != 0) return "the song has send buses already";
        tap(centreOf(absolute(*sends.slotBg(0))));
        if (!waitFor([&] { return audio.getSendBusCount() == 1; })) return "the tap made no send bus";
        const std::shared_ptr<SNBus> bus = audio.getSendBus(0);

        // A reverb chosen in the chooser goes on it.
        if (!chooseRow(InsertEffectChooser::kInternal)) return "the chooser's categories did not open the built-in list";
        if (!chooseRow("SNDravikHallReverb")) return "the built-in list offered no hall reverb";
        if (!waitFor([&] { return bus->getEffectCount() == 1; })) return "no reverb went on the send bus";
        if (!test::waitForTheTouchesAnswered(delegate_, kStepTimeoutSeconds)) return "the reverb's choice did not end";
        // The chosen reverb's panel may open over the inspector: its close button shuts it.
        for (ViewTemplate* view : gui.touchableViews())
            if (auto* rack = dynamic_cast<EffectRackView*>(view); rack && rack->visible()) {
                // A tap while the panel still slides in misses its moving button.
                if (!waitFor([&] { return !rack->rootGroup()->areAnimationsActive(); }))
                    return "the effect rack did not come to rest";
                tap(centreOf(absolute(*rack->btnClose())));
                if (!waitFor([&] { return !rack->visible(); })) return "the effect rack did not close";
                if (!waitForTaps(*inspector)) return "the inspector did not come to rest after the rack";
            }

        // The send slider dragged sets the track's send level in one undo step.
        SNBusFeed* feed = track->bus()->getBusFeedOfOutput(bus.get());
        if (!feed) return "the track does not send to the bus";
        if (!waitFor([&] { return sends.levelSlider(0)->visible() && sends.levelSlider(0)->state() != 0; }))
            return "the send's slider is not on";
        const float before = feed->level.load();
        const uint32_t undoBefore = project.undoManager().cursor();
        // A drag that a loaded machine let start beside the handle moves nothing and saves
        // nothing: it is made again, up to three times.
        bool saved = false;
        for (int attempt = 0; attempt < 3 && !saved; ++attempt) {
            const CGRect slider = absolute(*sends.levelSlider(0));
            const CGPoint from{slider.origin.x + before * slider.size.width, slider.origin.y + slider.size.height / 2};
            const CGPoint to{slider.origin.x + 0.9 * slider.size.width, from.y};
            finger_.drag(from, to);
            saved = waitFor([&] { return project.undoManager().cursor() > undoBefore; }, kRetrySeconds);
        }
        if (!saved) return "the drag saved no undo step";
        if (!test::waitForTheTouchesAnswered(delegate_, kStepTimeoutSeconds)) return "the drag's work did not end";
        const float after = feed->level.load();
        if (!(after > before + 0.2f))
            return "the dragged send level " + std::to_string(after) + " did not rise from " + std::to_string(before);
        if (project.undoManager().cursor() != undoBefore + 1) return "the drag saved more than one undo step";

        // A mixdown of a short hit rings on after it.
        return mixdownRings(song, *track);
    }

private:
    bool loaded() const {
        ViewController* controller = delegate_.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->inspectorView();
    }

    std::string mixdownRings(Song& song, MidiTrack& track) {
        auto region = std::make_shared<MidiRegion>();
        region->setPos(0);
        region->setLength(kBar);
        auto note = std::make_shared<MidiNote>();
        note->setPos(0);
        note->setLength(kHitTicks);
        note->setKey(60);
        note->setVelocity(120);
        region->addNote(note);
        track.addRegion(region);
        song.setLength(kBar);
        song.setBitRate(24);
        Mixdown& mixdown = Mixdown::sharedInstance();
        std::atomic<bool> finished{false};
        mixdown.setFinishBlock([&] { finished = true; });
        const std::filesystem::path path = home_ / "Hit.wav";
        mixdown.setPath(path.string());
        mixdown.setRangeEnabled(false);
        mixdown.setTailEnabled(true);
        mixdown.start();
        if (!waitFor([&] { return finished.load() && !mixdown.running(); }, kMixdownTimeoutSeconds))
            return "the mixdown did not finish";
        const std::vector<int32_t> samples = samplesOfWav(path);
        const size_t songEnd = size_t(song.convertTicksToSeconds(kBar) * 44100.0f) * 2;
        if (samples.size() <= songEnd) return "the mixdown has no tail";
        if (peakFrom(samples, 0) < kFullScale / 100) return "the hit is not heard in the mixdown";
        if (peakFrom(samples, songEnd) < kFullScale / 2000)
            return "the mixdown does not ring on after the hit (" + std::to_string(peakFrom(samples, songEnd)) + ")";
        return {};
    }

    bool chooseRow(const std::string& id) { return test::chooseListPopupRow(id, finger_, kStepTimeoutSeconds); }

    /** Waits until a tap on the inspector reaches it, asked on the main thread, which lays it out. */
    static bool waitForTaps(const InspectorView& inspector) {
        return waitFor([&] { return test::onMain([&] { return test::inspectorTakesTaps(inspector); }); });
    }

    /** Read on the main thread, which lays the inspector out. */
    static CGRect absolute(PWNode& node) {
        return test::onMain([&] { return node.getAbsoluteFrame(); });
    }
    void tap(CGPoint scene) const { finger_.tap(scene); }

    AppDelegate& delegate_;
    std::filesystem::path home_;
    test::SceneFinger finger_{kFinger, kStepPause, kDragSteps};
};

TEST(InspectorEndToEnd, TheSendsOfTheSelectedTrackTakeAReverbAndALevelAndTheMixdownRingsOn) {
    testing::TempHome home;
    const std::filesystem::path dir = home.path();
    EXPECT_EXIT(test::runHeadlessApp(
                    "inspector script",
                    [dir](AppDelegate& delegate) { return InspectorScript(delegate, dir).run(); },
                    kQuitTimeoutSeconds),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
