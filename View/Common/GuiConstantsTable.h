#pragma once

#include <cstdint>
#include <span>

namespace tonaro {

/** The layout table's values: the base rectangles of screen class 0 and the rectangles
    that screen class 1 has of its own. Entries not listed are zero. */
class GuiConstantsTable final {
public:
    /** One entry: its number and origin x, origin y, width, height. */
    struct Entry {
        uint32_t index;
        double x, y, width, height;
    };

    static constexpr uint32_t kEntryCount = 1133;

    /** Class-0 values, by ascending entry number. */
    static std::span<const Entry> baseEntries();
    /** Class-1 rectangles used unchanged, by ascending entry number. */
    static std::span<const Entry> classOneEntries();
};

} // namespace tonaro
