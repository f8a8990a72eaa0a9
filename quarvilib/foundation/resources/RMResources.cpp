// The resource functions of the resource API.
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/RMCurrentManager.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace qrQuarviV12_6_0_140::RM {
namespace {

/** Runs an operation that answers a record into `resource` once the lookup succeeded. */
template <typename Operation>
int IntoResource(ZTResContainerType* container, ZTResourceType*& resource, Operation&& operation) {
    return OnContainer(container, [&](ZCResContainer_Base& c) {
        ZCResInfo* record = nullptr;
        const int result = operation(c, record);
        resource = ToResourceHandle(record);
        return result;
    });
}

} // namespace

int GetAResource(ZTResContainerType* container, const ZCResKey& key, ZTResourceType*& resource, uint32_t options) {
    return IntoResource(container, resource, [&](ZCResContainer_Base& c, ZCResInfo*& record) {
        return c.GetAResource(key, record, options);
    });
}

int GetResourceAndData(ZTResContainerType* container, const ZCResKey& key, ZTResourceType*& resource,
                       void*& data, uint64_t& size, uint32_t options) {
    return IntoResource(container, resource, [&](ZCResContainer_Base& c, ZCResInfo*& record) {
        return c.GetResourceAndData(key, record, data, size, options);
    });
}

int GetRawResourceData(ZTResContainerType* container, const ZCResKey& key, Utils::ZCStMemObj& data) {
    return OnContainer(container, [&](ZCResContainer_Base& c) { return c.GetRawResourceData(key, data); });
}

int GetRawResSize(ZTResContainerType* container, const ZCResKey& key, uint64_t& size) {
    return OnContainer(container, [&](ZCResContainer_Base& c) { return c.GetRawResSize(key, size); });
}

bool DoesResourceExist(ZTResContainerType* container, const ZCResKey& key) {
    return AskContainer(container, [&](ZCResContainer_Base& c) { return c.DoesResourceExist(key); });
}

bool IsResourceLoaded(ZTResContainerType* container, const ZCResKey& key, ZTResourceType*& resource) {
    return AskContainer(container, [&](ZCResContainer_Base& c) {
        ZCResInfo* record = nullptr;
        const bool loaded = c.IsResourceLoaded(key, record);
        resource = ToResourceHandle(record);
        return loaded;
    });
}

int RetainResource(ZTResourceType* resource) {
    return OnResource(resource, [](ZCResContainer_Base& c, ZCResInfo* record) { return c.RetainResource(record); });
}

int ReleaseResource(ZTResourceType*& resource) {
    return OnResource(resource, [&](ZCResContainer_Base& c, ZCResInfo* record) {
        const int result = c.ReleaseResource(record);
        resource = ToResourceHandle(record);
        return result;
    });
}

int ReleaseResources(ZTResContainerType* container, ZTResourceType** resources, int32_t count) {
    return OnContainer(container, [&](ZCResContainer_Base& c) {
        int result = eNoErr;
        for (int32_t index = 0; index < count; ++index) {
            ZCResInfo* record = ToResRecord(resources[index]);
            if (record != nullptr && !c.HoldsRecord(record)) {
                result = eRMResRefNotFound;
                continue;
            }
            result = c.ReleaseResource(record);
            resources[index] = ToResourceHandle(record);
        }
        return result;
    });
}

int ReleaseAllResources(ZTResContainerType* container) {
    return OnContainer(container, [](ZCResContainer_Base& c) { return c.ReleaseAllResources(); });
}

int GetResData(ZTResourceType* resource, void*& data) {
    return OnResource(resource, [&](ZCResContainer_Base& c, ZCResInfo* record) { return c.GetResData(record, data); });
}

int GetResSize(ZTResourceType* resource, uint64_t& size) {
    return OnResource(resource, [&](ZCResContainer_Base& c, ZCResInfo* record) { return c.GetResSize(record, size); });
}

int GetResInfo(ZTResourceType* resource, ZCResKey& key) {
    return OnResource(resource, [&](ZCResContainer_Base& c, ZCResInfo* record) { return c.GetResInfo(record, key); });
}

int CopyResourceToZCStMemObj(ZTResourceType* resource, Utils::ZCStMemObj& data) {
    uint64_t size = 0;
    if (const int sized = GetResSize(resource, size); sized != eNoErr) return sized;
    void* bytes = nullptr;
    if (const int got = GetResData(resource, bytes); got != eNoErr) return got;
    return data.Assign(bytes, size);
}

int AddResource(ZTResContainerType* container, const ZCResKey& key, void* data, uint64_t size,
                ZTResourceType*& resource, uint32_t options) {
    return IntoResource(container, resource, [&](ZCResContainer_Base& c, ZCResInfo*& record) {
        return c.AddResource(key, data, size, record, options);
    });
}

int AddResourceCopyData(ZTResContainerType* container, const ZCResKey& key, const void* data, uint64_t size,
                        ZTResourceType*& resource) {
    return IntoResource(container, resource, [&](ZCResContainer_Base& c, ZCResInfo*& record) {
        return c.AddResourceCopyData(key, data, size, record);
    });
}

int AddOrReplaceResource(ZTResContainerType* container, const ZCResKey& key, void* data, uint64_t size,
                         ZTResourceType*& resource, uint32_t options) {
    return IntoResource(container, resource, [&](ZCResContainer_Base& c, ZCResInfo*& record) {
        return c.AddOrReplaceResource(key, data, size, record, options);
    });
}

int UpdateResource(ZTResourceType* resource, void* data, uint64_t size) {
    return OnResource(resource,
                      [&](ZCResContainer_Base& c, ZCResInfo* record) { return c.UpdateResource(record, data, size); });
}

int MarkResourceForDelete(ZTResourceType* resource) {
    return OnResource(resource, [](ZCResContainer_Base& c, ZCResInfo* record) { return c.MarkResourceForDelete(record); });
}

int WriteResource(ZTResourceType* resource) {
    return OnResource(resource, [](ZCResContainer_Base& c, ZCResInfo* record) { return c.WriteResource(record); });
}

} // namespace qrQuarviV12_6_0_140::RM
