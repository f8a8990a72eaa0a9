// The HTML panels of a GUI: the bridge texts their pages get, which actions close which panel,
// showing, hiding and placing them, their titles, and where their pages are found.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Paths.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ZCHtmlManager.h"
#include "tests/quarvilib/gui/GuiTestXML.h"
#include "tests/quarvilib/gui/RecordingHtmlPanel.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"

namespace qr = qrQuarviV12_6_0_140;
namespace fs = std::filesystem;
using nlohmann::json;
using tonaro::testing::RecordingHtmlPanel;

namespace {

// Also used as the first index past the added panels, to test calls on a panel that does not
// exist. Panels 0 and 1 take the load and save roles, and panel 2 has neither.
constexpr int kPanels = 3;

// Builds a GUI with a Load and a Save button over a temporary bundle and adds recording panels to
// its HTML manager. The tests call the manager, then read the scripts, the fields of the panels
// and the shared log_.
class ZCHtmlManagerTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    void SetUp() override {
        AlgorithmBundleTest::SetUp();
        // Opened for appending, so entries already in the config stay.
        std::ofstream(bundle_ / "TheResources" / "resource_config.yaml", std::ios::app) << "  InfoXML: .xml\n";
        fs::create_directories(bundle_ / "TheResources" / "InfoXML");
        // The major version 3 of this text names the folder in which shared preset browser pages
        // are looked up.
        std::ofstream(bundle_ / "TheResources" / "InfoXML" / "1000.xml")
            << "<InfoXML><PresetBrowser>3.2.1</PresetBrowser></InfoXML>";
        writeFile(bundle_ / "Contents" / "Resources" / "HTML" / "page.html");
        // Lies one level above the HTML folder, so a path such as ../secret.html names a file that
        // really exists. An empty result then means refusal and not a missing file.
        writeFile(bundle_ / "Contents" / "Resources" / "secret.html");
        make();
        qr::QuarviComponentInfo component = tonaro::testing::TestAlgorithmComponent();
        component.shortName = "Tst";
        // Replaces the algorithm that make() built by one with the short name Tst, which the
        // window titles begin with.
        algorithm_ = std::make_unique<tonaro::testing::TestAlgorithm>(container_, component);
        gui_ = std::make_unique<qr::CStandardGUI_X>(container_, "Primary");
        // views_ is empty here unless a derived fixture filled it before calling this SetUp.
        description_ = guitest::ParseXML("<GUI version=\"4\"><ToolBarControl_List>" + button("Load", 100) + button("Save", 200) +
                                         "</ToolBarControl_List>" + views_ + "</GUI>");
        ASSERT_EQ(gui_->InitGuiFromXML(algorithm_.get(), &description_), 0);
        gui_->SetDrawableRect({10, 0, 310, 400});
        // Added after InitGuiFromXML, so panels from the description keep the lower indexes and
        // panel() can skip them by adding described_.
        for (int index = 0; index < kPanels; ++index) html().AddHTMLWindow(new RecordingHtmlPanel(gui_.get(), index, log_));
    }
    // The GUI was built on the algorithm and the container, so it is disposed of and freed before
    // the base class takes its part down.
    void TearDown() override {
        gui_->Dispose();
        gui_.reset();
        AlgorithmBundleTest::TearDown();
    }
    static void writeFile(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "<html></html>";
    }
    // Each button is 40 wide and 20 high from the top, so the left edge is the only figure that
    // differs between Load and Save.
    static std::string button(const char* kind, int left) {
        return std::string("<ToolButton type=\"") + kind + "\" Name=\"" + kind + "\"><ControlRect " +
               guitest::RectAttributes(left, 0, left + 40, 20) + "/></ToolButton>";
    }
    qr::ZCHtmlManager& html() { return *gui_->GetHtmlManager(); }
    /** The panels added by the test come after those of the description. */
    qr::ZCHTMLBase& panel(int index) { return *html().GetHTMLPageByIndex(index + described_); }
    /** The one argument of the bridge call, parsed. */
    static json argument(const std::string& script) {
        const std::string start = "PVMToBrowser( ", end = " );";
        EXPECT_TRUE(script.starts_with(start) && script.ends_with(end)) << script;
        return json::parse(script.substr(start.size(), script.size() - start.size() - end.size()));
    }

    std::string views_;  // "HTMLView" elements of the description
    int described_ = 0;  // how many there are
    std::unique_ptr<qr::CStandardGUI_X> gui_;
    qr::XML::CXMLElement description_;
    // Every recording panel writes here with its index, which gives one order of events over all
    // of them.
    std::vector<std::string> log_;
};

