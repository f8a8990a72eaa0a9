// The headless app driven by touches: the menu bar's setup button, the Mixdown / Share page
// and its WiFi Server tile, whose address and access code let a browser in; and the notes
// typed into the notepad of the selected track, kept through saving and loading the project.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/AppDelegate.h"
#include "Model/File/FileManager.h"
#include "Model/File/WifiServer.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/MenuBars/MenuBarView.h"
#include "View/Notepad/NotepadView.h"
#include "View/Setup/SetupTileView.h"
#include "View/Setup/SetupView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/ServiceAnnouncer.h"
#include "platform/TextInput.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/support/Shell.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;

// Seconds for the whole app to come up; each later step of the script gets the shorter limit
// below.
constexpr double kLoadSeconds = 60;
constexpr double kStepSeconds = 10;
// Serves both as the row in the page list and as the page index for tiles and page groups, so the
// list's rows and the pages must keep the same order.
constexpr int kMixdownPage = 6;
constexpr const char* kNotes = "Bridge: half time, then the drums come back";

// Stands in for the network announcer and does nothing, so starting the server in the test
// announces no service on the local network.
class NoAnnouncer final : public platform::ServiceAnnouncer {
public:
    void announce(const std::string&, const std::string&, const std::string&, uint16_t) override {}
    void withdraw() override {}
};

// Frames are relative to their parent, so `origin` carries the summed origins of the parents. A
// frame at (5, 5) of size 100 x 40 under the origin (10, 20) has its centre at (65, 45).
CGPoint centreOf(const CGRect& r, CGPoint origin = {}) {
    return {origin.x + r.origin.x + r.size.width / 2, origin.y + r.origin.y + r.size.height / 2};
}

CGPoint plus(CGPoint a, CGPoint b) {
    return {a.x + b.x, a.y + b.y};
}

/** The status code curl reports for a GET of `url` with the options. */
std::string statusOf(const std::string& url, const std::string& options = "") {
    // The body is discarded and only the status is printed; without any HTTP answer curl prints
    // 000. `options` enters the shell command as it is, so callers quote the paths in it
    // themselves.
    return testing::runCommand("curl -s -o /dev/null -w '%{http_code}' " + options + " " + testing::shellQuoted(url));
}

// Runs the steps in order and returns the first failure as text; an empty string means success. It
// waits on conditions between taps, because the app handles them on its main thread.
class SetupScript {
public:
    // The hooks have to be in place before the tile starts the server. They replace the announcer
    // and the Wi-Fi and peer checks, so the result does not depend on the machine's network.
    explicit SetupScript(AppDelegate& delegate) : delegate_(delegate) {
        platform::ServiceAnnouncer::setFactoryForTesting([] { return std::make_unique<NoAnnouncer>(); });
        WifiServer& server = WifiServer::sharedInstance();
        // Port 0 by convention asks the system for a free port, which is why the script later
        // reads the real one from the server.
        server.setPortForTesting(0);
        server.setWifiCheckForTesting([] { return true; });
        server.setPeerCheckForTesting([](const std::string&) { return true; });
    }

    std::string run() {
        if (!test::waitUntil([this] { return loaded(); }, kLoadSeconds)) return "the app did not finish loading";
        if (std::string failure = wifiServer(); !failure.empty()) return failure;
        return notepad();
    }

private:
    // Goes from the controller to its views, testing each pointer before using it, since the
    // script may ask before they exist. `gui()` tests nothing and may be called only after this
    // has returned true.
    bool loaded() const {
        ViewController* controller = delegate_.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->menuBarView() && gui->setupView() && gui->notepadView();
    }
    GuiController& gui() const { return *delegate_.viewController()->guiController(); }
    /** Main thread, which lays the views out: the script reads their frames there. */
    static CGPoint origin(const ViewTemplate& view) { return view.rootGroup()->frame().origin; }

