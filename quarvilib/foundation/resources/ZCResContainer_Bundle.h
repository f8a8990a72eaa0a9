#pragma once
// A plug-in bundle's resources: files in a resources folder, one folder per type, optionally
// packed in one zip file per type.

#include <cstdint>
#include <map>
#include <memory>

#include "quarvilib/foundation/resources/ZCResContainer_Base.h"

namespace qrQuarviV12_6_0_140 {

namespace FM {
class ZCStFileReadFromZip;
}
class ZCResExistenceCache;

/** The file of a key is R/type/identifier[!sub-key] + the type's extension (R the resources
    folder), else the redirection of that name, else the entry identifier + extension of the
    type's zip file (beside R, else in R). File names longer than 255 characters, or paths
    longer than a path holds, are refused with -3010. Error -2008 when the bundle folder does
    not exist. */
class ZCResContainer_Bundle final : public ZCResContainer_Base {
public:
    using FileName = ZCFixedString<255>;

    /** Reads R/resource_config.yaml, else R/extensions.txt and R/attributes.txt; a configuration
        that cannot be read leaves the defaults (none). */
    explicit ZCResContainer_Bundle(const ZCResContainerInfo& info);
    ~ZCResContainer_Bundle() override;

    int32_t GetRawResSize(const ZCResKey& key, uint64_t& size) override;
    /** Answered from a listing of the folders while they stay unchanged. */
    bool DoesResourceExist(const ZCResKey& key) override;
    FM::ZCStPath GetContainerPath() const override { return fContainerPath; }
    FM::ZCStPath GetResourcesFolderPath() const override { return fResourcesFolderPath; }
    /** -3000 when the key resolves nowhere; the theoretical path is filled even then. */
    int32_t GetPathToActualFile(const ZCResKey& key, FM::ZCStPath& path) override;
    int32_t GetPathToTheoreticalFile(const ZCResKey& key, FM::ZCStPath& path) override;
    int32_t GetResTypeList(TypeList& types) override;
    int32_t GetResIDList(const ZCFixedStringBase& type, TypeList& identifiers) override;
    int32_t GetOSRetainCount() override { return 0; }
    int32_t GetRawResourceData(const ZCResKey& key, Utils::ZCStMemObj& data) override;
    int32_t LoadResourceToMap(ZCResInfo& record) override;
    int32_t AddResourceToContainer(ZCResInfo& record) override;
    /** Writes the raw bytes to the key's disk file (made with its folder, 0644); a resource
        that lived only in a zip gets a file of its own, which shadows the entry. */
    int32_t UpdateResourceInContainer(ZCResInfo& record) override;
    /** Deletes the disk file; zip entries stay. Always 0. */
    int32_t DeleteResourceFromContainer(ZCResInfo& record) override;

    // Resolution steps
    /** The key's file name: key.str('/') and the type's extension; -3010 beyond 255 characters. */
    int32_t GetResourceFileName(const ZCResKey& key, FileName& name) const;
    int32_t GetPathToDiskFileResource(const ZCResKey& key, FM::ZCStPath& actual, FM::ZCStPath& theoretical);
    int32_t GetPathToRedirectedFileResource(const FileName& name, const FM::ZCStPath& theoretical,
                                            FM::ZCStPath& actual);
    /** R/../type.zip when it exists, else R/type.zip; always 0. */
    int32_t GetPathToZipFileResource(const ZCFixedStringBase& type, FM::ZCStPath& path);
    /** The type's open zip file, opened on first use; null while the type has none. */
    FM::ZCStFileReadFromZip* GetZipFileFromMap(const ZCFixedStringBase& type);
    int32_t GetPathToResourceFileInternal(const ZCResKey& key, FM::ZCStPath& actual,
                                          FM::ZCStPath& theoretical);

private:
    void ReadConfiguration();
    /** The identifier and the type's extension: once only when `appendAlways` is false and the
        identifier already ends with it. */
    FileName EntryName(const ZCResKey& key, bool appendAlways) const;
    /** 1 or 0 when the listing settles whether the key has a file or a zip entry, else -1. */
    int ExistsByListing(const ZCResKey& key);

    std::unique_ptr<ZCResExistenceCache> fExistence;

    std::map<ZCFixedString<31>, std::unique_ptr<FM::ZCStFileReadFromZip>> fZipFiles;
};

} // namespace qrQuarviV12_6_0_140