TEST_F(ZCHtmlManagerTest, AnActionReachesItsPageAsTheBridgeCallAroundCompactJSON) {
    // The return value tells whether a web view ran the script, not whether it was pushed: the
    // text is still recorded on the panel. A missing panel gives 0 instead of -1.
    EXPECT_EQ(html().SendActionToJS(0, "hideHtml"), -1) << "no web view runs it";
    EXPECT_EQ(panel(0).GetPushedScripts(), std::vector<std::string>{"PVMToBrowser( {\"action\":\"hideHtml\"} );"});
    EXPECT_TRUE(panel(1).GetPushedScripts().empty());
    EXPECT_EQ(html().SendActionToJS(kPanels, "showHtml"), 0) << "a panel that does not exist";
    // This call passes its text on as it is, without the PVMToBrowser wrapper or a JSON check.
    EXPECT_EQ(html().ExecuteHTMLJavaScript(1, "raw();"), -1);
    EXPECT_EQ(panel(1).GetPushedScripts(), std::vector<std::string>{"raw();"});
}

TEST_F(ZCHtmlManagerTest, PresetNamesArriveAsDataWhateverTheyHold) {
    // The separator name is split into two literals because a hex escape takes every hex digit
    // that follows, and the a of "arator" is one. The names cover quotes, backslashes, line
    // breaks, a closing script tag and the bytes of U+2028.
    const std::string names[] = {
        "Plain", "Say \"hi\"", "</script><script>alert(1)</script>", "back\\slash", "line\nbreak",
        "sep\xE2\x80\xA8" "arator", "');alert(1);//", "Caf\xC3\xA9",
    };
    for (const std::string& name : names) {
        // Each name is sent twice, once inside ready JSON text and once as an action, so name i
        // owns the scripts 2 * i and 2 * i + 1.
        html().SendExecuteJavaScript(2, json{{"action", "UpdateTitle"}, {"title", name}}.dump());
        html().SendActionToJS(2, name);
    }
    const std::vector<std::string>& scripts = panel(2).GetPushedScripts();
    ASSERT_EQ(scripts.size(), 2 * std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        for (const std::string& script : {scripts[2 * i], scripts[2 * i + 1]}) {
            // The sequence would end a script element in HTML, so it must be escaped in the text
            // that is pushed.
            EXPECT_EQ(script.find("</"), std::string::npos) << script;
            // U+2028 counted as a line end inside string literals in older JavaScript, so it must
            // not appear raw.
            EXPECT_EQ(script.find("\xE2\x80\xA8"), std::string::npos) << script;
        }
        // Parsing the argument gives back the exact name, so the escaping changes the spelling
        // only and not the data.
        EXPECT_EQ(argument(scripts[2 * i])["title"], names[i]);
        EXPECT_EQ(argument(scripts[2 * i + 1])["action"], names[i]);
    }
}

TEST_F(ZCHtmlManagerTest, OnlyJSONTextIsSentToAPage) {
    // Code, an object followed by more code, an empty text and an unfinished object all fail to
    // parse as one JSON value. They give -4 and nothing is pushed.
    for (const char* text : {"alert(1)", "{\"a\":1}); alert(2); ({", "", "{\"open\":"}) {
        EXPECT_EQ(html().SendExecuteJavaScript(0, text), -4) << text;
    }
    EXPECT_TRUE(panel(0).GetPushedScripts().empty());
    // Accepted text is written out again from the parsed value: the spaces go and the keys are
    // sorted, so a comes before b. The -1 only means that no web view ran it.
    EXPECT_EQ(html().SendExecuteJavaScript(0, "{ \"b\" : [1, 2], \"a\" : null }"), -1);
    EXPECT_EQ(panel(0).GetPushedScripts(), std::vector<std::string>{"PVMToBrowser( {\"a\":null,\"b\":[1,2]} );"});
}

