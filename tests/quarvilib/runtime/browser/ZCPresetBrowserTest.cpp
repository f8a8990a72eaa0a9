// The preset browser's back end: both request entries and their answers, pushes to the panels,
// the reworked preset lists and search, and the preset actions with their path checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "quarvilib/gui/ZSPluginView.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ZCHtmlManager.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetMenu.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/params/undo/UndoAPI.h"
#include "quarvilib/runtime/browser/ZCPresetBrowser.h"
#include "tests/quarvilib/gui/RecordingHtmlPanel.h"
#include "tests/quarvilib/params/presets/GainPresetTest.h"
#include "tests/quarvilib/scan/SwivexService.h"

namespace qr = qrQuarviV12_6_0_140;
using nlohmann::json;
using qr::Browser::ZCPresetBrowser;
using qr::Preset::CPresetInfo;
namespace fs = std::filesystem;

namespace {

// Initial value of Answer::result, to be overwritten by the entry's return code.
constexpr int kNoAnswer = -999;

// Gives each test an algorithm with a primary GUI and two recording panels, 0 for search and 1 for
// saving. Both panels append to the same pushed_ list, so the order of pushes across panels can be
// checked as well as their content.
class ZCPresetBrowserTest : public tonaro::testing::GainPresetTest {
protected:
    // The base set-up runs first because the GUI needs its container and algorithm. The GUI is
    // handed to the algorithm last, once its HTML manager and both panels are in place.
    void SetUp() override {
        GainPresetTest::SetUp();
        gui_ = std::make_unique<qr::CStandardGUI_X>(container_, "Primary");
        gui_->SetHtmlManager(std::make_unique<qr::ZCHtmlManager>(algorithm_.get(), gui_.get()));
        for (int panel : {0, 1}) html().AddHTMLWindow(new tonaro::testing::RecordingHtmlPanel(gui_.get(), panel, pushed_));
        algorithm_->SetGUIPointer("Primary", gui_.get());
    }
    // Detaches the GUI before the base tears down. gui_ is a member and is destroyed after
    // TearDown, so a pointer left in the algorithm would refer to an object that is about to go.
    void TearDown() override {
        algorithm_->SetGUIPointer("Primary", nullptr);
        GainPresetTest::TearDown();
    }
    qr::ZCHtmlManager& html() { return *gui_->GetHtmlManager(); }
    struct Answer {
        int result = kNoAnswer;
        std::string response;
        std::string action;
    };
    // Runs a request through the search entry. The response starts empty, so an empty string
    // afterwards means the entry wrote nothing, which is how the tests recognise a malformed
    // request.
    Answer search(const std::string& request) {
        Answer answer;
        answer.result = algorithm_->browser_base_search_entry_impl(request.c_str(), answer.response, answer.action);
        return answer;
    }
    Answer save(const std::string& request) {
        Answer answer;
        answer.result = algorithm_->browser_save_local_entry_impl(request.c_str(), answer.response, answer.action);
        return answer;
    }
    std::string userFile() const { return manager_->GetUserMenuPresetsFile().c_str(); }
    // The browser belongs to the algorithm, so its cached lists and page state carry over from one
    // request to the next within a test.
    ZCPresetBrowser& browser() { return algorithm_->PresetBrowser(); }

    // Builds the text a panel records when it is asked to run a script. It wraps the JSON with the
    // same Script helper as the recording panel, so expectations follow that helper's format.
    static std::string js(int panel, const std::string& json) {
        return "js " + std::to_string(panel) + " " + tonaro::testing::RecordingHtmlPanel::Script(json);
    }

