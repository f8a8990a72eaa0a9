/*
 * Holds a bus's own copy of its name and reports it; a null name is replaced first, because a
 * std::u16string must not be built from a null pointer.
 */
#include "brimvale/sdk/kmx/Bus.h"

#include "brimvale/sdk/kmx/FixedWideText.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

Bus::Bus(const char16_t* name, int32_t busType, int32_t flags)
    : name_(name != nullptr ? name : u""), busType_(busType), flags_(flags) {}

bool Bus::describe(BusInfo& info) {
    FixedWideText(info.name, kTextUnits).assign(name_.c_str());
    info.busType = busType_;
    info.flags = uint32_t(flags_);
    return true;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
