#include "hostrel/host/ZCQuarviAPI3_CallingSide_RequestAndResponse.h"

#include <cstring>

#include <nlohmann/json.hpp>

namespace qrQuarviV12_6_0_140 {

struct ZCQuarviAPI3_CallingSide_RequestAndResponse::Documents {
    nlohmann::json request;
    nlohmann::json reply;
};

ZCQuarviAPI3_CallingSide_RequestAndResponse::ZCQuarviAPI3_CallingSide_RequestAndResponse(const char* method)
    : m_method(method), m_documents(std::make_unique<Documents>()) {
    init_request();
}

ZCQuarviAPI3_CallingSide_RequestAndResponse::ZCQuarviAPI3_CallingSide_RequestAndResponse(const char* method,
                                                                                         Utils::ZCStMemObj& bulk)
    : ZCQuarviAPI3_CallingSide_RequestAndResponse(method) {
    m_caller_mem_obj = &bulk;
    Utils::ZCStMemObj::Swap(m_mem_obj, bulk);
}

ZCQuarviAPI3_CallingSide_RequestAndResponse::~ZCQuarviAPI3_CallingSide_RequestAndResponse() {
    if (m_caller_mem_obj != nullptr) Utils::ZCStMemObj::Swap(m_mem_obj, *m_caller_mem_obj);
}

void ZCQuarviAPI3_CallingSide_RequestAndResponse::init_request() {
    m_documents->request = {{"method", m_method.c_str()}, {"jsonrpc", "2.0"}, {"id", GetID()}, {"params", nlohmann::json::object()}};
    m_call_params.m_request_c_str = m_request_text.c_str();
    m_call_params.m_reply_c_str = m_reply_buffer;
    m_call_params.m_reply_capacity = sizeof m_reply_buffer;
    m_call_params.m_mem_obj = &m_mem_obj;
}

void ZCQuarviAPI3_CallingSide_RequestAndResponse::add_request_param(const char* name, const char* value) {
    m_documents->request["params"][name] = value != nullptr ? value : "";
}

void ZCQuarviAPI3_CallingSide_RequestAndResponse::add_request_param(const char* name, int value) {
    m_documents->request["params"][name] = value;
}

void ZCQuarviAPI3_CallingSide_RequestAndResponse::add_request_param(const char* name, bool value) {
    m_documents->request["params"][name] = value;
}

void ZCQuarviAPI3_CallingSide_RequestAndResponse::add_request_param(const char* name, int64_t value) {
    m_documents->request["params"][name] = value;
}

void ZCQuarviAPI3_CallingSide_RequestAndResponse::add_request_param(const char* name, double value) {
    m_documents->request["params"][name] = value;
}

void ZCQuarviAPI3_CallingSide_RequestAndResponse::set_binary_block(void* data, std::size_t bytes) {
    m_call_params.m_binary_buffer = data;
    m_call_params.m_binary_buffer_size = bytes;
}

void ZCQuarviAPI3_CallingSide_RequestAndResponse::prepare_call_params(PluginInstance* context) {
    m_call_params.m_plugin_instance = context;
    m_request_text = m_documents->request.dump().c_str();
    m_call_params.m_request_c_str = m_request_text.c_str();
}

void ZCQuarviAPI3_CallingSide_RequestAndResponse::parse_results_json() {
    m_reply_buffer[kTextCapacity] = '\0';
    const std::size_t length = std::strlen(m_reply_buffer);
    if (length != 0) {
        m_documents->reply = nlohmann::json::parse(m_reply_buffer, m_reply_buffer + length);
        return;
    }
    const auto* bytes = static_cast<const char*>(m_mem_obj.GetPtr());
    m_documents->reply = nlohmann::json::parse(bytes, bytes + m_mem_obj.GetPtrSize());
}

bool ZCQuarviAPI3_CallingSide_RequestAndResponse::is_result_ok() const {
    return m_call_params.m_status == 0 && m_documents->reply.is_object() && m_documents->reply.count("result") == 1 &&
           !m_documents->reply.contains("error");
}

nlohmann::json ZCQuarviAPI3_CallingSide_RequestAndResponse::get_result_json() const {
    if (m_documents->reply.is_object() && m_documents->reply.contains("result")) return m_documents->reply["result"];
    return m_documents->reply;
}

nlohmann::json ZCQuarviAPI3_CallingSide_RequestAndResponse::get_error_json() {
    if (!m_documents->reply.is_object() || !m_documents->reply.contains("error")) return m_documents->reply;
    const nlohmann::json& error = m_documents->reply["error"];
    if (error.is_object() && error.contains("message") && error["message"].is_string())
        m_error_message = error["message"].get<std::string>().c_str();
    return error;
}

} // namespace qrQuarviV12_6_0_140
