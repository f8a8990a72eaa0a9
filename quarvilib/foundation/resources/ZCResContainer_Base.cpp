/*
 * Keeps the loaded resources of one container as counted records in a map and moves them to and
 * from the storage that a subclass provides. Getting a resource finds its record or loads and
 * converts a new one; adding, updating and marking for delete set flags on the record; the write
 * methods turn those flags into storage calls between a before hook and an after hook. The map and
 * the set of record addresses describe the same records, so Insert, Erase and ReleaseAllResources
 * change both together. The methods take no lock themselves, so the caller holds it throughout.
 */
#include "quarvilib/foundation/resources/ZCResContainer_Base.h"

#include <cstring>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/files/BundlePaths.h"
#include "quarvilib/foundation/resources/ZCResConvertObj.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr uint32_t kOptionRecorded = 2;

uint32_t optionFlag(uint32_t options) {
    return (options & kOptionRecorded) != 0 ? ZCResInfo::kOptionBit : 0;
}

} // namespace

ZCResContainer_Base::ZCResContainer_Base(const ZCResContainerInfo& info) : ZCResContainerInfo(info) {}

// The subclass part is already destroyed here, so this may rely on converters but not on the
// storage methods.
ZCResContainer_Base::~ZCResContainer_Base() {
    ReleaseAllResources();
}

bool ZCResContainer_Base::IsResContainer(const FM::ZCStPath& path) {
    return FM::IsExistingBundle(path);
}

int32_t ZCResContainer_Base::GetRawResSize(const ZCResKey&, uint64_t&) {
    return eNotImplemented;
}

int32_t ZCResContainer_Base::GetRawResourceData(const ZCResKey&, Utils::ZCStMemObj&) {
    return eNotImplemented;
}

// Searches by the record's key and then compares addresses, so a different record under the same
// key counts as not found. It reads the key from the record, which must therefore still exist;
// HoldsRecord is the test for an address that may be stale.
std::map<ZCResKey, std::unique_ptr<ZCResInfo>>::iterator ZCResContainer_Base::Find(const ZCResInfo* record) {
    if (record == nullptr) return fResources.end();
    const auto found = fResources.find(record->fKey);
    return found != fResources.end() && found->second.get() == record ? found : fResources.end();
}

std::unique_ptr<ZCResInfo> ZCResContainer_Base::MakeRecord(const ZCResKey& key, void* data, uint64_t size,
                                                           uint32_t flags, uint32_t options) {
    auto record = std::make_unique<ZCResInfo>(key);
    record->fData.fDataPtr = data;
    record->fData.fDataSize = size;
    record->fRefCount = 1;
    record->fFlags = flags | optionFlag(options);
    record->fContainer = this;
    return record;
}

ZCResInfo* ZCResContainer_Base::Insert(std::unique_ptr<ZCResInfo> record) {
    ZCResInfo* inserted = record.get();
    std::unique_ptr<ZCResInfo>& entry = fResources[record->fKey];
    // For a new key the entry is still null and this erases nothing. For a replaced record the
    // address has to go now, since the assignment below destroys that record.
    fRecordAddresses.erase(entry.get());
    entry = std::move(record);
    fRecordAddresses.insert(inserted);
    return inserted;
}

void ZCResContainer_Base::Erase(ResourceMap::iterator entry) {
    fRecordAddresses.erase(entry->second.get());
    fResources.erase(entry);
}

int32_t ZCResContainer_Base::ReleaseData(ZCResInfo& record) {
    return record.fKey.fConverter ? record.fKey.fConverter->Release(record.fData) : eNoErr;
}

void ZCResContainer_Base::RemoveAndDelete(const ZCResInfo* record) {
    const auto found = Find(record);
    if (found != fResources.end()) Erase(found);
}

