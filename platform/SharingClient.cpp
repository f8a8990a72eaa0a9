/*
 * Uploads a file to a sharing service, first obtaining the user's authorisation by the OAuth code
 * flow with PKCE. With a stored token share() uploads at once on its own thread; otherwise it
 * keeps the request in pending_ and opens the authorisation page. handleRedirect() later matches
 * the returning URL to that request and starts a thread that trades the code for a token, stores
 * it and uploads. Settings and pending_ are guarded by lock_, which is released before page
 * opening and network requests. A 401 on upload deletes the token, so the next share() asks for
 * authorisation again.
 */
#include "platform/SharingClient.h"

#include <openssl/evp.h>
#include <sys/random.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/FileSystem.h"
#include "platform/HttpClient.h"
#include "platform/InstalledService.h"
#include "platform/Paths.h"
#include "platform/SystemUI.h"

namespace platform {
namespace {

constexpr size_t kVerifierBytes = 32;
constexpr const char* kTokenFileName = "sharing-token";

std::atomic<SharingClient*> gInstalledSharingClient{nullptr};

// Base64 with the URL alphabet and without "=" padding. Bits collect in `bits` and leave six at a
// time from the top; older bits shifted out of the 32 have already been written.
std::string base64Url(const unsigned char* data, size_t size) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < size; ++i) {
        bits = (bits << 8) | data[i];
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += kAlphabet[(bits >> count) & 0x3F];
        }
    }
    // Left-over bits are padded with zeros on the right: the single byte 0xFF gives "_" for its
    // first six bits, then binary 110000 = 48, "w".
    if (count > 0) out += kAlphabet[(bits << (6 - count)) & 0x3F];
    return out;
}

std::string percentEncoded(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        // These are the characters a URL may carry unescaped; any other byte becomes "%" and two
        // hex digits, so a space is "%20". The unsigned char keeps bytes above 127 valid for
        // isalnum().
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is kept literally, which also keeps stoi() from
        // throwing.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(uint8_t(text[i + 1])) &&
            std::isxdigit(uint8_t(text[i + 2]))) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

/** The query's fields of a URL (after "?", before "#"). */
std::map<std::string, std::string> queryOf(const std::string& url) {
    std::map<std::string, std::string> fields;
    const size_t start = url.find('?');
    if (start == std::string::npos) return fields;
    // Without a "#" the length comes out larger than the string, and substr() cuts it at the end.
    const std::string query = url.substr(start + 1, url.find('#', start) - start - 1);
    // Pairs are split before decoding, so an encoded "&" or "=" stays inside its value. A repeated
    // field keeps its last value, and one without "=" gets an empty value. `at` ends at size + 1,
    // which stops the loop.
    for (size_t at = 0; at <= query.size();) {
        const size_t end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        const size_t eq = pair.find('=');
        if (!pair.empty()) fields[percentDecoded(pair.substr(0, eq))] = eq == std::string::npos ? "" : percentDecoded(pair.substr(eq + 1));
        at = end + 1;
    }
    return fields;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    // An empty prefix matches nothing, so without a configured redirect URL handleRedirect() takes
    // no URL.
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

SharingClient::SharingClient() : SharingClient(HttpClient::shared(), openExternally) {}

SharingClient::SharingClient(HttpClient& http, std::function<bool(const std::string&)> openPage)
    : http_(http), openPage_(std::move(openPage)) {}

SharingClient::~SharingClient() = default;

SharingClient& SharingClient::shared() {
    return installedOr(gInstalledSharingClient);
}

void SharingClient::install(SharingClient* client) {
    gInstalledSharingClient.store(client);
}

void SharingClient::configure(const std::string& clientId, const std::string& redirectUrl) {
    std::lock_guard guard(lock_);
    clientId_ = clientId;
    redirectUrl_ = redirectUrl;
}

bool SharingClient::configured() const {
    std::lock_guard guard(lock_);
    return !clientId_.empty() && !redirectUrl_.empty();
}

void SharingClient::setEndpoints(Endpoints endpoints) {
    std::lock_guard guard(lock_);
    endpoints_ = std::move(endpoints);
}

void SharingClient::setTokenFile(std::filesystem::path file) {
    std::lock_guard guard(lock_);
    tokenFile_ = std::move(file);
}

std::string SharingClient::makeCodeVerifier() {
    unsigned char bytes[kVerifierBytes];
    // getrandom() may deliver fewer bytes than asked or be interrupted with -1; the loop goes on
    // until the buffer is full. The 32 bytes become 43 characters: 42 for 252 bits and one for the
    // last 4.
    for (size_t filled = 0; filled < sizeof bytes;) {
        const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n > 0) filled += size_t(n);
    }
    return base64Url(bytes, sizeof bytes);
}