TEST_F(ZCHtmlManagerTest, TheLoadAndSavePanelsCloseAfterTheirOwnActionsUnlessPinned) {
    EXPECT_EQ(html().GetLoadActions(), (std::vector<std::string>{"loadSelectedPreset", "openPresetFile", "pastePreset"}));
    EXPECT_EQ(html().GetSaveActions(),
              (std::vector<std::string>{"saveLocalPreset", "copyLocalPreset", "saveUserPreset", "saveToFileAs",
                                        "putIntoPresetMenuLocalPreset", "setPresetAsDefault"}));
    struct Case {
        int panel;
        const char* action;
        bool pinned;
        bool hides;
    };
    // Names match by exact case, so LoadSelectedPreset closes nothing. A load action leaves the
    // save panel open and the other way round, panel 2 reacts to neither list, and indexes outside
    // the panels answer false.
    const Case cases[] = {
        {0, "loadSelectedPreset", false, true}, {0, "loadSelectedPreset", true, false}, {0, "pastePreset", false, true},
        {0, "LoadSelectedPreset", false, false}, {0, "saveToFileAs", false, false}, {1, "loadSelectedPreset", false, false},
        {1, "saveToFileAs", false, true},       {1, "setPresetAsDefault", true, false}, {2, "loadSelectedPreset", false, false},
        {2, "saveToFileAs", false, false},      {kPanels, "saveToFileAs", false, false}, {-1, "pastePreset", false, false},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so a pin from an earlier row does not carry over. An index
        // without a panel keeps no pin and reads back false.
        html().SetHTMLPinMode(c.panel, c.pinned);
        EXPECT_EQ(html().GetHTMLPinMode(c.panel), c.pinned && c.panel >= 0 && c.panel < kPanels) << c.panel;
        EXPECT_EQ(html().ShouldHideHTMLOnAction(c.panel, c.action), c.hides) << c.panel << " " << c.action;
    }
}

TEST_F(ZCHtmlManagerTest, APageIsActivatedUntilReadyAndHiddenOnlyOnceReady) {
    // Records the index of each hide notification, apart from log_, which holds what the panels
    // themselves were told.
    struct Observer final : qr::ZCHtmlCallBacks {
        void HTMLWasHidden(int index) override { hidden.push_back(index); }
        std::vector<int> hidden;
    } observer;
    html().SetCallBacks(&observer);
    const std::string show = "js 2 " + RecordingHtmlPanel::Script("{\"action\":\"showHtml\"}");
    const std::string hide = "js 2 " + RecordingHtmlPanel::Script("{\"action\":\"hideHtml\"}");
    // The page is not ready yet, so showing it activates it first and then pushes the show action.
    html().ShowHTML(2, {5, 6});
    html().HideHTML(2);
    EXPECT_EQ(log_, (std::vector<std::string>{"activate 2", show})) << "a page not ready is not hidden";
    EXPECT_EQ(panel(2).windowLocation, (qr::ZCPoint2D<short>{5, 6}));
    log_.clear();
    // Running the queue marks the page ready, which is why the next ShowHTML logs no activate and
    // the next HideHTML does hide.
    html().ExecuteJavaScriptQueue(2);
    html().ShowHTML(2, {0, 0});
    html().HideHTML(2);
    // With this flag the last hide ends in deactivate 2 in place of the hide script.
    panel(2).deactivateWhenHidden = true;
    html().HideHTML(2);
    html().HideHTML(kPanels);
    EXPECT_EQ(log_, (std::vector<std::string>{"queue 2", show, "hide 2", hide, "hide 2", "deactivate 2"}));
    // Three hides of panel 2, the first of them before it was ready, and one of a missing panel
    // make four notifications.
    EXPECT_EQ(observer.hidden, (std::vector<int>{2, 2, 2, kPanels})) << "told in every case";
    // The observer is a local, so the manager must let go of it before the test returns.
    html().SetCallBacks(nullptr);
}

