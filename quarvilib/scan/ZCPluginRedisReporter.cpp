#include "quarvilib/scan/ZCPluginRedisReporter.h"

#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/scan/ZCQuarviTextCommandHandler.h"

namespace qrQuarviV12_6_0_140 {

namespace {

ZCFixedString<127> reporter_name(const char* shortName, uint32_t subType) {
    ZCFixedString<127> name(shortName);
    name << ":" << ZCFourCC(subType).GetString();
    return name;
}

} // namespace

ZCPluginRedisReporter::ZCPluginRedisReporter(const char* shortName, uint32_t subType, ZCQuarviTextCommandHandler* commands)
    : ZCQuarviRedisReporter(reporter_name(shortName, subType).c_str(), "active_plugins"), commands_(commands) {}

bool ZCPluginRedisReporter::handle_message_from_redis_subscription_self(const char*, const char* message) {
    std::lock_guard lock(store_lock());
    if (!client().is_connected()) return false;
    Utils::ZCStMemObj output;
    const int result = commands_ ? commands_->DoCommand(message, &output) : 0;
    report_runtime_detail("last_text_command", message);
    report_runtime_detail("last_text_command_retVal", static_cast<long long>(result));
    increment_runtime_detail("num_text_commands", 1);
    return true;
}

} // namespace qrQuarviV12_6_0_140
