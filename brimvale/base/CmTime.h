#pragma once
// A time value whose fields are all unavailable.

#include "brimvale/base/CmInertValue.h"
#include "brimvale/base/ITime.h"

namespace Brimvale {

/** Answers ITime, every field -1. Equality, order and archiving as CmInertValue. */
class CmTime : public CmInertValue, public ITime {
    BRIMVALE_CM_CLASS(CmTime, CmObject)
public:
    /** Value 0. */
    CmTime() = default;
    CmTime(const CmTime& other) : CmInertValue(other), ITime() {}

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    CmObject* clone() const override { return new CmTime(*this); }

    // ITime
    int32_t getHours() override { return -1; }
    int32_t getMinutes() override { return -1; }
    int32_t getSeconds() override { return -1; }
    int32_t getMilliseconds() override { return -1; }
    int32_t getMicroseconds() override { return -1; }
};

} // namespace Brimvale