    std::string wifiServer() {
        auto& menuBar = dynamic_cast<MenuBarView&>(*gui().menuBarView());
        SetupView& setup = *gui().setupView();
        WifiServer& server = WifiServer::sharedInstance();
        // The tile toggles the server, so the first tap would stop one that was already running.
        if (server.enabled()) return "the Wi-Fi server runs at start";
        finger_.tap(test::onMain([&] { return centreOf(menuBar.btnSetup()->frame(), origin(menuBar)); }));
        // Waiting for the animations to end matters as much as visibility: the next tap is
        // computed from frames that would still be moving.
        if (!test::waitUntil([&] { return setup.visible() && !setup.rootGroup()->areAnimationsActive(); }, kStepSeconds))
            return "the setup button did not open the setup view";
        finger_.tap(test::onMain([&] {
            const CGRect row = setup.pageList()->getRectOfRowIndex(kMixdownPage);
            return centreOf(row, plus(origin(setup), setup.groupLeft()->frame().origin));
        }));
        if (!test::waitUntil([&] { return test::onMain([&] { return setup.selectedPage(); }) == kMixdownPage; },
                             kStepSeconds))
            return "the page list did not show the Mixdown / Share page";
        SetupTileView* tile = setup.tile(kMixdownPage, "WiFi Server");
        if (!tile) return "no WiFi Server tile";
        // Kept for the second tap too, which lands on the same tile while the page stays open.
        const CGPoint onTile = test::onMain([&] {
            return centreOf(tile->rootGroup()->frame(), plus(origin(setup), setup.pageGroup(kMixdownPage)->frame().origin));
        });
        finger_.tap(onTile);
        if (!test::waitUntil([&] { return server.enabled() && !server.accessCode().empty(); }, kStepSeconds))
            return "the tile did not start the server";
        // The server may have its code before the tile shows it, so the text gets a wait of its
        // own.
        if (!test::waitUntil([&] { return tile->detail().find(server.accessCode()) != std::string::npos; }, kStepSeconds))
            return "the tile's detail does not show the access code: " + tile->detail();
        const std::string detail = tile->detail();
        const std::string port = ":" + std::to_string(server.port());
        if (detail.rfind("http://", 0) != 0 || detail.find(port) == std::string::npos)
            return "the tile's detail does not show the address: " + detail;
        const std::string base = "http://127.0.0.1" + port + "/";
        if (statusOf(base) != "401") return "a request without the code was not refused";
        const std::string jar = (home_.path() / "cookies").string();
        // `-L` follows a redirect and the jar carries cookies over to the redirected request, so
        // the status is that of the last answer.
        const std::string withCode = statusOf(base + "?code=" + server.accessCode(),
                                              "-L -c " + testing::shellQuoted(jar) + " -b " + testing::shellQuoted(jar));
        if (withCode != "200") return "a request with the code was not served (" + withCode + ")";
        finger_.tap(onTile);
        if (!test::waitUntil([&] { return !server.enabled() && tile->detail().empty(); }, kStepSeconds))
            return "a second tap did not stop the server and clear the detail";
        // A refused connection gives 000, and the time limit keeps a silent port from holding up
        // the script.
        if (statusOf(base, "--max-time 2") == "401") return "the stopped server still answers";
        finger_.tap(test::onMain([&] { return centreOf(setup.btnClose()->frame(), origin(setup)); }));
        if (!test::waitUntil([&] { return !setup.visible(); }, kStepSeconds)) return "the close button left the setup open";
        return {};
    }

    std::string notepad() {
        Project& project = Project::sharedInstance();
        Song& song = project.song();
        std::shared_ptr<TrackTemplate> track = song.getTrackNumber(1);
        if (!track) return "the project has no track";
        // Cleared first, because the keyboard is expected to open by itself for a track without
        // notes.
        track->setTextNotes("");
        TrackMediator::selectTrack(track);
        if (!test::waitUntil([&] { return song.selectedTrack() == track; }, kStepSeconds)) return "no track selected";
        NotepadView& notepad = *gui().notepadView();
        platform::post("toggleNotepad");
        if (!test::waitUntil([&] { return notepad.visible() && notepad.keyboardIsOpen(); }, kStepSeconds))
            return "the notepad did not open with its keyboard for a track without notes";
        bool typed = false;
        // `sync` returns only after the block has run on the main thread, so `typed` is set when
        // it is read.
        platform::DispatchQueue::main().sync([&] { typed = platform::TextView::typeIntoEditingView(kNotes); });
        if (!typed) return "the notepad's text view took no typing";
        if (!test::waitUntil([&] { return track->textNotes() == kNotes; }, kStepSeconds))
            return "the typed text did not reach the track";
        platform::post("toggleNotepad");
        // Lets saves already under way finish first, so that none of them overlaps the save that
        // holds the notes.
        project.waitForBackgroundSaves();
        project.save();
        if (!project.load(FileManager::sharedInstance().getProjectFilePath(project.projectFileName()).string()))
            return "the project did not load again";
        const std::shared_ptr<TrackTemplate> loaded = project.song().getTrackNumber(1);
        // `track` still owns the old object, so a newly loaded track cannot reuse its address and
        // the comparison is reliable. Without it, the notes could be read back from memory instead
        // of the file.
        if (!loaded || loaded == track) return "the load kept the old track";
        if (loaded->textNotes() != kNotes) return "the notes did not survive saving and loading: " + loaded->textNotes();
        return {};
    }

    AppDelegate& delegate_;
    test::SceneFinger finger_{9};
    // Holds curl's cookie jar.
    testing::TempHome home_;
};

TEST(SetupEndToEnd, TheWifiTileStartsAServerThatNeedsItsCodeAndTheNotepadsTextSurvivesSaveAndLoad) {
    testing::TempHome home;
    // The app runs in a child process, so its singletons and the hooks set on them do not reach
    // other tests. The empty pattern accepts any error output; the exit code alone decides.
    EXPECT_EXIT(test::runHeadlessAppScript<SetupScript>("setup script"), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
