// One move of a file drag over the track list: hover tests, the track under the finger, the
// snapped tick and the box's new place, on 100 tracks under a 2,732-pixel screen.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/DragAndDropView.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/Trovary/TrovaryView.h"

namespace tonaro {
namespace {

// A drag overlay is placed over a real track list, browser and ruler, and the timed loop sends it
// one `dragMoved` after another. `RowsOverlay` replaces the row lookups with plain arithmetic on a
// fixed height, so the rows don't depend on the list's own layout. Ruler, track list and browser
// are handed over as raw pointers and must outlive the overlay.
constexpr double kScreenWidth = 2732, kScreenHeight = 2048;
constexpr double kBrowserHeight = 770;
constexpr float kRowHeight = 208;
constexpr int kTracks = 100;

/** Rows of one height from the top of the track list; the ruler a real one. */
class RowsOverlay final : public DragAndDropView {
public:
    RowsOverlay(Pixwell& pixwell, SongRulerNode* ruler, float top)
        : DragAndDropView(pixwell), ruler_(ruler), top_(top) {}

protected:
    // Rows count from 1 downwards, and -1 means at or above the top. With `top_` at 1218, y 1000
    // gives 218 / 208 + 1, cut to track 2.
    int16_t trackNumberFromY(float y) const override {
        return y >= top_ ? int16_t(-1) : int16_t((top_ - y) / kRowHeight + 1);
    }
    // The lower edge of row `n`: 1010 for track 1. `trackNumberFromY` counts that exact edge as
    // part of the next row.
    float yOfTrackNumber(uint16_t n) const override { return top_ - kRowHeight * n; }
    SongRulerNode* ruler() const override { return ruler_; }

private:
    SongRulerNode* ruler_;
    float top_;
};

void BM_DragMovedOverTrackList(benchmark::State& state) {
    char home[] = "/tmp/tonaro-dragbench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(home);
    ::setenv("TONARO_HOME", folder.c_str(), 1);
    GuiConstants::sharedInstance().loadConstantsForScreen(6);
    Project& project = Project::sharedInstance();
    project.setSnapTicks(project.song().ticksPerBeat());
    for (int i = 0; i < kTracks; ++i) {
        auto lane = std::make_shared<SoundLane>();
        // Numbered from 1 to match the overlay's row arithmetic.
        lane->setTrackNumber(uint16_t(i + 1));
        project.song().tracks().push_back(lane);
    }
    {
        // The inner scope destroys the views, `pixwell` and the thread before the folder is
        // removed.
        PWThread thread;
        Pixwell pixwell(thread);
        const double listHeight = kScreenHeight - kBrowserHeight;
        TrackListView trackList(pixwell);
        trackList.setFrame({{0, kBrowserHeight}, {kScreenWidth, listHeight}});
        auto ruler = std::make_shared<SongRulerNode>(&pixwell.textureManager(), project.song());
        ruler->setAlignment(PWNodeTemplate::kLowerLeftAlignment);
        ruler->setPosition({400, listHeight - 60});
        ruler->setSize({kScreenWidth - 400, 60});
        // 32 bars over 2,332 pixels, about 73 pixels a bar.
        ruler->setStartTick(0, 32.0f * project.song().ticksPerBar(), false);
        trackList.rootGroup()->addNode(ruler);
        TrovaryView trovary(pixwell);
        trovary.setFrame({{0, 0}, {kScreenWidth, kBrowserHeight}});
        // Declared after the objects it points to, so it is destroyed before them. The top of the
        // rows is the ruler's lower edge, 1278 - 60 = 1218.
        RowsOverlay overlay(pixwell, ruler.get(), float(listHeight - 60));
        overlay.setTrovary(&trovary);
        overlay.setTrackList(&trackList);
        overlay.setFrame({{0, 0}, {kScreenWidth, kScreenHeight}});
        overlay.setFilePath((folder / "Loop.wav").string());

        // The drag stays at y 1500, above the browser's 770, while `x` sweeps from 500 to 2603 in
        // steps of 3. It thus never goes left of the ruler's start at 400.
        double x = 500;
        for (auto _ : state) {
            overlay.dragMoved({x, 1500});
            x = x < 2600 ? x + 3 : 500;
        }
        benchmark::DoNotOptimize(overlay.dragGroup()->position());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DragMovedOverTrackList);

} // namespace
} // namespace tonaro
