#pragma once
// The walk over an element's attribute store: name="value"<CR> records one after another.

#include <string_view>

namespace qrQuarviV12_6_0_140::XML {

/** Calls `visit(name, value)` for each attribute in store order until it answers false.
    Answers false when an attribute's `="` has no closing quote and CR (the walk stops there),
    true otherwise; bytes after the last record that hold no `="` are not an attribute. */
template <typename Visit> bool WalkAttribStore(std::string_view store, Visit&& visit) {
    constexpr std::string_view kOpen = "=\"";
    constexpr std::string_view kClose = "\"\r";
    std::size_t start = 0;
    while (start < store.size()) {
        const std::size_t open = store.find(kOpen, start);
        if (open == std::string_view::npos) return true;
        const std::size_t valueStart = open + kOpen.size();
        const std::size_t close = store.find(kClose, valueStart);
        if (close == std::string_view::npos) return false;
        if (!visit(store.substr(start, open - start), store.substr(valueStart, close - valueStart)))
            return true;
        start = close + kClose.size();
    }
    return true;
}

} // namespace qrQuarviV12_6_0_140::XML
