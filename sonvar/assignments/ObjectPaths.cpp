/*
 * Turns document objects into text paths and back, and walks document trees within a chosen scope.
 * Printing climbs from an object to its root and puts each segment in front of the last; reading
 * splits the text at '/', undoes the escapes and lets `readSegment` move a shared `PathReader`
 * from object to object until a parameter ends the path or the text runs out. Both sides count
 * children in the same lists, so a printed position selects the same child while the tree is
 * unchanged. The scope walks show a parent before its children and stop at the first object the
 * visitor accepts.
 */
#include "sonvar/assignments/ObjectPaths.h"

#include <strings.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "sonvar/assignments/IPlugParametersDoc.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/documents/DocumentInterfaces.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/DocumentSearches.h"

namespace Sonvar {

namespace {

// Only printing consults this flag; reading takes "@layer:2" and "@0:Name" alike, whatever its
// value. No other data is published through it, so relaxed access is enough.
std::atomic<bool> layersByIndex{false};

// An "@attr:" segment whose name is longer than this does not match.
constexpr size_t kMaxAttributeName = 250;
constexpr std::string_view kRowTail = "@matrix/@row:";

// Text helpers

std::string narrow(const Brimvale::String& text) {
    // The result has to own its bytes, because `copy` ends with this function.
    Brimvale::String copy(text);
    const char* bytes = copy.text8();
    return bytes != nullptr ? bytes : "";
}

/** The 8-bit text of `text` up to its first zero: its own bytes, or for UTF-16 text a converted
    copy kept in `wideCopy`. */
std::string_view narrowView(const Brimvale::String& text, std::string& wideCopy) {
    // The view borrows from `text` or from `wideCopy`, so the caller must keep both alive and
    // unchanged while using it.
    if (!text.isWide()) return text.text8();
    wideCopy = narrow(text);
    return wideCopy;
}

// A raw '/' in a name would split its segment and a raw '$' would look like an escape. The name
// "a/b$" is written as "a$~b$$".
void appendEscaped(std::string& out, std::string_view name) {
    for (size_t start = 0;;) {
        const size_t special = name.find_first_of("$/", start);
        out.append(name.substr(start, special - start));
        if (special == std::string_view::npos) return;
        out += name[special] == '$' ? "$$" : "$~";
        start = special + 1;
    }
}

/** The segment with "$$" and "$~" read back; the segment itself when it holds no '$', else the
    text written into `scratch`. */
std::string_view unescapeSegment(std::string_view segment, std::string& scratch) {
    // Without a '$' nothing is copied. Otherwise the result lives in `scratch` and is lost when
    // the next segment is unescaped into it.
    size_t dollar = segment.find('$');
    if (dollar == std::string_view::npos) return segment;
    scratch.clear();
    size_t start = 0;
    for (; dollar != std::string_view::npos; dollar = segment.find('$', start)) {
        scratch.append(segment.substr(start, dollar - start));
        const char next = dollar + 1 < segment.size() ? segment[dollar + 1] : '\0';
        if (next == '$' || next == '~') {
            scratch += next == '$' ? '$' : '/';
            start = dollar + 2;
        } else {
            // A '$' at the end or before any other character stands for itself, so "a$x" is read
            // as "a$x"; the character after it is examined afresh.
            scratch += '$';
            start = dollar + 1;
        }
    }
    scratch.append(segment.substr(start));
    return scratch;
}

/** Appends `value` in `base` (lower-case hexadecimal digits). */
template <class Number> void appendNumber(std::string& out, Number value, int base = 10) {
    // Large enough for any 64-bit number in base 10 or 16, so `to_chars` cannot run out of room.
    // It writes no closing zero, hence the length taken from `end`.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
    out.append(digits, size_t(end - digits));
}

std::string_view skipSpace(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    return text.substr(i);
}

/** A signed decimal number at the start (after white space); later text is ignored. */
bool readDecimal(std::string_view text, int32_t& out) {
    text = skipSpace(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    const size_t first = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Growth stops once the value reaches 2^32, which keeps the 64-bit sum from overflowing
        // while the remaining digits are still consumed. "99999999999" therefore ends up clamped
        // to INT32_MAX.
        if (value < int64_t(1) << 32) value = value * 10 + (text[i] - '0');
    }
    // A lone sign or text without digits fails and leaves `out` as it was.
    if (i == first) return false;
    value = negative ? -value : value;
    out = value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : int32_t(value));
    return true;
}

/** A hexadecimal number at the start (after white space), wrapping at 32 bits. */
bool readHex(std::string_view text, uint32_t& out) {
    text = skipSpace(text);
    uint32_t value = 0;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            break;
        // Each digit pushes the earlier ones up four bits and the top ones fall out, so
        // "100000001" gives 1. Neither a sign nor a "0x" prefix is understood: "0x10" stops at the
        // 'x' and gives 0.
        value = value << 4 | digit;
    }
    if (i == 0) return false;
    out = value;
    return true;
}

