/*
 * Drives the inter-app instrument panel with synthetic touches and posted notices, then checks its
 * layout, alphas, animations and the notices it posts. Each test builds its own PanelRig, which
 * publishes a test peer, wraps the peer's node in an instrument on a selected MIDI track and
 * creates the panel last. Taps go straight to the panel's touchEnded, while connection state
 * reaches it through notices. The rig works on process-wide state (layout constants, the peer
 * registry and the project's song), so it resets the registry both before and after use.
 */
#include "View/Instr/InterAppInstrView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "View/Common/GuiConstants.h"
#include "platform/NotificationCenter.h"
#include "platform/Touch.h"
#include "platform/View.h"
#include "tests/View/Controllers/RoutingDoubles.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestInterAppPeers.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;

// Scene pixels: the rig's 512 point wide screen at scale 2.
constexpr double kWidth = 1024;

/** The panel on a 1024 x 768 root, the selected MIDI track playing a published inter-app
    instrument. */
struct PanelRig {
    PanelRig() : screen({512, 384, 2.0f, 60}) {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        view.setFrame(platform::CGRectMake(0, 0, 512, 384));
        view.setContentScaleFactor(2.0f);
        platform::InterAppAudioRegistry::shared().resetForTesting();
        peer = testing::publishTestPeer(platform::kAudioUnitType_RemoteInstrument, "inst", "Keys");
        peer->peerURL = "keys://";
        // The handler captures the rig, so it must not be called once the rig is gone. Returning
        // true reports the address as opened.
        platform::InterAppAudioRegistry::shared().setURLHandler([this](const std::string&) {
            ++opened;
            return true;
        });
        host = std::make_unique<SNInterAppAudio>();
        // Found through the host, so the peer has to be published before this; at(0) throws if the
        // search comes back empty.
        node = host->getNodesOfType(SNInterAppNode::kInstrument).at(0);
        auto instr = std::make_shared<Instrument>(Instrument::kInterApp);
        instr->setInterAppNode(node);
        track = SongTrackList(Project::sharedInstance().song()).addMidiTrackWithInstr(nullptr, false);
        track->setInstr(instr, false);
        // The panel starts from a disconnected instrument; setting it may have connected it.
        MidiTrack::waitForInterAppConnections();
        // Checked after the wait, since a connection still under way could bring up the audio unit
        // after the test for it.
        if (node->audioUnit()) node->uninitialize();
        // The selection is in place before the panel is built, so the panel starts out with this
        // track's instrument.
        Project::sharedInstance().song().setSelectedTrack(track);
        panel = std::make_unique<InterAppInstrView>(pixwell);
        panel->setFrame({{0, 0}, {kWidth, GuiConstants::sharedInstance().getSize(295).height}});
    }
    ~PanelRig() { platform::InterAppAudioRegistry::shared().resetForTesting(); }

    /** A tap from `from` to `to`, scene pixels. */
    void tap(CGPoint from, CGPoint to) {
        platform::Touch t;
        t.hash = 7;
        t.phase = platform::TouchPhase::Began;
        // View points have half the scene's scale and run downwards, so scene (100, 700) becomes
        // (50, 34): 100 / 2 and (768 - 700) / 2.
        t.location = t.previousLocation = {from.x / 2, (768 - from.y) / 2};
        t.view = &view;
        PWTouch touch(t);
        t.phase = platform::TouchPhase::Ended;
        t.location = {to.x / 2, (768 - to.y) / 2};
        touch.updateFromUITouch(t);
        // The panel sees only the end of the touch. Where the touch started is known to it through
        // the PWTouch, which was built at `from` and then updated to `to`.
        panel->touchEnded(touch);
    }
    static CGPoint centre(const CGRect& r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }

    // Members are destroyed in reverse order: the panel goes first, then the nodes and the host,
    // and only then the scene and thread it was built on. Keep the panel last.
    testing::TempHome home;
    testing::ScreenForTest screen;
    platform::View view;
    PWThread thread;
    Pixwell pixwell{thread};
    std::shared_ptr<testing::TestRemoteState> peer;
    std::atomic<int> opened{0};
    std::unique_ptr<SNInterAppAudio> host;
    std::shared_ptr<SNInterAppNode> node;
    std::shared_ptr<MidiTrack> track;
    std::unique_ptr<InterAppInstrView> panel;
};

/** Counts a notice's posts. */
struct Posts {
    // The observer captures this object, so a Posts must stay where it was built. The count is
    // declared before the token and is therefore zero before the first notice can raise it.
    explicit Posts(const char* name)
        : token(platform::NotificationCenter::defaultCenter().observe(name, nullptr, [this](const auto&) { ++count; })) {}
    int count = 0;
    platform::ObserverToken token;
};

