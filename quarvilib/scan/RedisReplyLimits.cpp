#include "quarvilib/scan/RedisReplyLimits.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace qrQuarviV12_6_0_140::Redis {

namespace {

constexpr const char* kRefusal = "reply beyond the client's limits";

/** What the reply being built on this thread has used so far; a new reply starts it again. */
struct ReplyBudget {
    std::size_t bytes = 0;
    long long elements = 0;
};
thread_local ReplyBudget tls_budget;

redisReplyObjectFunctions gDefaults{};
redisReplyObjectFunctions gLimited{};
std::once_flag gLimitedMade;

/** Whether the task's object fits the reply so far: a root starts the budget again; an element
    must lie inside the array its parent allocated (a count that wrapped claims fewer). */
bool fits(const redisReadTask* task, std::size_t bytes, long long elements) {
    if (!task->parent) tls_budget = {};
    if (task->parent) {
        const auto* parent = static_cast<const redisReply*>(task->parent->obj);
        if (!parent || task->idx < 0 || std::size_t(task->idx) >= parent->elements) return false;
    }
    if (elements < 0 || bytes > kMaxReplyBytes - tls_budget.bytes || elements > kMaxReplyElements - tls_budget.elements)
        return false;
    tls_budget.bytes += bytes;
    tls_budget.elements += elements;
    return true;
}

void* create_string(const redisReadTask* task, char* text, size_t length) {
    return fits(task, length, 0) ? gDefaults.createString(task, text, length) : nullptr;
}
void* create_array(const redisReadTask* task, int elements) {
    return fits(task, 0, elements) ? gDefaults.createArray(task, elements) : nullptr;
}
void* create_integer(const redisReadTask* task, long long value) {
    return fits(task, 0, 0) ? gDefaults.createInteger(task, value) : nullptr;
}
void* create_nil(const redisReadTask* task) { return fits(task, 0, 0) ? gDefaults.createNil(task) : nullptr; }

std::size_t unread_bytes(const redisContext* context) {
    const redisReader* reader = context->reader;
    return reader && reader->len > reader->pos ? reader->len - reader->pos : 0;
}

/** Whether the item the reader stands at begins with a line beyond kMaxLineBytes. Checked before
    the reader looks again: it searches a line from its start on every look. */
bool line_too_long(const redisContext* context) {
    if (unread_bytes(context) <= kMaxLineBytes) return false;
    const redisReader* reader = context->reader;
    return std::memchr(reader->buf + reader->pos, '\n', kMaxLineBytes) == nullptr;
}

int fail(redisContext* context, int error, const char* text) {
    context->err = error;
    std::snprintf(context->errstr, sizeof context->errstr, "%s", text);
    return REDIS_ERR;
}

/** A whole reply from what the reader holds, or none yet. */
int take_reply(redisContext* context, void** reply) {
    if (redisReaderGetReply(context->reader, reply) == REDIS_OK) return REDIS_OK;
    return fail(context, context->reader->err ? context->reader->err : REDIS_ERR_PROTOCOL, context->reader->errstr);
}

} // namespace

void limit_replies(redisContext* context) {
    if (!context || !context->reader || !context->reader->fn) return;
    std::call_once(gLimitedMade, [&] {
        gDefaults = *context->reader->fn;
        gLimited = gDefaults;
        gLimited.createString = create_string;
        gLimited.createArray = create_array;
        gLimited.createInteger = create_integer;
        gLimited.createNil = create_nil;
    });
    context->reader->fn = &gLimited;
}

int get_limited_reply(redisContext* context, void** reply) {
    void* got = nullptr;
    if (context->err) return REDIS_ERR;
    if (take_reply(context, &got) != REDIS_OK) return REDIS_ERR;
    if (!got && (context->flags & REDIS_BLOCK)) {
        for (int done = 0; !done;)
            if (redisBufferWrite(context, &done) != REDIS_OK) return REDIS_ERR;
        while (!got) {
            if (redisBufferRead(context) != REDIS_OK) return REDIS_ERR;
            if (unread_bytes(context) > kMaxReplyBytes || line_too_long(context))
                return fail(context, REDIS_ERR_PROTOCOL, kRefusal);
            if (take_reply(context, &got) != REDIS_OK) return REDIS_ERR;
        }
    }
    if (reply) {
        *reply = got;
    } else if (got) {
        freeReplyObject(got);
    }
    return REDIS_OK;
}

void* limited_command_argv(redisContext* context, int argc, const char** argv, const size_t* lengths) {
    if (redisAppendCommandArgv(context, argc, argv, lengths) != REDIS_OK) return nullptr;
    if (!(context->flags & REDIS_BLOCK)) return nullptr;
    void* reply = nullptr;
    return get_limited_reply(context, &reply) == REDIS_OK ? reply : nullptr;
}

} // namespace qrQuarviV12_6_0_140::Redis
