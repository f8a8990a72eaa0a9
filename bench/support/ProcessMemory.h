#pragma once
// The process's resident memory as /proc/self/status gives it.

#include <cstdio>
#include <cstring>

namespace tonaro::bench {

/** A field of /proc/self/status ("VmRSS", "VmHWM"), in MB; 0 when missing. */
inline double processStatusMB(const char* field) {
    double kB = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
                std::sscanf(line + length + 1, "%lf", &kB);
                break;
            }
        std::fclose(status);
    }
    return kB / 1024.0;
}

} // namespace tonaro::bench
