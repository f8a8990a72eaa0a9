// The plug-in value methods: the algorithm's key/value store by name.
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"

namespace qrQuarviV12_6_0_140::QuarviAPI3Internal {

int SetPluginValue_bool(Record& r) {
    r.Algorithm()->SetPluginValue_bool(r.get_request_param<std::string>("key").c_str(), r.get_request_param<bool>("value"));
    return 0;
}

int SetPluginValue_double(Record& r) {
    r.Algorithm()->SetPluginValue_double(r.get_request_param<std::string>("key").c_str(),
                                         r.get_request_param<double>("value"));
    return 0;
}

int SetPluginValue_c_str(Record& r) {
    r.Algorithm()->SetPluginValue_c_str(r.get_request_param<std::string>("key").c_str(),
                                        r.get_request_param<std::string>("value").c_str());
    return 0;
}

int GetPluginValue_c_str(Record& r) {
    const char* text = r.Algorithm()->GetPluginValue_c_str(r.get_request_param<std::string>("key").c_str(), nullptr);
    if (text == nullptr) {
        r.set_error_and_message(eKeyNotFound, "GetPluginValue_c_str returned error");
        return eKeyNotFound;
    }
    r.Result()["value"] = text;
    return 0;
}

} // namespace qrQuarviV12_6_0_140::QuarviAPI3Internal
