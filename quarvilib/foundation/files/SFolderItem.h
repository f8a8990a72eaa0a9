#pragma once
// One node of a folder tree.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/files/ZCStPath.h"

namespace qrQuarviV12_6_0_140::FM {

struct SFolderItem {
    static constexpr int32_t kFolder = 1;
    static constexpr int32_t kFile = 0;
    /** Folders carry this plus the number of files numbered before them. */
    static constexpr int32_t kFolderIdBase = 50000;

    /** kFolder or kFile. */
    int32_t fKind = kFile;
    /** -1 until SetIDsAndGetFlatFolderList numbers the tree. */
    int32_t fID = -1;
    /** The leaf without its extension. */
    ZTPathComponent fName;
    ZCStPath fPath;
    /** A folder's items, in display order. */
    std::vector<SFolderItem> fChildren;
};

} // namespace qrQuarviV12_6_0_140::FM
