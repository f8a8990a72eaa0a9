#pragma once

#include <cstdio>
#include <string>

namespace tonaro {

/** A printf format of one number, for the panels' value texts. */
inline std::string effectValueText(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

/** A value text of the form format(value x factor + offset). */
struct EffectLinearText {
    const char* format;
    double factor;
    double offset;

    std::string operator()(float value) const { return effectValueText(format, double(value) * factor + offset); }
};

} // namespace tonaro
