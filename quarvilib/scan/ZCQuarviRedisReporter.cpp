#include "quarvilib/scan/ZCQuarviRedisReporter.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "quarvilib/scan/QuarviComponentInfo.h"

namespace qrQuarviV12_6_0_140::Redis {

namespace {

constexpr auto kWorkerPause = std::chrono::milliseconds(5);


/** The name of "subscribe NAME", "subscribe: NAME" or either in braces; none for any other
    message. The name is what follows the blanks, without a closing brace, and holds no brace;
    when only blanks follow, the last of two or more blanks. One pass, no recursion. */
std::optional<std::string_view> subscribed_name(std::string_view message) {
    constexpr std::string_view kWord = "subscribe";
    if (message.starts_with('{')) message.remove_prefix(1);
    if (!message.starts_with(kWord)) return std::nullopt;
    message.remove_prefix(kWord.size());
    if (message.starts_with(':')) message.remove_prefix(1);
    std::size_t blanks = 0;
    while (blanks < message.size() && std::isspace(static_cast<unsigned char>(message[blanks]))) ++blanks;
    if (blanks == 0) return std::nullopt;
    std::string_view name = message.substr(blanks);
    if (name.ends_with('}')) name.remove_suffix(1);
    if (name.find('}') != std::string_view::npos) return std::nullopt;
    if (!name.empty()) return name;
    if (blanks < 2) return std::nullopt;
    return message.substr(blanks - 1, 1);
}

ZCFixedString<15> number_text(long long value) {
    ZCFixedString<15> text;
    text << value;
    return text;
}

ZCFixedString<15> number_text(double value) {
    char formatted[40];
    std::snprintf(formatted, sizeof formatted, "%.*f", 10, value);
    return ZCFixedString<15>(formatted);
}

} // namespace

ZCQuarviRedisReporter::ZCQuarviRedisReporter(const char* name, const char* category) : client_(name, category) {
    std::lock_guard lock(store_lock_);
    client_.connect();
    if (client_.is_connected()) {
        worker_running_ = true;
        worker_ = std::thread([this] { run_worker(); });
    }
}

ZCQuarviRedisReporter::~ZCQuarviRedisReporter() {
    stop_worker();
    stop_listener();
    std::lock_guard lock(store_lock_);
    client_.disconnect();
}

bool ZCQuarviRedisReporter::IsValidSelf() const { return client_.IsValidSelf() && client_.GetErrorCode() == 0; }

bool ZCQuarviRedisReporter::is_connected() {
    std::lock_guard lock(store_lock_);
    return client_.is_connected();
}

bool ZCQuarviRedisReporter::report_runtime_detail(const char* key, const char* value) {
    std::lock_guard lock(store_lock_);
    if (!client_.is_connected()) return false;
    client_.set_hash_item_now(client_.instance_name(), key, value);
    return true;
}

bool ZCQuarviRedisReporter::report_runtime_detail(const char* key, bool value) {
    return report_runtime_detail(key, value ? "true" : "false");
}

bool ZCQuarviRedisReporter::report_runtime_detail(const char* key, long long value) {
    return report_runtime_detail(key, number_text(value).c_str());
}

bool ZCQuarviRedisReporter::report_runtime_detail(const char* key, double value) {
    return report_runtime_detail(key, number_text(value).c_str());
}

bool ZCQuarviRedisReporter::enqueue_runtime_detail(const char* key, const char* value) {
    if (!worker_running_.load(std::memory_order_relaxed)) return false;
    return ring_.push([&](RedisRuntimeDetail& detail) {
        detail.key = key;
        detail.value = value;
    });
}

bool ZCQuarviRedisReporter::enqueue_runtime_detail(const char* key, long long value) {
    return enqueue_runtime_detail(key, number_text(value).c_str());
}

bool ZCQuarviRedisReporter::enqueue_runtime_detail(const char* key, double value) {
    return enqueue_runtime_detail(key, number_text(value).c_str());
}

void ZCQuarviRedisReporter::run_worker() {
    RedisRuntimeDetail detail;
    for (bool last = false; !last;) {
        last = !worker_running_.load();
        while (ring_.pop(detail)) report_runtime_detail(detail.key.c_str(), detail.value.c_str());
        if (!last) std::this_thread::sleep_for(kWorkerPause);
    }
}

void ZCQuarviRedisReporter::stop_worker() {
    worker_running_ = false;
    if (worker_.joinable()) worker_.join();
}

void ZCQuarviRedisReporter::report_instance_detail(const char* key, const char* value) {
    report_runtime_detail(key, value);
}

long long ZCQuarviRedisReporter::increment_runtime_detail(const char* key, long long by) {
    std::lock_guard lock(store_lock_);
    if (!client_.is_connected()) return -1;
    return client_.increment_hash_value(client_.instance_name(), key, by);
}

void ZCQuarviRedisReporter::set_parent_reporter(const char* parent) {
    std::lock_guard lock(store_lock_);
    if (parent_ == (parent ? parent : "")) return;
    parent_ = parent;
    report_runtime_detail("parent redis key", parent);
}

void ZCQuarviRedisReporter::report_ComponentInfo(const char*, const QuarviComponentInfo& info, bool full) {
    constexpr int kVersionFields = 4;
    std::lock_guard lock(store_lock_);
    if (!client_.is_connected()) return;
    if (full) {
        const ProcessMemory::CProcCodeDesc& code = info.compProcCodeDesc;
        client_.append_key_value_to_stack("shortName", info.shortName);
        client_.append_key_value_to_stack("component_type", info.componentType.GetString());
        client_.append_key_value_to_stack("component_subtype", info.componentSubType.GetString());
        client_.append_key_value_to_stack("process_function_name", code.ProcessFunctionName);
        client_.append_key_value_to_stack("outputs", static_cast<long long>(code.NumOutputs));
        client_.append_key_value_to_stack("total_inputs", static_cast<long long>(code.NumInputs));
        client_.append_key_value_to_stack("sidechain_inputs", static_cast<long long>(code.NumSideChainInputs));
    }
    client_.append_key_value_to_stack("path", info.pluginFilePath.GetNativePathString());
    client_.append_key_value_to_stack("affiliation", info.componentAffiliation.GetString());
    client_.append_key_value_to_stack("external_version", info.pluginExternalVersion.GetString(kVersionFields));
    client_.append_key_value_to_stack("internal_version", info.pluginInternalVersion.GetString(kVersionFields));
    client_.append_key_value_to_stack("api_version", info.pluginAPIVersion.GetString(kVersionFields));
}

void ZCQuarviRedisReporter::finalize_redis_report() {
    std::lock_guard lock(store_lock_);
    client_.commit_pending_commands();
}

std::string ZCQuarviRedisReporter::get_feature_value(const char* feature) {
    std::lock_guard lock(store_lock_);
    if (!client_.is_connected()) return {};
    ZCFixedString<255> key("qr:feature:");
    key << feature;
    return client_.get_value(key.c_str());
}

bool ZCQuarviRedisReporter::get_feature_bool(const char* feature) {
    if (!is_connected()) return false;
    std::string value = ZCFixedString<15>(get_feature_value(feature).c_str()).c_str();
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value == "yes" || value == "true";
}

bool ZCQuarviRedisReporter::is_feature_enabled(void* reporter, const char* feature) {
    auto* self = static_cast<ZCQuarviRedisReporter*>(reporter);
    if (!self || !self->IsValidSelf() || self->GetErrorCode() != 0) return false;
    return self->get_feature_bool(feature);
}

void ZCQuarviRedisReporter::start_listening_to_messages() {
    std::lock_guard lock(store_lock_);
    // Commands from the channel only where the configuration allows them, with a password.
    if (!client_.is_connected() || !client_.remote_commands_enabled()) return;
    client_.subscribe(client_.instance_name(), subscription_callback, this);
}

void ZCQuarviRedisReporter::stop_listening_to_messages() {
    if (is_connected()) stop_listener();
}

void ZCQuarviRedisReporter::stop_listener() {
    {
        std::lock_guard lock(store_lock_);
        client_.request_unsubscribe();
    }
    // Waiting without the lock: the listener may be waiting for it in a hook.
    client_.wait_for_listener_end();
}

bool ZCQuarviRedisReporter::subscription_callback(const char* channel, const char* message, void* data) {
    return data && static_cast<ZCQuarviRedisReporter*>(data)->handle_message_from_redis_subscription(channel, message);
}

bool ZCQuarviRedisReporter::handle_message_from_redis_subscription(const char* channel, const char* message) {
    if (!channel || !message || std::strcmp(channel, instance_name()) != 0) return true;
    const std::optional<std::string_view> name = subscribed_name(message);
    if (!name) return handle_message_from_redis_subscription_self(channel, message);
    std::shared_lock lock(children_lock_);
    if (auto found = children_.find(ZCFixedString<255>(std::string(*name).c_str())); found != children_.end())
        found->second->TextCommand("{command: start-listening-to-redis-commands}", nullptr);
    return true;
}

bool ZCQuarviRedisReporter::handle_message_from_redis_subscription_self(const char*, const char*) { return true; }

void ZCQuarviRedisReporter::add_child(ZCPluginInstanceProxyForReporter* child, ZCFixedStringBase& child_name) {
    if (!child) return;
    child_name.clear();
    child->TextCommand("{command: get-redis-instance-name}", &child_name);
    if (child_name.empty()) return;
    std::unique_lock lock(children_lock_);
    children_[ZCFixedString<255>(child_name)] = child;
    std::string command = std::string("{command: set-parent-redis-reporter, parent: ") + instance_name() + "}";
    child->TextCommand(command.c_str(), nullptr);
    std::lock_guard store(store_lock_);
    if (!client_.is_connected()) return;
    ZCFixedString<511> list(instance_name());
    list << ":children";
    client_.right_push_to_list_now(list.c_str(), child_name.c_str());
}

void ZCQuarviRedisReporter::remove_child(const char* child_name) {
    if (!is_connected()) return;
    std::unique_lock lock(children_lock_);
    children_.erase(ZCFixedString<255>(child_name));
    std::lock_guard store(store_lock_);
    ZCFixedString<511> list(instance_name());
    list << ":children";
    client_.remove_from_list_by_value_now(list.c_str(), child_name, 0);
}

void ZCQuarviRedisReporter::add_slot(const char* name, ZCFixedStringBase& slot_text, unsigned slot) {
    std::lock_guard store(store_lock_);
    if (!client_.is_connected()) return;
    slot_text.clear();
    slot_text << slot;
    ZCFixedString<511> hash(instance_name());
    hash << ":slots";
    client_.set_hash_item_now(hash.c_str(), slot_text.c_str(), name);
}

void ZCQuarviRedisReporter::remove_slot(const char* slot_text) {
    std::lock_guard store(store_lock_);
    if (!client_.is_connected()) return;
    ZCFixedString<511> hash(instance_name());
    hash << ":slots";
    client_.del_hash_item_now(hash.c_str(), slot_text);
}

ZCPluginInstanceProxyForReporter* ZCQuarviRedisReporter::get_child(const char* child_name) {
    std::shared_lock lock(children_lock_);
    auto found = children_.find(ZCFixedString<255>(child_name));
    return found == children_.end() ? nullptr : found->second;
}

int ZCQuarviRedisReporter::write_data(const char* data, unsigned long length, const YAML::Node& destinations) {
    std::lock_guard lock(store_lock_);
    return client_.write_data(data, length, destinations);
}

int ZCQuarviRedisReporter::write_data(const std::string& data, const YAML::Node& destinations) {
    return write_data(data.c_str(), data.size(), destinations);
}

int ZCQuarviRedisReporter::write_data(const ZCFixedStringBase& data, const YAML::Node& destinations) {
    return write_data(data.c_str(), data.size(), destinations);
}

int ZCQuarviRedisReporter::read_data(const YAML::Node& sources, std::string& out) {
    std::lock_guard lock(store_lock_);
    return client_.read_data(sources, out);
}

} // namespace qrQuarviV12_6_0_140::Redis
