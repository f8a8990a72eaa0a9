// The reply writer of the request record: part of every plug-in's C API.
#include <cstring>

#include "plugins/common/WriteAPI3Reply.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/runtime/requests/ZCQuarviAPI3_PluginSide_RequestAndResponse.h"

namespace qrQuarviV12_6_0_140 {

// The strict comparison leaves room for the terminating NUL: a 15-character reply needs a capacity
// of at least 16.
bool WriteAPI3Reply(ZCPluginAPICallParams& call, const std::string& text) {
    if (call.m_reply_c_str != nullptr && text.size() < call.m_reply_capacity) {
        std::memcpy(call.m_reply_c_str, text.c_str(), text.size() + 1);
        return true;
    }
    if (call.m_mem_obj == nullptr || call.m_mem_obj->GetPtrSize() != 0) return false;
    if (call.m_mem_obj->Assign(text.data(), text.size()) != 0) return false;
    // The text buffer is emptied only after Assign succeeded, so a call that returns false leaves
    // it untouched.
    if (call.m_reply_c_str != nullptr && call.m_reply_capacity > 0) call.m_reply_c_str[0] = '\0';
    return true;
}

void ZCQuarviAPI3_PluginSide_RequestAndResponse::finalize_reply() {
    // Status and message are read when the lambda runs, so its second use below reports the error
    // set just before it.
    const auto withError = [this] {
        m_reply.erase("result");
        m_reply["error"] = {{"code", m_call_params.m_status}, {"message", m_error_message.c_str()}};
    };
    if (m_call_params.m_status != 0) withError();
    if (WriteAPI3Reply(m_call_params, m_reply.dump())) return;
    // The full reply found no place. The shorter error reply gets one more attempt, whose outcome
    // is not checked.
    set_error_and_message(eMemBuffTooShort,
                          "no room for reply in m_call_params.m_reply_c_str and m_call_params.m_mem_obj is already full");
    withError();
    WriteAPI3Reply(m_call_params, m_reply.dump());
}

} // namespace qrQuarviV12_6_0_140
