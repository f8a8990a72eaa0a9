#pragma once
// Builds an element tree from expat's events.

#include <cstddef>
#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"

struct XML_ParserStruct;

namespace qrQuarviV12_6_0_140::XML {

class CXMLElement;

/** Parses one document, piece by piece, into a root element: the first start tag names the
    root, later ones become its descendants down to the maximum depth (deeper content is
    skipped). Text is trimmed; a text of six characters between apostrophes loses them.
    References to entities declared in the document's own subset are not expanded. The root's
    error code is -6006 until its end tag is read. Used by one thread at a time. */
class ZCExpatXMLParser final {
public:
    /** Nesting levels below the root that are built unless SetMaxDepth says otherwise. */
    static constexpr int32_t kDefaultMaxDepth = 512;
    /** No parse builds deeper than this, so that the tree's recursive walks stay on the stack. */
    static constexpr int32_t kDeepestMaxDepth = 4096;

    explicit ZCExpatXMLParser(CXMLElement& root);
    ~ZCExpatXMLParser();
    ZCExpatXMLParser(const ZCExpatXMLParser&) = delete;
    ZCExpatXMLParser& operator=(const ZCExpatXMLParser&) = delete;

    /** The next piece of the document (never the final one): 0, -6001 for malformed XML, or
        -4001 when memory ran out. `finished` tells whether the root's end tag was read. */
    int ParseBuffer(const void* bytes, std::size_t length, bool& finished);
    /** Capped at kDeepestMaxDepth. */
    void SetMaxDepth(uint32_t levels);

    /** Of the document's XML declaration; empty without one. */
    const ZCFixedString<31>& GetVersion() const { return fVersion; }
    const ZCFixedString<31>& GetEncoding() const { return fEncoding; }

    // expat's events, in the roles of the handlers installed.
    void StartElement(const char* name, const char** attributes);
    void EndElement();
    void CharacterData(const char* text, int length);
    void StartCDATA();
    void XmlDecl(const char* version, const char* encoding);
    /** Stops the parse; ParseBuffer then answers `code`. */
    void Abort(int code);

private:
    bool IsSkipped() const { return fMaxDepth < fDepth; }

    ZCFixedString<31> fVersion;
    ZCFixedString<31> fEncoding;
    CXMLElement* fRoot;
    CXMLElement* fCurrent = nullptr;
    XML_ParserStruct* fParser;
    bool fFinished = false;
    int32_t fMaxDepth = kDefaultMaxDepth;
    int32_t fDepth = 0;
    int fAbortCode = 0;
};

} // namespace qrQuarviV12_6_0_140::XML
