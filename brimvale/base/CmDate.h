#pragma once
// A date value whose fields are all unavailable.

#include "brimvale/base/CmInertValue.h"
#include "brimvale/base/IDate.h"

namespace Brimvale {

/** Every field -1; answers no interface at all (-1 for every id, the output untouched), so it is
    never handed out as one. Equality, order and archiving as CmInertValue. */
class CmDate : public CmInertValue, public IDateModifier {
    BRIMVALE_CM_CLASS(CmDate, CmObject)
public:
    /** Value 0. */
    CmDate() = default;
    CmDate(const CmDate& other) : CmInertValue(other), IDateModifier() {}

    tresult findInterface(const FUID&, void**) override { return kNoInterface; }
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    CmObject* clone() const override { return new CmDate(*this); }

    // IDate
    int32_t getYear() override { return -1; }
    int32_t getMonth() override { return -1; }
    int32_t getDay() override { return -1; }
    int32_t getWeekday() override { return -1; }
    int32_t getHour() override { return -1; }
    int32_t getMinute() override { return -1; }
    int32_t getSecond() override { return -1; }
    int32_t getMillisecond() override { return -1; }
};

} // namespace Brimvale
