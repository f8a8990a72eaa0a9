#include <cstring>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStFolderIterator.h"

namespace qrQuarviV12_6_0_140::FM {

int32_t ZCStFolderIterator::GetFolderTree(const ZCStPath& folder, const FileFilterFunctor& filter,
                                          std::vector<SFolderItem>& tree, const char* orderFileName,
                                          bool caseSensitive) {
    int32_t result = eNoErr;
    try {
        std::vector<ZCStPath> items;
        GetFilePathVectorFromFolderSortByName(folder, filter, items, 0, false, caseSensitive);
        ZTItemOrderList order;
        if (orderFileName) {
            for (auto it = items.begin(); it != items.end(); ++it) {
                if (std::strcmp(it->GetLeaf().c_str(), orderFileName) != 0) continue;
                result = ParseSettingsFile(*it, order);
                items.erase(it);
                break;
            }
        }
        OrderItemsInFolder(order, items);
        for (ZCStPath& item : items) {
            if (!filter(item)) continue;
            SFolderItem node;
            node.fName = item.GetBase();
            if (item.IsFolder(false)) {
                node.fKind = SFolderItem::kFolder;
                GetFolderTree(item, filter, node.fChildren, orderFileName, true);
            }
            node.fPath = std::move(item);
            tree.push_back(std::move(node));
        }
    } catch (...) {
        // Memory ran out: what was built stays.
    }
    return result;
}

int32_t ZCStFolderIterator::SetIDsAndGetFlatFolderList(std::vector<SFolderItem>& tree,
                                                       std::vector<ZCStPath>& files, int& counter) {
    for (SFolderItem& item : tree) {
        if (item.fKind == SFolderItem::kFolder) {
            item.fID = counter + SFolderItem::kFolderIdBase;
            SetIDsAndGetFlatFolderList(item.fChildren, files, counter);
        } else {
            item.fID = counter++;
            try {
                files.push_back(item.fPath);
            } catch (...) {
                // The numbering goes on; the list misses what did not fit.
            }
        }
    }
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::FM