/** "{w1-w2-w3-w4}" with four hexadecimal words. */
bool readBracedUID(std::string_view text, Brimvale::FUID& out) {
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return false;
    text = text.substr(1, text.size() - 2);
    uint32_t words[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The first three words each end at the next dash and the fourth takes the remaining text.
        // A missing dash or a word without a leading hexadecimal digit fails, and `out` is written
        // only after all four were read.
        const size_t dash = i < 3 ? text.find('-') : text.size();
        if (dash == std::string_view::npos || !readHex(text.substr(0, dash), words[i])) return false;
        text = dash < text.size() ? text.substr(dash + 1) : std::string_view();
    }
    out = Brimvale::FUID(words[0], words[1], words[2], words[3]);
    return true;
}

std::string bracedUID(const Brimvale::FUID& uid) {
    // Two braces, 32 digits, three dashes and the closing zero take 38 bytes.
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-%08x-%08x-%08x}", uid.word1(), uid.word2(), uid.word3(), uid.word4());
    return text;
}

bool isAscii(std::string_view text) {
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0x80) != 0) return false;
    }
    return true;
}

/** The name equals the ASCII text, unit by unit. */
bool equalsAscii(const Brimvale::String& name, std::string_view ascii) {
    if (name.length() != int(ascii.size())) return false;
    if (name.isWide()) {
        const char16_t* units = name.text16();
        for (size_t i = 0; i < ascii.size(); ++i) {
            // Going through `unsigned char` keeps the widening free of sign extension; as the
            // wanted text is ASCII, a unit of 0x80 or above can never match.
            if (units[i] != char16_t(static_cast<unsigned char>(ascii[i]))) return false;
        }
        return true;
    }
    // Both lengths are equal here, so an empty wanted text matches without a look at `text8()`.
    return ascii.empty() || std::string_view(name.text8(), ascii.size()) == ascii;
}

bool sameName(const Brimvale::String& a, const Brimvale::String& b) {
    const int length = a.length();
    if (length != b.length()) return false;
    // If either text is wide, the units cannot be compared byte by byte, so the string class does
    // it.
    if (a.isWide() || b.isWide()) return a.compare(b) == 0;
    // Plain text: as the string comparison, unit by unit up to a zero.
    const char* x = a.text8();
    const char* y = b.text8();
    for (int i = 0; i < length && x[i] != 0; ++i) {
        if (x[i] != y[i]) return false;
    }
    return true;
}

/** Compares names with one wanted text: exact, case-sensitive; plain ASCII byte by byte, other
    text as strings. */
class NameMatcher {
public:
    // `wanted_` only borrows the text, so a matcher must not outlive the path segment it was made
    // from.
    explicit NameMatcher(std::string_view wanted) : wanted_(wanted), ascii_(isAscii(wanted)) {
        // Converted once here rather than for each name of a long child list. The `std::string`
        // supplies the closing zero that a view lacks.
        if (!ascii_) text_.emplace(std::string(wanted).c_str());
    }

    bool matches(const Brimvale::String& name) const {
        if (ascii_) return equalsAscii(name, wanted_);
        return text_->length() == name.length() && text_->compare(name) == 0;
    }

private:
    std::string_view wanted_;
    bool ascii_;
    std::optional<Brimvale::String> text_;
};

bool nameMatches(const Brimvale::String& name, std::string_view wanted) { return NameMatcher(wanted).matches(name); }

// Children by kind

/** One kind of child list: its count and its entries. */
struct ChildList {
    int32_t count = 0;
    // Must point to exactly the type that `entry` casts back to, since a `void*` loses the offset
    // between an object's base classes. No reference is held, so the list is good only while its
    // owner lives.
    void* owner = nullptr;
    IObjectDoc* (*entry)(void* owner, int32_t index) = nullptr;

    // Does no range check, and `entry` is null in an empty list, so `index` must lie within 0 to
    // `count` - 1.
    IObjectDoc* at(int32_t index) const { return entry(owner, index); }
};

ChildList genericChildren(IObjectDoc* doc) {
    return {doc->countChildren(), doc, [](void* owner, int32_t i) { return static_cast<IObjectDoc*>(owner)->getChild(i); }};
}

