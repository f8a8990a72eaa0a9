#pragma once

#include <vector>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class Bus;

/** The buses of one media type and direction, in order; one reference per bus. */
class BusList final : public FObject {
    BRIMVALE_NAMED_CLASS("Kmx::BusList", FObject)
public:
    BusList(int32_t mediaType, int32_t direction) : mediaType_(mediaType), direction_(direction) {}
    ~BusList() override;

    /** Takes over the caller's reference. */
    void append(Bus* bus);
    /** Null outside the list. */
    Bus* at(int32_t index) const;
    int32_t count() const { return int32_t(buses_.size()); }
    /** Releases every bus. */
    void removeAll();

    int32_t mediaType() const { return mediaType_; }
    int32_t direction() const { return direction_; }

private:
    std::vector<Bus*> buses_;
    const int32_t mediaType_;
    const int32_t direction_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
