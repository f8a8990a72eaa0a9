// The help view: shown and hidden without reloading, closed by any popup, unloaded to start
// afresh, and its navigation allowed only inside the help folder, with web and mail links
// handed to the system.

#include "View/Help/HelpView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/WebView.h"
#include "tests/View/Popup/PopupTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::NavigationAction;

// A help folder in the scene's home, with a file outside it that the help must not reach. The
// members are built in order, the folder from the scene and the view from both, and the
// constructor's body runs after them. The pages therefore appear once the view exists, which is
// early enough because it loads nothing before its first show.
struct HelpRig {
    HelpRig() {
        fs::create_directories(folder / "img");
        std::ofstream(folder / "View.html") << "<html><a href=\"#setup\">Setup</a></html>";
        std::ofstream(folder / "Other.html") << "<html></html>";
        std::ofstream(scene.home.path() / "secret.txt") << "not help";
        // The link's path lies inside the help folder but its target does not, so a check of the
        // path's text alone would let it through.
        fs::create_symlink(scene.home.path() / "secret.txt", folder / "link.html");
        platform::UrlOpener::install(&opener);
    }
    // The opener is a member and goes with the rig, so it must not stay installed for the next
    // test.
    ~HelpRig() { platform::UrlOpener::install(nullptr); }
    std::string url(const std::string& relative) const { return "file://" + (folder / relative).string(); }

    test::PopupScene scene;
    fs::path folder = scene.home.path() / "Library" / "help_en";
    platform::RecordingUrlOpener opener;
    HelpView help{scene.root(), folder};
};

TEST(HelpView, ToggledTwiceItShowsAndHidesAndTheSecondShowKeepsThePage) {
    HelpRig rig;
    EXPECT_EQ(rig.help.htmlView(), nullptr) << "no web view before the first show";
    platform::post("toggleHelp");
    ASSERT_TRUE(rig.help.visible());
    const auto view = rig.help.htmlView();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->hidden());
    EXPECT_EQ(view->loadCount(), 1);
    EXPECT_EQ(view->currentURL(), rig.help.startPageURL());
    EXPECT_NE(view->currentURL().find("View.html?version="), std::string::npos);
    EXPECT_TRUE(view->lastLoadIgnoredCache());
    EXPECT_EQ(view->lastTimeoutSeconds(), 60);
    // Leaving the start page lets the next show tell a kept page from a reloaded one. Following a
    // link does not add to loadCount(), which still reads 1 below.
    EXPECT_TRUE(view->navigate(rig.url("Other.html")));
    platform::post("toggleHelp");
    EXPECT_FALSE(rig.help.visible());
    EXPECT_TRUE(view->hidden());
    platform::post("toggleHelp");
    EXPECT_EQ(rig.help.htmlView(), view);
    EXPECT_EQ(view->loadCount(), 1) << "the second show does not reload the start page";
    EXPECT_EQ(view->currentURL(), rig.url("Other.html"));

    // A reload is counted apart from the loads.
    platform::post("reloadHelp");
    EXPECT_EQ(view->reloadCount(), 1);
    platform::post("unloadHelp");
    EXPECT_EQ(rig.help.htmlView(), nullptr);
    // Closed first, so that the toggle shows the help rather than hiding it.
    platform::post("closeHelp");
    platform::post("toggleHelp");
    ASSERT_TRUE(rig.help.htmlView());
    EXPECT_EQ(rig.help.htmlView()->currentURL(), rig.help.startPageURL()) << "after unloading it starts afresh";
}

TEST(HelpView, AnyPopupClosesIt) {
    HelpRig rig;
    rig.help.toggle();
    PopupController popups;
    popups.showPopup(std::make_shared<PopupView>(rig.scene.root()), false);
    EXPECT_FALSE(rig.help.visible());
    // The web view is hidden, not dropped, so the page survives the popup.
    EXPECT_TRUE(rig.help.htmlView()->hidden());
}

