#include "platform/SharedLibraries.h"

#include <dlfcn.h>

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
