#include "Pixwell/Rendering/PWThread.h"

namespace tonaro {

namespace {

constexpr double kNanosPerSecond = 1e9;
constexpr double kSecondsPerNano = 1e-9;

} // namespace

PWThread::PWThread() : machTimebaseInfo_(platform::hostTimebase()) {}

PWThread::PWThread(platform::Timebase timebase) : machTimebaseInfo_(timebase) {}

PWThread& PWThread::sharedInstance() {
    static PWThread* instance = new PWThread(); // lives for the process
    return *instance;
}

uint64_t PWThread::getMachTime() const {
    return platform::hostTime();
}

int64_t PWThread::ticksForSeconds(double seconds) const {
    if (machTimebaseInfo_.numer == 0) return 0;
    const auto nanos = static_cast<int64_t>(seconds * kNanosPerSecond);
    return nanos * int64_t(machTimebaseInfo_.denom) / int64_t(machTimebaseInfo_.numer);
}

double PWThread::secondsForTicks(int64_t ticks) const {
    if (machTimebaseInfo_.denom == 0) return 0.0;
    return double(ticks * int64_t(machTimebaseInfo_.numer) / int64_t(machTimebaseInfo_.denom)) * kSecondsPerNano;
}

uint64_t PWThread::getMachTimeFromNowPlus(double seconds) const {
    return getMachTime(getMachTime(), seconds);
}

uint64_t PWThread::getMachTime(uint64_t time, double seconds) const {
    return uint64_t(int64_t(time) + ticksForSeconds(seconds));
}

double PWThread::getElapsedSecondsSince(uint64_t time) const {
    return getElapsedSecondsBetweenFirst(time, getMachTime());
}

double PWThread::getElapsedSecondsBetweenFirst(uint64_t first, uint64_t second) const {
    return secondsForTicks(int64_t(second) - int64_t(first));
}

} // namespace tonaro
