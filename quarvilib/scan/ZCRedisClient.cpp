#include "quarvilib/scan/ZCRedisClient.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <yaml-cpp/yaml.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ConvertErrorPOSIX.h"
#include "quarvilib/foundation/threads/ThreadFunctions.h"

namespace qrQuarviV12_6_0_140::Redis {

namespace {

constexpr const char* kInstanceCounter = "qr:instance_counter";
constexpr const char* kActiveInstances = "qr:active_instances";
constexpr const char* kDeactiveInstances = "qr:deactive_instances";

/** What a setting's value may hold. */
enum class ValueKind { Digits, Address, Word, Yes };

bool is_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool in_value(char c, ValueKind kind) {
    switch (kind) {
    case ValueKind::Digits: return c >= '0' && c <= '9';
    case ValueKind::Address: return is_word(c) || c == '.';
    case ValueKind::Word: return !std::isspace(static_cast<unsigned char>(c));
    case ValueKind::Yes: return is_word(c);
    }
    return false;
}

std::size_t skip_blanks(std::string_view text, std::size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

/** The value of the setting that starts at `at`: "keyword", blanks, then the value ("#" and
    blanks first for a commented setting); empty when the line holds another. */
std::string setting_at(std::string_view text, std::size_t at, std::string_view keyword, ValueKind kind,
                       bool commented) {
    at = skip_blanks(text, at);
    if (commented) {
        if (at >= text.size() || text[at] != '#') return {};
        at = skip_blanks(text, at + 1);
    }
    if (text.substr(at, keyword.size()) != keyword) return {};
    const std::size_t value = skip_blanks(text, at + keyword.size());
    if (value == at + keyword.size()) return {};
    std::size_t end = value;
    while (end < text.size() && in_value(text[end], kind)) ++end;
    const std::string_view found = text.substr(value, end - value);
    if (kind == ValueKind::Yes && found != "yes") return {};
    return std::string(found);
}

/** The value of the first line (leading blanks aside) that sets `keyword`; empty when none.
    One pass over the lines, so no text is too long for it. */
std::string first_setting(std::string_view text, std::string_view keyword, ValueKind kind, bool commented = false) {
    for (std::size_t line = 0; line < text.size();) {
        if (std::string value = setting_at(text, line, keyword, kind, commented); !value.empty()) return value;
        const std::size_t next = text.find_first_of("\n\r", line);
        if (next == std::string_view::npos) break;
        line = next + 1;
    }
    return {};
}

bool is_loopback(const std::string& host) {
    return host == "localhost" || host.rfind("127.", 0) == 0;
}

/** `relative` under the diagnostics folder; empty when it is absolute, climbs out or leads out
    through a link. */
std::filesystem::path confined_path(const std::string& relative) {
    namespace fs = std::filesystem;
    const fs::path given(relative);
    if (relative.empty() || given.is_absolute() || given.has_root_name()) return {};
    for (const fs::path& part : given)
        if (part == "..") return {};
    const fs::path folder(ZCRedisClient::get_diagnostics_folder().c_str());
    if (folder.empty()) return {};
    std::error_code error;
    const fs::path base = fs::weakly_canonical(folder, error);
    const fs::path resolved = fs::weakly_canonical(folder / given, error);
    if (error) return {};
    const auto [end, unused] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    return end == base.end() ? folder / given : fs::path();
}

int write_file(const std::filesystem::path& path, const char* data, unsigned long length) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return ConvertErrorPOSIX(errno);
    int result = 0;
    for (unsigned long written = 0; written < length;) {
        const ssize_t n = ::write(fd, data + written, length - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = ConvertErrorPOSIX(errno);
            break;
        }
        written += static_cast<unsigned long>(n);
    }
    ::close(fd);
    return result;
}

/** 63 characters of the digits and letters: the pid in base 62, then random characters from the
    kernel, so that tokens differ across processes. */
ZCFixedString<63> draw_lock_token() {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    ZCFixedString<63> token;
    for (unsigned long pid = static_cast<unsigned long>(getpid()); pid; pid /= 62) token << kAlphabet[pid % 62];
    unsigned char bytes[128];
    size_t used = sizeof bytes;
    while (token.size() < 63) {
        if (used == sizeof bytes) {
            if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) continue;
            used = 0;
        }
        const unsigned char byte = bytes[used++];
        if (byte < 248) token << kAlphabet[byte % 62]; // 248 = 4 * 62: no bias
    }
    return token;
}

} // namespace

ZCRedisClient::ZCRedisClient(const char* name, const char* category)
    : name_(name), category_(category), config_path_(get_default_config_file_path()) {}

ZCRedisClient::~ZCRedisClient() { ZCRedisClient::disconnect(); }

