#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx {

/** The note events of a block. */
class IEventList : public FUnknown {
public:
    static constexpr FUID iid{0x2F5A7F60, 0x589363E4, 0x9276CC73, 0xAA74E967};

    virtual int32_t eventCount() = 0;
    /** 1 for an index outside the events. */
    virtual tresult eventAt(int32_t index, Event& event) = 0;
    virtual tresult addEvent(Event& event) = 0;

protected:
    ~IEventList() = default;
};

} // namespace Brimvale::Kmx
