#pragma once
// The plug-in side of one request of the name-based request API: the parsed request, the reply
// being built and the call it answers. Handlers read their arguments and report through it.
// Lives on the calling thread's stack for one request.
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/runtime/ZCPluginAPICallParams.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;

class ZCQuarviAPI3_PluginSide_RequestAndResponse {
public:
    /** Parses the request text (a JSON error propagates) and prepares the reply
        {"method", "id", "result": {}}; the method is "unknown" when the request names none. */
    explicit ZCQuarviAPI3_PluginSide_RequestAndResponse(ZCPluginAPICallParams& callParams);

    /** The member `name` of "params"; a missing member reads as null. Integers accept every
        number kind (floating ones truncated) and booleans, double every number kind, bool only
        booleans, std::string only strings; another kind raises the JSON type error. */
    template <typename T> T get_request_param(const char* name) const;

    /** Copies the string member `name` of "params" into `out` (cut at its capacity); leaves `out`
        as it was when the member is absent; a member that is no string raises the type error. */
    void get_request_param_str(const char* name, ZCFixedStringBase& out) const;

    /** Code 0 does nothing; else the call's status and the error message (cut at 255) become
        these, replacing an earlier pair. */
    void set_error_and_message(int code, const char* message);

    /** Writes the reply text: compact JSON into the call's text buffer when it fits, else into its
        empty memory object; with a non-zero status "error" replaces "result". */
    void finalize_reply();

    ZCPluginAPICallParams& m_call_params;
    nlohmann::json m_request;
    ZCFixedString<63> m_method;
    nlohmann::json m_reply;
    ZCFixedString<255> m_error_message;

    cALGORITHM* Algorithm() const;
    nlohmann::json& Result() { return m_reply["result"]; }

private:
    const nlohmann::json& param(const char* name) const;
};

template <> int ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param<int>(const char*) const;
template <> unsigned int ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param<unsigned int>(const char*) const;
template <> long ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param<long>(const char*) const;
template <> double ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param<double>(const char*) const;
template <> bool ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param<bool>(const char*) const;
template <> std::string ZCQuarviAPI3_PluginSide_RequestAndResponse::get_request_param<std::string>(const char*) const;

/** One value handed back either in the call's binary buffer (when it is set and holds a T) or
    as "result"[key] when the object ends, unless the call has failed by then. */
template <typename T> class BinaryReturnValue {
    static_assert(std::is_same_v<T, double> || std::is_same_v<T, unsigned int>);

public:
    BinaryReturnValue(ZCQuarviAPI3_PluginSide_RequestAndResponse& record, const char* key, bool active = true)
        : record_(record), key_(key), active_(active) {
        const ZCPluginAPICallParams& call = record.m_call_params;
        if (call.m_binary_buffer != nullptr && call.m_binary_buffer_size >= sizeof(T)) slot_ = call.m_binary_buffer;
    }
    ~BinaryReturnValue() {
        if (!active_) return;
        if (slot_ != nullptr) std::memcpy(slot_, &own_, sizeof(T)); // the buffer may be unaligned
        else if (record_.m_call_params.m_status == 0) record_.Result()[key_] = own_;
    }
    BinaryReturnValue(const BinaryReturnValue&) = delete;
    BinaryReturnValue& operator=(const BinaryReturnValue&) = delete;

    /** Where the handler writes the value; it reaches the buffer or the reply at the end. */
    T& Slot() { return own_; }

private:
    ZCQuarviAPI3_PluginSide_RequestAndResponse& record_;
    const char* key_;
    bool active_;
    void* slot_ = nullptr;
    T own_{};
};

/** A request handler: its own status; only the call's status makes the reply an error. */
using ZTQuarviAPI3Handler = int (*)(ZCQuarviAPI3_PluginSide_RequestAndResponse& record);

} // namespace qrQuarviV12_6_0_140
