/*
 * Stores resources as files under a bundle's resources folder, with per-type zip files as a second
 * source for reading. A key becomes a relative file name with the extension that the configuration
 * gives its type; lookups try that file, then a redirected name, then a zip beside or inside the
 * resources folder. Writing and deleting work on disk files, not on zips. The constructor reads
 * the configuration before any lookup, because names depend on it, and sets up a listing cache
 * that lets DoesResourceExist skip the file lookup when the listing is conclusive.
 */
#include "quarvilib/foundation/resources/ZCResContainer_Bundle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/files/BundlePaths.h"
#include "quarvilib/foundation/files/FileSystemObjects.h"
#include "quarvilib/foundation/files/ZCStFileCreate.h"
#include "quarvilib/foundation/files/ZCStFileRead.h"
#include "quarvilib/foundation/files/ZCStFileReadFromZip.h"
#include "quarvilib/foundation/files/ZCStFolderIterator.h"
#include "quarvilib/foundation/files/ZCStZipFileIterator.h"
#include "quarvilib/foundation/resources/ResourceFileFilters.h"
#include "quarvilib/foundation/resources/ZCResExistenceCache.h"
#include "quarvilib/foundation/resources/ZCResFolderWatcher.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr int32_t kNotABundle = -2008;
constexpr FM::ZECreateFlags kEmptyExisting = 2;
constexpr FM::ZEPermitions kWriteOnly = 1;
constexpr uint16_t kFileMode = 0644;
constexpr std::size_t kMaxPathLength = FM::ZTPathText::kCapacity;

/** R joined with `name`; -3010 when the joined text would not fit a path. */
int32_t joinInFolder(const FM::ZCStPath& folder, const char* name, FM::ZCStPath& joined) {
    // The 1 stands for the separator: a folder of 20 characters and a name of 9 need 30. The
    // length is tested before the join, so a path that does not fit gets its own code.
    if (folder.Text().size() + 1 + std::strlen(name) > kMaxPathLength) return eRMResFileNameTooLong;
    joined = FM::ZCStPath(folder, name);
    return joined.GetErrorCode();
}

void sortUnique(ZCResContainer_Base::TypeList& names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

/** `text` cut at 31 characters. */
ZCFixedString<31> identifierText(const char* text, std::size_t length) {
    ZCFixedString<31> identifier;
    for (std::size_t index = 0; index < length && index < identifier.capacity(); ++index)
        identifier << text[index];
    return identifier;
}

} // namespace

ZCResContainer_Bundle::ZCResContainer_Bundle(const ZCResContainerInfo& info) : ZCResContainer_Base(info) {
    if (!FM::IsExistingBundle(fContainerPath)) {
        // A failed container returns without configuration or existence cache; ExistsByListing
        // tests for the missing cache.
        fErrorCode = kNotABundle;
        return;
    }
    ReadConfiguration();
    fExistence = std::make_unique<ZCResExistenceCache>(fResourcesFolderPath.c_str(),
                                                       FM::ZCStPath(fResourcesFolderPath, "..").c_str(),
                                                       ZCResFolderWatcher::Shared());
}

ZCResContainer_Bundle::~ZCResContainer_Bundle() {
    fZipFiles.clear();
}

void ZCResContainer_Bundle::ReadConfiguration() {
    const FM::ZCStPath yaml(fResourcesFolderPath, "resource_config.yaml");
    // An existing YAML file replaces both text files, even when reading it fails.
    if (yaml.IsFile()) {
        if (const int32_t result = fConfiguration.ReadFromYamlFile(yaml); result != eNoErr)
            std::fprintf(stderr, "resource configuration ignored: %s: error %d\n", yaml.c_str(), result);
        return;
    }
    fConfiguration.ReadExtensionsFromFile(FM::ZCStPath(fResourcesFolderPath, "extensions.txt"));
    fConfiguration.ReadAttributesFromFile(FM::ZCStPath(fResourcesFolderPath, "attributes.txt"));
}

int32_t ZCResContainer_Bundle::GetResourceFileName(const ZCResKey& key, FileName& name) const {
    const ZCFixedString<127> text = key.str('/');
    const auto extension = fConfiguration.GetExtensionOfType(key.fType);
    // Tested before building, because the name has a fixed capacity. Key text "T/a" with extension
    // ".e" gives "T/a.e".
    if (text.size() + extension.size() > FileName::kCapacity) return eRMResFileNameTooLong;
    name.clear();
    name << text << extension;
    return eNoErr;
}

