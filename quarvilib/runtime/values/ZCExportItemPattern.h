#pragma once
// The base of the pattern items: export items that parse their arguments out of the key. The
// regular expression is compiled once, when the item is built.

#include <regex>

#include "quarvilib/runtime/values/ZCExportItemBase.h"

namespace qrQuarviV12_6_0_140 {

class ZCExportItemPattern : public ZCExportItemBase {
public:
    /** ECMAScript grammar, default options; the source is kept cut at 63 characters. */
    explicit ZCExportItemPattern(const char* expression) : fSource(expression), fRegex(expression) {}

    /** Appends a one-line description of the keys the pattern accepts. */
    virtual void pattern_regex(ZCFixedStringBase& text) const = 0;
    /** Whether the expression is found anywhere in the key. */
    bool Matches(const char* key) const { return std::regex_search(key, fRegex); }
    /** The groups of the first match in the key; false when there is none. */
    bool Search(const char* key, std::cmatch& groups) const { return std::regex_search(key, groups, fRegex); }
    const ZCFixedString<63>& Source() const { return fSource; }

private:
    ZCFixedString<63> fSource;
    std::regex fRegex;
};

} // namespace qrQuarviV12_6_0_140
