// The headless app on the demo's tone instrument, driven by touches through the tool bar's
// MIDI popups: a 1/8 grid chosen in the quantize popup and the quantize button put the
// notes on the grid in one undo step and the mixdown starts on the grid; the transpose popup
// an octave up and OK sound an octave higher; the tool bar's undo takes each back; with a
// 1/4 chosen in the snap popup, a region drawn in the arrange view lies on quarter notes.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "App/FactoryContent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/Popup/PopupQuantizeView.h"
#include "View/Popup/PopupSnapView.h"
#include "View/Popup/PopupTransposeView.h"
#include "View/TrackList/TrackListView.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/NotificationCenter.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/MixdownAnalysis.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;

constexpr double kLoadSeconds = 60;
constexpr double kStepSeconds = 20;
constexpr double kMiddleC = 261.6256; // the demo tone at its base key
constexpr uint32_t kOffGrid = 10;     // ticks after each beat pair: 52 ms at 120 bpm
constexpr uint8_t kEighthItem = 3;    // "1/8" in the quantize popup's grid

CGPoint centreOf(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

bool shownFully(PopupView& popup) {
    return popup.visible() && popup.rootGroup()->getAlpha() >= 1.0f &&
           !popup.groupPopup()->isAnimationTypeActive(PWAnimation::kScale);
}

class MidiPopupsScript {
public:
    MidiPopupsScript(AppDelegate& delegate, fs::path home) : delegate_(delegate), home_(std::move(home)) {}

    std::string run() {
        if (!test::waitUntil([this] { return loaded(); }, kLoadSeconds)) return "the app did not finish loading";
        toolBar_ = &dynamic_cast<ToolBarView&>(*delegate_.viewController()->guiController()->toolBarView());
        if (std::string failure = prepareRegion(); !failure.empty()) return failure;
        if (std::string failure = quantizeToEighths(); !failure.empty()) return failure;
        if (std::string failure = transposeAnOctaveUp(); !failure.empty()) return failure;
        return chooseQuarterSnap();
    }

private:
    bool loaded() const {
        ViewController* controller = delegate_.viewController();
        GuiController* gui = controller && controller->initialized() ? controller->guiController() : nullptr;
        return Pixwell::sharedInstance().running() && gui && gui->toolBarView() && gui->trackListView();
    }
    static Project& project() { return Project::sharedInstance(); }
    static Song& song() { return project().song(); }

    /** The demo's tone instrument on the first MIDI track, its region holding middle Cs a
        little after every second beat, selected. */
    std::string prepareRegion() {
        std::error_code ec;
        fs::create_directories(home_ / "demo", ec);
        if (!FactoryContent::addDemoMelody(project(), home_ / "demo")) return "the demo instrument could not be made";
        // The app edits and reads the song on the main thread: the script's edit goes there too.
        const bool made = test::onMain([&] {
            for (uint16_t n = 1; n <= song().getTrackCount() && !track_; ++n)
                track_ = std::dynamic_pointer_cast<MidiTrack>(song().getTrackNumber(n));
            if (track_ && !track_->regions().empty())
                region_ = std::dynamic_pointer_cast<MidiRegion>(track_->regions().front());
            if (!region_) return false;
            region_->deleteNotes(region_->notes());
            region_->setPos(0);
            region_->setLength(2 * song().ticksPerBar());
            for (uint32_t beat = 0; beat < 4; beat += 2) {
                auto note = std::make_shared<MidiNote>();
                note->setPos(beat * song().ticksPerBeat() + kOffGrid);
                note->setLength(song().ticksPerBeat());
                note->setKey(60);
                note->setVelocity(100);
                region_->addNote(note);
            }
            region_->setSelected(true);
            track_->calculateEventsAndNotify(true);
            platform::post("trackContentChanged");
            platform::post("regionSelected");
            return true;
        });
        if (!made) return "the demo melody has no region";
        project().save();
        project().waitForBackgroundSaves();
        return {};
    }

    /** The undo step is saved once the edit is done, so it may come a moment after the notes move. */
    bool oneStepSaved(uint32_t cursor) const {
        test::waitUntil(
            [&] {
                project().waitForBackgroundSaves();
                return project().undoManager().cursor() > cursor;
            },
            kStepSeconds);
        toolBar_->waitForCommands();
        if (!test::waitForTheTouchesAnswered(delegate_, kStepSeconds)) return false;
        project().waitForBackgroundSaves();
        return project().undoManager().cursor() == cursor + 1;
    }

    /** The notes' starts, read on the main thread, which edits them. */
    std::vector<uint32_t> starts() const {
        return test::onMain([&] {
            std::vector<uint32_t> out;
            for (const auto& note : region_->notes())
                out.push_back(note->pos());
            return out;
        });
    }
    /** The first note's key, read on the main thread. */
    uint8_t firstKey() const {
        return test::onMain([&] { return uint8_t(region_->notes()[0]->key()); });
    }

    /** Read on the main thread, which lays the views out. */
    static CGPoint centreOfNode(PWNode& node) {
        return test::onMain([&] { return centreOf(node.getAbsoluteFrame()); });
    }

    std::string showFromButton(PWNode* button, PopupView& popup) {
        toolBar_->waitForCommands();
        finger_.tap(centreOfNode(*button));
        if (!test::waitUntil([&] { return shownFully(popup); }, kStepSeconds)) return "its popup was not shown";
        return {};
    }

    std::string undoByTheToolBar(uint32_t cursor) {
        toolBar_->waitForCommands();
        finger_.tap(centreOfNode(*toolBar_->btnUndo()));
        if (!test::waitUntil([&] { return project().undoManager().cursor() == cursor; }, kStepSeconds))
            return "the tool bar's undo did not go back a step";
        toolBar_->waitForCommands();
        // The undo rebuilt the song: the script finds and selects its region again on the main thread.
        const bool found = test::onMain([&] {
            for (uint16_t n = 1; n <= song().getTrackCount(); ++n)
                if (auto track = std::dynamic_pointer_cast<MidiTrack>(song().getTrackNumber(n))) {
                    track_ = track;
                    break;
                }
            region_ = track_ && !track_->regions().empty()
                          ? std::dynamic_pointer_cast<MidiRegion>(track_->regions().front())
                          : nullptr;
            if (!region_) return false;
            region_->setSelected(true);
            platform::post("regionSelected");
            return true;
        });
        if (!found) return "after the undo the region is gone";
        return {};
    }

    std::string quantizeToEighths() {
        PopupQuantizeView& popup = *toolBar_->quantizePopup();
        if (std::string f = showFromButton(toolBar_->btnQuantizeEdit(), popup); !f.empty()) return "quantize: " + f;
        PWPulldown& grid = *popup.gridPulldown();
        finger_.tap(centreOfNode(grid));
        if (!test::waitUntil([&] { return test::onMain([&] { return grid.open(); }); }, kStepSeconds)) return "the grid pull-down did not open";
        // The popup is laid out on the main thread: its item is looked for there.
        finger_.tap(test::onMain([&] {
            const CGPoint board = popup.groupPopup()->getAbsoluteFrame().origin;
            for (double y = -2000; y < 2000; y += 1) {
                const CGPoint at{grid.frame().origin.x + grid.frame().size.width / 2, y};
                if (grid.getItemIndexFromPoint(at, false) == kEighthItem) return CGPoint{at.x + board.x, at.y + board.y};
            }
            return CGPoint{};
        }));
        if (project().quantization().grid != 8) return "the pull-down did not choose 1/8";
        const uint32_t cursor = project().undoManager().cursor();
        finger_.tap(centreOfNode(*toolBar_->btnQuantize())); // outside: it quantizes and closes
        const std::vector<uint32_t> quantized{0, 2 * uint32_t(song().ticksPerBeat())};
        if (!test::waitUntil([&] { return starts() == quantized; }, kStepSeconds)) return "the notes are not on the grid";
        if (!oneStepSaved(cursor)) return "quantizing is not one undo step";
        if (popup.visible()) return "the quantize popup stayed open";

        test::mixdownRange(home_ / "quantized.wav", 0, song().ticksPerBar());
        double rate = 0;
        const std::vector<float> left = test::readLeftChannel(home_ / "quantized.wav", rate);
        if (left.empty()) return "the quantized mixdown wrote no sound";
        const double onset = double(test::firstSoundAt(left, 1e-3f)) / rate;
        if (onset > 0.02) return "the mixdown starts " + std::to_string(onset) + " s in, not on the grid";

        if (std::string f = undoByTheToolBar(cursor); !f.empty()) return "quantize: " + f;
        if (starts()[0] != kOffGrid) return "the undo did not bring the notes back off the grid";
        return {};
    }

    std::string transposeAnOctaveUp() {
        PopupTransposeView& popup = *toolBar_->transposePopup();
        if (std::string f = showFromButton(toolBar_->btnTranspose(), popup); !f.empty()) return "transpose: " + f;
        const CGRect slider = test::onMain([&] { return popup.octaveSlider()->getAbsoluteFrame(); });
        finger_.tap({slider.origin.x + 0.625 * slider.size.width, slider.origin.y + slider.size.height / 2});
        const auto octaves = test::onMain([&] { return popup.octaves(); });
        if (octaves != 1) return "the octave slider shows " + std::to_string(octaves);
        const uint32_t cursor = project().undoManager().cursor();
        finger_.tap(centreOfNode(*popup.btnOk()));
        if (!test::waitUntil([&] { return firstKey() == 72; }, kStepSeconds))
            return "OK did not move the notes up an octave";
        if (!oneStepSaved(cursor)) return "transposing is not one undo step";

        test::mixdownRange(home_ / "transposed.wav", 0, song().ticksPerBar());
        double rate = 0;
        const std::vector<float> left = test::readLeftChannel(home_ / "transposed.wav", rate);
        const size_t from = test::firstSoundAt(left, 1e-3f) + size_t(0.02 * rate), to = from + size_t(0.3 * rate);
        const double up = test::amplitudeAt(left, from, to, 2 * kMiddleC, rate);
        const double base = test::amplitudeAt(left, from, to, kMiddleC, rate);
        if (up < 0.01 || up < 4 * base)
            return "the mixdown is not an octave up: " + std::to_string(up) + " against " + std::to_string(base);

        if (std::string f = undoByTheToolBar(cursor); !f.empty()) return "transpose: " + f;
        if (firstKey() != 60) return "the undo did not bring the keys back";
        return {};
    }

    std::string chooseQuarterSnap() {
        PopupSnapView& popup = *toolBar_->snapPopup();
        if (std::string f = showFromButton(toolBar_->btnSnap(), popup); !f.empty()) return "snap: " + f;
        finger_.tap(centreOfNode(*popup.snapBtn(2)));
        if (!test::waitUntil([&] { return project().snapTicks() == song().ticksPerBeat(); }, kStepSeconds))
            return "the 1/4 row did not set a quarter-note snap";
        if (!test::waitUntil([&] { return !popup.visible(); }, kStepSeconds)) return "the snap popup stayed open";
        return drawARegionOnTheGrid();
    }

    /** The draw tool's drag beside the region in the MIDI track's row makes a region on quarters. */
    std::string drawARegionOnTheGrid() {
        TrackListView& list = *delegate_.viewController()->guiController()->trackListView();
        toolBar_->waitForCommands();
        finger_.tap(centreOfNode(*toolBar_->btnDraw()));
        if (!test::waitUntil([&] { return test::onMain([&] { return list.drawMode(); }); }, kStepSeconds)) return "the draw button did not switch drawing on";
        const std::optional<CGRect> row = test::onMain([&] {
            std::optional<CGRect> found;
            for (const auto& timeline : list.timelines())
                if (timeline->track() == track_ && timeline->rootGroup()) found = timeline->rootGroup()->getAbsoluteFrame();
            return found;
        });
        if (!row) return "the MIDI track has no row in view";
        const double y = row->origin.y + row->size.height / 2;
        const auto regionCount = [&] { return test::onMain([&] { return track_->regions().size(); }); };
        const size_t before = regionCount();
        finger_.drag({row->origin.x + 0.72 * row->size.width, y}, {row->origin.x + 0.9 * row->size.width, y});
        if (!test::waitUntil([&] { return regionCount() == before + 1; }, kStepSeconds))
            return "the drag drew no region";
        return test::onMain([&] {
            const uint16_t quarter = song().ticksPerBeat();
            for (const auto& region : track_->regions())
                if (region != region_ && (region->pos() % quarter != 0 || region->length() % quarter != 0))
                    return "the drawn region runs from " + std::to_string(region->pos()) + " for " +
                           std::to_string(region->length()) + " ticks, off the quarter notes";
            return std::string();
        });
    }

    AppDelegate& delegate_;
    fs::path home_;
    ToolBarView* toolBar_ = nullptr;
    std::shared_ptr<MidiTrack> track_;
    std::shared_ptr<MidiRegion> region_;
    test::SceneFinger finger_{1};
};

// A forked process of its own: the app's shared services start once per process.
TEST(MidiPopupsEndToEnd, QuantizeTransposeAndSnapByTouchInTheHeadlessApp) {
    testing::TempHome home;
    EXPECT_EXIT(test::runHeadlessApp("MIDI popups script",
                                     [&](AppDelegate& delegate) { return MidiPopupsScript(delegate, home.path()).run(); }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
