#include "quarvilib/foundation/resources/ZCStResCacheFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/errors/ConvertErrorPOSIX.h"
#include "quarvilib/foundation/files/FileSystemObjects.h"
#include "quarvilib/foundation/files/ZCStCachePath.h"
#include "quarvilib/foundation/files/ZCStFileCreate.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCStRes.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace qrQuarviV12_6_0_140::RM {
namespace {

constexpr FM::ZECreateFlags kCreateOrEmpty = 2;
constexpr FM::ZEPermitions kWrite = 1;

/** A name beside the cache file that no other writer in any process uses at the same time. */
FM::ZCStPath TemporaryBeside(const FM::ZCStPath& cacheFile) {
    static std::atomic<unsigned> written{0};
    FM::ZCStPath temporary(cacheFile);
    const std::string suffix = ".writing-" + std::to_string(getpid()) + "-" + std::to_string(written++);
    temporary.ExtendLeafName(suffix.c_str());
    return temporary;
}

} // namespace

ZCStResCacheFile::ZCStResCacheFile(ZTResContainerType* container, const ZCResKey& key) {
    FM::ZCStPath theoretical;
    fErrorCode = RM::GetPathToTheoreticalFile(container, key, theoretical);
    if (fErrorCode != eNoErr) return;
    fCachePath = FM::ZCStCachePath(theoretical);
    CheckAndWriteCacheFile(container, key);
}

ZCStResCacheFile::ZCStResCacheFile(ZTResContainerType* container, const FM::ZCStPath& cachePath,
                                   const ZCResKey& key)
    : fCachePath(cachePath) {
    CheckAndWriteCacheFile(container, key);
}

bool ZCStResCacheFile::DoesCacheFileExistAndUpToDate(ZTResContainerType* container, const ZCResKey& key) {
    if (!fCachePath.IsExist()) return false;
    int64_t resourceTime = 0;
    if (RM::GetModificationTime(container, key, resourceTime) != eNoErr) return false;
    FM::ZCStPath cacheFile(fCachePath);
    return cacheFile.GetFileLastWriteTime() > resourceTime;
}

int ZCStResCacheFile::CheckAndWriteCacheFile(ZTResContainerType* container, const ZCResKey& key) {
    if (DoesCacheFileExistAndUpToDate(container, key)) return eNoErr;
    ZCStRes resource(container, key);
    fErrorCode = resource.GetErrorCode();
    if (fErrorCode != eNoErr) return fErrorCode;
    Utils::ZCStMemObj bytes;
    fErrorCode = resource.CopyResourceToZCStMemObj(bytes);
    if (fErrorCode != eNoErr) return fErrorCode;
    fErrorCode = ReplaceCacheFile(bytes);
    return fErrorCode;
}

int ZCStResCacheFile::ReplaceCacheFile(const Utils::ZCStConstMemObj& bytes) {
    return CatchErrorCodes([&]() -> int {
        const FM::ZCStPath temporary = TemporaryBeside(fCachePath);
        int written = eNoErr;
        {
            FM::ZCStFileCreate file(temporary, kCreateOrEmpty, kWrite);
            if (!file.IsUsable()) return file.GetErrorCode();
            written = file.WriteFromZCStMemObj(bytes);
        }
        if (written == eNoErr && std::rename(temporary.c_str(), fCachePath.c_str()) != 0)
            written = ConvertErrorPOSIX(errno);
        if (written != eNoErr) FM::DeleteFileSystemObject(temporary);
        return written;
    });
}

} // namespace qrQuarviV12_6_0_140::RM
