// The headless app driven by touches through the media browser's panels: "Create Mixdown",
// WAV and Start render the song into the mixdown folder (a sounding WAV, then selected); a
// second run keeps the first file; Cancel stops a real-time render and closes the panel; the import panel's Files button with the picker fake
// brings two WAV files into the Audio folder; a project with audio shared through the
// open-in fake arrives zipped.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Trovary/ImportView.h"
#include "View/Trovary/MixdownView.h"
#include "View/Trovary/ShareView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/NotificationCenter.h"
#include "platform/SystemUI.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/App/TrovaryEndToEndSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::centreOfRect;
using test::nameCellOf;
using platform::CGPoint;
using platform::CGRect;

// Plays one long scenario against the running app. Each stage taps a control, polls until the app
// shows the result or a time limit passes, and on failure returns a sentence saying what went
// wrong; an empty string means success. The stages share one project and one home folder and their
// order matters: the tone added first is what the renders must make audible, the first rendered
// file is the reference for the second run, and the same project is shared at the end. The test
// runs the script in a child process and judges it by the exit code.
constexpr double kPanelsLoadSeconds = 60;
constexpr double kPanelsStepSeconds = 15;
// Upper limit for a whole render to finish; the panels' reactions to a tap get the shorter step
// limit.
constexpr double kPanelsRenderSeconds = 120;

// Root mean square of the first channel: samples 0.5 and -0.5 give energy 0.5, mean 0.25 and a
// result of 0.5. No samples give 0 instead of 0/0, so the caller's 0.05 threshold reports such a
// file as silent.
double rmsOf(const fs::path& path) {
    double rate = 0, energy = 0;
    // The rate is only received because the reader hands it back; the result does not depend on
    // it.
    const std::vector<double> samples = test::readFirstChannel(path, rate);
    for (double s : samples)
        energy += s * s;
    return samples.empty() ? 0 : std::sqrt(energy / double(samples.size()));
}

class PanelsScript {
public:
    // Registers the addresses of two members with the platform layer, so the script object must
    // stay where it was built for as long as the fakes are installed.
    PanelsScript(AppDelegate& delegate, fs::path home) : delegate_(delegate), home_(std::move(home)) {
        platform::DocumentPicker::install(&picker_);
        platform::OpenInMenu::install(&openIn_);
    }
    // The destructor's body runs before the members are destroyed, so the platform layer never
    // keeps a pointer to a dead fake.
    ~PanelsScript() {
        platform::DocumentPicker::install(nullptr);
        platform::OpenInMenu::install(nullptr);
    }

