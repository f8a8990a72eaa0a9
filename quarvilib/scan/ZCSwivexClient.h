#pragma once
// The client of the local service (the smallest form the managers initializer calls; the client
// itself comes with the component scanning and remote control).

#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140::Swivex {

class ZCSwivexClient final : public ZUValidatable {
public:
    /** Not connected until a connection is made. */
    static constexpr int32_t kNotConnected = -11004;

    ZCSwivexClient() : ZUValidatable(kNotConnected) {}

    /** Whether the service answers; no service is reached from this form. */
    bool verify_connection();
    /** For tests: verify_connection calls so far in the process. */
    static int GetVerifyCountForTesting();
};

} // namespace qrQuarviV12_6_0_140::Swivex