    // Must stay declared before gui_: members are destroyed in reverse order, so the panels can
    // still write here while the GUI goes away.
    std::vector<std::string> pushed_; // what the panels were asked, in order; outlives them
    std::unique_ptr<qr::CStandardGUI_X> gui_;
};

TEST_F(ZCPresetBrowserTest, TheSearchEntryAnswersCompactKeySortedJSONOrNothing) {
    struct Case {
        const char* request;
        int result;
        const char* response; // null: not written
    };
    // Text that does not parse and top-level arrays return 0 without a response, while an object
    // or number without an action is answered with "null". An unlisted action is refused and just
    // its name is echoed, so the "cmd" of "shell.run" does not come back. The
    // addPresetChunkToPresets row shows the key order, a before action before z, and UTF-8 bytes
    // passed through unescaped.
    const Case cases[] = {
        {"not json", 0, nullptr},
        {"[]", 0, nullptr},
        {"[{\"action\":\"getGenericType\"}]", 0, nullptr},
        {"{}", 0, "null"},
        {"42", 0, "null"},
        {"{\"x\":1}", 0, "null"},
        {"{\"action\":\"getGenericType\"}", 0, "{\"action\":\"getGenericType\",\"name\":\"Tst1\"}"},
        {"{\"action\":\"getAlgSubType\"}", 0, "{\"action\":\"getAlgSubType\",\"subcomp\":\"TsAl\"}"},
        {"{\"action\":\"isClipboardExist\"}", 0, "{\"action\":\"isClipboardExist\",\"results\":false}"},
        {"{\"action\":\"renamePreset\"}", 0, nullptr},
        {"{\"action\":\"toggle_pin_control\",\"mode\":\"yes\"}", 0, nullptr},
        {"{\"action\":\"addPresetChunkToPresets\",\"z\":[1],\"a\":\"\xc3\xa9\"}", 0,
         "{\"a\":\"\xc3\xa9\",\"action\":\"addPresetChunkToPresets\",\"z\":[1]}"},
        {"{\"action\":\"Save As\"}", qr::eNotImplemented, "{\"action\":\"Save As\"}"},
        {"{\"action\":\"shell.run\",\"cmd\":\"rm\"}", qr::eNotImplemented, "{\"action\":\"shell.run\"}"},
        {"{\"action\":\"olp.search\"}", 0, "{\"action\":\"olp.search\",\"errorCode\":2}"},
        {"{\"action\":\"copyPreset\"}", 0, "{\"action\":\"copyPreset\"}"},
    };
    for (const Case& c : cases) {
        const Answer answer = search(c.request);
        EXPECT_EQ(answer.result, c.result) << c.request;
        // A null expectation is compared as an empty string, since Answer starts with one and an
        // unanswered request leaves it alone.
        EXPECT_EQ(answer.response, c.response == nullptr ? "" : c.response) << c.request;
    }
    EXPECT_EQ(search("{\"action\":\"getGenericType\"}").action, "getGenericType");
}

TEST_F(ZCPresetBrowserTest, PanelActionsPushToTheirPanelsAndThePageStateComesBackOnLoad) {
    algorithm_->SetTrackName("track", "Lead Vox");
    struct Case {
        const char* request;
        std::vector<std::string> pushed;
    };
    // The order matters: the pin and group requests push nothing, but they leave state behind that
    // is checked after the loop.
    const Case cases[] = {
        {"{\"action\":\"onloadFinished\"}", {"queue 0"}},
        {"{\"action\":\"toggle_pin_control\",\"mode\":true}", {}},
        {"{\"action\":\"ShouldGetKeyEvents\",\"args\":[false]}", {"focus 0 false"}},
        {"{\"action\":\"hideHTML\"}", {"hide 0", js(0, "{\"action\":\"hideHtml\"}")}},
        {"{\"action\":\"updatePluginWithExpandedCollapsedGroups\",\"groupIdsToExpandOrCollapse\":[\"g1\",\"g2\"],"
         "\"areGroupsExpanded\":true}",
         {}},
    };
    for (const Case& c : cases) {
        pushed_.clear();
        EXPECT_EQ(search(c.request).result, 0) << c.request;
        EXPECT_EQ(pushed_, c.pushed) << c.request;
    }
    // Pin mode was switched on by the second case, for panel 0, which is the panel the search
    // entry serves.
    EXPECT_TRUE(html().GetHTMLPinMode(0));
    // Loading the page a second time hands back the group ids and the expanded flag stored by the
    // last case, so a reloaded page can restore its look. The title joins the plug-in's short name
    // and the track name with " - ".
    const json answer = json::parse(search("{\"action\":\"onloadFinished\"}").response);
    EXPECT_EQ(answer["groupIdsToExpandOrCollapse"], json::array({"g1", "g2"}));
    EXPECT_EQ(answer["areGroupsExpanded"], true);
    const std::string shortName = algorithm_->GetCD().shortName.c_str();
    EXPECT_EQ(answer["title"], shortName + " - Lead Vox");
}

TEST_F(ZCPresetBrowserTest, TitleUpdatesCutTheTextAndDropUnacceptableOnes) {
    const std::string shortName = algorithm_->GetCD().shortName.c_str();
    struct Case {
        std::string text;
        std::string title;
    };
    // An empty text leaves the short name alone, without a separator. A text with a non-ASCII
    // character is dropped whole and not partly kept. Eighty x's are cut to 63, a limit that
    // applies to the text and not to the joined title.
    const Case cases[] = {
        {"", shortName},
        {"Song", shortName + " - Song"},
        {"Caf\xc3\xa9", shortName},
        {std::string(80, 'x'), shortName + " - " + std::string(63, 'x')},
    };
    for (const Case& c : cases) {
        pushed_.clear();
        // The return value reports that no web view ran the script, yet the push is still
        // recorded, so the script itself can be checked.
        EXPECT_EQ(browser().UpdatePresetBrowserTitle(c.text.c_str()), -1) << "no web view runs it";
        ASSERT_EQ(pushed_.size(), 1u);
        EXPECT_EQ(pushed_[0], js(0, qr::Browser::Serialise(json{{"action", "UpdateTitle"}, {"title", c.title}})));
    }
    // Runs panel 1's queue first and then clears the record, so the next check sees just what
    // SendBackOutputToJavaScript pushes.
    html().ExecuteJavaScriptQueue(1);
    pushed_.clear();
    // For the action "saveToFileAs" the panel is hidden first, then told so by a script, and the
    // output is delivered last.
    EXPECT_EQ(browser().SendBackOutputToJavaScript(1, "{\"done\":true}", "saveToFileAs"), 0);
    EXPECT_EQ(pushed_, (std::vector<std::string>{"hide 1", js(1, "{\"action\":\"hideHtml\"}"), js(1, "{\"done\":true}")}));
}

TEST_F(ZCPresetBrowserTest, TheSavePageAnswersThePresetAndFileOrRefusesUnlistedActions) {
    // Unlike the search entry, the save entry does not echo the name of an action it refuses: the
    // response stays empty.
    const Answer unknown = save("{\"action\":\"eraseAll\"}");
    EXPECT_EQ(unknown.result, qr::eNotImplemented);
    EXPECT_EQ(unknown.response, "");
    EXPECT_EQ(save("[]").response, "");
    struct Case {
        const char* request;
        std::vector<std::string> pushedBefore;
    };
    // Lists what each request pushes before the common last step. Whatever the action, these
    // answered requests end by pushing showHtml to panel 0, which the loop appends to the expected
    // list.
    const Case cases[] = {
        {"{\"action\":\"onloadFinished\"}", {"queue 1"}},
        {"{\"action\":\"hideHTML\"}", {"hide 1", js(1, "{\"action\":\"hideHtml\"}")}},
        {"{}", {}},
    };
    for (const Case& c : cases) {
        pushed_.clear();
        const Answer answer = save(c.request);
        EXPECT_EQ(answer.result, 0) << c.request;
        const json parsed = json::parse(answer.response);
        EXPECT_EQ(parsed["results"][0]["presetName"], "") << c.request;
        EXPECT_EQ(parsed["results"][0]["fileName"], "") << c.request;
        std::vector<std::string> pushed = c.pushedBefore;
        pushed.emplace_back(js(0, "{\"action\":\"showHtml\"}"));
        EXPECT_EQ(pushed_, pushed) << c.request;
    }
    pushed_.clear();
    // Starts from a copy of the current setup record, turns it into a factory preset and stores it
    // back, so the answer has a name to report and a section for which shouldEnableButtons is
    // false.
    CPresetInfo factory(manager_->GetSetupPreset(0));
    factory.section = qr::Preset::eFactorySection;
    factory.name = "Fac";
    manager_->UpdatePluginSetup(*alg_, factory);
    const Answer update = save("{\"action\":\"updateSelectedPreset\"}");
    EXPECT_EQ(update.response, "{\"action\":\"updateSelectedPreset\",\"results\":[{\"fileName\":\"\",\"presetName\":\"Fac\","
                               "\"shouldEnableButtons\":false}]}");
    // The same text goes out twice, as the response and as a script for panel 1, and no showHtml
    // for panel 0 follows here.
    EXPECT_EQ(pushed_, std::vector<std::string>{js(1, update.response)});
}

// Builds one preset row in the positional layout shared by the page and the service. The positions
// the tests rely on are 2 name, 3 path, 4 category, 6 group, 8 chunk title, 9 menu type and 10 row
// kind; AddPresetIndexPerCategory appends the index as 11. Moving a field breaks the numeric
// lookups below.
json entry(const std::string& name, const std::string& path, const std::string& category, const std::string& group = "",
           int menuType = 0) {
    return json::array({"Tst1", "Test", name, path, category, 0, group, 0, "", menuType, 0});
}

std::string listText(const json& entries) { return qr::Browser::Serialise(json{{"results", entries}}); }

TEST_F(ZCPresetBrowserTest, SearchHitsExpandFromThePerCategoryCacheFactoryThenUserThenExternal) {
    ZCPresetBrowser& lists = browser();
    // The first argument of the request names the category under which the list is cached. "Warm"
    // exists in three categories with different paths, so a match on the name alone would find too
    // much.
    lists.InsertToAllPresetsMap(json::parse(R"({"args":["Factory"]})"),
                                listText(json::array({entry("Warm", "/f", "Factory"), entry("Cold", "/f", "Factory")})));
    lists.InsertToAllPresetsMap(json::parse(R"({"args":["User"]})"),
                                listText(json::array({entry("Warm", "/u", "User"), entry("Menu...", "/u", "User", "", 5),
                                                       entry("Full...", "/u", "User")})));
    lists.InsertToAllPresetsMap(json::parse(R"({"args":["ExternalFile"]})"), listText(json::array({entry("Warm", "/e", "ExternalFile")})));
    EXPECT_EQ(lists.Cache().size(), 3u);
    struct Case {
        json hits;
        std::vector<std::string> found; // name@path in answer order; empty: results null
    };
    // The hits carry the category "x", so name and path do the matching. The first case lists the
    // external Warm first, yet the answer follows the fixed order factory, user, external.
    // "Menu..." has menu type 5 and is found by the hit "Menu", without its dots; "Full..." has
    // type 0, so its dots belong to the name and the hit must include them. That is why the hit
    // "Menu..." finds nothing.
    const Case cases[] = {
        {json::array({entry("Warm", "/e", "x"), entry("Cold", "/f", "x"), entry("Warm", "/u", "x")}),
         {"Cold@/f", "Warm@/u", "Warm@/e"}},
        {json::array({entry("Nothing", "/f", "x")}), {}},
        {json::array({entry("Menu", "/u", "x"), entry("Full...", "/u", "x")}), {"Menu...@/u", "Full...@/u"}},
        {json::array({entry("Menu...", "/u", "x")}), {}},
    };
    for (const Case& c : cases) {
        // Puts one key before the results and one after. The key before survives the rewrite,
        // while "tail" is dropped.
        std::string text = "{\"request_id\":\"7\",\"results\":" + c.hits.dump() + ",\"tail\":1}";
        ASSERT_EQ(lists.GetSearchPresetsDetails(text), 0);
        if (c.found.empty()) {
            EXPECT_EQ(text, "{\"request_id\":\"7\",\"results\":null}") << c.hits;
            continue;
        }
        const json answer = json::parse(text);
        EXPECT_FALSE(answer.contains("tail"));
        std::vector<std::string> found;
        for (const json& e : answer["results"]) found.push_back(e[2].get<std::string>() + "@" + e[3].get<std::string>());
        EXPECT_EQ(found, c.found) << c.hits;
    }
    // A search without hits keeps its empty array; null is used when there were hits but none
    // matched the cache.
    std::string empty = "{\"results\":[]}";
    lists.GetSearchPresetsDetails(empty);
    EXPECT_EQ(empty, "{\"results\":[]}");
    lists.InsertToAllPresetsMap(json::parse(R"({"args":["Factory"]})"), "");
    EXPECT_TRUE(lists.Cache().at(qr::Preset::eCategoryFactory).empty()) << "an empty list replaces too";
}

TEST_F(ZCPresetBrowserTest, DynamicFoldersGetTheirTitleAndSeparatorBeforeTheirFirstEntryOnly) {
    // Makes one folder record. The separator and the title are independent: a folder may have both
    // or just one of them.
    auto record = [](const char* folder, bool separator, const char* title) {
        qr::Preset::ZCDynamicFactoryPreset r;
        r.folder = qr::FM::ZCStPath(folder);
        r.separatorBefore = separator;
        r.sectionTitle = title;
        return r;
    };
    const json entries = json::array({entry("A1", "/d/a/1.xps", "Factory"), entry("B1", "/d/b/1.xps", "Factory"),
                                      entry("A2", "/d/a/2.xps", "Factory"), entry("C1", "/d/c/1.xps", "Factory")});
    std::string text = "{\"request_id\":\"3\",\"results\":" + entries.dump() + "}";
    // The records cover three combinations: separator with title, title alone, and separator
    // alone. The entries visit folder a twice, with b in between.
    ASSERT_EQ(ZCPresetBrowser::AddTitlesAndSeparators(
                  text, {record("/d/a", true, "Alpha"), record("/d/b", false, "Beta"), record("/d/c", true, "")}),
              0);
    const json answer = json::parse(text);
    EXPECT_EQ(answer["request_id"], "3");
    std::vector<std::string> rows;
    for (const json& e : answer["results"]) rows.push_back(std::to_string(e[10].get<int>()) + ":" + e[2].get<std::string>());
    // Each row reads kind:name, where 1 is a separator, 2 a title and 0 a preset. Folder a gives
    // "1:", "2:Alpha" and "0:A1"; its second entry A2 follows later with nothing in front, because
    // the folder was already introduced. Folder c has an empty title and so gets its separator
    // alone.
    EXPECT_EQ(rows, (std::vector<std::string>{"1:", "2:Alpha", "0:A1", "2:Beta", "0:B1", "0:A2", "1:", "0:C1"}));
    // A title row has as many fields as a preset row, so the page can read both by position. Its
    // path is empty and it takes over the category of the entries it introduces.
    EXPECT_EQ(answer["results"][1], json::array({"Tst1", "Test", "Alpha", "", "Factory", 0, "", "", "", 0, 2}));
    std::string unchanged = text;
    // Without records the text is returned byte for byte, not parsed and written again.
    EXPECT_EQ(ZCPresetBrowser::AddTitlesAndSeparators(unchanged, {}), 0);
    EXPECT_EQ(unchanged, text);
}

TEST_F(ZCPresetBrowserTest, EachEntryGetsItsIndexInThePluginsListUnderASeparatedKey) {
    const qr::FM::ZCStPath user(userFile().c_str());
    // "AB" in group "C" and "A" in group "BC" both read "ABC" when name and group are simply
    // joined. The written order fixes the expected indexes: AB is 0, A is 1 and Solo is 2.
    writePreset(user, "AB", "C", 1);
    writePreset(user, "A", "BC", 2);
    writePreset(user, "Solo", "", 3);
    std::string text = listText(json::array({entry("A", userFile(), "User", "BC"), entry("AB", userFile(), "User", "C"),
                                              entry("Solo", userFile(), "User"), entry("Ghost", userFile(), "User")}));
    browser().AddPresetIndexPerCategory(text);
    const json answer = json::parse(text);
    std::vector<int64_t> indexes;
    for (const json& e : answer["results"]) indexes.push_back(e[11].get<int64_t>());
    EXPECT_EQ(indexes, (std::vector<int64_t>{1, 0, 2, -1})) << "joined keys stay apart; unknown entries are -1";
}

TEST_F(ZCPresetBrowserTest, APresetMenuTurnsBackIntoEntriesOneSourcePerPresetOrChunkSubMenu) {
    using Item = qr::PluginViewManager::ZCPopupMenuItemData;
    // The menu holds the three shapes the parser must handle: a plain item, a sub-menu listing the
    // chunks of one preset, and a group sub-menu holding a preset.
    qr::PluginViewManager::ZCPopupMenuData root;
    root.AddItem(Item::kNormal, "A");
    auto chunks = std::make_unique<Item>(Item::kSubMenu, "B..");
    chunks->AddItem(Item::kNormal, "Full Preset", qr::Preset::eMenuFullPreset);
    chunks->AddItem(Item::kNormal, "Parameters Only", qr::Preset::eMenuParametersOnly);
    root.InsertItem(std::move(chunks));
    auto group = std::make_unique<Item>(Item::kMergingSubMenu, "G");
    group->AddItem(Item::kNormal, "C");
    root.InsertItem(std::move(group));
    // Gives preset A two group candidates for the same path. The first one, "Mapped", ends up in
    // the row although A sits at the top level of the menu.
    const ZCPresetBrowser::GroupsMap groups = {{"A", {{"Mapped", qr::FM::ZCStPath("/a")}, {"", qr::FM::ZCStPath("/a")}}}};
    // The entries supply the paths, which the menu itself does not carry. They are in menu order,
    // and the source "B" has no dots while its sub-menu is titled "B..".
    std::string text = "{\"id\":1,\"results\":" +
                       json::array({entry("A", "/a", "User"), entry("B", "/b", "User"), entry("C", "/c", "User")}).dump() + "}";
    ASSERT_EQ(browser().ParseMenuDataToJson(root, text, groups), 0);
    const json answer = json::parse(text);
    EXPECT_EQ(answer["id"], 1);
    // B.. yields two rows, one per chunk, but both take their path from the single source "/b". If
    // each chunk used up a source, C would wrongly get no path of its own. C takes its group "G"
    // from the sub-menu around it.
    const json expected = json::array({
        json::array({"Tst1", "Test", "A", "/a", "User", 0, "Mapped", 0, "", 0, 0}),
        json::array({"Tst1", "Test", "B..", "/b", "User", 0, "", 0, "Full Preset", 5, 0}),
        json::array({"Tst1", "Test", "B..", "/b", "User", 0, "", 0, "Parameters Only", 6, 0}),
        json::array({"Tst1", "Test", "C", "/c", "User", 0, "G", 0, "", 0, 0}),
    });
    EXPECT_EQ(answer["results"], expected);
}

TEST_F(ZCPresetBrowserTest, EntriesReadIntoPresetRecordsWithTheirFilesData) {
    const qr::FM::ZCStPath user(userFile().c_str());
    writePreset(user, "Mine", "", 3);
    qr::Preset::CPresetInfoPtrVec presets;
    // The category text decides the section, and the data comes from the file named in the row.
    // "Gone" is not in that file and still gets a record, with empty data, so positions in the
    // vector keep matching the rows.
    ASSERT_EQ(browser().ParseJsonToPresetInfoVec(
                  listText(json::array({entry("Mine", userFile(), "User", "Grp"), entry("Gone", userFile(), "Factory")})),
                  presets),
              0);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0]->section, qr::Preset::eUserSection);
    EXPECT_STREQ(presets[0]->group.c_str(), "Grp");
    EXPECT_FALSE(presets[0]->presetData.empty()) << "read from its file";
    EXPECT_EQ(presets[1]->section, qr::Preset::eFactorySection);
    EXPECT_EQ(presets[1]->indexInList, 1);
    EXPECT_TRUE(presets[1]->presetData.empty()) << "no such preset in the file";
    // Empties the vector before it is used again, so the last check tells what the call with
    // unreadable text left there. That call returns 0 and not an error.
    qr::Preset::ClearPresetInfoPtrVec(presets);
    EXPECT_EQ(browser().ParseJsonToPresetInfoVec("oops", presets), 0);
    EXPECT_TRUE(presets.empty());
}

