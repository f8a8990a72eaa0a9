/*
 * Applies path rules to plain text and never touches the disk, so symbolic links play no part in
 * how ".." is resolved. Join feeds its result through LexicallyNormal, and the component functions
 * expect text already in that form. Those return views into their argument, which must outlive
 * them.
 */
#include "quarvilib/foundation/files/PathText.h"

#include <vector>

namespace qrQuarviV12_6_0_140::FM::PathText {

// Splits at "/" and uses `kept` as a stack: for "/a/./b//../c", "a" is pushed, "." dropped, "b"
// pushed, the empty piece ignored, "b" popped by "..", and "c" pushed, giving "/a/c".
std::string LexicallyNormal(std::string_view text) {
    const bool rooted = !text.empty() && text.front() == '/';
    std::vector<std::string_view> kept;
    // Keeps the root apart from a trailing separator: "/" stays "/", while "a/" becomes "a/.".
    bool sawName = false;
    std::size_t begin = 0;
    // The equality allows one more pass after a final separator, with an empty last name.
    while (begin <= text.size()) {
        std::size_t end = text.find('/', begin);
        if (end == std::string_view::npos) end = text.size();
        std::string_view name = text.substr(begin, end - begin);
        const bool last = end >= text.size();
        // A trailing separator after a name reads as a last ".".
        if (name.empty() && last && sawName && text.back() == '/') name = ".";
        if (!name.empty()) sawName = true;
        if (name == "." && !last) {
            // dropped
        } else if (name == "..") {
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else
                kept.push_back(name);
        } else if (!name.empty()) {
            kept.push_back(name);
        }
        begin = end + 1;
    }
    std::string normal;
    normal.reserve(text.size() + 2);
    if (rooted) normal += '/';
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) normal += '/';
        normal += kept[i];
    }
    if (normal.empty()) normal = ".";
    return normal;
}

std::string Join(std::string_view base, std::string_view relative) {
    std::string joined;
    joined.reserve(base.size() + relative.size() + 1);
    joined += base;
    if (!relative.empty()) {
        // A doubled separator, as after the base "/", is collapsed by LexicallyNormal.
        if (relative.front() != '/') joined += '/';
        joined += relative;
    }
    return LexicallyNormal(joined);
}

std::string_view Leaf(std::string_view normal) {
    if (normal == "/") return normal;
    const std::size_t slash = normal.rfind('/');
    return slash == std::string_view::npos ? normal : normal.substr(slash + 1);
}

namespace {

/** The position of the leaf's extension dot, or npos. */
std::size_t extensionDot(std::string_view leaf) {
    if (leaf == "." || leaf == ".." || leaf == "/") return std::string_view::npos;
    // The last dot counts even in front: "a.tar.gz" splits into "a.tar" and "gz", ".profile" into
    // an empty base and "profile".
    return leaf.rfind('.');
}

} // namespace

std::string_view Base(std::string_view normal) {
    const std::string_view leaf = Leaf(normal);
    const std::size_t dot = extensionDot(leaf);
    return dot == std::string_view::npos ? leaf : leaf.substr(0, dot);
}

std::string_view Extension(std::string_view normal) {
    const std::string_view leaf = Leaf(normal);
    const std::size_t dot = extensionDot(leaf);
    return dot == std::string_view::npos ? std::string_view() : leaf.substr(dot + 1);
}

std::string_view Parent(std::string_view normal) {
    if (normal == "/") return {};
    const std::size_t slash = normal.rfind('/');
    if (slash == std::string_view::npos) return {};
    // Keeps the slash itself, so that the parent of "/a" is the root and not an empty text.
    if (slash == 0) return normal.substr(0, 1);
    return normal.substr(0, slash);
}

} // namespace qrQuarviV12_6_0_140::FM::PathText
