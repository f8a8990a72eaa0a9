#include "platform/SharedMemory.h"

#include <cerrno>

#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/file_mapping.hpp>
#include <boost/interprocess/mapped_region.hpp>
#include <sys/stat.h>

#include "platform/MappedRegionGuard.h"

namespace platform {

namespace ipc = boost::interprocess;

class MappedFile::Impl {
public:
    ipc::file_mapping file;
    ipc::mapped_region region;
    int guardSlot = -1;
};

namespace {

/** The errno value behind a mapping failure; EIO where the library gives none. */
int errnoOf(const ipc::interprocess_exception& failure) {
    const int native = failure.get_native_error();
    return native > 0 ? native : EIO;
}

} // namespace

std::unique_ptr<MappedFile> MappedFile::map(const std::filesystem::path& path, Access access,
                                            std::size_t size, int& error) {
    error = 0;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = errno;
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    const auto length = static_cast<std::size_t>(info.st_size);
    if (size == 0) size = length;
    if (size == 0 || size > length) {
        error = EINVAL;
        return nullptr;
    }
    const ipc::mode_t mode = access == Access::ReadOnly ? ipc::read_only : ipc::read_write;
    try {
        auto impl = std::make_unique<Impl>();
        impl->file = ipc::file_mapping(path.c_str(), mode);
        impl->region = ipc::mapped_region(impl->file, mode, 0, size);
        impl->guardSlot = MappedRegionGuard::add(impl->region.get_address(), impl->region.get_size(),
                                                 access == Access::ReadWrite);
        return std::unique_ptr<MappedFile>(new MappedFile(std::move(impl), access));
    } catch (const ipc::interprocess_exception& failure) {
        error = errnoOf(failure);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    return nullptr;
}

MappedFile::MappedFile(std::unique_ptr<Impl> impl, Access access)
    : impl_(std::move(impl)), address_(impl_->region.get_address()), size_(impl_->region.get_size()),
      access_(access) {}

MappedFile::~MappedFile() {
    // The region's pages (file or zero pages) go with the region; the guard forgets them first.
    MappedRegionGuard::remove(impl_->guardSlot);
}

bool MappedFile::truncated() const {
    return MappedRegionGuard::faulted(impl_->guardSlot);
}

bool MappedFile::flush() {
    if (access_ != Access::ReadWrite) return false;
    try {
        return impl_->region.flush(0, 0, false);
    } catch (const ipc::interprocess_exception&) {
        return false;
    }
}

} // namespace platform