TEST_F(ZCPresetBrowserTest, ThePanelIsSizedAfterItsRows) {
    struct Case {
        int ungrouped;
        int groups;
        qr::ZCPoint2D<short> size; // (0, 0): not sized
    };
    // The width stays at 250 and the height grows with the list. Ten loose rows and three groups
    // give 450, fifteen and five give 600, and forty loose rows give 1000.
    const Case cases[] = {{10, 3, {250, 450}}, {40, 0, {250, 1000}}, {15, 5, {250, 600}}, {0, 0, {0, 0}}};
    for (const Case& c : cases) {
        json entries = json::array();
        for (int i = 0; i < c.ungrouped; ++i) entries.push_back(entry("P" + std::to_string(i), "/p", "User"));
        // Each group gets two entries, so the number of groups differs from the number of grouped
        // rows: three groups make six entries.
        for (int g = 0; g < c.groups; ++g)
            for (int i = 0; i < 2; ++i) entries.push_back(entry("G", "/p", "User", "group" + std::to_string(g)));
        // Resets the size before each case. Without this the empty list would show the size of the
        // case before it and not the untouched (0, 0).
        html().SetWindowSize(0, {0, 0});
        browser().CalculateLocalSearchHTMLSize(listText(entries));
        EXPECT_EQ(html().GetWindowSize(0), c.size) << c.ungrouped << " rows, " << c.groups << " groups";
    }
    // A text without results makes the call throw, so a caller has to pass a real list or be ready
    // to catch.
    EXPECT_THROW(browser().CalculateLocalSearchHTMLSize("{}"), json::exception);
}

