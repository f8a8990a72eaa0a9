#pragma once
// Shared parts of the fuzz harnesses: a temporary home made once per process (in memory when
// the system has a memory file system; removed at exit), and the input written to a file there
// for the readers that take a path. No presenter is installed, so a refusal's popup goes to the
// model's silent one and builds no views.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "Sonnery/Sound/SNSound.h"
#include "platform/Dispatch.h"
#include "platform/NamedException.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"

namespace tonaro::fuzz {

/** Where the temporary home goes: memory (/dev/shm) when there is one, so that the input
    files written for every run cost no disk work; else the temporary folder. */
inline std::filesystem::path homeParent() {
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0) return memory;
    return std::filesystem::temp_directory_path();
}

/** The process's temporary TONARO_HOME, created on first use. */
inline const std::filesystem::path& home() {
    static const std::filesystem::path path = [] {
        std::string pattern = (homeParent() / "tonaro-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        ::setenv("TONARO_HOME", pattern.c_str(), 1);
        platform::resetAppHomeForTesting();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(home(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return path;
}

/** The home's Documents folder with a Songs folder in it: the Wi-Fi server's document root. */
inline const std::filesystem::path& documentsRoot() {
    static const std::filesystem::path root = [] {
        const auto folder = home() / "Documents";
        std::filesystem::create_directories(folder / "Songs");
        return folder;
    }();
    return root;
}

/** Writes the input to `folder`/`name` (the folder created) and answers the path. */
inline std::filesystem::path writeInput(const uint8_t* data, size_t size, const std::filesystem::path& folder,
                                        const std::string& name) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}


/** Lets the work an input queued run before the next input: the main queue's due tasks, and
    every global queue up to a task queued behind the others. What an input allocates is then
    freed within its run, so that libFuzzer's leak check, which scans the whole heap after
    every input that leaves allocations behind, stays for real leaks. */
inline void settleQueues() {
    using platform::QueuePriority;
    platform::MainLoop::drain();
    constexpr QueuePriority kPriorities[] = {QueuePriority::High, QueuePriority::Default, QueuePriority::Low,
                                             QueuePriority::Background};
    std::promise<void> reached[std::size(kPriorities)];
    for (size_t i = 0; i < std::size(kPriorities); ++i)
        platform::DispatchQueue::global(kPriorities[i]).async([&done = reached[i]] { done.set_value(); });
    for (auto& done : reached) done.get_future().wait();
    platform::MainLoop::drain();
}

/** Loads a sound's data as playing it would, then lets it go. */
inline void loadAndUnload(SNSound& sound) {
    try {
        sound.load();
    } catch (const platform::NamedException&) {
    }
    sound.unload();
}

} // namespace tonaro::fuzz
