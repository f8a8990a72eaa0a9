#include "quarvilib/foundation/resources/ResourceFileFilters.h"

#include "quarvilib/foundation/files/ZCStPath.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

bool isZip(const ZCStPath& item) {
    return item.GetExtension() == "zip";
}

} // namespace

bool FoldersOrZips::operator()(const ZCStPath& item) const {
    return item.IsFolder() || isZip(item);
}

bool OnlyZips::operator()(const ZCStPath& item) const {
    return isZip(item);
}

} // namespace qrQuarviV12_6_0_140::FM
