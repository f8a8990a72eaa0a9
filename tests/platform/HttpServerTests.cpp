// The embedded HTTP server over loopback, driven by curl: files inside the document root,
// bodies streamed to the connection, refusals before the body, the announcement.

#include "platform/HttpServer.h"

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/HttpConnection.h"
#include "platform/HttpResponse.h"
#include "platform/ServiceAnnouncer.h"
#include "tests/support/Shell.h"
#include "tests/support/TempHome.h"

namespace platform {
namespace {

namespace stdfs = std::filesystem;
using tonaro::testing::runCommand;
using tonaro::testing::shellQuoted;

/** What the test connections saw, across connections. */
struct Seen {
    // Held around the connections' writes below and by the tests when they check the counts.
    std::mutex lock;
    size_t bodyBytes = 0;
    size_t chunks = 0;
    std::vector<std::string> paths;
};

// Connections write into a Seen they don't own, so the counts add up across connections and can be
// read after a connection has ended. The Seen must outlive them.
class TestConnection final : public HttpConnection {
public:
    explicit TestConnection(Seen& seen) : seen_(seen) {}

    // A null result lets the request go on. A response ends it there, before processBodyData or
    // httpResponseForMethod is reached.
    std::unique_ptr<HttpResponse> refusalForRequest() override {
        if (request().header("X-Refuse")) return HttpResponse::status(403, "Forbidden");
        return nullptr;
    }
    // POST is accepted for any path. Other methods are left to the base class, which turns DELETE
    // down with a 405.
    bool supportsMethod(const std::string& method, const std::string& path) override {
        return method == "POST" || HttpConnection::supportsMethod(method, path);
    }
    // Pieces are counted and dropped, so a body of several megabytes is never held here.
    void processBodyData(std::span<const uint8_t> chunk) override {
        std::lock_guard lock(seen_.lock);
        seen_.bodyBytes += chunk.size();
        ++seen_.chunks;
    }
    std::unique_ptr<HttpResponse> httpResponseForMethod(const std::string& method,
                                                        const std::string& path) override {
        {
            // The inner block releases the lock before the base class goes on to serve the file.
            std::lock_guard lock(seen_.lock);
            seen_.paths.push_back(path);
        }
        if (method == "POST")
            return HttpResponse::data("posted " + std::to_string(seen_.bodyBytes), "text/plain");
        return HttpConnection::httpResponseForMethod(method, path);
    }

private:
    Seen& seen_;
};

struct Announcement {
    std::string name, type;
    uint16_t port = 0;
    bool withdrawn = false;
};

// The log belongs to the fixture, so entries can be checked after the server has stopped. withdraw
// marks the latest entry and therefore counts on an announce before it.
class RecordingAnnouncer final : public ServiceAnnouncer {
public:
    explicit RecordingAnnouncer(std::vector<Announcement>& log) : log_(log) {}
    void announce(const std::string& name, const std::string& type, const std::string&,
                  uint16_t port) override {
        log_.push_back({name, type, port, false});
    }
    void withdraw() override { log_.back().withdrawn = true; }

private:
    std::vector<Announcement>& log_;
};

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root sits one level below the home directory, so secret.txt is a single ".." away
        // from it.
        root_ = home_.path() / "root";
        stdfs::create_directories(root_ / "sub");
        std::ofstream(root_ / "sub" / "a file.txt") << "inside";
        std::ofstream(home_.path() / "secret.txt") << "outside";
        // The link's name lies inside the root but its target outside, so a check of the request
        // path's text alone would let it through.
        stdfs::create_symlink(home_.path() / "secret.txt", root_ / "link.txt");
        // Has to be in place before start, which makes the announcement.
        ServiceAnnouncer::setFactoryForTesting(
            [this] { return std::make_unique<RecordingAnnouncer>(announcements_); });
        server_.setType("_http._tcp.");
        server_.setName("Tonaro");
        // Port 0 lets the system pick a free port; url() asks the server for the real one.
        server_.setPort(0);
        server_.setDocumentRoot(root_);
        server_.setConnectionFactory([this] { return std::make_unique<TestConnection>(seen_); });
        std::string error;
        ASSERT_TRUE(server_.start(&error)) << error;
    }
    void TearDown() override {
        // Stopping comes first, while the log and the counters still exist. The factory captures
        // this fixture, so it is taken out before the fixture goes.
        server_.stop();
        ServiceAnnouncer::setFactoryForTesting({});
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.listeningPort()) + path;
    }
    /** "status body" of a curl request. */
    std::string curl(const std::string& arguments) const {
        // The status follows the body, as in "inside 200". With --path-as-is curl sends "/../"
        // unchanged; otherwise it would resolve the dots itself and the server would never see
        // them.
        return runCommand("curl -s --path-as-is -w ' %{http_code}' " + arguments);
    }

    tonaro::testing::TempHome home_;
    stdfs::path root_;
    Seen seen_;
    std::vector<Announcement> announcements_;
    // Declared last and so destroyed first, before the counters, the log and the directory that
    // its callbacks and document root refer to.
    HttpServer server_;
};

