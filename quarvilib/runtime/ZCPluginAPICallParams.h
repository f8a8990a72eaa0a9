#pragma once
// The parameters of one call of the plug-in C API, owned by the caller.
// A plain value any thread may copy: the host's request fills it on the calling thread (the main
// thread or the unit's parameter queue, never the render thread) and the plug-in answers in it on
// that same thread; a fast function it hands back is later called on the caller's thread too.
#include <cstddef>
#include <cstdint>

namespace qrQuarviV12_6_0_140 {

namespace Utils {
class ZCStMemObj;
}
struct PluginInstance;

/** A function the caller repeats later instead of sending the request again. */
using ZTPluginFastFunc = int (*)(PluginInstance& instance);

struct ZCPluginAPICallParams {
    int32_t m_status = 0;
    PluginInstance* m_plugin_instance = nullptr;
    const char* m_request_c_str = nullptr;
    char* m_reply_c_str = nullptr;
    std::size_t m_reply_capacity = 0;         // bytes of m_reply_c_str, its terminating NUL included
    void* m_binary_buffer = nullptr;
    std::size_t m_binary_buffer_size = 0;     // in bytes
    ZTPluginFastFunc m_fast_func = nullptr;
    Utils::ZCStMemObj* m_mem_obj = nullptr;   // may be null: no bulk output possible
    /** Set by the diagnostics channel: the call comes from outside the process, so methods that
        pass raw object pointers through the binary buffer are refused. */
    bool m_from_diagnostics_channel = false;
};

} // namespace qrQuarviV12_6_0_140