/** The n-th child, or with `name` the n-th among those named so; null when out of range. */
IObjectDoc* selectChild(const ChildList& list, std::string_view indexText) {
    const size_t colon = indexText.find(':');
    int32_t n = 0;
    // Only the first colon divides number and name, so "0:a:b" asks for the first child named
    // "a:b". The number must be below the full child count in the named form too.
    if (!readDecimal(indexText.substr(0, colon), n) || n < 0 || n >= list.count) return nullptr;
    if (colon == std::string_view::npos) return list.at(n);
    const NameMatcher name(indexText.substr(colon + 1));
    for (int32_t i = 0; i < list.count; ++i) {
        IObjectDoc* child = list.at(i);
        // `n` counts down on matching names only. For "1:Pad" among Pad, Bass, Pad the first match
        // lowers `n` from 1 to 0 and the third child is returned.
        if (child != nullptr && name.matches(child->getName()) && n-- == 0) return child;
    }
    return nullptr;
}

/** The child list of kind `Face` (count and entry members) of `doc`; empty when it is no `Face`. */
template <class Face, auto Count, auto At> ChildList childrenOf(IObjectDoc* doc) {
    Face* face = docAs<Face>(doc);
    // The default list has a count of 0, so `selectChild` answers null and `indexAmong` -1 without
    // calling `entry`.
    if (face == nullptr) return {};
    return {(face->*Count)(), face, [](void* owner, int32_t i) -> IObjectDoc* { return (static_cast<Face*>(owner)->*At)(i); }};
}

/** The position of `doc` in the list by identity; -1 when absent. */
int32_t indexAmong(const ChildList& list, IObjectDoc* doc) {
    // The -1 for an absent object is printed as it is, for example "@slot:-1/". `selectChild`
    // turns negative numbers down, so reading such a segment fails instead of reaching another
    // child.
    for (int32_t i = 0; i < list.count; ++i) {
        if (list.at(i) == doc) return i;
    }
    return -1;
}

ModulationMatrixRowDoc* rowOf(IObjectDoc* doc) { return docOfClass<ModulationMatrixRowDoc, IModulationMatrixRowDoc>(doc); }

ModulationMatrixDoc* matrixOf(IObjectDoc* doc) { return docOfClass<ModulationMatrixDoc, IModulationMatrixDoc>(doc); }

IObjectDoc* parentOf(IObjectDoc* doc) { return doc->getParent(); }

// Printing

/** Appends `prefix`, the index and '/'. */
void appendIndexed(std::string& out, std::string_view prefix, int32_t index) {
    out.append(prefix);
    appendNumber(out, index);
    out += '/';
}

// The number counts the earlier siblings of the same name, which is how `selectChild` counts on
// reading: the second child named "Pad" gives "@1:Pad/". Without a parent the number is 0.
void appendNamedChildSegment(std::string& out, IObjectDoc* doc, IObjectDoc* parent) {
    const Brimvale::String& name = doc->getName();
    int32_t count = 0;
    const int32_t siblings = parent != nullptr ? parent->countChildren() : 0;
    for (int32_t i = 0; i < siblings; ++i) {
        IObjectDoc* sibling = parent->getChild(i);
        if (sibling == doc) break;
        if (sibling != nullptr && sameName(sibling->getName(), name)) ++count;
    }
    std::string wideCopy;
    out += '@';
    appendNumber(out, count);
    out += ':';
    appendEscaped(out, narrowView(name, wideCopy));
    out += '/';
}

/** Appends the segment of `doc`, whose parent is `parent`. */
void appendSegment(std::string& out, IObjectDoc* doc, IObjectDoc* parent) {
    // The first kind that fits decides, so the order matters for an object that answers to several
    // interfaces. Programs are tested before layers, and whatever fits no test gets the numbered
    // name form.
    if (docAs<IModulationMatrixDoc>(doc) != nullptr) {
        out += "@matrix/";
        return;
    }
    // The index comes from the row's own matrix rather than from `parent`; a row without a matrix
    // is printed with -1.
    if (ModulationMatrixRowDoc* row = rowOf(doc); row != nullptr)
        return appendIndexed(out, "@row:", row->matrix() != nullptr ? row->matrix()->indexOfRow(row) : -1);
    if (docAs<IInstanceDoc>(doc) != nullptr) {
        out += "@inst/";
        return;
    }
    if (docAs<IPlugParametersDoc>(doc) != nullptr) {
        out += "@plug/";
        return;
    }
    if (docAs<IBankDoc>(doc) != nullptr) {
        out += "@bank/";
        return;
    }
    if (docAs<ISlotDoc>(doc) != nullptr)
        return appendIndexed(out, "@slot:",
                             indexAmong(childrenOf<IInstanceDoc, &IInstanceDoc::getSlotCount, &IInstanceDoc::getSlot>(parent), doc));
    if (docAs<IBusDoc>(doc) != nullptr)
        return appendIndexed(
            out, "@bus:",
            indexAmong(childrenOf<IModuleContainerDoc, &IModuleContainerDoc::getBusCount, &IModuleContainerDoc::getBus>(parent), doc));
    if (docAs<IProgramDoc>(doc) != nullptr)
        return appendIndexed(out, "@prg:",
                             indexAmong(childrenOf<IBankDoc, &IBankDoc::getProgramCount, &IBankDoc::getProgram>(parent), doc));
    // With the flag off, a layer falls through to the name form, which still finds it after a
    // differently named sibling was put before it.
    if (printLayersByIndex() && docAs<ILayerDoc>(doc) != nullptr)
        return appendIndexed(out, "@layer:",
                             indexAmong(childrenOf<ILayerDoc, &ILayerDoc::getSubLayerCount, &ILayerDoc::getSubLayer>(parent), doc));
    appendNamedChildSegment(out, doc, parent);
}

