/*
 * Turns expat's callbacks into a tree of elements. The static handlers recover the parser object
 * from the user data and forward each event to a method, which works on fCurrent, the innermost
 * open element that is being built. Parent links serve as the stack of open elements: a start tag
 * sets the link, and the end tag follows it upwards and clears it. fDepth counts skipped levels
 * too, so that start and end tags stay balanced below the maximum depth.
 */
#include "quarvilib/foundation/xml/ZCExpatXMLParser.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include <expat.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140::XML {

namespace {

/** Trimmed from both ends of a text when its element ends. */
constexpr std::string_view kTrimmed = " \a\b\t\n\v\f\r";
/** Dropped before a text starts. */
constexpr std::string_view kLeadingWhiteSpace = " \t\n\v\f\r";
/** A quoted four-char code: an apostrophe, four characters, an apostrophe. */
constexpr std::size_t kQuotedCodeLength = 6;
/** Room reserved per attribute beyond its name and value. */
constexpr std::size_t kAttribRecordOverhead = 4;
/** Children an element has room for from its first one. */
constexpr std::size_t kFirstChildRoom = 4;

ZCExpatXMLParser& parserOf(void* userData) {
    return *static_cast<ZCExpatXMLParser*>(userData);
}

/** Runs an event; an exception (memory ran out) stops the parse instead of crossing expat. */
template <typename Event> void guarded(void* userData, Event&& event) {
    try {
        event(parserOf(userData));
    } catch (const std::bad_alloc&) {
        parserOf(userData).Abort(eMemNewFailed);
    } catch (...) {
        parserOf(userData).Abort(eExceptionErr);
    }
}

void XMLCALL onStart(void* userData, const XML_Char* name, const XML_Char** attributes) {
    guarded(userData, [&](ZCExpatXMLParser& parser) { parser.StartElement(name, attributes); });
}

void XMLCALL onEnd(void* userData, const XML_Char*) {
    guarded(userData, [](ZCExpatXMLParser& parser) { parser.EndElement(); });
}

void XMLCALL onCharacters(void* userData, const XML_Char* text, int length) {
    guarded(userData, [&](ZCExpatXMLParser& parser) { parser.CharacterData(text, length); });
}

void XMLCALL onStartCDATA(void* userData) {
    parserOf(userData).StartCDATA();
}

// The end of a section changes nothing: the flag set at its start stays with the element.
void XMLCALL onEndCDATA(void*) {}

void XMLCALL onXmlDecl(void* userData, const XML_Char* version, const XML_Char* encoding, int) {
    parserOf(userData).XmlDecl(version, encoding);
}

void XMLCALL onIgnored(void*, const XML_Char*, int) {}

/** Any encoding expat does not know reads byte for byte: each byte is the character of its value. */
int XMLCALL onUnknownEncoding(void*, const XML_Char*, XML_Encoding* info) {
    // A non-negative entry tells expat that the byte is a whole character, so no convert function
    // is needed. Byte 0xE9 becomes U+00E9 and reaches the handlers as the UTF-8 bytes C3 A9.
    for (int byte = 0; byte < 256; ++byte)
        info->map[byte] = byte;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// Expat passes names and values in turn, ended by a null name. The first pass adds up the room:
// id="7" and name="ab" need (2+1+4) + (4+2+4) = 17.
void addAttributes(CXMLElement& element, const char** attributes) {
    std::size_t room = 0;
    for (const char** pair = attributes; pair[0]; pair += 2)
        room += std::strlen(pair[0]) + std::strlen(pair[1]) + kAttribRecordOverhead;
    element.ReserveAttribs(room);
    for (const char** pair = attributes; pair[0]; pair += 2)
        element.AddAttrib(pair[0], pair[1]);
}

void normalise(std::string& text) {
    const std::size_t first = text.find_first_not_of(kTrimmed);
    // Text made up only of trimmed characters ends here, so the searches below always find a
    // character to keep.
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(text.find_last_not_of(kTrimmed) + 1);
    text.erase(0, first);
    // Tested after trimming, so " 'ABCD' " becomes ABCD, while "'ABC'" has only five bytes and
    // keeps its apostrophes.
    if (text.size() == kQuotedCodeLength && text.front() == '\'' && text.back() == '\'') {
        text.pop_back();
        text.erase(0, 1);
    }
}

} // namespace

ZCExpatXMLParser::ZCExpatXMLParser(CXMLElement& root) : fRoot(&root), fParser(XML_ParserCreate(nullptr)) {
    if (!fParser) throw std::bad_alloc();
    // Expat holds this address for the parser's whole life, so the object must not move; copying
    // is deleted in the class.
    XML_SetUserData(fParser, this);
    XML_SetElementHandler(fParser, onStart, onEnd);
    XML_SetCharacterDataHandler(fParser, onCharacters);
    XML_SetCdataSectionHandler(fParser, onStartCDATA, onEndCDATA);
    XML_SetXmlDeclHandler(fParser, onXmlDecl);
    XML_SetUnknownEncodingHandler(fParser, onUnknownEncoding, nullptr);
    // The non-expanding form: references to the document's own entities reach this handler
    // and add nothing, so nested entity definitions cannot blow up.
    XML_SetDefaultHandler(fParser, onIgnored);
    root.SetErrorCode(eXMLElementIncomplete);
}

ZCExpatXMLParser::~ZCExpatXMLParser() {
    XML_ParserFree(fParser);
}

// Pieces go in as non-final, so a document that breaks off is no error here; the caller sees it by
// `finished` staying false. The loop runs at least once, so even an empty buffer asks expat for
// its state.
int ZCExpatXMLParser::ParseBuffer(const void* bytes, std::size_t length, bool& finished) {
    const char* piece = static_cast<const char*>(bytes);
    int code = eNoErr;
    do {
        // XML_Parse takes an int length: 3,000,000,000 bytes go in as 2,147,483,647 and then
        // 852,516,353.
        const int pieceLength = int(std::min<std::size_t>(length, INT_MAX));
        if (XML_Parse(fParser, piece, pieceLength, XML_FALSE) != XML_STATUS_OK) {
            // A stopped parse also fails in XML_Parse, so the abort code is looked at first to
            // tell it from malformed XML.
            code = fAbortCode != eNoErr ? fAbortCode : int(eXMLParserFailed);
            break;
        }
        piece += pieceLength;
        length -= std::size_t(pieceLength);
    } while (length > 0);
    // Set on failure as well: stray content after the root's end tag gives an error code together
    // with `finished` true.
    finished = fFinished;
    return code;
}

void ZCExpatXMLParser::SetMaxDepth(uint32_t levels) {
    // The limit is applied before the cast, so a huge value such as 4,294,967,295 becomes 4096 and
    // not a negative depth.
    fMaxDepth = int32_t(std::min<uint32_t>(levels, kDeepestMaxDepth));
}

void ZCExpatXMLParser::StartElement(const char* name, const char** attributes) {
    if (!fCurrent) {
        fRoot->SetName(name);
        addAttributes(*fRoot, attributes);
        fRoot->SetParent(nullptr);
        fCurrent = fRoot;
        return;
    }
    // The root is not counted. With a maximum of 2, children and grandchildren are built at depths
    // 0 and 1; the next level finds depth 2 and returns, leaving fDepth at 3, which IsSkipped()
    // reports until its end tag takes it back to 2.
    const int32_t depth = fDepth++;
    if (depth >= fMaxDepth) return;
    auto* element = new CXMLElement(name, "");
    element->SetParent(fCurrent);
    auto& siblings = fCurrent->GetSubElements();
    if (siblings.capacity() < kFirstChildRoom) siblings.reserve(kFirstChildRoom);
    fCurrent->push_back(element);
    fCurrent = element;
    addAttributes(*element, attributes);
}

// Only a built element is closed, but the depth drops for skipped ones too. The decrement must
// come last, because IsSkipped() has to judge the element that is ending.
void ZCExpatXMLParser::EndElement() {
    if (!IsSkipped() && fCurrent) {
        fCurrent->SetErrorCode(eNoErr);
        normalise(fCurrent->GetText());
        CXMLElement* parent = fCurrent->GetParent();
        fCurrent->SetParent(nullptr);
        fCurrent = parent;
        if (!parent) fFinished = true;
    }
    --fDepth;
}

// Expat may deliver one text in several pieces. Leading white space is dropped only while nothing
// is stored: "\n ", " ab" and " c" give "ab c". Text after a child joins what came before it, so
// "<a>x<b/>y</a>" gives a the text "xy".
void ZCExpatXMLParser::CharacterData(const char* text, int length) {
    if (IsSkipped() || !fCurrent) return;
    std::string_view piece(text, std::size_t(length));
    std::string& current = fCurrent->GetText();
    if (current.empty()) {
        const std::size_t start = piece.find_first_not_of(kLeadingWhiteSpace);
        piece.remove_prefix(start == std::string_view::npos ? piece.size() : start);
    }
    current.append(piece);
}

void ZCExpatXMLParser::StartCDATA() {
    if (!IsSkipped() && fCurrent) fCurrent->SetCDATA(true);
}

void ZCExpatXMLParser::XmlDecl(const char* version, const char* encoding) {
    if (version) fVersion = version;
    if (encoding) fEncoding = encoding;
}

void ZCExpatXMLParser::Abort(int code) {
    // The first code is kept, since further events may still arrive and fail after the stop.
    if (fAbortCode == eNoErr) fAbortCode = code;
    // XML_FALSE makes the stop final: the parser cannot be resumed.
    XML_StopParser(fParser, XML_FALSE);
}

} // namespace qrQuarviV12_6_0_140::XML
