#include "quarvilib/params/presets/PresetFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FileSystemObjects.h"
#include "quarvilib/foundation/files/ZCStPath.h"

namespace qrQuarviV12_6_0_140::Preset {
namespace {

std::size_t gWriteLimit = std::string_view::npos;

int writeAll(int descriptor, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        std::size_t piece = content.size() - done;
        if (gWriteLimit != std::string_view::npos) {
            if (done >= gWriteLimit) return eFMWriteFailed;
            piece = std::min(piece, gWriteLimit - done);
        }
        const ssize_t written = ::write(descriptor, content.data() + done, piece);
        if (written < 0) {
            if (errno == EINTR) continue;
            return eFMWriteFailed;
        }
        done += std::size_t(written);
    }
    return eNoErr;
}

} // namespace

void SetPresetFileWriteLimitForTesting(std::size_t bytes) { gWriteLimit = bytes; }

int WritePresetFileReplacing(const FM::ZCStPath& path, std::string_view content) {
    if (!path.IsValidSelf()) return eFMIllegalPathRef;
    const FM::ZCStPath folder = path.GetParent();
    if (!folder.IsExist()) {
        const int created = FM::CreateFolder(folder);
        if (created != eNoErr) return created;
    }
    std::string temporary = platform::fs::tempFileTemplate(path.c_str());
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return eFMWriteFailed;
    int result = ::fchmod(descriptor, 0644) == 0 ? eNoErr : eFMWriteFailed;
    if (result == eNoErr) result = writeAll(descriptor, content);
    if (result == eNoErr && ::fdatasync(descriptor) != 0) result = eFMWriteFailed;
    if (::close(descriptor) != 0 && result == eNoErr) result = eFMWriteFailed;
    if (result == eNoErr && ::rename(temporary.c_str(), path.c_str()) != 0) result = eFMWriteFailed;
    if (result != eNoErr) ::unlink(temporary.c_str());
    return result;
}

} // namespace qrQuarviV12_6_0_140::Preset
