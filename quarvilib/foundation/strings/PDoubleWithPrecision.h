#pragma once

namespace qrQuarviV12_6_0_140 {

/** A double with the precision to append it with: -1 for "%.20g", p for p decimals. */
struct PDoubleWithPrecision {
    double value = 0.0;
    int precision = -1;
};

} // namespace qrQuarviV12_6_0_140
