/*
 * Accepts connections and serves their requests on one thread that runs the io_context. Each
 * session loops through readHeader, onHeader, readBody and onBody while a body lasts, then
 * finishRequest, respond, send and back to readHeader, or to finishConnection when the connection
 * is not kept. A session stays alive through the shared pointer in its pending handler; the
 * server's list holds weak pointers only. The sessions need no locks because their handlers run on
 * that one thread, so stop() posts the closing there and joins before it frees the acceptor.
 */
#include "platform/HttpServer.h"

// Boost 1.74's Asio uses std::exchange without including its header.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/HttpConnection.h"
#include "platform/HttpResponse.h"
#include "platform/ServiceAnnouncer.h"

namespace platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

/** A connection silent this long is closed. */
constexpr auto kIdleTimeout = std::chrono::seconds(75);
/** How long a closing connection may still send before it is cut. */
constexpr auto kDrainTimeout = std::chrono::seconds(5);
/** Bytes of an unwanted body read before such a connection is cut. */
constexpr size_t kMaxDrainBytes = 4 * 1024 * 1024;
/** Bytes of a request body handed to the connection at a time. */
constexpr size_t kBodyChunkBytes = 256 * 1024;
constexpr size_t kReadBufferBytes = 64 * 1024;
/** Connections served at once; beyond, the oldest one waiting for a request is closed,
    else the new one. */
constexpr size_t kMaxConnections = 64;
/** Pauses of the accept loop while accepting fails (no descriptors left). */
constexpr auto kFirstAcceptPause = std::chrono::milliseconds(50);
constexpr auto kLongestAcceptPause = std::chrono::seconds(1);
// A longer request head makes the read fail, and the connection is closed without a response.
constexpr uint32_t kHeaderLimitBytes = 64 * 1024;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// Copies the text, since Beast's views point into a parser that the next request replaces.
std::string text(beast::string_view view) {
    return std::string(view.data(), view.size());
}

} // namespace

/** One client connection: reads each request, hands its parts to the HttpConnection
    and writes the response; runs only on the server's thread. */
class HttpServerSession final : public std::enable_shared_from_this<HttpServerSession> {
public:
    HttpServerSession(tcp::socket socket, std::unique_ptr<HttpConnection> connection,
                      std::filesystem::path root)
        : stream_(std::move(socket)), connection_(std::move(connection)), root_(std::move(root)) {}

    void run() { readHeader(); }

    /** Waiting for a request head, which costs the peer nothing to send again. */
    bool isWaitingForRequest() const { return waitingForHeader_; }

    // Can run again on a closed socket, as when the handler of a cancelled read calls it once
    // more; the error codes are ignored for that reason.
    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.socket().close(ec);
    }