FM::ZCStPath& ZCRedisClient::get_default_config_file_path() {
    // Rebuilt on every call: the Library folder follows the home that tests change.
    static FM::ZCStPath path;
    path = FM::ZCStPath(FM::eLocalDomain, FM::eQuarviAppDataFolder, "Redis/quarvi-redis-server.conf");
    return path;
}

FM::ZCStPath ZCRedisClient::get_diagnostics_folder() {
    return FM::ZCStPath(FM::eUserDomain, FM::eQuarviPreferencesFolder, "Diagnostics");
}

bool ZCRedisClient::is_redis_enabled() {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(get_default_config_file_path().c_str(), error));
}

void ZCRedisClient::set_config_file_path(const char* path) {
    config_path_ = path ? FM::ZCStPath(path) : get_default_config_file_path();
}

void ZCRedisClient::apply_config_text(const std::string& text) {
    ZCFixedString<127> host;
    int port = 0;
    get_connection_details(host, port);
    if (const std::string number = first_setting(text, "port", ValueKind::Digits); !number.empty()) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(number.c_str(), &end, 10);
        if (errno == 0 && *end == 0 && value > 0 && value < 65536) port = int(value);
    }
    if (const std::string bind = first_setting(text, "bind", ValueKind::Address); !bind.empty()) {
        // Only a loopback server unless the file allows another address.
        const bool allowed = !first_setting(text, "quarvi-allow-remote-bind", ValueKind::Yes, true).empty();
        if (is_loopback(bind) || allowed) host = bind.c_str();
    }
    set_connection_details(host.c_str(), port);
    const std::string password = first_setting(text, "requirepass", ValueKind::Word);
    set_password(password);
    has_password_ = !password.empty();
    remote_commands_ = !first_setting(text, "quarvi-remote-commands", ValueKind::Yes, true).empty();
}

void ZCRedisClient::read_config_file() {
    if (!config_path_.IsValidSelf() || config_path_.GetErrorCode() != 0) config_path_ = get_default_config_file_path();
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(config_path_.c_str(), error))) return;
    const std::optional<std::string> bytes = platform::fs::readTextFile(config_path_.c_str());
    if (!bytes) return;
    apply_config_text(*bytes);
    configured_ = true;
}

void ZCRedisClient::write_config_file() {
    try {
        ZCFixedString<127> host;
        int port = 0;
        get_connection_details(host, port);
        YAML::Emitter out;
        out << YAML::BeginMap << YAML::Key << "redis_address" << YAML::Value << host.c_str() << YAML::Key
            << "redis_port" << YAML::Value << port << YAML::EndMap;
        const std::string text = std::string(out.c_str()) + "\n";
        write_file(config_path_.c_str(), text.data(), text.size());
    } catch (const std::exception&) {
    }
}

void ZCRedisClient::connect() {
    read_config_file();
    if (!configured_) return;
    ZCRedisConnection::connect();
    if (!IsValidSelf() || GetErrorCode() != 0) return;
    instance_id_ = next_instance_id();
    calc_instance_name();
    set_client_name(instance_name_.c_str());
    remove_value_from_set_pending(kDeactiveInstances, instance_name_.c_str());
    add_set_item_pending(kActiveInstances, instance_name_.c_str());
    remove_from_keys_to_delete(kActiveInstances);
    commit_pending_commands();
    set_client_details();
    set_hash_from_stack_now(instance_name_.c_str());
}

void ZCRedisClient::disconnect() {
    if (is_connected()) move_value_from_set_to_set_now(kActiveInstances, kDeactiveInstances, instance_name_.c_str());
    ZCRedisConnection::disconnect();
}

long long ZCRedisClient::next_instance_id() { return increment_value(kInstanceCounter, 1); }

void ZCRedisClient::calc_instance_name() {
    std::string text = "qr";
    if (!category_.empty()) text += std::string(":") + category_.c_str();
    if (!name_.empty()) text += std::string(":") + name_.c_str();
    text += ":" + std::to_string(instance_id_);
    std::replace(text.begin(), text.end(), ' ', '_');
    instance_name_ = text.c_str();
}

void ZCRedisClient::append_current_time_to_stack(const char* key) {
    char formatted[50];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(formatted, sizeof formatted, "%Y/%m/%d-%H:%M:%S", &local);
    append_key_value_to_stack(key, static_cast<const char*>(formatted));
}

