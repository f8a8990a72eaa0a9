// The headless app while a song grows by 128 tracks off the main thread, as a project load adds
// them, and the GUI draws meanwhile: every track gets its row, each header in its place.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/TrackList/TrackHeaderView.h"
#include "View/TrackList/TrackListView.h"
#include "platform/Dispatch.h"
#include "platform/GLContext.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

constexpr int kAddedTracks = 128;
constexpr double kLoadTimeoutSeconds = 60;
constexpr double kRowsTimeoutSeconds = 120;
constexpr double kQuitTimeoutSeconds = 30;

/** Adds the tracks and checks the rows the track list shows for them. */
class ManyTracksScript {
public:
    explicit ManyTracksScript(AppDelegate& delegate) : delegate_(delegate) {}

    std::string run() {
        if (!test::waitUntil([this] { return loaded(); }, kLoadTimeoutSeconds))
            return "the app did not finish loading";
        Song& song = Project::sharedInstance().song();
        const platform::Drawable* layer = PWView::sharedInstance().layer();
        const uint64_t presentedBefore = layer ? layer->presentCount() : 0;
        for (int i = 0; i < kAddedTracks; ++i)
            SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
        std::string rows;
        if (!test::waitUntil([&] { return (rows = rowsOutOfPlace()).empty(); }, kRowsTimeoutSeconds))
            return "the track list's rows did not follow the song: " + rows;
        // The rows may be in place before the render thread presents the frame that shows them.
        if (!layer ||
            !test::waitUntil([&] { return layer->presentCount() > presentedBefore; }, kRowsTimeoutSeconds))
            return "no frame was drawn while the tracks came";
        return {};
    }

private:
    bool loaded() const {
        const ViewController* controller = delegate_.viewController();
        return controller && controller->initialized() && Pixwell::sharedInstance().running() &&
               controller->guiController() && controller->guiController()->trackListView();
    }

    /** Empty when every track of the song has its header, in its order, a row below the one
        before; else what is not so. Read on the main thread, which owns the views. */
    std::string rowsOutOfPlace() const {
        std::string wrong;
        platform::DispatchQueue::main().sync([&] {
            const Song& song = Project::sharedInstance().song();
            const TrackListView& trackList = *delegate_.viewController()->guiController()->trackListView();
            const std::vector<std::shared_ptr<TrackHeaderView>> headers = trackList.headers();
            const int tracks = int(song.getTrackCount());
            if (tracks < kAddedTracks || int(headers.size()) != tracks) {
                wrong = std::to_string(headers.size()) + " headers for " + std::to_string(tracks) + " tracks";
                return;
            }
            for (int k = 0; k < tracks && wrong.empty(); ++k) {
                const TrackHeaderView& header = *headers[size_t(k)];
                const platform::CGRect frame = header.rootGroup()->frame();
                if (header.track() != song.getTrackNumber(uint16_t(k + 1)))
                    wrong = "row " + std::to_string(k + 1) + " shows another track";
                else if (k > 0 && frame.origin.y != headers[size_t(k - 1)]->rootGroup()->frame().origin.y -
                                                        frame.size.height)
                    wrong =
                        "the header of row " + std::to_string(k + 1) + " is not a row below the one above";
            }
        });
        return wrong;
    }

    AppDelegate& delegate_;
};

TEST(ManyTracksEndToEnd, TracksAddedOffTheMainThreadWhileTheGuiDrawsEachGetTheirRowAndHeader) {
    testing::TempHome home;
    EXPECT_EXIT(test::runHeadlessApp(
                    "many tracks script",
                    [](AppDelegate& delegate) { return ManyTracksScript(delegate).run(); },
                    kQuitTimeoutSeconds),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
