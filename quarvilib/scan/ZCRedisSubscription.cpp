// The subscription listener of the store connection: one thread, one connection of its own.

#include <sys/socket.h>

#include <chrono>
#include <cstring>

#include "quarvilib/foundation/threads/ThreadFunctions.h"
#include "quarvilib/scan/RedisHiredisBinding.h"
#include "quarvilib/scan/ZCRedisConnection.h"

namespace qrQuarviV12_6_0_140::Redis {

namespace {

/** Set on a listener thread: a stop asked from inside the callback does not wait for itself. */
thread_local const ZCRedisConnection* tls_listening = nullptr;

constexpr auto kSubscribeWait = std::chrono::milliseconds(1200);
constexpr auto kQuitWait = std::chrono::milliseconds(400);

int listener_entry(void* connection) {
    static_cast<ZCRedisConnection*>(connection)->subscribe_thread_implementation();
    return 0;
}

void send_and_free(redisContext* context, std::initializer_list<const char*> args, bool* replied = nullptr) {
    std::vector<const char*> argv(args);
    std::vector<size_t> lengths;
    for (const char* arg : argv) lengths.push_back(std::strlen(arg));
    void* reply = redisCommandArgv_ptr(context, int(argv.size()), argv.data(), lengths.data());
    if (replied) *replied = reply != nullptr;
    if (reply) freeReplyObject_ptr(reply);
}

} // namespace

void ZCRedisConnection::subscribe(const char* channel, Callback callback, void* data) {
    std::unique_lock lock(listener_mutex_);
    if (thread_active_.load()) return;
    if (thread_) {
        lock.unlock();
        qrThread::JoinThread(thread_); // the previous listener has ended: collect it
        lock.lock();
        thread_ = {};
    }
    channel_ = channel;
    callback_ = callback;
    callback_data_ = data;
    subscribed_or_ended_ = false;
    thread_active_ = true;
    thread_ = qrThread::StartThread(listener_entry, this, qrThread::ThreadPriority(2));
    if (!thread_) reset_listener_state();
}

void ZCRedisConnection::reset_listener_state() {
    listener_ = nullptr;
    channel_.clear();
    callback_ = nullptr;
    callback_data_ = nullptr;
    running_ = false;
    subscribed_or_ended_ = true;
    thread_active_ = false;
    listener_changed_.notify_all();
}

void ZCRedisConnection::subscribe_thread_implementation() {
    tls_listening = this;
    {
        std::lock_guard lock(listener_mutex_); // subscribe stores the handle under it
        qrThread::SetThreadName(thread_, channel_.c_str());
    }
    redisContext* context = open_context(1000);
    bool subscribed = false;
    if (context) {
        send_and_free(context, {"CLIENT", "SETNAME", channel_.c_str()});
        send_and_free(context, {"SUBSCRIBE", channel_.c_str()}, &subscribed);
    }
    {
        std::lock_guard lock(listener_mutex_);
        if (subscribed) {
            // Messages are awaited without limit; a stop that gets no quit through shuts the socket.
            redisSetTimeout(context, timeval{0, 0});
            listener_ = context;
            running_ = true;
        }
        subscribed_or_ended_ = true;
        listener_changed_.notify_all();
    }
    while (subscribed && running_.load()) {
        void* raw = nullptr;
        if (redisGetReply_ptr(context, &raw) != REDIS_OK) break;
        auto* reply = static_cast<redisReply*>(raw);
        if (reply && running_.load() && reply->type == REDIS_REPLY_ARRAY && reply->elements > 2 &&
            reply->element[1]->str && reply->element[2]->str) {
            const char* message = reply->element[2]->str;
            if (quit_word == message) {
                if (channel_ == reply->element[1]->str) running_ = false;
            } else if (callback_) {
                const ZCFixedString<255> channel(reply->element[1]->str);
                running_ = callback_(channel.c_str(), message, callback_data_);
            }
        }
        if (reply) freeReplyObject_ptr(reply);
    }
    if (subscribed && !context->err) send_and_free(context, {"UNSUBSCRIBE", channel_.c_str()});
    std::lock_guard lock(listener_mutex_);
    if (context) redisFree_ptr(context);
    tls_listening = nullptr;
    reset_listener_state();
}

void ZCRedisConnection::request_unsubscribe() {
    std::unique_lock lock(listener_mutex_);
    if (!thread_active_.load()) return;
    // A quit published before the subscription is confirmed would never arrive.
    listener_changed_.wait_for(lock, kSubscribeWait, [this] { return subscribed_or_ended_; });
    if (!running_.load()) return;
    const ZCFixedString<511> channel(channel_);
    lock.unlock();
    publish_now(channel.c_str(), quit_word.c_str());
}

void ZCRedisConnection::wait_for_listener_end() {
    if (tls_listening == this) return; // the loop ends when the quit message arrives
    std::unique_lock lock(listener_mutex_);
    if (!thread_) return;
    if (!listener_changed_.wait_for(lock, kQuitWait, [this] { return !thread_active_.load(); })) {
        // The quit word did not get through (a dead main connection): end the blocked read.
        if (redisContext* context = listener_.load(); context && context->fd >= 0) shutdown(context->fd, SHUT_RDWR);
        running_ = false;
        listener_changed_.wait(lock, [this] { return !thread_active_.load(); });
    }
    const qrThread::ThreadHandle thread = thread_;
    thread_ = {};
    lock.unlock();
    qrThread::JoinThread(thread);
}

void ZCRedisConnection::unsubscribe() {
    if (!listener_.load() && !thread_active_.load()) return;
    request_unsubscribe();
    wait_for_listener_end();
}

} // namespace qrQuarviV12_6_0_140::Redis
