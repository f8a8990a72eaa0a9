#pragma once
// Reading strings in tests without converting them.

#include <string>

#include "brimvale/base/ConstString.h"

namespace brimvaletest {

/** The UTF-16 text of `s` as it is; "(8-bit)" when it is not UTF-16. */
inline std::u16string wide(const Brimvale::ConstString& s) {
    return s.isWide() ? std::u16string(s.ConstString::text16(), size_t(s.length())) : u"(8-bit)";
}

/** The 8-bit text of `s` as it is; "(UTF-16)" when it is UTF-16. */
inline std::string narrow(const Brimvale::ConstString& s) {
    return s.isWide() ? "(UTF-16)" : std::string(s.ConstString::text8(), size_t(s.length()));
}

} // namespace brimvaletest
