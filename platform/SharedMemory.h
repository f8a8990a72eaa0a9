#pragma once
// Memory shared with the file system: files mapped into memory, read-only or read-write.

#include <cstddef>
#include <filesystem>
#include <memory>

namespace platform {

/** A file mapped into memory from offset 0. A mapped file that another writer cuts short
    while it is mapped reads as zero bytes beyond its new end instead of stopping the process
    (SIGBUS); truncated() then says so. Nothing here throws. */
class MappedFile final {
public:
    enum class Access { ReadOnly, ReadWrite };

    /** Maps `size` bytes of an existing file, or its whole length when `size` is 0; the file
        must be at least `size` bytes long and not empty. nullptr on failure, with the errno
        value in `error` (ENOENT, EACCES, EINVAL for an empty or too short file...). */
    static std::unique_ptr<MappedFile> map(const std::filesystem::path& path, Access access, std::size_t size,
                                           int& error);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    void* address() const { return address_; }
    std::size_t size() const { return size_; }
    Access access() const { return access_; }
    /** True once a read or write found pages beyond the file's end: those bytes are zeros
        that never reach the file. */
    bool truncated() const;
    /** Writes the changed pages to the file now (read-write mappings); false on failure. */
    bool flush();

    class Impl;

private:
    MappedFile(std::unique_ptr<Impl> impl, Access access);
    std::unique_ptr<Impl> impl_;
    void* address_ = nullptr;
    std::size_t size_ = 0;
    Access access_;
};

} // namespace platform