bool isSameObject(IObjectDoc* a, IObjectDoc* b) {
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    // An object that inherits `IObjectDoc` along several bases has several such pointers. Asking
    // both sides for the same interface makes them comparable.
    return queryDoc<IObjectDoc>(a, IObjectDoc::iid) == queryDoc<IObjectDoc>(b, IObjectDoc::iid);
}

// Reading

/** What the reading has reached so far. */
struct PathReader {
    IObjectDoc* current;
    // May be null when the caller does not want the id; `finish` then drops it.
    uint32_t* parameterId;
    // When null, the caller takes no class ids and a "@type:" segment fails.
    Brimvale::FUID* classId;
    bool requireParameter;
};

// `kFail` makes the whole path resolve to null, `kNext` goes on with the following segment, and
// `kDone` ends with success whatever text is left.
enum class Step { kFail, kNext, kDone };

ILayerDoc* layerOf(IObjectDoc* doc) { return docAs<ILayerDoc>(doc); }

IObjectDoc* firstProgramUpwards(IObjectDoc* doc) {
    // The search begins with `doc` itself, so a program answers with itself.
    for (IObjectDoc* walk = doc; walk != nullptr; walk = parentOf(walk)) {
        if (docAs<IProgramDoc>(walk) != nullptr) return walk;
    }
    return nullptr;
}

// `found` is needed because the 0 returned for a missing key could also be the id of a parameter.
int32_t parameterIdByKey(IObjectDoc* doc, std::string_view key, bool& found) {
    found = false;
    auto* proxy = docAs<IParameterProxy>(doc);
    ModuleController* controller = proxy != nullptr ? proxy->getModuleController() : nullptr;
    if (controller == nullptr || controller->parameterDefs() == nullptr) return 0;
    const std::string wanted(key);
    // Runs from the last definition to the first, so of several equal keys the one with the
    // highest index wins. Case is ignored, unlike in the comparison of object names.
    for (int32_t i = controller->parameterCount() - 1; i >= 0; --i) {
        const ParameterDef& def = controller->parameterDefs()[i];
        if (def.key != nullptr && strcasecmp(def.key, wanted.c_str()) == 0) {
            found = true;
            return def.id;
        }
    }
    return 0;
}

bool attributeMatches(IObjectDoc* doc, std::string_view segment) {
    // "@attr:" name "=" value
    if (segment.size() < 7) return false;
    // Skips the six characters of "@attr:". For "@attr:Color=Red" the name is "Color" and the
    // value "Red"; later '=' signs belong to the value.
    const std::string_view body = segment.substr(6);
    const size_t equals = body.find('=');
    if (equals == std::string_view::npos || equals > kMaxAttributeName) return false;
    const std::string name(body.substr(0, equals));
    const std::string_view value = body.substr(equals + 1);
    const Brimvale::String* current = doc->getAttribute(name.c_str());
    // An empty value, as in "@attr:Color=", matches an attribute that is missing as well as one
    // that is empty.
    if (value.empty()) return current == nullptr || current->isEmpty();
    return current != nullptr && nameMatches(*current, value);
}

/** The class id of a "@type:" segment: braced words or a type name; zero when unknown. */
Brimvale::FUID typeSegmentClassId(std::string_view text) {
    Brimvale::FUID id;
    if (!text.empty() && text.front() == '{') {
        if (!readBracedUID(text, id)) return Brimvale::FUID();
        return id;
    }
    return classIdFromTypeName(std::string(text).c_str());
}

/** "@matrix/@row:" row "/@id:" id at the start of `rest`; false when it has another form or the
    row or id is out of range. */
