#pragma once
// The resource API: the flat functions through which plug-ins, their GUIs and the framework
// open containers and load, share and release resources by key.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/resources/ResHandles.h"
#include "quarvilib/foundation/resources/ZSResourceManagerInfo.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"

namespace qrQuarviV12_6_0_140 {

namespace FM {
class ZCStPath;
}
namespace Utils {
class ZCStMemObj;
}
struct ZCResKey;
class ZCResourceManager;

/** Every function answers an error code (0 = success) unless a bool or a count is stated, and
    throws nothing. Container-handle functions answer -4003 for a null handle and -3002 for one
    not registered (also when no manager is current); resource-handle functions answer -3004
    for a null handle and -3002 when no registered container holds it. Failed lookups make the
    bool functions answer false and the counts 0. A function that fails leaves its out values
    as they were unless it says otherwise. Callable from any thread between a completed Init and
    the start of Dispose. */
namespace RM {

using TypeList = std::vector<ZCFixedString<31>>;

// Life cycle
/** Makes the library's manager; when one exists, changes nothing. Always 0. */
int Init(uint64_t flags, const char* ownerName);
/** Deletes every container whatever its count, then the manager; handles held elsewhere
    become invalid. Without a manager does nothing. */
void Dispose();
/** 2 while a manager exists, else 0. */
int GetRuntimeEnviron();
ZCResourceManager* GetResourceManagerObjectCurrent();
/** Empty when no manager is current. */
ZCFixedString<255> GetResourceManagerObjectCurrentOwnerName();
/** The manager that registered the container; null when no current manager holds it. */
ZCResourceManager* GetResourceManagerObjectFromContainerPtr(ZTResContainerType* container);
/** True for null; otherwise whether the current manager holds the container. */
bool IsResContainerFromCurrentResourceManagerObject(ZTResContainerType* container);
void DumpResFileMap();

// Containers
/** Always 0; `isContainer` is whether the path is an existing bundle folder. */
int IsResContainer(const FM::ZCStPath& path, bool& isContainer);
/** The container of the library's bundle, created or shared (one more reference). */
int AttachResContainer(ZTNativeDLLRefType* library, ZTResContainerType*& container, uint32_t flags);
/** The same from a bundle path; `container` is nulled first. */
int OpenResContainer(const FM::ZCStPath& path, int32_t mode, ZTResContainerType*& container, uint32_t flags);
/** Clears the caller's handle (also when it is unknown) and drops one reference; the last
    deletes the container with its resources. */
int DetachResContainer(ZTResContainerType*& container);
int CloseResContainer(ZTResContainerType*& container);
/** Writes every changed, added or deleted resource back to storage. */
int WriteResContainer(ZTResContainerType* container);
bool IsOpenResContainer(ZTResContainerType* container);
bool IsBundleResContainer(ZTResContainerType* container);
int GetContainerPath(ZTResContainerType* container, FM::ZCStPath& path);
int GetResourcesFolderPath(ZTResContainerType* container, FM::ZCStPath& path);
int GetPathToActualFile(ZTResContainerType* container, const ZCResKey& key, FM::ZCStPath& path);
int GetPathToTheoreticalFile(ZTResContainerType* container, const ZCResKey& key, FM::ZCStPath& path);
/** The last-write time (seconds since 1970) of the key's actual file. */
int GetModificationTime(ZTResContainerType* container, const ZCResKey& key, int64_t& time);
/** Appended to `types`. */
int GetResTypeList(ZTResContainerType* container, TypeList& types);
/** Appended to `identifiers`. */
int GetResIDList(ZTResContainerType* container, const ZCFixedStringBase& type, TypeList& identifiers);
/** The identifiers as 16-bit numbers (ZUAtoi's value, 0 for a text without digits); the list's
    failure, else the last conversion's result (0 for none). */
int GetResIDList(ZTResContainerType* container, const ZCFixedStringBase& type, std::vector<int16_t>& identifiers);
/** The container's reference count; 0 when the lookup fails. */
int GetRetainCount(ZTResContainerType* container);
/** The count of the container whose resources folder is `resourcesFolder`; 0 when none. */
int GetRetainCount(const FM::ZCStPath& resourcesFolder);
int GetOSRetainCount(ZTResContainerType* container);
/** Adds the figures of every container (only of `container` unless null); with a handle -3005
    when it is not registered and the container counter is 0. */
int GetResourceManagerInfo(ZSResourceManagerInfo& info, ZTResContainerType* container);

// Resources
/** The key's resource with one more reference, loaded and converted on first use. */
int GetAResource(ZTResContainerType* container, const ZCResKey& key, ZTResourceType*& resource, uint32_t options);
/** As GetAResource, with the converted data; a key with a sub-key derives a resource. */
int GetResourceAndData(ZTResContainerType* container, const ZCResKey& key, ZTResourceType*& resource,
                       void*& data, uint64_t& size, uint32_t options);
/** The stored bytes, read straight from storage; nothing is loaded. */
int GetRawResourceData(ZTResContainerType* container, const ZCResKey& key, Utils::ZCStMemObj& data);
int GetRawResSize(ZTResContainerType* container, const ZCResKey& key, uint64_t& size);
bool DoesResourceExist(ZTResContainerType* container, const ZCResKey& key);
/** Whether the key is loaded, with its handle (no reference is added). */
bool IsResourceLoaded(ZTResContainerType* container, const ZCResKey& key, ZTResourceType*& resource);
int RetainResource(ZTResourceType* resource);
/** One reference less; the last releases the resource and nulls the caller's handle. */
int ReleaseResource(ZTResourceType*& resource);
/** Each element in order (an element the container does not hold answers -3003 and is left
    untouched); the last element's result, 0 for none. */
int ReleaseResources(ZTResContainerType* container, ZTResourceType** resources, int32_t count);
/** Drops every loaded resource of the container whatever its count. */
int ReleaseAllResources(ZTResContainerType* container);
int GetResData(ZTResourceType* resource, void*& data);
int GetResSize(ZTResourceType* resource, uint64_t& size);
/** Copies the resource's key (with its converter). */
int GetResInfo(ZTResourceType* resource, ZCResKey& key);
/** Copies the converted data's bytes into `data`. */
int CopyResourceToZCStMemObj(ZTResourceType* resource, Utils::ZCStMemObj& data);
/** A new resource over the caller's data; -3001 when the key is loaded or stored. */
int AddResource(ZTResContainerType* container, const ZCResKey& key, void* data, uint64_t size,
                ZTResourceType*& resource, uint32_t options);
/** AddResource over a copy of the bytes. */
int AddResourceCopyData(ZTResContainerType* container, const ZCResKey& key, const void* data, uint64_t size,
                        ZTResourceType*& resource);
int AddOrReplaceResource(ZTResContainerType* container, const ZCResKey& key, void* data, uint64_t size,
                         ZTResourceType*& resource, uint32_t options);
int UpdateResource(ZTResourceType* resource, void* data, uint64_t size);
int MarkResourceForDelete(ZTResourceType* resource);
int WriteResource(ZTResourceType* resource);
bool HasResourceAttrib(ZTResContainerType* container, const ZCResKey& key, const char* attribute);
/** True when found, with the value in `value`. */
bool GetResourceAttrib(ZTResContainerType* container, const ZCResKey& key, const char* attribute,
                       ZCFixedStringBase& value);
void SetResourceAttrib(ZTResContainerType* container, const ZCResKey& key, const char* attribute,
                       const char* value);

} // namespace RM
} // namespace qrQuarviV12_6_0_140
