#pragma once
// A plug-in reporter that counts the instance reports and stops the algorithm asks of it.
#include "quarvilib/scan/ZCPluginRedisReporter.h"

namespace tonaro::testing {

class CountingReporter final : public qrQuarviV12_6_0_140::ZCPluginRedisReporter {
public:
    CountingReporter() : ZCPluginRedisReporter("Test", 0x54734171, nullptr) {}
    int report_instance() override {
        ++reports;
        return 3;
    }
    void stop_listening_to_messages() override { ++stops; }
    int reports = 0;
    int stops = 0;
};

} // namespace tonaro::testing
