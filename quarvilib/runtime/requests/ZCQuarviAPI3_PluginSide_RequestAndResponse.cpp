#include "quarvilib/runtime/requests/ZCQuarviAPI3_PluginSide_RequestAndResponse.h"

#include <cmath>
#include <cstdint>

#include "quarvilib/runtime/PluginInstance.h"

namespace qrQuarviV12_6_0_140 {

namespace {

const nlohmann::json& nullValue() {
    static const nlohmann::json null;
    return null;
}

[[noreturn]] void throwTypeError(const char* expected, const nlohmann::json& value) {
    throw nlohmann::json::type_error::create(302, std::string("type must be ") + expected + ", but is " + value.type_name(),
                                             &value);
}

template <typename T> T integerParam(const nlohmann::json& value) {
    if (value.is_number_float()) return T(std::trunc(value.get<double>()));
    if (value.is_boolean()) return T(value.get<bool>() ? 1 : 0);
    if (!value.is_number()) throwTypeError("number", value);
    return value.get<T>();
}

} // namespace

ZCQuarviAPI3_PluginSide_RequestAndResponse::ZCQuarviAPI3_PluginSide_RequestAndResponse(ZCPluginAPICallParams& callParams)
    : m_call_params(callParams),
      m_request(nlohmann::json::parse(callParams.m_request_c_str != nullptr ? callParams.m_request_c_str : "")) {
    const auto method = m_request.is_object() ? m_request.find("method") : m_request.end();
    m_method = method != m_request.end() && method->is_string() ? method->get_ref<const std::string&>().c_str() : "unknown";
    m_reply["method"] = method != m_request.end() ? *method : nlohmann::json();
    const auto id = m_request.is_object() ? m_request.find("id") : m_request.end();
    m_reply["id"] = id != m_request.end() ? *id : nlohmann::json();
    m_reply["result"] = nlohmann::json::object();
}

cALGORITHM* ZCQuarviAPI3_PluginSide_RequestAndResponse::Algorithm() const {
    return m_call_params.m_plugin_instance != nullptr ? m_call_params.m_plugin_instance->m_algorithm : nullptr;
}

const nlohmann::json& ZCQuarviAPI3_PluginSide_RequestAndResponse::param(const char* name) const {
    const auto params = m_request.is_object() ? m_request.find("params") : m_request.end();
    if (params == m_request.end() || !params->is_object()) return nullValue();
    const auto member = params->find(name);
    return member != params->end() ? *member : nullValue();
}

template <> int ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param<int>(const char* name) const {
    return integerParam<int>(param(name));
}
template <>
unsigned int ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param<unsigned int>(const char* name) const {
    return integerParam<unsigned int>(param(name));
}
template <> long ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param<long>(const char* name) const {
    return integerParam<long>(param(name));
}
template <> double ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param<double>(const char* name) const {
    const nlohmann::json& value = param(name);
    if (!value.is_number()) throwTypeError("number", value);
    return value.get<double>();
}
template <> bool ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param<bool>(const char* name) const {
    const nlohmann::json& value = param(name);
    if (!value.is_boolean()) throwTypeError("boolean", value);
    return value.get<bool>();
}
template <>
std::string ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param<std::string>(const char* name) const {
    return param(name).get<std::string>();
}

void ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param_str(const char* name, ZCFixedStringBase& out) const {
    const auto params = m_request.is_object() ? m_request.find("params") : m_request.end();
    if (params == m_request.end() || !params->is_object() || !params->contains(name)) return;
    out = params->at(name).get_ref<const std::string&>().c_str();
}

void ZCQuarviAPI3_PluginSide_RequestAndResponse::set_error_and_message(int code, const char* message) {
    if (code == 0) return;
    m_call_params.m_status = code;
    m_error_message = message;
}

} // namespace qrQuarviV12_6_0_140
