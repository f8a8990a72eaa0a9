#pragma once
// The one entry point from XML text, buffers and files to element trees, and back.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "quarvilib/foundation/files/OpenFileRefs.h"

namespace qrQuarviV12_6_0_140 {
class ZCFixedStringBase;
namespace Utils {
class ZCStConstMemObj;
class ZCStMemObj;
} // namespace Utils
namespace FM {
class ZCStPath;
} // namespace FM
} // namespace qrQuarviV12_6_0_140

namespace qrQuarviV12_6_0_140::XML {

class CXMLElement;
class ZCExpatXMLParser;

/** Parses one document into a caller's root element and writes the tree back with the
    document's XML declaration in front. The root's error code is -6006 until the document's
    end tag is read, which is how a truncated document shows; a second document after it fails
    (-6001). Every operation answers a framework code (0 = success) and throws nothing. Used by
    one thread at a time. */
class CXMLTreeBuilder final {
public:
    using CallBack = void (*)(void* userData);
    /** Pieces of the parse with idle calls. */
    static constexpr std::size_t kIdlePieceSize = 1024;

    /** The root takes the document element; its error code becomes -6006. */
    explicit CXMLTreeBuilder(CXMLElement& root);
    ~CXMLTreeBuilder();
    CXMLTreeBuilder(const CXMLTreeBuilder&) = delete;
    CXMLTreeBuilder& operator=(const CXMLTreeBuilder&) = delete;

    /** Nesting levels below the root that are built (512 unless set; at most 4096). */
    void SetParseLevel(uint32_t levels);
    /** Called between the pieces of BuildFromSingleBufferWithIdle. */
    void SetIdleCallBack(CallBack callBack, void* userData);

    // Parsing.

    /** The next piece of the document: 0 or -6001; `finished` once the root's end tag was read. */
    int BuildFromBuffer(const void* bytes, std::size_t length, bool& finished);
    /** The whole document in pieces of kIdlePieceSize bytes, the idle call after each good one. */
    int BuildFromSingleBufferWithIdle(const void* bytes, std::size_t length);
    /** The whole document in one piece; -4003 for null bytes or fewer than 4. */
    int BuildFromSingleBuffer(const void* bytes, std::size_t length);
    /** 0 without parsing for an empty buffer. */
    int BuildFromZCStMemObj(const Utils::ZCStConstMemObj& buffer);
    /** -1002 for a missing file, -1039 for an empty one, the file layer's code when it cannot
        be read (-1011 when the file was cut short while it was read), else the parse's code. */
    int BuildFromFile(const FM::ZCStPath& path);

    // Writing.

    /** Appends "<?xml version=".." encoding=".."?>" and a line feed, naming what the document
        declared; false, appending nothing, when it declared neither. */
    bool FormatXMLDecl(ZCFixedStringBase& out) const;
    /** Replaces `out` with the declaration and the indented tree. */
    int WriteToString(std::string& out) const;
    int WriteToZCStMemObj(Utils::ZCStMemObj& out) const;
    /** Writes the text at the file's cursor; the first write error is the result. */
    int AppendToOpenFile(FM::ZTOpenFileType file) const;
    /** Creates (or empties) the file, with its missing parent folders, and writes the text. */
    int WriteToDataFork(const FM::ZCStPath& path) const;

    /** For tests: called by BuildFromFile once the file is open and before its bytes are read. */
    void SetFileOpenedCallBackForTesting(CallBack callBack, void* userData);

private:
    CXMLElement& fRoot;
    std::unique_ptr<ZCExpatXMLParser> fParser;
    CallBack fIdleCallBack = nullptr;
    void* fIdleUserData = nullptr;
    CallBack fFileOpenedCallBack = nullptr;
    void* fFileOpenedUserData = nullptr;
};

} // namespace qrQuarviV12_6_0_140::XML
