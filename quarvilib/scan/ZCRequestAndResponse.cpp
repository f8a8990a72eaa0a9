#include "quarvilib/scan/ZCRequestAndResponse.h"

#include <atomic>
#include <nlohmann/json.hpp>

#include "quarvilib/scan/ZCSwivexClient.h"

namespace qrQuarviV12_6_0_140::Swivex {

namespace {

std::string nextRequestId() {
    static std::atomic<uint64_t> counter{0};
    return std::to_string(++counter);
}

const nlohmann::json& nullJson() {
    static const nlohmann::json none;
    return none;
}

} // namespace

ZCRequestAndResponse::ZCRequestAndResponse(const char* action, const char* requestId)
    : request_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {
    (*request_)["action"] = action ? action : "";
    (*request_)["args"] = nullptr;
    if (requestId && *requestId) (*request_)["request_id"] = requestId;
}

ZCRequestAndResponse::~ZCRequestAndResponse() = default;

nlohmann::json& ZCRequestAndResponse::request() {
    return *request_;
}

int32_t ZCRequestAndResponse::send_and_recv(ZCSwivexClient& client) {
    if (!request_->contains("request_id")) (*request_)["request_id"] = nextRequestId();
    response_.reset();
    std::string answer;
    if (const int32_t error = client.send_and_recv(request_->dump(), answer); error != 0) return error_ = error;
    auto parsed = nlohmann::json::parse(answer, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return error_ = kUnparsableResponse;
    response_ = std::make_unique<nlohmann::json>(std::move(parsed));
    if (response_->value("request_id", nlohmann::json()) != (*request_)["request_id"]) return error_ = kOtherRequest;
    const auto code = response_->find("error_code");
    error_ = code != response_->end() && code->is_number_integer() ? code->get<int32_t>() : 0;
    return error_;
}

const nlohmann::json& ZCRequestAndResponse::results() const {
    if (!response_) return nullJson();
    const auto found = response_->find("results");
    return found != response_->end() ? *found : nullJson();
}

} // namespace qrQuarviV12_6_0_140::Swivex