bool readRowTail(std::string_view rest, uint32_t& id) {
    if (!rest.starts_with(kRowTail)) return false;
    std::string_view tail = rest.substr(kRowTail.size());
    const size_t slash = tail.find('/');
    int32_t row = 0;
    uint32_t rowParameter = 0;
    if (slash == std::string_view::npos || !readDecimal(tail.substr(0, slash), row)) return false;
    tail = tail.substr(slash + 1);
    if (!tail.starts_with("@id:") || !readHex(tail.substr(4), rowParameter)) return false;
    // Checked before packing, because a negative row would fill the high bits once shifted.
    if (row < 0 || row >= kMatrixRowLimit || rowParameter >= kMatrixRowParameterLimit) return false;
    // Packs row and parameter into one id: with both in range, "@matrix/@row:3/@id:10001" gives 3
    // << 22 | 0x10001 = 0xC10001 plus the mark bits.
    id = kMatrixRowParameterMark | uint32_t(row) << 22 | rowParameter;
    return true;
}

/** Ends the reading with the current object and `id`. */
Step finish(PathReader& reader, uint32_t id) {
    if (reader.parameterId != nullptr) *reader.parameterId = id;
    return Step::kDone;
}

Step readTypeSegment(PathReader& reader, std::string_view segment, std::string_view& rest) {
    // The segment reports a class and does not move the reader: the current object stays the one
    // reached before it, just as a typed path is printed from an ancestor.
    if (reader.classId == nullptr) return Step::kFail;
    const Brimvale::FUID id = typeSegmentClassId(segment.substr(6));
    if (!id.isValid()) return Step::kFail;
    *reader.classId = id;
    // The object is known only by its class here, so there is no matrix to step into. The whole
    // row tail is therefore read at once and becomes a single parameter id that ends the path.
    if (rest.starts_with(kRowTail)) {
        uint32_t parameter = 0;
        if (!readRowTail(rest, parameter)) return Step::kFail;
        return finish(reader, parameter);
    }
    return Step::kNext;
}

IObjectDoc* matrixRow(IObjectDoc* matrixDoc, std::string_view indexText) {
    ModulationMatrixDoc* matrix = matrixOf(matrixDoc);
    int32_t n = 0;
    if (matrix == nullptr || !readDecimal(indexText, n)) return nullptr;
    // Resolving a path can thus add a row to the matrix, so parsing is not a pure lookup.
    ModulationMatrixRowDoc* row = matrix->getOrCreateRow(n);
    return row != nullptr ? row->self() : nullptr;
}

/** Resolves one object segment from the current object; kFail leaves `reader.current` as it was. */
Step readSegment(PathReader& reader, std::string_view s, std::string_view& rest) {
    IObjectDoc* doc = reader.current;
    if (doc == nullptr) return Step::kFail;
    IObjectDoc* next = nullptr;
    if (s.size() >= 2 && s.front() == '{' && s.back() == '}') {
        Brimvale::FUID uid;
        if (!readBracedUID(s, uid)) return Step::kFail;
        next = findDocByUID(uid, doc);
    } else if (s.starts_with("@id:")) {
        uint32_t id = 0;
        if (!readHex(s.substr(4), id)) return Step::kFail;
        // The id belongs to the object reached so far, and any text after this segment stays
        // unread.
        return finish(reader, id);
    } else if (s.starts_with("@par:")) {
        // The key runs to the end of the path.
        const std::string key = std::string(s.substr(5)) + (rest.data() != nullptr && !rest.empty() ? "/" + std::string(rest) : "");
        bool found = false;
        // For "@par:a/b" the key looked up is "a/b"; a single '/' at the end of the path is not
        // part of the key.
        const int32_t id = parameterIdByKey(doc, key, found);
        if (!found) return Step::kFail;
        return finish(reader, uint32_t(id));
    } else if (s == "@inst") {
        // Checks the kind and stays where it is. A printed path that begins with "@inst/" can so
        // be read from the instance itself.
        next = docAs<IInstanceDoc>(doc) != nullptr ? doc : nullptr;
    } else if (s == "@plug") {
        next = docAs<IPlugParametersDoc>(doc) != nullptr ? doc : nullptr;
    } else if (s == "@bank") {
        auto* instance = docAs<IInstanceDoc>(doc);
        next = instance != nullptr ? instance->getBank() : nullptr;
    } else if (s == "@slot") {
        next = docAs<ISlotDoc>(doc) != nullptr ? doc : nullptr;
    } else if (s.starts_with("@slot:")) {
        next = selectChild(childrenOf<IInstanceDoc, &IInstanceDoc::getSlotCount, &IInstanceDoc::getSlot>(doc), s.substr(6));
    } else if (s == "@prg") {
        auto* slot = docAs<ISlotDoc>(doc);
        // From a slot this is the slot's program, from elsewhere the nearest program at or above
        // the current object.
        next = slot != nullptr ? slot->getProgram() : firstProgramUpwards(doc);
    } else if (s.starts_with("@prg:")) {
        next = selectChild(childrenOf<IBankDoc, &IBankDoc::getProgramCount, &IBankDoc::getProgram>(doc), s.substr(5));
    } else if (s.starts_with("@layer:")) {
        next = selectChild(childrenOf<ILayerDoc, &ILayerDoc::getSubLayerCount, &ILayerDoc::getSubLayer>(doc), s.substr(7));
    } else if (s.starts_with("@zone:")) {
        // Understood in reading only; `appendSegment` has no such form.
        next = selectChild(childrenOf<ILayerDoc, &ILayerDoc::getZoneCount, &ILayerDoc::getZone>(doc), s.substr(6));
    } else if (s.starts_with("@bus:")) {
        next = selectChild(childrenOf<IModuleContainerDoc, &IModuleContainerDoc::getBusCount, &IModuleContainerDoc::getBus>(doc),
                           s.substr(5));
    } else if (s == "@matrix") {
        auto* zone = docAs<IZoneDoc>(doc);
        ModulationMatrixDoc* matrix = zone != nullptr ? zone->getModulationMatrix() : nullptr;
        next = matrix != nullptr ? matrix->self() : nullptr;
    } else if (s.starts_with("@row:")) {
        next = matrixRow(doc, s.substr(5));
    } else if (s.starts_with("@type:")) {
        return readTypeSegment(reader, s, rest);
    } else if (s.starts_with("@attr:")) {
        // Acts as a filter: on a match the reading goes on from the same object, otherwise the
        // path fails.
        if (!attributeMatches(doc, s)) return Step::kFail;
        return Step::kNext;
    } else if (!s.empty() && s.front() == '@') {
        // Has to follow the word forms above. An unknown word such as "@foo" also lands here and
        // fails, because no number follows the '@'.
        next = selectChild(genericChildren(doc), s.substr(1));
    } else {
        // Segments without '@' or braces end here, among them "..", and the empty one between two
        // slashes.
        return Step::kFail;
    }
    if (next == nullptr) return Step::kFail;
    reader.current = next;
    return Step::kNext;
}

