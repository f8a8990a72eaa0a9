#pragma once
// The embedded HTTP/1.1 server: listens on all IPv4 interfaces, makes one connection
// object per client and announces itself in the local network while running.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class HttpConnection;

/** Serves requests on a thread of its own; configure it before start(). */
class HttpServer final {
public:
    using ConnectionFactory = std::function<std::unique_ptr<HttpConnection>()>;

    HttpServer();
    /** Stops the server. */
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /** The announced service type ("_http._tcp."); empty: not announced. */
    void setType(std::string type);
    /** 0 picks a free port (see listeningPort()). */
    void setPort(uint16_t port);
    void setConnectionFactory(ConnectionFactory factory);
    void setDocumentRoot(std::filesystem::path root);
    /** The announced name. */
    void setName(std::string name);
    /** The announced domain; empty: the default. */
    void setDomain(std::string domain);
    const std::filesystem::path& documentRoot() const;

    /** Binds, starts serving and announces; false with the reason in `error` when the
        port cannot be bound. */
    bool start(std::string* error);
    /** Withdraws the announcement, closes every connection and waits for the thread. */
    void stop();
    bool isRunning() const;
    /** The bound port while running, else the configured one. */
    uint16_t listeningPort() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