private:
    /** Ends the connection after a response: the peer gets the whole response even while
        it is still sending a body, which is read and dropped until it closes (up to a bound). */
    void finishConnection() {
        beast::error_code ec;
        // Only the sending side ends here. Closing a socket with unread input can make TCP reset
        // the connection and lose response bytes the peer has not read yet.
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec) return close();
        drain();
    }

    void drain() {
        allocateBodyBuffers();
        // The deadline starts anew with each read, so silence ends the drain after 5 seconds and
        // the byte total ends it for a peer that keeps sending.
        stream_.expires_after(kDrainTimeout);
        stream_.async_read_some(asio::buffer(chunk_),
                                [self = shared_from_this()](beast::error_code ec, size_t bytes) {
                                    self->drained_ += bytes;
                                    if (ec || self->drained_ > kMaxDrainBytes) return self->close();
                                    self->drain();
                                });
    }

    /** Bodies get their buffers when they arrive, so idle connections hold little memory. */
    void allocateBodyBuffers() {
        if (chunk_.empty()) chunk_.resize(kBodyChunkBytes);
        // Socket reads fill the free capacity of the buffer (at most 64 KB each): without
        // room the body would arrive in reads of 512 bytes.
        if (buffer_.capacity() < kReadBufferBytes) buffer_.reserve(kReadBufferBytes);
    }

    // Runs before each response is made, so a kept connection does not hold the 256 KB chunk while
    // it waits. Shrinking `buffer_` keeps its unread bytes, which may be the start of the next
    // request.
    void releaseBodyBuffers() {
        chunk_.clear();
        chunk_.shrink_to_fit();
        buffer_.shrink_to_fit();
    }

    void readHeader() {
        // A Beast parser reads a single message, so each request needs a new one, while `buffer_`
        // carries over what was already read beyond the previous request.
        parser_.emplace();
        parser_->header_limit(kHeaderLimitBytes);
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max()); // bodies are streamed, never held
        stream_.expires_after(kIdleTimeout);
        // makeRoom() may close the session while this is set, which includes the time a head has
        // arrived only in part.
        waitingForHeader_ = true;
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec) {
        waitingForHeader_ = false;
        // A body already buffered behind the head asks for a body buffer: not an error yet.
        if (ec == http::error::need_buffer) ec = {};
        if (ec) return close();
        describeRequest();
        HttpRequest& request = connection_->request_;
        // The refusals come before the body is prepared for or "100 Continue" is sent, so a client
        // that waits for that answer never starts its upload.
        if (std::unique_ptr<HttpResponse> refusal = connection_->refusalForRequest()) {
            // A refused body stays unread. On a kept connection its bytes would be parsed as the
            // next request, so the connection has to close.
            refusal->setCloseConnection(request.hasBody || refusal->closeConnection());
            return respond(std::move(refusal));
        }
        if (!connection_->supportsMethod(request.method, request.path)) {
            auto refusal = HttpResponse::status(405, "Method Not Allowed");
            refusal->setCloseConnection(request.hasBody);
            return respond(std::move(refusal));
        }
        if (!request.hasBody) return finishRequest();
        connection_->prepareForBodyWithSize(request.contentLength);
        const auto& fields = parser_->get();
        // Such a client holds its body back until this interim answer arrives, so reading starts
        // only once it is written. `kContinue` refers to a string literal, which outlives the
        // asynchronous write.
        if (beast::iequals(fields[http::field::expect], "100-continue")) {
            stream_.expires_after(kIdleTimeout);
            asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                              [self = shared_from_this()](beast::error_code ec, size_t) {
                                  if (ec) return self->close();
                                  self->readBody();
                              });
            return;
        }
        readBody();
    }

    // Fills a fresh request and moves it in whole, so no field of the previous request on this
    // connection survives. It must run before the first hook, since hooks read the request and the
    // document root.
    void describeRequest() {
        const auto& message = parser_->get();
        HttpRequest request;
        request.method = text(message.method_string());
        request.target = text(message.target());
        // Splits at the first "?": "/a?x=1?y" gives the path "/a" and the query "x=1?y". Without
        // one, npos makes the path the whole target.
        const size_t query = request.target.find('?');
        request.path = request.target.substr(0, query);
        if (query != std::string::npos) request.query = request.target.substr(query + 1);
        for (const auto& field : message)
            request.headers.emplace_back(text(field.name_string()), text(field.value()));
        beast::error_code ec;
        const tcp::endpoint peer = stream_.socket().remote_endpoint(ec);
        // If the peer has already gone, the address stays empty.
        if (!ec) request.peerAddress = peer.address().to_string();
        if (parser_->content_length()) request.contentLength = *parser_->content_length();
        // "Content-Length: 0" counts as no body, so the body hooks are not called for it.
        request.hasBody = parser_->chunked() || (request.contentLength && *request.contentLength > 0);
        connection_->request_ = std::move(request);
        connection_->documentRoot_ = root_;
    }

    void readBody() {
        // Ends the loop between readBody() and onBody(), for a chunked body once its last chunk is
        // parsed.
        if (parser_->is_done()) return finishRequest();
        allocateBodyBuffers();
        auto& body = parser_->get().body();
        // The parser writes the body straight into `chunk_` and reports need_buffer when that is
        // full. A body of 600 KB thus arrives in pieces of 256, 256 and 88 KB.
        body.data = chunk_.data();
        body.size = chunk_.size();
        stream_.expires_after(kIdleTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->onBody(ec); });
    }

    void onBody(beast::error_code ec) {
        if (ec == http::error::need_buffer) ec = {};
        // What arrived goes on even when the peer then hung up.
        const size_t received = chunk_.size() - parser_->get().body().size;
        if (received > 0)
            connection_->processBodyData({reinterpret_cast<const uint8_t*>(chunk_.data()), received});
        // A body broken off ends here without a call of httpResponseForMethod(), so a connection
        // that stores uploads learns of it only when it is destroyed.
        if (ec) return close();
        if (std::unique_ptr<HttpResponse> cut = connection_->responseCuttingBody()) {
            cut->setCloseConnection(true);
            return respond(std::move(cut));
        }
        readBody();
    }

    void finishRequest() {
        releaseBodyBuffers();
        const HttpRequest& request = connection_->request_;
        std::unique_ptr<HttpResponse> response =
            connection_->httpResponseForMethod(request.method, request.path);
        if (!response) response = HttpResponse::status(404, "Not Found");
        respond(std::move(response));
    }

    // Turns the response into a Beast message. The file is opened only here; one that cannot be
    // opened gets a plain 404 in its place, without the extra headers of the first response. An
    // opened file goes out with status 200.
    void respond(std::unique_ptr<HttpResponse> response) {
        const bool keepAlive = parser_->keep_alive() && !response->closeConnection();
        const unsigned version = parser_->get().version();
        if (response->isFile()) {
            http::file_body::value_type body;
            beast::error_code ec;
            body.open(response->filePath().c_str(), beast::file_mode::scan, ec);
            if (!ec) {
                auto message = std::make_shared<http::response<http::file_body>>(
                    std::piecewise_construct, std::make_tuple(std::move(body)),
                    std::make_tuple(http::status::ok, version));
                return send(std::move(message), *response, keepAlive);
            }
            response = HttpResponse::status(404, "Not Found");
        }
        auto message = std::make_shared<http::response<http::string_body>>(
            http::int_to_status(response->statusCode()), version, response->body());
        send(std::move(message), *response, keepAlive);
    }

    template <typename Body>
    void send(std::shared_ptr<http::response<Body>> message, const HttpResponse& response, bool keepAlive) {
        message->set(http::field::server, "Tonaro");
        message->set(http::field::content_type, response.contentType());
        // insert() adds a field even if the name is already there, so a response can carry several
        // Set-Cookie fields.
        for (const auto& [name, value] : response.headers())
            message->insert(name, value);
        message->keep_alive(keepAlive);
        // Sets Content-Length from the body, which lets the peer find the end of the response on a
        // kept connection.
        message->prepare_payload();
        stream_.expires_after(kIdleTimeout);
        http::async_write(stream_, *message,
                          [self = shared_from_this(), message, keepAlive](beast::error_code ec, size_t) {
                              if (ec) return self->close();
                              if (!keepAlive) return self->finishConnection();
                              // The next head is read only after this response is written, so
                              // requests sent ahead are answered in order.
                              self->readHeader();
                          });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::buffer_body>> parser_;
    std::unique_ptr<HttpConnection> connection_;
    std::filesystem::path root_;
    std::vector<char> chunk_; // empty until a body arrives
    size_t drained_ = 0;
    bool waitingForHeader_ = false;
};

