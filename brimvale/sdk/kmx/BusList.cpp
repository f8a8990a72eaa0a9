/*
 * References taken by append are given back in removeAll, which the destructor runs too; clearing
 * the vector afterwards means a second call releases nothing twice.
 */
#include "brimvale/sdk/kmx/BusList.h"

#include "brimvale/sdk/kmx/Bus.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

BusList::~BusList() {
    removeAll();
}

void BusList::append(Bus* bus) {
    buses_.push_back(bus);
}

Bus* BusList::at(int32_t index) const {
    if (index < 0 || index >= count()) return nullptr;
    return buses_[size_t(index)];
}

void BusList::removeAll() {
    for (Bus* bus : buses_)
        if (bus != nullptr) bus->release();
    buses_.clear();
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
