#pragma once

#include <cstdint>

namespace Brimvale::Kmx {

/** A row of a controller's static unit table (140 bytes). */
struct UnitDescriptor {
    int32_t id;
    int32_t parentUnitId;
    char name[128];
    int32_t programListId;
};

} // namespace Brimvale::Kmx
