#pragma once
// What every resource container shares: its loaded resources with their counts, the rules of
// loading, deriving, adding, updating, deleting, writing and releasing, its configuration
// and attributes, and its lock. Storage is left to the subclass.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "quarvilib/foundation/resources/ZCResContainerInfo.h"
#include "quarvilib/foundation/resources/ZCResInfo.h"
#include "quarvilib/foundation/resources/ZCResourceConfiguration.h"
#include "quarvilib/foundation/threads/ThreadMutex.h"

namespace qrQuarviV12_6_0_140 {

namespace Utils {
class ZCStMemObj;
}
class ZCResourceManager;

/** Every resource operation runs with the container locked (Lock/Unlock), which the resource
    manager does before it calls in. Failures are answered as codes; a failing load or add
    leaves the map as it was. The container owns its records. */
class ZCResContainer_Base : public ZCResContainerInfo {
public:
    using ZCResourceConfiguration = qrQuarviV12_6_0_140::ZCResourceConfiguration;
    using TypeList = std::vector<ZCFixedString<31>>;

    explicit ZCResContainer_Base(const ZCResContainerInfo& info);
    /** Releases every loaded resource through its converter, whatever its count. */
    ~ZCResContainer_Base() override;
    ZCResContainer_Base(const ZCResContainer_Base&) = delete;
    ZCResContainer_Base& operator=(const ZCResContainer_Base&) = delete;

    /** An existing bundle folder. */
    static bool IsResContainer(const FM::ZCStPath& path);

    // Storage (the subclass's)
    virtual int32_t GetRawResSize(const ZCResKey& key, uint64_t& size);
    virtual bool DoesResourceExist(const ZCResKey& key) = 0;
    virtual FM::ZCStPath GetContainerPath() const = 0;
    virtual FM::ZCStPath GetResourcesFolderPath() const = 0;
    virtual int32_t GetPathToActualFile(const ZCResKey& key, FM::ZCStPath& path) = 0;
    virtual int32_t GetPathToTheoreticalFile(const ZCResKey& key, FM::ZCStPath& path) = 0;
    /** Appended to `types`, sorted, without repeats. */
    virtual int32_t GetResTypeList(TypeList& types) = 0;
    virtual int32_t GetResIDList(const ZCFixedStringBase& type, TypeList& identifiers) = 0;
    virtual void NotifyAttach() {}
    virtual void NotifyDetach() {}
    virtual int32_t GetOSRetainCount() { return 1; }
    virtual int32_t GetRawResourceData(const ZCResKey& key, Utils::ZCStMemObj& data);
    /** Fills the record's raw bytes from storage. */
    virtual int32_t LoadResourceToMap(ZCResInfo& record) = 0;
    virtual int32_t AddResourceToContainer(ZCResInfo& record) = 0;
    virtual int32_t UpdateResourceInContainer(ZCResInfo& record) = 0;
    virtual int32_t DeleteResourceFromContainer(ZCResInfo& record) = 0;
    virtual int32_t BeforeWriteResources() { return 0; }
    virtual int32_t AfterWriteResources() { return 0; }
    virtual int32_t UpdateNativeContainer() { return 0; }