std::string SharingClient::codeChallengeOf(const std::string& verifier) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // The digest is taken over the verifier's text, not over the random bytes behind it, because
    // the service hashes the text it receives in the token request.
    EVP_Digest(verifier.data(), verifier.size(), digest, &size, EVP_sha256(), nullptr);
    return base64Url(digest, size);
}

// Reads the settings without locking, so the caller must hold lock_. An endpoint that already has
// a query is continued with "&". Verifier digest and state need no escaping, as their alphabet is
// URL-safe.
std::string SharingClient::authorizationUrl(const Pending& pending) const {
    return endpoints_.authorize + (endpoints_.authorize.find('?') == std::string::npos ? "?" : "&") +
           "client_id=" + percentEncoded(clientId_) + "&redirect_uri=" + percentEncoded(redirectUrl_) +
           "&response_type=code&code_challenge=" + codeChallengeOf(pending.verifier) +
           "&code_challenge_method=S256&state=" + pending.state;
}

// True means the upload or the authorisation has started, and `done` reports the outcome later.
// The paths that return false do not call `done`.
bool SharingClient::share(const std::filesystem::path& file, const std::string& title, Completion done) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    // Verifier and state are separate random strings: the state travels openly in the page's URL,
    // while the verifier is sent only with the token request.
    Pending pending{file, title, std::move(done), makeCodeVerifier(), makeCodeVerifier()};
    std::string page;
    {
        std::lock_guard guard(lock_);
        if (clientId_.empty() || redirectUrl_.empty() || endpoints_.authorize.empty() || endpoints_.token.empty() ||
            endpoints_.upload.empty())
            return false;
    }
    // readToken() takes lock_ itself, so the block above has to end first.
    if (const std::optional<std::string> token = readToken()) {
        // `done` will be called on this thread, not on the caller's.
        std::thread([this, token = *token, pending = std::move(pending)] { upload(token, pending); }).detach();
        return true;
    }
    {
        std::lock_guard guard(lock_);
        page = authorizationUrl(pending);
        // Stored before the page opens, so that a quick redirect finds it. There is one slot: a
        // newer request replaces one still waiting.
        pending_ = std::move(pending);
    }
    if (openPage_ && openPage_(page)) return true;
    std::lock_guard guard(lock_);
    pending_.reset();
    return false;
}

// False means the URL is not the redirect URL and others may handle it; true means it was
// consumed, even if it led to nothing.
bool SharingClient::handleRedirect(const std::string& url) {
    std::optional<Pending> pending;
    {
        std::lock_guard guard(lock_);
        if (!startsWith(url, redirectUrl_)) return false;
        const char next = url.size() > redirectUrl_.size() ? url[redirectUrl_.size()] : '\0';
        if (next != '\0' && next != '?' && next != '#') return false;
        std::map<std::string, std::string> query = queryOf(url);
        // A redirect that does not carry the state of the pending request is not ours to take.
        if (!pending_ || query["state"] != pending_->state) return true;
        pending = std::move(pending_);
        // A moved-from optional still holds a value; the reset empties it, so a repeated redirect
        // finds no request.
        pending_.reset();
        const std::string code = query["code"];
        if (code.empty()) {
            if (pending->done) pending->done(false, "The sharing service did not authorise the app.");
            return true;
        }
        std::thread([this, pending = std::move(*pending), code] { exchangeAndUpload(pending, code); }).detach();
    }
    return true;
}