TEST(HelpView, OnlyPagesOfTheHelpFolderLoadAndWebAndMailLinksLeaveTheApp) {
    HelpRig rig;
    // Cancel covers both links handed to the system and links that go nowhere, so toSystem tells
    // the two apart.
    struct Case {
        std::string url;
        NavigationAction action;
        bool toSystem;
    };
    const std::string outside = "file://" + (rig.scene.home.path() / "secret.txt").string();
    // The file cases show that an address must be decoded and resolved before it is compared with
    // the folder: "img/../Other.html" ends inside it, while "%2e%2e/secret.txt" decodes to
    // "../secret.txt" and ends outside. A "%00" would end a C string right after "View.html",
    // hiding the rest of the name. Another host is refused even with a valid path, and "HTTPS"
    // shows that the scheme's case does not matter.
    const Case cases[] = {
        {rig.url("View.html?version=1.0"), NavigationAction::Allow, false},
        {rig.url("View.html#setup"), NavigationAction::Allow, false},
        {"#setup", NavigationAction::Allow, false},
        {rig.url("img/../Other.html"), NavigationAction::Allow, false},
        {rig.url("../secret.txt"), NavigationAction::Cancel, false},
        {rig.url("%2e%2e/secret.txt"), NavigationAction::Cancel, false},
        {rig.url("link.html"), NavigationAction::Cancel, false},
        {rig.url("View.html%00.txt"), NavigationAction::Cancel, false},
        {outside, NavigationAction::Cancel, false},
        {"file://otherhost" + (rig.folder / "View.html").string(), NavigationAction::Cancel, false},
        {"http://example.org/", NavigationAction::Cancel, true},
        {"HTTPS://example.org/page", NavigationAction::Cancel, true},
        {"mailto:help@example.org", NavigationAction::Cancel, true},
        {"javascript:alert(1)", NavigationAction::Cancel, false},
        {"data:text/html,hi", NavigationAction::Cancel, false},
        {"ftp://example.org/", NavigationAction::Cancel, false},
        {"tonaro://open", NavigationAction::Cancel, false},
    };
    for (const Case& c : cases) {
        // The opener keeps its list across the cases, so each one checks the growth: one more
        // entry for a web or mail link, none otherwise.
        const size_t before = rig.opener.opened().size();
        EXPECT_EQ(rig.help.decidePolicyForNavigation(c.url), c.action) << c.url;
        EXPECT_EQ(rig.opener.opened().size(), before + (c.toSystem ? 1 : 0)) << c.url;
    }
    rig.help.toggle();
    const auto view = rig.help.htmlView();
    EXPECT_FALSE(view->navigate("https://example.org/"));
    EXPECT_EQ(view->currentURL(), rig.help.startPageURL()) << "the help stays on its page";
    // The last entry is checked, not the count, because showing the help hands its own page to the
    // opener too.
    EXPECT_EQ(rig.opener.opened().back(), "https://example.org/");
}

TEST(HelpView, WhereNoBrowserShowsThePagesTheHintNamesTheStartPagesFile) {
    for (const bool browser : {true, false}) {
        HelpRig rig;
        // Set before the first show, since that is when the pages are handed to the browser.
        rig.opener.available = browser;
        rig.help.toggle();
        // The attempt is recorded whether or not a browser takes it, so one entry is expected both
        // times.
        ASSERT_EQ(rig.opener.opened().size(), 1u) << "browser " << browser;
        const std::string hint = rig.help.hintLabel()->getText();
        const std::string file = (rig.folder / "View.html").string();
        if (browser) {
            EXPECT_EQ(hint, "The help pages open in the web browser.");
        } else {
            EXPECT_NE(hint.find("No web browser opened the help pages."), std::string::npos) << hint;
            // The path may be broken onto lines of the hint.
            std::string joined = hint;
            joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
            EXPECT_NE(joined.find(file), std::string::npos) << hint;
            rig.opener.available = true;
            // Unloading also resets the hint, which would otherwise go on naming a failure that
            // the next show may not meet.
            platform::post("unloadHelp");
            EXPECT_EQ(rig.help.hintLabel()->getText(), "The help pages open in the web browser.")
                << "the next show opens the pages afresh";
        }
    }
}

TEST(HelpView, WithoutItsStartPageNothingLoadsAndTheViewLiesBelowTheTopBar) {
    HelpRig rig;
    // The rig has already written the page, so it is removed before the first show looks for it.
    fs::remove(rig.folder / "View.html");
    rig.help.toggle();
    ASSERT_TRUE(rig.help.htmlView());
    // The web view is still made, but it is given nothing to load.
    EXPECT_EQ(rig.help.htmlView()->loadCount(), 0);
    const platform::CGRect frame = rig.help.htmlView()->frame();
    EXPECT_EQ(frame.origin.y, GuiConstants::sharedInstance().getSize(HelpView::kTopInsetEntry).height);
    EXPECT_EQ(frame.size.width, test::kPopupSceneWidth);
    EXPECT_TRUE(rig.help.htmlView()->detectsLinksOnly());
}

} // namespace
} // namespace tonaro
