/*
 * Feeds XML bytes from memory or from a file to one parser that fills the caller's root element,
 * and turns that tree back into text. The file and memory-object readers narrow down to
 * BuildFromBuffer, while the idle variant drives the parser itself in small pieces. The writers
 * all start from WriteToString, so memory objects, open files and new files receive the same text.
 * One parser serves the builder for its whole life, and the version and encoding it has seen end
 * up in the written declaration.
 */
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"

#include <algorithm>
#include <sstream>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/files/ZCStFileCreate.h"
#include "quarvilib/foundation/files/ZCStFileReadMemObj.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/ZCExpatXMLParser.h"

namespace qrQuarviV12_6_0_140::XML {

namespace {

/** The code of a file that holds no bytes (it has no name). */
constexpr int kEmptyFile = -1039;
/** The shortest buffer BuildFromSingleBuffer parses. */
constexpr std::size_t kShortestDocument = 4;
/** The declaration is composed in a fixed string of this capacity. */
using DeclarationText = ZCFixedString<63>;
/** The create flag that empties an existing file, and read-write permission. */
constexpr FM::ZECreateFlags kCreateOrTruncate = 2;
constexpr FM::ZEPermitions kReadWrite = 2;
constexpr uint16_t kNewFileMode = 0644;

} // namespace

// The builder keeps a reference to the root and does not own it, so the root must outlive the
// builder.
CXMLTreeBuilder::CXMLTreeBuilder(CXMLElement& root)
    : fRoot(root), fParser(std::make_unique<ZCExpatXMLParser>(root)) {}

// Defined here because the header only forward-declares the parser class, and unique_ptr needs the
// complete type to delete it.
CXMLTreeBuilder::~CXMLTreeBuilder() = default;

void CXMLTreeBuilder::SetParseLevel(uint32_t levels) {
    fParser->SetMaxDepth(levels);
}

// The userData pointer is handed back as it came, so it must stay valid while the callback can
// run. A null callBack switches the calls off.
void CXMLTreeBuilder::SetIdleCallBack(CallBack callBack, void* userData) {
    fIdleCallBack = callBack;
    fIdleUserData = userData;
}

void CXMLTreeBuilder::SetFileOpenedCallBackForTesting(CallBack callBack, void* userData) {
    fFileOpenedCallBack = callBack;
    fFileOpenedUserData = userData;
}

int CXMLTreeBuilder::BuildFromBuffer(const void* bytes, std::size_t length, bool& finished) {
    return CatchErrorCodes([&] {
        // Null is accepted together with length 0, so an empty piece may be passed on.
        if (!bytes && length > 0) return int(eMemNullPointer);
        return fParser->ParseBuffer(bytes, length, finished);
    });
}

int CXMLTreeBuilder::BuildFromSingleBufferWithIdle(const void* bytes, std::size_t length) {
    return CatchErrorCodes([&] {
        if (!bytes && length > 0) return int(eMemNullPointer);
        const char* piece = static_cast<const char*>(bytes);
        for (std::size_t done = 0; done < length;) {
            // The minimum keeps the last piece inside the buffer: 2500 bytes are parsed as 1024,
            // 1024 and 452.
            const std::size_t pieceLength = std::min(kIdlePieceSize, length - done);
            bool finished = false;
            // A failing piece leaves the loop here as an exception that CatchErrorCodes turns into
            // the result, so neither the callback nor the remaining pieces follow it.
            ThrowOnError(fParser->ParseBuffer(piece + done, pieceLength, finished));
            done += pieceLength;
            if (fIdleCallBack) fIdleCallBack(fIdleUserData);
        }
        return int(eNoErr);
    });
}

int CXMLTreeBuilder::BuildFromSingleBuffer(const void* bytes, std::size_t length) {
    if (!bytes || length < kShortestDocument) return eMemNullPointer;
    // The flag is dropped, so 0 does not prove that the document was complete; the root's error
    // code tells that.
    bool finished = false;
    return BuildFromBuffer(bytes, length, finished);
}

int CXMLTreeBuilder::BuildFromZCStMemObj(const Utils::ZCStConstMemObj& buffer) {
    // An empty buffer has to be caught here, because BuildFromSingleBuffer would answer
    // eMemNullPointer for it.
    if (buffer.Empty()) return eNoErr;
    return BuildFromSingleBuffer(buffer.GetPtr(), std::size_t(buffer.GetPtrSize()));
}

int CXMLTreeBuilder::BuildFromFile(const FM::ZCStPath& path) {
    return CatchErrorCodes([&] {
        if (!path.IsExist()) return int(eFMFileNotFound);
        FM::ZCStPath sized(path);
        // Taken before the file is opened, as the reference for the short-read check below.
        const uint64_t size = sized.GetFileSize();
        // BuildFromZCStMemObj counts an empty buffer as success, so an empty file is turned away
        // here with its own code.
        if (size == 0) return kEmptyFile;
        const FM::ZCStFileReadMemObj buffer(path);
        ThrowOnError(buffer.GetErrorCode());
        if (fFileOpenedCallBack) fFileOpenedCallBack(fFileOpenedUserData);
        // A file cut short since its size was read is not taken for a truncated document.
        if (buffer.GetPtrSize() < size) return int(eFMReadFailed);
        const int code = BuildFromZCStMemObj(buffer);
        // The buffer is asked again after the parse and its code wins, so that a read failure is
        // not reported as bad XML.
        if (!buffer.IsValidSelf()) return int(buffer.GetErrorCode());
        return code;
    });
}

bool CXMLTreeBuilder::FormatXMLDecl(ZCFixedStringBase& out) const {
    const auto& version = fParser->GetVersion();
    const auto& encoding = fParser->GetEncoding();
    if (version.empty() && encoding.empty()) return false;
    out << "<?xml";
    if (!version.empty()) out << " version=\"" << version << "\"";
    if (!encoding.empty()) out << " encoding=\"" << encoding << "\"";
    out << "?>\n";
    return true;
}

int CXMLTreeBuilder::WriteToString(std::string& out) const {
    return CatchErrorCodes([&] {
        std::ostringstream text;
        DeclarationText declaration;
        if (FormatXMLDecl(declaration)) text << declaration;
        text << fRoot;
        // Assigned last, so `out` keeps its old text when composing fails.
        out = std::move(text).str();
        return int(eNoErr);
    });
}

int CXMLTreeBuilder::WriteToZCStMemObj(Utils::ZCStMemObj& out) const {
    return CatchErrorCodes([&] {
        std::string text;
        ThrowOnError(WriteToString(text));
        return out.Assign(text.data(), text.size());
    });
}

int CXMLTreeBuilder::AppendToOpenFile(FM::ZTOpenFileType file) const {
    return CatchErrorCodes([&] {
        std::string text;
        ThrowOnError(WriteToString(text));
        // One write may take fewer bytes than offered, so the loop goes on from the first byte not
        // yet written.
        for (std::size_t done = 0; done < text.size();) {
            uint64_t written = 0;
            ThrowOnError(FM::WriteToFile(file, text.data() + done, text.size() - done, written));
            // A write that succeeds without taking a byte would repeat forever, so it counts as a
            // failure.
            if (written == 0) return int(eFMWriteFailed);
            done += std::size_t(written);
        }
        return int(eNoErr);
    });
}

int CXMLTreeBuilder::WriteToDataFork(const FM::ZCStPath& path) const {
    return CatchErrorCodes([&] {
        FM::ZCStFileCreate file(path, kCreateOrTruncate, kReadWrite, kNewFileMode);
        // An unusable file may carry no error code; the fallback keeps that from being answered as
        // success.
        if (!file.IsUsable())
            return int(file.GetErrorCode() != eNoErr ? file.GetErrorCode() : eFMCreateFailed);
        return AppendToOpenFile(file.GetFileRef());
    });
}

} // namespace qrQuarviV12_6_0_140::XML