TEST_F(HttpServerTest, ServesFilesInsideTheRootOnly) {
    EXPECT_EQ(curl(shellQuoted(url("/sub/a%20file.txt"))), "inside 200");
    // Covers plain and percent-encoded parent steps, a link leading out, a directory, a missing
    // file and a malformed escape.
    const std::string outside[] = {
        "/../secret.txt", "/sub/../../secret.txt", "/%2e%2e/secret.txt", "/link.txt", "/sub/", "/missing.txt",
        "/bad%zz"};
    for (const std::string& path : outside)
        EXPECT_EQ(curl(shellQuoted(url(path))).substr(0, 3), "Not") << path;
}

TEST_F(HttpServerTest, StreamsALargeBodyInPiecesAndKeepsTheConnection) {
    const stdfs::path upload = home_.path() / "upload.bin";
    // 3 * 1024 * 1024 + 17 is 3145745, the figure expected below; the odd 17 keeps the size off a
    // round buffer boundary.
    std::ofstream(upload, std::ios::binary) << std::string(3 * 1024 * 1024 + 17, 'x');
    // Two requests over one connection: the body with Expect: 100-continue, then a GET.
    const std::string out =
        runCommand("curl -s -v -w ' %{http_code}' --data-binary @" + shellQuoted(upload.string()) + " " +
                   shellQuoted(url("/post")) + " --next -w ' %{http_code}' " +
                   shellQuoted(url("/sub/a%20file.txt")) + " 2>&1");
    EXPECT_NE(out.find("posted 3145745"), std::string::npos) << out;
    EXPECT_NE(out.find("inside"), std::string::npos) << out;
    // This line comes from curl's verbose output on stderr, which 2>&1 merges into the captured
    // text.
    EXPECT_NE(out.find("Re-using existing connection"), std::string::npos) << out;
    std::lock_guard lock(seen_.lock);
    EXPECT_EQ(seen_.bodyBytes, 3145745u);
    // More than one piece shows that the body wasn't gathered whole before being handed over.
    EXPECT_GT(seen_.chunks, 1u);
}

TEST_F(HttpServerTest, RefusesBeforeTheBodyAndAnswersUnsupportedMethods) {
    EXPECT_EQ(curl("-H 'X-Refuse: 1' --data-binary hello " + shellQuoted(url("/post"))), "Forbidden\n 403");
    EXPECT_EQ(curl("-X DELETE " + shellQuoted(url("/sub/a%20file.txt"))), "Method Not Allowed\n 405");
    // A large body behind a refusal: the client still reads the whole answer.
    const stdfs::path large = home_.path() / "large.bin";
    std::ofstream(large, std::ios::binary) << std::string(2 * 1024 * 1024, 'x');
    // The empty Expect header stops curl from waiting for a 100 Continue, so it starts on the 2 MB
    // body without knowing of the refusal.
    EXPECT_EQ(curl("-H 'X-Refuse: 1' -H 'Expect:' --data-binary @" + shellQuoted(large.string()) + " " +
                   shellQuoted(url("/post"))),
              "Forbidden\n 403");
    std::lock_guard lock(seen_.lock);
    // No refused body reached processBodyData, and no path was recorded, so the DELETE was also
    // turned down before httpResponseForMethod.
    EXPECT_EQ(seen_.bodyBytes, 0u);
    EXPECT_TRUE(seen_.paths.empty());
}

TEST_F(HttpServerTest, AnnouncesWhileRunningAndStopsServing) {
    ASSERT_EQ(announcements_.size(), 1u);
    EXPECT_EQ(announcements_[0].name, "Tonaro");
    EXPECT_EQ(announcements_[0].type, "_http._tcp.");
    EXPECT_EQ(announcements_[0].port, server_.listeningPort());
    // Built while the server still runs, because url() asks it for the port.
    const std::string address = url("/sub/a%20file.txt");
    server_.stop();
    EXPECT_TRUE(announcements_[0].withdrawn);
    EXPECT_FALSE(server_.isRunning());
    // curl reports 000 when it gets no HTTP answer; the body before it is empty.
    EXPECT_EQ(curl(shellQuoted(address)), " 000");
}

TEST_F(HttpServerTest, ASecondServerOnATakenPortFailsWithAReason) {
    HttpServer other;
    other.setPort(server_.listeningPort());
    std::string error;
    EXPECT_FALSE(other.start(&error));
    EXPECT_FALSE(error.empty());
}

TEST(ServiceAnnouncer, WithoutADaemonAnnouncingIsALoggedNoOp) {
    // No Avahi daemon runs on the test machines.
    std::unique_ptr<ServiceAnnouncer> announcer = ServiceAnnouncer::create();
    // create() has to return an object even without the daemon, so callers needn't check for that
    // case.
    ASSERT_TRUE(announcer);
    announcer->announce("Tonaro", "_http._tcp.", "", 8080);
    announcer->withdraw();
}

} // namespace
} // namespace platform
