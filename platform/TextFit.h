#pragma once
// Fitting a text into a box: the lines and the size at which the app's text drawing shows it.

#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

class Font;

/** A text laid out for a box: its lines, the font they fit at, and whether any was cut. */
struct FittedText {
    std::shared_ptr<Font> font;
    std::vector<std::string> lines;
    /** A line lost its middle to an ellipsis. */
    bool cut = false;
};

/** Lays `text` out in `box` with `font`. Lines break at line feeds and, while the box holds
    further rows, at spaces. A line still wider than the box sets the whole text smaller, step by
    step down to `smallestPoints`; only at that size a line that still does not fit loses its
    middle, the last row the box holds taking the rest of its paragraph. A box of no width or
    height takes the text as it is. */
FittedText fitText(const std::string& text, CGSize box, const Font& font, double smallestPoints);

/** The rows of text `font` sets within `height`: those whose letters lie inside (descenders may
    reach below), at least one. */
size_t rowsWithin(double height, const Font& font);

/** The line with characters taken from its middle until it fits `width`, an ellipsis in their
    place; the line itself when it fits. */
std::string truncatedInMiddle(const std::string& line, const Font& font, double width);

} // namespace platform