TEST_F(ZCPresetBrowserTest, OnlyTheServicesOwnFamilyIsRelayedAndItsListsAreReworked) {
    tonaro::testing::ServiceProcess service;
    // Must come before the first relayed request, as these settings are how the plug-in finds the
    // running service.
    tonaro::testing::WriteServiceSettings(service);
    const qr::FM::ZCStPath user(userFile().c_str());
    writePreset(user, "Mine", "", 1);
    // The service answers with the given entries as its results, so the test decides which list
    // the browser gets to rework.
    const json request = {{"action", "olp.get_presets_per_type"},
                          {"args", {"User"}},
                          {"entries", json::array({entry("Mine", userFile(), "User")})}};
    const Answer listed = search(request.dump());
    EXPECT_EQ(listed.result, 0);
    const json answer = json::parse(listed.response);
    ASSERT_EQ(answer["results"].size(), 1u) << listed.response;
    // Field 11 is the index added on the way back, 0 because Mine is the first preset in the user
    // file. The same request also fills the user category of the cache.
    EXPECT_EQ(answer["results"][0][11], 0);
    EXPECT_EQ(browser().Cache().at(qr::Preset::eCategoryUser).size(), 1u);

    // Another action of the "olp." family is relayed too, but its results are left alone. The bare
    // number 1 is not a preset row and comes back unchanged.
    const Answer relayed = search("{\"action\":\"olp.other\",\"entries\":[1]}");
    EXPECT_EQ(json::parse(relayed.response)["results"], json::array({1})) << "answered by the service as it is";
    const Answer refused = search("{\"action\":\"test.echo\",\"payload\":\"x\"}");
    EXPECT_EQ(refused.result, qr::eNotImplemented);
    EXPECT_EQ(refused.response, "{\"action\":\"test.echo\"}") << "not relayed";
    const Answer address = search("{\"action\":\"getWSAdress\"}");
    EXPECT_EQ(json::parse(address.response)["wsAdress"], service.address());
}

