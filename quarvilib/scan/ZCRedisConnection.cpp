#include "quarvilib/scan/ZCRedisConnection.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "quarvilib/scan/RedisHiredisBinding.h"
#include "quarvilib/scan/RedisReplyLimits.h"

namespace qrQuarviV12_6_0_140::Redis {

const ZCFixedString<15> ZCRedisConnection::quit_word("quit");
const ZCFixedString<15> ZCRedisConnection::sub_subscribe_word("subscribe");
const ZCFixedString<15> ZCRedisConnection::sub_unsubscribe_word("unsubscribe");

const char* const ZCRedisConnection::kPatternDeletionScript =
    "local key_list = redis.call('KEYS', KEYS[1])                                 if #key_list == 0 then"
    "                                     return 0                                 else"
    "                                     return redis.call('DEL', unpack(key_list))"
    "                                 end";
const char* const ZCRedisConnection::kLockReleaseScript =
    "if redis.call('get', KEYS[1]) == KEYS[2]         then             return redis.call('del', KEYS[1])"
    "         else             return 0         end";

namespace {

std::string_view text(const char* value) { return value ? std::string_view(value) : std::string_view(); }

std::string decimal(long long value) { return std::to_string(value); }

struct ReplyFree {
    void operator()(redisReply* reply) const {
        if (reply) freeReplyObject_ptr(reply);
    }
};

} // namespace

ZCRedisConnection::ZCRedisConnection() : ZUValidatable(kNotConnected), host_("localhost") {}

ZCRedisConnection::~ZCRedisConnection() { ZCRedisConnection::disconnect(); }

void ZCRedisConnection::set_connection_details(const char* host, int port) {
    host_ = host;
    port_ = port;
}

void ZCRedisConnection::get_connection_details(ZCFixedStringBase& host, int& port) const {
    host = host_;
    port = port_;
}

bool ZCRedisConnection::authenticate(redisContext* context) const {
    if (password_.empty()) return true;
    const char* argv[] = {"AUTH", password_.c_str()};
    const size_t lengths[] = {4, password_.size()};
    auto* reply = static_cast<redisReply*>(redisCommandArgv_ptr(context, 2, argv, lengths));
    const bool accepted = reply && reply->type != REDIS_REPLY_ERROR;
    if (reply) freeReplyObject_ptr(reply);
    return accepted;
}

redisContext* ZCRedisConnection::open_context(int timeoutMs) const {
    const timeval timeout{timeoutMs / 1000, 0};
    redisContext* context = redisConnectWithTimeout_ptr(host_.c_str(), port_, timeout);
    if (!context) return nullptr;
    limit_replies(context);
    const timeval readTimeout{kReadTimeoutMs / 1000, (kReadTimeoutMs % 1000) * 1000};
    if (context->err || redisSetTimeout(context, readTimeout) != REDIS_OK || !authenticate(context)) {
        redisFree_ptr(context);
        return nullptr;
    }
    return context;
}

void ZCRedisConnection::connect() {
    SetErrorCode(0);
    if (!IsValidSelf()) return;
    if (main_) {
        redisFree_ptr(main_);
        main_ = nullptr;
    }
    main_ = open_context(10000);
    if (!main_) SetErrorCode(kConnectFailed);
}

bool ZCRedisConnection::is_connected() const { return main_ && !main_->err && IsValidSelf() && GetErrorCode() == 0; }

void ZCRedisConnection::disconnect() {
    if (main_) {
        unsubscribe();
        commit_pending_commands();
        del_all_keys();
        redisFree_ptr(main_);
        main_ = nullptr;
    } else {
        wait_for_listener_end();
    }
    SetErrorCode(kNotConnected);
}

void ZCRedisConnection::remember(const char* key) {
    if (delete_keys_ && key) keys_to_delete_.insert(ZCFixedString<511>(key));
}

void ZCRedisConnection::remove_from_keys_to_delete(const char* key) { keys_to_delete_.erase(ZCFixedString<511>(key)); }

redisReply* ZCRedisConnection::send_now(std::initializer_list<std::string_view> args) {
    if (!is_connected()) return nullptr;
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (std::string_view arg : args) {
        argv.push_back(arg.data() ? arg.data() : "");
        lengths.push_back(arg.size());
    }
    return static_cast<redisReply*>(redisCommandArgv_ptr(main_, int(argv.size()), argv.data(), lengths.data()));
}

void ZCRedisConnection::send_now_and_free(std::initializer_list<std::string_view> args) {
    std::unique_ptr<redisReply, ReplyFree> reply(send_now(args));
}

void ZCRedisConnection::send_pending(std::initializer_list<std::string_view> args) {
    if (!is_connected()) return;
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (std::string_view arg : args) {
        argv.push_back(arg.data() ? arg.data() : "");
        lengths.push_back(arg.size());
    }
    if (redisAppendCommandArgv_ptr(main_, int(argv.size()), argv.data(), lengths.data()) == REDIS_OK) ++pending_;
}

std::string ZCRedisConnection::reply_text(std::initializer_list<std::string_view> args) {
    std::unique_ptr<redisReply, ReplyFree> reply(send_now(args));
    if (!reply || !reply->str || reply->type == REDIS_REPLY_NIL) return {};
    return std::string(reply->str, reply->len);
}

long long ZCRedisConnection::reply_integer(std::initializer_list<std::string_view> args) {
    std::unique_ptr<redisReply, ReplyFree> reply(send_now(args));
    if (!reply) return -1;
    return reply->type == REDIS_REPLY_INTEGER ? reply->integer : 0;
}

void ZCRedisConnection::multi() { send_now_and_free({"MULTI"}); }
void ZCRedisConnection::exec() { send_now_and_free({"EXEC"}); }
void ZCRedisConnection::erase_everything() { send_now_and_free({"FLUSHDB"}); }

long long ZCRedisConnection::increment_value(const char* key, long long by) {
    return reply_integer({"INCRBY", text(key), decimal(by)});
}

long long ZCRedisConnection::increment_hash_value(const char* key, const char* field, long long by) {
    return reply_integer({"HINCRBY", text(key), text(field), decimal(by)});
}

void ZCRedisConnection::get_all_keys(std::set<ZCFixedString<511>>& keys, const char* pattern) {
    std::unique_ptr<redisReply, ReplyFree> reply(send_now({"KEYS", text(pattern)}));
    if (!reply || reply->type != REDIS_REPLY_ARRAY) return;
    for (size_t i = 0; i < reply->elements; ++i)
        if (reply->element[i]->str) keys.insert(ZCFixedString<511>(reply->element[i]->str));
}

void ZCRedisConnection::get_set(const char* key, std::vector<ZCFixedString<1023>>& out) {
    std::unique_ptr<redisReply, ReplyFree> reply(send_now({"SMEMBERS", text(key)}));
    if (!reply) return;
    out.clear();
    for (size_t i = 0; reply->type == REDIS_REPLY_ARRAY && i < reply->elements; ++i)
        if (reply->element[i]->str) out.emplace_back(reply->element[i]->str);
}

void ZCRedisConnection::get_list(const char* key, std::vector<ZCFixedString<1023>>& out) {
    std::unique_ptr<redisReply, ReplyFree> reply(send_now({"LRANGE", text(key), "0", "-1"}));
    if (!reply) return;
    out.clear();
    for (size_t i = 0; reply->type == REDIS_REPLY_ARRAY && i < reply->elements; ++i)
        if (reply->element[i]->str) out.emplace_back(reply->element[i]->str);
}

void ZCRedisConnection::get_hash(const char* key, std::map<ZCFixedString<511>, ZCFixedString<1023>>& out) {
    std::unique_ptr<redisReply, ReplyFree> reply(send_now({"HGETALL", text(key)}));
    if (!reply || reply->type != REDIS_REPLY_ARRAY) return;
    for (size_t i = 0; i + 1 < reply->elements; i += 2)
        if (reply->element[i]->str && reply->element[i + 1]->str)
            out[ZCFixedString<511>(reply->element[i]->str)] = reply->element[i + 1]->str;
}

std::string ZCRedisConnection::get_value(const char* key) { return reply_text({"GET", text(key)}); }
std::string ZCRedisConnection::get_hash_value(const char* key, const char* field) {
    return reply_text({"HGET", text(key), text(field)});
}
std::string ZCRedisConnection::get_list_value_by_index(const char* key, const char* index) {
    return reply_text({"LINDEX", text(key), text(index)});
}
std::string ZCRedisConnection::left_pop_list_value(const char* key) { return reply_text({"LPOP", text(key)}); }
std::string ZCRedisConnection::right_pop_list_value(const char* key) { return reply_text({"RPOP", text(key)}); }

ZCFixedString<15> ZCRedisConnection::get_type(const char* key) {
    std::unique_ptr<redisReply, ReplyFree> reply(send_now({"TYPE", text(key)}));
    if (!reply) return "no reply";
    return reply->str ? reply->str : "";
}

bool ZCRedisConnection::is_type(const char* key, const char* type) { return type && get_type(key) == type; }

bool ZCRedisConnection::is_hash_key(const char* key, const char* field) {
    return reply_integer({"HEXISTS", text(key), text(field)}) > 0;
}

void ZCRedisConnection::set_value_now(const char* key, const char* value) {
    if (!is_connected()) return;
    send_now_and_free({"SET", text(key), text(value)});
    remember(key);
}

void ZCRedisConnection::set_value_pending(const char* key, const char* value) {
    if (!is_connected()) return;
    send_pending({"SET", text(key), text(value)});
    remember(key);
}

bool ZCRedisConnection::set_value_if_not_exist(const char* key, const char* value, int expiry_ms) {
    const std::string expiry = decimal(expiry_ms);
    std::unique_ptr<redisReply, ReplyFree> reply(
        expiry_ms != 0 ? send_now({"SET", text(key), text(value), "NX", "PX", expiry})
                       : send_now({"SET", text(key), text(value), "NX"}));
    return reply && reply->type != REDIS_REPLY_NIL;
}

void ZCRedisConnection::run_lua_1_params(const char* script, const char* key) {
    send_now_and_free({"EVAL", text(script), "1", text(key)});
}

void ZCRedisConnection::run_lua_2_params(const char* script, const char* key1, const char* key2) {
    send_now_and_free({"EVAL", text(script), "2", text(key1), text(key2)});
}

void ZCRedisConnection::del_key_now(const char* key) {
    if (!is_connected()) return;
    send_now_and_free({"DEL", text(key)});
    remove_from_keys_to_delete(key);
}

void ZCRedisConnection::del_key_pending(const char* key) {
    if (!is_connected()) return;
    send_pending({"DEL", text(key)});
    remove_from_keys_to_delete(key);
}

void ZCRedisConnection::del_keys_pattern_now(const char* pattern) { run_lua_1_params(kPatternDeletionScript, pattern); }

void ZCRedisConnection::add_set_item_now(const char* key, const char* member) {
    if (!is_connected()) return;
    send_now_and_free({"SADD", text(key), text(member)});
    remember(key);
}

void ZCRedisConnection::add_set_item_pending(const char* key, const char* member) {
    if (!is_connected()) return;
    send_pending({"SADD", text(key), text(member)});
    remember(key);
}

void ZCRedisConnection::remove_value_from_set_now(const char* key, const char* member) {
    send_now_and_free({"SREM", text(key), text(member)});
}
void ZCRedisConnection::remove_value_from_set_pending(const char* key, const char* member) {
    send_pending({"SREM", text(key), text(member)});
}
void ZCRedisConnection::move_value_from_set_to_set_now(const char* from, const char* to, const char* member) {
    send_now_and_free({"SMOVE", text(from), text(to), text(member)});
}
void ZCRedisConnection::move_value_from_set_to_set_pending(const char* from, const char* to, const char* member) {
    send_pending({"SMOVE", text(from), text(to), text(member)});
}

void ZCRedisConnection::set_hash_item_now(const char* key, const char* field, const char* value) {
    if (!is_connected()) return;
    send_now_and_free({"HSET", text(key), text(field), text(value)});
    remember(key);
}

void ZCRedisConnection::set_hash_item_pending(const char* key, const char* field, const char* value) {
    if (!is_connected()) return;
    send_pending({"HSET", text(key), text(field), text(value)});
    remember(key);
}

void ZCRedisConnection::del_hash_item_now(const char* key, const char* field) {
    send_now_and_free({"HDEL", text(key), text(field)});
}
void ZCRedisConnection::del_hash_item_pending(const char* key, const char* field) {
    send_pending({"HDEL", text(key), text(field)});
}

void ZCRedisConnection::set_hash_item_now_if_key_exists(const char* key, const char* field, const char* value) {
    if (is_hash_key(key, field)) set_hash_item_now(key, field, value);
}

void ZCRedisConnection::set_hash_item_now_if_hash_exists(const char* key, const char* field, const char* value) {
    if (get_type(key) == "hash") set_hash_item_now(key, field, value);
}

void ZCRedisConnection::publish_now(const char* channel, const char* message) {
    send_now_and_free({"PUBLISH", text(channel), text(message)});
}
void ZCRedisConnection::publish_pending(const char* channel, const char* message) {
    send_pending({"PUBLISH", text(channel), text(message)});
}
void ZCRedisConnection::left_push_to_list_now(const char* key, const char* value) {
    send_now_and_free({"LPUSH", text(key), text(value)});
}
void ZCRedisConnection::left_push_to_list_pending(const char* key, const char* value) {
    send_pending({"LPUSH", text(key), text(value)});
}
void ZCRedisConnection::right_push_to_list_now(const char* key, const char* value) {
    send_now_and_free({"RPUSH", text(key), text(value)});
}
void ZCRedisConnection::right_push_to_list_pending(const char* key, const char* value) {
    send_pending({"RPUSH", text(key), text(value)});
}
void ZCRedisConnection::remove_from_list_by_value_now(const char* key, const char* value, long long count) {
    send_now_and_free({"LREM", text(key), decimal(count), text(value)});
}
void ZCRedisConnection::set_client_name(const char* name) { send_now_and_free({"CLIENT", "SETNAME", text(name)}); }

// Stacks and argument vectors

void ZCRedisConnection::append_key_value_to_stack(const char* key, const char* value, Stack& s) {
    s.emplace_back(ZCFixedString<511>(key), ZCFixedString<1023>(value));
}

void ZCRedisConnection::append_key_value_to_stack(const char* key, const ZCFixedStringBase& value, Stack& s) {
    append_key_value_to_stack(key, value.c_str(), s);
}

void ZCRedisConnection::append_key_value_to_stack(const char* key, long long value, Stack& s) {
    append_key_value_to_stack(key, decimal(value).c_str(), s);
}

void ZCRedisConnection::append_key_value_to_stack(const char* key, double value, Stack& s) {
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%.*f", 10, value);
    append_key_value_to_stack(key, formatted, s);
}

void ZCRedisConnection::append_key_value_to_stack(const char* key, bool value, Stack& s) {
    append_key_value_to_stack(key, value ? "true" : "false", s);
}

void ZCRedisConnection::append_key_hex_value_to_stack(const char* key, long long value, Stack& s) {
    char formatted[24];
    std::snprintf(formatted, sizeof formatted, "0x%016" PRIX64, static_cast<uint64_t>(value));
    append_key_value_to_stack(key, formatted, s);
}

void ZCRedisConnection::prepare_argv_from_stack(const Stack& s, const char* command, const char* key) {
    argv_.reserve(argv_.size() + s.size() * 2 + 2);
    argv_lengths_.reserve(argv_.capacity());
    auto add = [this](const char* arg) {
        argv_.push_back(arg);
        argv_lengths_.push_back(std::strlen(arg));
    };
    if (command) add(command);
    if (key) add(key);
    for (const auto& [field, value] : s) {
        add(field.c_str());
        add(value.c_str());
    }
}

void ZCRedisConnection::clear_argv() {
    argv_.clear();
    argv_lengths_.clear();
}

void ZCRedisConnection::clear_stack_and_argv() {
    clear_argv();
    stack_.clear();
}

void ZCRedisConnection::send_stack(const Stack& s, const char* command, const char* key, bool pending) {
    if (!is_connected()) return;
    prepare_argv_from_stack(s, command, key);
    if (pending) {
        if (redisAppendCommandArgv_ptr(main_, int(argv_.size()), argv_.data(), argv_lengths_.data()) == REDIS_OK)
            ++pending_;
    } else {
        std::unique_ptr<redisReply, ReplyFree> reply(static_cast<redisReply*>(
            redisCommandArgv_ptr(main_, int(argv_.size()), argv_.data(), argv_lengths_.data())));
    }
    if (key) {
        remember(key);
    } else {
        for (const auto& entry : s) remember(entry.first.c_str());
    }
    clear_argv();
}

void ZCRedisConnection::set_values_from_stack_now(const Stack& s) { send_stack(s, "MSET", nullptr, false); }

void ZCRedisConnection::set_values_from_stack_now() {
    send_stack(stack_, "MSET", nullptr, false);
    stack_.clear();
}

void ZCRedisConnection::set_hash_from_stack_now(const char* key, const Stack& s) { send_stack(s, "HMSET", key, false); }

void ZCRedisConnection::set_hash_from_stack_now(const char* key) {
    send_stack(stack_, "HMSET", key, false);
    stack_.clear();
}

void ZCRedisConnection::set_hash_from_stack_pending(const char* key) { send_stack(stack_, "HMSET", key, true); }

void ZCRedisConnection::commit_pending_commands() {
    while (pending_ > 0 && is_connected()) {
        void* reply = nullptr;
        if (redisGetReply_ptr(main_, &reply) != REDIS_OK) break;
        if (reply) freeReplyObject_ptr(reply);
        --pending_;
    }
    clear_stack_and_argv();
}

void ZCRedisConnection::del_all_keys() {
    // An empty set would send a bare DEL, which the server answers with an error.
    if (keys_to_delete_.empty() || !is_connected()) return;
    clear_argv();
    Stack none;
    prepare_argv_from_stack(none, "DEL", nullptr);
    for (const auto& key : keys_to_delete_) {
        argv_.push_back(key.c_str());
        argv_lengths_.push_back(key.size());
    }
    std::unique_ptr<redisReply, ReplyFree> reply(
        static_cast<redisReply*>(redisCommandArgv_ptr(main_, int(argv_.size()), argv_.data(), argv_lengths_.data())));
    clear_argv();
}

} // namespace qrQuarviV12_6_0_140::Redis
