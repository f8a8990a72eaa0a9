#include "platform/SharedLibraries.h"

#include <dlfcn.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// This toolchain's address sanitizer misreads the thread-local block of a library opened at run
// time, and its leak check then crashes on the bogus range. Unwatched, such blocks are heap
// memory that the leak check scans like any other.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
#endif

namespace platform {

SharedLibraries::SharedLibraries(std::initializer_list<const char*> sonames) {
    for (const char* soname : sonames) {
        void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            for (void* opened : handles_)
                dlclose(opened);
            handles_.clear();
            return;
        }
        handles_.push_back(handle);
    }
}

void* SharedLibraries::find(const char* name) const {
    for (void* handle : handles_)
        if (void* symbol = dlsym(handle, name)) return symbol;
    return nullptr;
}

} // namespace platform
