#pragma once
// The trace writer: time-stamped lines to a log file, the console or an in-memory ring.

#include <cstdint>

namespace Brimvale {

/** Trace mask bits beyond the sixteen categories (file mask only). */
constexpr uint32_t kTraceToRing = 0x10000;
constexpr uint32_t kTraceIndentPrefix = 0x20000;
/** Size of the ring that lines go to when the ring is selected. */
constexpr uint32_t kTraceRingSize = 1048576;

/** Writes a printf-style line when (mask AND (file mask OR console mask)) AND 0xFFFF is non-zero.
    Both masks are 0 unless set, so tracing is off by default and no file is opened. In ring mode
    (bit 0x10000 in the mask or the file mask) the line is formatted on the stack and copied into
    the ring without a lock; a line that does not fit is lost, leaving one "~" mark. */
void debugTrace(uint32_t mask, const char* format, ...) __attribute__((format(printf, 2, 3)));
/** Writes out what the ring holds and flushes the log file. */
void debugTraceFlush();
/** Null. */
void* getTraceThreadId();

/** The masks (this system sets none; tests and diagnostics may). */
void setTraceMasks(uint32_t fileMask, uint32_t consoleMask);
/** The log file's path ("-": standard output); empty at start, so no file is opened. The open
    log file, if any, is closed. */
void setTraceLogPath(const char* path);

} // namespace Brimvale