class HttpServer::Impl {
public:
    std::string type;
    uint16_t port = 0;
    ConnectionFactory factory;
    std::filesystem::path root;
    std::string name;
    std::string domain;

    // Declared before the acceptor and the timer, which refer to it: members are destroyed in
    // reverse order, so both go first.
    asio::io_context io;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> acceptPause;
    std::chrono::milliseconds nextAcceptPause = kFirstAcceptPause;
    std::vector<std::weak_ptr<HttpServerSession>> sessions; // oldest first; server thread only
    std::thread thread;
    std::unique_ptr<ServiceAnnouncer> announcer;
    uint16_t boundPort = 0;
    bool running = false;

    void accept() {
        acceptor->async_accept([this](beast::error_code ec, tcp::socket socket) {
            // Returning without a new accept leaves the io_context without this work, which run()
            // needs in order to end after closeAll().
            if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
            if (ec) return pauseAccepting(ec);
            nextAcceptPause = kFirstAcceptPause;
            // A socket that is not moved into a session is closed when this handler returns. The
            // factory is checked first so that no waiting connection is given up in vain.
            if (factory && makeRoom()) {
                if (std::unique_ptr<HttpConnection> connection = factory()) {
                    auto session =
                        std::make_shared<HttpServerSession>(std::move(socket), std::move(connection), root);
                    sessions.push_back(session);
                    session->run();
                }
            }
            accept();
        });
    }

    /** Accepting fails while no descriptor is left: it is tried again after a pause that
        grows, instead of at once in a loop. */
    void pauseAccepting(beast::error_code ec) {
        // Only the first pause of a series is logged; a successful accept resets the length and so
        // starts a new series.
        if (nextAcceptPause == kFirstAcceptPause)
            std::fprintf(stderr, "HTTP server: accepting paused: %s\n", ec.message().c_str());
        acceptPause.emplace(io, nextAcceptPause);
        // The pauses run 50, 100, 200, 400, 800 and then 1000 ms.
        nextAcceptPause = std::min<std::chrono::milliseconds>(nextAcceptPause * 2, kLongestAcceptPause);
        acceptPause->async_wait([this](beast::error_code waitError) {
            if (waitError || !acceptor->is_open()) return;
            accept();
        });
    }

