#pragma once
// Reads that must not wait for what they read (a FIFO, a device, a huge file): what to put
// in their place, and a bound on them.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "tests/support/LoadScale.h"

namespace tonaro::testing {

/** Runs `read` on a thread of its own and answers whether it ended within ten seconds of an
    idle machine, stretched by the load; what it throws is thrown on. A read still blocked on one of the FIFOs
   then is freed by opening the FIFO's writing end, so that the case fails instead of hanging. */
inline bool readsWithoutBlocking(const std::function<void()>& read,
                                 const std::vector<std::filesystem::path>& fifos) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(scaledSeconds(10)) == std::future_status::ready) {
        done.get(); // what it threw fails the case
        return true;
    }
    for (const std::filesystem::path& fifo : fifos)
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    done.wait();
    return false;
}

/** Something that lies where a small regular file is read, and is none. */
struct NoSmallRegularFile {
    const char* what;
    const char* name; // a file name for it
    /** Puts it at the path; false when it could not. */
    std::function<bool(const std::filesystem::path&)> place;
};

/** A FIFO, a link to /dev/zero, and a file one byte longer than `maxBytes` (sparse: it takes
    no disk). */
inline std::vector<NoSmallRegularFile> noSmallRegularFiles(std::size_t maxBytes) {
    return {
        {"a FIFO", "Pipe", [](const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"a link to /dev/zero", "Zero",
         [](const std::filesystem::path& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
        {"a file longer than the limit", "Huge",
         [maxBytes](const std::filesystem::path& p) {
             const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
             const bool sized = fd >= 0 && ::ftruncate(fd, off_t(maxBytes) + 1) == 0;
             if (fd >= 0) ::close(fd);
             return sized;
         }},
    };
}

/** What lies where a user's file is read and is no regular file: a FIFO, a link to /dev/zero and
    a folder. */
inline std::vector<NoSmallRegularFile> noRegularFiles() {
    return {
        {"a FIFO", "Pipe", [](const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"a link to /dev/zero", "Zero",
         [](const std::filesystem::path& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
        {"a folder", "Folder", [](const std::filesystem::path& p) { return ::mkdir(p.c_str(), 0755) == 0; }},
    };
}

} // namespace tonaro::testing
