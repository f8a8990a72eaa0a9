/*
 * Maps the normalized value to one of four grid texts and back, with indexForValue as the forward
 * rule and kTexts ordered by its index.
 */
#include "brimvale/effects/beatloom/GridSizeParameter.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "brimvale/sdk/kmx/FixedWideText.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

namespace {

constexpr std::array<const char16_t*, 4> kTexts = {u"1/16", u"1/8", u"1/4", u"1/2"};

Kmx::ParameterInfo gridInfo() {
    Kmx::ParameterInfo info;
    info.id = GridSizeParameter::kId;
    Kmx::FixedWideText(info.title, Kmx::kTextUnits).assign(u"Grid Size");
    info.stepCount = GridSizeParameter::kSteps;
    info.defaultNormalizedValue = GridSizeParameter::kDefault;
    info.flags = Kmx::kCanAutomate;
    return info;
}

} // namespace

GridSizeParameter::GridSizeParameter() : BeatloomParameter(gridInfo()) {}

int32_t GridSizeParameter::indexForValue(double value) {
    // The bands are a quarter wide: the default 2/3 gives 2.67 and so index 2, while 1.0 gives 4,
    // which the clamp brings back to 3.
    return std::clamp(static_cast<int32_t>(static_cast<float>(value) * 4.0f), 0, kSteps);
}

void GridSizeParameter::formatValue(Kmx::ParamValue valueNormalized, char16_t text[128]) {
    Kmx::FixedWideText(text, Kmx::kTextUnits)
        .assign(kTexts[static_cast<size_t>(indexForValue(valueNormalized))]);
}

bool GridSizeParameter::parseValue(const char16_t* text, Kmx::ParamValue& valueNormalized) {
    if (text == nullptr) {
        return true;
    }
    for (size_t i = 0; i < kTexts.size(); ++i) {
        if (std::u16string_view(text) == kTexts[i]) {
            // Dividing by 3 spreads the texts over 0 to 1, and each still falls in its own band:
            // 1/3 x 4 = 1.33 reads back as index 1.
            valueNormalized = static_cast<double>(i) / kSteps;
        }
    }
    return true;
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
