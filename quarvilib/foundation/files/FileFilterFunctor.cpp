/*
 * Decides for one folder item at a time whether a listing keeps it.
 */
#include "quarvilib/foundation/files/FileFilterFunctor.h"

#include <strings.h>

#include "quarvilib/foundation/files/BundlePaths.h"
#include "quarvilib/foundation/files/ZCStPath.h"

namespace qrQuarviV12_6_0_140::FM {

bool OnlyFoldersXPSAndText::operator()(const ZCStPath& item) const {
    const ZTPathComponent extension = item.GetExtension();
    // The extension is tested first, so an item named "old.TXT" is accepted without IsFolder being
    // asked.
    if (strcasecmp(extension.c_str(), "xps") == 0 || strcasecmp(extension.c_str(), "txt") == 0) return true;
    return item.IsFolder(false);
}

bool OnlyBundles::operator()(const ZCStPath& item) const {
    return IsExistingBundle(item);
}

} // namespace qrQuarviV12_6_0_140::FM
