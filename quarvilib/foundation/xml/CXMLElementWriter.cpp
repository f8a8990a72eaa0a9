/*
 * Writes an element tree to a stream as indented text, recursing one level deeper for each child.
 * WriteXMLToStream chooses the layout from whether there are children, a text and a CDATA flag.
 * Attribute values and plain text have their special characters replaced on the way out, while
 * CDATA text is split around its end marker instead; the element itself is not altered.
 */
#include "quarvilib/foundation/xml/CXMLElement.h"

#include <ostream>
#include <string_view>

#include "quarvilib/foundation/xml/AttribStoreWalk.h"

namespace qrQuarviV12_6_0_140::XML {

namespace {

constexpr int kIndentPerLevel = 4;
/** Attribute names are written cut to this many characters. */
constexpr std::size_t kWrittenAttribNameLength = 31;

// The root at depth 0 gets no spaces, and depth 2 gets 2 * 4 = 8.
void writeIndent(std::ostream& out, bool indent, int depth) {
    if (!indent || depth <= 0) return;
    for (int i = 0; i < depth * kIndentPerLevel; ++i)
        out.put(' ');
}

// Unformatted output ignores any field width set on the stream and needs no terminating zero,
// which these views do not have.
std::ostream& write(std::ostream& out, std::string_view text) {
    return out.write(text.data(), std::streamsize(text.size()));
}

std::string escaped(std::string_view text) {
    std::string copy(text);
    CXMLElement::InsertDefaultEntities(copy);
    return copy;
}

// This set must stay the same as the cases in InsertDefaultEntities: a character missing here
// would be written raw whenever no other one forces the replacement. Text without any of them is
// written without a copy.
bool needsEntities(std::string_view text) {
    return text.find_first_of("&<>\"'") != std::string_view::npos;
}

void writeEscaped(std::ostream& out, std::string_view text) {
    if (needsEntities(text))
        write(out, escaped(text));
    else
        write(out, text);
}

void writeStartTag(std::ostream& out, const CXMLElement& element) {
    out << '<' << element.GetName();
    WalkAttribStore(element.GetAttribStore(), [&](std::string_view name, std::string_view value) {
        out.put(' ');
        write(out, name.substr(0, kWrittenAttribNameLength)) << "=\"";
        writeEscaped(out, value);
        out.put('"');
        return true;
    });
}

void writeCDATA(std::ostream& out, const CXMLElement& element, bool indent, int depth) {
    // A copy is split, since the element is const and its text must stay as it is.
    std::string text = element.GetText();
    CXMLElement::EscapeNestedCDATAs(text);
    writeIndent(out, indent, depth + 1);
    out << "<![CDATA[" << std::endl;
    writeIndent(out, indent, depth + 1);
    out << text << std::endl;
    writeIndent(out, indent, depth + 1);
    out << "]]>" << std::endl;
}

} // namespace

void CXMLElement::WriteXMLToStream(std::ostream& out, const CXMLElement& element, bool validate, bool indent,
                                   int depth) {
    if (validate && !element.IsUsable()) {
        out << "XML not valid" << std::endl;
        return;
    }
    writeIndent(out, indent, depth);
    writeStartTag(out, element);
    const std::string& text = element.GetText();
    const bool hasChildren = !element.GetSubElements().empty();
    // This holds for a CDATA element too: with no text and no children it becomes a self-closed
    // tag.
    if (!hasChildren && text.empty()) {
        out << "/>" << std::endl;
        return;
    }
    out.put('>');
    const bool cdata = element.IsCDATA() && !text.empty();
    if (cdata) {
        out << std::endl;
        // There is no return here, so children still follow the section, and the end tag gets its
        // own line even without any.
        writeCDATA(out, element, indent, depth);
    } else if (!hasChildren) {
        // A text without children stays on the line of its tags, so no line break or indentation
        // is added to it.
        writeEscaped(out, text);
        out << "</" << element.GetName() << '>' << std::endl;
        return;
    } else {
        out << std::endl;
        if (!text.empty()) {
            writeEscaped(out, text);
            out << std::endl;
        }
    }
    // The validate flag goes down with the recursion, so an invalid child is replaced by its
    // one-line notice while its siblings are still written.
    for (const CXMLElement* child : element.GetSubElements())
        WriteXMLToStream(out, *child, validate, indent, depth + 1);
    writeIndent(out, indent, depth);
    out << "</" << element.GetName() << '>' << std::endl;
}

// Building a second string in one pass keeps the & of an inserted entity from being replaced
// again. A second call would do just that, turning "&lt;" into "&amp;lt;", so a text may pass
// through only once.
void CXMLElement::InsertDefaultEntities(std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '\'':
            result += "&apos;";
            break;
        default:
            result += c;
        }
    }
    text.swap(result);
}

void CXMLElement::EscapeNestedCDATAs(std::string& text) {
    constexpr std::string_view kEnd = "]]>";
    constexpr std::string_view kSplit = "]]]]><![CDATA[>";
    for (std::size_t at = text.find(kEnd); at != std::string::npos; at = text.find(kEnd, at)) {
        text.replace(at, kEnd.size(), kSplit);
        // The replacement contains the end marker itself, so the search has to resume behind it or
        // it would never finish. In "a]]>b" the marker is at 1, and the search goes on at 1 + 15 =
        // 16, the b.
        at += kSplit.size();
    }
}

std::ostream& operator<<(std::ostream& out, const CXMLElement& element) {
    CXMLElement::WriteXMLToStream(out, element, false, true, 0);
    return out;
}

} // namespace qrQuarviV12_6_0_140::XML
