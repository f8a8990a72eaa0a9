#pragma once
// The preset manager of one algorithm: its preset lists and their files, the current preset of
// each setup, loading presets into the algorithm and the host's preset chunks.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/params/presets/ZCDynamicFactoryPreset.h"
#include "quarvilib/runtime/CPublicAlg.h"

namespace YAML {
class Emitter;
}

namespace qrQuarviV12_6_0_140 {
namespace Utils {
class ZCStMemObj;
class ZCStConstMemObj;
} // namespace Utils
namespace XML {
class CXMLElement;
}
namespace PluginViewManager {
struct ZCPopupMenuItemData;
struct ZCPopupMenuData;
struct ZCMenuCreationOptions;
} // namespace PluginViewManager

namespace Preset {

class CPresetMenu;

/** The list a request aims at. */
enum CategoryType : int32_t { eCategoryUser = 0, eCategoryExternal = 1, eCategoryFactory = 2, eCategoryOther = 3 };

/** Reaches its algorithm only through the facade each operation takes. Owns the presets of its
    five lists. */
class CPresetsManager {
public:
    explicit CPresetsManager(CPublicAlg alg);
    virtual ~CPresetsManager();
    CPresetsManager(const CPresetsManager&) = delete;
    CPresetsManager& operator=(const CPresetsManager&) = delete;

    virtual int Init(CPublicAlg alg);

    // Setups.
    int GetActiveSetup() const { return fActiveSetup; }
    const CPresetInfo& GetSetupPreset(int setup) const { return fSetupPresets[setup == 1 ? 1 : 0]; }
    const ZCFixedString<127>& GetCurrentSetupPresetName() const { return GetSetupPreset(fActiveSetup).name; }
    void SetActiveSetup(CPublicAlg alg, int setup);
    void CopySetup(int from, int to);
    int UpdatePluginSetup(CPublicAlg alg, const CPresetInfo& info);

    // Loading into the algorithm.
    virtual int LoadPresetToPlugin(CPublicAlg alg, CPresetInfo& info, bool updateSetup);
    int LoadFactoryPresetToPluginByIndex(CPublicAlg alg, long index);
    int LoadFactoryPresetToPluginByName(CPublicAlg alg, const char* name, bool useStartupList);
    int LoadUserExternalPresetToPluginByName(CPublicAlg alg, const char* name);
    int LoadUserMenuPresetToPluginByName(CPublicAlg alg, const char* name);
    /** The next or previous preset of the current preset's section; one round at most when the
        filter hides every preset. */
    virtual int LoadPresetFromCurrentPresetSection(CPublicAlg alg, bool next);
    virtual void ComputePresetIndex(int64_t& index, bool next, std::size_t count) const;
    virtual int LoadDefaultPreset(CPublicAlg alg);
    virtual int LoadStartupMidiPreset(CPublicAlg alg);
    virtual void InitStartupMIDIPresetsFile(CPublicAlg alg);
    virtual int CreatePathToStartupMidiMapFile(CPublicAlg alg, FM::ZCStPath& path);

    // External files and folders.
    virtual void SetUserExternalPresetsFile(CPublicAlg alg, const CPresetsFileInfo& file);
    virtual int UserExternalPresetFile_LoadPresets(CPublicAlg alg);
    virtual int UserExternalPresetFile_Open(CPublicAlg alg, const FM::ZCStPath& path);
    virtual int LoadPresetsFromUserPath(CPublicAlg alg);
    virtual int LoadMenu_OpenUserExternalPresetsFile(CPublicAlg alg);
    virtual void SetOpenUserExternalFileLoadsFirstPreset(bool loads) { fOpenLoadsFirstPreset = loads; }
    virtual int UserExternalPresetFile_Close();
    static int GetPresetToLoadFromPath(CPresetInfo& info, const FM::ZCStPath& path, CPublicAlg alg);