ZCResContainer_Bundle::FileName ZCResContainer_Bundle::EntryName(const ZCResKey& key,
                                                                 bool appendAlways) const {
    FileName name(key.fID);
    const auto extension = fConfiguration.GetExtensionOfType(key.fType);
    // With ID "logo.png" and extension ".png", `appendAlways` gives "logo.png.png"; without it the
    // name stays "logo.png".
    if (appendAlways || !name.ends_with(extension.c_str())) name << extension;
    return name;
}

int32_t ZCResContainer_Bundle::GetPathToDiskFileResource(const ZCResKey& key, FM::ZCStPath& actual,
                                                         FM::ZCStPath& theoretical) {
    FileName name;
    if (const int32_t result = GetResourceFileName(key, name); result != eNoErr) return result;
    // `theoretical` is filled before any existence test, so it is usable when the answer is
    // eRMResNotFound; UpdateResourceInContainer creates new files there. When the name is too long
    // it is not filled.
    if (const int32_t result = joinInFolder(fResourcesFolderPath, name.c_str(), theoretical);
        result != eNoErr)
        return result;
    if (theoretical.IsExist()) {
        actual = theoretical;
        return eNoErr;
    }
    // A redirection counts only when the file is missing under its own name.
    if (fConfiguration.fRedirection.count(name) != 0)
        return GetPathToRedirectedFileResource(name, theoretical, actual);
    return eRMResNotFound;
}

int32_t ZCResContainer_Bundle::GetPathToRedirectedFileResource(const FileName& name,
                                                               const FM::ZCStPath& theoretical,
                                                               FM::ZCStPath& actual) {
    const auto found = fConfiguration.fRedirection.find(name);
    if (found == fConfiguration.fRedirection.end()) return eRMResNotFound;
    // The new name is relative to the folder of the original file: "T/a.e" redirected to "b.e" is
    // looked up as "T/b.e".
    if (const int32_t result = joinInFolder(theoretical.GetParent(), found->second.c_str(), actual);
        result != eNoErr)
        return result;
    return actual.IsExist() ? eNoErr : eRMResNotFound;
}

int32_t ZCResContainer_Bundle::GetPathToZipFileResource(const ZCFixedStringBase& type, FM::ZCStPath& path) {
    FileName zipName;
    zipName << "../" << type << ".zip";
    path = FM::ZCStPath(fResourcesFolderPath, zipName.c_str());
    // Skipping three characters drops the "../": type "T" is tried as "../T.zip" and then as
    // "T.zip". The second path is answered even if no file is there, so callers test for
    // existence.
    if (!path.IsExist()) path = FM::ZCStPath(fResourcesFolderPath, zipName.c_str() + 3);
    return eNoErr;
}

FM::ZCStFileReadFromZip* ZCResContainer_Bundle::GetZipFileFromMap(const ZCFixedStringBase& type) {
    const ZCFixedString<31> key(type);
    if (const auto found = fZipFiles.find(key); found != fZipFiles.end()) return found->second.get();
    FM::ZCStPath zip;
    GetPathToZipFileResource(type, zip);
    // A missing zip is not recorded, so a later call looks again. An opened reader stays in the
    // map, which owns it, and serves later calls for the type.
    if (!zip.IsExist()) return nullptr;
    auto reader = std::make_unique<FM::ZCStFileReadFromZip>(zip);
    return fZipFiles.emplace(key, std::move(reader)).first->second.get();
}

int32_t ZCResContainer_Bundle::GetPathToResourceFileInternal(const ZCResKey& key, FM::ZCStPath& actual,
                                                             FM::ZCStPath& theoretical) {
    const int32_t onDisk = GetPathToDiskFileResource(key, actual, theoretical);
    // Only a plain not-found goes on to the zip; success and other failures end the search here.
    if (onDisk != eRMResNotFound) return onDisk;
    FM::ZCStPath zip;
    GetPathToZipFileResource(key.fType, zip);
    const FM::ZCStFileReadFromZip* reader = zip.IsExist() ? GetZipFileFromMap(key.fType) : nullptr;
    if (reader == nullptr) return eRMResNotFound;
    const FileName entry = EntryName(key, false);
    uint64_t compressed = 0;
    uint64_t size = 0;
    if (reader->GetEntrySize(entry.c_str(), compressed, size) != eNoErr) return eRMResNotFound;
    // For a zip entry the actual path is the zip file itself, while the theoretical path names the
    // entry within it.
    actual = zip;
    theoretical = FM::ZCStPath(zip, entry.c_str());
    return eNoErr;
}

