/*
 * Writes an XML document to a stream piece by piece, while level_ records how deep the open
 * elements go. The start and end methods ask enter to change the level by one step and write
 * nothing when it refuses. Attribute values pass through writeTag and parameter names through
 * writeName, and both escape them before write sends the bytes on. Nothing is held back for later,
 * so the document is complete only once the destructor has closed the open elements and written
 * the tail.
 */
#include "brimvale/sdk/kmx/XmlRepresentationHelper.h"

#include <cstring>

#include "brimvale/base/FUID.h"
#include "brimvale/base/String.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int kUtf8 = 65001;
constexpr size_t kShortTitle = 8;
constexpr size_t kShortestTitle = 4;
// Indexed by LayerType, so the order must follow that enum: kLed is 4 and picks the fifth entry,
// "LED".
constexpr const char* kLayerTypes[] = {"knob", "pressedKnob", "switchKnob", "switch",
                                       "LED",  "link",        "display",    "fader"};
constexpr char kLineEnd[] = "\r";

/** The reference that stands for an ASCII character in XML text and attributes; none for a
    character written as it is and for the control characters that XML 1.0 forbids. */
const char* entityFor(char c) {
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&apos;";
    case '\t':
        return "&#9;";
    case '\n':
        return "&#10;";
    case '\r':
        return "&#13;"; // also keeps the document's line ends unambiguous
    default:
        return nullptr;
    }
}

/** The bytes of the UTF-8 sequence at the start of `text` when it encodes a character that
    XML 1.0 allows (not a surrogate, U+FFFE or U+FFFF, no overlong form); 0 otherwise. */
size_t xmlCharacterLength(std::string_view text) {
    // Needs at least one byte in the text. writeEscaped calls this only when it stands on a byte
    // of 0x80 or more.
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 0;
    uint32_t code = 0;
    // C0 and C1 could only begin overlong two-byte forms, and F5 upwards would pass U+10FFFF, so
    // none of them counts as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. E2 82 AC starts with 2, becomes 0x82 and ends as
        // 0x20AC, the euro sign.
        code = (code << 6) | (next & 0x3Fu);
    }
    // The smallest code that needs each length, indexed by that length. E0 80 80 decodes to 0,
    // which is below 0x800, so this overlong form is refused.
    constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kShortest[length] || code > 0x10FFFF) return 0;
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) return 0;
    return length;
}

std::string_view text(const char* value) {
    // A null text turns into an empty view, since a string_view must not be built from a null
    // pointer.
    return value != nullptr ? std::string_view(value) : std::string_view();
}

/** A fixed 64-byte field, up to its terminator. */
std::string_view field(const char (&value)[64]) {
    // strnlen stops after 64 bytes, so a field filled to the last byte without a terminator is
    // still read within its bounds.
    return std::string_view(value, strnlen(value, sizeof value));
}

std::u16string withoutWhiteSpace(const char16_t* value) {
    std::u16string result;
    for (; *value != 0; ++value) {
        if (*value != u' ' && *value != u'\t' && *value != u'\r' && *value != u'\n') result.push_back(*value);
    }
    return result;
}

} // namespace

XmlRepresentationHelper::XmlRepresentationHelper(const RepresentationInfo& info, const char* companyName,
                                                 const char* pluginName, const uint8_t classId[16],
                                                 IBStream* stream)
    : stream_(stream) {
    if (stream_ != nullptr) stream_->retain();
    writeHead(info, companyName, pluginName, classId);
}

XmlRepresentationHelper::~XmlRepresentationHelper() {
    // The order runs from the inside out, and each close lowers level_ by one so that the next
    // test applies. A writer left in a layer passes through all three, one left in a page only
    // through the last.
    if (level_ == kInLayer) endLayer();
    if (level_ == kInCell) endCell();
    if (level_ == kInPage) endPage();
    write("\t");
    writeLine("</representation>");
    writeLine("</kmxXML>");
    if (stream_ != nullptr) stream_->release();
}

