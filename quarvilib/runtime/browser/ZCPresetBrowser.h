#pragma once
// The back end of the HTML preset browser of one algorithm: the JSON requests of its
// search-and-browse and save pages, the rework of the preset lists the local service answers,
// the browser's preset actions and the messages pushed into its panels.
// Main thread: the browser's pages call it through the GUI's HTML requests.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/params/presets/ZCDynamicFactoryPreset.h"
#include "quarvilib/runtime/CPublicAlg.h"

namespace qrQuarviV12_6_0_140 {
class cALGORITHM;
class ZCHtmlManager;
class CStandardGUI_X;
namespace Swivex {
class ZCSwivexClient;
}
namespace PluginViewManager {
struct ZCPopupMenuItemData;
}

namespace Browser {

using json = nlohmann::json;
/** Entries by key (name ":" path) in arrival order. */
using EntriesByKey = std::map<ZCFixedString<2047>, std::vector<json>>;

/** Compact, keys in ascending byte order, non-ASCII unescaped. */
std::string Serialise(const json& value);
/** The text up to the first "results" kept, the object's own text from there on. */
void RewriteFromResults(std::string& text, const json& object);

/** Owned by its algorithm; keeps the per-category cache of the service's entries. */
class ZCPresetBrowser {
public:
    static constexpr int kServiceNotConnected = 2;
    static constexpr int kEntryIndexElement = 11;
    /** Entry elements: type, plug-in, name, path, category, -, group, -, display name, menu item
        type, item type, index. */
    enum Element { eType = 0, ePlugin = 1, eName = 2, ePath = 3, eCategory = 4, eGroup = 6, eMenuType = 9 };

    explicit ZCPresetBrowser(cALGORITHM& algorithm);
    ~ZCPresetBrowser();

    int SearchEntry(const char* request, std::string& response, std::string& action);
    int SaveEntry(const char* request, std::string& response, std::string& action);
    int SendBackOutputToJavaScript(int panel, const std::string& text, const std::string& action);
    void UpdateSaveMenuWithSelectedPreset();
    int UpdatePresetBrowserTitle(const char* text);
    void BuildPresetBrowserTitle(const char* text, ZCFixedStringBase& title) const;

    // Lists and search.
    /** Titles and separators before the first entry of each dynamic factory folder. */
    int AddTitlesAndSeparators(std::string& text);
    static int AddTitlesAndSeparators(std::string& text, std::vector<Preset::ZCDynamicFactoryPreset> records);
    /** The path text of a begins with that of b. */
    static bool IsContainedInPath(const FM::ZCStPath& a, const FM::ZCStPath& b);
    /** An 11-element title or separator entry taking type, plug-in and category from source. */
    static json CreateNewJsonItem(const json& source, int itemType, const char* title);
    enum ItemType { ePresetItem = 0, eSeparatorItem = 1, eTitleItem = 2, eActionItem = 3 };
    int InsertToAllPresetsMap(const json& request, const std::string& text);
    static int BuildJsonEntriesPerPresetMap(const std::string& text, EntriesByKey& map);
    static int GetCategoryTypeFromJson(int32_t& category, const json& request);
    void AddPresetIndexPerCategory(std::string& text);
    int GetSearchPresetsDetails(std::string& text);
    int GetSearchPresetsDetailsPerCategory(json& result, const json& hits, int32_t category) const;
    bool IsPresetsListCompatible(const std::string& text);
    /** Lets reading errors through. */
    void CalculateLocalSearchHTMLSize(const std::string& text);
    /** The key of an entry in the cache: its name (without a final "..." of a grouped menu
        item), ":" and its path. */
    static ZCFixedString<2047> EntryKey(const json& entry, bool trimDots);
    /** The key of a preset in the index of its category: name and group joined by a separator
        that names cannot hold. */
    static std::string IndexKey(const std::string& name, const std::string& group);

    // Lists in the shape of a plug-in's own preset menu.
    using GroupsMap = std::map<ZCFixedString<127>, std::vector<std::pair<ZCFixedString<127>, FM::ZCStPath>>>;
    using MenuItem = PluginViewManager::ZCPopupMenuItemData;
    /** One new record per entry (the caller owns them), with the data of their files. */
    int ParseJsonToPresetInfoVec(const std::string& text, Preset::CPresetInfoPtrVec& presets);
    int ParseMenuDataToJson(const MenuItem& root, std::string& text, const GroupsMap& groups);
    int ParseInnerMenuDataToJson(const std::vector<std::unique_ptr<MenuItem>>& items, const json& sources, json& result,
                                 const std::string& groupName, const std::string& sectionName, std::size_t& p,
                                 std::size_t& q, bool grouped, const GroupsMap& groups);
    static void GetPresetGroupFromMap(std::string& group, const GroupsMap& groups, const std::string& name,
                                      const std::string& path);
    static void FillJsonResultsGeneralTabs(json& result, std::size_t p, const json& source, int itemType);

    // Actions.
    void HandleLoadPresetFromBrowser(json& request, json& result);
    void HandleSelectedPresetFromBrowser(json& result);
    int HandleDeletPresetFromBrowser(const json& request);
    int HandleLoadFactoryOrUserDefaultPreset();
    void UpdateUndoRedoEventsFromPresetBrowser();
    void GetPresetsLocationPerCategory(json& result);
    /** The chosen path's text, or "Canceled". */
    ZCFixedString<1023> GetPathFromUser();
    void CreatePreferencesPopupMenu(int panel, const json& request, json& result);
    int ShouldHTMLGetKeyEvents(int panel, const json& request);

    /** Paths a request may name: absolute, normalised, without "..", and inside one of the
        plug-in's preset locations. */
    bool IsAcceptedPresetPath(const std::string& path) const;
    /** Names a request may give: acceptable characters, no separators, not "." or "..". */
    static bool IsAcceptedPresetName(const std::string& name);

    Swivex::ZCSwivexClient& Client();
    const std::map<int32_t, EntriesByKey>& Cache() const { return fCache; }
    static constexpr const char* kLoadedText = "was loaded successfully.";
    static constexpr const char* kNotLoadedText =
        "was not loaded, since the plugin is not compatible or an error had occurred.";

private:
    using Handler = std::function<int(json& request, const char* text, json& result, std::string& response)>;
    std::map<std::string, Handler> searchHandlers();
    int forward(const char* text, json& result, std::string& response);
    ZCHtmlManager* html() const;
    /** The algorithm's "Primary" GUI, or null. */
    CStandardGUI_X* primaryGUI() const;
    Preset::CPresetsManager* manager() const;

    cALGORITHM& fAlgorithm;
    CPublicAlg fAlg;
    std::map<int32_t, EntriesByKey> fCache;
    std::unique_ptr<Swivex::ZCSwivexClient> fClient;
    std::map<std::string, Handler> fHandlers;
};

} // namespace Browser
} // namespace qrQuarviV12_6_0_140