TEST_F(ZCHtmlManagerTest, TheLoadAndSavePanelsArePlacedAgainstTheirToolbarButtons) {
    struct Case {
        int panel;
        qr::ZCPoint2D<short> asked;
        qr::ZCPoint2D<short> placed;
    };
    // GUI: top 10, right 400; "Load" left 100, bottom 20; "Save" left 200, bottom 20.
    const Case cases[] = {
        {0, {0, 0}, {300, -10}}, {0, {-50, 30}, {250, 20}}, {1, {0, 0}, {200, -10}}, {2, {7, 8}, {7, 8}},
    };
    for (const Case& c : cases) {
        // For the two button panels, x is the GUI's right edge less the button's left edge plus
        // the asked x: 400 - 100 - 50 = 250 for Load, and 400 - 200 + 0 = 200 for Save. The y
        // comes out 10 less than asked, so 30 gives 20. Panel 2 is placed just as asked.
        html().SetWindowLocation(c.panel, c.asked);
        EXPECT_EQ(panel(c.panel).windowLocation, c.placed) << c.panel;
        EXPECT_EQ(html().GetWindowLocation(c.panel), (qr::ZCPoint2D<short>{0, 0})) << "the null window reports none";
    }
    // Nothing is compared here; the call only has to return for a panel that does not exist.
    html().SetWindowLocation(kPanels, {1, 1});
    // Both fields are needed: the flag turns the saved position on, and ShowHTML then takes 3, 4
    // and ignores the 9, 9 it was given.
    panel(2).saveWindowPosition = true;
    panel(2).savedLocation = {3, 4};
    html().ShowHTML(2, {9, 9});
    EXPECT_EQ(panel(2).windowLocation, (qr::ZCPoint2D<short>{3, 4})) << "a saved position wins";

    qr::CStandardGUI_X bare(container_, "Bare");
    // Declared after bare, so it is destroyed first while the GUI it points to still exists. Index
    // 0 would be the load panel, but this GUI was never given a toolbar.
    qr::ZCHtmlManager noToolbar(algorithm_.get(), &bare);
    noToolbar.AddHTMLWindow(new qr::ZCHTMLBase(&bare));
    noToolbar.SetWindowLocation(0, {7, 8});
    EXPECT_EQ(noToolbar.GetHTMLPageByIndex(0)->windowLocation, (qr::ZCPoint2D<short>{7, 8})) << "no button to place against";
    html().SetWindowSize(1, {250, 600});
    EXPECT_EQ(html().GetWindowSize(1), (qr::ZCPoint2D<short>{250, 600}));
    EXPECT_EQ(html().GetWindowSize(kPanels), (qr::ZCPoint2D<short>{0, 0}));
}

TEST_F(ZCHtmlManagerTest, TheTitleIsTheStreamNameAndTheTextWhenThereIsOne) {
    const std::string longText(200, 'x');
    struct Case {
        const char* text;
        std::string title;
    };
    // The prefix "Tst - " takes 6 characters, so 121 of the 200 remain within the limit of 127. An
    // empty or null text also drops the dash.
    const Case cases[] = {{"Song", "Tst - Song"},
                          {"", "Tst"},
                          {nullptr, "Tst"},
                          {longText.c_str(), "Tst - " + std::string(121, 'x')}}; // cut at 127 characters
    for (const Case& c : cases) {
        html().SetHTMLWinTitle(1, c.text);
        EXPECT_EQ(std::string(panel(1).windowTitle.c_str()), c.title);
    }
}

TEST_F(ZCHtmlManagerTest, PagesAreFoundInThePluginThenInThePresetBrowserFolderOfItsMajorVersion) {
    // Both folders are written out in full, so the cases compare complete paths and not just file
    // names.
    const std::string plugin = fs::path(bundle_ / "Contents" / "Resources" / "HTML").string();
    const std::string shared = std::string(qr::FM::ZCStPath(qr::FM::eLocalDomain, qr::FM::eQuarviAppDataFolder).c_str()) +
                               "/Preset Browser/V12/3";
    writeFile(fs::path(shared) / "load.html");
    writeFile(fs::path(shared) / "sub" / "save.html");
    struct Case {
        const char* name;
        std::string path; // empty: not found or refused
        int valid;        // the resource-valid flag after it: 1 set, 0 cleared, -1 as it was (set before)
    };
    // The prefix "Preset Browser" sends the lookup to the shared folder, with or without a slash
    // after it, and only in this exact case. A name with the prefix sets or clears the valid flag
    // when it is looked up there. Names that climb out of their folder, absolute paths and the
    // empty name leave the path empty and the flag alone.
    const Case cases[] = {
        {"page.html", plugin + "/page.html", -1},
        {"Preset Browser/load.html", shared + "/load.html", 1},
        {"Preset Browserload.html", shared + "/load.html", 1},
        {"Preset Browser/sub/save.html", shared + "/sub/save.html", 1},
        {"Preset Browser/none.html", "", 0},
        {"preset Browser/load.html", "", -1},
        {"Preset browser/load.html", "", -1},
        {"missing.html", "", -1},
        {"../secret.html", "", -1},
        {"/etc/hostname", "", -1},
        {"sub/../../secret.html", "", -1},
        {"Preset Browser/../../../../secret.html", "", -1},
        {"", "", -1},
    };
    for (const Case& c : cases) {
        // Set before each call, so that -1 in a case can be read as still true and only a real
        // clearing gives false.
        panel(0).resourceValid = true;
        html().SetResource(0, c.name);
        EXPECT_EQ(std::string(panel(0).resourcePath.c_str()), c.path) << c.name;
        EXPECT_EQ(html().IsHTMLResourceValid(0), c.valid != 0) << c.name;
    }
    EXPECT_FALSE(html().IsHTMLResourceValid(kPanels));
}

