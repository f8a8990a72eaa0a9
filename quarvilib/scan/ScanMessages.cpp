/*
 * Formats printf-style messages and hands them to one process-wide sink, or to standard error
 * while none is set; one mutex guards both replacing the sink and calling it.
 */
#include "quarvilib/scan/ScanMessages.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace qrQuarviV12_6_0_140::ZSC {

namespace {

std::mutex& sinkLock() {
    static std::mutex lock;
    return lock;
}

MessageSink& currentSink() {
    static MessageSink sink;
    return sink;
}

} // namespace

MessageSink SetMessageSink(MessageSink sink) {
    std::lock_guard<std::mutex> hold(sinkLock());
    std::swap(currentSink(), sink);
    return sink;
}

void EmitMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // The first pass measures on a copy, because a va_list that has been walked cannot be used
    // again.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(sinkLock());
    // The sink runs under the lock, so it must not emit a message or set a sink itself: the mutex
    // is not recursive.
    if (currentSink())
        currentSink()(text);
    else
        std::fputs(text.c_str(), stderr);
}

} // namespace qrQuarviV12_6_0_140::ZSC
