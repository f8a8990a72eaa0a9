#pragma once
// The client of the sound-sharing service: OAuth 2 authorisation as a public client with
// PKCE (no client secret anywhere), the page in the system browser, the redirect back
// through the app's open-URL handling, the token kept in Library/ with mode 0600, and the
// upload of one file with its title. The token and the authorisation code are never
// logged or shown.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class HttpClient;

class SharingClient {
public:
    /** Uploaded, else the reason. Runs once, on a worker thread. */
    using Completion = std::function<void(bool uploaded, std::string error)>;
    /** The service's addresses; empty ones leave the client unable to share. */
    struct Endpoints {
        std::string authorize, token, upload;
    };

    SharingClient();
    /** With the HTTP client and the opener of authorisation pages of the caller's (tests). */
    SharingClient(HttpClient& http, std::function<bool(const std::string&)> openPage);
    virtual ~SharingClient();

    static SharingClient& shared();
    /** nullptr: the app's own again. */
    static void install(SharingClient* client);

    /** The app's public client id and the redirect URL that brings the answer back. */
    virtual void configure(const std::string& clientId, const std::string& redirectUrl);
    bool configured() const;
    void setEndpoints(Endpoints endpoints);
    /** The token's file (Library/ by default). */
    void setTokenFile(std::filesystem::path file);

    /** Uploads the file under `title`, first asking the user to authorise the app when no
        token is kept. False when it cannot start (not configured, no such file, no
        service): `done` never runs. */
    virtual bool share(const std::filesystem::path& file, const std::string& title, Completion done);
    /** The service's redirect: true when `url` is one (handled or refused). */
    virtual bool handleRedirect(const std::string& url);

    /** A new PKCE code verifier: 43 characters of base64url from 32 random bytes. */
    static std::string makeCodeVerifier();
    /** base64url(SHA-256(verifier)) without padding: the S256 code challenge. */
    static std::string codeChallengeOf(const std::string& verifier);

private:
    struct Pending {
        std::filesystem::path file;
        std::string title;
        Completion done;
        std::string state, verifier;
    };

    std::string authorizationUrl(const Pending& pending) const;
    std::optional<std::string> readToken() const;
    bool writeToken(const std::string& token) const;
    void exchangeAndUpload(Pending pending, std::string code);
    void upload(const std::string& token, const Pending& pending);

    HttpClient& http_;
    std::function<bool(const std::string&)> openPage_;
    mutable std::mutex lock_;
    std::string clientId_, redirectUrl_; // guarded by lock_
    Endpoints endpoints_;                // guarded by lock_
    std::filesystem::path tokenFile_;    // guarded by lock_
    std::optional<Pending> pending_;     // guarded by lock_
};

/** Records the setup and the shares; finishes every share at once as uploaded. */
class RecordingSharingClient final : public SharingClient {
public:
    struct Shared {
        std::filesystem::path file;
        std::string title;
    };

    void configure(const std::string& clientId, const std::string& redirectUrl) override {
        std::lock_guard guard(recordLock_);
        configurations_.push_back(clientId + " " + redirectUrl);
    }
    bool share(const std::filesystem::path& file, const std::string& title, Completion done) override {
        {
            std::lock_guard guard(recordLock_);
            shares_.push_back({file, title});
        }
        if (done) done(true, {});
        return true;
    }
    std::vector<std::string> configurations() const {
        std::lock_guard guard(recordLock_);
        return configurations_;
    }
    std::vector<Shared> shares() const {
        std::lock_guard guard(recordLock_);
        return shares_;
    }

private:
    mutable std::mutex recordLock_;
    std::vector<std::string> configurations_; // guarded by recordLock_
    std::vector<Shared> shares_;              // guarded by recordLock_
};

} // namespace platform