void SharingClient::exchangeAndUpload(Pending pending, std::string code) {
    std::string tokenUrl, clientId, redirectUrl;
    {
        std::lock_guard guard(lock_);
        tokenUrl = endpoints_.token;
        clientId = clientId_;
        redirectUrl = redirectUrl_;
    }
    const HttpClient::Response response = http_.postForm(tokenUrl,
                                                         {{"grant_type", "authorization_code"},
                                                          {"client_id", clientId},
                                                          {"redirect_uri", redirectUrl},
                                                          {"code", code},
                                                          {"code_verifier", pending.verifier}},
                                                         {"Accept: application/json"});
    std::string token;
    if (response.status == 200) {
        // With exceptions turned off, a malformed body yields a discarded value that is not an
        // object, so the token stays empty and the failure is reported below.
        const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
        if (answer.is_object() && answer.contains("access_token") && answer["access_token"].is_string())
            token = answer["access_token"].get<std::string>();
    }
    if (token.empty()) {
        // The answer may echo the code: only the status is told.
        std::fprintf(stderr, "sharing: authorisation failed (HTTP %ld)\n", response.status);
        if (pending.done) pending.done(false, "The sharing service refused the authorisation.");
        return;
    }
    // A token that cannot be stored still serves this upload; the next share() then has to ask
    // again.
    if (!writeToken(token)) std::fprintf(stderr, "sharing: the authorisation could not be kept\n");
    upload(token, pending);
}

void SharingClient::upload(const std::string& token, const Pending& pending) {
    std::string uploadUrl;
    {
        std::lock_guard guard(lock_);
        uploadUrl = endpoints_.upload;
    }
    const HttpClient::Response response =
        http_.postMultipart(uploadUrl, {{"track[title]", pending.title}},
                            HttpClient::FilePart{"track[asset_data]", pending.file, pending.file.filename().string()},
                            {"Authorization: OAuth " + token, "Accept: application/json"}, nullptr);
    const bool uploaded = response.status >= 200 && response.status < 300;
    if (response.status == 401) {
        std::lock_guard guard(lock_);
        std::error_code ec;
        std::filesystem::remove(tokenFile_.empty() ? libraryFolder() / kTokenFileName : tokenFile_, ec);
    }
    if (pending.done)
        pending.done(uploaded, uploaded ? std::string()
                                        : response.status ? "The upload was refused (HTTP " +
                                                                std::to_string(response.status) + ")."
                                                          : response.error);
}

std::optional<std::string> SharingClient::readToken() const {
    std::filesystem::path file;
    {
        std::lock_guard guard(lock_);
        file = tokenFile_.empty() ? libraryFolder() / kTokenFileName : tokenFile_;
    }
    std::istringstream in(fs::readTextFile(file).value_or(std::string()));
    std::string token;
    // Only the first line counts. A missing or empty file gives no line, hence no token.
    if (!std::getline(in, token) || token.empty()) return std::nullopt;
    return token;
}

bool SharingClient::writeToken(const std::string& token) const {
    std::filesystem::path file;
    {
        std::lock_guard guard(lock_);
        file = tokenFile_.empty() ? libraryFolder() / kTokenFileName : tokenFile_;
    }
    // Written under a private name with mode 0600 from the start, then renamed over the old.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Same folder as the target, because rename() replaces a file atomically only within one file
    // system. A leftover from an interrupted run is unlinked first, or O_EXCL would fail.
    const std::filesystem::path temp = file.string() + ".new";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string line = token + "\n";
    // The data reaches the disk before the rename, so a crash leaves either the old token or the
    // complete new one.
    const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace platform
