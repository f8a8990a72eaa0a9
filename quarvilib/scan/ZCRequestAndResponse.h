#pragma once
// One request to the local service and its response, as JSON objects.

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>

namespace qrQuarviV12_6_0_140::Swivex {

class ZCSwivexClient;

class ZCRequestAndResponse {
public:
    /** The response could not be parsed. */
    static constexpr int32_t kUnparsableResponse = -6001;
    /** The response answers another request. */
    static constexpr int32_t kOtherRequest = -1;

    /** A request {"action": action, "args": null}; its "request_id" is `requestId`, or, when
        that is null or empty, one drawn from a process-wide counter when it is sent. */
    explicit ZCRequestAndResponse(const char* action, const char* requestId = nullptr);
    ~ZCRequestAndResponse();

    /** The request object, for members set before sending. */
    nlohmann::json& request();
    /** Sends the request and parses the response: the error is the response's "error_code",
        kUnparsableResponse or kOtherRequest, or the client's error when nothing came. */
    int32_t send_and_recv(ZCSwivexClient& client);
    /** The response's "results" member (null when it has none). */
    const nlohmann::json& results() const;
    int32_t error_code() const { return error_; }

private:
    std::unique_ptr<nlohmann::json> request_;
    std::unique_ptr<nlohmann::json> response_;
    int32_t error_ = 0;
};

} // namespace qrQuarviV12_6_0_140::Swivex
