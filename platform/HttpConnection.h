#pragma once
// The connection class of the embedded HTTP server: one object per client connection,
// whose hooks a subclass overrides to serve pages, files and posted bodies.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"

namespace platform {

class HttpServerSession;

/** Serves the requests of one client connection in turn, on the server's thread. The
    server sets the current request before each hook; hooks of one connection never run
    at the same time. */
class HttpConnection {
public:
    virtual ~HttpConnection() = default;

    /** Called once the request head is read, before its body: a response refuses the
        request (the body is not read and the connection closes). Default: none. */
    virtual std::unique_ptr<HttpResponse> refusalForRequest() { return nullptr; }
    /** The folder at `path` (the request's decoded path) may be listed. Default: no. */
    virtual bool isBrowseable(const std::string& path);
    /** The HTML page of a folder inside the document root; empty: no page. */
    virtual std::string directoryListing(const std::filesystem::path& folder);
    /** The method is served at the path. Default: GET. */
    virtual bool supportsMethod(const std::string& method, const std::string& path);
    /** A body of `size` bytes follows (none for a chunked body). */
    virtual void prepareForBodyWithSize(std::optional<uint64_t> size) { (void)size; }
    /** One piece of the body as it arrives, in order; bodies are never held whole. */
    virtual void processBodyData(std::span<const uint8_t> chunk) { (void)chunk; }
    /** Asked after each piece of the body: a response ends the request at once; the rest
        of the body is not read and the connection closes. Default: none. */
    virtual std::unique_ptr<HttpResponse> responseCuttingBody() { return nullptr; }
    /** The response for the request, after its whole body was passed on; nullptr answers
        404. Default: a file inside the document root, or the listing of a browseable
        folder named with a final "/". */
    virtual std::unique_ptr<HttpResponse> httpResponseForMethod(const std::string& method,
                                                                const std::string& path);

    /** The request being served. */
    const HttpRequest& request() const { return request_; }
    const std::filesystem::path& documentRoot() const { return documentRoot_; }

    /** The entry that a percent-encoded URI path names inside the document root; none when
        it is malformed or leads outside the root, lexically or through symbolic links. The
        entry itself need not exist. */
    std::optional<std::filesystem::path> filePathForURI(const std::string& uriPath) const;
    /** `root` joined with a decoded relative path when the result lies inside `root` after
        "." and ".." are resolved and every existing symbolic link is followed. */
    static std::optional<std::filesystem::path> containedPath(const std::filesystem::path& root,
                                                              const std::string& relativePath);

private:
    friend class HttpServerSession;

    HttpRequest request_;
    std::filesystem::path documentRoot_;
};

} // namespace platform
