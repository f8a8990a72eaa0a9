#include "quarvilib/foundation/xml/ZCXMLFile.h"

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"

namespace qrQuarviV12_6_0_140 {

ZCXMLFile::ZCXMLFile(const FM::ZCStPath& path) : fPath(path), fRoot(path.GetBase().c_str(), "") {}

int ZCXMLFile::PathCode() const {
    if (fPath.IsUsable()) return eNoErr;
    return fPath.GetErrorCode() != eNoErr ? fPath.GetErrorCode() : eFMFileNotFound;
}

int ZCXMLFile::Read() {
    int code = CatchErrorCodes([this] {
        ThrowOnError(PathCode());
        if (!fPath.IsFile()) throw static_cast<int>(eFMFileNotFound);
        fRoot.Clear();
        return XML::CXMLTreeBuilder(fRoot).BuildFromFile(fPath);
    });
    SetErrorCode(code);
    return code;
}

int ZCXMLFile::Write() {
    int code = CatchErrorCodes([this] {
        ThrowOnError(PathCode());
        return XML::CXMLTreeBuilder(fRoot).WriteToDataFork(fPath);
    });
    SetErrorCode(code);
    return code;
}

} // namespace qrQuarviV12_6_0_140