int32_t ZCResContainer_Base::GetAResource(const ZCResKey& key, ZCResInfo*& record, uint32_t options) {
    return CatchErrorCodes([&]() -> int32_t {
        // An already loaded record gets a higher count and keeps its own flags; `options` has no
        // effect on it.
        if (const auto found = fResources.find(key); found != fResources.end()) {
            ++found->second->fRefCount;
            record = found->second.get();
            return eNoErr;
        }
        record = nullptr;
        // Loading and conversion work on a local record that enters the map as the last step, so a
        // failure in between has nothing to undo there.
        ZCResInfo loaded(key);
        loaded.fFlags = optionFlag(options);
        ThrowOnError(LoadResourceToMap(loaded));
        loaded.fRefCount = 1;
        loaded.fContainer = this;
        if (!loaded.fKey.fConverter) return eMemNullPointer;
        ThrowOnError(loaded.fKey.fConverter->ConvertFromRawData(loaded.fData));
        record = Insert(std::make_unique<ZCResInfo>(std::move(loaded)));
        return eNoErr;
    });
}

int32_t ZCResContainer_Base::GetResourceAndData(const ZCResKey& key, ZCResInfo*& record, void*& data,
                                                uint64_t& size, uint32_t options) {
    return CatchErrorCodes([&]() -> int32_t {
        ZCResInfo* got = nullptr;
        // A derived record that is already loaded just gains a reference; its base is not retained
        // again, because the derived record holds one base reference for its whole life.
        if (fResources.count(key) != 0 || key.fSubKey.empty()) {
            ThrowOnError(GetAResource(key, got, options));
        } else {
            ZCResKey baseKey = key;
            baseKey.fSubKey.clear();
            ZCResInfo* base = nullptr;
            ThrowOnError(GetAResource(baseKey, base, options));
            // The derived record starts over the base's data pointer and size, with no copy made
            // here. After a first call with neither loaded, base and derived both have count 1.
            const int32_t added = AddResource(key, base->fData.fDataPtr, base->fData.fDataSize, got, options);
            if (added != eNoErr) {
                ReleaseResource(base);
                return added;
            }
            got->fBaseResource = base;
        }
        record = got;
        data = got->fData.fDataPtr;
        size = got->fData.fDataSize;
        return eNoErr;
    });
}

int32_t ZCResContainer_Base::GetResData(const ZCResInfo* record, void*& data) const {
    data = nullptr;
    if (record == nullptr) return eRMInvalidResRef;
    data = record->fData.fDataPtr;
    return eNoErr;
}

int32_t ZCResContainer_Base::GetResSize(const ZCResInfo* record, uint64_t& size) const {
    size = 0;
    if (record == nullptr) return eRMInvalidResRef;
    size = record->fData.fDataSize;
    return eNoErr;
}

int32_t ZCResContainer_Base::AddResource(const ZCResKey& key, void* data, uint64_t size, ZCResInfo*& record,
                                         uint32_t options) {
    record = nullptr;
    return CatchErrorCodes([&]() -> int32_t {
        // Both tests are needed: the map knows records not yet written, and storage knows
        // resources not yet loaded.
        if (fResources.count(key) != 0 || DoesResourceExist(key)) return eRMResExists;
        auto made = MakeRecord(key, data, size, ZCResInfo::kAdded, options);
        if (made->fKey.fConverter) made->fKey.fConverter->DeconvertToRawData(made->fData);
        record = Insert(std::move(made));
        return eNoErr;
    });
}

int32_t ZCResContainer_Base::AddResourceCopyData(const ZCResKey& key, const void* data, uint64_t size,
                                                 ZCResInfo*& record) {
    return CatchErrorCodes([&]() -> int32_t {
        Utils::ZCStMemObj copy;
        if (size > 0) ThrowOnError(copy.Assign(data, size));
        // The record gets the copy's pointer before the copy moves into it, so a move must keep
        // the buffer at the same address. For size 0 the copy stays empty.
        const int32_t result = AddResource(key, copy.GetPtr(), size, record, 0);
        if (result == eNoErr) record->fOwnedCopy = std::move(copy);
        return result;
    });
}

