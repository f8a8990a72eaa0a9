#pragma once
// The connection of one running instance to the diagnostics store: enabled by a configuration
// file, registered under a unique instance name, with data routed to and from destinations that a
// YAML map names and a lock shared by every process that uses the store.

#include <string>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/scan/ZCRedisConnection.h"

namespace YAML {
class Node;
}

namespace qrQuarviV12_6_0_140::Redis {

class ZCRedisClient : public ZCRedisConnection {
public:
    /** A "path" destination or source outside the diagnostics folder. */
    static constexpr int32_t kPathRefused = -1006;

    ZCRedisClient(const char* name, const char* category);
    ~ZCRedisClient() override;

    bool IsValidSelf() const override { return true; }
    void connect() override;
    void disconnect() override;
    virtual void set_client_details();

    static bool is_redis_enabled();
    static FM::ZCStPath& get_default_config_file_path();
    /** The folder that "path" destinations and sources are confined to. */
    static FM::ZCStPath get_diagnostics_folder();
    void set_config_file_path(const char* path);
    void read_config_file();
    void write_config_file();
    bool is_configured() const { return configured_; }
    /** Whether the configuration lets commands from the channel run: it must say so and name the
        server's password. */
    bool remote_commands_enabled() const { return remote_commands_ && has_password_; }

    void calc_instance_name();
    const char* instance_name() const { return instance_name_.c_str(); }
    long long next_instance_id();
    void append_current_time_to_stack(const char* key);

    int write_data(const char* data, unsigned long length, const YAML::Node& destinations);
    int write_data(const std::string& data, const YAML::Node& destinations);
    int write_data(const ZCFixedStringBase& data, const YAML::Node& destinations);
    int read_data(const YAML::Node& sources, std::string& out);

    class ZCStRedisLocker {
    public:
        ZCStRedisLocker(ZCRedisClient& client, const char* key, int expiry_ms);
        ~ZCStRedisLocker();
        ZCStRedisLocker(const ZCStRedisLocker&) = delete;
        ZCStRedisLocker& operator=(const ZCStRedisLocker&) = delete;
        bool try_lock(unsigned long attempts, unsigned long sleep_ms);
        bool is_locked() const { return locked_; }
        const ZCFixedString<63>& token() const { return token_; }

    private:
        ZCRedisClient& client_;
        ZCFixedString<63> key_;
        ZCFixedString<63> token_;
        int expiry_;
        bool locked_ = false;
    };

private:
    void apply_config_text(const std::string& text);

    ZCFixedString<511> name_;
    ZCFixedString<511> instance_name_;
    ZCFixedString<511> category_;
    FM::ZCStPath config_path_;
    long long instance_id_ = 0;
    bool configured_ = false;
    bool remote_commands_ = false;
    bool has_password_ = false;
};

} // namespace qrQuarviV12_6_0_140::Redis
