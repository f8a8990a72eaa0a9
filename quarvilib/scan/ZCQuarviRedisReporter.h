#pragma once
// The diagnostics reporter of one running instance: its run-time details, parent, children and
// slots in the store, feature switches, and the channel named after it. Every use of the store
// goes through one recursive lock; real-time threads only queue details for a worker.

#include <atomic>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

#include "quarvilib/scan/RedisReporterRing.h"
#include "quarvilib/scan/ZCPluginInstanceProxyForReporter.h"
#include "quarvilib/scan/ZCRedisClient.h"

namespace qrQuarviV12_6_0_140 {
struct QuarviComponentInfo;
}

namespace qrQuarviV12_6_0_140::Redis {

class ZCQuarviRedisReporter : public ZUValidatable {
public:
    ZCQuarviRedisReporter(const char* name, const char* category);
    ~ZCQuarviRedisReporter() override;
    ZCQuarviRedisReporter(const ZCQuarviRedisReporter&) = delete;
    ZCQuarviRedisReporter& operator=(const ZCQuarviRedisReporter&) = delete;

    static bool is_redis_reporting_enabled() { return ZCRedisClient::is_redis_enabled(); }
    bool IsValidSelf() const override;
    const char* instance_name() const { return client_.instance_name(); }
    bool is_connected();

    bool report_runtime_detail(const char* key, const char* value);
    bool report_runtime_detail(const char* key, bool value);
    bool report_runtime_detail(const char* key, long long value);
    bool report_runtime_detail(const char* key, double value);
    /** For real-time threads: queues the detail (no lock, no system call); a worker sends it.
        False when not connected or the queue is full. */
    bool enqueue_runtime_detail(const char* key, const char* value);
    bool enqueue_runtime_detail(const char* key, long long value);
    bool enqueue_runtime_detail(const char* key, double value);
    void report_instance_detail(const char* key, const char* value);
    long long increment_runtime_detail(const char* key, long long by);
    void set_parent_reporter(const char* parent);
    /** Stacks the component's description on the client's stack, names, codes and process code
        first when `full`; sends nothing (the caller sends the stack as a hash). The key is not
        used. */
    void report_ComponentInfo(const char* key, const QuarviComponentInfo& info, bool full);
    const char* parent_reporter() const { return parent_.c_str(); }
    void finalize_redis_report();

    std::string get_feature_value(const char* feature);
    bool get_feature_bool(const char* feature);
    static bool is_feature_enabled(void* reporter, const char* feature);

    virtual void start_listening_to_messages();
    virtual void stop_listening_to_messages();
    static bool subscription_callback(const char* channel, const char* message, void* data);
    virtual bool handle_message_from_redis_subscription(const char* channel, const char* message);
    virtual bool handle_message_from_redis_subscription_self(const char* channel, const char* message);

    virtual void add_child(ZCPluginInstanceProxyForReporter* child, ZCFixedStringBase& child_name);
    virtual void remove_child(const char* child_name);
    virtual void add_slot(const char* name, ZCFixedStringBase& slot_text, unsigned slot);
    virtual void remove_slot(const char* slot_text);
    virtual ZCPluginInstanceProxyForReporter* get_child(const char* child_name);

    int write_data(const char* data, unsigned long length, const YAML::Node& destinations);
    int write_data(const std::string& data, const YAML::Node& destinations);
    int write_data(const ZCFixedStringBase& data, const YAML::Node& destinations);
    int read_data(const YAML::Node& sources, std::string& out);

    std::recursive_mutex& store_lock() { return store_lock_; }
    ZCRedisClient& client() { return client_; }

protected:
    /** Stops the listener without holding the store lock while waiting for it. */
    void stop_listener();

private:
    void run_worker();
    void stop_worker();

    ZCFixedString<255> parent_;
    std::shared_mutex children_lock_;
    std::map<ZCFixedString<255>, ZCPluginInstanceProxyForReporter*> children_;
    std::recursive_mutex store_lock_;
    ZCRedisClient client_;
    RedisReporterRing ring_;
    std::atomic<bool> worker_running_{false};
    std::thread worker_;
};

} // namespace qrQuarviV12_6_0_140::Redis
