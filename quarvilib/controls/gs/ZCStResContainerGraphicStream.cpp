#include "quarvilib/controls/gs/ZCStResContainerGraphicStream.h"

#include <filesystem>
#include <system_error>

#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {
int FolderError(const FM::ZCStPath& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder.c_str(), error) ? int(eNoErr) : int(eFMFileNotFound);
}
} // namespace

ZCStResContainerGraphicStream::ZCStResContainerGraphicStream(const FM::ZCStPath& folder,
                                                             ZCGraphicStreamEngineBase* engine)
    : m_Engine(engine), m_Folder(folder), m_ErrorCode(FolderError(folder)) {}

} // namespace qrQuarviV12_6_0_140::qrGS
