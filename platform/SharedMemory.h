#pragma once
// Memory shared with the file system and between processes: files mapped into memory, read-only
// or read-write, and named shared-memory objects and semaphores.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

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

namespace platform {

/** A named POSIX shared-memory object, mapped read-write from offset 0. Names are plain words
    without "/"; the system object is "/tonaro." followed by the name. Nothing here throws. */
class SharedMemoryObject final {
public:
    enum class Mode {
        CreateExclusive, // fails with EEXIST when the name is taken
        OpenExisting,    // fails unless the object exists, belongs to this user and holds `size` bytes
    };

    /** Creates the object of `size` bytes (zero-filled) with exactly `permissions`, or opens an
        existing one without changing its size; maps `size` bytes (its whole length when 0 on
        opening). nullptr on failure with the errno value in `error` (EPERM for a foreign owner,
        EINVAL for a too short object or a bad name). */
    static std::unique_ptr<SharedMemoryObject> open(const std::string& name, Mode mode, std::size_t size,
                                                    unsigned permissions, int& error);
    /** Deletes the named object from the system; true when it was there. */
    static bool remove(const std::string& name);
    /** The system's name of the object: "/tonaro." + name. */
    static std::string systemName(const std::string& name);

    ~SharedMemoryObject();
    SharedMemoryObject(const SharedMemoryObject&) = delete;
    SharedMemoryObject& operator=(const SharedMemoryObject&) = delete;

    void* address() const { return address_; }
    std::size_t size() const { return size_; }
    const std::string& name() const { return name_; }
    /** The permission bits the object has in the system. */
    unsigned permissions() const;

private:
    SharedMemoryObject(std::string name, int descriptor, void* address, std::size_t size);
    std::string name_;
    int descriptor_ = -1;
    void* address_ = nullptr;
    std::size_t size_ = 0;
};

/** A named POSIX semaphore ("/tonaro." + name), opened or created with a count and permissions. */
class NamedSemaphore final {
public:
    /** nullptr on failure with the errno value in `error`. */
    static std::unique_ptr<NamedSemaphore> openOrCreate(const std::string& name, unsigned initialCount,
                                                        unsigned permissions, int& error);
    static bool remove(const std::string& name);
    ~NamedSemaphore(); // closes; the semaphore stays in the system
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    /** 0, or the errno value of a failing wait. */
    int wait();
    void post();

private:
    explicit NamedSemaphore(void* semaphore) : semaphore_(semaphore) {}
    void* semaphore_;
};

} // namespace platform
