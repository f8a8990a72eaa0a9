#pragma once
// A date value's fields.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** The fields of a date; -1 where the field is not available. */
class IDate : public FUnknown {
public:
    virtual int32_t getYear() = 0;
    virtual int32_t getMonth() = 0;
    virtual int32_t getDay() = 0;
    virtual int32_t getWeekday() = 0;
    virtual int32_t getHour() = 0;
    virtual int32_t getMinute() = 0;
    virtual int32_t getSecond() = 0;
    virtual int32_t getMillisecond() = 0;

protected:
    ~IDate() = default;
};

/** A date that its holder may change; adds nothing to what IDate reads. */
class IDateModifier : public IDate {
protected:
    ~IDateModifier() = default;
};

} // namespace Brimvale
