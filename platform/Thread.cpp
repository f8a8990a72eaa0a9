/*
 * Names threads, starts them and asks the scheduler to run them sooner. start() returns a joinable
 * std::thread that names itself before it runs the caller's function. setCurrentThreadPriority()
 * first tries a real-time policy and falls back to a nice value only when that is refused; both
 * act on the calling thread alone, so it has to be called from the thread concerned.
 */
#include "platform/Thread.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

// Static initialisation runs on the thread that starts the program.
const std::thread::id gMainThreadId = std::this_thread::get_id();

constexpr std::size_t kMaxThreadNameBytes = 15;

std::string truncatedName(const std::string& name) {
    if (name.size() <= kMaxThreadNameBytes) return name;
    // Here name[n] is the first byte to be dropped; while it is a continuation byte the cut moves
    // back. With 14 ASCII bytes and a two-byte character, name[15] is a continuation byte, so 14
    // bytes stay.
    std::size_t n = kMaxThreadNameBytes;
    // Don't cut a UTF-8 sequence in half.
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    return name.substr(0, n);
}

bool trySchedFifo(double fraction) {
    const int lo = sched_get_priority_min(SCHED_FIFO);
    const int hi = sched_get_priority_max(SCHED_FIFO);
    if (lo < 0 || hi < lo) return false;
    // With a range of 1..99, a fraction of 0.5 gives 1 + 49 = 50; an RLIMIT_RTPRIO of 20 then
    // lowers that to 20.
    int priority = lo + int(std::lround(fraction * (hi - lo)));
    rlimit limit{};
    if (geteuid() != 0 && getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        if (limit.rlim_cur < rlim_t(lo)) return false;
        priority = std::min(priority, int(limit.rlim_cur));
    }
    sched_param param{};
    param.sched_priority = std::clamp(priority, lo, hi);
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// A negative nice value on this thread, as far down as RLIMIT_NICE lets us go.
void tryNegativeNice(double fraction) {
    constexpr int kMostUrgentNice = -20;
    // A small fraction rounds to 0 and changes nothing: 0.02 gives -0.4.
    int nice = int(std::lround(fraction * kMostUrgentNice));
    if (nice >= 0) return;
    // On Linux setpriority with a thread id changes that one thread.
    const auto tid = id_t(syscall(SYS_gettid));
    if (setpriority(PRIO_PROCESS, tid, nice) == 0) return;
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // The limit is stored as 20 minus the nice value: 30 allows down to -10. If -16 was
        // refused, -10 is tried.
        const int floorNice = 20 - int(std::min<rlim_t>(limit.rlim_cur, 40));
        if (floorNice < 0 && floorNice > nice) setpriority(PRIO_PROCESS, tid, floorNice);
    }
}

} // namespace

std::thread Thread::start(const std::string& name, std::function<void()> fn) {
    return std::thread([name, fn = std::move(fn)] {
        setCurrentName(name);
        fn();
    });
}

void Thread::setCurrentName(const std::string& name) {
    // Linux refuses a name above 15 bytes outright, hence the shortening.
    pthread_setname_np(pthread_self(), truncatedName(name).c_str());
}

void Thread::sleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Thread::yield() {
    std::this_thread::yield();
}

std::thread::id Thread::mainThreadId() {
    return gMainThreadId;
}

bool setCurrentThreadPriority(double fraction) {
    // The negated test also turns NaN into 0, which `fraction < 0` would let through.
    if (!(fraction >= 0)) fraction = 0;
    fraction = std::min(fraction, 1.0);
    if (trySchedFifo(fraction)) return true;
    tryNegativeNice(fraction);
    return false;
}

} // namespace platform