void XmlRepresentationHelper::writeHead(const RepresentationInfo& info, const char* companyName,
                                        const char* pluginName, const uint8_t classId[16]) {
    write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    write(kLineEnd);
    write("<!DOCTYPE kmxXML PUBLIC \"-//Brimvale//DTD KMX Remote 1.1//EN\" \"");
    write(kSystemId);
    write("\">");
    write(kLineEnd);
    writeTag("kmxXML", {{"version", "1.0"}}, ">");
    char digits[33] = {};
    FUID(classId).toString(digits);
    writeTag("plugin", {{"classID", digits}, {"name", text(pluginName)}, {"vendor", text(companyName)}},
             "/>");
    write("\t");
    // An empty host leaves the attribute out altogether instead of writing it with an empty value.
    if (info.host[0] != 0) {
        writeTag("representation",
                 {{"name", field(info.name)},
                  {"vendor", field(info.vendor)},
                  {"version", field(info.version)},
                  {"host", field(info.host)}},
                 ">");
    } else {
        writeTag(
            "representation",
            {{"name", field(info.name)}, {"vendor", field(info.vendor)}, {"version", field(info.version)}},
            ">");
    }
}

bool XmlRepresentationHelper::enter(int32_t target) {
    if (level_ != target - 1 && level_ != target + 1) return false;
    level_ = target;
    return true;
}

bool XmlRepresentationHelper::startPage(const char* name, int32_t unitId) {
    if (!enter(kInPage)) return false;
    if (unitId == kNoUnit) {
        writeTag("page", {{"name", text(name)}}, ">");
    } else {
        const std::string unit = std::to_string(unitId);
        writeTag("page", {{"name", text(name)}, {"unitID", unit}}, ">");
    }
    return true;
}

bool XmlRepresentationHelper::endPage() {
    if (!enter(kInRepresentation)) return false;
    writeLine("</page>");
    return true;
}

bool XmlRepresentationHelper::startCell() {
    if (!enter(kInCell)) return false;
    writeLine("<cell>");
    return true;
}

bool XmlRepresentationHelper::endCell() {
    if (!enter(kInPage)) return false;
    writeLine("</cell>");
    return true;
}

bool XmlRepresentationHelper::startLayer(int32_t typeIndex, ParamId parameterId, const char* function,
                                         const char* style, bool selfClosing) {
    // The type is checked before enter runs, because enter changes level_. In the other order a
    // refused type would leave the writer in a layer whose tag was never written.
    if (typeIndex < 0 || typeIndex >= int32_t(std::size(kLayerTypes)) || !enter(kInLayer)) return false;
    // Attribute is a pair of views, so the digits need a named string that lives until writeTag
    // has run; a temporary would leave the parameter attribute dangling.
    const std::string id = std::to_string(parameterId);
    // The attribute that carries the style depends on the type: a switch with kPushIncLooped gets
    // switchStyle="pushIncLooped", while a knob would get plain style.
    const char* styleName = typeIndex == kLed ? "ledStyle" : typeIndex == kSwitch ? "switchStyle" : "style";
    const char* close = selfClosing ? "/>" : ">";
    const Attribute type{"type", kLayerTypes[typeIndex]};
    const Attribute parameter{"parameterID", id};
    if (function != nullptr && style != nullptr)
        writeTag("layer", {type, parameter, {"function", function}, {styleName, style}}, close);
    else if (function != nullptr)
        writeTag("layer", {type, parameter, {"function", function}}, close);
    else if (style != nullptr)
        writeTag("layer", {type, parameter, {styleName, style}}, close);
    else
        writeTag("layer", {type, parameter}, close);
    // enter has already moved to the layer, but a self-closed tag leaves nothing open. Back at the
    // cell level, an endLayer that follows is refused and no stray closing tag appears.
    if (selfClosing) level_ = kInCell;
    return true;
}

bool XmlRepresentationHelper::endLayer() {
    if (!enter(kInCell)) return false;
    writeLine("</layer>");
    return true;
}

bool XmlRepresentationHelper::addCellWithLayer(int32_t typeIndex, ParamId parameterId, const char* function,
                                               const char* style) {
    if (!startCell()) return false;
    startLayer(typeIndex, parameterId, function, style, true);
    endCell();
    return true;
}

int32_t XmlRepresentationHelper::layerTypeFor(const ParameterInfo& info, const char*& style) {
    style = nullptr;
    // Read-only is tested first, so a read-only parameter with one step becomes an LED and not a
    // switch. A writable one with a step count of 0, or of 2 and more, ends as a knob. The style
    // stays null except for the switch.
    if ((info.flags & kIsReadOnly) != 0) return kLed;
    if (info.stepCount == 1) {
        style = kPushIncLooped;
        return kSwitch;
    }
    return kKnob;
}