    // Lists.
    std::size_t GetNumFactoryPresets() const { return fFactoryList.size(); }
    int GetFactoryPreset(CPublicAlg alg, CPresetInfo*& info, long index) const;
    int GetFactoryPresetName(long index, ZCFixedStringBase& name) const;
    const CPresetsFileInfo& GetFactoryPresetsFile() const { return fFactoryFile; }
    const CPresetsFileInfo& GetUserMenuPresetsFile() const { return fUserFile; }
    const CPresetsFileInfo& GetUserExternalPresetsFile() const { return fExternalFile; }
    const CPresetsFileInfo& GetDefaultPresetFile() const { return fDefaultFile; }
    const CPresetsFileInfo& GetStartupMidiMapFile() const { return fStartupMidiFile; }
    const CPresetsFileInfo& GetPresetFileTemplate() const { return fFileTemplate; }
    const FM::ZCStPath& GetUserMenuPresetsFolder() const { return fUserFolder; }
    const FM::ZCStPath& GetExternalPresetsPath() const { return fExternalPath; }
    bool IsNewPresetMechanism() const { return fNewMechanism; }
    const CPresetInfoPtrVec& FactoryList() const { return fFactoryList; }
    const CPresetInfoPtrVec& StartupList() const { return fStartupList; }
    const CPresetInfoPtrVec& UserList() const { return fUserList; }
    const CPresetInfoPtrVec& ExternalList() const { return fExternalList; }
    const CPresetInfoPtrVec& DynamicFactoryList() const { return fDynamicList; }
    const std::vector<ZCDynamicFactoryPreset>& DynamicFolders() const { return fDynamicFolders; }
    int ReadFactoryPresetFromFile(CPublicAlg alg, const FM::ZCStPath& path, bool clearFirst, bool useStartupList);
    int UserMenuPresets_LoadPresets(CPublicAlg alg);
    int UserMenuPresets_LoadPresetsFromFile(CPublicAlg alg);
    int UserMenuPresets_LoadPresetsFromFolder(CPublicAlg alg);
    static int MenuPresetsFile_LoadPresets(CPublicAlg alg, CPresetInfoPtrVec& list, const CPresetsFileInfo& file);
    void ClearUserExternalPresets();
    int ScanForDynamicFactoryPresets(CPublicAlg alg);
    void TreatDataFolderPresetsAsFactoryPresets();
    static int IterateFolderForXPSFiles(CPublicAlg alg, int32_t parseType, const ZCDynamicFactoryPreset& record,
                                        CPresetInfoPtrVec& list);
    virtual void GetPresetsVecAndIndexForFactoryAndDynamicFactorySections(int32_t section, CPresetInfoPtrVec& list,
                                                                          int64_t& index);

    // Host chunks.
    int GetCurrentSetupPresetChunk(CPublicAlg alg, Utils::ZCStMemObj& memory, bool flag);
    int PreparePresetChunk(CPublicAlg alg, Utils::ZCStMemObj& memory, bool flag, bool midiMap);
    int SetPresetChunk(CPublicAlg alg, const Utils::ZCStConstMemObj& chunk);
    bool IsChangedPresetExists(CPublicAlg alg, const CPresetInfo& info);
    static bool FindChangedPreset(CPublicAlg alg, const CPresetInfoPtrVec& list, const CPresetInfo& info);
    void LoadPresetsOnChunkSet(CPublicAlg alg, const CPresetInfo& info);

    // Paths and files.
    static int CreatePathToPluginSettingsFolder(CPublicAlg alg, FM::ZCStPath& path);
    int CreatePathToUserMenuPresetFile(CPublicAlg alg, FM::ZCStPath& path) const;
    int CreatePathToUserMenuPresetsFolder(CPublicAlg alg, FM::ZCStPath& path) const;
    int CreatePathToDefaultPresetFile(CPublicAlg alg, FM::ZCStPath& path) const;
    int CreatePathToClipboardPresetFile(CPublicAlg alg, FM::ZCStPath& path, const char* leaf) const;
    /** Copies the extension-less namesake of a missing ".xps" file, else creates an empty file. */
    static int OpenOrCreateUserMenuSettingsFile(const FM::ZCStPath& path, void* resourceContainer);
    void InitializePresetFileTemplate(CPublicAlg alg);