    /** Room for one more connection: below the cap, or once the oldest one waiting for a
        request is closed. */
    bool makeRoom() {
        // Finished sessions leave only expired pointers, which must go before the count means open
        // connections.
        std::erase_if(sessions, [](const auto& weak) { return weak.expired(); });
        if (sessions.size() < kMaxConnections) return true;
        for (auto it = sessions.begin(); it != sessions.end(); ++it) {
            const std::shared_ptr<HttpServerSession> session = it->lock();
            if (!session || !session->isWaitingForRequest()) continue;
            session->close();
            // Erasing invalidates `it`, so the loop has to end here.
            sessions.erase(it);
            return true;
        }
        std::fprintf(stderr, "HTTP server: connection refused: %zu connections busy\n", sessions.size());
        return false;
    }

    // Runs on the server's thread. Closing the sockets completes their pending operations with
    // errors, the handlers let go of the sessions, and run() returns once nothing is left to wait
    // for.
    void closeAll() {
        beast::error_code ec;
        acceptor->close(ec);
        if (acceptPause) acceptPause->cancel();
        for (const auto& weak : sessions)
            if (auto session = weak.lock()) session->close();
        sessions.clear();
    }
};

HttpServer::HttpServer() : impl_(std::make_unique<Impl>()) {}

HttpServer::~HttpServer() {
    stop();
}

void HttpServer::setType(std::string type) {
    impl_->type = std::move(type);
}
void HttpServer::setPort(uint16_t port) {
    impl_->port = port;
}
// To be set before start(): the server's thread reads the factory at each accept without a lock.
// The same holds for the document root, which is copied into each new session.
void HttpServer::setConnectionFactory(ConnectionFactory factory) {
    impl_->factory = std::move(factory);
}
void HttpServer::setDocumentRoot(std::filesystem::path root) {
    impl_->root = std::move(root);
}
void HttpServer::setName(std::string name) {
    impl_->name = std::move(name);
}
void HttpServer::setDomain(std::string domain) {
    impl_->domain = std::move(domain);
}
const std::filesystem::path& HttpServer::documentRoot() const {
    return impl_->root;
}
bool HttpServer::isRunning() const {
    return impl_->running;
}
// With port 0 the system picks a free port, which is known only while the server runs.
uint16_t HttpServer::listeningPort() const {
    return impl_->running ? impl_->boundPort : impl_->port;
}

bool HttpServer::start(std::string* error) {
    if (impl_->running) return true;
    Impl& d = *impl_;
    // After run() has returned, the io_context counts as stopped, and a second start would end its
    // thread at once without this.
    d.io.restart();
    try {
        d.acceptor.emplace(d.io);
        const tcp::endpoint endpoint(asio::ip::address_v4::any(), d.port);
        d.acceptor->open(endpoint.protocol());
        d.acceptor->set_option(asio::socket_base::reuse_address(true));
        d.acceptor->bind(endpoint);
        d.acceptor->listen(asio::socket_base::max_listen_connections);
        d.boundPort = d.acceptor->local_endpoint().port();
    } catch (const boost::system::system_error& e) {
        // `error` may be null; the message goes to stderr in either case.
        if (error) *error = e.code().message();
        std::fprintf(stderr, "HTTP server not started on port %u: %s\n", unsigned(d.port),
                     e.code().message().c_str());
        d.acceptor.reset();
        return false;
    }
    // Must precede the thread, since run() returns at once when there is no pending work.
    d.accept();
    d.thread = std::thread([&d] { d.io.run(); });
    d.running = true;
    if (!d.type.empty()) {
        d.announcer = ServiceAnnouncer::create();
        d.announcer->announce(d.name, d.type, d.domain, d.boundPort);
    }
    return true;
}

// Must be called from a thread other than the server's, which cannot join itself, so not from a
// connection's hook. It does nothing when the server is not running, so the destructor may call it
// again.
void HttpServer::stop() {
    Impl& d = *impl_;
    if (!d.running) return;
    if (d.announcer) d.announcer->withdraw();
    d.announcer.reset();
    asio::post(d.io, [&d] { d.closeAll(); });
    d.thread.join();
    // Only after the join, because handlers on the server's thread still use the acceptor until
    // then.
    d.acceptor.reset();
    d.running = false;
}

} // namespace platform