    // Resources
    /** The loaded record with one more reference, loaded and converted on first use. */
    int32_t GetAResource(const ZCResKey& key, ZCResInfo*& record, uint32_t options);
    /** As GetAResource with the data; a key with a sub-key derives a resource from the key
        without it, which the derived record keeps one reference on. */
    int32_t GetResourceAndData(const ZCResKey& key, ZCResInfo*& record, void*& data, uint64_t& size,
                               uint32_t options);
    int32_t GetResData(const ZCResInfo* record, void*& data) const;
    int32_t GetResSize(const ZCResInfo* record, uint64_t& size) const;
    /** A new record over the caller's data (flag added); -3001 when the key is loaded or stored. */
    int32_t AddResource(const ZCResKey& key, void* data, uint64_t size, ZCResInfo*& record, uint32_t options);
    /** AddResource over a copy of the bytes that the record owns. */
    int32_t AddResourceCopyData(const ZCResKey& key, const void* data, uint64_t size, ZCResInfo*& record);
    /** Updates a loaded record, replaces a stored resource (flag updated), or adds. */
    int32_t AddOrReplaceResource(const ZCResKey& key, void* data, uint64_t size, ZCResInfo*& record,
                                 uint32_t options);
    int32_t UpdateResource(ZCResInfo* record, void* data, uint64_t size);
    int32_t MarkResourceForDelete(ZCResInfo* record);
    /** Writes one changed record to storage; a record marked for delete goes. A failed write
        answers its code. */
    int32_t WriteResource(ZCResInfo* record);
    /** Every record in key order; the first failed write's code, else the hooks'. */
    int32_t WriteAllResources();
    int32_t RetainResource(ZCResInfo* record);
    /** One reference less; the last releases the data, deletes the record, releases its base
        resource and nulls the caller's variable. */
    int32_t ReleaseResource(ZCResInfo*& record);
    /** Each in order; the last result (0 for none). */
    int32_t ReleaseResources(ZCResInfo** records, int32_t count);
    int32_t ReleaseAllResources();
    bool IsResourceLoaded(const ZCResKey& key, ZCResInfo*& record) const;
    int32_t GetResInfo(const ZCResInfo* record, ZCResKey& key) const;
    /** The record's container: -3004 for a null record, -4003 for one without a container. */
    static int32_t GetContainerRefFromResRef(const ZCResInfo* record, ZCResContainer_Base*& container);
    std::size_t GetNumLoadedResources() const { return fResources.size(); }
    /** Whether `record` is one of this container's loaded records; the record is not touched,
        so a stale or foreign address is safe to ask about. */
    bool HoldsRecord(const ZCResInfo* record) const { return fRecordAddresses.count(record) != 0; }

    void Lock() { fLock.obtain(); }
    void Unlock() { fLock.release(); }

    // Attributes (in memory only; full names cut at 63 characters)
    /** Appends key.str(':'), ":" and the attribute name (none for null). */
    static void FullAttribNameFromResKey(const ZCResKey& key, const char* attribute, ZCFixedStringBase& name);
    bool HasResourceAttrib(const ZCResKey& key, const char* attribute) const;
    /** The value into `value` (cut at its capacity); false, `value` unchanged, when absent. */
    bool GetResourceAttrib(const ZCResKey& key, const char* attribute, ZCFixedStringBase& value) const;
    void SetResourceAttrib(const ZCResKey& key, const char* attribute, const char* value);

    const ZCResourceConfiguration& GetConfiguration() const { return fConfiguration; }
    int32_t fRefCount = 0;
    ZCResourceManager* fManager = nullptr;

protected:
    ZCResourceConfiguration fConfiguration;

private:
    /** The map's entry holding exactly this record, or end(). */
    std::map<ZCResKey, std::unique_ptr<ZCResInfo>>::iterator Find(const ZCResInfo* record);
    std::unique_ptr<ZCResInfo> MakeRecord(const ZCResKey& key, void* data, uint64_t size, uint32_t flags,
                                          uint32_t options);
    ZCResInfo* Insert(std::unique_ptr<ZCResInfo> record);
    /** Writes one record by its flags; sets `erase` for a record deleted from storage. */
    int32_t WriteOne(ZCResInfo& record, bool& erase);
    /** Releases the converter's part of the data. */
    static int32_t ReleaseData(ZCResInfo& record);
    void RemoveAndDelete(const ZCResInfo* record);
    using ResourceMap = std::map<ZCResKey, std::unique_ptr<ZCResInfo>>;
    void Erase(ResourceMap::iterator entry);

    ResourceMap fResources; // guarded by fLock
    std::unordered_set<const ZCResInfo*> fRecordAddresses; // the records of fResources; guarded by fLock
    qrThread::ThreadMutex fLock;
};

} // namespace qrQuarviV12_6_0_140
