#pragma once
// The opaque handles of the resource API: a container handle is the address of a registered
// container, a resource handle the address of a loaded resource record.

namespace qrQuarviV12_6_0_140 {

class ZCResContainer_Base;
class ZCResInfo;

/** Never defined: used through a pointer. Null is never a valid handle. */
struct ZTResContainerType;
/** Never defined: used through a pointer. */
struct ZTResourceType;

inline ZTResContainerType* ToResContainerHandle(ZCResContainer_Base* container) {
    return reinterpret_cast<ZTResContainerType*>(container);
}
/** The address only: the container is not touched. */
inline ZCResContainer_Base* ToResContainer(ZTResContainerType* handle) {
    return reinterpret_cast<ZCResContainer_Base*>(handle);
}
inline ZTResourceType* ToResourceHandle(ZCResInfo* record) {
    return reinterpret_cast<ZTResourceType*>(record);
}
/** The address only: the record is not touched. */
inline ZCResInfo* ToResRecord(ZTResourceType* handle) {
    return reinterpret_cast<ZCResInfo*>(handle);
}

} // namespace qrQuarviV12_6_0_140
