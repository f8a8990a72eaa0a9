#pragma once
// The client of the local service: JSON texts exchanged over a WebSocket on this machine.

#include <cstdint>
#include <memory>
#include <string>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140::EasyWebsockets {
class WebSocket;
}

namespace qrQuarviV12_6_0_140::Swivex {

class ZCSwivexClient final : public ZUValidatable {
public:
    /** The error of a client that is not connected. */
    static constexpr int32_t kNotConnected = -11004;
    /** How long send_and_recv waits for the service's answer. */
    static constexpr int kAnswerTimeoutMs = 2000;

    /** Not connected: no network work until connect or verify_connection. */
    ZCSwivexClient();
    ~ZCSwivexClient() override;
    ZCSwivexClient(const ZCSwivexClient&) = delete;
    ZCSwivexClient& operator=(const ZCSwivexClient&) = delete;

    /** Reads "settings.txt" of the service's settings folder: lines "swivex_url=..." and
        "swivex_port=...". Answers 0, or -1002 when the file is missing. */
    int32_t read_config_file();
    /** "ws://" + address + ":" + port; empty address and port 0 when nothing was read. */
    ZCFixedString<127> get_full_address() const;

    /** Reads the settings when none were read, then opens the connection (none without an
        address and port); answers the error. */
    int32_t connect();
    void disconnect();
    /** True when the service answers a ping; otherwise connects again once and answers whether
        that worked. */
    bool verify_connection();
    /** False when the client is not valid or had an error; otherwise whether the service
        answers "zswivex.ping". */
    bool is_connected();
    /** Sends the request text and waits for the service's answer; answers the error. */
    int32_t send_and_recv(const std::string& request, std::string& answer, int timeoutMs = kAnswerTimeoutMs);

    /** Valid while a connection is open. */
    bool IsValidSelf() const override { return socket_ != nullptr; }
    /** For tests: verify_connection calls so far in the process. */
    static int GetVerifyCountForTesting();

private:
    std::unique_ptr<EasyWebsockets::WebSocket> socket_;
    std::string address_;
    int port_ = 0;
    bool configRead_ = false;
};

} // namespace qrQuarviV12_6_0_140::Swivex
