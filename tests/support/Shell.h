#pragma once
// Runs a command of the system's tools from a test (curl, python3) and reads its output.

#include <cstdio>
#include <string>

namespace tonaro::testing {

/** The command's standard output; its exit status in `status` when given. */
inline std::string runCommand(const std::string& command, int* status = nullptr) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    const int rc = pclose(pipe);
    if (status) *status = rc;
    return out;
}

/** The text in single quotes for a POSIX shell. */
inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace tonaro::testing
