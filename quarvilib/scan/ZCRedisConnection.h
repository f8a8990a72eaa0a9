#pragma once
// One synchronous hiredis connection to the diagnostics store: commands at once or queued,
// key/value stacks for multi-field writes, the keys it wrote (deleted at disconnect) and a
// subscription listener on a thread of its own.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/threads/ThreadHandle.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

struct redisContext;
struct redisReply;

namespace qrQuarviV12_6_0_140::Redis {

class ZCRedisConnection : public ZUValidatable {
public:
    static constexpr int32_t kNotConnected = -21001;
    static constexpr int32_t kConnectFailed = -21002;
    static constexpr int32_t kNoDestination = -21003;
    static constexpr int kDefaultPort = 63179;
    /** Replies are awaited at most this long, so a dead server never blocks a caller for good. */
    static constexpr int kReadTimeoutMs = 1000;

    using Stack = std::vector<std::pair<ZCFixedString<511>, ZCFixedString<1023>>>;
    using Callback = bool (*)(const char* channel, const char* message, void* data);

    static const ZCFixedString<15> quit_word;
    static const ZCFixedString<15> sub_subscribe_word;
    static const ZCFixedString<15> sub_unsubscribe_word;
    static const char* const kPatternDeletionScript;
    static const char* const kLockReleaseScript;

    ZCRedisConnection();
    ~ZCRedisConnection() override;
    ZCRedisConnection(const ZCRedisConnection&) = delete;
    ZCRedisConnection& operator=(const ZCRedisConnection&) = delete;

    bool IsValidSelf() const override { return true; }
    virtual void connect();
    virtual void disconnect();
    virtual bool is_connected() const;

    void set_connection_details(const char* host, int port);
    void get_connection_details(ZCFixedStringBase& host, int& port) const;
    /** The server's password, sent with AUTH on every connection; kept in memory only. */
    void set_password(const std::string& password) { password_ = password; }

    // Commands (nothing is sent without an open connection)
    void multi();
    void exec();
    void erase_everything();
    long long increment_value(const char* key, long long by);
    long long increment_hash_value(const char* key, const char* field, long long by);
    void get_all_keys(std::set<ZCFixedString<511>>& keys, const char* pattern);
    void get_set(const char* key, std::vector<ZCFixedString<1023>>& out);
    void get_list(const char* key, std::vector<ZCFixedString<1023>>& out);
    void get_hash(const char* key, std::map<ZCFixedString<511>, ZCFixedString<1023>>& out);
    std::string get_value(const char* key);
    std::string get_hash_value(const char* key, const char* field);
    std::string get_list_value_by_index(const char* key, const char* index);
    std::string left_pop_list_value(const char* key);
    std::string right_pop_list_value(const char* key);
    ZCFixedString<15> get_type(const char* key);
    bool is_type(const char* key, const char* type);
    bool is_hash_key(const char* key, const char* field);
    void set_value_now(const char* key, const char* value);
    void set_value_pending(const char* key, const char* value);
    bool set_value_if_not_exist(const char* key, const char* value, int expiry_ms);
    void run_lua_1_params(const char* script, const char* key);
    void run_lua_2_params(const char* script, const char* key1, const char* key2);
    void del_key_now(const char* key);
    void del_key_pending(const char* key);
    void del_keys_pattern_now(const char* pattern);
    void add_set_item_now(const char* key, const char* member);
    void add_value_to_set_now(const char* key, const char* member) { add_set_item_now(key, member); }
    void add_set_item_pending(const char* key, const char* member);
    void add_value_to_set_pending(const char* key, const char* member) { add_set_item_pending(key, member); }
    void remove_value_from_set_now(const char* key, const char* member);
    void remove_value_from_set_pending(const char* key, const char* member);
    void move_value_from_set_to_set_now(const char* from, const char* to, const char* member);
    void move_value_from_set_to_set_pending(const char* from, const char* to, const char* member);
    void set_hash_item_now(const char* key, const char* field, const char* value);
    void set_hash_item_pending(const char* key, const char* field, const char* value);
    void del_hash_item_now(const char* key, const char* field);
    void del_hash_item_pending(const char* key, const char* field);
    void set_hash_item_now_if_key_exists(const char* key, const char* field, const char* value);
    void set_hash_item_now_if_hash_exists(const char* key, const char* field, const char* value);
    void publish_now(const char* channel, const char* message);
    void publish_pending(const char* channel, const char* message);
    void left_push_to_list_now(const char* key, const char* value);
    void left_push_to_list_pending(const char* key, const char* value);
    void right_push_to_list_now(const char* key, const char* value);
    void right_push_to_list_pending(const char* key, const char* value);
    void remove_from_list_by_value_now(const char* key, const char* value, long long count);
    void set_client_name(const char* name);
    void set_values_from_stack_now(const Stack& s);
    void set_values_from_stack_now();
    void set_hash_from_stack_now(const char* key, const Stack& s);
    void set_hash_from_stack_now(const char* key);
    void set_hash_from_stack_pending(const char* key);