    // Stops at the first failure, since later stages build on files and selections the earlier
    // ones made.
    std::string run() {
        TrovaryView* found = nullptr;
        // The condition also stores the pointer it tests, so once the wait succeeds the view can
        // be dereferenced without a second lookup.
        if (!test::waitUntil([&] { return (found = browser()) != nullptr; }, kPanelsLoadSeconds))
            return "the app did not finish loading";
        TrovaryView& trovary = *found;
        // Taps aim at rectangles read at the moment of the tap, so opening animations must have
        // ended first.
        if (!test::waitUntil([&] { return trovary.visible() && !trovary.rootGroup()->areAnimationsActive(); }, 10))
            return "the media browser is not shown at start";
        Project& project = Project::sharedInstance();
        FileManager& files = FileManager::sharedInstance();
        const uint32_t rate = uint32_t(Sonnery::sharedInstance().engine().sampleRate());
        // This tone is the sound the level check of both renders listens for, and the audio that
        // the shared project holds in the last stage.
        if (!project.addAudioFile(test::writeTone(home_ / "Tone.wav", rate).string(), 0, 0, false, false))
            return "the tone did not go onto a track";
        project.save();

        // Mixdown folder, "Create Mixdown", WAV, Start.
        const std::string name = fs::path(project.projectFileName()).stem().string();
        // The names the app is expected to pick: a project file with the stem "Song" gives
        // "Song.wav", then "Song (1).wav" because the first name is taken. The cancelled render
        // below would be "Song (2).wav".
        const fs::path first = files.mixdownDir() / (name + ".wav"), second = files.mixdownDir() / (name + " (1).wav");
        if (std::string failure = renderThroughThePanel(trovary, first); !failure.empty()) return failure;
        const auto firstSize = fs::file_size(first);
        // Size alone would miss an overwrite, as rendering the same song again can give a file of
        // the same length; the write time tells them apart.
        const auto firstTime = fs::last_write_time(first);
        if (std::string failure = renderThroughThePanel(trovary, second); !failure.empty())
            return "second run: " + failure;
        // Existence is tested first because the size and time calls throw for a missing path.
        if (!fs::exists(first) || fs::file_size(first) != firstSize || fs::last_write_time(first) != firstTime)
            return "the second mixdown changed the first file";

        // A render in real time, cancelled from the panel: it closes and leaves no file.
        if (std::string failure = cancelThroughThePanel(trovary, files.mixdownDir() / (name + " (2).wav"));
            !failure.empty())
            return failure;

        // Import: two WAV files through the Files button.
        ImportView& import = trovary.importPopup();
        finger_.tap(centreOfRect(trovary.getFolderRectAbsolute(TrovaryView::kAudioFolder)));
        const fs::path userAudio = files.audioDir() / "User";
        // The current folder and its row are both required: the folder can already be set while
        // the list still lacks its rows.
        if (!test::waitUntil([&] {
                return trovary.getCurrentFolder() == TrovaryView::kAudioFolder &&
                       trovary.fileList().getRowWithId(userAudio.string());
            }, kPanelsStepSeconds))
            return "a tap on the Audio folder did not list it";
        // The folder's change ends by closing the panels and setting the buttons up for the folder.
        const auto importTakesTaps = [&] {
            // All the state is read in one call on the main thread, so the app cannot change a
            // panel or the button halfway through the check.
            return test::onMain([&] {
                // The casts give the three panels one common pointer type, which the braced list
                // needs for its element type to be deduced.
                for (const ViewTemplate* panel : {static_cast<ViewTemplate*>(&trovary.mixdownPopup()),
                                                  static_cast<ViewTemplate*>(&trovary.sharePopup()),
                                                  static_cast<ViewTemplate*>(&import)})
                    if (panel->visible() || panel->rootGroup()->areAnimationsActive()) return false;
                const PWButton& button = *trovary.btnImport();
                return button.visible() && button.state() != TrovaryView::kBtnDisabled && !trovary.exclusiveTouch();
            });
        };
        if (!test::waitUntil(importTakesTaps, kPanelsStepSeconds))
            return "the Audio folder's change did not end with the import button usable";
        finger_.tap(centreOfRect(trovary.btnImport()->getAbsoluteFrame()));
        if (!test::waitUntil([&] { return import.visible(); }, kPanelsStepSeconds))
            return "the import button did not open the import panel (button visible " +
                   std::to_string(trovary.btnImport()->visible()) + ", state " +
                   std::to_string(trovary.btnImport()->state()) + ", exclusive " +
                   std::to_string(trovary.exclusiveTouch()) + ")";
        finger_.tap(centreOfRect(import.btnFiles()->getAbsoluteFrame()));
        // The fake only records the request; nothing is imported until pick() is called below.
        if (!test::waitUntil([&] { return picker_.requests().size() == 1; }, kPanelsStepSeconds))
            return "the Files button did not open the document picker";
        // Guards the text, which the observer writes while this thread polls it.
        std::mutex noticeLock;
        std::string notice;
        // Observing starts before the files are picked, so the notice cannot be posted unheard.
        // The token is declared after the lock and text its callback refers to, and so goes out of
        // scope before them.
        const platform::ObserverToken noticeObserver = platform::NotificationCenter::defaultCenter().observe(
            "showTrovaryInfoOverlay", nullptr, [&](const platform::Notification& n) {
                std::lock_guard guard(noticeLock);
                notice = n.userInfo.stringValue("text");
            });
        picker_.pick({test::writeTone(home_ / "Picked A.wav", rate), test::writeTone(home_ / "Picked B.wav", rate)});
        // Checks the disk first; the list is checked separately below, so a failure tells a file
        // that was not moved from one that is not shown.
        if (!test::waitUntil([&] { return fs::exists(userAudio / "Picked A.wav") && fs::exists(userAudio / "Picked B.wav"); },
                             kPanelsStepSeconds))
            return "the picked files were not sorted into the Audio folder";
        std::shared_ptr<PWListRow> folder;
        // The row is fetched again on each poll, so the one kept is from the list as it stood when
        // the wait succeeded.
        if (!test::waitUntil([&] {
                folder = trovary.fileList().getRowWithId(userAudio.string());
                return trovary.getCurrentFolder() == TrovaryView::kAudioFolder && folder;
            }, kPanelsStepSeconds))
            return "the Audio folder does not list its \"User\" folder";
        // The file rows are looked up inside this folder, so it has to be open; one that is
        // already open gets no tap.
        if (!folder->folderOpened()) finger_.tap(nameCellOf(trovary, *folder));
        if (!test::waitUntil([&] {
                return trovary.fileList().getRowWithId((userAudio / "Picked A.wav").string()) &&
                       trovary.fileList().getRowWithId((userAudio / "Picked B.wav").string());
            }, kPanelsStepSeconds))
            return "the imported files are not listed in the Audio folder";
        // The notice names one file and counts the rest, so two picks give "1 other file".
        // Matching just this part leaves open which of the two is named.
        if (!test::waitUntil([&] {
                std::lock_guard guard(noticeLock);
                return notice.find("and 1 other file were imported") != std::string::npos;
            }, kPanelsStepSeconds))
            return "no notice of the two imported files";

        // Share: the open project, which holds audio, through the open-in menu.
        project.save();
        finger_.tap(centreOfRect(trovary.getFolderRectAbsolute(TrovaryView::kProjectsFolder)));
        const fs::path projectFile = files.getProjectFilePath(project.projectFileName());
        std::shared_ptr<PWListRow> row;
        if (!test::waitUntil([&] {
                row = trovary.fileList().getRowWithId(projectFile.string());
                return trovary.getCurrentFolder() == TrovaryView::kProjectsFolder && row;
            }, kPanelsStepSeconds))
            return "the Projects folder does not list the open project";
        finger_.tap(nameCellOf(trovary, *row));
        ShareView& share = trovary.sharePopup();
        // The result is not tested here: after a timeout the script still taps Share, and the wait
        // for the share panel decides.
        test::waitUntil([&] { return row->selected(); }, kPanelsStepSeconds);
        finger_.tap(centreOfRect(trovary.btnShare()->getAbsoluteFrame()));
        if (!test::waitUntil([&] { return share.visible() && share.btnMore()->state() == 0; }, kPanelsStepSeconds))
            return "the share button did not open the share panel for the project";
        finger_.tap(centreOfRect(share.btnMore()->getAbsoluteFrame()));
        if (!test::waitUntil([&] { return openIn_.presented().size() == 1; }, kPanelsStepSeconds))
            return "More did not open the open-in menu";
        const fs::path offered = openIn_.presented()[0].file;
        std::ifstream zip(offered, std::ios::binary);
        // Starts as zeros, so a file that is missing or shorter than two bytes fails the
        // comparison. Zip archives begin with the letters PK, so a project merely renamed to .zip
        // fails too.
        char magic[2] = {};
        zip.read(magic, 2);
        if (offered.extension() != ".zip" || magic[0] != 'P' || magic[1] != 'K')
            return "the project was offered unzipped: " + offered.string();
        openIn_.dismiss();
        if (!test::waitUntil([&] { return !share.visible(); }, kPanelsStepSeconds))
            return "the share panel stayed after the menu closed";
        return {};
    }

private:
    // Gives null until the controller, the renderer and the track list are all up, which lets
    // run() poll it during loading. The checks go from the outside in, as each pointer comes from
    // the one before.
    TrovaryView* browser() const {
        ViewController* controller = delegate_.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return nullptr;
        GuiController* gui = controller->guiController();
        if (!gui || !gui->trackListView()) return nullptr;
        for (ViewTemplate* view : gui->touchableViews())
            if (auto* trovary = dynamic_cast<TrovaryView*>(view)) return trovary;
        return nullptr;
    }
    /** Opens the panel from the Mixdown folder's first row, chooses WAV and starts; waits
        for the file, then for it to be selected. */
    std::string renderThroughThePanel(TrovaryView& trovary, const fs::path& expected) {
        if (std::string failure = test::openMixdownPanel(finger_, trovary, kPanelsStepSeconds); !failure.empty())
            return failure;
        MixdownView& panel = trovary.mixdownPopup();
        finger_.tap(centreOfRect(panel.btnWav()->getAbsoluteFrame()));
        // Read straight after the tap without a wait, so this counts on the tap having been
        // handled when it returns.
        if (panel.format() != MixdownView::Format::Wav) return "WAV is not chosen";
        Mixdown& mixdown = Mixdown::sharedInstance();
        finger_.tap(centreOfRect(panel.btnStart()->getAbsoluteFrame()));
        // The result is ignored on purpose: a short render can start and end between two polls.
        // The outside touch is then skipped and the wait for the file decides.
        test::waitUntil([&] { return mixdown.running(); }, kPanelsStepSeconds);
        if (mixdown.running()) {
            // An outside touch does not close the panel while the render runs.
            const CGRect board = panel.groupPopup()->getAbsoluteFrame();
            // A point 20 to the right of the board's edge: a board at x 100 with width 300 is
            // touched at x 420.
            finger_.tap({board.origin.x + board.size.width + 20, board.origin.y + 10});
            // The render is checked again because it may have ended since the tap, and then the
            // panel is free to close.
            if (mixdown.running() && !panel.visible()) return "an outside touch closed the panel while rendering";
        }
        // The file can exist while it is still being written, so the render must also have stopped
        // before its samples are read.
        if (!test::waitUntil([&] { return !mixdown.running() && fs::exists(expected); }, kPanelsRenderSeconds))
            return "no mixdown at " + expected.string();
        if (const double rms = rmsOf(expected); rms < 0.05)
            return "the mixdown is silent (rms " + std::to_string(rms) + ")";
        if (!test::waitUntil([&] {
                const auto selected = trovary.fileList().getSelectedRow();
                // A row id can hold different types, and no row may be selected yet; in both cases
                // get_if finds no string and the poll goes on.
                const PWListRow::Id id = selected ? selected->rowId() : PWListRow::Id{};
                const auto* path = std::get_if<std::string>(&id);
                return !panel.visible() && path && *path == expected.string();
            }, kPanelsStepSeconds))
            return "the new mixdown is not selected in the list, or the panel stayed";
        return {};
    }