// Adds what the preset actions need on top of the browser fixture: an undo history, a shortcut for
// loading and the status texts.
class ZCPresetBrowserActionsTest : public ZCPresetBrowserTest {
protected:
    /** The primary GUI bound to the algorithm, with its own undo history. */
    qr::Undo::ZTUndoManagerType* primaryUndo() {
        // Binds the GUI to the algorithm first and creates the undo history after that. Tests that
        // do not check undo can skip this helper.
        gui_->InitGuiFromXML(algorithm_.get(), nullptr);
        gui_->CreateUndoManager();
        return gui_->GetUndoManager();
    }
    // Disposes the GUI while the algorithm still exists and is still attached to it; the base then
    // clears the pointer.
    void TearDown() override {
        gui_->Dispose();
        ZCPresetBrowserTest::TearDown();
    }
    // Takes the request by value because it adds the action to it. An empty response becomes a
    // null JSON value, since parsing an empty text would throw.
    json load(json request) {
        request["action"] = "loadSelectedPreset";
        const Answer answer = search(request.dump());
        return answer.response.empty() ? json() : json::parse(answer.response);
    }
    std::string status(const std::string& name, bool loaded) {
        return "Preset " + name + " " + (loaded ? ZCPresetBrowser::kLoadedText : ZCPresetBrowser::kNotLoadedText);
    }
};

