/*
 * Wraps dlopen, dlsym, dlclose, dlerror, dlinfo and dladdr, and checks handles, names and
 * addresses for null before the loader sees them.
 */
#include "platform/DynLib.h"

#include <dlfcn.h>
#include <link.h>

namespace platform {

void* DynLib::open(const std::filesystem::path& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

bool DynLib::isLoaded(const std::filesystem::path& path) {
    // RTLD_NOLOAD yields a handle only for a library already resident, yet that handle still
    // counts as a reference, so dlclose must give it back.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

void* DynLib::symbol(void* handle, const char* name) {
    if (handle == nullptr || name == nullptr) return nullptr;
    return dlsym(handle, name);
}

int DynLib::close(void* handle) {
    return handle == nullptr ? 0 : dlclose(handle);
}

std::string DynLib::lastError() {
    // dlerror clears its state when read, so a second call without a new failure answers an empty
    // string.
    const char* text = dlerror();
    return text == nullptr ? std::string() : std::string(text);
}

std::optional<std::filesystem::path> DynLib::pathOf(void* handle) {
    link_map* map = nullptr;
    // An empty l_name is how the loader marks the main program, so its handle has no path here.
    if (handle == nullptr || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr || map->l_name[0] == '\0')
        return std::nullopt;
    return std::filesystem::path(map->l_name);
}

std::optional<std::filesystem::path> DynLib::imagePathOf(const void* address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr ||
        info.dli_fname[0] == '\0')
        return std::nullopt;
    // The program itself is named as it was started, which may be relative to the folder it
    // started in.
    std::error_code ec;
    const auto path = std::filesystem::absolute(info.dli_fname, ec);
    return ec ? std::filesystem::path(info.dli_fname) : path.lexically_normal();
}

} // namespace platform
