#pragma once
// Which items of a folder count: the filters of the folder listing.

namespace qrQuarviV12_6_0_140::FM {

class ZCStPath;

/** Accepts or rejects one item of a folder. */
class FileFilterFunctor {
public:
    virtual ~FileFilterFunctor() = default;
    virtual bool operator()(const ZCStPath& item) const = 0;
};

/** Folders (links not followed) and ".xps" and ".txt" files, in any case. */
class OnlyFoldersXPSAndText final : public FileFilterFunctor {
public:
    bool operator()(const ZCStPath& item) const override;
};

/** Existing bundles. */
class OnlyBundles final : public FileFilterFunctor {
public:
    bool operator()(const ZCStPath& item) const override;
};

} // namespace qrQuarviV12_6_0_140::FM