TEST_F(ZCPresetBrowserActionsTest, LoadsReadOnlyPresetFilesInThePluginsLocations) {
    const qr::FM::ZCStPath user(userFile().c_str());
    writePreset(user, "Mine", "", 7);
    const fs::path outside = home_.path() / "Elsewhere" / "Other.xps";
    fs::create_directories(outside.parent_path());
    // Copies the real preset file, so the preset inside is valid and the location alone explains
    // why the load is refused.
    fs::copy_file(userFile(), outside);
    setGain(-20);
    struct Case {
        std::string file;
        bool loaded;
    };
    const std::string folder = fs::path(userFile()).parent_path().string();
    // The refused paths come first because each of them expects the gain to be still at -20; the
    // accepted load then moves it to 7. The second path leads back to the user file itself and is
    // refused all the same, because it contains "..".
    const Case cases[] = {
        {outside.string(), false},
        {folder + "/../" + fs::path(folder).filename().string() + "/" + fs::path(userFile()).filename().string(), false},
        {"relative.xps", false},
        {userFile(), true},
    };
    for (const Case& c : cases) {
        const json answer = load({{"file", c.file}, {"preset", "Mine"}, {"categoryType", "User"}});
        EXPECT_EQ(answer["status"], status("Mine", c.loaded)) << c.file;
        EXPECT_DOUBLE_EQ(gain(), c.loaded ? 7 : -20) << c.file;
    }
    EXPECT_FALSE(load({{"file", userFile()}}).contains("status")) << "no name, nothing loaded";
    // The status text is limited to 127 characters, so a name of 200 is cut and the text after it
    // is lost too.
    const std::string longName(200, 'n');
    const json cut = load({{"file", userFile()}, {"preset", longName}, {"categoryType", "User"}});
    EXPECT_EQ(cut["status"].get<std::string>().size(), 127u);
    EXPECT_EQ(search("{\"action\":\"loadSelectedPreset\",\"preset\":\"Mine\"}").response, "") << "categoryType is required";
}

TEST_F(ZCPresetBrowserActionsTest, ABrowserLoadIsOneUndoStepOfThePrimaryGUINamedAfterTheSetup) {
    qr::Undo::ZTUndoManagerType* undo = primaryUndo();
    ASSERT_NE(undo, nullptr);
    const qr::FM::ZCStPath user(userFile().c_str());
    const std::string longName(100, 'L');
    writePreset(user, "Mine", "", 4);
    writePreset(user, longName.c_str(), "", 6);
    struct Case {
        std::string preset;
        std::string step;
    };
    // The step name is capped at 63 characters before the closing space. "Load Preset: " takes 13
    // of them, so 50 of the 100 L's remain.
    const Case cases[] = {
        {"Mine", "Load Preset: Mine "},
        {longName, "Load Preset: " + std::string(63 - 13, 'L') + " "},
    };
    std::vector<std::size_t> sizes;
    for (const Case& c : cases) {
        // Sets the modified mark again before each load, so finding it cleared afterwards is the
        // work of that load.
        gui_->PresetModified(qr::eCurrentSetup);
        ASSERT_TRUE(gui_->IsPresetModified(qr::eCurrentSetup));
        load({{"file", userFile()}, {"preset", c.preset}, {"categoryType", "User"}});
        qr::ZCFixedString<255> name;
        ASSERT_EQ(qr::Undo::API::GetLastUndoCommandName(undo, name), 0);
        EXPECT_EQ(std::string(name.c_str()), c.step);
        EXPECT_FALSE(gui_->IsPresetModified(qr::eCurrentSetup)) << "a load clears the mark of " << c.preset;
        sizes.push_back(qr::Undo::API::GetUndoStackSize(undo));
    }
    EXPECT_EQ(sizes[1], sizes[0] + 1) << "one step per load";
    // Undoes the second load, which had set the gain to 6, and brings back the 4 of the first.
    ASSERT_EQ(qr::Undo::API::ExecuteUndo(undo), 0);
    EXPECT_DOUBLE_EQ(gain(), 4) << "undo restores the earlier load";
}

TEST_F(ZCPresetBrowserActionsTest, AFailedBrowserLoadRecordsNoStepAndKeepsTheMark) {
    qr::Undo::ZTUndoManagerType* undo = primaryUndo();
    // Measured after the undo history is created, so anything that step records is not mistaken
    // for the failed load.
    const std::size_t before = qr::Undo::API::GetUndoStackSize(undo);
    gui_->PresetModified(qr::eCurrentSetup);
    load({{"file", userFile()}, {"preset", "Missing"}, {"categoryType", "User"}});
    EXPECT_EQ(qr::Undo::API::GetUndoStackSize(undo), before);
    EXPECT_TRUE(gui_->IsPresetModified(qr::eCurrentSetup));
}

TEST_F(ZCPresetBrowserActionsTest, SavingClearsTheMarkAndPastingIsAPostLoadStep) {
    qr::Undo::ZTUndoManagerType* undo = primaryUndo();
    const qr::FM::ZCStPath user(userFile().c_str());
    writePreset(user, "Mine", "", 3);
    // Makes a preset stored in the user file the current one, which the save request at the end
    // then works on.
    load({{"file", userFile()}, {"preset", "Mine"}, {"categoryType", "User"}});
    qr::FM::ZCStPath clipboard;
    ASSERT_EQ(manager_->CreatePathToClipboardPresetFile(qr::CPublicAlg(algorithm_.get()), clipboard,
                                                        qr::Preset::CPresetsManager::kClipboardLeaf),
              0);
    // Copies at a gain of -5 and then moves to 9, so a gain of -5 after pasting can only have come
    // from the clipboard file.
    setGain(-5);
    ASSERT_EQ(manager_->SaveMenu_CopyPreset(qr::CPublicAlg(algorithm_.get())), 0);
    ASSERT_TRUE(clipboard.IsFile());
    setGain(9);

    gui_->PresetModified(qr::eCurrentSetup);
    const std::size_t beforePaste = qr::Undo::API::GetUndoStackSize(undo);
    EXPECT_EQ(search("{\"action\":\"pastePreset\"}").result, 0);
    EXPECT_DOUBLE_EQ(gain(), -5) << "the clipboard preset is loaded";
    EXPECT_EQ(qr::Undo::API::GetUndoStackSize(undo), beforePaste + 1) << "pasting is one undo step";
    EXPECT_FALSE(gui_->IsPresetModified(qr::eCurrentSetup));

    gui_->PresetModified(qr::eCurrentSetup);
    EXPECT_EQ(search("{\"action\":\"save\"}").result, 0);
    EXPECT_FALSE(gui_->IsPresetModified(qr::eCurrentSetup)) << "saving the active setup clears its mark";
}

