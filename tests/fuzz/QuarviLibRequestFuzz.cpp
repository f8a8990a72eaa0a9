// Request texts as the diagnostics channel hands them to a plug-in: any bytes. Every call answers
// success or a failure code, hands back no pointer, and its reply is one JSON object with either a
// result or an error carrying the call's code.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "plugins/common/ZP_PluginAPI3.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;

/** Success or a failure code: handlers pass the algorithm's own codes on. */
bool IsAnswer(int code) { return code <= 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string request(reinterpret_cast<const char*>(data), size);
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm(container);
    algorithm.Params().resize(2);
    algorithm.FinishCreate();
    qr::PluginInstance instance;
    instance.m_algorithm = &algorithm;

    char reply[1024] = {};
    qr::Utils::ZCStMemObj memory;
    qr::ZCPluginAPICallParams call;
    call.m_plugin_instance = &instance;
    call.m_request_c_str = request.c_str();
    call.m_reply_c_str = reply;
    call.m_reply_capacity = sizeof reply;
    call.m_mem_obj = &memory;
    call.m_from_diagnostics_channel = true;
    const int status = qr::ZP_PluginAPI3(call);
    if (!IsAnswer(status) || status != call.m_status || call.m_binary_buffer != nullptr) __builtin_trap();
    if (status == -4005 && reply[0] == '\0') return 0;
    const std::string text = reply[0] != '\0' ? std::string(reply)
                                              : std::string(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize());
    const nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
    if (!answer.is_object() || answer.contains("result") == answer.contains("error")) __builtin_trap();
    if (answer.contains("error") && answer["error"]["code"] != status) __builtin_trap();
    return 0;
}
