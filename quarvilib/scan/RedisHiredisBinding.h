#pragma once
// The hiredis entry points the store connection calls; each variable may be pointed at another
// function (tests do, for failures a server cannot produce) before use. Replies are read within
// the limits of RedisReplyLimits.h.

#include <hiredis/hiredis.h>

namespace qrQuarviV12_6_0_140::Redis {

extern redisContext* (*redisConnect_ptr)(const char* ip, int port);
extern redisContext* (*redisConnectWithTimeout_ptr)(const char* ip, int port, const struct timeval tv);
extern void (*redisFree_ptr)(redisContext* c);
extern void* (*redisCommand_ptr)(redisContext* c, const char* format, ...);
extern int (*redisAppendCommand_ptr)(redisContext* c, const char* format, ...);
extern void (*freeReplyObject_ptr)(void* reply);
extern int (*redisGetReply_ptr)(redisContext* c, void** reply);
extern void* (*redisCommandArgv_ptr)(redisContext* c, int argc, const char** argv, const size_t* argvlen);
extern int (*redisAppendCommandArgv_ptr)(redisContext* c, int argc, const char** argv, const size_t* argvlen);

} // namespace qrQuarviV12_6_0_140::Redis