TEST_F(ZCPresetBrowserActionsTest, ACloudPresetLoadsFromMemoryWithoutWritingAFile) {
    // The scratch file just serves to produce a valid preset text. Its content is then sent inside
    // the request, as a cloud preset would be.
    const qr::FM::ZCStPath scratch((home_.path() / "Cloud.xps").c_str());
    writePreset(scratch, "Sky", "", 9);
    const std::string chunk = tonaro::testing::ReadTextFile(scratch.c_str());
    setGain(-20);
    const qr::FM::ZCStPath shared(qr::FM::eLocalDomain, qr::FM::eQuarviSharedUserDataFolder);
    // With "Cloud" as the file and no chunk in the request there is nothing to load, and the
    // answer says so in its status.
    const json missing = load({{"file", "Cloud"}, {"preset", "Sky"}, {"categoryType", "User"}});
    EXPECT_EQ(missing["status"], status("Sky", false));
    const json answer = load({{"file", "Cloud"}, {"presetChunk", chunk}, {"preset", "Sky"}, {"categoryType", "User"}});
    EXPECT_EQ(answer["status"], status("Sky", true));
    EXPECT_DOUBLE_EQ(gain(), 9);
    EXPECT_FALSE(fs::exists(fs::path(shared.c_str()) / "tempSearchRackPreset.xps"));
    // A chunk that is not valid preset text ends in the ordinary "not loaded" status and does not
    // break off the request.
    const json garbage = load({{"file", "Cloud"}, {"presetChunk", "<nope"}, {"preset", "Sky"}, {"categoryType", "User"}});
    EXPECT_EQ(garbage["status"], status("Sky", false));
}

TEST_F(ZCPresetBrowserActionsTest, TheSelectedPresetIsDescribedWithItsAction) {
    // The chunk text makes this a partly loaded preset: "Lead" comes back as "Lead...", with
    // "Chunk A" as its action.
    CPresetInfo current;
    current.name = "Lead";
    current.group = "Keys";
    current.auxText1 = "Chunk A";
    current.section = qr::Preset::eUserSection;
    manager_->UpdatePluginSetup(*alg_, current);
    const json answer = json::parse(search("{\"action\":\"selectedPreset\"}").response);
    EXPECT_EQ(answer["results"][0]["presetName"], "Lead...");
    EXPECT_EQ(answer["results"][0]["group"], "Keys");
    EXPECT_EQ(answer["results"][0]["presetAction"], "Chunk A");
    EXPECT_EQ(answer["results"][0]["category"], "User");
}

TEST_F(ZCPresetBrowserActionsTest, DeletingAsksFirstAndRefusesPathsAndNamesOutsideThePresets) {
    platform::ScriptedDialogs dialogs;
    auto request = [](const std::string& name, const std::string& path) {
        return json{{"action", "deletePreset"},
                    {"preset", json::array({{{"presetName", name}, {"filePath", path}, {"categoryType", "User"}}})}}
            .dump();
    };
    struct Case {
        std::string name;
        std::string path;
    };
    // Covers both the path and the name: a file outside the presets, a name that climbs up, a name
    // with a slash, a name with a non-ASCII character, and a path that starts at the user file but
    // leaves it through "..".
    const Case refused[] = {{"Mine", "/etc/passwd"}, {"../Mine", userFile()}, {"a/b", userFile()}, {"Caf\xc3\xa9", userFile()},
                            {"Mine", userFile() + "/../../x"}};
    for (const Case& c : refused) EXPECT_EQ(search(request(c.name, c.path)).result, qr::eFMIllegalPathRef) << c.path;
    EXPECT_TRUE(dialogs.alerts().empty()) << "refused requests ask nothing";
    // Button 1 declines and still returns 0, as the user's choice is not an error. The button has
    // to be scripted before the request, because the alert is answered while the request runs.
    dialogs.pressAlertButton(1);
    EXPECT_EQ(search(request("Mine", userFile())).result, 0) << "declined";
    dialogs.pressAlertButton(0);
    // No preset "Mine" is written in this test, so the check is just that the request got past the
    // path check, not that a removal succeeded.
    EXPECT_NE(search(request("Mine", userFile())).result, qr::eFMIllegalPathRef) << "agreed: the removal runs";
    EXPECT_EQ(dialogs.alerts().size(), 2u);
    // The preset must be an array here, even for a single one; a plain object gets no response.
    EXPECT_EQ(search("{\"action\":\"deletePreset\",\"preset\":{\"presetName\":\"x\"}}").response, "");
}

TEST_F(ZCPresetBrowserActionsTest, RenamingAndSavingRefusePathsAndNamesOutsideThePresets) {
    const std::string folder = fs::path(userFile()).parent_path().string();
    // Here the preset is a single object, unlike in a delete request, which takes an array.
    // shouldUpdateSetup is switched off so the current setup stays out of it.
    auto rename = [](const std::string& name, const std::string& path, const std::string& newName) {
        return json{{"action", "renamePreset"},
                    {"preset", {{"presetName", name}, {"filePath", path}, {"categoryType", "User"}}},
                    {"newPresetName", newName},
                    {"shouldUpdateSetup", false}}
            .dump();
    };
    struct Case {
        std::string request;
        bool refused;
    };
    // Both the old path and the new name are checked, and a backslash counts as a separator just
    // like a slash. In the second save request the folder is acceptable, but the file name climbs
    // out of it, so the request is refused as well.
    const Case cases[] = {
        {rename("Mine", "/etc/passwd", "New"), true},
        {rename("Mine", userFile(), "../New"), true},
        {rename("Mine", userFile(), "a\\b"), true},
        {rename("Mine", userFile(), "New"), false},
        {json{{"action", "savePreset"}, {"saveLocation", "/tmp"}, {"presetName", "P"}}.dump(), true},
        {json{{"action", "savePreset"}, {"fileLocation", folder}, {"fileName", "../../x"}}.dump(), true},
        {json{{"action", "savePreset"}, {"saveLocation", folder}, {"presetName", "P"}}.dump(), false},
    };
    for (const Case& c : cases) {
        const Answer answer = search(c.request);
        // Compares with the illegal path code alone. An accepted request may still end with
        // another result, for instance because "Mine" does not exist.
        EXPECT_EQ(answer.result == qr::eFMIllegalPathRef, c.refused) << c.request;
    }
    // A refused rename still answers, with error code 1 and the old name, so the page can tell
    // which preset kept its name.
    const json renamed = json::parse(search(rename("Mine", "/etc/passwd", "New")).response);
    EXPECT_EQ(renamed["errorCode"], 1);
    EXPECT_EQ(renamed["oldPresetName"], "Mine");
}

