/*
 * Looks up single values in a parsed request head. Cookies and query parameters share one
 * splitter, which stops as soon as its visitor answers true, so the first item with a matching
 * name wins. Names of header fields are compared without case, those of cookies and parameters
 * exactly.
 */
#include "platform/HttpRequest.h"

#include <strings.h>

#include <string_view>

#include "platform/WebText.h"

namespace platform {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

/** Calls `visit(key, value)` for each "key=value" item between `separator`s. */
template <typename Visit> void forEachPair(std::string_view text, char separator, Visit visit) {
    while (!text.empty()) {
        const size_t end = text.find(separator);
        const std::string_view item = trim(text.substr(0, end));
        const size_t equals = item.find('=');
        // Only the first "=" splits, so "a=b=c" gives the key "a" and the value "b=c"; items
        // without "=" are skipped.
        if (equals != std::string_view::npos && visit(trim(item.substr(0, equals)), item.substr(equals + 1)))
            return;
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

} // namespace

std::optional<std::string> HttpRequest::header(const std::string& name) const {
    for (const auto& [field, value] : headers)
        if (strcasecmp(field.c_str(), name.c_str()) == 0) return value;
    return std::nullopt;
}

std::optional<std::string> HttpRequest::cookie(const std::string& name) const {
    std::optional<std::string> found;
    for (const auto& [field, value] : headers) {
        if (strcasecmp(field.c_str(), "Cookie") != 0) continue;
        forEachPair(value, ';', [&](std::string_view key, std::string_view v) {
            if (key != name) return false;
            found = std::string(v);
            return true;
        });
        // Several Cookie fields are searched in turn until one holds the name.
        if (found) break;
    }
    return found;
}

std::optional<std::string> HttpRequest::queryValue(const std::string& name) const {
    std::optional<std::string> found;
    forEachPair(query, '&', [&](std::string_view key, std::string_view value) {
        if (key != name) return false;
        std::string plain(value);
        // Must come before the decoding: "a+b%2Bc" becomes "a b+c", while the other order would
        // turn the encoded plus into a space as well.
        for (char& c : plain)
            if (c == '+') c = ' ';
        found = percentDecode(plain);
        return true;
    });
    return found;
}

} // namespace platform
