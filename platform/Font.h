#pragma once
// Fonts by the names the app uses, mapped to fonts shipped with the system's packages, so
// that measurements do not depend on the machine.

#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

struct FontFace;

/** A font face at a size in points (one point is one pixel of the bitmap it draws into). */
class Font final {
public:
    /** The font for `name` at `points`; names the table does not know get the default
        sans-serif face. nullptr only when no font file can be opened. */
    static std::shared_ptr<Font> named(const std::string& name, double points);
    /** The file the table maps `name` to. */
    static std::string fileForName(const std::string& name);
    /** The table's names of the faces of a family ("Helvetica": "Helvetica", "Helvetica-Bold"),
        in table order; empty for a family the table does not know. */
    static std::vector<std::string> familyMembers(const std::string& family);

    const std::string& name() const { return name_; }
    double pointSize() const { return points_; }
    /** The face's own bold and italic traits. */
    bool isBold() const;
    bool isItalic() const;
    /** Distance from the baseline up to the top of the tallest glyphs, positive. */
    double ascender() const;
    /** Distance from the baseline down to the lowest glyphs, positive. */
    double descender() const;
    /** Distance between the baselines of two lines. */
    double lineHeight() const;

    /** Advance width of one line of text (UTF-8). */
    double widthOfLine(const std::string& line) const;
    /** The lines of `text` broken at line feeds and, where a line is wider than `width` (0: never),
        at spaces; a word wider than the width stays whole on a line of its own. */
    std::vector<std::string> wrappedLines(const std::string& text, double width) const;
    /** Size of `text` broken at line feeds and, when `wrap`, at spaces to fit the
        constraint's width (0: unbounded); the height is lines × lineHeight(). */
    CGSize measure(const std::string& text, CGSize constraint, bool wrap) const;

    const FontFace& face() const { return *face_; }

    Font(std::string name, double points, std::shared_ptr<FontFace> face);

private:
    std::string name_;
    double points_;
    std::shared_ptr<FontFace> face_;
};

} // namespace platform