TEST_F(ZCPresetBrowserActionsTest, TheDefaultPresetIsTheStartPresetOrEveryParameterReset) {
    struct Case {
        const char* firstFactoryName;
        double gain; // after the request
    };
    // The first factory preset is taken as the start preset when its name says so, even in the
    // middle of other words: "Full RESET of all" and "my start me up" load their gain of 5.
    // "Plain" does not qualify, so the parameters are reset instead.
    const Case cases[] = {{"Full RESET of all", 5}, {"my start me up", 5}, {"Plain", -99}};
    for (const Case& c : cases) {
        const qr::FM::ZCStPath factory((home_.path() / (std::string(c.firstFactoryName) + ".xps")).c_str());
        writePreset(factory, c.firstFactoryName, "", 5);
        ASSERT_EQ(manager_->ReadFactoryPresetFromFile(*alg_, factory, true, false), 0);
        // -13 is neither the preset's 5 nor left over from an earlier case, so the request itself
        // must have changed the gain.
        setGain(-13);
        const json answer = json::parse(search("{\"action\":\"loadDefaultPreset\"}").response);
        EXPECT_EQ(answer["errorCode"], 0) << c.firstFactoryName;
        // -99 is a marker and not a gain. It is replaced by the reset state of parameter 0,
        // converted to real-world units.
        const double expected = c.gain == -99 ? algorithm_->StateToRealWorld(0, algorithm_->GetParamResetState(0)) : c.gain;
        EXPECT_DOUBLE_EQ(gain(), expected) << c.firstFactoryName;
    }
}

TEST_F(ZCPresetBrowserActionsTest, ThePreferencesMenuAnswersTheChosenTitle) {
    platform::ScriptedDialogs dialogs;
    // The flags arrive as arrays with one element, the first as the text "YES" and the second as a
    // real boolean.
    const json request = {{"action", "createPreferencesMenu"},
                          {"is_browser_default", {"YES"}},
                          {"is_clipboard_exist", {false}},
                          {"menu_items", {"Open Browser by Default", "separator", "Paste", "Save"}}};
    dialogs.chooseMenuItem({"Open Browser by Default"});
    json answer = json::parse(search(request.dump()).response);
    EXPECT_EQ(answer["results"][0]["selectedAction"], "Open Browser by Default");
    EXPECT_EQ(answer["results"][0]["isBrowserDefault"], true);
    // Closing the menu without a choice is a normal answer with an empty title, not a missing
    // response.
    dialogs.dismissMenu();
    answer = json::parse(search(request.dump()).response);
    EXPECT_EQ(answer["results"][0]["selectedAction"], "");
    EXPECT_EQ(search(R"({"action":"createPreferencesMenu","is_browser_default":["NO"]})").response, "")
        << "is_clipboard_exist must be present";
}

TEST_F(ZCPresetBrowserActionsTest, CloudPresetsAreSavedAsYAMLUnderUniqueNames) {
    const fs::path desktop = qr::FM::ZCStPath(qr::FM::eUserDomain, qr::FM::eDesktopFolder).c_str();
    // Saves twice in a row under the same base name. The second file becomes "Test 1.yps", and the
    // first keeps its content.
    for (const char* text : {"first: 1\n", "second: 2\n"})
        EXPECT_EQ(search(json{{"action", "savePresetFromCloudToFile"}, {"preset", text}}.dump()).result, 0);
    EXPECT_EQ(tonaro::testing::ReadTextFile(desktop / "Test.yps"), "first: 1\n");
    EXPECT_EQ(tonaro::testing::ReadTextFile(desktop / "Test 1.yps"), "second: 2\n");
    EXPECT_FALSE(fs::exists(desktop / "Test.xps"));
}

TEST_F(ZCPresetBrowserActionsTest, TheBrowseWindowAnswersTheChosenPathOrCanceled) {
    EXPECT_EQ(json::parse(search("{\"action\":\"openBrowseWindow\"}").response)["results"], "Canceled")
        << "without a view nothing is asked";
    // The view and the plug-in view live on the stack of this test, so the GUI may refer to them
    // just until the end of the body.
    platform::View view;
    qr::PluginViewManager::ZSPluginView pluginView;
    pluginView.nativeView = &view;
    pluginView.dialogHost = &view;
    gui_->SetPluginView(&pluginView);
    platform::ScriptedDialogs dialogs;
    dialogs.cancelPrompt();
    EXPECT_EQ(json::parse(search("{\"action\":\"openBrowseWindow\"}").response)["results"], "Canceled");
    dialogs.confirmPrompt("Chosen");
    const std::string chosen = json::parse(search("{\"action\":\"openBrowseWindow\"}").response)["results"];
    // Compares the last path component alone, leaving open which folder the dialog starts in.
    EXPECT_EQ(fs::path(chosen).filename(), "Chosen");
    // Must happen before the locals go out of scope, because TearDown disposes the GUI afterwards
    // and would find a dangling view.
    gui_->SetPluginView(nullptr);
}

TEST_F(ZCPresetBrowserActionsTest, PresetLocationsListTheValidFilesAndEchoTheArguments) {
    const qr::FM::ZCStPath user(userFile().c_str());
    // The user file has to exist before it is listed, so a preset is written first.
    writePreset(user, "Mine", "", 1);
    const json answer = json::parse(search(R"({"action":"GetPresetsLocationPerCategory","args":["x",2]})").response);
    // The arguments come back with their types intact, a text and a number, even though neither of
    // them names a category.
    EXPECT_EQ(answer["args"], json::array({"x", 2}));
    EXPECT_EQ(answer["results"][0]["User"], json::array({userFile()}));
}

} // namespace
