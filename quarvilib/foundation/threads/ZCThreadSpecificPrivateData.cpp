#include "quarvilib/foundation/threads/ZCThreadSpecificPrivateData.h"

#include <cerrno>
#include <ctime>

namespace qrQuarviV12_6_0_140 {

namespace {

// While the system is out of keys for the moment, the creation is retried after short sleeps.
constexpr int kCreationRetries = 10;
constexpr long kFirstRetrySleepNanos = 1000;
constexpr long kRetrySleepGrowthNanos = 500;

} // namespace

ZCThreadSpecificPrivateData::ZCThreadSpecificPrivateData(void (*cleanup)(void*)) {
    int result = pthread_key_create(&key_, cleanup);
    long sleepNanos = kFirstRetrySleepNanos;
    for (int retry = 0; result == EAGAIN && retry < kCreationRetries; ++retry) {
        const timespec pause{0, sleepNanos};
        nanosleep(&pause, nullptr);
        sleepNanos += kRetrySleepGrowthNanos;
        result = pthread_key_create(&key_, cleanup);
    }
    hasKey_ = result == 0;
    if (!hasKey_) key_ = {};
}

ZCThreadSpecificPrivateData::~ZCThreadSpecificPrivateData() {
    if (hasKey_) pthread_key_delete(key_);
    hasKey_ = false;
}

} // namespace qrQuarviV12_6_0_140
