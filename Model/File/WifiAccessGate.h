#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Model/File/WifiLoginThrottle.h"

namespace platform {
class HttpResponse;
struct HttpRequest;
} // namespace platform

namespace tonaro {

/** Who may use the Wi-Fi server: peers of the local network that entered the access code
    of the current start. The code, the session cookie's key and the form token are random
    per gate, and the gate is made anew at every start. Any thread: read-only once made but
    for its throttle of wrong codes, which has its own lock. */
class WifiAccessGate final {
public:
    /** The cookie that carries the session key after the code was accepted. */
    static constexpr const char* kCookieName = "tonaro_access";
    /** The query parameter and login field of the code. */
    static constexpr const char* kCodeField = "code";
    /** The hidden field of every form that carries the token. */
    static constexpr const char* kTokenField = "token";

    /** `isLocalPeer` decides on the peer's IPv4 address; empty: the machine's interfaces.
        `now` is the throttle's clock; empty: the steady clock. Throws std::runtime_error
        when the kernel gives no random bytes. */
    explicit WifiAccessGate(std::function<bool(const std::string&)> isLocalPeer = {},
                            std::function<WifiLoginThrottle::Clock::time_point()> now = {});

    /** Eight letters and digits, shown with the server's address. */
    const std::string& accessCode() const { return accessCode_; }
    /** Put into every form page; posted forms must return it. */
    const std::string& formToken() const { return formToken_; }
    bool isFormTokenValid(std::string_view token) const;

    /** nullptr lets the request through: its session cookie is valid. Else: 403 for a peer
        outside the local network; a redirect setting the cookie for a GET with the right
        code; 429 for a code from a peer that sent too many wrong ones and must still wait;
        the login page (401) otherwise. */
    std::unique_ptr<platform::HttpResponse> refusalFor(const platform::HttpRequest& request) const;

private:
    std::function<bool(const std::string&)> isLocalPeer_;
    std::string accessCode_;
    std::string sessionKey_;
    std::string formToken_;
    mutable WifiLoginThrottle throttle_;
};

} // namespace tonaro
