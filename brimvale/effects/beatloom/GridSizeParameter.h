#pragma once

#include "brimvale/effects/beatloom/BeatloomParameter.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** "Grid Size" (id 2000): four steps, "1/16", "1/8", "1/4", "1/2"; "1/4" by default. */
class GridSizeParameter final : public BeatloomParameter {
public:
    static constexpr Kmx::ParamId kId = 2000;
    static constexpr int32_t kSteps = 3;
    static constexpr double kDefault = static_cast<double>(2.0f / 3.0f);

    GridSizeParameter();

    /** Grid index 0-3 of a normalized value. */
    static int32_t indexForValue(double value);

    void formatValue(Kmx::ParamValue valueNormalized, char16_t text[128]) override;
    /** The four texts give their values; other texts leave the value; always true. */
    bool parseValue(const char16_t* text, Kmx::ParamValue& valueNormalized) override;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
