/*
 * Turns path references into file URL values and back. The URL object stores the plain file-system
 * text; percent-encoding happens only when GetString builds the printable form, so the way back
 * needs no decoding.
 */
#include "quarvilib/foundation/files/PathURLs.h"

#include <cctype>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/PathRefs.h"
#include "quarvilib/foundation/files/ZTPathType.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

constexpr std::size_t kMaxFileSystemText = 1023;

bool keptInURL(unsigned char c) {
    return std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

std::string DummyCFURLRef::GetString() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Taken as unsigned so that bytes above 127 are valid for isalnum and index kHex correctly. A
    // space, 0x20, becomes "%20".
    for (const unsigned char c : fPath) {
        if (keptInURL(c)) {
            url += char(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    if (fIsFolder && (url.empty() || url.back() != '/')) url += '/';
    return url;
}

int32_t _CreateCFURLFromPathRef(const ZTPathType* ref, DummyCFURLRef& url) {
    if (!IsValid(ref)) return eFMIllegalPathRef;
    try {
        // The folder flag is read from disk now and does not follow later changes.
        url = DummyCFURLRef(ref->path.native(), IsFolder(ref));
        return eNoErr;
    } catch (...) {
        return eFMFileNotFound;
    }
}

int32_t _CreatePathRefFromCFURL(const DummyCFURLRef* url, ZTPathType*& out) {
    out = nullptr;
    // Longer text is refused here because CreatePathRefFromString would silently cut it and name
    // another path.
    if (!url || url->FileSystemRepresentation().empty() ||
        url->FileSystemRepresentation().size() > kMaxFileSystemText)
        return eGenericErr;
    return CreatePathRefFromString(url->FileSystemRepresentation().c_str(), out, true);
}

} // namespace qrQuarviV12_6_0_140::FM
