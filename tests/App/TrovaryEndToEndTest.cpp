// The headless app driven by touches through the media browser: a WAV written into the Audio
// folder, held and dragged below the last track, becomes a new audio track with its region at
// the drop and one undo step; a mixdown sounds it from there; the undo takes it away; a
// double-tapped project loads and its row is marked.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/AudioFile.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/TrovaryEndToEndSupport.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::centreOfRect;
using test::nameCellOf;
using platform::CGPoint;
using platform::CGRect;

// Follows one sound file through the media browser into the song, out through a mixdown and away
// again by undo, then opens a second project from the browser. The steps form a single run because
// each builds on the state the one before it left: the drop needs the listed row, the mixdown the
// dropped region, the undo the single step that the drop saved. Positions for the touches are
// computed from the views' current frames, so waits for lists and animations come before them. The
// two limits are in seconds, for the app's start and for a usual step.
constexpr double kTrovaryLoadSeconds = 60;
constexpr double kTrovaryStepSeconds = 15;

/** One second of a 440 Hz sine at `rate`, 16-bit mono. */
void writeToneWav(const fs::path& path, uint32_t rate) {
    // The header announces rate * 2 bytes of sound: one second of 2-byte samples on one channel.
    // The loop below must write exactly that many.
    std::vector<uint8_t> b = testing::monoWavHeader(rate, 16, rate * 2);
    for (uint32_t i = 0; i < rate; ++i) {
        // The value passes through int16_t first, so a negative sample keeps its two's complement
        // bits when it is split into bytes, low byte first. For example, -2 becomes FE FF.
        const auto v = uint16_t(int16_t(12000 * std::sin(2 * M_PI * 440 * i / rate)));
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    testing::writeFileBytes(path, b);
}

/** RMS of the samples of a 16-bit or float mixdown between two fractions of its length. */
double rmsBetween(const fs::path& path, double from, double to) {
    // Answers -1 when the file does not open, which no RMS can be, so the caller can tell a
    // missing mixdown from a silent one.
    platform::OSStatus status = 0;
    const auto file = platform::AudioFile::open(path, status);
    if (!file) return -1;
    const platform::AudioStreamBasicDescription& f = file->dataFormat();
    std::vector<uint8_t> bytes(size_t(file->dataByteCount()));
    uint32_t count = uint32_t(bytes.size());
    file->readBytes(0, count, bytes.data());
    const uint32_t width = f.mBitsPerChannel / 8, channels = std::max<uint32_t>(1, f.mChannelsPerFrame);
    const bool isFloat = (f.mFormatFlags & platform::kAudioFormatFlagIsFloat) != 0;
    const size_t frames = count / (width * channels);
    // Takes an index in samples over all channels, not in frames. 16-bit values get their sign
    // from the cast: the bytes 00 80 are 32768 and become -32768, which is -1.0. 24-bit values are
    // placed in the upper three bytes and shifted back down, which spreads the sign: FF FF FF
    // becomes -1. A float is copied out because its bytes need not be aligned. Other widths read
    // as silence.
    const auto sample = [&](size_t i) -> double {
        const uint8_t* p = bytes.data() + i * width;
        if (isFloat && width == 4) {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        if (width == 2) return int16_t(p[0] | (p[1] << 8)) / 32768.0;
        if (width == 3) return (int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) / 8388608.0;
        return 0;
    };
    double energy = 0;
    size_t n = 0;
    // The fractions become frame numbers, with the end left out: 0.25 to 0.5 of 1000 frames covers
    // 250 to 499. Multiplying by the channel count picks the first channel. An empty stretch gives
    // 0, not a division by zero.
    for (size_t frame = size_t(from * frames); frame < size_t(to * frames); ++frame, ++n)
        energy += sample(frame * channels) * sample(frame * channels);
    return n ? std::sqrt(energy / n) : 0;
}

// Holds the finger and the folder for the mixdown; everything else is fetched in run() once the
// app has loaded, because the views do not exist before that.
class TrovaryScript {
public:
    TrovaryScript(AppDelegate& delegate, fs::path home) : delegate_(delegate), home_(std::move(home)) {}

    std::string run() {
        if (!test::waitUntil([this] { return loaded(); }, kTrovaryLoadSeconds)) return "the app did not finish loading";
        GuiController& gui = *delegate_.viewController()->guiController();
        TrackListView& list = *gui.trackListView();
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui.toolBarView());
        TrovaryView* found = nullptr;
        // The browser is reached through the views that take touches and is recognized by its
        // type.
        for (ViewTemplate* view : gui.touchableViews())
            if (auto* trovary = dynamic_cast<TrovaryView*>(view)) found = trovary;
        if (!found) return "no media browser";
        TrovaryView& trovary = *found;
        // Waiting for the animations matters as much as visibility: the taps below use the
        // browser's frame, which would still be moving.
        if (!test::waitUntil([&] { return trovary.visible() && !trovary.rootGroup()->areAnimationsActive(); }, 10))
            return "the media browser is not shown at start";
        Project& project = Project::sharedInstance();
        Song& song = project.song();
        FileManager& files = FileManager::sharedInstance();

        // A WAV of the test's in the Audio folder, found through the browser's folders.
        const fs::path wav = files.audioDir() / "User" / "Tone.wav";
        // Written before the Audio folder is tapped, so the file is already there when its folder
        // is listed.
        writeToneWav(wav, uint32_t(Sonnery::sharedInstance().engine().sampleRate()));
        finger_.tap(centreOfRect(trovary.getFolderRectAbsolute(TrovaryView::kAudioFolder)));
        std::shared_ptr<PWListRow> folder;
        if (!test::waitUntil([&] {
                // Rows of folders and files are found by their full path, which serves as the
                // row's id. The current folder is tested as well, so the taps that follow do not
                // go to the list shown before.
                folder = trovary.fileList().getRowWithId((files.audioDir() / "User").string());
                return trovary.getCurrentFolder() == TrovaryView::kAudioFolder && folder;
            }, kTrovaryStepSeconds))
            return "a tap on the Audio folder did not list its \"User\" folder";
        // The folder may already be open at this point; it is tapped only when it is closed, as
        // the wait below needs it open.
        if (!folder->folderOpened()) finger_.tap(nameCellOf(trovary, *folder));
        std::shared_ptr<PWListRow> row;
        if (!test::waitUntil([&] {
                row = trovary.fileList().getRowWithId(wav.string());
                // Finding the row by its id is not taken as proof that it is on show; it must also
                // have a place among the list's rows before its position is touched.
                return row && folder->folderOpened() && trovary.fileList().getIndexOfRow(row.get()) >= 0;
            }, kTrovaryStepSeconds))
            return "the WAV's row is not shown in its folder";

        // Held, then dragged below the last track.
        project.waitForBackgroundSaves();
        // Both counts are taken after the saves have finished and before the finger goes down, so
        // any difference later is the drop's doing.
        const uint32_t undoBefore = project.undoManager().cursor();
        const uint16_t tracksBefore = song.getTrackCount();
        const CGRect listFrame = list.rootGroup()->frame();
        SongRulerNode& ruler = *list.ruler();
        const double trovaryTop = trovary.rootGroup()->frame().origin.y + trovary.rootGroup()->size().height;
        // Across, the drop is at 40 percent of the ruler, moved into scene pixels by adding the
        // origins of the list and the ruler. In height it is 12 pixels past the browser's edge,
        // outside the browser and in the space below the last track.
        const CGPoint drop{listFrame.origin.x + ruler.frame().origin.x + ruler.frame().size.width * 0.4,
                           trovaryTop + 12};
        const CGPoint start = nameCellOf(trovary, *row);
        if (!test::holdUntilLifted(finger_, trovary, start, kTrovaryStepSeconds))
            return "the held row was not lifted for dragging";
        // The way is cut into ten equal moves, as a real drag arrives in pieces. At 5 the finger
        // is halfway; at 10 it is exactly at `drop`, so lifting it there adds no further movement.
        for (int i = 1; i <= 10; ++i)
            finger_.step(platform::TouchPhase::Moved,
                         {start.x + (drop.x - start.x) * i / 10, start.y + (drop.y - start.y) * i / 10});
        // Takes the two origins off again to get a position within the ruler. It is read before
        // the lift, because the drop may change what the ruler shows and with it the tick at this
        // point.
        const float tickAtDrop = ruler.getTickFromX(float(drop.x - listFrame.origin.x - ruler.frame().origin.x));
        finger_.step(platform::TouchPhase::Ended, drop);

        std::shared_ptr<SoundLane> lane;
        if (!test::waitUntil([&] {
                if (song.getTrackCount() != tracksBefore + 1) return false;
                lane = std::dynamic_pointer_cast<SoundLane>(song.getTrackNumber(song.getTrackCount()));
                // The guard needs some lock even when the last track is no audio track, so it then
                // takes the track list's; the line below tests `lane` before touching its regions.
                // The new track is looked for under the highest number, where one added below the
                // others belongs.
                platform::MonitorGuard lock(lane ? lane->regionsLock() : song.tracksLock());
                return lane && lane->regions().size() == 1;
            }, kTrovaryStepSeconds))
            return "the drop below the last track made no new audio track with one region";
        std::shared_ptr<RegionTemplate> region;
        {
            platform::MonitorGuard lock(lane->regionsLock());
            region = lane->regions().front();
        }
        const double pos = region->pos();
        // The region may start before the drop, by less than a bar, as it does when the position
        // is rounded down to a grid, but not after it. With bars of 192 ticks and a drop at tick
        // 500, a start at 384 passes, while 308 or 501 fails.
        if (pos > tickAtDrop || tickAtDrop - pos >= song.ticksPerBar())
            return "the region starts at " + std::to_string(pos) + ", not at the drop (" + std::to_string(tickAtDrop) + ")";
        // The result is left unused on purpose: the comparison below decides, and its message
        // tells how many steps were made. Before it, the touches and the saves are waited for, so
        // a surplus second step would have arrived by then.
        test::waitUntil([&] { return project.undoManager().cursor() > undoBefore; }, kTrovaryStepSeconds);
        if (!test::waitForTheTouchesAnswered(delegate_, kTrovaryStepSeconds)) return "the drop's work did not end";
        project.waitForBackgroundSaves();
        if (project.undoManager().cursor() != undoBefore + 1)
            return "the added file is not one undo step (" + std::to_string(project.undoManager().cursor() - undoBefore) +
                   ")";

        // A mixdown from the song's start sounds the file from the region on.
        const double end = pos + song.ticksPerBar();
        Mixdown& mixdown = Mixdown::sharedInstance();
        mixdown.setPath((home_ / "Drop.wav").string());
        mixdown.setRangeEnabled(true);
        mixdown.setRangeStartTick(0);
        mixdown.setRangeEndTick(uint32_t(end));
        mixdown.setTailEnabled(false);
        mixdown.setNormalize(false);
        mixdown.start();
        test::waitUntil([&] { return !mixdown.running(); }, 120);
        // The range starts at tick 0, so at a steady tempo the region begins at this fraction of
        // the file. With a start at 384 and an end at 576 it is 0.667: silence is measured from 0
        // to 0.6 and sound from 0.717 to 1, which keeps the boundary itself out of both.
        const double share = pos / end;
        const double before = rmsBetween(mixdown.path(), 0, share * 0.9);
        const double after = rmsBetween(mixdown.path(), share + 0.05, 1);
        // A negative value means the mixdown could not be opened. The tone lasts one second and
        // need not fill the bar, so the level after the start can lie well below the tone's own
        // 0.26; 0.05 still sets it apart from silence.
        if (before < 0 || after < 0.05 || before > 0.01)
            return "the mixdown does not sound the file from its region on (rms " + std::to_string(before) + " before, " +
                   std::to_string(after) + " after)";

        // The undo takes the track away.
        // A tap that lands while the engine hands the mixdown back is tried again, as long as
        // no undo was made.
        const uint32_t undoAfterAdd = project.undoManager().cursor();
        // The loop ends as soon as the cursor has moved, so a further try cannot undo a second
        // step. Commands still running are waited for before each tap.
        for (int attempt = 0; attempt < 3 && project.undoManager().cursor() == undoAfterAdd; ++attempt) {
            toolBar.waitForCommands();
            finger_.tap(centreOfRect(toolBar.btnUndo()->getAbsoluteFrame()));
            test::waitUntil([&] { return project.undoManager().cursor() != undoAfterAdd; }, 5);
        }
        if (!test::waitUntil([&] { return song.getTrackCount() == tracksBefore; }, kTrovaryStepSeconds))
            return "the undo did not take the new track away (undo cursor " +
                   std::to_string(project.undoManager().cursor()) + ", " + std::to_string(undoAfterAdd) + " before)";
        toolBar.waitForCommands();

        // A double-tapped project loads and its row is marked.
        project.save();
        // The copy is made from the project's file, so the save has to be finished before it is
        // duplicated.
        project.waitForBackgroundSaves();
        const auto copy = files.duplicateProject(project.projectFileName(), "Other.tqp", false, false);
        if (!copy) return "could not copy the project for the double tap";
        finger_.tap(centreOfRect(trovary.getFolderRectAbsolute(TrovaryView::kProjectsFolder)));
        std::shared_ptr<PWListRow> projectRow;
        if (!test::waitUntil([&] {
                // Looked up again at each poll, since the row appears only once the Projects
                // folder has been listed.
                projectRow = trovary.fileList().getRowWithId(files.getProjectFilePath(*copy).string());
                return trovary.getCurrentFolder() == TrovaryView::kProjectsFolder && projectRow;
            }, kTrovaryStepSeconds))
            return "the Projects folder does not list the copy";
        const CGPoint at = nameCellOf(trovary, *projectRow);
        // Two taps at the same point in quick succession make the double tap. The project's file
        // name tells whether it loaded; it is tested before each try, so a loaded project is not
        // tapped again.
        for (int attempt = 0; attempt < 3 && project.projectFileName() != *copy; ++attempt) {
            finger_.tap(at);
            finger_.tap(at);
            test::waitUntil([&] { return project.projectFileName() == *copy; }, 5);
        }
        if (project.projectFileName() != *copy) return "the double tap did not load the project";
        if (!test::waitUntil([&] {
                // The row is fetched anew because loading may rebuild the list, and the old
                // pointer could then show an outdated state. The mark of the loaded project is
                // that its row is disabled.
                const auto marked = trovary.fileList().getRowWithId(files.getProjectFilePath(*copy).string());
                return marked && marked->disabled();
            }, kTrovaryStepSeconds))
            return "the loaded project's row is not marked";
        return {};
    }

private:
    // Covers what run() uses without a test of its own: the GUI controller, the track list and the
    // tool bar. The pointers are tested from the outside in, because this is polled while the app
    // is still building them.
    bool loaded() const {
        ViewController* controller = delegate_.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->trackListView() && gui->toolBarView();
    }

    AppDelegate& delegate_;
    fs::path home_;
    test::SceneFinger finger_{1};
};

// A forked process of its own: the app's shared services start once per process.
TEST(TrovaryEndToEnd, AHeldWavDroppedBelowTheTracksBecomesATrackAndADoubleTappedProjectLoads) {
    // Lives in the test's process until the child has ended, so the folder is there for the whole
    // script, which runs with its path.
    testing::TempHome home;
    const fs::path path = home.path();
    EXPECT_EXIT(test::runHeadlessAppScript<TrovaryScript>("media browser script", path), ::testing::ExitedWithCode(0),
                "");
}

} // namespace
} // namespace tonaro