    // Saving.
    static bool IsPresetNameUnique(const char* name, const CPresetInfoPtrVec& list);
    /** Trailing digits count up ("A9" gives "A10"); a name without them gains " 1". */
    static void IncrementNameCounter(ZCFixedStringBase& name);
    static void CreateNextUniqueName(const char* proposal, const CPresetInfoPtrVec& list, ZCFixedStringBase& name);
    static void CreateNextUniquePath(const char* leaf, const FM::ZCStPath& folder, FM::ZCStPath& path);
    /** The MIDI-map suffix appended unless the name already ends with it. */
    static void AddMidiSuffix(ZCFixedStringBase& name);
    virtual int GetSaveDirectoryDefaultPath(CPublicAlg alg, FM::ZCStPath& path);
    /** Asks until the user leaves a unique name or cancels; three failed dialogs end it as a cancel. */
    virtual int SaveMenu_PreparePresetUniqueName(CPublicAlg alg, CPresetInfo& info, const CPresetInfoPtrVec& list,
                                                 const char* proposal);
    virtual int SaveMenu_SaveToNewFile(CPublicAlg alg);
    virtual int SaveMenu_SaveToFileAs(CPublicAlg alg);
    virtual int SaveMenu_SaveActiveSetup(CPublicAlg alg);
    virtual int SaveMenu_SaveAsUserMenuPreset(CPublicAlg alg);
    virtual int SaveAsDefaultPreset(CPublicAlg alg, const char* categoryWord, const char* presetName);
    virtual int SaveMenu_SetAsStartupMidiMap(CPublicAlg alg);
    virtual int SavePresetFromPlugin(CPublicAlg alg, CPresetInfo& info, bool keepSetupNames, bool groupFromCurrent);
    virtual int SaveMidiMapFromPlugin(CPublicAlg alg, CPresetInfo& info, bool pluginData);
    static constexpr int kNameDialogAttempts = 3;
    /** Writes the current state as the one preset of the clipboard file. */
    virtual int SaveMenu_CopyPreset(CPublicAlg alg);
    /** Asks for a new file (its name ends with the MIDI-map suffix) and creates it empty; the
        manager is not changed. */
    virtual int CreateNewMidiPresetsFile(CPublicAlg alg, CPresetsFileInfo& file, const FM::ZCStPath& folder);
    virtual int SaveMenu_SaveMidiMapToNewFile(CPublicAlg alg);
    /** Adds a preset to the category's file: the current state, or a copy of the file's preset
        `sourceName` renamed to `name`. */
    virtual int AddPresetToFile(CPublicAlg alg, const char* name, CategoryType category, bool askName,
                                const char* sourceName, bool updateSetup);
    virtual int RemovePresetFromFile(CPublicAlg alg, const char* name, const FM::ZCStPath& path, CategoryType category);
    /** Writes the renamed copy first; the old entry goes only once that worked. */
    virtual int RenamePresetInFile(CPublicAlg alg, const char* oldName, const FM::ZCStPath& path, CategoryType category,
                                   const char* newName, bool updateSetup);
    /** Makes `newName` unique in the category's file (asking the user), then renames; `newName`
        receives the name used. */
    virtual int RenamePreset(CPublicAlg alg, CategoryType category, const char* oldName, std::string& newName,
                             const FM::ZCStPath& filePath, bool updateSetup);
    /** The preset browser's save request: "saveLocation", "presetName", "categoryType". */
    virtual int SavePresetFromHTML(CPublicAlg alg, const nlohmann::json& request);
    /** The preset browser's save into "fileLocation"/"fileName".xps; a file name that is not a
        plain leaf or a location that is not an absolute folder path is refused. */
    virtual int SaveToNewFileHTML(CPublicAlg alg, const nlohmann::json& request);

    // Misc.
    static CategoryType GetCategoryEnumFromString(const char* word);
    CPresetsFileInfo GetMenuPresetsFileAccordingToCategoryType(CategoryType category) const;
    static int PresetsSanityCheck(const CPresetInfoPtrVec& list, bool skipAll);
    int WriteAllPresetsToXML(XML::CXMLElement& element) const;

    /** Live managers of the process, for leak checks. */
    static int Live() { return sLive; }