    std::string cancelThroughThePanel(TrovaryView& trovary, const fs::path& target) {
        Settings& settings = Settings::sharedInstance();
        // A render at playback speed lasts long enough for the Cancel button to be seen and
        // tapped.
        settings.setMixdownRealtime(true);
        MixdownView& panel = trovary.mixdownPopup();
        trovary.openMixdown();
        if (!test::waitUntil([&] { return panel.visible() && !panel.rootGroup()->areAnimationsActive(); },
                             kPanelsStepSeconds))
            return "the mixdown panel did not open again";
        Mixdown& mixdown = Mixdown::sharedInstance();
        finger_.tap(centreOfRect(panel.btnStart()->getAbsoluteFrame()));
        if (!test::waitUntil([&] { return mixdown.running() && panel.btnCancel()->visible(); }, kPanelsStepSeconds))
            return "the real-time render did not start or shows no Cancel button";
        finger_.tap(centreOfRect(panel.btnCancel()->getAbsoluteFrame()));
        // The outcome is kept rather than returned at once, so that the real-time setting is
        // switched off again before either result is reported.
        const bool stopped = test::waitUntil([&] { return !mixdown.running() && !panel.visible(); }, kPanelsStepSeconds);
        settings.setMixdownRealtime(false);
        if (!stopped) return "Cancel did not stop the render and close the panel";
        // Checked only after the render has stopped, since a running one may still hold a partial
        // file.
        if (fs::exists(target)) return "the cancelled render left a file";
        return {};
    }

    AppDelegate& delegate_;
    fs::path home_;
    test::SceneFinger finger_{3};
    platform::RecordingDocumentPicker picker_;
    platform::RecordingOpenInMenu openIn_;
};

// A forked process of its own: the app's shared services start once per process.
TEST(TrovaryPanelsEndToEnd, AMixdownByTouchSoundsAndKeepsTheFirstFileImportsListAndSharedProjectsArriveZipped) {
    testing::TempHome home;
    const fs::path path = home.path();
    // The folder is created before the fork and outlives the child, which builds and runs the
    // script inside it.
    EXPECT_EXIT(test::runHeadlessAppScript<PanelsScript>("media browser panels script", path),
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
