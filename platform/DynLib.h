#pragma once
// Loading shared libraries and finding the image that holds an address (the dynamic loader).

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/** Thin layer over the dynamic loader; every call may come from any thread. */
class DynLib final {
public:
    /** Loads the library at `path` with every symbol bound now and kept local to it; null on
        failure (lastError() says why). */
    static void* open(const std::filesystem::path& path);
    /** True when the library at `path` is already loaded in the process (nothing is loaded). */
    static bool isLoaded(const std::filesystem::path& path);
    /** The address of `name` in the library; null when absent. */
    static void* symbol(void* handle, const char* name);
    /** Unloads one reference; 0 or the loader's non-zero result. */
    static int close(void* handle);
    /** The loader's text of the last failure on this thread, empty when none. */
    static std::string lastError();
    /** The file of the library that `handle` (from open) stands for; none when unknown. */
    static std::optional<std::filesystem::path> pathOf(void* handle);
    /** The file of the loaded image that holds `address`; none when no image holds it. */
    static std::optional<std::filesystem::path> imagePathOf(const void* address);
};

} // namespace platform