int32_t ZCResContainer_Bundle::GetPathToActualFile(const ZCResKey& key, FM::ZCStPath& path) {
    return CatchErrorCodes([&]() -> int32_t {
        FM::ZCStPath theoretical;
        return GetPathToResourceFileInternal(key, path, theoretical);
    });
}

int32_t ZCResContainer_Bundle::GetPathToTheoreticalFile(const ZCResKey& key, FM::ZCStPath& path) {
    return CatchErrorCodes([&]() -> int32_t {
        FM::ZCStPath actual;
        return GetPathToResourceFileInternal(key, actual, path);
    });
}

// Answers 1 for present, 0 for absent and -1 when the listing cannot tell, which sends
// DoesResourceExist to the file lookup. Doubtful cases such as a redirected name, an overlong path
// or a failed refresh give -1, because a wrong 0 would let AddResource take a stored key as new.
int ZCResContainer_Bundle::ExistsByListing(const ZCResKey& key) {
    using EAnswer = ZCResExistenceCache::EAnswer;
    FileName name;
    if (!fExistence || GetResourceFileName(key, name) != eNoErr) return -1;
    if (fResourcesFolderPath.Text().size() + 1 + name.size() > kMaxPathLength) return -1;
    if (fConfiguration.fRedirection.count(name) != 0 || !fExistence->Refresh()) return -1;
    if (const EAnswer onDisk = fExistence->InResources(name.c_str()); onDisk != EAnswer::kAbsent)
        return onDisk == EAnswer::kPresent ? 1 : -1;
    FileName zipName;
    zipName << key.fType << ".zip";
    const EAnswer beside = fExistence->InParentFolder(zipName.c_str());
    const EAnswer inside = fExistence->InResourcesFolder(zipName.c_str());
    // The listing shows that a zip exists but not what it contains, so absence is certain only
    // when neither place has the type's zip.
    return beside == EAnswer::kAbsent && inside == EAnswer::kAbsent ? 0 : -1;
}

bool ZCResContainer_Bundle::DoesResourceExist(const ZCResKey& key) {
    ZCResInfo* loaded = nullptr;
    // For a loaded record the flag decides: one added but not yet written is not in storage.
    // WriteOne clears the flag.
    if (IsResourceLoaded(key, loaded)) return (loaded->fFlags & ZCResInfo::kAdded) == 0;
    if (const int listed = ExistsByListing(key); listed >= 0) return listed == 1;
    FM::ZCStPath actual;
    return GetPathToActualFile(key, actual) == eNoErr;
}

int32_t ZCResContainer_Bundle::GetRawResSize(const ZCResKey& key, uint64_t& size) {
    return CatchErrorCodes([&]() -> int32_t {
        FM::ZCStPath actual;
        FM::ZCStPath theoretical;
        const int32_t onDisk = GetPathToDiskFileResource(key, actual, theoretical);
        if (onDisk == eNoErr) {
            size = actual.GetFileSize();
            return actual.GetErrorCode();
        }
        if (onDisk != eRMResNotFound) return onDisk;
        const FM::ZCStFileReadFromZip* reader = GetZipFileFromMap(key.fType);
        if (reader == nullptr) return onDisk;
        uint64_t compressed = 0;
        return reader->GetEntrySize(EntryName(key, true).c_str(), compressed, size);
    });
}

int32_t ZCResContainer_Bundle::GetRawResourceData(const ZCResKey& key, Utils::ZCStMemObj& data) {
    const int32_t result = CatchErrorCodes([&]() -> int32_t {
        FM::ZCStPath actual;
        FM::ZCStPath theoretical;
        const int32_t onDisk = GetPathToDiskFileResource(key, actual, theoretical);
        if (onDisk == eNoErr) {
            FM::ZCStFileRead file(actual);
            if (!file.IsUsable()) return file.GetErrorCode();
            return file.ReadToZCStMemObj(data);
        }
        if (onDisk != eRMResNotFound) return onDisk;
        const FM::ZCStFileReadFromZip* reader = GetZipFileFromMap(key.fType);
        if (reader == nullptr) return eFMFileNotFound;
        return reader->ReadToZCStMemObj(EntryName(key, true).c_str(), data);
    });
    return result;
}

int32_t ZCResContainer_Bundle::LoadResourceToMap(ZCResInfo& record) {
    try {
        // The bytes land in fRawData, from which GetAResource then has the converter build the
        // data.
        return GetRawResourceData(record.fKey, record.fData.fRawData);
    } catch (int) {
        return eRMResNotFound;
    }
}

