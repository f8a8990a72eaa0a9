/*
 * Loads a whole file into the inherited ptr_ and size_, by read() below kMapFromBytes and by a
 * memory map from there on. The constructor does all the work and leaves a code on failure.
 * fMapping is set only for mapped files, and the destructor and IsValidSelf use that to tell the
 * two cases apart.
 */
#include "quarvilib/foundation/files/ZCStFileReadMemObj.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "platform/SharedMemory.h"
#include "quarvilib/foundation/errors/ConvertErrorPOSIX.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/ZTPtr.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

/** The code of a file that holds no bytes. */
constexpr int32_t kEmptyFile = -1039;

// An errno that converts to 0 still has to count as a failure.
int32_t codeOf(int error) {
    const int32_t code = ConvertErrorPOSIX(error);
    return code == eNoErr ? eGenericErr : code;
}

} // namespace

ZCStFileReadMemObj::ZCStFileReadMemObj(const ZCStPath& path) {
    if (!path.IsExist()) {
        fErrorCode = eFMFileNotFound;
        return;
    }
    const platform::fs::ReadableFile file(GetNativeText(path.GetPathRef()));
    if (!file) {
        fErrorCode = file.refusal() == platform::fs::ReadableFile::Refusal::NotRegular ? eFMIsNotAFile
                                                                                       : codeOf(file.error());
        return;
    }
    if (file.size() == 0)
        fErrorCode = kEmptyFile;
    else if (uint64_t(file.size()) < kMapFromBytes)
        ReadSmallFile(file.fd(), uint64_t(file.size()));
    // Only files to be mapped get past here: 65535 bytes were read above, 65536 go on.
    if (fErrorCode != eNoErr || ptr_) return;

    int error = 0;
    fMapping = platform::MappedFile::map(file.descriptorPath(), platform::MappedFile::Access::ReadOnly, 0, error);
    if (!fMapping) {
        // mmap gives EINVAL for a length of 0, so a file emptied since the size check is reported
        // as empty.
        fErrorCode = error == EINVAL ? kEmptyFile : codeOf(error);
        return;
    }
    ptr_ = fMapping->address();
    size_ = fMapping->size();
}

ZCStFileReadMemObj::~ZCStFileReadMemObj() {
    if (fMapping) ptr_ = nullptr; // the mapping's pages are not the heap's
}

bool ZCStFileReadMemObj::IsValidSelf() const {
    if (fMapping && fMapping->truncated()) {
        fErrorCode = eFMReadFailed;
        return false;
    }
    return true;
}

void ZCStFileReadMemObj::ReadSmallFile(int fd, uint64_t size) {
    void* block = Utils::NewZTPtr(std::size_t(size));
    if (!block) {
        fErrorCode = eMemNewFailed;
        return;
    }
    uint64_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, static_cast<char*>(block) + got, std::size_t(size - got));
        // A signal interrupted the read before it gave any bytes, so the same request is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += uint64_t(n);
    }
    if (got == 0) {
        Utils::DisposeZTPtr(block);
        fErrorCode = eFMReadFailed;
        return;
    }
    ptr_ = block;
    size_ = got; // a file cut short meanwhile gives what it still held
}

} // namespace qrQuarviV12_6_0_140::FM