int32_t ZCResContainer_Base::AddOrReplaceResource(const ZCResKey& key, void* data, uint64_t size,
                                                  ZCResInfo*& record, uint32_t options) {
    record = nullptr;
    return CatchErrorCodes([&]() -> int32_t {
        // Three cases: a loaded record is updated in place with its count unchanged, a key unknown
        // to storage is added, and a stored but unloaded resource gets a new record with count 1
        // without its old data being loaded.
        if (const auto found = fResources.find(key); found != fResources.end()) {
            const int32_t result = UpdateResource(found->second.get(), data, size);
            if (result == eNoErr) record = found->second.get();
            return result;
        }
        if (!DoesResourceExist(key)) return AddResource(key, data, size, record, options);
        record = Insert(MakeRecord(key, data, size, ZCResInfo::kUpdated, options));
        return eNoErr;
    });
}

int32_t ZCResContainer_Base::UpdateResource(ZCResInfo* record, void* data, uint64_t size) {
    return CatchErrorCodes([&]() -> int32_t {
        if (Find(record) == fResources.end()) return eRMResNotFound;
        // The same pointer means the caller hands back the current data, perhaps changed in place,
        // so releasing it would destroy what is to be written.
        if (data != record->fData.fDataPtr) {
            ReleaseData(*record);
            record->fData.fDataPtr = data;
        }
        record->fData.fDataSize = size;
        record->fFlags |= ZCResInfo::kUpdated;
        return eNoErr;
    });
}

int32_t ZCResContainer_Base::MarkResourceForDelete(ZCResInfo* record) {
    if (Find(record) == fResources.end()) return eRMResNotFound;
    record->fFlags |= ZCResInfo::kMarkedForDelete;
    return eNoErr;
}

int32_t ZCResContainer_Base::WriteOne(ZCResInfo& record, bool& erase) {
    erase = false;
    const uint32_t flags = record.fFlags;
    record.fFlags = 0;
    const RM::ZCResConvertObj* converter = record.fKey.fConverter.get();
    // Delete wins over the other flags, and added wins over updated: a record added and then
    // updated before its first write carries both and goes to AddResourceToContainer once. The map
    // entry is left to the caller, because WriteAllResources is iterating over the map.
    if ((flags & ZCResInfo::kMarkedForDelete) != 0) {
        const int32_t released = ReleaseData(record);
        record.fRefCount = 0;
        DeleteResourceFromContainer(record);
        erase = true;
        return released;
    }
    if ((flags & (ZCResInfo::kAdded | ZCResInfo::kUpdated)) == 0) return eNoErr;
    if (converter != nullptr) converter->DeconvertToRawData(record.fData);
    return (flags & ZCResInfo::kAdded) != 0 ? AddResourceToContainer(record)
                                            : UpdateResourceInContainer(record);
}

int32_t ZCResContainer_Base::WriteResource(ZCResInfo* record) {
    return CatchErrorCodes([&]() -> int32_t {
        if (Find(record) == fResources.end()) return eRMResNotFound;
        bool erase = false;
        int32_t written = eNoErr;
        if (BeforeWriteResources() == eNoErr) {
            written = WriteOne(*record, erase);
            AfterWriteResources();
        }
        const int32_t result = UpdateNativeContainer();
        if (erase) RemoveAndDelete(record);
        return written != eNoErr ? written : result;
    });
}

int32_t ZCResContainer_Base::WriteAllResources() {
    return CatchErrorCodes([&]() -> int32_t {
        // Records to delete are gathered and removed after the loop, since erasing inside it would
        // invalidate the iterator in use.
        std::vector<const ZCResInfo*> erased;
        int32_t firstFailure = eNoErr;
        if (!fResources.empty()) {
            ThrowOnError(BeforeWriteResources());
            for (auto& [key, record] : fResources) {
                bool erase = false;
                const int32_t written = WriteOne(*record, erase);
                // A failed write does not stop the loop. With results 0, -5 and -7 the kept code
                // is -5.
                if (firstFailure == eNoErr) firstFailure = written;
                if (erase) erased.push_back(record.get());
            }
            ThrowOnError(AfterWriteResources());
        }
        const int32_t result = UpdateNativeContainer();
        for (const ZCResInfo* record : erased)
            RemoveAndDelete(record);
        return firstFailure != eNoErr ? firstFailure : result;
    });
}

