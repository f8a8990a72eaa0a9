#pragma once
// An attribute value kept under a numeric id.

#include "brimvale/base/FAttributeValue.h"

namespace Brimvale {

/** Equal by id; ordered by the ids as unsigned numbers. */
class FIntIDAttribute : public FAttributeValue {
    BRIMVALE_CM_CLASS(FIntIDAttribute, FAttributeValue)
public:
    explicit FIntIDAttribute(int32_t id = 0) : id_(id) {}
    FIntIDAttribute(const FIntIDAttribute&) = delete;
    FIntIDAttribute& operator=(const FIntIDAttribute&) = delete;

    int32_t id() const { return id_; }
    void setId(int32_t id) { id_ = id; }

    bool isEqual(const CmObject* other) const override;
    /** 0 when equal, 1 when the other's id is below this one (unsigned), else -1. */
    int32_t compare(const CmObject* other) const override;
    CmObject* clone() const override;
    /** The id as int32, then the value. */
    bool read(CmArchive& archive) override;
    bool write(CmArchive& archive) override;

private:
    int32_t id_;
};

} // namespace Brimvale
