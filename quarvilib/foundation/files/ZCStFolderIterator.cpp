/*
 * Lists folders one item ahead: the iterator holds the item to hand out next, and its error code
 * already tells whether there is one. The static functions build on that loop to collect paths
 * from a folder and its sub-folders into a flat vector, sort it by base name or test whether a
 * filter keeps anything.
 */
#include "quarvilib/foundation/files/ZCStFolderIterator.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

#include <strings.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::FM {

ZCStFolderIterator::ZCStFolderIterator(const ZCStPath& folder) {
    ZTPathType* first = nullptr;
    fErrorCode = FindFirstFolderItem(folder.GetPathRef(), fHandle, first);
    if (fErrorCode == eNoErr)
        fCurrent.TakeOver(first);
    else
        DisposePathRef(first);
}

ZCStFolderIterator::~ZCStFolderIterator() {
    fErrorCode = DisposeFolderIterator(fHandle);
}

bool ZCStFolderIterator::GetNextFolderItem(ZCStPath& item) {
    if (fErrorCode != eNoErr) return false;
    // The held item must go out before TakeOver replaces it. In a folder of two, the second call
    // hands out the last item and meets the end, yet answers true; the third answers false.
    item = std::move(fCurrent);
    ZTPathType* next = nullptr;
    fErrorCode = FindNextFolderItem(fHandle, next);
    if (fErrorCode == eNoErr)
        fCurrent.TakeOver(next);
    else
        DisposePathRef(next);
    return true;
}

int32_t ZCStFolderIterator::GetFilePathVectorFromFolder(const ZCStPath& folder,
                                                        const FileFilterFunctor& filter,
                                                        std::vector<ZCStPath>& items, unsigned depth,
                                                        bool followLinks) {
    try {
        ZCStFolderIterator iterator(folder);
        ZCStPath item;
        while (iterator.GetNextFolderItem(item)) {
            if (filter(item)) items.push_back(item);
            // A sub-folder is entered even when the filter refused it. Depth 1 covers the folder
            // and its direct sub-folders, and links are not followed below the top.
            if (depth > 0 && item.IsFolder(followLinks))
                GetFilePathVectorFromFolder(item, filter, items, depth - 1, false);
        }
    } catch (...) {
        // What was listed stays; memory ran out.
    }
    return eNoErr;
}

int32_t ZCStFolderIterator::GetFilePathVectorFromFolderSortByName(const ZCStPath& folder,
                                                                  const FileFilterFunctor& filter,
                                                                  std::vector<ZCStPath>& items,
                                                                  unsigned depth, bool followLinks,
                                                                  bool caseSensitive) {
    GetFilePathVectorFromFolder(folder, filter, items, depth, followLinks);
    try {
        // The base names once, then an order of indexes: paths are large to move.
        std::vector<ZTPathComponent> bases;
        bases.reserve(items.size());
        for (const ZCStPath& item : items)
            bases.push_back(item.GetBase());
        std::vector<std::size_t> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        // Sorts positions, not paths: base names b, a, c give the order 1, 0, 2. Items with equal
        // names may end up in either order.
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const char* left = bases[a].c_str();
            const char* right = bases[b].c_str();
            return (caseSensitive ? std::strcmp(left, right) : strcasecmp(left, right)) < 0;
        });
        std::vector<ZCStPath> sorted;
        // This allocation comes before the first move, so if it fails `items` is still whole.
        sorted.reserve(items.size());
        for (const std::size_t i : order)
            sorted.push_back(std::move(items[i]));
        items = std::move(sorted);
    } catch (...) {
        // Memory ran out: the list stays as it was listed.
    }
    return eNoErr;
}

bool ZCStFolderIterator::IsFolderEmpty(const ZCStPath& folder, const FileFilterFunctor& filter) {
    ZCStFolderIterator iterator(folder);
    ZCStPath item;
    while (iterator.GetNextFolderItem(item))
        if (filter(item)) return false;
    // Also reached when the folder could not be listed, since no item was handed out.
    return true;
}

} // namespace qrQuarviV12_6_0_140::FM
