/*
 * Turns font names into font files through a fixed table, opens those files with FreeType and
 * Cairo, and measures and wraps text with them. Font::named resolves the name to a path and asks
 * openFace for the face, which Fonts of the same file share for as long as one of them lives.
 * Measurements make a short-lived Cairo scaled font from that face at the Font's size. Text layout
 * builds up in steps: measure calls wrappedLines, which calls widthOfLine for each candidate line.
 */
#include "platform/Font.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/FontFace.h"

namespace platform {

namespace {

// Both folders end in a slash because fileForName joins folder and file by plain concatenation.
constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation2/";
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

struct FontTableRow {
    std::string_view name;
    std::string_view family;
    const char* folder;
    const char* file;
};

// Metric-compatible or close faces from the system's packages; the first row is the default.
constexpr FontTableRow kFontTable[] = {
    {"Helvetica", "Helvetica", kLiberationFolder, "LiberationSans-Regular.ttf"},
    {"Helvetica-Bold", "Helvetica", kLiberationFolder, "LiberationSans-Bold.ttf"},
    {"HelveticaNeue", "Helvetica Neue", kLiberationFolder, "LiberationSans-Regular.ttf"},
    {"HelveticaNeue-Bold", "Helvetica Neue", kLiberationFolder, "LiberationSans-Bold.ttf"},
    {"Geneva", "Geneva", kDejaVuFolder, "DejaVuSans.ttf"},
    {"American Typewriter", "American Typewriter", kDejaVuFolder, "DejaVuSansMono.ttf"},
};

// Initialisation is tried once per process: a failure is kept as null, and openFace then returns
// nullptr for every file not already open.
FT_Library freeTypeLibrary() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) std::fprintf(stderr, "font: FreeType could not start\n");
        return lib;
    }();
    return library;
}

std::mutex facesLock;
// Keyed by path, so "Helvetica" and "HelveticaNeue" share one face. The weak pointers let a face
// go with its last Font; the expired entry stays until the file is opened again.
std::map<std::string, std::weak_ptr<FontFace>> openFaces; // guarded by facesLock
std::mutex freeTypeLock; // FT_New_Face and FT_Done_Face of the one library

// Cairo runs this on whichever thread drops its last reference to the font face, so it takes
// freeTypeLock itself and must not be reached with that lock held.
void closeFreeTypeFace(void* ftFace) {
    std::lock_guard<std::mutex> guard(freeTypeLock);
    FT_Done_Face(static_cast<FT_Face>(ftFace));
}

// Cairo tells user data apart by the key's address; the contents do not matter.
const cairo_user_data_key_t kFreeTypeFaceKey{};

// facesLock is held from lookup to insertion, so two threads asking for one file cannot both open
// it.
std::shared_ptr<FontFace> openFace(const std::string& file) {
    std::lock_guard<std::mutex> guard(facesLock);
    // A miss inserts an empty entry, which locks to null just as an expired one does; after a
    // failed open the next call simply tries again.
    if (auto face = openFaces[file].lock()) return face;
    FT_Library library = freeTypeLibrary();
    if (!library) return nullptr;
    FT_Face ftFace = nullptr;
    {
        // Taken after facesLock, never before it. The inner scope releases it before the failure
        // path below calls closeFreeTypeFace, which locks the same non-recursive mutex.
        std::lock_guard<std::mutex> freeTypeGuard(freeTypeLock);
        if (FT_New_Face(library, file.c_str(), 0, &ftFace) != 0) {
            std::fprintf(stderr, "font: %s: cannot be opened\n", file.c_str());
            return nullptr;
        }
    }
    // Cairo keeps the font face and its scaled fonts past the last release (its cache of recent
    // fonts) and finds them again by the FreeType face's address: the FreeType face is closed
    // only when Cairo lets the font face go, so that a face opened later at that address does
    // not meet the old face's size and glyphs (it measured glyphs 0 wide).
    auto face = std::make_shared<FontFace>();
    face->cairoFace = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    // Success hands the FreeType face to Cairo. On failure the callback is not registered, so the
    // face is closed by hand, and cairoFace is nulled to keep ~FontFace from releasing it a second
    // time.
    if (cairo_font_face_set_user_data(face->cairoFace, &kFreeTypeFaceKey, ftFace, closeFreeTypeFace) !=
        CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face->cairoFace);
        face->cairoFace = nullptr;
        closeFreeTypeFace(ftFace);
        return nullptr;
    }
    face->ftFace = ftFace;
    face->file = file;
    openFaces[file] = face;
    return face;
}

struct ScaledFont {
    explicit ScaledFont(const FontFace& face, double points) : font(face.scaledFont(points)) {}
    ~ScaledFont() { cairo_scaled_font_destroy(font); }
    cairo_scaled_font_t* font;
};

