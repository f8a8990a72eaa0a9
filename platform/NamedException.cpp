/*
 * Builds exceptions whose what() reads "name: reason" while both parts stay readable separately.
 * The base is initialised before name_, so the name is copied into the message before it is moved.
 */
#include "platform/NamedException.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace platform {

NamedException::NamedException(std::string name, const std::string& reason)
    : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(reason) {}

NamedException NamedException::format(std::string name, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // Measuring pass: it uses up the copy, leaving args fresh for the second vsnprintf. A negative
    // or zero length leaves the reason empty.
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string reason;
    if (length > 0) {
        // One extra char for the terminating zero, which assign() then leaves out.
        std::vector<char> buffer(std::size_t(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        reason.assign(buffer.data(), std::size_t(length));
    }
    va_end(args);
    return NamedException(std::move(name), reason);
}

} // namespace platform
