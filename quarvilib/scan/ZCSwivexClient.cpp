/*
 * Answers the connection check from the client's own state and counts each call, failed ones
 * included, in one process-wide atomic.
 */
#include "quarvilib/scan/ZCSwivexClient.h"

#include <atomic>

namespace qrQuarviV12_6_0_140::Swivex {
namespace {

std::atomic<int> gVerifies{0};

} // namespace

bool ZCSwivexClient::verify_connection() {
    ++gVerifies;
    return IsValidSelf() && fErrorCode == 0;
}

int ZCSwivexClient::GetVerifyCountForTesting() {
    return gVerifies.load();
}

} // namespace qrQuarviV12_6_0_140::Swivex
