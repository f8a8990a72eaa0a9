/*
 * Searches for the largest size at which a text fits a box, and cuts lines only if the search
 * fails. fitText drives it: each try wraps the text anew through rowsOf, then allFit measures the
 * widths. Height is not tested there, because rowsOf already packs surplus lines onto the last row
 * a paragraph may use.
 */
#include "platform/TextFit.h"

#include <algorithm>
#include <cstdint>

#include "platform/Font.h"

namespace platform {

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";
/** How much smaller each try of a text that does not fit is set. */
constexpr double kShrinkStepPoints = 0.5;

// The UTF-8 code points of a line, each as its bytes.
std::vector<std::string> codePoints(const std::string& text) {
    // A stray continuation byte counts as one character; a sequence broken off by the end of the
    // text yields the bytes left, since substr stops there.
    std::vector<std::string> points;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        const auto lead = uint8_t(text[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        points.push_back(text.substr(i, n));
        i += n;
    }
    return points;
}

std::string joined(std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to) {
    std::string text;
    for (auto it = from; it != to; ++it) text += (it == from ? "" : " ") + *it;
    return text;
}

/** The text's paragraphs wrapped onto the rows the box holds at the font's size; a paragraph
    with more lines than its rows keeps the rest on its last row. Every paragraph keeps a row. */
std::vector<std::string> rowsOf(const std::string& text, CGSize box, const Font& font) {
    const std::vector<std::string> paragraphs = font.wrappedLines(text, 0);
    const size_t rows = std::max(rowsWithin(box.height, font), paragraphs.size());
    std::vector<std::string> lines;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const size_t later = paragraphs.size() - i - 1;
        // Holds back a row for each later paragraph; the inner min keeps the unsigned subtraction
        // from wrapping. With 4 rows and two paragraphs the first may use 3: if it wraps to 5
        // lines, two stay and the other three share row 3.
        const size_t free = std::max<size_t>(1, rows - std::min(rows, lines.size() + later));
        const std::vector<std::string> wrapped = font.wrappedLines(paragraphs[i], box.width);
        if (wrapped.size() <= free) {
            lines.insert(lines.end(), wrapped.begin(), wrapped.end());
            continue;
        }
        lines.insert(lines.end(), wrapped.begin(), wrapped.begin() + std::ptrdiff_t(free - 1));
        lines.push_back(joined(wrapped.begin() + std::ptrdiff_t(free - 1), wrapped.end()));
    }
    return lines;
}

bool allFit(const std::vector<std::string>& lines, const Font& font, double width) {
    return std::all_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return font.widthOfLine(line) <= width; });
}

} // namespace

size_t rowsWithin(double height, const Font& font) {
    const double pitch = font.lineHeight();
    if (pitch <= 0 || height < font.ascender()) return 1;
    // The first row needs just the ascender, further ones a full pitch: height 50, ascender 15,
    // pitch 20 give 1.75, cut to 1, plus 1 = 2 rows.
    return size_t((height - font.ascender()) / pitch) + 1;
}

std::string truncatedInMiddle(const std::string& line, const Font& font, double width) {
    if (font.widthOfLine(line) <= width) return line;
    std::vector<std::string> points = codePoints(line);
    while (!points.empty()) {
        // Erasing at size / 2 keeps the halves even, the head longer by one for an odd count:
        // "abcde" gives "ab…de", then "ab…e". With no characters left, the ellipsis is returned
        // even if too wide.
        points.erase(points.begin() + std::ptrdiff_t(points.size() / 2));
        std::string head, tail;
        for (size_t i = 0; i < points.size(); ++i) ((i < (points.size() + 1) / 2) ? head : tail) += points[i];
        const std::string candidate = head + kEllipsis + tail;
        if (font.widthOfLine(candidate) <= width) return candidate;
    }
    return kEllipsis;
}

FittedText fitText(const std::string& text, CGSize box, const Font& font, double smallestPoints) {
    FittedText fitted;
    fitted.font = std::make_shared<Font>(font);
    if (box.width <= 0 || box.height <= 0) {
        fitted.lines = font.wrappedLines(text, 0);
        return fitted;
    }
    const double smallest = std::min(smallestPoints, font.pointSize());
    // The max lands the last try exactly on the smallest size, so the loop ends: from 17 down to
    // 16.2 it tries 17, 16.5 and 16.2.
    for (double points = font.pointSize();; points = std::max(smallest, points - kShrinkStepPoints)) {
        auto sized = points == font.pointSize() ? fitted.font : Font::named(font.name(), points);
        // Without a font of this size, the previous try's font and lines go on to the cut.
        if (!sized) break;
        fitted.font = sized;
        fitted.lines = rowsOf(text, box, *sized);
        if (allFit(fitted.lines, *sized, box.width)) return fitted;
        if (points <= smallest) break;
    }
    for (std::string& line : fitted.lines) {
        std::string shown = truncatedInMiddle(line, *fitted.font, box.width);
        fitted.cut = fitted.cut || shown != line;
        line = std::move(shown);
    }
    return fitted;
}

} // namespace platform
