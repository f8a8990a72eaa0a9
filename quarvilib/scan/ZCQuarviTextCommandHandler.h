#pragma once
// Runs text commands: YAML documents naming a command, its arguments and where its result and
// output go; registers the diagnostics channel's own commands.

#include <map>
#include <string>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace YAML {
class Node;
}

namespace qrQuarviV12_6_0_140 {

namespace Utils {
class ZCStMemObj;
}
namespace Redis {
class ZCQuarviRedisReporter;
}

class ZCQuarviTextCommandHandler {
public:
    using Handler = int (ZCQuarviTextCommandHandler::*)(const YAML::Node& command, Utils::ZCStMemObj* output);
    struct TCommandHandler {
        Handler handler = nullptr;
        ZCFixedString<1023> help;
    };

    ZCQuarviTextCommandHandler();
    virtual ~ZCQuarviTextCommandHandler();

    int DoCommand(const char* text, Utils::ZCStMemObj* output);
    int HandleSingleTextCommand(const YAML::Node& command, Utils::ZCStMemObj* output);
    virtual int HandleUnformattedCommand(const std::string& text);
    virtual void AddCommandHandlers() = 0;
    virtual Redis::ZCQuarviRedisReporter* GetRedisReporter() { return nullptr; }

    const ZCFixedString<63>& handler_name() const { return name_; }
    const std::map<ZCFixedString<127>, TCommandHandler>& commands() const { return commands_; }

    int StartListeningToRedisCommands(const YAML::Node& command, Utils::ZCStMemObj* output);
    int StopListeningToRedisCommands(const YAML::Node& command, Utils::ZCStMemObj* output);
    int SetParentRedisReporter(const YAML::Node& command, Utils::ZCStMemObj* output);
    int PublishHelp(const YAML::Node& command, Utils::ZCStMemObj* output);
    int Ping(const YAML::Node& command, Utils::ZCStMemObj* output);
    int GetRedisInstanceName(const YAML::Node& command, Utils::ZCStMemObj* output);

protected:
    void SetHandlerName(const char* name) { name_ = name; }
    void RegisterCommand(const char* name, Handler handler, const char* help);

private:
    ZCFixedString<63> name_;
    std::map<ZCFixedString<127>, TCommandHandler> commands_;
    /** Names in registration order, for the help hash. */
    std::map<int, ZCFixedString<127>> order_;
};

/** Copies a defined scalar's text, cut to 127; false for another defined node. */
bool operator>>(const YAML::Node& node, ZCFixedString<127>& text);

} // namespace qrQuarviV12_6_0_140