int32_t ZCResContainer_Bundle::AddResourceToContainer(ZCResInfo& record) {
    // An added resource needs no path of its own: when no file is found, the update writes to the
    // theoretical path.
    return UpdateResourceInContainer(record);
}

int32_t ZCResContainer_Bundle::UpdateResourceInContainer(ZCResInfo& record) {
    return CatchErrorCodes([&]() -> int32_t {
        FM::ZCStPath actual;
        FM::ZCStPath theoretical;
        const int32_t onDisk = GetPathToDiskFileResource(record.fKey, actual, theoretical);
        if (onDisk != eNoErr && onDisk != eRMResNotFound) return onDisk;
        // An existing file is rewritten where it was found, a redirected one at its redirected
        // place. A resource held only in a zip gets a disk file, which later lookups find before
        // the zip.
        const FM::ZCStPath& target = onDisk == eNoErr ? actual : theoretical;
        FM::ZCStFileCreate file(target, kEmptyExisting, kWriteOnly, kFileMode);
        if (!file.IsUsable()) return eFMWriteFailed;
        return file.WriteFromZCStMemObj(record.fData.fRawData);
    });
}

int32_t ZCResContainer_Bundle::DeleteResourceFromContainer(ZCResInfo& record) {
    CatchErrorCodes([&]() -> int32_t {
        FM::ZCStPath actual;
        FM::ZCStPath theoretical;
        // Only a disk file is deleted; a resource held in a zip stays there.
        if (GetPathToDiskFileResource(record.fKey, actual, theoretical) == eNoErr)
            FM::DeleteFileSystemObject(actual);
        return eNoErr;
    });
    return eNoErr;
}

int32_t ZCResContainer_Bundle::GetResTypeList(TypeList& types) {
    return CatchErrorCodes([&]() -> int32_t {
        std::vector<FM::ZCStPath> items;
        FM::ZCStFolderIterator::GetFilePathVectorFromFolder(fResourcesFolderPath, FM::FoldersOrZips(), items,
                                                            0, false);
        FM::ZCStFolderIterator::GetFilePathVectorFromFolder(FM::ZCStPath(fResourcesFolderPath, ".."),
                                                            FM::OnlyZips(), items, 0, false);
        TypeList found;
        for (const FM::ZCStPath& item : items) {
            auto leaf = item.GetLeaf();
            // The length is tested with ".zip" still attached, so a zip's type name can have at
            // most 27 characters: 27 + 4 = 31.
            if (leaf.size() > ZCFixedString<31>::kCapacity) continue;
            if (leaf.ends_with(".zip")) leaf.erase(-4, 4);
            found.emplace_back(leaf);
        }
        // A folder "T" and a "T.zip" both give "T", which is kept once. Sorting a separate list
        // leaves the entries already in `types` in place.
        sortUnique(found);
        types.insert(types.end(), found.begin(), found.end());
        return eNoErr;
    });
}

int32_t ZCResContainer_Bundle::GetResIDList(const ZCFixedStringBase& type, TypeList& identifiers) {
    return CatchErrorCodes([&]() -> int32_t {
        const auto extension = fConfiguration.GetExtensionOfType(type);
        TypeList found;
        const FM::ZCStPath folder(fResourcesFolderPath, ZCFixedString<31>(type).c_str());
        // An existing type folder hides the type's zip here: the zip is opened only when there is
        // no such folder.
        if (folder.IsExist()) {
            FM::ZCStFolderIterator items(folder);
            FM::ZCStPath item;
            while (items.GetNextFolderItem(item))
                if (item.IsFile() && item.Text().ends_with(extension.c_str()))
                    found.emplace_back(item.GetBase());
        } else {
            FileName zipName;
            zipName << type << ".zip";
            FM::ZCStPath zip(fResourcesFolderPath, zipName.c_str());
            if (!zip.IsExist()) zip = FM::ZCStPath(FM::ZCStPath(fResourcesFolderPath, ".."), zipName.c_str());
            if (zip.IsExist()) {
                FM::ZCStZipFileIterator entries(zip);
                FM::ZTZipEntryName name;
                // The extension is cut off the entry name: "abc.png" with ".png" keeps 7 - 4 = 3
                // characters, "abc".
                while (entries.GetNextItemFromZip(name))
                    if (name.ends_with(extension.c_str()))
                        found.push_back(identifierText(name.c_str(), name.size() - extension.size()));
            }
        }
        sortUnique(found);
        identifiers.insert(identifiers.end(), found.begin(), found.end());
        return eNoErr;
    });
}

} // namespace qrQuarviV12_6_0_140