void ZCRedisClient::set_client_details() {
    std::error_code error;
    const std::string application = std::filesystem::read_symlink("/proc/self/exe", error).string();
    append_key_value_to_stack("redis key", instance_name_);
    append_key_value_to_stack("process id", static_cast<long long>(getpid()));
    append_key_value_to_stack("application path", application.c_str());
    append_key_value_to_stack("redis config file", config_path_.c_str());
    append_key_value_to_stack("ARCH", "64");
    append_key_value_to_stack("operating system", "iOS");
    append_key_value_to_stack("qrNS", "qrQuarviV12_6_0_140");
    append_key_value_to_stack("compilation time", __DATE__ "-" __TIME__);
    append_key_value_to_stack("build configuration", "Release");
    append_key_value_to_stack("kUseBkgConsole", "Off");
    append_key_value_to_stack("endian", "__LITTLE_ENDIAN__");
    append_current_time_to_stack("initialization time");
}

int ZCRedisClient::write_data(const char* data, unsigned long length, const YAML::Node& destinations) {
    static const char* const kKeys[] = {"path", "key", "hash-name", "list-left", "list-right", "set", "publish", "stdout"};
    bool named = false;
    for (const char* key : kKeys) named = named || destinations[key];
    if (!named) return kNoDestination;
    const std::string text(data ? data : "", data ? strnlen(data, length) : 0);
    int result = 0;
    if (const YAML::Node path = destinations["path"]) {
        const std::filesystem::path file = confined_path(path.as<std::string>());
        result = file.empty() ? kPathRefused : write_file(file, data ? data : "", data ? length : 0);
    }
    if (const YAML::Node key = destinations["key"]) set_value_pending(key.as<std::string>().c_str(), text.c_str());
    if (destinations["hash-name"] && destinations["hash-key"])
        set_hash_item_pending(destinations["hash-name"].as<std::string>().c_str(),
                              destinations["hash-key"].as<std::string>().c_str(), text.c_str());
    if (const YAML::Node list = destinations["list-left"]) left_push_to_list_pending(list.as<std::string>().c_str(), text.c_str());
    if (const YAML::Node list = destinations["list-right"]) right_push_to_list_pending(list.as<std::string>().c_str(), text.c_str());
    if (const YAML::Node set = destinations["set"]) add_set_item_pending(set.as<std::string>().c_str(), text.c_str());
    if (const YAML::Node channel = destinations["publish"]) publish_pending(channel.as<std::string>().c_str(), text.c_str());
    if (destinations["stdout"]) std::cout << text << std::flush;
    commit_pending_commands();
    return result;
}

int ZCRedisClient::write_data(const std::string& data, const YAML::Node& destinations) {
    return write_data(data.c_str(), data.size(), destinations);
}

int ZCRedisClient::write_data(const ZCFixedStringBase& data, const YAML::Node& destinations) {
    return write_data(data.c_str(), data.size(), destinations);
}

int ZCRedisClient::read_data(const YAML::Node& sources, std::string& out) {
    bool named = false;
    if (const YAML::Node path = sources["path"]) {
        named = true;
        const std::filesystem::path file = confined_path(path.as<std::string>());
        if (std::optional<std::string> text = file.empty() ? std::nullopt : platform::fs::readTextFile(file))
            out = std::move(*text);
    }
    if (const YAML::Node key = sources["key"]) named = true, out = get_value(key.as<std::string>().c_str());
    if (sources["hash-name"] && sources["hash-key"])
        named = true, out = get_hash_value(sources["hash-name"].as<std::string>().c_str(),
                                           sources["hash-key"].as<std::string>().c_str());
    if (const YAML::Node list = sources["list-left"]) named = true, out = left_pop_list_value(list.as<std::string>().c_str());
    if (const YAML::Node list = sources["list-right"]) named = true, out = right_pop_list_value(list.as<std::string>().c_str());
    commit_pending_commands();
    return named ? 0 : kNoDestination;
}

// Cross-process lock

ZCRedisClient::ZCStRedisLocker::ZCStRedisLocker(ZCRedisClient& client, const char* key, int expiry_ms)
    : client_(client), key_(key), token_(draw_lock_token()), expiry_(expiry_ms) {}

ZCRedisClient::ZCStRedisLocker::~ZCStRedisLocker() {
    if (locked_) client_.run_lua_2_params(kLockReleaseScript, key_.c_str(), token_.c_str());
}

bool ZCRedisClient::ZCStRedisLocker::try_lock(unsigned long attempts, unsigned long sleep_ms) {
    for (unsigned long attempt = 0; !locked_ && attempt < attempts; ++attempt) {
        locked_ = client_.set_value_if_not_exist(key_.c_str(), token_.c_str(), expiry_);
        if (!locked_ && sleep_ms) qrThread::sleep_milliseconds(static_cast<long long>(sleep_ms));
    }
    return locked_;
}

} // namespace qrQuarviV12_6_0_140::Redis