// Yields at least one line: "" gives one empty line, and "a\n" gives "a" and an empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

} // namespace

FontFace::~FontFace() {
    if (cairoFace) cairo_font_face_destroy(cairoFace); // and the FreeType face, once Cairo is done
}

cairo_scaled_font_t* FontFace::scaledFont(double points) const {
    cairo_matrix_t fontMatrix, ctm;
    cairo_matrix_init_scale(&fontMatrix, points, points);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics keep advances and extents fractional instead of rounding them to whole
    // pixels.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* font = cairo_scaled_font_create(cairoFace, &fontMatrix, &ctm, options);
    cairo_font_options_destroy(options);
    return font;
}

// Names match exactly, including case: "helvetica-bold" falls through to the first row and gets
// the regular face.
std::string Font::fileForName(const std::string& name) {
    for (const FontTableRow& row : kFontTable)
        if (row.name == name) return std::string(row.folder) + row.file;
    return std::string(kFontTable[0].folder) + kFontTable[0].file;
}

std::vector<std::string> Font::familyMembers(const std::string& family) {
    std::vector<std::string> names;
    for (const FontTableRow& row : kFontTable)
        if (row.family == family) names.emplace_back(row.name);
    return names;
}

// Read from the opened file, not the name, so an unknown bold name that fell back to the default
// face reports false.
bool Font::isBold() const { return face_->ftFace && (face_->ftFace->style_flags & FT_STYLE_FLAG_BOLD) != 0; }

bool Font::isItalic() const { return face_->ftFace && (face_->ftFace->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

std::shared_ptr<Font> Font::named(const std::string& name, double points) {
    auto face = openFace(fileForName(name));
    if (!face) return nullptr;
    // The Font keeps the requested name even when the table fell back to the default face.
    return std::make_shared<Font>(name, points, std::move(face));
}

// The face must not be null: the other methods dereference it unchecked, and named() returns early
// without one.
Font::Font(std::string name, double points, std::shared_ptr<FontFace> face)
    : name_(std::move(name)), points_(points), face_(std::move(face)) {}

double Font::ascender() const {
    ScaledFont scaled(*face_, points_);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(scaled.font, &extents);
    return extents.ascent;
}

double Font::descender() const {
    ScaledFont scaled(*face_, points_);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(scaled.font, &extents);
    return extents.descent;
}

double Font::lineHeight() const {
    ScaledFont scaled(*face_, points_);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(scaled.font, &extents);
    return extents.height;
}

double Font::widthOfLine(const std::string& line) const {
    if (line.empty()) return 0;
    ScaledFont scaled(*face_, points_);
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(scaled.font, line.c_str(), &extents);
    // The advance, unlike the inked width, counts trailing spaces.
    return extents.x_advance;
}

std::vector<std::string> Font::wrappedLines(const std::string& text, double width) const {
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(text)) {
        if (width <= 0) {
            lines.push_back(line);
            continue;
        }
        // Greedy breaking at spaces; a word wider than the width stays on its own line.
        std::string current;
        size_t pos = 0;
        // With room for five equally wide characters, "aa bb cc" grows to "aa bb"; adding "cc" is
        // too wide, so "aa bb" is pushed and "cc" starts the next line. The body runs once even
        // for an empty line, which keeps blank lines in the result.
        do {
            const size_t next = line.find(' ', pos);
            const std::string word =
                line.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
            std::string candidate = current.empty() ? word : current + " " + word;
            // The check for an empty current line stops an overlong first word from pushing a
            // blank line ahead of itself.
            if (!current.empty() && widthOfLine(candidate) > width) {
                lines.push_back(std::move(current));
                current = word;
            } else {
                current = std::move(candidate);
            }
            // After a trailing space pos equals the line's size, which substr accepts, giving one
            // last empty word.
            pos = next == std::string::npos ? std::string::npos : next + 1;
        } while (pos != std::string::npos);
        lines.push_back(std::move(current));
    }
    return lines;
}

CGSize Font::measure(const std::string& text, CGSize constraint, bool wrap) const {
    const double limit = constraint.width > 0 ? constraint.width : 0;
    // Without wrapping a width of 0 is passed, so only line feeds break the text.
    const std::vector<std::string> lines = wrappedLines(text, wrap ? limit : 0);
    double width = 0;
    for (const std::string& line : lines) width = std::max(width, widthOfLine(line));
    CGSize size{width, double(lines.size()) * lineHeight()};
    // An unwrapped line or a single long word can exceed the limit, so the result is cut to it.
    // Height is cut likewise: three lines of 20 in a height of 50 give 50, not 60.
    if (limit > 0 && size.width > limit) size.width = limit;
    if (constraint.height > 0 && size.height > constraint.height) size.height = constraint.height;
    return size;
}

} // namespace platform
