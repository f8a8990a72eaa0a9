#pragma once
// The common base of the attribute-tree archives.

namespace Brimvale {

/** No behaviour of its own. */
class FAttributeArchiveBase {
public:
    virtual ~FAttributeArchiveBase() = default;

protected:
    FAttributeArchiveBase() = default;
    FAttributeArchiveBase(const FAttributeArchiveBase&) = default;
    FAttributeArchiveBase& operator=(const FAttributeArchiveBase&) = default;
};

} // namespace Brimvale