// Scope walk

using Visit = const std::function<bool(IObjectDoc*)>&;

IObjectDoc* walkContainer(IObjectDoc* doc, uint32_t flags, Visit visit) {
    if (visit(doc)) return doc;
    auto* container = docAs<IModuleContainerDoc>(doc);
    if (container == nullptr) return nullptr;
    if ((flags & kScopeMidiModules) != 0) {
        for (int32_t i = 0; i < container->getMidiModuleCount(); ++i) {
            if (IObjectDoc* module = container->getMidiModule(i); module != nullptr && visit(module)) return module;
        }
    }
    // Inserts are reached through their buses, so from a container `kScopeInserts` has no effect
    // without `kScopeBuses`.
    if ((flags & kScopeBuses) == 0) return nullptr;
    for (int32_t i = 0; i < container->getBusCount(); ++i) {
        IBusDoc* bus = container->getBus(i);
        if (bus == nullptr) continue;
        if (visit(bus)) return bus;
        for (int32_t k = 0; (flags & kScopeInserts) != 0 && k < bus->getInsertCount(); ++k) {
            if (IObjectDoc* insert = bus->getInsert(k); insert != nullptr && visit(insert)) return insert;
        }
    }
    return nullptr;
}

IObjectDoc* walkMatrix(ModulationMatrixDoc& matrix, uint32_t flags, Visit visit) {
    if (visit(matrix.self())) return matrix.self();
    for (int32_t i = 0; (flags & kScopeMatrixRows) != 0 && i < matrix.getRowCount(); ++i) {
        // Empty entries are not shown to the visitor.
        if (IObjectDoc* row = matrix.getRow(i)->self(); !matrix.isRowEmpty(i) && visit(row)) return row;
    }
    return nullptr;
}

IObjectDoc* walkZone(IObjectDoc* zoneDoc, uint32_t flags, Visit visit) {
    if (visit(zoneDoc)) return zoneDoc;
    auto* zone = docAs<IZoneDoc>(zoneDoc);
    ModulationMatrixDoc* matrix = zone != nullptr ? zone->getModulationMatrix() : nullptr;
    // Without `kScopeMatrix` the rows are left out as well, even when `kScopeMatrixRows` is set.
    if (matrix == nullptr || (flags & kScopeMatrix) == 0) return nullptr;
    return walkMatrix(*matrix, flags, visit);
}