TEST(InterAppInstrViewTest, LayoutPutsTheMenuBarOnTopAndSpacesTheArrows) {
    PanelRig rig;
    GuiConstants& layout = GuiConstants::sharedInstance();
    const double mh = layout.getSize(296).height, gh = layout.getSize(295).height;
    // The scene's y runs upwards, so an origin at gh - mh brings the bar's upper edge exactly to
    // the panel's top.
    EXPECT_EQ(rig.panel->groupMenu().frame().origin.y, gh - mh);
    EXPECT_EQ(rig.panel->groupMenu().frame().size.width, kWidth);
    const double h = gh - mh;
    EXPECT_EQ(rig.panel->groupGui().size().height, h);
    // Only the x of this layout point is used, as a distance between neighbouring arrows and not
    // as a place.
    const double spacing = layout.getPoint(738).x;
    EXPECT_DOUBLE_EQ(rig.panel->arrow(1).position().x - rig.panel->arrow(0).position().x, spacing);
    EXPECT_DOUBLE_EQ(rig.panel->arrow(2).position().x - rig.panel->arrow(1).position().x, spacing);
    EXPECT_EQ(rig.panel->btnClose().position(), (CGPoint{kWidth, mh}));
    EXPECT_FALSE(rig.panel->rootGroup()->visible()); // created hidden
}

TEST(InterAppInstrViewTest, MenuBarTapsPostTheirNoticesAndTheBrowserButtonToggles) {
    PanelRig rig;
    Posts rack("toggleInstrRack"), browser("toggleInstrBrowser");
    const CGPoint close = PanelRig::centre(rig.panel->btnClose().getAbsoluteFrame());
    // Lights the button first, so the close tap can be seen to leave it alone.
    rig.panel->toggleInstrBrowser(); // the browser is open
    rig.tap(close, close);
    EXPECT_EQ(rack.count, 1);
    EXPECT_EQ(browser.count, 0);
    EXPECT_EQ(rig.panel->btnBrowser().state(), 1);

    const CGPoint list = PanelRig::centre(rig.panel->btnBrowser().getAbsoluteFrame());
    rig.tap(list, list);
    EXPECT_EQ(browser.count, 1);
    EXPECT_EQ(rig.panel->btnBrowser().state(), 0); // its own observer toggled it
    // The button is already off here, so this shows that the closing notice sets the state to 0
    // where a toggle would light it again.
    platform::post("closeInstrBrowser");
    EXPECT_EQ(rig.panel->btnBrowser().state(), 0);
}

TEST(InterAppInstrViewTest, OnlyATapThatStaysOnTheIconOpensTheApp) {
    PanelRig rig;
    ASSERT_TRUE(rig.host->connectNode(rig.node));
    const CGRect icon = rig.panel->appIcon().getAbsoluteFrame();
    const CGPoint inside = PanelRig::centre(icon);
    // The slide ends 50 pixels past the icon's right edge. It runs before the plain tap, so the
    // final count of 1 belongs to that tap alone.
    rig.tap(inside, {icon.origin.x + icon.size.width + 50, inside.y});
    EXPECT_EQ(rig.opened, 0);
    rig.tap(inside, inside);
    EXPECT_EQ(rig.opened, 1);
}

TEST(InterAppInstrViewTest, ArrowsPulseWhileTheSelectedInstrumentConnects) {
    PanelRig rig;
    // A node the selected track does not play; its connecting must leave the arrows still.
    auto other = std::make_shared<SNInterAppNode>(12345);
    platform::post("SNInterAppConnecting", {{"node", std::static_pointer_cast<void>(other)}});
    EXPECT_FALSE(rig.panel->arrow(0).isAnimationTypeActive(PWAnimation::kPulseAlpha));

    platform::post("SNInterAppConnecting", {{"node", std::static_pointer_cast<void>(rig.node)}});
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(rig.panel->arrow(i).isAnimationTypeActive(PWAnimation::kPulseAlpha));
    EXPECT_FLOAT_EQ(rig.panel->appIcon().getAlpha(), InterAppInstrView::kDisconnectedAlpha);

    ASSERT_TRUE(rig.host->connectNode(rig.node));
    // Posted by hand, so the checks below need not wait for the notice that the host sends through
    // a queue.
    platform::post("SNInterAppConnected", {{"node", std::static_pointer_cast<void>(rig.node)}});
    EXPECT_FALSE(rig.panel->arrow(0).isAnimationTypeActive(PWAnimation::kPulseAlpha));
    EXPECT_FLOAT_EQ(rig.panel->arrow(0).getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(rig.panel->appIcon().getAlpha(), 1.0f);
}

TEST(InterAppInstrViewTest, ShowingAfterTheFrameSizesThePictureAndTheIconFollowsTheConnection) {
    PanelRig rig;
    rig.panel->setVisible(true);
    EXPECT_TRUE(rig.panel->visible());
    EXPECT_TRUE(rig.panel->rootGroup()->visible());
    EXPECT_EQ(rig.panel->arrow(2).size(), GuiConstants::sharedInstance().getSize(737));
    EXPECT_FLOAT_EQ(rig.panel->appIcon().getAlpha(), InterAppInstrView::kDisconnectedAlpha);
    ASSERT_TRUE(rig.host->connectNode(rig.node));
    // The connection notices arrive from a queue and set the alpha themselves.
    for (int i = 0; i < 200 && rig.panel->appIcon().getAlpha() != 1.0f; ++i) {
        // Waits up to 200 x 10 ms = 2 s, updating the panel each round, and leaves the loop as
        // soon as the icon is opaque.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        rig.panel->update();
    }
    EXPECT_FLOAT_EQ(rig.panel->appIcon().getAlpha(), 1.0f);
    rig.panel->setVisible(false);
    EXPECT_FALSE(rig.panel->rootGroup()->visible());
}

} // namespace
} // namespace tonaro
