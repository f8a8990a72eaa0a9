#pragma once
// The value label text of the scene graph's value controls.

#include <cstdio>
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

} // namespace tonaro