IObjectDoc* walkLayer(IObjectDoc* doc, uint32_t flags, Visit visit, bool subLayers = true) {
    if (IObjectDoc* found = walkContainer(doc, flags, visit); found != nullptr) return found;
    ILayerDoc* layer = layerOf(doc);
    if (layer == nullptr) return nullptr;
    if ((flags & kScopeSubLayers) != 0 && subLayers) {
        // With the one-level flag the sub-layers are walked with `subLayers` false. For A
        // containing B containing C, a walk from A covers A and B with their zones but not C.
        const bool deeper = (flags & kScopeOneSubLayerLevel) == 0;
        for (int32_t i = 0; i < layer->getSubLayerCount(); ++i) {
            if (IObjectDoc* found = walkLayer(layer->getSubLayer(i), flags, visit, deeper); found != nullptr) return found;
        }
    }
    if ((flags & kScopeZones) != 0) {
        for (int32_t i = 0; i < layer->getZoneCount(); ++i) {
            if (IObjectDoc* found = walkZone(layer->getZone(i), flags, visit); found != nullptr) return found;
        }
    }
    return nullptr;
}

IObjectDoc* walkSlot(ISlotDoc* slot, uint32_t flags, Visit visit, bool withProgram) {
    if (IObjectDoc* found = walkContainer(slot, flags, visit); found != nullptr) return found;
    if (withProgram && (flags & kScopeSlotProgram) != 0 && slot->getProgram() != nullptr)
        return walkLayer(slot->getProgram(), flags, visit);
    return nullptr;
}

IObjectDoc* walkBank(IBankDoc* bank, uint32_t flags, Visit visit) {
    // The bank itself is not shown to the visitor here; `walkScope` does that when the bank is the
    // root.
    for (int32_t i = 0; i < bank->getProgramCount(); ++i) {
        if (IObjectDoc* found = walkLayer(bank->getProgram(i), flags, visit); found != nullptr) return found;
    }
    return nullptr;
}

IObjectDoc* walkInstance(IInstanceDoc* instance, uint32_t flags, Visit visit) {
    if (IObjectDoc* found = walkContainer(instance, flags, visit); found != nullptr) return found;
    const bool bankPrograms = (flags & kScopeBankPrograms) != 0;
    for (int32_t i = 0; (flags & kScopeSlots) != 0 && i < instance->getSlotCount(); ++i) {
        // When the bank's programs are to be walked, the slots leave theirs out, so a program
        // found in both places is not visited twice.
        if (IObjectDoc* found = walkSlot(instance->getSlot(i), flags, visit, !bankPrograms); found != nullptr) return found;
    }
    if (bankPrograms && instance->getBank() != nullptr) return walkBank(instance->getBank(), flags, visit);
    return nullptr;
}

} // namespace

IObjectDoc* pathParent(IObjectDoc* doc) { return doc != nullptr ? parentOf(doc) : nullptr; }

IObjectDoc* parseRelativeObjectPath(std::string_view path, IObjectDoc* from) {
    IObjectDoc* walk = from;
    // Only leading "../" steps climb: "../../@0:Pad" looks for Pad below the grandparent, and
    // "../" alone gives the parent.
    while (path.starts_with("../")) {
        path.remove_prefix(3);
        // An earlier step already went above the root, so there is nothing left to climb from.
        if (walk == nullptr) return nullptr;
        walk = pathParent(walk);
    }
    if (walk == nullptr) return nullptr;
    return parseObjectPath(path, walk, nullptr, false);
}

bool printLayersByIndex() { return layersByIndex.load(std::memory_order_relaxed); }
void setPrintLayersByIndex(bool byIndex) { layersByIndex.store(byIndex, std::memory_order_relaxed); }

Brimvale::String printObjectPath(IObjectDoc* object, uint32_t parameterId, ObjectPathMode mode, IObjectDoc* stopObject,
                                 const int32_t* parentLevel) {
    if (object == nullptr) return Brimvale::String();
    const bool typed = parentLevel != nullptr && *parentLevel > 0;
    Brimvale::FUID typeId;
    if (typed) {
        // Taken before the climb, since `object` then becomes the ancestor whose path is printed.
        // With a level of 2 the text is the grandparent's path followed by "@type:{...}/" with the
        // original object's class.
        typeId = getProcessorClassId(object);
        // Ends early at the root when there are fewer ancestors than asked for.
        for (int32_t level = 0; level < *parentLevel && parentOf(object) != nullptr; ++level) object = parentOf(object);
    }
    // Segments are found leaf first; each goes in front of those found before.
    std::string path;
    path.reserve(96);
    std::string segment;
    for (IObjectDoc* walk = object; walk != nullptr;) {
        // The stop object itself is not printed, so the path can be read back starting from it. If
        // it is never met, the path runs up to the root.
        if (mode == kPathBelowStop && isSameObject(walk, stopObject)) break;
        IObjectDoc* parent = walk->getParent();
        segment.clear();
        appendSegment(segment, walk, parent);
        path.insert(0, segment);
        walk = parent;
    }
    if (typed) {
        path += "@type:";
        path += bracedUID(typeId);
        path += '/';
    }
    if (parameterId != kNoParameterId) {
        path += "@id:";
        // Hexadecimal, as `readHex` expects: id 26 becomes "@id:1a". The id comes last and has no
        // '/' after it, while a path without one ends in '/'.
        appendNumber(path, parameterId, 16);
    }
    return Brimvale::String(path.data(), int(path.size()), false);
}

