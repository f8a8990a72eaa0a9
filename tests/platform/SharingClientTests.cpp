// The sharing client as a public OAuth client with PKCE: the S256 challenge, the page it
// opens (no secret in it), the redirect that must carry the pending state, the token kept
// with mode 0600 and used for the upload, and a refused token dropped. The headless system
// screens and peers answer that they are not there.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/AppExchange.h"
#include "platform/HttpClient.h"
#include "platform/SharingClient.h"
#include "platform/SystemUI.h"

namespace platform {
namespace {

namespace sharingFs = std::filesystem;

/** Plays the service: answers the token request with a token and the upload with `uploadStatus`. */
class FakeService final : public HttpClient {
public:
    // Read without the lock, so a test changes it only between shares, once waitFor has seen the
    // last one end.
    long uploadStatus = 201;
    // One recorded call. `file` stays empty for a form post and for an upload without a file part.
    struct Request {
        std::string url;
        std::map<std::string, std::string> fields;
        std::vector<std::string> headers;
        std::string file;
    };

    Response postForm(const std::string& url, const Fields& fields, const std::vector<std::string>& headers) override {
        // The fields go into a map, so they are looked up by name: their order is lost and a
        // repeated name keeps a single value.
        record({url, {fields.begin(), fields.end()}, headers, {}});
        return {200, R"({"access_token":"tok-123","scope":"non-expiring"})", {}};
    }
    Response postMultipart(const std::string& url, const Fields& fields, const std::optional<FilePart>& file,
                           const std::vector<std::string>& headers, const Progress&) override {
        record({url, {fields.begin(), fields.end()}, headers, file ? file->file.string() : ""});
        return {uploadStatus, "{}", {}};
    }
    // Answers a copy made under the lock, so a test can look through it while a further request is
    // being recorded.
    std::vector<Request> requests() {
        std::lock_guard guard(lock_);
        return requests_;
    }

private:
    void record(Request r) {
        std::lock_guard guard(lock_);
        requests_.push_back(std::move(r));
    }
    std::mutex lock_;
    std::vector<Request> requests_;
};

/** The completions of the shares, waited for. */
struct Results {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<bool, std::string>> done;

    // The callback holds `this`, so the Results must outlive each share it was handed to. The
    // tests wait for the outcome before the object leaves its scope.
    SharingClient::Completion completion() {
        return [this](bool ok, std::string error) {
            std::lock_guard guard(lock);
            done.emplace_back(ok, std::move(error));
            changed.notify_all();
        };
    }
    // Waits at most ten seconds and answers false on a timeout. The count is checked before
    // sleeping, so a completion that came earlier is not missed. The tests then read `done`
    // without the lock, because no share is running at that point.
    bool waitFor(size_t count) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return done.size() >= count; });
    }
};

// Answers the raw value, still percent-encoded, or an empty string when the name is absent. The
// `=` in the search keeps `code_challenge` from matching `code_challenge_method`.
std::string queryValue(const std::string& url, const std::string& name) {
    const size_t at = url.find(name + "=");
    if (at == std::string::npos) return {};
    const size_t start = at + name.size() + 1;
    // For the last parameter find gives npos. The length is then still larger than what is left,
    // and substr stops at the end of the URL.
    return url.substr(start, url.find('&', start) - start);
}

class SharingClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        dir_ = sharingFs::temp_directory_path() /
               ("sharing-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        sharingFs::create_directories(dir_);
        file_ = dir_ / "Song.m4a";
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before a share reads it.
        std::ofstream(file_) << "audio";
        client_.configure("public-id", "tonaro://soundcloud/callback");
        client_.setEndpoints({"https://service.test/connect", "https://service.test/oauth2/token",
                              "https://service.test/tracks"});
        // The token is kept inside the test's own folder: each test starts without one, and
        // TearDown removes it with the rest.
        client_.setTokenFile(dir_ / "token");
    }
    void TearDown() override { sharingFs::remove_all(dir_); }

    sharingFs::path dir_, file_;
    // The service and the page list are declared before the client that uses them, so they are
    // built first and destroyed last.
    FakeService service_;
    std::vector<std::string> pages_;
    // Records the page instead of opening a browser. The true tells the client that the page was
    // shown.
    SharingClient client_{service_, [this](const std::string& page) {
                              pages_.push_back(page);
                              return true;
                          }};
};

