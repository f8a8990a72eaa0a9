#pragma once
// Label settings that several widgets share.

#include <cstdio>
#include <optional>
#include <string>

#include "Pixwell/Nodes/PWLabel.h"

namespace tonaro {

/** Gives `label` (when set) the format applied to value × factor, or to the value when the
    factor is 0, as a double. */
inline void formatValueLabel(PWLabel* label, const std::string& format, float value, float factor) {
    if (!label) return;
    char text[128];
    std::snprintf(text, sizeof text, format.c_str(), double(factor != 0 ? value * factor : value));
    label->setText(text);
}

/** The widgets' text shadow: on exactly with a colour, then offset (1, -1) at full size. */
inline void applyFontShadow(PWLabel& label, const std::optional<PWColor>& color) {
    label.setShadowEnabled(color.has_value());
    if (!color) return;
    label.setShadowColor(*color);
    label.setShadowOffset({1, -1});
    label.setShadowSizeFactor({1, 1});
}

} // namespace tonaro