    static constexpr const char* kSettingsFolderName = "Plug-In Settings";
    static constexpr const char* kClipboardLeaf = "Preset-Clipboard.yps";

protected:
    /** The name prompt: 0 with the name left by the user, -2 when cancelled, else a failure. */
    virtual int askPresetName(CPublicAlg alg, ZCFixedStringBase& name);
    /** 0 when the user agrees to replace the default preset; -2 otherwise. */
    virtual int askOverwriteDefaultPreset(CPublicAlg alg);
    /** Fills and writes a preset into its file; on success it becomes the active setup's preset. */
    int saveNamedPreset(CPublicAlg alg, CPresetInfo& preset);
    /** A written preset becomes the active setup's preset (and the external presets file when
        asked) and names the algorithm's setup. */
    void adoptSavedPreset(CPublicAlg alg, const CPresetInfo& preset, bool asExternalFile);
    /** The control assignments, every parameter left unused. */
    void fillMidiMap(CPublicAlg alg, CPresetInfo& preset);
    /** Sets the preset file template up when construction stopped before doing so. */
    void ensureFileTemplate(CPublicAlg alg);
    /** Replaces the file with one that holds only the preset, in one atomic write. */
    static int writeSolePreset(CPublicAlg alg, CPresetInfo& preset, const FM::ZCStPath& file);
    /** A copy with all load flags, its data read, loaded when it has data. */
    int loadCopy(CPublicAlg alg, const CPresetInfo& source);
    static int settingsFile(CPublicAlg alg, FM::ZCStPath& path, const char* suffix);
    static bool isHiddenByFilter(CPublicAlg alg, CPresetInfo& info);
    int openWithFolders(CPublicAlg alg, const FM::ZCStPath& path);
    int openFile(CPublicAlg alg, const FM::ZCStPath& path);
    void construct(CPublicAlg alg);

    int fActiveSetup = 0;
    CPresetInfo fSetupPresets[2];
    CPresetsFileInfo fFactoryFile;
    CPresetsFileInfo fFileTemplate;
    CPresetInfoPtrVec fStartupList;
    CPresetInfoPtrVec fFactoryList;
    CPresetInfoPtrVec fUserList;
    CPresetInfoPtrVec fExternalList;
    bool fDynamicScanned = false;
    std::vector<ZCDynamicFactoryPreset> fDynamicFolders;
    CPresetInfoPtrVec fDynamicList;
    bool fNewMechanism = false;
    FM::ZCStPath fExternalPath;
    FM::ZCStPath fUserFolder;
    CPresetsFileInfo fUserFile;
    bool fOpenLoadsFirstPreset = true;
    CPresetsFileInfo fDefaultFile;
    CPresetsFileInfo fExternalFile;
    CPresetsFileInfo fStartupMidiFile;
    bool fMidiMapMenu = false;

private:
    static inline int sLive = 0;

