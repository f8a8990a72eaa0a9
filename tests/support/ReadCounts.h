#pragma once
// What the process has read so far, as the system counts it (/proc/self/io).

#include <cstdio>
#include <string>

namespace tonaro::testing {

/** A count of /proc/self/io: "rchar" (bytes read) or "syscr" (read calls); -1 where the system
    tells none. */
inline long long processReadCount(const std::string& field) {
    long long count = -1;
    if (std::FILE* io = std::fopen("/proc/self/io", "r")) {
        const std::string format = field + ": %lld";
        char line[128];
        while (std::fgets(line, sizeof line, io))
            if (std::sscanf(line, format.c_str(), &count) == 1) break;
        std::fclose(io);
    }
    return count;
}

} // namespace tonaro::testing
