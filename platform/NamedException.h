#pragma once
// The named exceptions of the app ("ProjectLoadException" ...): a name and a reason.

#include <stdexcept>
#include <string>

namespace platform {

class NamedException : public std::runtime_error {
public:
    NamedException(std::string name, const std::string& reason);
    /** printf-style reason. */
    static NamedException format(std::string name, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string reason_;
};

} // namespace platform
