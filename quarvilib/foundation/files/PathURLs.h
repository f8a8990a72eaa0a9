#pragma once
// The bridge between paths and file URLs.

#include <cstdint>
#include <string>

namespace qrQuarviV12_6_0_140::FM {

struct ZTPathType;

/** A file URL as a value: the file-system text it names and whether it names a folder. */
class DummyCFURLRef {
public:
    DummyCFURLRef() = default;
    DummyCFURLRef(std::string fileSystemPath, bool isFolder)
        : fPath(std::move(fileSystemPath)), fIsFolder(isFolder) {}

    /** The file-system text; empty for no URL. */
    const std::string& FileSystemRepresentation() const { return fPath; }
    bool IsFolder() const { return fIsFolder; }
    /** "file://" and the text, bytes outside the unreserved set percent-encoded; a folder's
        URL ends in "/". */
    std::string GetString() const;

private:
    std::string fPath;
    bool fIsFolder = false;
};

/** Not supported here. */
struct DummyFSRef {};

/** -1012 for an invalid reference; otherwise the URL, flagged as a folder when it is one. */
int32_t _CreateCFURLFromPathRef(const ZTPathType* ref, DummyCFURLRef& url);
/** -1 for no URL or a text longer than 1023 bytes; else CreatePathRefFromString of its text. */
int32_t _CreatePathRefFromCFURL(const DummyCFURLRef* url, ZTPathType*& out);

} // namespace qrQuarviV12_6_0_140::FM
