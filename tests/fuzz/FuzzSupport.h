#pragma once
// Shared parts of the fuzz harnesses: a temporary home made once per process (in memory when
// the system has a memory file system; removed at exit, and by a later run when the process
// ended without exit handlers), and the input written to a file there for the readers that
// take a path, in a folder emptied for each input. No presenter is installed, so a refusal's
// popup goes to the model's silent one and builds no views.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <future>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include <signal.h>
#include <unistd.h>

// The allocation hooks of the address sanitizer's runtime, where the build has them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && __has_include(<sanitizer/allocator_interface.h>)
#define TONARO_FUZZ_HEAP_HOOKS 1
#endif
#elif defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/allocator_interface.h>)
#define TONARO_FUZZ_HEAP_HOOKS 1
#endif
#if TONARO_FUZZ_HEAP_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Dispatch.h"
#include "platform/NamedException.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"

namespace tonaro::fuzz {

/** Where the temporary home goes: TONARO_FUZZ_HOME_PARENT when set; else memory (/dev/shm)
    when there is one, so that the input files written for every run cost no disk work; else
    the temporary folder. */
inline std::filesystem::path homeParent() {
    if (const char* chosen = std::getenv("TONARO_FUZZ_HOME_PARENT"); chosen && *chosen) return chosen;
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0) return memory;
    return std::filesystem::temp_directory_path();
}

/** The homes' names: the prefix, the owning process's id, a dash and mkdtemp's letters. */
inline constexpr std::string_view kHomePrefix = "tonaro-fuzz-";

/** The process that made a home, from its name; 0 for another name. */
inline pid_t homeOwner(const std::string& name) {
    if (name.compare(0, kHomePrefix.size(), kHomePrefix) != 0) return 0;
    const char* digits = name.c_str() + kHomePrefix.size();
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '-' || pid <= 0) return 0;
    return pid_t(pid);
}

/** Removes the homes in `parent` whose process has ended: a run that libFuzzer ended on a
    finding or a timeout leaves its home behind. Live processes' homes stay. */
inline void removeHomesOfEndedRuns(const std::filesystem::path& parent) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
        const pid_t owner = homeOwner(entry.path().filename().string());
        if (owner == 0 || owner == ::getpid()) continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        std::filesystem::remove_all(entry.path(), removeError);
    }
}

/** The process's temporary TONARO_HOME, created on first use and removed at exit. The path
    is never destroyed, so the exit handler still has it after the statics have gone. */
inline const std::filesystem::path& home() {
    static const std::filesystem::path* const path = [] {
        const std::filesystem::path parent = homeParent();
        removeHomesOfEndedRuns(parent);
        std::string pattern = (parent / (std::string(kHomePrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        ::setenv("TONARO_HOME", pattern.c_str(), 1);
        platform::resetAppHomeForTesting();
        return new std::filesystem::path(pattern);
    }();
    static const bool removedAtExit = std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(*path, ec);
    }) == 0;
    (void)removedAtExit;
    return *path;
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

/** The home's folder of the input files, emptied on each call: what a reader left beside the
    last input (a refused settings file's kept copies) is gone, so each input starts from a
    clean home. */
inline std::filesystem::path emptiedInputFolder() {
    const std::filesystem::path folder = home() / "Input";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    return folder;
}

/** Writes the input to `name` in the emptied input folder and answers the path. */
inline std::filesystem::path writeInput(const uint8_t* data, size_t size, const std::string& name) {
    return writeInput(data, size, emptiedInputFolder(), name);
}


/** Heap blocks held by the whole process: allocations minus frees on every thread, counted
    through the sanitizer's allocation hooks (a build without them counts nothing). */
class HeapBlocks {
public:
    static bool counted() { return installed; }
    static int64_t held() { return count.load(std::memory_order_acquire); }

private:
#if TONARO_FUZZ_HEAP_HOOKS
    static void allocated(const volatile void*, size_t) { count.fetch_add(1, std::memory_order_relaxed); }
    static void freed(const volatile void*) { count.fetch_sub(1, std::memory_order_release); }
    static inline std::atomic<int64_t> count{0};
    static inline const bool installed = __sanitizer_install_malloc_and_free_hooks(allocated, freed) != 0;
#else
    static inline std::atomic<int64_t> count{0};
    static constexpr bool installed = false;
#endif
};

/** Declared first in a harness's input function, so that it ends after the input's other
    locals: lets the work the input queued run before the next input. What an input allocates
    is then freed within its run, so that libFuzzer's leak check, which scans the whole heap
    after every input that leaves more allocations than frees, stays for real leaks.
    The queued tasks hold their closures on the heap: once the process holds no more blocks
    than when the input began, they have run, and nothing is waited for. Else the main
    queue is drained until they have, or until no global queue has a task queued or running
    (a block outlived the input without queued work, as a list that kept its capacity does),
    for at most kPollSeconds; then every global queue is waited for up to a task queued
    behind the others. */
class SettledInput {
public:
    static constexpr double kPollSeconds = 0.002;

    SettledInput() : heldAtStart_(HeapBlocks::held()) {}
    ~SettledInput() {
        platform::MainLoop::drain();
        if (!queuedWorkRan()) waitForGlobalQueues();
    }
    SettledInput(const SettledInput&) = delete;
    SettledInput& operator=(const SettledInput&) = delete;

private:
    bool queuedWorkRan() const {
        if (!HeapBlocks::counted()) return false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPollSeconds);
        while (HeapBlocks::held() > heldAtStart_) {
            if (platform::globalQueuesIdleForTesting()) return true; // the main queue was drained last
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::yield();
            platform::MainLoop::drain();
        }
        return true;
    }

    static void waitForGlobalQueues() {
        using platform::QueuePriority;
        constexpr QueuePriority kPriorities[] = {QueuePriority::High, QueuePriority::Default, QueuePriority::Low,
                                                 QueuePriority::Background};
        std::promise<void> reached[std::size(kPriorities)];
        for (size_t i = 0; i < std::size(kPriorities); ++i)
            platform::DispatchQueue::global(kPriorities[i]).async([&done = reached[i]] { done.set_value(); });
        for (auto& done : reached) done.get_future().wait();
        platform::MainLoop::drain();
    }

    const int64_t heldAtStart_;
};

/** No engine renders in a harness, so no render cycle takes in the sources that an input's
    tracks handed to the player, nor the removals their clearing queued: they would stay, a
    synth track's with its whole synth, until the queue is full. The next input starts with
    a player that holds none. */
inline void dropPlayerSources() {
    Sonnery::sharedInstance().player().removeAllSources(false);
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
