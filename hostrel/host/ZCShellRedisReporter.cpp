/*
 * Records a running instance's bundle path in a hash named after the instance; without a
 * connection nothing is written.
 */
#include "hostrel/host/ZCShellRedisReporter.h"

#include <mutex>

namespace qrQuarviV12_6_0_140 {

ZCShellRedisReporter::ZCShellRedisReporter(const char* name) : ZCQuarviRedisReporter(name, kCollection) {}

void ZCShellRedisReporter::report_instance(const FM::ZCStPath& shellBundle) {
    if (!client().is_connected()) return;
    // Held over both calls, so the pair and its write stay together.
    std::lock_guard lock(store_lock());
    Redis::ZCRedisClient& store = client();
    store.append_key_value_to_stack("path", shellBundle.c_str());
    store.set_hash_from_stack_now(instance_name());
}

} // namespace qrQuarviV12_6_0_140
