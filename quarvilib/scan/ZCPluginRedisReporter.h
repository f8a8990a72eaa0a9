#pragma once
// The diagnostics reporter of one plug-in instance: messages from its channel run as text
// commands of the instance.

#include <cstdint>

#include "quarvilib/scan/ZCQuarviRedisReporter.h"

namespace qrQuarviV12_6_0_140 {

class ZCQuarviTextCommandHandler;

class ZCPluginRedisReporter : public Redis::ZCQuarviRedisReporter {
public:
    /** Named short name + ":" + the sub-type code, in "active_plugins"; `commands` runs the
        instance's text commands (it may be set later). */
    ZCPluginRedisReporter(const char* shortName, uint32_t subType, ZCQuarviTextCommandHandler* commands);
    /** The listener stops while this hook still exists. */
    ~ZCPluginRedisReporter() override { stop_listener(); }

    void set_text_commands(ZCQuarviTextCommandHandler* commands) { commands_ = commands; }
    /** Publishes the instance; this form reports nothing yet. 0. */
    virtual int report_instance() { return 0; }
    bool handle_message_from_redis_subscription_self(const char* channel, const char* message) override;

private:
    ZCQuarviTextCommandHandler* commands_;
};

} // namespace qrQuarviV12_6_0_140
