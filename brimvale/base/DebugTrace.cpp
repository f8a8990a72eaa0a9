/*
 * Formats each selected trace line on the stack, then either writes it to the log file and console
 * under a lock or copies it into a memory ring that debugTraceFlush empties later. One state
 * object, made on first use, is shared by tracing, flushing and the setters, and time stamps count
 * from its creation. The log file is opened only when a line or a flush needs it, so a new path
 * takes effect at the next such call.
 */
#include "brimvale/base/DebugTrace.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "brimvale/base/FLock.h"
#include "brimvale/base/FString.h"
#include "brimvale/base/SystemClock.h"

namespace Brimvale {

namespace {

constexpr uint32_t kCategoryMask = 0xFFFF;
constexpr size_t kLineSize = 512;
constexpr char kLossMark = '~';

/** The process-wide trace state. */
struct TraceState {
    uint32_t fileMask = 0;
    uint32_t consoleMask = 0;
    int32_t indent = 0;
    double startTime = systemTimeSeconds();
    FILE* logFile = nullptr;
    FString logPath;
    FString openMode{"w"};
    Base::Thread::FLock lock{"FLock"};
    std::array<char, kTraceRingSize> ring{};
    // Both counters run on unreduced; the ring index is the counter modulo the ring size. As that
    // size is a power of two, the index stays continuous when a counter wraps at 2^32, and
    // writeCount - readCount gives the bytes waiting.
    uint32_t writeCount = 0;
    uint32_t readCount = 0;
};

TraceState& state() {
    static TraceState trace;
    return trace;
}

bool openLogFile(TraceState& trace) {
    if (trace.logFile != nullptr) return true;
    if (trace.logPath.isEmpty()) return false; // the default path for "Sonvar.log" is empty here
    const char* path = trace.logPath.text8();
    if (path != nullptr && std::strcmp(path, "-") == 0) {
        trace.logFile = stdout;
    } else if (path != nullptr) {
        // Mode "w" empties an existing file. A failed open leaves logFile null, so the next line
        // meant for the file tries again.
        trace.logFile = std::fopen(path, trace.openMode.text8());
    }
    return trace.logFile != nullptr;
}

/** The time stamp and indent prefix into `out`; answers its length. */
int formatPrefix(const TraceState& trace, char* out, size_t size) {
    int length = 0;
    if ((trace.fileMask & kTraceIndentPrefix) != 0)
        length = std::snprintf(out, size, "I%02d ", int(trace.indent));
    length += std::snprintf(out + length, size - size_t(length), "%.6f: %*s", systemTimeSeconds() - trace.startTime,
                            int(trace.indent), "");
    return length;
}

void writeToRing(TraceState& trace, const char* line, uint32_t length) {
    // The bound keeps a byte spare for the loss mark: with readCount 0, lines reach count 1048574
    // at most and a mark then makes it 1048575.
    if (trace.writeCount + length < trace.readCount + kTraceRingSize - 1) {
        for (uint32_t i = 0; i < length; ++i)
            trace.ring[(trace.writeCount + i) % kTraceRingSize] = line[i];
        trace.writeCount += length;
        return;
    }
    char& before = trace.ring[(trace.writeCount - 1) % kTraceRingSize];
    // Lines end in a newline, so a '~' just before the write position is a mark, and a run of lost
    // lines adds no second one.
    if (before == kLossMark) return;
    trace.ring[trace.writeCount % kTraceRingSize] = kLossMark;
    trace.writeCount += 1;
}

} // namespace

void debugTrace(uint32_t mask, const char* format, ...) {
    TraceState& trace = state();
    if ((mask & (trace.fileMask | trace.consoleMask) & kCategoryMask) == 0) return;
    char line[kLineSize];
    int length = formatPrefix(trace, line, sizeof line);
    va_list arguments;
    va_start(arguments, format);
    const int message = std::vsnprintf(line + length, sizeof line - size_t(length), format, arguments);
    va_end(arguments);
    // vsnprintf answers the length the whole message needs, even when cut short, or a negative
    // number on failure. The limit of 510 leaves room for the newline and the terminator in the
    // 512 bytes.
    length = std::min<int>(length + std::max(message, 0), int(sizeof line) - 2);
    line[length++] = '\n';
    line[length] = 0;

    if (((mask | trace.fileMask) & kTraceToRing) != 0) {
        writeToRing(trace, line, uint32_t(length));
        return;
    }
    // Held across opening and writing, so that setTraceLogPath cannot close the file in between.
    const std::lock_guard<Base::Thread::FLock> guard(trace.lock);
    if ((mask & trace.fileMask) != 0) {
        openLogFile(trace);
        if (trace.logFile != nullptr) std::fwrite(line, 1, size_t(length), trace.logFile);
    }
    if ((mask & trace.consoleMask) != 0) std::fwrite(line, 1, size_t(length), stdout);
}

void debugTraceFlush() {
    TraceState& trace = state();
    const uint32_t pending = trace.writeCount - trace.readCount;
    if (pending != 0) {
        if (trace.logFile == nullptr && trace.fileMask != 0) openLogFile(trace);
        FILE* out = trace.logFile != nullptr && trace.fileMask != 0 ? trace.logFile
                    : trace.consoleMask != 0                        ? stdout
                                                                    : nullptr;
        const uint32_t start = trace.readCount % kTraceRingSize;
        // The waiting bytes may run past the ring's end and go on at its start: with start 1048570
        // and 10 pending, 6 are written first, then 4 from index 0.
        const uint32_t first = std::min(pending, kTraceRingSize - start);
        if (out != nullptr) {
            std::fwrite(trace.ring.data() + start, 1, first, out);
            std::fwrite(trace.ring.data(), 1, pending - first, out);
        }
        // Advances even when there is no output, so those bytes are dropped and their room is free
        // again.
        trace.readCount += pending;
    }
    if (trace.logFile != nullptr) std::fflush(trace.logFile);
}

void* getTraceThreadId() {
    return nullptr;
}

void setTraceMasks(uint32_t fileMask, uint32_t consoleMask) {
    state().fileMask = fileMask;
    state().consoleMask = consoleMask;
}

void setTraceLogPath(const char* path) {
    TraceState& trace = state();
    const std::lock_guard<Base::Thread::FLock> guard(trace.lock);
    // Standard output is only let go, not closed, because console lines still use it.
    if (trace.logFile != nullptr && trace.logFile != stdout) std::fclose(trace.logFile);
    trace.logFile = nullptr;
    trace.logPath.assign(path != nullptr ? path : "");
}

} // namespace Brimvale
