/*
 * Decides for each request whether it passes or which response answers it instead. The tests run
 * in a fixed order: peer address, session cookie, the peer's remaining wait, then the code itself.
 * A right code clears the peer's failures and hands out the session key as a cookie, which later
 * requests show in place of the code. The secrets are made once in the constructor, so a new gate
 * accepts no cookie of an earlier one.
 */
#include "Model/File/WifiAccessGate.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"
#include "platform/NetInfo.h"
#include "platform/Uuid.h"

namespace tonaro {
namespace {

constexpr size_t kAccessCodeLength = 8;
/** 32 symbols without the look-alikes 0/O and 1/I, so a byte picks one without bias. */
constexpr std::string_view kCodeSymbols = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

constexpr const char* kLoginPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tonaro</title></head><body>\n"
    "<form method=\"get\" action=\"\">\n"
    "<p>Enter the access code that Tonaro shows beside the server's address.</p>\n"
    "<input type=\"text\" name=\"code\" autocomplete=\"off\" autofocus>\n"
    "<input type=\"submit\" value=\"OK\">\n"
    "</form>\n</body></html>\n";

/** Random bytes from the kernel; throws when there are none, so no guessable code is made. */
void fillRandom(uint8_t* bytes, size_t count) {
    while (count > 0) {
        uint8_t block[16];
        // A block yields 14 usable bytes: the 8 of an access code fit in one, while a 16-byte key
        // takes 14 from the first and 2 from a second.
        if (!platform::generateUuid(block)) throw std::runtime_error("no random source for the access code");
        // Bytes 6 and 8 carry the identifier's version and variant bits.
        for (size_t i = 0; i < sizeof block && count > 0; ++i) {
            if (i == 6 || i == 8) continue;
            *bytes++ = block[i];
            --count;
        }
    }
}

// Two digits per byte, high half first: 0x3F gives "3f", and 16 bytes give 32 digits.
std::string randomHex(size_t bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::vector<uint8_t> random(bytes);
    fillRandom(random.data(), random.size());
    std::string out;
    for (uint8_t byte : random) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

/** Compares in time independent of where the texts differ. */
bool equalSecrets(std::string_view a, std::string_view b) {
    // Unequal lengths return at once; the lengths are fixed by constants, 8 for the code and 32
    // for the key and form token.
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    // Differences gather in one value without an early exit, so a mismatch in the first character
    // costs as many steps as one in the last.
    for (size_t i = 0; i < a.size(); ++i)
        difference |= (unsigned char)(a[i] ^ b[i]);
    return difference == 0;
}

// Changes ASCII letters only, whatever the locale. The code's symbols are all capitals or digits,
// so a code typed in lower case still matches.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

} // namespace

WifiAccessGate::WifiAccessGate(std::function<bool(const std::string&)> isLocalPeer,
                               std::function<WifiLoginThrottle::Clock::time_point()> now)
    : isLocalPeer_(isLocalPeer ? std::move(isLocalPeer) : platform::NetInfo::isLocalNetworkAddress),
      sessionKey_(randomHex(16)), formToken_(randomHex(16)), throttle_(std::move(now)) {
    uint8_t bytes[kAccessCodeLength];
    fillRandom(bytes, sizeof bytes);
    // 256 is a multiple of 32, so each symbol stands for exactly 8 byte values; byte 37 gives
    // index 5, "F". Another symbol count could make some symbols likelier.
    for (uint8_t byte : bytes)
        accessCode_ += kCodeSymbols[byte % kCodeSymbols.size()];
}

bool WifiAccessGate::isFormTokenValid(std::string_view token) const {
    return equalSecrets(token, formToken_);
}

std::unique_ptr<platform::HttpResponse>
WifiAccessGate::refusalFor(const platform::HttpRequest& request) const {
    using platform::HttpResponse;
    // Comes before the cookie and the code, so an outside peer is refused even with a valid
    // session key and adds no record to the throttle.
    if (!isLocalPeer_(request.peerAddress)) {
        std::fprintf(stderr, "Wi-Fi server: request from %s refused: outside the local network\n",
                     request.peerAddress.c_str());
        auto refusal = HttpResponse::status(403, "Forbidden");
        refusal->setCloseConnection(true);
        return refusal;
    }
    // A valid cookie passes before the throttle is asked, so a logged-in browser is not held up by
    // wrong codes from its address.
    if (const auto key = request.cookie(kCookieName); key && equalSecrets(*key, sessionKey_)) return nullptr;
    const auto code = request.queryValue(kCodeField);
    if (code) {
        // Asked before the code is compared: during the wait even the right code gets 429, and the
        // attempt is not counted as a failure.
        const auto wait = throttle_.waitBeforeAttempt(request.peerAddress);
        if (wait > WifiLoginThrottle::Clock::duration::zero()) {
            // Rounded up, so a wait of 1.2 seconds is announced as 2 and a client that obeys does
            // not return too early.
            const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
            auto refusal = HttpResponse::status(429, "Too Many Requests");
            refusal->addHeader("Retry-After", std::to_string(seconds));
            refusal->setCloseConnection(request.hasBody);
            return refusal;
        }
    }
    // A code sent with a method other than GET is never right and counts as a failure below.
    const bool rightCode = request.method == "GET" && code && equalSecrets(upper(*code), accessCode_);
    if (code) {
        if (rightCode) {
            throttle_.recordSuccess(request.peerAddress);
        } else {
            throttle_.recordFailure(request.peerAddress);
            std::fprintf(stderr, "Wi-Fi server: wrong access code from %s\n", request.peerAddress.c_str());
        }
    }
    if (rightCode) {
        // Back to the page asked for, never to another host ("//host").
        const bool plainPath = request.path.starts_with("/") && !request.path.starts_with("//");
        auto redirect = HttpResponse::redirect(plainPath ? request.path : "/");
        redirect->addHeader("Set-Cookie", std::string(kCookieName) + "=" + sessionKey_ +
                                              "; Path=/; HttpOnly; SameSite=Strict");
        return redirect;
    }
    auto login = HttpResponse::data(kLoginPage, "text/html; charset=utf-8", 401);
    // The body has not been read here; on a connection kept open its bytes would stand where the
    // next request is expected.
    login->setCloseConnection(request.hasBody);
    return login;
}

} // namespace tonaro
