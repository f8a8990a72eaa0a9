#include "brimvale/base/FileService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "brimvale/base/FBufferedStream.h"
#include "brimvale/base/String.h"
#include "brimvale/base/TextFunctions.h"

namespace Brimvale {

namespace {

/** An open file descriptor read as a stream; the descriptor closes with the stream. */
class FileReadStream final : public FStream {
public:
    FileReadStream(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {}
    ~FileReadStream() override { ::close(descriptor_); }

    CmObject* clone() const override {
        const int copy = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        return copy >= 0 ? new FileReadStream(copy, path_) : nullptr;
    }
    void rewind() override { seek(0, kSeekSet); }
    int32_t readRaw(void* buffer, int32_t count) override {
        if (count <= 0) return 0;
        int32_t total = 0;
        while (total < count) {
            const ssize_t got = ::read(descriptor_, static_cast<char*>(buffer) + total, size_t(count - total));
            if (got <= 0) break;
            total += int32_t(got);
        }
        return total;
    }
    int32_t writeRaw(const void*, int32_t) override { return 0; }
    int64_t seek(int64_t offset, int32_t mode) override {
        const int whence = mode == kSeekCurrent ? SEEK_CUR : (mode == kSeekEnd ? SEEK_END : SEEK_SET);
        const off_t position = ::lseek(descriptor_, off_t(offset), whence);
        return position < 0 ? tell() : int64_t(position);
    }
    int64_t tell() override {
        const off_t position = ::lseek(descriptor_, 0, SEEK_CUR);
        return position < 0 ? 0 : int64_t(position);
    }
    BRIMVALE_STREAM_OVERLOADS

private:
    int descriptor_;
    std::string path_;
};

} // namespace

FStream* FileService::openRead(const char16_t* path) {
    if (path == nullptr || *path == 0) return nullptr;
    const std::string utf8 = toStdStringUtf8(String(path));
    if (utf8.empty()) return nullptr;
    const int descriptor = ::open(utf8.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return new FBufferedStream(new FileReadStream(descriptor, utf8), FBufferedStream::kFileBlockSize, 0, nullptr);
}

void FileService::close(FStream* stream) {
    if (stream != nullptr) stream->release();
}

} // namespace Brimvale
