#pragma once
// One request of the host to a plug-in through ZP_PluginAPI3: the call record, the request JSON
// and the parsed reply. Lives on the caller's stack for one call.
// Any thread but the render thread: it allocates and parses JSON.
#include <cstdint>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "hostrel/host/HostrelExport.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/runtime/ZCPluginAPICallParams.h"

namespace qrQuarviV12_6_0_140 {

class HOSTREL_API ZCQuarviAPI3_CallingSide_RequestAndResponse {
public:
    static constexpr std::size_t kTextCapacity = 1023;

    explicit ZCQuarviAPI3_CallingSide_RequestAndResponse(const char* method);
    /** The caller's bytes travel to the plug-in in the call's memory object; the caller's object
        is empty during the call and holds what the plug-in left there afterwards. */
    ZCQuarviAPI3_CallingSide_RequestAndResponse(const char* method, Utils::ZCStMemObj& bulk);
    ~ZCQuarviAPI3_CallingSide_RequestAndResponse();
    ZCQuarviAPI3_CallingSide_RequestAndResponse(const ZCQuarviAPI3_CallingSide_RequestAndResponse&) = delete;
    ZCQuarviAPI3_CallingSide_RequestAndResponse& operator=(const ZCQuarviAPI3_CallingSide_RequestAndResponse&) = delete;

    void add_request_param(const char* name, const char* value);
    void add_request_param(const char* name, int value);
    void add_request_param(const char* name, bool value);
    void add_request_param(const char* name, int64_t value);
    void add_request_param(const char* name, double value);
    /** The binary block the plug-in reads or fills. */
    void set_binary_block(void* data, std::size_t bytes);

    /** The context into the record, the request JSON into its text (cut at 1023 characters);
        raises the JSON library's type error for a text that is not UTF-8. */
    void prepare_call_params(PluginInstance* context);
    /** Parses the reply text, or the memory object's bytes when the text is empty; raises the JSON
        library's parse error for malformed input. */
    void parse_results_json();
    bool is_result_ok() const;
    nlohmann::json get_result_json() const;
    /** The reply's "error" object, its message kept in the error message. */
    nlohmann::json get_error_json();

    const char* GetRequestText() const { return m_request_text.c_str(); }
    const char* GetReplyText() const { return m_reply_buffer; }
    const ZCFixedString<255>& GetErrorMessage() const { return m_error_message; }
    int64_t GetID() const { return reinterpret_cast<int64_t>(this); }

    ZCPluginAPICallParams m_call_params;
    ZCFixedString<63> m_method;

private:
    void init_request();

    /** The request and the parsed reply. */
    struct Documents;
    std::unique_ptr<Documents> m_documents;
    ZCFixedString<kTextCapacity> m_request_text;
    char m_reply_buffer[kTextCapacity + 1] = {};
    ZCFixedString<255> m_error_message;
    Utils::ZCStMemObj m_mem_obj;
    Utils::ZCStMemObj* m_caller_mem_obj = nullptr;
};

} // namespace qrQuarviV12_6_0_140
