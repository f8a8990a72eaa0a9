/*
 * Maps regular files through Boost.Interprocess, and opens named shared memory and semaphores
 * through POSIX calls. The static factories check their arguments, acquire the resource and only
 * then build the object that owns it; a failure gives nullptr and an errno value in `error`, which
 * is 0 after success. Mapped files are also registered with MappedRegionGuard, which later answers
 * whether the file was cut short. Shared memory and semaphores use the same name check and the
 * same "/tonaro." prefix, and their names outlive the objects here until remove() is called.
 */
#include "platform/SharedMemory.h"

#include <cerrno>

#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/file_mapping.hpp>
#include <boost/interprocess/mapped_region.hpp>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/MappedRegionGuard.h"

namespace platform {

namespace ipc = boost::interprocess;

class MappedFile::Impl {
public:
    ipc::file_mapping file;
    ipc::mapped_region region;
    // The key MappedRegionGuard::add() returned; truncated() and the destructor ask the guard with
    // it.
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
    // For a 4096-byte file, size 0 maps 4096 bytes and size 5000 fails with EINVAL. An empty file
    // leaves size at 0 and fails too, as a mapping cannot have zero length.
    if (size == 0) size = length;
    if (size == 0 || size > length) {
        error = EINVAL;
        return nullptr;
    }
    const ipc::mode_t mode = access == Access::ReadOnly ? ipc::read_only : ipc::read_write;
    // Boost reports failures by throwing; they are turned into errno values here so that the
    // caller sees no exception from it.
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

// impl_ is declared before address_ and size_, so it is set when they read from it. They must use
// impl_, because the parameter has been moved from by then.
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
        // Offset 0 with 0 bytes means the whole region, and false asks for a synchronous write, so
        // the call returns after the pages are written.
        return impl_->region.flush(0, 0, false);
    } catch (const ipc::interprocess_exception&) {
        return false;
    }
}

} // namespace platform

// Named shared memory and semaphores.


namespace platform {

namespace {

bool validObjectName(const std::string& name) {
    // The longest name, 239 characters, becomes 247 with the prefix. That leaves room under
    // Linux's 255-character limit for file names, even with the "sem." that glibc adds for
    // semaphores.
    return !name.empty() && name.find('/') == std::string::npos && name.size() < 240;
}

} // namespace

std::string SharedMemoryObject::systemName(const std::string& name) {
    return "/tonaro." + name;
}

SharedMemoryObject::SharedMemoryObject(std::string name, int descriptor, void* address, std::size_t size)
    : name_(std::move(name)), descriptor_(descriptor), address_(address), size_(size) {}

SharedMemoryObject::~SharedMemoryObject() {
    if (address_ != nullptr) ::munmap(address_, size_);
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::unique_ptr<SharedMemoryObject> SharedMemoryObject::open(const std::string& name, Mode mode, std::size_t size,
                                                             unsigned permissions, int& error) {
    error = 0;
    if (!validObjectName(name) || (mode == Mode::CreateExclusive && size == 0)) {
        error = EINVAL;
        return nullptr;
    }
    const std::string system = systemName(name);
    const bool create = mode == Mode::CreateExclusive;
    const int descriptor = ::shm_open(system.c_str(), create ? (O_RDWR | O_CREAT | O_EXCL) : O_RDWR,
                                      static_cast<mode_t>(permissions));
    if (descriptor < 0) {
        error = errno;
        return nullptr;
    }
    // `code` is passed by value, so errno is read before close() or shm_unlink() can change it.
    // The name is removed only if this call created it; an object that was merely opened stays.
    const auto fail = [&](int code) -> std::unique_ptr<SharedMemoryObject> {
        ::close(descriptor);
        if (create) ::shm_unlink(system.c_str());
        error = code;
        return nullptr;
    };
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return fail(errno);
    if (create) {
        // The mode given to shm_open passes the process's umask; the object gets exactly these bits.
        if (::fchmod(descriptor, static_cast<mode_t>(permissions)) != 0) return fail(errno);
        // A new object has length 0; extending it fills it with zeros and must precede the
        // mapping, since touching pages beyond the end raises SIGBUS.
        if (::ftruncate(descriptor, static_cast<off_t>(size)) != 0) return fail(errno);
    } else {
        // `info` was read before this branch, so owner and length come from the opened descriptor
        // itself. With an 8192-byte object, size 0 maps 8192 bytes, 4096 maps the first 4096, and
        // 10000 fails with EINVAL.
        if (info.st_uid != ::geteuid()) return fail(EPERM);
        if (size == 0) size = static_cast<std::size_t>(info.st_size);
        if (size == 0 || static_cast<std::size_t>(info.st_size) < size) return fail(EINVAL);
    }
    void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (address == MAP_FAILED) return fail(errno);
    // The new object owns descriptor and mapping. The descriptor stays open because permissions()
    // queries it.
    return std::unique_ptr<SharedMemoryObject>(new SharedMemoryObject(name, descriptor, address, size));
}

bool SharedMemoryObject::remove(const std::string& name) {
    // Only the name goes: existing mappings keep working until they are unmapped.
    return validObjectName(name) && ::shm_unlink(systemName(name).c_str()) == 0;
}

unsigned SharedMemoryObject::permissions() const {
    struct stat info {};
    // The mask drops the file type bits and keeps the permission bits; 0 is also the answer when
    // the query fails.
    return ::fstat(descriptor_, &info) == 0 ? static_cast<unsigned>(info.st_mode & 07777) : 0;
}

std::unique_ptr<NamedSemaphore> NamedSemaphore::openOrCreate(const std::string& name, unsigned initialCount,
                                                             unsigned permissions, int& error) {
    error = 0;
    if (!validObjectName(name)) {
        error = EINVAL;
        return nullptr;
    }
    // Without O_EXCL an existing semaphore is opened as it is: its count and permissions stay, and
    // the arguments count only when it is created.
    sem_t* semaphore = ::sem_open(SharedMemoryObject::systemName(name).c_str(), O_CREAT,
                                  static_cast<mode_t>(permissions), initialCount);
    if (semaphore == SEM_FAILED) {
        error = errno;
        return nullptr;
    }
    return std::unique_ptr<NamedSemaphore>(new NamedSemaphore(semaphore));
}

bool NamedSemaphore::remove(const std::string& name) {
    return validObjectName(name) && ::sem_unlink(SharedMemoryObject::systemName(name).c_str()) == 0;
}

NamedSemaphore::~NamedSemaphore() {
    ::sem_close(static_cast<sem_t*>(semaphore_));
}

int NamedSemaphore::wait() {
    // A signal handler can interrupt the wait with EINTR; the wait then starts again, so 0 means
    // the count really was taken.
    while (::sem_wait(static_cast<sem_t*>(semaphore_)) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

void NamedSemaphore::post() {
    ::sem_post(static_cast<sem_t*>(semaphore_));
}

} // namespace platform
