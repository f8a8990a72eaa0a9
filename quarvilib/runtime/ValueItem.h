#pragma once

namespace qrQuarviV12_6_0_140 {

/** The typed value stored under a name in an algorithm's key values; a default item holds no
    value. */
class ValueItem {
public:
    ValueItem() = default;
};

} // namespace qrQuarviV12_6_0_140
