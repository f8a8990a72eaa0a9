#pragma once
// Listing folders: the items of one folder one at a time, flat lists, and folder trees
// ordered by order files.

#include <cstdint>
#include <istream>
#include <vector>

#include "quarvilib/foundation/files/FileFilterFunctor.h"
#include "quarvilib/foundation/files/FolderIteration.h"
#include "quarvilib/foundation/files/SFolderItem.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140::FM {

/** Leaf names (with extension) of the items that come first, in order. */
using ZTItemOrderList = std::vector<ZTPathComponent>;

/** Hands out a folder's items in the order the system lists them. Its error code is the
    result of the last step: -1018 for what is not a folder, -1029 at the end. */
class ZCStFolderIterator : public ZUValidatable {
public:
    explicit ZCStFolderIterator(const ZCStPath& folder);
    ~ZCStFolderIterator() override;
    ZCStFolderIterator(const ZCStFolderIterator&) = delete;
    ZCStFolderIterator& operator=(const ZCStFolderIterator&) = delete;

    /** The next item into `item`; false once the folder is done or could not be listed. */
    bool GetNextFolderItem(ZCStPath& item);

    // Lists (none clears the vector it appends to)

    /** The kept items; with a depth above 0 a sub-folder's items follow it (to that depth,
        links followed only at the top). Always 0. */
    static int32_t GetFilePathVectorFromFolder(const ZCStPath& folder, const FileFilterFunctor& filter,
                                               std::vector<ZCStPath>& items, unsigned depth,
                                               bool followLinks);
    /** The same, then the whole vector sorted by base name (byte order or, without
        `caseSensitive`, regardless of case). */
    static int32_t GetFilePathVectorFromFolderSortByName(const ZCStPath& folder,
                                                         const FileFilterFunctor& filter,
                                                         std::vector<ZCStPath>& items, unsigned depth,
                                                         bool followLinks, bool caseSensitive);
    /** The filter keeps no item directly in the folder. */
    static bool IsFolderEmpty(const ZCStPath& folder, const FileFilterFunctor& filter);

    // Trees

    /** Appends the folder's tree, each folder's items by name with those its order file
        (`orderFileName`, null for none) names first; the order file itself is left out.
        Answers the result of reading the folder's own order file (0 without one). */
    static int32_t GetFolderTree(const ZCStPath& folder, const FileFilterFunctor& filter,
                                 std::vector<SFolderItem>& tree, const char* orderFileName,
                                 bool caseSensitive);
    /** Numbers the tree depth first from `counter` (files consecutively, folders 50000 plus
        the files before them) and appends its files' paths to `files`. Always 0. */
    static int32_t SetIDsAndGetFlatFolderList(std::vector<SFolderItem>& tree, std::vector<ZCStPath>& files,
                                              int& counter);

    // Order files

    /** -1011 when the file cannot be read or holds bad YAML. */
    static int32_t ParseSettingsFile(const ZCStPath& orderFile, ZTItemOrderList& order);
    /** The "List Order" sequence of the stream's last YAML document that maps that key to a
        sequence; -1011 (the list as it stood) for bad YAML. */
    static int32_t ReadItemOrderFromIstream(std::istream& stream, ZTItemOrderList& order);
    /** Moves the items the list names to the front, in its order; the rest keep theirs. */
    static void OrderItemsInFolder(const ZTItemOrderList& order, std::vector<ZCStPath>& items);

private:
    ZCStPath fCurrent;
    ZTFolderIteration* fHandle = nullptr;
};

} // namespace qrQuarviV12_6_0_140::FM
