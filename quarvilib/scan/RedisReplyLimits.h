#pragma once
// Bounds on what a store server may answer: the bytes of one reply and the elements its arrays
// claim, so that a hostile or broken server can neither exhaust memory nor hold a caller while a
// reply without end arrives. Any thread; each context is used by one thread at a time.

#include <cstddef>

#include <hiredis/hiredis.h>

namespace qrQuarviV12_6_0_140::Redis {

/** The most bytes one reply may hold: its strings, and what waits unread in the reader. */
inline constexpr std::size_t kMaxReplyBytes = std::size_t(16) << 20;
/** The longest line an item may begin with (a status, an error, a number or a length). */
inline constexpr std::size_t kMaxLineBytes = std::size_t(64) << 10;
/** The most elements the arrays of one reply may claim together. */
inline constexpr long long kMaxReplyElements = 1 << 20;

/** Makes the context's reader build replies within the limits; a reply beyond them (or whose
    elements do not fit the array that claims them) fails the context with REDIS_ERR_PROTOCOL. */
void limit_replies(redisContext* context);

/** redisGetReply, refusing a reply that grows beyond kMaxReplyBytes, or a line beyond
    kMaxLineBytes, while it arrives. */
int get_limited_reply(redisContext* context, void** reply);

/** redisCommandArgv through get_limited_reply. */
void* limited_command_argv(redisContext* context, int argc, const char** argv, const size_t* lengths);

} // namespace qrQuarviV12_6_0_140::Redis
