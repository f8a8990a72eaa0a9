// A 200 MB upload to the Wi-Fi file server over loopback: the multipart body is sent from
// memory by a plain socket client, so the figure is the server's reading, parsing and
// writing to disk.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/File/WifiServer.h"
#include "platform/Paths.h"
#include "platform/ServiceAnnouncer.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

constexpr size_t kUploadBytes = 200 * 1048576;
// The file's bytes go out in pieces of this size, so 200 MiB takes 200 calls of sendAll().
constexpr size_t kSendBlockBytes = 1048576;
// This value stands bare in the Content-Type header. In the body each delimiter puts "--" before
// it, and the last one puts "--" after it too.
constexpr const char* kBoundary = "----benchBoundary7MA4YWxkTrZu0gW";

/** A home of its own under the system's temporary folder, removed at the end. */
struct BenchHome {
    stdfs::path path;
    BenchHome() {
        // mkdtemp() writes the folder's real name over the six X's, so this has to be a writable
        // array and not a pointer to a literal.
        char name[] = "/tmp/tonaro-bench-XXXXXX";
        path = ::mkdtemp(name);
        ::setenv("TONARO_HOME", path.c_str(), 1);
        // TONARO_HOME is set before this call, so a home looked up from here on can come from the
        // new folder.
        platform::resetAppHomeForTesting();
    }
    ~BenchHome() { stdfs::remove_all(path); }
};

// Both overrides are empty, so a server given this announcer publishes nothing on the network
// while it is measured.
class NoAnnouncer final : public platform::ServiceAnnouncer {
public:
    void announce(const std::string&, const std::string&, const std::string&, uint16_t) override {}
    void withdraw() override {}
};

// Returns a connected loopback socket that the caller must close, or -1 with nothing left open.
// The port is given in host byte order.
int connectTo(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// send() may take fewer bytes than it is offered, so the loop goes on from where it stopped: if
// 400,000 of 1,048,576 bytes are taken, the next call offers the other 648,576.
bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // With MSG_NOSIGNAL a connection closed by the server makes send() fail instead of raising
        // SIGPIPE, which would end the whole benchmark process.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

/** Everything the server answers until it closes. */
std::string readAll(int fd) {
    std::string out;
    char buf[65536];
    // recv() gives 0 once the server has closed and a negative value on an error, and both end the
    // loop. The requests therefore ask for "Connection: close"; on a connection kept open this
    // would go on waiting.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
        out.append(buf, size_t(n));
    return out;
}

/** The session cookie that the access code opens. */
std::string login(uint16_t port, const std::string& code) {
    const int fd = connectTo(port);
    const std::string request =
        "GET /?code=" + code + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    sendAll(fd, request.data(), request.size());
    const std::string response = readAll(fd);
    ::close(fd);
    const size_t start = response.find("Set-Cookie: ");
    // An answer without a cookie gives an empty string, and so does a failed connection, since
    // nothing can then be read.
    if (start == std::string::npos) return {};
    // The 12 is the length of "Set-Cookie: ". From "Set-Cookie: a=b; Path=/" this keeps "a=b", the
    // part that a client sends back.
    return response.substr(start + 12, response.find(';', start) - start - 12);
}

/** Posts one upload form; true when the server answered 200. */
bool upload(uint16_t port, const std::string& cookie, const std::string& token,
            const std::vector<char>& data) {
    // The body opens with two parts, the form token and then the headers of the file part. The
    // blank line at the end of `head` means that the next byte sent belongs to the file.
    const std::string head = std::string("--") + kBoundary +
                             "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + token + "\r\n--" +
                             kBoundary +
                             "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"Upload.wav\"\r\n"
                             "Content-Type: audio/wav\r\n\r\n";
    const std::string tail = std::string("\r\n--") + kBoundary + "--\r\n";
    // Content-Length counts the body alone, which is head, data and tail. `head` is appended after
    // the blank line, so it leaves together with the request's headers.
    const std::string request =
        "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nCookie: " + cookie +
        "\r\nContent-Type: multipart/form-data; boundary=" + kBoundary +
        "\r\nContent-Length: " + std::to_string(head.size() + data.size() + tail.size()) + "\r\n\r\n" + head;
    const int fd = connectTo(port);
    if (fd < 0) return false;
    bool sent = sendAll(fd, request.data(), request.size());
    // std::min() shortens the last block when the size is no multiple of the block size. The first
    // failed send ends the loop and also skips the tail.
    for (size_t at = 0; sent && at < data.size(); at += kSendBlockBytes)
        sent = sendAll(fd, data.data() + at, std::min(kSendBlockBytes, data.size() - at));
    sent = sent && sendAll(fd, tail.data(), tail.size());
    const std::string response = sent ? readAll(fd) : std::string();
    ::close(fd);
    return response.starts_with("HTTP/1.1 200");
}

// Logs in once, then posts the same 200 MiB form in each iteration. The inner block destroys the
// server before the shared FileManager is taken back, and `home`, declared first, removes its
// folder last.
void BM_WifiUpload200MB(benchmark::State& state) {
    BenchHome home;
    FileManager files;
    FileManager::setSharedInstanceForTesting(&files);
    files.setAutoSortHandlerForTesting([] {});
    platform::ServiceAnnouncer::setFactoryForTesting([] { return std::make_unique<NoAnnouncer>(); });
    {
        WifiServer server;
        // Port 0 conventionally lets the system choose a free port, so the client asks
        // server.port() after the start.
        server.setPortForTesting(0);
        server.setWifiCheckForTesting([] { return true; });
        server.start();
        const std::string cookie = login(server.port(), server.accessCode());
        std::vector<char> data(kUploadBytes);
        // Keeps bits 24 to 31 of the product, a pattern that is the same in every run: index 0
        // gives 0, index 1 gives 0x9E and index 2 gives 0x3C.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = char(i * 2654435761u >> 24);
        for (auto _ : state) {
            if (!upload(server.port(), cookie, server.formToken(), data))
                state.SkipWithError("upload failed");
            // Deleting the file is kept out of the measured time, and it frees the name and the
            // disk space for the next upload.
            state.PauseTiming();
            stdfs::remove(files.documentsDir() / "Upload.wav");
            state.ResumeTiming();
        }
        // The rate counts the file's bytes only, not the form's text or the HTTP headers.
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kUploadBytes));
        server.stop();
    }
    platform::ServiceAnnouncer::setFactoryForTesting({});
    FileManager::setSharedInstanceForTesting(nullptr);
}
// Wall time is what counts here, because this thread spends part of an upload waiting for the
// server.
BENCHMARK(BM_WifiUpload200MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace tonaro
