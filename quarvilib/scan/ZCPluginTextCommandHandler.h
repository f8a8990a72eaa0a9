#pragma once
// The text-command handler of one plug-in instance, reaching the instance's reporter.

#include "quarvilib/scan/ZCQuarviTextCommandHandler.h"

namespace qrQuarviV12_6_0_140 {

class ZCPluginTextCommandHandler : public ZCQuarviTextCommandHandler {
public:
    explicit ZCPluginTextCommandHandler(Redis::ZCQuarviRedisReporter* reporter) : reporter_(reporter) {
        AddCommandHandlers();
    }

    void AddCommandHandlers() override {
        ZCQuarviTextCommandHandler::AddCommandHandlers();
        SetHandlerName("ZCPluginTextCommandHandler");
    }
    Redis::ZCQuarviRedisReporter* GetRedisReporter() override { return reporter_; }

private:
    Redis::ZCQuarviRedisReporter* reporter_;
};

} // namespace qrQuarviV12_6_0_140
