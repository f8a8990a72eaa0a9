#pragma once
// A process-wide service that tests may replace: the installed one, else the built-in one.

#include <atomic>

namespace platform {

/** `installed` when set, else one `T` of the process made on first use. */
template <typename T>
T& installedOr(std::atomic<T*>& installed) {
    static T builtIn;
    T* chosen = installed.load();
    return chosen ? *chosen : builtIn;
}

} // namespace platform
