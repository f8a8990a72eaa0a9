#pragma once
// The platform layer of folder listing: a running iteration over one folder's items.

#include <cstdint>

namespace qrQuarviV12_6_0_140::FM {

struct ZTPathType;
/** A running iteration (opaque). */
struct ZTFolderIteration;

/** Starts listing: -1018 for what is not a folder, -1029 for an empty one; otherwise the
    handle and a new reference to the first item. */
int32_t FindFirstFolderItem(const ZTPathType* folder, ZTFolderIteration*& handle, ZTPathType*& item);
/** The next item, or -1029 (the iteration released, the handle null) at the end. */
int32_t FindNextFolderItem(ZTFolderIteration*& handle, ZTPathType*& item);
/** Releases a running iteration; always 0. */
int32_t DisposeFolderIterator(ZTFolderIteration*& handle);

} // namespace qrQuarviV12_6_0_140::FM