    // Preset menus: the load, save and combined popup menus, their items' actions and the
    // YAML and JSON listings of the presets (bodies in CPresetsManager_Menus*.cpp).
public:
    using MenuItem = PluginViewManager::ZCPopupMenuItemData;
    using MenuOptions = PluginViewManager::ZCMenuCreationOptions;
    /** Presets by group; presets without a group under "ExternalFile". */
    using PresetGroups = std::map<ZCFixedString<127>, std::vector<const CPresetInfo*>>;
    static constexpr int16_t kFirstLoadMenuItemID = 3500;
    static constexpr int16_t kFirstSaveMenuItemID = 3501;
    static constexpr int16_t kLastMenuItemID = 3650;
    virtual int LoadPresetMenu(CPublicAlg alg, ZCPoint2D<short> point, const MenuOptions& options, int32_t* itemTypeOut);
    virtual int SavePresetMenu(CPublicAlg alg, ZCPoint2D<short> point, const MenuOptions& options);
    virtual int ExecutePresetMenu(CPublicAlg alg, ZCPoint2D<short> point, const MenuOptions& options,
                                  int32_t* itemTypeOut);
    virtual int LoadMenu_PrepareMenu(CPresetMenu& menu, PluginViewManager::ZCPopupMenuData& data);
    virtual int SaveMenu_PrepareMenu(CPublicAlg alg, PluginViewManager::ZCPopupMenuData& data, const MenuOptions& options);
    virtual int PresetMenu_PrepareMenu(CPresetMenu& menu, PluginViewManager::ZCPopupMenuData& data,
                                       const MenuOptions& options);
    void MakeMenu_PresetBrowser(CPresetMenu& menu, MenuItem& parent) { (void)menu, (void)parent; }
    void MakeMenu_OpenPresetFile(CPresetMenu& menu, MenuItem& parent);
    void MakeMenu_PastePreset(CPresetMenu& menu, MenuItem& parent);
    void MakeMenu_UserExternalPresetFile(CPresetMenu& menu, MenuItem& parent);
    void MakeMenu_FactoryPresets(CPresetMenu& menu, MenuItem& parent);
    void MakeMenu_DynamicPresets(CPresetMenu& menu, MenuItem& parent);
    void MakeMenu_OneDynamicFactoryPreset(CPresetMenu& menu, MenuItem& parent, const ZCDynamicFactoryPreset& record);
    void MakeMenu_UserMenuPresetFile(CPresetMenu& menu, MenuItem& parent);
    void MakeMenu_UserMenuPresetFolderOpen(CPresetMenu& menu, MenuItem& parent);
    void MakeMenu_CopyPreset(MenuItem& parent);
    void MakeMenu_SaveAs(MenuItem& parent);
    void MakeMenu_SetDefaultPreset(MenuItem& parent);
    void MakeMenu_MidiMap(MenuItem& parent);
    void MakeMenu_DefaultSavePopupItem(MenuItem& parent, const MenuOptions& options);
    void MakeMenu_SaveToFileAsPopupItem(CPublicAlg alg, MenuItem& parent);
    void SetMidiMapMenu(bool on) { fMidiMapMenu = on; }
    virtual int LoadMenu_ExecuteSelectedPopupMenuItem(CPublicAlg alg, const MenuItem* item, const char* text,
                                                      bool deleteMode, ZCPoint2D<short> point, int32_t* itemTypeOut);
    virtual int LoadMenu_HandlePresetPerItemType(CPublicAlg alg, int32_t type, CPresetInfo* info, const char* text,
                                                 bool deleteMode, ZCPoint2D<short> point);
    virtual int SaveMenu_ExecuteSelectedPopupMenuItem(CPublicAlg alg, const MenuItem* item);
    virtual int LoadMenu_LoadPreset(CPublicAlg alg, const CPresetInfo& info, const char* text);
    virtual int LoadMenu_DeletePreset(CPublicAlg alg, const CPresetInfo& info);
    virtual int LoadMenu_LoadPluginSpecificPreset(CPublicAlg alg, int32_t type, const CPresetInfo& info, const char* text);
    virtual int LoadMenu_PastePreset(CPublicAlg alg);
    virtual int LoadMenu_SearchAndBrowse(CPublicAlg alg, ZCPoint2D<short> point);
    /** 0 when the user confirmed the deletion. */
    virtual int ConfirmDeletePreset(CPublicAlg alg, const char* name);
    virtual void UpdateLocalSearchWindow(CPublicAlg alg);
    static PresetGroups GroupPresets(const CPresetInfoPtrVec& list);
    static int MakeYaml_FromPresetsTree(YAML::Emitter& emitter, const PresetGroups& groups);
    int MakeYaml_FactoryPresets(YAML::Emitter& emitter);
    int MakeYaml_UserMenuPresetFile(YAML::Emitter& emitter, CPublicAlg alg);
    int MakeYaml_UserExternalPresetFile(YAML::Emitter& emitter);
    int MakeYaml_DynamicPresets(YAML::Emitter& emitter, CPublicAlg alg) { (void)emitter, (void)alg; return 0; }
    int PrepareJsonLoadMenu(nlohmann::json& json, CPublicAlg alg);

    /** Shows the tree at point of the plug-in view: 0 with the chosen item, eUserCanceled. */
    int ShowPopupMenu(CPublicAlg alg, const PluginViewManager::ZCPopupMenuData& data, int16_t firstID,
                      ZCPoint2D<short> point, const MenuItem*& chosen);

private:
    int executeLoadItem(CPublicAlg alg, const MenuItem& item, bool deleteMode, ZCPoint2D<short> point,
                        int32_t* itemTypeOut);
    void addPresetSection(CPresetMenu& menu, MenuItem& parent, const char* title, CPresetInfoPtrVec& list);
    /** The external, factory, dynamic and user sections and the folder item; the message cleared. */
    void addListSections(CPresetMenu& menu, MenuItem& data);
    /** Copies of dynamic presets the last menu's items point at. */
    std::vector<std::unique_ptr<CPresetInfo>> fMenuCopies;
};

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