bool XmlRepresentationHelper::addCellWithParameterLayer(const ParameterInfo& info, const char* function) {
    if (!startCell()) return false;
    const char* style = nullptr;
    const int32_t type = layerTypeFor(info, style);
    startLayer(type, info.id, function, style, true);
    endCell();
    return true;
}

bool XmlRepresentationHelper::addCellWithTitledLayer(const ParameterInfo& info, const char* function) {
    if (!startCell()) return false;
    const char* style = nullptr;
    const int32_t type = layerTypeFor(info, style);
    // Left open so that the title display can be nested in it. A parameter without a title adds
    // nothing there, and the layer is closed empty.
    startLayer(type, info.id, function, style, false);
    writeTitleDisplay(info);
    endLayer();
    endCell();
    return true;
}

bool XmlRepresentationHelper::writeTitleDisplay(const ParameterInfo& info) {
    if (info.title[0] == 0 || !enter(kInTitleDisplay)) return false;
    writeLine("<titleDisplay>");
    level_ = kAtName;
    std::u16string last(info.title);
    writeName(last);
    // Here last is the name written most recently, and a shorter one follows only while that is
    // too long. "Filter Cutoff" with the short title "Flt Cutoff" gives the full title, then
    // "FltCutof", then "FltC". "Volume" fits in 8 and is followed only by "Volu"; "Mix" stands
    // alone. Without a short title, a long title is cut straight to 4.
    if (last.size() > kShortTitle && info.shortTitle[0] != 0) {
        last = withoutWhiteSpace(info.shortTitle).substr(0, kShortTitle);
        writeName(last);
    }
    if (last.size() > kShortestTitle) writeName(last.substr(0, kShortestTitle));
    level_ = kInTitleDisplay;
    writeLine("</titleDisplay>");
    level_ = kInLayer;
    return true;
}

void XmlRepresentationHelper::writeName(const std::u16string& name) {
    String converted(name.c_str());
    write("<name>");
    // text8 is read only after the conversion has succeeded. If it fails, the name element is
    // written empty and its tags still pair up.
    if (converted.toMultiByte(kUtf8)) writeEscaped(converted.text8());
    writeLine("</name>");
}

// ---- Output

void XmlRepresentationHelper::writeTag(std::string_view name, std::initializer_list<Attribute> attributes,
                                       const char* close) {
    write("<");
    write(name);
    for (const Attribute& attribute : attributes) {
        write(" ");
        write(attribute.first);
        write("=\"");
        // Only the value is escaped. Attribute names are written as they are, so callers must pass
        // names that are valid XML, as the literals in this class are.
        writeEscaped(attribute.second);
        write("\"");
    }
    writeLine(close);
}

void XmlRepresentationHelper::writeLine(std::string_view line) {
    write(line);
    write(kLineEnd);
}

void XmlRepresentationHelper::writeEscaped(std::string_view value) {
    // The stretch between from and i holds text that needs no change and goes out in a single
    // write. from moves only past a character that is replaced or dropped: "A&B" is sent as A, the
    // reference for the ampersand, and B.
    size_t from = 0;
    for (size_t i = 0; i < value.size();) {
        const auto byte = static_cast<unsigned char>(value[i]);
        const char* entity = nullptr;
        size_t length = 1;
        if (byte >= 0x80) {
            length = xmlCharacterLength(value.substr(i));
            if (length > 0) {
                i += length;
                continue;
            }
            // Skipping a single byte lets decoding resume at the very next one: for E2 followed by
            // the letter A only E2 is lost.
            length = 1; // dropped: not a character XML 1.0 allows
        } else {
            entity = entityFor(char(byte));
            if (entity == nullptr && byte >= 0x20) {
                ++i;
                continue;
            }
        }
        write(value.substr(from, i - from));
        if (entity != nullptr) write(entity);
        i += length;
        from = i;
    }
    write(value.substr(from));
}

void XmlRepresentationHelper::write(std::string_view piece) {
    // Empty pieces are common, for example after a value that ends in an escaped character, and
    // cause no stream call. Without a stream the other methods still track level_ and answer as
    // usual.
    if (stream_ == nullptr || piece.empty()) return;
    int32_t written = 0;
    stream_->write(piece.data(), int32_t(piece.size()), &written); // write errors are not detected
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