    // Stacks
    static void append_key_value_to_stack(const char* key, const char* value, Stack& s);
    static void append_key_value_to_stack(const char* key, const ZCFixedStringBase& value, Stack& s);
    static void append_key_value_to_stack(const char* key, long long value, Stack& s);
    static void append_key_value_to_stack(const char* key, double value, Stack& s);
    static void append_key_value_to_stack(const char* key, bool value, Stack& s);
    static void append_key_hex_value_to_stack(const char* key, long long value, Stack& s);
    template <typename V> void append_key_value_to_stack(const char* key, V value) {
        append_key_value_to_stack(key, value, stack_);
    }
    void append_key_hex_value_to_stack(const char* key, long long value) {
        append_key_hex_value_to_stack(key, value, stack_);
    }
    void prepare_argv_from_stack(const Stack& s, const char* command, const char* key);
    void clear_argv();
    void clear_stack_and_argv();
    void commit_pending_commands();
    void remove_from_keys_to_delete(const char* key);
    void del_all_keys();

    const Stack& stack() const { return stack_; }
    uint64_t pending_count() const { return pending_; }
    const std::set<ZCFixedString<511>>& keys_to_delete() const { return keys_to_delete_; }

    // Subscription listener
    void subscribe(const char* channel, Callback callback, void* data);
    void unsubscribe();
    /** The first half of unsubscribe: waits until the listener is subscribed or ended and
        publishes the quit word; callers may hold their own locks. */
    void request_unsubscribe();
    /** The second half: waits for the listener to end (a bounded wait, then the listener's
        socket is shut down); callers must not hold a lock the callback takes. */
    void wait_for_listener_end();
    bool is_listening() const { return running_.load(); }
    bool is_listener_active() const { return thread_active_.load(); }
    void subscribe_thread_implementation();

protected:
    void remember(const char* key);

private:
    redisReply* send_now(std::initializer_list<std::string_view> args);
    void send_now_and_free(std::initializer_list<std::string_view> args);
    void send_pending(std::initializer_list<std::string_view> args);
    std::string reply_text(std::initializer_list<std::string_view> args);
    long long reply_integer(std::initializer_list<std::string_view> args);
    void send_stack(const Stack& s, const char* command, const char* key, bool pending);
    bool authenticate(redisContext* context) const;
    redisContext* open_context(int timeoutMs) const;
    void reset_listener_state();

    ZCFixedString<127> host_;
    int port_ = kDefaultPort;
    std::string password_;
    redisContext* main_ = nullptr;
    uint64_t pending_ = 0;
    bool delete_keys_ = true;
    std::set<ZCFixedString<511>> keys_to_delete_;
    Stack stack_;
    std::vector<const char*> argv_;
    std::vector<size_t> argv_lengths_;

    // Listener state, shared with the listener thread
    std::atomic<redisContext*> listener_{nullptr};
    ZCFixedString<511> channel_;
    Callback callback_ = nullptr;
    void* callback_data_ = nullptr;
    std::atomic<bool> running_{false};
    std::atomic<bool> thread_active_{false};
    bool subscribed_or_ended_ = false;
    std::mutex listener_mutex_;
    std::condition_variable listener_changed_;
    qrThread::ThreadHandle thread_;
};

} // namespace qrQuarviV12_6_0_140::Redis
