#include "quarvilib/scan/ZCQuarviTextCommandHandler.h"

#include <iostream>
#include <yaml-cpp/yaml.h>

#include "quarvilib/foundation/utils/YamlDocuments.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/scan/ZCQuarviRedisReporter.h"

namespace qrQuarviV12_6_0_140 {

namespace {

/** A member that is present and has the kind asked for (a missing one is no error). */
bool is_map(const YAML::Node& node) { return node.IsDefined() && node.IsMap(); }
bool is_scalar(const YAML::Node& node) { return node.IsDefined() && node.IsScalar(); }

} // namespace

bool operator>>(const YAML::Node& node, ZCFixedString<127>& text) {
    if (!node.IsDefined()) throw YAML::InvalidNode("text");
    if (!node.IsScalar()) return false;
    text = node.Scalar().c_str();
    return true;
}

// Out of line: the maps' code compiles here, not in every user.
ZCQuarviTextCommandHandler::ZCQuarviTextCommandHandler() = default;
ZCQuarviTextCommandHandler::~ZCQuarviTextCommandHandler() = default;

void ZCQuarviTextCommandHandler::RegisterCommand(const char* name, Handler handler, const char* help) {
    const ZCFixedString<127> key(name);
    if (commands_.find(key) == commands_.end()) order_[int(order_.size())] = key;
    commands_[key] = TCommandHandler{handler, ZCFixedString<1023>(help)};
}

void ZCQuarviTextCommandHandler::AddCommandHandlers() {
    SetHandlerName("ZCQuarviTextCommandHandler");
    RegisterCommand("start-listening-to-redis-commands", &ZCQuarviTextCommandHandler::StartListeningToRedisCommands,
                    "Open a thread, subscribe to redis channel and wait for text commands. Redis channel name is the "
                    "redics client names, e.g. \"qr:active_plugins:Mirel Tape Wide:13\".\nExample: \"{command: "
                    "start-listening-to-redis-commands}\"");
    RegisterCommand("stop-listening-to-redis-commands", &ZCQuarviTextCommandHandler::StopListeningToRedisCommands,
                    "Stop listening to test commands, close the redis subscription and leave the thread. \nExample: "
                    "\"{command: stop-listening-to-redis-commands}\"");
    RegisterCommand("set-parent-redis-reporter", &ZCQuarviTextCommandHandler::SetParentRedisReporter,
                    "Set the name of the parent reporter.\nExample: to tell \"qr:active_plugins:Mirel Tape Wide:13\" "
                    "that it's parent is called qr:active_shells:Hostrel-KMX3:12: \"{command: "
                    "set-parent-redis-reporter, parent: qr:active_shells:Hostrel-KMX3:12}\"");
    RegisterCommand("commands-help", &ZCQuarviTextCommandHandler::PublishHelp,
                    "Write to redis explanations for all text commands. \nExample: \"{command: commands-help}\"");
    RegisterCommand("ping", &ZCQuarviTextCommandHandler::Ping,
                    "Tell the instance to increase a counter called \"ping\" in the runtime_state hash for that "
                    "instance. \nExample: \"{command: ping}\"");
    RegisterCommand("get-redis-instance-name", &ZCQuarviTextCommandHandler::GetRedisInstanceName,
                    "Get the redis instance name. \nExample: \"{command: get-redis-instance-name}\"");
}

int ZCQuarviTextCommandHandler::DoCommand(const char* text, Utils::ZCStMemObj* output) {
    try {
        int result = 0;
        for (const YAML::Node& document : Utils::LoadYamlDocuments(text ? text : "")) {
            if (document.IsMap()) {
                result = HandleSingleTextCommand(document, output);
            } else if (document.IsSequence()) {
                for (const YAML::Node& element : document) {
                    if (element.IsMap()) {
                        if (output) output->ResizePtr(0);
                        result = HandleSingleTextCommand(element, output);
                    }
                    if (result != 0) break;
                }
            } else if (document.IsScalar()) {
                result = HandleUnformattedCommand(document.Scalar());
            }
        }
        return result;
    } catch (const std::exception& error) {
        std::cout << error.what() << std::endl;
        return -1;
    }
}

int ZCQuarviTextCommandHandler::HandleSingleTextCommand(const YAML::Node& command, Utils::ZCStMemObj* output) {
    ZCFixedString<127> name;
    if (!is_scalar(command["command"]) || !(command["command"] >> name)) return -1;
    int code = 0;
    if (auto found = commands_.find(name); found != commands_.end()) {
        code = (this->*found->second.handler)(command, output);
    } else {
        std::cout << "Unknown text command: " << name << std::endl;
    }
    if (Redis::ZCQuarviRedisReporter* reporter = GetRedisReporter()) {
        if (const YAML::Node destinations = command["return-value"]; is_map(destinations)) {
            std::string result;
            if (const YAML::Node id = destinations["command-id"]) result = id.as<std::string>() + ";";
            result += std::to_string(code);
            reporter->write_data(result, destinations);
        }
        if (const YAML::Node destinations = command["output"]; is_map(destinations) && output)
            reporter->write_data(static_cast<const char*>(output->GetPtr()),
                                 static_cast<unsigned long>(output->GetPtrSize()), destinations);
    }
    return 0;
}

int ZCQuarviTextCommandHandler::HandleUnformattedCommand(const std::string& text) {
    if (text == "ping")
        if (Redis::ZCQuarviRedisReporter* reporter = GetRedisReporter()) reporter->increment_runtime_detail("ping", 1);
    return 0;
}

int ZCQuarviTextCommandHandler::StartListeningToRedisCommands(const YAML::Node&, Utils::ZCStMemObj*) {
    if (Redis::ZCQuarviRedisReporter* reporter = GetRedisReporter()) reporter->start_listening_to_messages();
    return 0;
}

int ZCQuarviTextCommandHandler::StopListeningToRedisCommands(const YAML::Node&, Utils::ZCStMemObj*) {
    if (Redis::ZCQuarviRedisReporter* reporter = GetRedisReporter()) reporter->stop_listening_to_messages();
    return 0;
}

int ZCQuarviTextCommandHandler::SetParentRedisReporter(const YAML::Node& command, Utils::ZCStMemObj*) {
    Redis::ZCQuarviRedisReporter* reporter = GetRedisReporter();
    if (reporter && is_scalar(command["parent"])) reporter->set_parent_reporter(command["parent"].Scalar().c_str());
    return 0;
}

int ZCQuarviTextCommandHandler::PublishHelp(const YAML::Node&, Utils::ZCStMemObj*) {
    Redis::ZCQuarviRedisReporter* reporter = GetRedisReporter();
    if (!reporter || !reporter->is_connected()) return 0;
    std::lock_guard lock(reporter->store_lock());
    Redis::ZCRedisClient& client = reporter->client();
    for (const auto& [index, name] : order_) client.append_key_value_to_stack(name.c_str(), commands_[name].help);
    ZCFixedString<255> key("qr:help_for_text_commands:");
    key << name_;
    client.set_hash_from_stack_now(key.c_str());
    return 0;
}

int ZCQuarviTextCommandHandler::Ping(const YAML::Node&, Utils::ZCStMemObj*) { return HandleUnformattedCommand("ping"); }

int ZCQuarviTextCommandHandler::GetRedisInstanceName(const YAML::Node&, Utils::ZCStMemObj* output) {
    Redis::ZCQuarviRedisReporter* reporter = GetRedisReporter();
    if (!reporter) return Redis::ZCRedisConnection::kNotConnected;
    const ZCFixedString<255> name(reporter->instance_name());
    if (output) output->Append(name.c_str(), name.size());
    return 0;
}

} // namespace qrQuarviV12_6_0_140
