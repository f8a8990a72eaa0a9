#pragma once
// The base of the pattern items: export items that parse their arguments out of the key. The
// regular expression is compiled once, when the item is built.
// Built on the main thread; matched from the host's threads (the expression is only read).

#include <cstring>
#include <regex>

#include "quarvilib/runtime/values/ZCExportItemBase.h"

namespace qrQuarviV12_6_0_140 {

class ZCExportItemPattern : public ZCExportItemBase {
public:
    /** ECMAScript grammar, default options; the source is kept cut at 63 characters. */
    explicit ZCExportItemPattern(const char* expression)
        : fSource(expression), fLead(LiteralLead(expression)), fRegex(expression) {}

    /** Appends a one-line description of the keys the pattern accepts. */
    virtual void pattern_regex(ZCFixedStringBase& text) const = 0;
    /** Keys longer than this match no pattern: the matcher recurses once per character. */
    static constexpr std::size_t kMaxKeyLength = 1024;

    /** Whether the expression is found anywhere in the key. */
    bool Matches(const char* key) const {
        const char* from = start(key);
        return from != nullptr && std::regex_search(from, fRegex, flags(key, from));
    }
    /** The groups of the first match in the key; false when there is none. */
    bool Search(const char* key, std::cmatch& groups) const {
        const char* from = start(key);
        return from != nullptr && std::regex_search(from, groups, fRegex, flags(key, from));
    }
    const ZCFixedString<63>& Source() const { return fSource; }

private:
    /** The characters every match begins with: the expression up to its first special one. */
    static ZCFixedString<63> LiteralLead(const char* expression) {
        ZCFixedString<63> lead;
        for (const char* c = expression; *c != '\0' && std::strchr("\\^$.|?*+()[]{}", *c) == nullptr; ++c) lead << *c;
        return lead;
    }
    /** No match can begin before the lead's first occurrence; null when the lead is absent or the
        key is too long. */
    const char* start(const char* key) const {
        if (key == nullptr || strnlen(key, kMaxKeyLength + 1) > kMaxKeyLength) return nullptr;
        return fLead.empty() ? key : std::strstr(key, fLead.c_str());
    }
    /** A search from inside the key still sees the character before it. */
    static std::regex_constants::match_flag_type flags(const char* key, const char* from) {
        return from != key ? std::regex_constants::match_prev_avail : std::regex_constants::match_default;
    }

    ZCFixedString<63> fSource;
    ZCFixedString<63> fLead;
    std::regex fRegex;
};

} // namespace qrQuarviV12_6_0_140
