// Views inside overlay views: framed in their superview, hit before it and only while every view
// above them is shown, painted over it at its place, and told when their window changes.

#include <gtest/gtest.h>

#include <functional>

#include "platform/GLContextOverlays.h"
#include "platform/OverlayHost.h"

namespace {

using namespace platform;
using Phase = OverlayPointerEvent::Phase;

// The editor sits at (150, 0) in a panel at (100, 200), so it starts at (250, 200) in the window.
// The panel has no pointer handler. The editor's handlers capture `this`, so a Nested must not be
// copied or moved.
struct Nested {
    OverlayHost host;
    std::shared_ptr<OverlayView> panel = std::make_shared<OverlayView>("unit view");
    std::shared_ptr<OverlayView> editor = std::make_shared<OverlayView>("unit view");
    std::vector<CGPoint> editorPoints;
    std::vector<bool> windowChanges;

    Nested() {
        panel->setFrame({{100, 200}, {400, 100}});
        editor->setFrame({{150, 0}, {100, 100}});
        editor->setPointerHandler([this](const OverlayPointerEvent& e) { editorPoints.push_back(e.point); });
        editor->setWindowHandler([this](bool in) { windowChanges.push_back(in); });
        // Joined before the panel has a host, so the window handler isn't called here. It hears of
        // the window once, when the panel is added to the host.
        panel->addSubview(editor);
        host.addSubview(panel);
    }
};

TEST(OverlaySubviews, PointersReachTheSubviewUnderThemWhileItsSuperviewShows) {
    Nested n;
    EXPECT_EQ(n.editor->superview(), n.panel.get());
    EXPECT_EQ(n.editor->host(), &n.host);
    EXPECT_EQ(n.editor->frameInWindow(), (CGRect{{250, 200}, {100, 100}}));
    const struct {
        const char* what;
        bool panelHidden, editorHidden;
        CGPoint point;
        bool taken;
    } cases[] = {
        {"on the editor", false, false, {260, 250}, true},
        {"in the panel beside the editor: the panel takes none", false, false, {120, 250}, false},
        {"outside the panel", false, false, {260, 150}, false},
        {"the panel hidden", true, false, {260, 250}, false},
        {"the editor hidden", false, true, {260, 250}, false},
    };
    for (const auto& c : cases) {
        n.panel->setHidden(c.panelHidden);
        n.editor->setHidden(c.editorHidden);
        EXPECT_EQ(n.host.dispatchPointer(Phase::Down, 1, c.point), c.taken) << c.what;
        // Ends the press, so the next case starts with pointer 1 up. Its answer isn't checked, as
        // in most cases no view took the press.
        n.host.dispatchPointer(Phase::Up, 1, c.point);
        EXPECT_EQ(n.editor->shownInHierarchy(), !c.panelHidden && !c.editorHidden) << c.what;
    }
    ASSERT_EQ(n.editorPoints.size(), 2u); // the down and the up of the first case
    // The handler gets points in the view's own coordinates: (260 - 250, 250 - 200).
    EXPECT_EQ(n.editorPoints[0], (CGPoint{10, 50}));

    // A pointer that went down on the editor follows it when the panel moves meanwhile.
    n.panel->setHidden(false);
    // The last case left the editor hidden; the press below would find no view without this.
    n.editor->setHidden(false);
    EXPECT_TRUE(n.host.dispatchPointer(Phase::Down, 2, {260, 250}));
    // The editor now starts at (150, 0) in the window, so the release at (160, 60) is (10, 60) in
    // it. The point is worked out from the frame at the time of the release, not of the press.
    n.panel->setFrame({{0, 0}, {400, 100}});
    EXPECT_TRUE(n.host.dispatchPointer(Phase::Up, 2, {160, 60}));
    EXPECT_EQ(n.editorPoints.back(), (CGPoint{10, 60}));
}

TEST(OverlaySubviews, TheWindowChangesReachEverySubview) {
    Nested n;
    EXPECT_EQ(n.windowChanges, (std::vector<bool>{true})) << "added with its superview";
    // Only the panel is taken off, yet the editor inside it loses its host and is told.
    n.host.removeSubview(n.panel.get());
    EXPECT_EQ(n.editor->host(), nullptr);
    n.host.addSubview(n.panel);
    n.host.addSubview(n.panel); // to the top again: no new arrival
    n.editor->removeFromSuperview();
    auto other = std::make_shared<OverlayView>();
    // Neither this superview nor the editor is in a window, so the handler isn't called; `other`
    // exists to be left again on the next line.
    other->addSubview(n.editor); // a view in no window
    n.panel->addSubview(n.editor);
    n.panel->addSubview(n.editor); // already here
    // In order: added with the panel, removed with it, added again, taken out of the panel, and
    // back in it from `other`. The repeated adds and the stay in `other` leave no entry.
    EXPECT_EQ(n.windowChanges, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_TRUE(other->subviews().empty()) << "it left the other superview";
    n.host.addSubview(n.editor);
    EXPECT_EQ(n.editor->superview(), nullptr) << "a view of the host leaves its superview";
    EXPECT_TRUE(n.panel->subviews().empty());
}

TEST(OverlaySubviews, ASubviewsPictureIsPaintedAtItsPlaceOverItsSuperview) {
    Nested n;
    n.panel->setBackgroundColor(0x0000FFFF);
    // Smaller than the editor's 100 × 100 frame, so the point checked below is red only if the
    // picture is stretched over it.
    Image red(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = red.at(x, y);
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
        }
    n.editor->setPicture(std::make_shared<const Image>(red));
    const OverlayPicture shown = OverlayPicture::paint(n.host, 800, 600, 1);
    // The painted picture covers the panel, not the window: it starts at x = 100 and is 400 wide.
    // Points of the window therefore have the panel's origin taken off before they are looked up.
    ASSERT_EQ(shown.x, 100);
    ASSERT_EQ(shown.image.width, 400);
    const uint8_t* onEditor = shown.image.at(260 - 100, 250 - 200);
    // Left of the editor, which starts 150 into the panel, so the blue background shows here.
    const uint8_t* onPanel = shown.image.at(120 - 100, 250 - 200);
    EXPECT_EQ(onEditor[0], 255);
    EXPECT_EQ(onEditor[2], 0);
    EXPECT_EQ(onPanel[2], 255);
    n.panel->setHidden(true);
    EXPECT_TRUE(OverlayPicture::paint(n.host, 800, 600, 1).image.pixels.empty()) << "hidden with its superview";
}

} // namespace

namespace {

TEST(OverlaySubviews, PictureChangesOfShownViewsReachTheObservers) {
    Nested n;
    int seen = 0;
    const uint64_t token = n.host.addPictureObserver([&] { ++seen; });
    auto picture = std::make_shared<const Image>(1, 1);
    auto loose = std::make_shared<OverlayView>();
    // The counts add up over the cases: the editor and the panel raise them to 1 and 2, and the
    // view without a host leaves them at 2.
    const struct {
        const char* what;
        OverlayView* view;
        int seen;
    } cases[] = {{"a subview", n.editor.get(), 1}, {"a view of the host", n.panel.get(), 2}, {"a view of none", loose.get(), 2}};
    for (const auto& c : cases) {
        c.view->setPicture(picture);
        EXPECT_EQ(seen, c.seen) << c.what;
    }
    n.host.removePictureObserver(token);
    // A real change, from a picture to none, so the count would rise if the observer were still
    // there.
    n.editor->setPicture(nullptr);
    EXPECT_EQ(seen, 2) << "removed";
}

} // namespace

namespace {

TEST(OverlaySubviews, ViewsComingGoingMovingOrRetitledReachTheObservers) {
    // A dialog's views are laid over the window and taken away again without a picture of their
    // own: the window must present each change, or a closed menu stays on screen.
    OverlayHost host;
    auto dialog = std::make_shared<OverlayView>("menu item");
    int seen = 0;
    const uint64_t token = host.addPictureObserver([&] { ++seen; });
    // Each change builds on the one before: the dialog must be added first for the others to be
    // seen, and hidden before it is shown.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"added", [&] { host.addSubview(dialog); }},
        {"moved", [&] { dialog->setFrame({{10, 10}, {220, 30}}); }},
        {"retitled", [&] { dialog->setTitle("Save"); }},
        {"hidden", [&] { dialog->setHidden(true); }},
        {"shown", [&] { dialog->setHidden(false); }},
        {"removed", [&] { host.removeSubview(dialog.get()); }},
    };
    for (const auto& c : cases) {
        const int before = seen;
        c.change();
        // Asks for at least one call, not exactly one, so a change may tell the observers more
        // than once.
        EXPECT_GT(seen, before) << c.what;
    }
    const int after = seen;
    // The dialog was removed by the last case, so these changes have no host to tell.
    dialog->setTitle("gone");
    dialog->setHidden(true);
    EXPECT_EQ(seen, after) << "a view of no host";
    // The observer refers to `seen`, which is declared after the host and so ends before it.
    host.removePictureObserver(token);
}

} // namespace