TEST(SharingClientPkce, TheChallengeIsTheBase64UrlSha256OfTheVerifier) {
    // The example of the PKCE standard.
    EXPECT_EQ(SharingClient::codeChallengeOf("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const std::string a = SharingClient::makeCodeVerifier(), b = SharingClient::makeCodeVerifier();
    // 32 bytes are 256 bits; at 6 bits a character, unpadded base64url needs 43 characters, which
    // is also the shortest verifier PKCE allows.
    EXPECT_EQ(a.size(), 43u);
    EXPECT_NE(a, b);
    // The URL-safe alphabet has no `+`, `/` or `=`, so the verifier needs no escaping in a form or
    // a URL.
    EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
}

TEST_F(SharingClientTest, TheFirstShareAuthorisesWithPkceThenUploadsWithTheKeptToken) {
    Results results;
    // True means only that the authorisation has started. The completion comes after the redirect
    // below has been handled.
    ASSERT_TRUE(client_.share(file_, "Song", results.completion()));
    ASSERT_EQ(pages_.size(), 1u);
    const std::string& page = pages_[0];
    // rfind from position 0 matches at the very start or not at all, which makes it a prefix test.
    EXPECT_EQ(page.rfind("https://service.test/connect?", 0), 0u) << page;
    EXPECT_EQ(queryValue(page, "client_id"), "public-id");
    EXPECT_EQ(queryValue(page, "code_challenge_method"), "S256");
    EXPECT_EQ(queryValue(page, "response_type"), "code");
    EXPECT_EQ(page.find("secret"), std::string::npos);
    const std::string state = queryValue(page, "state"), challenge = queryValue(page, "code_challenge");

    // A redirect with another state is taken but changes nothing; another URL is not ours.
    EXPECT_TRUE(client_.handleRedirect("tonaro://soundcloud/callback?code=evil&state=other"));
    // Even with the right state, a path that merely begins like the callback is refused, so the
    // address has to match up to its `?`.
    EXPECT_FALSE(client_.handleRedirect("tonaro://soundcloud/callbackx?code=c&state=" + state));
    EXPECT_FALSE(client_.handleRedirect("file:///tmp/Song.wav"));
    // None of the three redirects may have led to a token request.
    EXPECT_TRUE(service_.requests().empty());

    // The code arrives percent-encoded and must be decoded before it is sent: `the%20code` becomes
    // `the code` in the token request.
    EXPECT_TRUE(client_.handleRedirect("tonaro://soundcloud/callback?code=the%20code&state=" + state));
    ASSERT_TRUE(results.waitFor(1));
    EXPECT_TRUE(results.done[0].first) << results.done[0].second;
    const std::vector<FakeService::Request> requests = service_.requests();
    ASSERT_EQ(requests.size(), 2u);
    // A copy that isn't const, so that operator[] can be used: a missing field reads as empty and
    // fails its comparison instead of throwing.
    std::map<std::string, std::string> token = requests[0].fields;
    EXPECT_EQ(token["grant_type"], "authorization_code");
    EXPECT_EQ(token["code"], "the code");
    EXPECT_EQ(token["client_id"], "public-id");
    // The page carried only the challenge. Hashing the verifier sent here must give that same
    // challenge, which ties the token request to the page.
    EXPECT_EQ(SharingClient::codeChallengeOf(token["code_verifier"]), challenge);
    EXPECT_EQ(token.count("client_secret"), 0u);
    EXPECT_EQ(requests[1].url, "https://service.test/tracks");
    EXPECT_EQ(requests[1].file, file_.string());
    EXPECT_EQ(requests[1].fields.at("track[title]"), "Song");
    EXPECT_NE(std::find(requests[1].headers.begin(), requests[1].headers.end(), "Authorization: OAuth tok-123"),
              requests[1].headers.end());
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "token").c_str(), &st), 0);
    // The mask drops the file type bits from the mode and leaves the permissions: read and write
    // for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The kept token serves the next share without a page; a refused one is dropped.
    service_.uploadStatus = 401;
    ASSERT_TRUE(client_.share(file_, "Song", results.completion()));
    ASSERT_TRUE(results.waitFor(2));
    // Still one page after two shares: the second went out with the token kept by the first.
    EXPECT_EQ(pages_.size(), 1u);
    EXPECT_FALSE(results.done[1].first);
    EXPECT_FALSE(sharingFs::exists(dir_ / "token"));
}

TEST_F(SharingClientTest, NothingStartsWithoutAFileOrASetUp) {
    // The refusal is told by the return value, so no completion is needed.
    EXPECT_FALSE(client_.share(dir_ / "Missing.m4a", "Missing", nullptr));
    // Its opener would accept a page, so the refusal can only come from the missing configuration.
    SharingClient unset(service_, [](const std::string&) { return true; });
    EXPECT_FALSE(unset.configured());
    EXPECT_FALSE(unset.share(file_, "Song", nullptr));
    EXPECT_TRUE(pages_.empty());
}

TEST(SystemScreensHeadless, NoScreenOrPeerIsThereWithoutAWindowOrAnotherApp) {
    // Set before the first question to the shared screens, so that each of them is asked in
    // headless mode.
    setenv("TONARO_VIDEO", "headless", 1);
    bool answered = false;
    // False also promises that neither callback runs, neither the choice nor the cancel;
    // `answered` would show it.
    EXPECT_FALSE(DocumentPicker::shared().present({{"public.mp3"}, true}, [&](auto) { answered = true; },
                                                  [&] { answered = true; }));
    EXPECT_FALSE(MusicLibrary::shared().available());
    EXPECT_FALSE(MusicLibrary::shared().presentPicker({}, [&](auto) { answered = true; }, [&] { answered = true; }));
    EXPECT_FALSE(answered);
    std::string error;
    // The export has no return value to look at and tells its failure through the callback. The
    // error is checked on the next line, so the callback has to run before the call returns.
    MusicLibrary::shared().exportAsset("ipod-library://item/item.m4a?id=1", "/tmp/x.m4a",
                                       [&](bool completed, std::string e) { error = completed ? "" : e; });
    EXPECT_FALSE(error.empty());
    // The extension comes from the path alone; the `?id=1` after it is not part of it.
    EXPECT_EQ(MusicLibrary::shared().fileExtensionOf("ipod-library://item/item.m4a?id=1"), "m4a");
    EXPECT_FALSE(MailComposer::shared().canSendMail());
    EXPECT_FALSE(CopyPasteClient::shared().peerAvailable());
    EXPECT_FALSE(CopyPasteClient::shared().presentCopyScreen("/tmp/x.wav", true));
    EXPECT_FALSE(AudioShareClient::shared().peerAvailable());
    EXPECT_FALSE(AudioShareClient::shared().startImport());
    EXPECT_FALSE(openExternally("https://service.test/"));
    unsetenv("TONARO_VIDEO");
}

} // namespace
} // namespace platform
