#include "quarvilib/scan/RedisHiredisBinding.h"

#include "quarvilib/scan/RedisReplyLimits.h"

namespace qrQuarviV12_6_0_140::Redis {

redisContext* (*redisConnect_ptr)(const char*, int) = redisConnect;
redisContext* (*redisConnectWithTimeout_ptr)(const char*, int, const struct timeval) = redisConnectWithTimeout;
void (*redisFree_ptr)(redisContext*) = redisFree;
void* (*redisCommand_ptr)(redisContext*, const char*, ...) = redisCommand;
int (*redisAppendCommand_ptr)(redisContext*, const char*, ...) = redisAppendCommand;
void (*freeReplyObject_ptr)(void*) = freeReplyObject;
int (*redisGetReply_ptr)(redisContext*, void**) = get_limited_reply;
void* (*redisCommandArgv_ptr)(redisContext*, int, const char**, const size_t*) = limited_command_argv;
int (*redisAppendCommandArgv_ptr)(redisContext*, int, const char**, const size_t*) = redisAppendCommandArgv;

} // namespace qrQuarviV12_6_0_140::Redis
