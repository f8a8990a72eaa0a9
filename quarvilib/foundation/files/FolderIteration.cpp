/*
 * Lists a folder one item per call on top of Boost's directory iterator. FindFirstFolderItem
 * allocates the iteration and FindNextFolderItem advances it; reaching the end or failing releases
 * it and nulls the handle, so DisposeFolderIterator matters for a listing stopped early. Items
 * come in the file system's order, unsorted.
 */
#include "quarvilib/foundation/files/FolderIteration.h"

#include <boost/filesystem/operations.hpp>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FileErrors.h"
#include "quarvilib/foundation/files/PathRefs.h"
#include "quarvilib/foundation/files/ZTPathType.h"

namespace qrQuarviV12_6_0_140::FM {

struct ZTFolderIteration {
    ZTPathType* folder; // the listed folder's copy, owned
    boost::filesystem::directory_iterator at;
};

namespace {

/** A new reference to the item the iteration is at. */
int32_t currentItem(const ZTFolderIteration& iteration, ZTPathType*& item) {
    item = nullptr;
    const std::string name = iteration.at->path().filename().native();
    return CreatePathRef(iteration.folder, name.c_str(), item);
}

void release(ZTFolderIteration*& handle) {
    if (!handle) return;
    DisposePathRef(handle->folder);
    delete handle;
    handle = nullptr;
}

int32_t nonZero(int32_t code) {
    return code == eNoErr ? eGenericErr : code;
}

} // namespace

int32_t FindFirstFolderItem(const ZTPathType* folder, ZTFolderIteration*& handle, ZTPathType*& item) {
    handle = nullptr;
    item = nullptr;
    if (!IsFolder(folder)) return eFMIsNotAFolder;
    const int32_t result = CatchFileErrors([&]() -> int32_t {
        auto* iteration = new ZTFolderIteration{CopyPathRef(folder), boost::filesystem::directory_iterator()};
        // Stored before the directory is opened, so that if opening throws, the release after the
        // guard still finds the iteration.
        handle = iteration;
        iteration->at = boost::filesystem::directory_iterator(folder->path);
        // A default-constructed iterator is the end mark; Boost skips "." and "..", so a folder
        // holding nothing else counts as empty.
        if (iteration->at == boost::filesystem::directory_iterator()) {
            release(handle);
            return eFMEndOfFolder;
        }
        return currentItem(*iteration, item);
    });
    if (result != eNoErr && result != eFMEndOfFolder) release(handle);
    return result == eFMEndOfFolder || result == eNoErr ? result : nonZero(result);
}

int32_t FindNextFolderItem(ZTFolderIteration*& handle, ZTPathType*& item) {
    item = nullptr;
    // With two items, this function answers the second, then eFMEndOfFolder; the handle is null by
    // then, so further calls repeat that code.
    if (!handle) return eFMEndOfFolder;
    const int32_t result = CatchFileErrors([&]() -> int32_t {
        ++handle->at;
        if (handle->at == boost::filesystem::directory_iterator()) {
            release(handle);
            return eFMEndOfFolder;
        }
        return currentItem(*handle, item);
    });
    if (result != eNoErr && result != eFMEndOfFolder) release(handle);
    return result;
}

int32_t DisposeFolderIterator(ZTFolderIteration*& handle) {
    release(handle);
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::FM