int32_t ZCResContainer_Base::RetainResource(ZCResInfo* record) {
    if (record == nullptr) return eRMInvalidResRef;
    ++record->fRefCount;
    return eNoErr;
}

int32_t ZCResContainer_Base::ReleaseResource(ZCResInfo*& record) {
    return CatchErrorCodes([&]() -> int32_t {
        if (record == nullptr) return eRMInvalidResRef;
        // Count 2 goes to 1 and the caller's variable stays set; count 1 goes to 0 and the record
        // is removed.
        if (--record->fRefCount > 0) return eNoErr;
        int32_t result = ReleaseData(*record);
        // Read before the erase, which destroys the record.
        ZCResInfo* base = record->fBaseResource;
        if (const auto found = Find(record); found != fResources.end())
            Erase(found);
        else
            result = eRMResRefNotFound;
        record = nullptr;
        // The base goes after the derived record, whose data may point into it. A base with count
        // 2 stays loaded with 1; one with count 1 is removed too.
        if (base != nullptr) ReleaseResource(base);
        return result;
    });
}

int32_t ZCResContainer_Base::ReleaseResources(ZCResInfo** records, int32_t count) {
    int32_t result = eNoErr;
    // A failure does not end the loop, and an entry whose record was deleted becomes null in the
    // caller's array.
    for (int32_t index = 0; index < count; ++index)
        result = ReleaseResource(records[index]);
    return result;
}

int32_t ZCResContainer_Base::ReleaseAllResources() {
    // Base links are not followed: base and derived records are entries of the same map, so the
    // loop reaches both and releases their data once.
    for (auto& [key, record] : fResources)
        ReleaseData(*record);
    fResources.clear();
    fRecordAddresses.clear();
    return eNoErr;
}

bool ZCResContainer_Base::IsResourceLoaded(const ZCResKey& key, ZCResInfo*& record) const {
    // The record is lent without raising its count.
    const auto found = fResources.find(key);
    record = found == fResources.end() ? nullptr : found->second.get();
    return record != nullptr;
}

int32_t ZCResContainer_Base::GetResInfo(const ZCResInfo* record, ZCResKey& key) const {
    if (record == nullptr) return eRMInvalidResRef;
    key = record->fKey;
    return eNoErr;
}

int32_t ZCResContainer_Base::GetContainerRefFromResRef(const ZCResInfo* record,
                                                       ZCResContainer_Base*& container) {
    if (record == nullptr) return eRMInvalidResRef;
    if (record->fContainer == nullptr) return eMemNullPointer;
    container = record->fContainer;
    return eNoErr;
}

void ZCResContainer_Base::FullAttribNameFromResKey(const ZCResKey& key, const char* attribute,
                                                   ZCFixedStringBase& name) {
    // The name is appended to, so lookups start from an empty one. Key text "a:b" with attribute
    // "c" gives "a:b:c", and a null attribute gives "a:b:".
    name << key.str(':') << ":";
    if (attribute != nullptr) name << attribute;
}

bool ZCResContainer_Base::HasResourceAttrib(const ZCResKey& key, const char* attribute) const {
    ZCResourceConfiguration::AttributeName name;
    FullAttribNameFromResKey(key, attribute, name);
    return fConfiguration.fAttributes.count(name) != 0;
}

bool ZCResContainer_Base::GetResourceAttrib(const ZCResKey& key, const char* attribute,
                                            ZCFixedStringBase& value) const {
    ZCResourceConfiguration::AttributeName name;
    FullAttribNameFromResKey(key, attribute, name);
    const auto found = fConfiguration.fAttributes.find(name);
    if (found == fConfiguration.fAttributes.end()) return false;
    value = found->second;
    return true;
}

void ZCResContainer_Base::SetResourceAttrib(const ZCResKey& key, const char* attribute, const char* value) {
    ZCResourceConfiguration::AttributeName name;
    FullAttribNameFromResKey(key, attribute, name);
    fConfiguration.fAttributes[name] = ZCResourceConfiguration::AttributeValue(value);
}

} // namespace qrQuarviV12_6_0_140