IObjectDoc* parseObjectPath(std::string_view path, IObjectDoc* start, uint32_t* outParameterId, bool requireParameter,
                            Brimvale::FUID* outClassId) {
    PathReader reader{start, outParameterId, outClassId, requireParameter};
    std::string_view rest = path;
    // One segment at a time; each starts from the object the previous one reached.
    std::string scratch;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        if (slash == 0) slash = std::string_view::npos; // a leading '/' makes one (failing) segment
        // Splitting comes before unescaping, so a '/' written as "$~" within a name does not end
        // the segment. The view may point into `scratch` and holds for this round only.
        const std::string_view segment = unescapeSegment(rest.substr(0, slash), scratch);
        // Nothing remains after a closing '/', so "@bank/" and "@bank" read the same.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        const Step step = readSegment(reader, segment, rest);
        if (step == Step::kFail) return nullptr;
        if (step == Step::kDone) return reader.current;
    }
    // An object was reached, but the caller asked for a parameter and no segment named one.
    // Without that demand the object is returned and `outParameterId` keeps its earlier value,
    // which the caller should set beforehand.
    if (requireParameter) return nullptr;
    return reader.current;
}

IObjectDoc* parseObjectPath(const Brimvale::String& path, IObjectDoc* start, uint32_t* outParameterId,
                            bool requireParameter, Brimvale::FUID* outClassId) {
    // A copy: reading may make a missing matrix row, and the text must not change under the reader.
    const std::string text = path.isWide() ? narrow(path) : std::string(path.text8());
    return parseObjectPath(std::string_view(text), start, outParameterId, requireParameter, outClassId);
}

IObjectDoc* walkScope(IObjectDoc* root, uint32_t flags, const std::function<bool(IObjectDoc*)>& visit) {
    if (root == nullptr) return nullptr;
    // Kinds with children of their own are tested before the plain module container. A layer,
    // instance or slot that is also a container would otherwise be walked without its sub-layers,
    // slots or program.
    if (docAs<IZoneDoc>(root) != nullptr) return walkZone(root, flags, visit);
    if (ModulationMatrixDoc* matrix = matrixOf(root); matrix != nullptr) return walkMatrix(*matrix, flags, visit);
    if (docAs<ILayerDoc>(root) != nullptr) return walkLayer(root, flags, visit);
    if (auto* instance = docAs<IInstanceDoc>(root); instance != nullptr) return walkInstance(instance, flags, visit);
    // A slot as root includes its program on `kScopeSlotProgram` alone; the bank flag matters only
    // in a walk from the instance.
    if (auto* slot = docAs<ISlotDoc>(root); slot != nullptr) return walkSlot(slot, flags, visit, true);
    if (auto* bus = docAs<IBusDoc>(root); bus != nullptr) {
        if (visit(root)) return root;
        // Starting from a bus, the inserts need only `kScopeInserts`, as the bus is already given.
        for (int32_t k = 0; (flags & kScopeInserts) != 0 && k < bus->getInsertCount(); ++k) {
            if (IObjectDoc* insert = bus->getInsert(k); insert != nullptr && visit(insert)) return insert;
        }
        return nullptr;
    }
    if (docAs<IModuleContainerDoc>(root) != nullptr) return walkContainer(root, flags, visit);
    if (auto* bank = docAs<IBankDoc>(root); bank != nullptr) {
        if (visit(root)) return root;
        return walkBank(bank, flags, visit);
    }
    // Any other object has no children to walk and is the only candidate.
    return visit(root) ? root : nullptr;
}

IObjectDoc* findFirstInScope(IObjectDoc* root, const Brimvale::FUID& classId, uint32_t flags) {
    // Without this test an invalid id would match the first object whose own class id is equally
    // invalid.
    if (!classId.isValid()) return nullptr;
    return walkScope(root, flags, [&classId](IObjectDoc* doc) { return getProcessorClassId(doc) == classId; });
}

} // namespace Sonvar
