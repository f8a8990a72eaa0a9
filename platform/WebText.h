#pragma once
// Text forms of the web: percent-encoding of URL paths and escaping of HTML text.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/** The bytes that "%XX" escapes stand for; nothing for a malformed escape or a NUL byte. */
std::optional<std::string> percentDecode(std::string_view text);
/** Every byte other than letters, digits and "-._~" as "%XX", so the text is one path
    component of a link whatever it holds. */
std::string percentEncode(std::string_view text);
/** The text with & < > " ' as character references, safe in HTML text and attributes. */
std::string htmlEscape(std::string_view text);

} // namespace platform
