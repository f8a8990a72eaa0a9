#pragma once
// The text rules of framework paths: lexical normal form and the component rules.

#include <string>
#include <string_view>

namespace qrQuarviV12_6_0_140::FM::PathText {

/** The lexical normal form: repeated separators count as one; "." goes except a last one (a
    trailing separator reads as a last "."); a name followed by ".." goes with it, while a
    ".." right after the root or after a kept ".." stays; an empty result is ".". */
std::string LexicallyNormal(std::string_view text);
/** `base` and `relative` with one separator between them (a relative text that begins with
    "/" is appended, not substituted), in normal form. */
std::string Join(std::string_view base, std::string_view relative);

/** The last component: "/" for the root. Texts are in normal form. */
std::string_view Leaf(std::string_view normal);
/** The leaf up to its last "." (the whole leaf without one; "." and ".." are their own). */
std::string_view Base(std::string_view normal);
/** The leaf after its last ".", without the dot; empty for "." and "..". */
std::string_view Extension(std::string_view normal);
/** Without the last component: "/a" for "/a/b", "/" for "/a", empty for "/". */
std::string_view Parent(std::string_view normal);

} // namespace qrQuarviV12_6_0_140::FM::PathText