TEST_F(ZCHtmlManagerTest, TheMajorVersionIsTheTextBeforeTheFirstDot) {
    // Without a dot the whole text counts, so "12" stays "12", and a leading dot leaves an empty
    // text.
    const std::pair<const char*, const char*> cases[] = {{"3.2.1", "3"}, {"12", "12"}, {"", ""}, {".5", ""}, {"10.", "10"}};
    for (const auto& [version, major] : cases) EXPECT_EQ(qr::ZCHTMLBase::GetMajorVersionFromInfoXML(version), major) << version;
}

TEST_F(ZCHtmlManagerTest, TheWebSocketAddressIsTheLocalServicesFullAddress) {
    // The two keys are written with and without spaces around the equals sign, and both forms must
    // be read.
    std::ofstream(platform::libraryFolder() / "settings.txt") << "swivex_url = 127.0.0.1\nswivex_port=7001\n";
    const qr::ZCHtmlManager made(algorithm_.get(), gui_.get());
    EXPECT_EQ(made.GetWSAddress(), "ws://127.0.0.1:7001");
    // The fixture's manager was made in SetUp, before this file was written, so it must be told to
    // read the file again.
    std::ofstream(platform::libraryFolder() / "settings.txt") << "swivex_url = 127.0.0.2\nswivex_port=7002\n";
    html().ReadWSAddressFromSwivexConfigFile();
    EXPECT_EQ(html().GetWSAddress(), "ws://127.0.0.2:7002");
}

TEST_F(ZCHtmlManagerTest, AManagerWithoutPanelsDoesNothing) {
    qr::ZCHtmlManager empty(algorithm_.get(), gui_.get());
    // Any starting text would do; it must come back unchanged because there is no panel to drag a
    // file into.
    std::string path = "x";
    empty.ShowAllHTMLs();
    empty.HideAllHTMLs();
    empty.BeginDragFilePath(0, path);
    EXPECT_EQ(empty.SendActionToJS(0, "showHtml"), 0);
    EXPECT_EQ(empty.SendExecuteJavaScript(1, "{}"), 0);
    EXPECT_FALSE(empty.ShouldHideHTMLOnAction(0, "loadSelectedPreset"));
    EXPECT_FALSE(empty.IsHTMLWindowOpen(0));
    EXPECT_EQ(empty.GetHTMLPageByIndex(0), nullptr);
    EXPECT_EQ(empty.GetHTMLNativeView(0), nullptr);
    EXPECT_EQ(path, "x");
}

class ZCHtmlManagerXMLTest : public ZCHtmlManagerTest {
protected:
    void SetUp() override {
        // One page inside the HTML folder, one relative path that leads out of it and one absolute
        // path.
        views_ = "<HTMLView_List><HTMLView Path=\"page.html\" Name=\"Load\"/><HTMLView Path=\"../secret.html\"/>"
                 "<HTMLView Path=\"/etc/hostname\"/></HTMLView_List>";
        described_ = 3;
        // Called last because the base SetUp builds the description from views_, and panel()
        // depends on described_ once panels are added.
        ZCHtmlManagerTest::SetUp();
    }
};

TEST_F(ZCHtmlManagerXMLTest, APagePathFromTheDescriptionMustStayInsideItsFolder) {
    // 3 described panels and 3 added ones make 6, so a refused path still gets its panel and the
    // indexes do not shift.
    ASSERT_EQ(html().GetNumHTMLWindows(), std::size_t(described_ + kPanels));
    EXPECT_EQ(std::string(html().GetHTMLPageByIndex(0)->resourcePath.c_str()),
              fs::path(bundle_ / "Contents" / "Resources" / "HTML" / "page.html").string());
    // The Name from the description is used as it stands, without the "Tst - " that
    // SetHTMLWinTitle puts in front.
    EXPECT_EQ(std::string(html().GetHTMLPageByIndex(0)->windowTitle.c_str()), "Load");
    EXPECT_EQ(std::string(html().GetHTMLPageByIndex(1)->resourcePath.c_str()), "");
    EXPECT_EQ(std::string(html().GetHTMLPageByIndex(2)->resourcePath.c_str()), "");
}

} // namespace
