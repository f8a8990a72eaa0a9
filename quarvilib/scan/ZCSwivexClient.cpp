#include "quarvilib/scan/ZCSwivexClient.h"

#include <atomic>
#include <chrono>
#include <fstream>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/PathRefs.h"
#include "quarvilib/foundation/files/SystemFolders.h"
#include "quarvilib/scan/WebSocket.h"
#include "quarvilib/scan/ZCRequestAndResponse.h"

namespace qrQuarviV12_6_0_140::Swivex {

namespace {

constexpr char kSettingsFile[] = "settings.txt";
constexpr int kPollSliceMs = 100;

std::atomic<int> verifies{0};

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string settingsPath() {
    FM::ZTPathType* folder = nullptr;
    if (FM::CreateSystemFolderPathRef(FM::eUserDomain, FM::eQuarviSwivexConfigFolder, folder) != 0) return {};
    std::string path = std::string(FM::GetNativeText(folder)) + "/" + kSettingsFile;
    FM::DisposePathRef(folder);
    return path;
}

} // namespace

ZCSwivexClient::ZCSwivexClient() : ZUValidatable(kNotConnected) {}
ZCSwivexClient::~ZCSwivexClient() = default;

int32_t ZCSwivexClient::read_config_file() {
    std::ifstream settings(settingsPath());
    if (!settings) return eFMFileNotFound;
    std::string line;
    while (std::getline(settings, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (key == "swivex_url") {
            address_ = value;
        } else if (key == "swivex_port") {
            try {
                const int port = std::stoi(value);
                port_ = port > 0 && port < 65536 ? port : 0;
            } catch (...) {
                port_ = 0;
            }
        }
    }
    configRead_ = true;
    return 0;
}

ZCFixedString<127> ZCSwivexClient::get_full_address() const {
    ZCFixedString<127> address("ws://");
    address << address_ << ":" << port_;
    return address;
}

int32_t ZCSwivexClient::connect() {
    disconnect();
    if (!configRead_) read_config_file();
    if (address_.empty() || port_ == 0) return fErrorCode; // no service configured here
    socket_ = EasyWebsockets::WebSocket::from_url(get_full_address().c_str());
    fErrorCode = socket_ ? 0 : kNotConnected;
    return fErrorCode;
}

void ZCSwivexClient::disconnect() {
    socket_.reset();
    fErrorCode = kNotConnected;
}

bool ZCSwivexClient::is_connected() {
    if (!IsValidSelf() || fErrorCode != 0) return false;
    ZCRequestAndResponse ping("zswivex.ping");
    return ping.send_and_recv(*this) == 0;
}

bool ZCSwivexClient::verify_connection() {
    ++verifies;
    if (is_connected()) return true;
    connect();
    return IsUsable();
}

int32_t ZCSwivexClient::send_and_recv(const std::string& request, std::string& answer, int timeoutMs) {
    if (!socket_ || socket_->getReadyState() != EasyWebsockets::WebSocket::OPEN) return fErrorCode = kNotConnected;
    socket_->send(request);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    answer.clear();
    bool answered = false;
    struct Take final : EasyWebsockets::Callback_Imp {
        Take(std::string& text, bool& done) : text_(text), done_(done) {}
        void operator()(const std::string& message) override {
            if (done_) return; // a second message answers nothing asked
            text_ = message;
            done_ = true;
        }
        std::string& text_;
        bool& done_;
    } take(answer, answered);
    while (!answered && socket_->getReadyState() != EasyWebsockets::WebSocket::CLOSED) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        socket_->poll(int32_t(std::min<long long>(left.count(), kPollSliceMs)));
        socket_->_dispatch(take);
    }
    if (answered) return fErrorCode = 0;
    disconnect(); // the service is gone or stuck: the next request connects anew
    return fErrorCode;
}

int ZCSwivexClient::GetVerifyCountForTesting() {
    return verifies.load();
}

} // namespace qrQuarviV12_6_0_140::Swivex
