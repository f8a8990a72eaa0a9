#pragma once

#include <cstdio>
#include <string>

namespace tonaro {

/** A printf-formatted text (the sections' texts take numbers through localised formats). */
template <typename... Args> std::string sectionFormat(const std::string& format, Args... args) {
    const int n = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (n <= 0) return {};
    std::string text(size_t(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), args...);
    text.resize(size_t(n));
    return text;
}

} // namespace tonaro
