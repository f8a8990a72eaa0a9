/*
 * Keeps one plug-in instance's presets: the factory, startup, user, external and dynamic lists,
 * the files behind them and the current preset of each setup. Construction works out the paths,
 * reads the factory list and scans the dynamic folders; user and external lists are filled later
 * on request. Loads by index, name or step find an entry, read its data into a copy and hand that
 * to LoadPresetToPlugin, which records it in the active setup's slot after success. Stepping to
 * the next or previous preset starts from that slot.
 */
#include "quarvilib/params/presets/CPresetsManager.h"

#include <cstring>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FileSystemObjects.h"
#include "quarvilib/foundation/files/SystemFolders.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/params/presets/CDynamicPresetsScanner.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetInfoXML.h"
#include "quarvilib/params/presets/PresetListScope.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/scan/ZCFeatureFlagsScanner.h"

namespace qrQuarviV12_6_0_140::Preset {

namespace {

void SetOrigin(CPresetsFileInfo& file, int32_t section, int32_t format) {
    // Both sections start equal; stepping falls back on menuSection when section says the preset
    // came from a host chunk.
    file.section = section;
    file.menuSection = section;
    file.format = format;
}

/** The folder, once a link is resolved; eFMIsNotAFolder for something else; created when missing. */
int EnsureFolder(FM::ZCStPath& path) {
    // A path without an error code of its own still yields eFMFileNotFound, so an unusable path is
    // never reported as 0.
    if (!path.IsUsable()) return path.GetErrorCode() != 0 ? path.GetErrorCode() : eFMFileNotFound;
    if (path.IsExist()) {
        if (path.IsFolder()) return 0;
        // Resolving changes path itself, so on success the caller goes on with the link's target
        // rather than the link.
        path.ResolveFileSystemLink();
        return path.IsFolder() ? 0 : eFMIsNotAFolder;
    }
    return FM::CreateFolder(path);
}

ZCFixedString<255> LeafOf(CPublicAlg alg, const char* suffix) {
    ZCFixedString<255> leaf(alg.GetAlgName().c_str());
    leaf << suffix;
    return leaf;
}

} // namespace

CPresetsManager::CPresetsManager(CPublicAlg alg) {
    ++sLive;
    construct(alg);
}

CPresetsManager::~CPresetsManager() {
    --sLive;
    // The lists own their presets, so a preset pointer must sit in just one of them;
    // TreatDataFolderPresetsAsFactoryPresets keeps to this by emptying the dynamic list.
    ClearPresetInfoPtrVec(fFactoryList);
    ClearPresetInfoPtrVec(fStartupList);
    ClearPresetInfoPtrVec(fUserList);
    ClearPresetInfoPtrVec(fExternalList);
    ClearPresetInfoPtrVec(fDynamicList);
}

// Each early return leaves the later steps undone while the object still gets built: without a
// settings path, for example, there is no factory list, no dynamic scan and no file template. The
// order matters near the end, since dynamic presets must be scanned before they can be moved into
// the factory list.
void CPresetsManager::construct(CPublicAlg alg) {
    ZCFeatureFlagsScanner flags;
    fNewMechanism = flags.IsFeatureFlagEnabled("UseNewPresetMechanism", false);
    if (CreatePathToUserMenuPresetFile(alg, fUserFile) != 0) return;
    SetOrigin(fUserFile, eUserSection, eXMLFileFormat);
    if (fNewMechanism) CreatePathToUserMenuPresetsFolder(alg, fUserFolder);
    if (CreatePathToDefaultPresetFile(alg, fDefaultFile) != 0) return;
    SetOrigin(fDefaultFile, eStartupSection, eXMLFileFormat);
    fActiveSetup = alg.GetActiveSetup();
    FM::ZCStPath containerPath;
    if (RM::GetContainerPath(alg.ResourceContainer(), containerPath) != 0) return;
    fFactoryFile.SetPath(containerPath);
    const FM::ZCStPath& componentPath = alg.GetPlugInCD().pluginFilePath;
    if (OpenOrCreateUserMenuSettingsFile(componentPath, alg.ResourceContainer()) != 0) return;
    fFactoryFile.readOnly = true;
    fFactoryFile.SetPath(componentPath);
    SetOrigin(fFactoryFile, eFactorySection, eInvalidFormat);
    fFactoryFile.format = CPresetAPI::GetPresetFileFormat(alg, fFactoryFile);
    if (fFactoryFile.IsValidPresetFile()) {
        // Valid formats run from 2 to 6 and supported ones from 3 to 6, so conversion applies to
        // format 2 alone.
        if (!fFactoryFile.IsFileFormatSupported()) CPresetAPI::ConvertFileToCurrFormat(alg, fFactoryFile);
        CPresetAPI::GetPresetList(alg, fFactoryFile, fFactoryList, alg.GetAlgType(), alg.GetAlgSubType(),
                                  alg.GetPresetResourceNumber(), false);
    }
    InitializePresetFileTemplate(alg);
    if (!alg.Algorithm()->IsChildVariation()) ScanForDynamicFactoryPresets(alg);
    if (alg.GetAlgFlag("TreatDynamicPresetsAsFactoryPresets")) TreatDataFolderPresetsAsFactoryPresets();
    InitStartupMIDIPresetsFile(alg);
}

int CPresetsManager::Init(CPublicAlg) { return 0; }

// Setups.

void CPresetsManager::SetActiveSetup(CPublicAlg, int setup) { fActiveSetup = setup == 1 ? 1 : 0; }

void CPresetsManager::CopySetup(int from, int to) {
    if (from == to || (from != 0 && from != 1) || (to != 0 && to != 1)) return;
    fSetupPresets[to] = fSetupPresets[from];
}

int CPresetsManager::UpdatePluginSetup(CPublicAlg, const CPresetInfo& info) {
    fSetupPresets[fActiveSetup] = info;
    return 0;
}

// Loading into the algorithm.

int CPresetsManager::LoadPresetToPlugin(CPublicAlg alg, CPresetInfo& info, bool updateSetup) {
    // A refusal returns 0, just like a successful load, and leaves the setup slot alone.
    if (!alg.AllowLoadPresetToPlugin()) return 0;
    const int result = alg.LoadFromPreset(info, false, updateSetup);
    if (result == 0 && updateSetup) fSetupPresets[fActiveSetup] = info;
    return result;
}

// Sets the load flags and reads the data on a copy, so the flags of the list entry are left alone.
// Zero also comes back when the read yields no data and nothing is loaded.
int CPresetsManager::loadCopy(CPublicAlg alg, const CPresetInfo& source) {
    CPresetInfo copy(source);
    copy.SetAllLoadFlags(true);
    const int read = CPresetAPI::ReadPresetInfo(alg, copy, kAnyPresetType);
    if (read != 0) return read;
    if (copy.presetData.empty()) return 0;
    return LoadPresetToPlugin(alg, copy, true);
}

int CPresetsManager::LoadFactoryPresetToPluginByIndex(CPublicAlg alg, long index) {
    if (fFactoryList.empty()) return eNoFactoryPresets;
    if (index < 0 || std::size_t(index) >= fFactoryList.size()) return eFactoryPresetNumOutOfRange;
    return loadCopy(alg, *fFactoryList[std::size_t(index)]);
}

int CPresetsManager::LoadFactoryPresetToPluginByName(CPublicAlg alg, const char* name, bool useStartupList) {
    const CPresetInfo* found = FindPresetByName(useStartupList ? fStartupList : fFactoryList, name);
    return found != nullptr ? loadCopy(alg, *found) : eFactoryPresetNotFound;
}

int CPresetsManager::LoadUserExternalPresetToPluginByName(CPublicAlg alg, const char* name) {
    const CPresetInfo* found = FindPresetByName(fExternalList, name);
    return found != nullptr ? loadCopy(alg, *found) : ePresetInfoNotFound;
}

int CPresetsManager::LoadUserMenuPresetToPluginByName(CPublicAlg alg, const char* name) {
    const CPresetInfo* found = FindPresetByName(fUserList, name);
    return found != nullptr ? loadCopy(alg, *found) : ePresetInfoNotFound;
}

int CPresetsManager::GetFactoryPreset(CPublicAlg, CPresetInfo*& info, long index) const {
    if (index < 0 || std::size_t(index) >= fFactoryList.size()) {
        // Even with the error, info is set to the first preset, or to null when there is none; the
        // pointer still belongs to the factory list.
        info = fFactoryList.empty() ? nullptr : fFactoryList.front();
        return eFactoryPresetNumOutOfRange;
    }
    info = fFactoryList[std::size_t(index)];
    return 0;
}

int CPresetsManager::GetFactoryPresetName(long index, ZCFixedStringBase& name) const {
    if (index < 0 || std::size_t(index) >= fFactoryList.size()) return eFactoryPresetNotFound;
    name = fFactoryList[std::size_t(index)]->name.c_str();
    return 0;
}

void CPresetsManager::ComputePresetIndex(int64_t& index, bool next, std::size_t count) const {
    // An index of -1 stands for no position yet. With 5 presets, next goes from 4 to 0 and
    // previous from 0 to 4; from -1 they give 0 and 4. count must not be 0, since no result would
    // then be a valid position.
    if (index == -1) index = next ? 0 : int64_t(count) - 1;
    else index += next ? 1 : -1;
    if (index == -1) index = int64_t(count) - 1;
    // The unsigned comparison also catches values below -1, so a stale index restarts at 0 instead
    // of reaching outside the list.
    if (uint64_t(index) >= count) index = 0;
}

bool CPresetsManager::isHiddenByFilter(CPublicAlg alg, CPresetInfo& info) {
    ZCFixedString<127> name(info.name.c_str());
    // Query 6 hides on answer 4 alone, query 5 on 3 or 4; both get the same name buffer, so text
    // changed by the first reaches the second.
    if (alg.QueryPresetFilter(6, name, &info, info.indexInList) == 4) return true;
    const int answer = alg.QueryPresetFilter(5, name, &info, info.indexInList);
    return answer == 3 || answer == 4;
}

int CPresetsManager::LoadPresetFromCurrentPresetSection(CPublicAlg alg, bool next) {
    const CPresetInfo& current = fSetupPresets[fActiveSetup];
    int64_t index = current.indexInList;
    // For a preset that came in a host chunk, menuSection tells which list to step through. An
    // unset or startup section counts as factory, so stepping works before any preset was loaded.
    int32_t section = current.section == eHostPresetChunkSection ? current.menuSection : current.section;
    if (section == eNoSection || section == eStartupSection) section = eFactorySection;
    CPresetInfoPtrVec list;
    ScopedPresetList fromFile;
    int listResult = 0;
    if (section == eFactorySection || section == eDynamicFactorySection) {
        GetPresetsVecAndIndexForFactoryAndDynamicFactorySections(section, list, index);
    } else {
        listResult = CPresetAPI::GetPresetList(alg, current, fromFile.presets, alg.GetAlgType(), alg.GetAlgSubType(),
                                               -1, false);
        // list only borrows: in this branch fromFile holds the presets and has to live until
        // loadCopy is done, in the other one the manager's lists do.
        list = fromFile.presets;
    }
    if (list.empty()) return listResult;
    ComputePresetIndex(index, next, list.size());
    // One full round at most: a filter that hides every preset loads nothing.
    std::size_t steps = 1;
    // With 3 presets, all hidden, the test runs three times and the third hit returns 0.
    while (isHiddenByFilter(alg, *list[std::size_t(index)])) {
        if (steps++ >= list.size()) return 0;
        ComputePresetIndex(index, next, list.size());
    }
    return loadCopy(alg, *list[std::size_t(index)]);
}

int CPresetsManager::LoadDefaultPreset(CPublicAlg alg) {
    if (!fDefaultFile.IsExist()) return eFMFileNotFound;
    ScopedPresetList list;
    const int result =
        CPresetAPI::GetPresetList(alg, fDefaultFile, list.presets, alg.GetAlgType(), alg.GetAlgSubType(), -1, true);
    if (result != 0 || list.presets.empty()) return result;
    return loadCopy(alg, *list.presets.front());
}

int CPresetsManager::CreatePathToStartupMidiMapFile(CPublicAlg alg, FM::ZCStPath& path) {
    return settingsFile(alg, path, " MidiMapStartup.xps");
}

void CPresetsManager::InitStartupMIDIPresetsFile(CPublicAlg alg) {
    FM::ZCStPath path;
    CreatePathToStartupMidiMapFile(alg, path);
    fStartupMidiFile = CPresetsFileInfo(path);
    SetOrigin(fStartupMidiFile, eExternalFileSection, eXMLFileFormat);
}

int CPresetsManager::LoadStartupMidiPreset(CPublicAlg alg) {
    if (!fStartupMidiFile.IsExist()) return 0;
    ScopedPresetList list;
    if (CPresetAPI::GetPresetList(alg, fStartupMidiFile, list.presets, alg.GetAlgType(), alg.GetAlgSubType(), -1,
                                  true) == 0 &&
        !list.presets.empty())
        LoadPresetToPlugin(alg, *list.presets.front(), true);
    return 0;
}

// Lists.

int CPresetsManager::MenuPresetsFile_LoadPresets(CPublicAlg alg, CPresetInfoPtrVec& list, const CPresetsFileInfo& file) {
    const int result = CPresetAPI::GetPresetList(alg, file, list, alg.GetAlgType(), alg.GetAlgSubType(), -1, false);
    // An empty list overrides the read result, so even a successful read of a file without presets
    // gives eLoadPresetToPlugin_vec_empty.
    return list.empty() ? eLoadPresetToPlugin_vec_empty : result;
}

int CPresetsManager::ReadFactoryPresetFromFile(CPublicAlg alg, const FM::ZCStPath& path, bool clearFirst,
                                               bool useStartupList) {
    CPresetInfoPtrVec& target = useStartupList ? fStartupList : fFactoryList;
    // Clearing comes before the path is tested, so a bad path with clearFirst set leaves the list
    // empty.
    if (clearFirst) ClearPresetInfoPtrVec(target);
    if (!path.IsFile()) return eFMFileNotFound;
    fFactoryFile.readOnly = true;
    fFactoryFile.SetPath(path);
    SetOrigin(fFactoryFile, eFactorySection, eXMLFileFormat);
    if (!fFactoryFile.IsValidPresetFile()) return eFMFileNotFound;
    CPresetAPI::GetPresetList(alg, fFactoryFile, target, alg.GetAlgType(), alg.GetAlgSubType(),
                              alg.GetPresetResourceNumber(), true);
    if (useStartupList)
        for (CPresetInfo* preset : target) preset->section = eStartupSection;
    return 0;
}

namespace {

// Gives a plain folder the record that the scanner wants, so user and external folders go through
// the same scan as the dynamic factory folders.
ZCDynamicFactoryPreset PresetsFolderRecord(const FM::ZCStPath& folder, int32_t category) {
    ZCDynamicFactoryPreset record;
    record.folder = folder;
    record.category = category;
    record.groupByFileNameWhenSeveral = true;
    record.nameSinglePresetAfterFile = true;
    return record;
}

int ScanPresetsFolder(CPublicAlg alg, const FM::ZCStPath& folder, int32_t category, CPresetInfoPtrVec& list) {
    const ZCDynamicFactoryPreset record = PresetsFolderRecord(folder, category);
    const EFolderParseType parseType = eListPresets;
    const CDynamicPresetsScanner scanner(alg, parseType, record);
    return scanner.ParseFolderContents(folder, list, {}, CDynamicPresetsScanner::kOrderFileName,
                                       CDynamicPresetsScanner::kDefaultDepth);
}

} // namespace

int CPresetsManager::UserMenuPresets_LoadPresetsFromFolder(CPublicAlg alg) {
    return ScanPresetsFolder(alg, fUserFolder, eUserSection, fUserList);
}

int CPresetsManager::UserMenuPresets_LoadPresetsFromFile(CPublicAlg alg) {
    return MenuPresetsFile_LoadPresets(alg, fUserList, fUserFile);
}

// Reads the folder first, then the file, both into fUserList. A folder error does not stop the
// file from being read, though it is the one returned.
int CPresetsManager::UserMenuPresets_LoadPresets(CPublicAlg alg) {
    int folderResult = 0;
    if (fNewMechanism && fUserFolder.IsFolder()) folderResult = UserMenuPresets_LoadPresetsFromFolder(alg);
    int fileResult = 0;
    if (fUserFile.IsValidPresetFile()) fileResult = UserMenuPresets_LoadPresetsFromFile(alg);
    return folderResult != 0 ? folderResult : fileResult;
}

// The folder branch returns 0 even when the scan finds nothing, while the file branch reports an
// empty list as an error.
int CPresetsManager::UserExternalPresetFile_LoadPresets(CPublicAlg alg) {
    if (fNewMechanism && fExternalPath.IsFolder()) {
        ScanPresetsFolder(alg, fExternalPath, eExternalFileSection, fExternalList);
        return 0;
    }
    return MenuPresetsFile_LoadPresets(alg, fExternalList, fExternalFile);
}

// Clears the user menu list as well as the external one, so both need loading again afterwards.
void CPresetsManager::ClearUserExternalPresets() {
    ClearPresetInfoPtrVec(fUserList);
    ClearPresetInfoPtrVec(fExternalList);
}

int CPresetsManager::IterateFolderForXPSFiles(CPublicAlg alg, int32_t parseType, const ZCDynamicFactoryPreset& record,
                                              CPresetInfoPtrVec& list) {
    if (!record.folder.IsFolder()) return 0;
    const EFolderParseType type = EFolderParseType(parseType);
    const CDynamicPresetsScanner scanner(alg, type, record);
    return scanner.ParseFolderContents(record.folder, list, {}, CDynamicPresetsScanner::kOrderFileName,
                                       CDynamicPresetsScanner::kDefaultDepth);
}

int CPresetsManager::ScanForDynamicFactoryPresets(CPublicAlg alg) {
    if (fDynamicScanned) return 0;
    // Set before the checks, so the scan is tried once per manager, even if the flag is off or the
    // directory query fails.
    fDynamicScanned = true;
    if (!alg.GetAlgFlag("ReadPresetsFromExternalDirectory")) return 0;
    const int result = alg.GetPluginDynamicFactoryPresetsDirectories(fDynamicFolders);
    if (result != 0) return result;
    for (const ZCDynamicFactoryPreset& record : fDynamicFolders) IterateFolderForXPSFiles(alg, eListPresets, record, fDynamicList);
    // Numbering runs across all folders: with 3 presets from the first and 2 from the second, the
    // second folder's get 3 and 4. Stepping relies on indexInList being the position in
    // fDynamicList.
    for (std::size_t i = 0; i < fDynamicList.size(); ++i) fDynamicList[i]->indexInList = int64_t(i);
    return 0;
}

void CPresetsManager::TreatDataFolderPresetsAsFactoryPresets() {
    const int64_t offset = int64_t(fFactoryList.size());
    for (CPresetInfo* preset : fDynamicList) {
        preset->section = eFactorySection;
        preset->menuSection = eFactorySection;
        // With 10 factory presets, dynamic index 2 becomes 12, which is the slot it gets in the
        // factory list.
        preset->indexInList += offset;
        fFactoryList.push_back(preset);
    }
    // Only the pointers are dropped; the factory list now owns the presets.
    fDynamicList.clear();
    fDynamicFolders.clear();
}

void CPresetsManager::GetPresetsVecAndIndexForFactoryAndDynamicFactorySections(int32_t section, CPresetInfoPtrVec& list,
                                                                               int64_t& index) {
    // The combined list borrows the pointers. With 10 factory presets, index 3 of the dynamic
    // section becomes 13, matching the order in which the two lists are joined.
    list = fFactoryList;
    list.insert(list.end(), fDynamicList.begin(), fDynamicList.end());
    if (section == eDynamicFactorySection) index += int64_t(fFactoryList.size());
}

// External files and folders.

void CPresetsManager::SetUserExternalPresetsFile(CPublicAlg, const CPresetsFileInfo& file) {
    fExternalFile = file;
    if (fNewMechanism) fExternalPath = file.Path();
}

int CPresetsManager::UserExternalPresetFile_Close() {
    // Drops the path only; section, format and the presets already listed stay until they are
    // replaced or cleared.
    fExternalFile.SetPath(FM::ZCStPath());
    return 0;
}

int CPresetsManager::GetPresetToLoadFromPath(CPresetInfo& info, const FM::ZCStPath& path, CPublicAlg alg) {
    if (!path.IsExist()) return eFMFileNotFound;
    ScopedPresetList list;
    if (path.IsFolder()) {
        ScanPresetsFolder(alg, path, eExternalFileSection, list.presets);
    } else {
        CPresetsFileInfo file(path);
        // The format is a placeholder until the file has been examined; an unknown one leaves the
        // list empty and ends as eFMFileNotFound.
        SetOrigin(file, eExternalFileSection, eInvalidFormat);
        file.format = CPresetAPI::GetPresetFileFormat(alg, file);
        if (CPresetsFileInfo::IsValidFormat(file.format)) MenuPresetsFile_LoadPresets(alg, list.presets, file);
    }
    if (list.presets.empty()) return eFMFileNotFound;
    info = *list.presets.front();
    return 0;
}

int CPresetsManager::openWithFolders(CPublicAlg alg, const FM::ZCStPath& path) {
    CPresetInfo info;
    int result = GetPresetToLoadFromPath(info, path, alg);
    if (result != 0 || !fOpenLoadsFirstPreset) return result;
    info.auxValue = 5;
    info.SetAllLoadFlags(true);
    result = CPresetAPI::ReadPresetInfo(alg, info, kAnyPresetType);
    if (result != 0 || info.presetData.empty()) return result;
    result = LoadPresetToPlugin(alg, info, true);
    // Done whatever the load returned. info passes on only its file part, so after opening a
    // folder fExternalPath names the folder and fExternalFile takes the origin stored in its first
    // preset.
    fExternalPath = path;
    fExternalFile = info;
    return result;
}

int CPresetsManager::openFile(CPublicAlg alg, const FM::ZCStPath& path) {
    CPresetsFileInfo file(path);
    SetOrigin(file, eExternalFileSection, eInvalidFormat);
    file.format = CPresetAPI::GetPresetFileFormat(alg, file);
    if (!CPresetsFileInfo::IsValidFormat(file.format)) return eInvalidFileFormatProblem;
    ScopedPresetList list;
    // A file without presets returns 0 and leaves the current external file as it was.
    if (MenuPresetsFile_LoadPresets(alg, list.presets, file) != 0 || list.presets.empty()) return 0;
    // Comes before the load, so the file stays open even when its first preset fails to load.
    SetUserExternalPresetsFile(alg, file);
    if (!fOpenLoadsFirstPreset) return 0;
    CPresetInfo first(*list.presets.front());
    first.auxValue = 5;
    return loadCopy(alg, first);
}

int CPresetsManager::UserExternalPresetFile_Open(CPublicAlg alg, const FM::ZCStPath& path) {
    return fNewMechanism ? openWithFolders(alg, path) : openFile(alg, path);
}

// Asks again until a path opens with 0 or the user cancels; the changed title tells why the dialog
// is back.
int CPresetsManager::LoadPresetsFromUserPath(CPublicAlg alg) {
    const char* title = "Open";
    for (;;) {
        FM::ZCStPath path;
        if (!CPresetAPI::GetPresetsFile(alg, path, title)) return eUserCanceled;
        if (UserExternalPresetFile_Open(alg, path) == 0) return 0;
        title = "No Presets Were Found in This Path";
    }
}

int CPresetsManager::LoadMenu_OpenUserExternalPresetsFile(CPublicAlg alg) {
    if (fNewMechanism) return LoadPresetsFromUserPath(alg);
    FM::ZCStPath path;
    if (!CPresetAPI::GetPresetsFile(alg, path, "Open")) return eUserCanceled;
    return UserExternalPresetFile_Open(alg, path);
}

// Paths and files.

int CPresetsManager::CreatePathToPluginSettingsFolder(CPublicAlg, FM::ZCStPath& path) {
    FM::ZCStPath folder(FM::eLocalDomain, FM::eQuarviSharedUserDataFolder, kSettingsFolderName);
    const int result = EnsureFolder(folder);
    if (result == 0) path = folder;
    return result;
}

// Builds the file's path and makes sure of its folder, but does not create the file. An algorithm
// named "Echo" with suffix " Settings.xps" gives "Echo Settings.xps". path is written only on
// success.
int CPresetsManager::settingsFile(CPublicAlg alg, FM::ZCStPath& path, const char* suffix) {
    FM::ZCStPath folder;
    const int result = CreatePathToPluginSettingsFolder(alg, folder);
    if (result != 0) return result;
    FM::ZCStPath file(folder, LeafOf(alg, suffix).c_str());
    if (!file.IsUsable()) return file.GetErrorCode() != 0 ? file.GetErrorCode() : eFMFileNotFound;
    path = file;
    return 0;
}

int CPresetsManager::CreatePathToUserMenuPresetFile(CPublicAlg alg, FM::ZCStPath& path) const {
    return settingsFile(alg, path, " Settings.xps");
}

int CPresetsManager::CreatePathToDefaultPresetFile(CPublicAlg alg, FM::ZCStPath& path) const {
    return settingsFile(alg, path, " Startup Preset.xps");
}

int CPresetsManager::CreatePathToUserMenuPresetsFolder(CPublicAlg alg, FM::ZCStPath& path) const {
    FM::ZCStPath folder;
    int result = settingsFile(alg, folder, " User Presets");
    // Unlike the settings files, the folder itself is created here; path is set only once it
    // exists.
    if (result == 0) result = EnsureFolder(folder);
    if (result == 0) path = folder;
    return result;
}

int CPresetsManager::CreatePathToClipboardPresetFile(CPublicAlg alg, FM::ZCStPath& path, const char* leaf) const {
    FM::ZCStPath folder;
    const int result = CreatePathToPluginSettingsFolder(alg, folder);
    if (result != 0) return result;
    FM::ZCStPath file(folder, leaf != nullptr ? leaf : kClipboardLeaf);
    if (!file.IsUsable()) return file.GetErrorCode() != 0 ? file.GetErrorCode() : eFMFileNotFound;
    path = file;
    return 0;
}

int CPresetsManager::OpenOrCreateUserMenuSettingsFile(const FM::ZCStPath& path, void* resourceContainer) {
    if (path.IsExist()) return 0;
    int result = 0;
    // A missing "Echo.xps" is first sought as "Echo" in the same folder and duplicated if found.
    if (std::strcmp(path.GetExtension().c_str(), "xps") == 0) {
        const FM::ZCStPath namesake(path.GetParent(), path.GetBase().c_str());
        if (namesake.IsFile()) result = FM::DuplicateFile(namesake, path, 0);
    }
    // Tests the file rather than the copy's result, so a failed duplicate falls through to
    // creating a new file.
    if (path.IsExist()) return result;
    return CPresetAPI::CreatePresetFile(path, resourceContainer);
}

void CPresetsManager::InitializePresetFileTemplate(CPublicAlg alg) {
    const FM::ZCStPath desktop(FM::eUserDomain, FM::eDesktopFolder);
    fFileTemplate = CPresetsFileInfo(
        FM::ZCStPath(desktop, LeafOf(alg, fNewMechanism ? " Preset.xps" : " setups.xps").c_str()));
    SetOrigin(fFileTemplate, eExternalFileSection, eXMLFileFormat);
}

// Misc.

CategoryType CPresetsManager::GetCategoryEnumFromString(const char* word) {
    // Matching is exact and case-sensitive: "user" gives eCategoryOther, as null does.
    if (word == nullptr) return eCategoryOther;
    if (std::strcmp(word, "User") == 0) return eCategoryUser;
    if (std::strcmp(word, "ExternalFile") == 0) return eCategoryExternal;
    if (std::strcmp(word, "Factory") == 0) return eCategoryFactory;
    return eCategoryOther;
}

CPresetsFileInfo CPresetsManager::GetMenuPresetsFileAccordingToCategoryType(CategoryType category) const {
    switch (category) {
        case eCategoryFactory: return fFactoryFile;
        case eCategoryExternal: return fExternalFile;
        case eCategoryUser: return fUserFile;
        default: return {};
    }
}

int CPresetsManager::PresetsSanityCheck(const CPresetInfoPtrVec& list, bool skipAll) {
    if (skipAll) return 0;
    for (const CPresetInfo* preset : list) {
        if (preset->IsSeperator() || preset->IsDummyTitle()) continue;
        // Compares IDs only within one data block: IDs 7, 9, 7 return 1 when i is 0 and j is 2,
        // while the same ID in two presets is fine.
        for (const auto& data : preset->presetData)
            for (std::size_t i = 0; i < data->pluginSpecifics.size(); ++i)
                for (std::size_t j = i + 1; j < data->pluginSpecifics.size(); ++j)
                    if (data->pluginSpecifics[i]->GetID() == data->pluginSpecifics[j]->GetID()) return 1;
    }
    return 0;
}

int CPresetsManager::WriteAllPresetsToXML(XML::CXMLElement& element) const {
    // Only the factory list is written; dynamic presets are included just when they were moved
    // into it.
    for (const CPresetInfo* preset : fFactoryList) {
        auto* child = new XML::CXMLElement("Preset", "");
        element.push_back(child);
        WriteToXML_CPresetInfo(*preset, *child);
    }
    return 0;
}

} // namespace qrQuarviV12_6_0_140::Preset
