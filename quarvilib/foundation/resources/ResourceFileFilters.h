#pragma once
// The folder-listing filters of the bundle container's type list.

#include "quarvilib/foundation/files/FileFilterFunctor.h"

namespace qrQuarviV12_6_0_140::FM {

/** Folders, and files whose extension is exactly "zip". */
class FoldersOrZips final : public FileFilterFunctor {
public:
    bool operator()(const ZCStPath& item) const override;
};

/** Items whose extension is exactly "zip". */
class OnlyZips final : public FileFilterFunctor {
public:
    bool operator()(const ZCStPath& item) const override;
};

} // namespace qrQuarviV12_6_0_140::FM
