#pragma once
// A small tmpfs mounted at a folder for one test, filled until no byte is free and emptied
// again. Mounting needs root (CAP_SYS_ADMIN); whyNot() says what stopped it otherwise.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tonaro::testing {

class SmallFileSystem final {
public:
    SmallFileSystem(std::filesystem::path at, uint64_t megabytes) : at_(std::move(at)) {
        std::error_code ec;
        std::filesystem::create_directories(at_, ec);
        const std::string options = "size=" + std::to_string(megabytes) + "m,mode=0755";
        if (::mount("tonaro-test", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
            mounted_ = true;
            return;
        }
        whyNot_ = "no tmpfs can be mounted at " + at_.string() + ": " + std::strerror(errno) +
                  (::geteuid() != 0 ? " (the test does not run as root)" : "");
    }
    /** Unmounted lazily: a process that still has a file open there keeps it until it ends. */
    ~SmallFileSystem() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }

    /** Bytes that a write may still take; -1 when the file system cannot be asked. */
    int64_t freeBytes() const {
        struct statvfs info {};
        if (::statvfs(at_.c_str(), &info) != 0) return -1;
        return int64_t(info.f_bavail) * int64_t(info.f_frsize);
    }

    /** Writes a filler file until no byte is free; false when some are left. */
    bool fill() const {
        const int fd = ::open(fillerPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::vector<char> block(size_t(1) << 20, 'x');
        for (size_t size = block.size(); size > 0; size /= 2)
            while (::write(fd, block.data(), size) > 0) {
            }
        ::close(fd);
        return freeBytes() == 0;
    }
    /** Removes the filler: the space is free again. */
    void empty() const {
        std::error_code ec;
        std::filesystem::remove(fillerPath(), ec);
    }

private:
    std::filesystem::path fillerPath() const { return at_ / ".filler"; }

    std::filesystem::path at_;
    bool mounted_ = false;
    std::string whyNot_;
};

} // namespace tonaro::testing
