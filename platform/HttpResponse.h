#pragma once
// A response that an HTTP connection gives the server to send.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/** Status, extra header fields and a body: data in memory or a file streamed from disk. */
class HttpResponse final {
public:
    /** A body from memory. */
    static std::unique_ptr<HttpResponse>
    data(std::string body, std::string contentType = "text/html; charset=utf-8", int status = 200);
    /** The file's content (application/octet-stream unless its extension is known). */
    static std::unique_ptr<HttpResponse> file(std::filesystem::path path);
    /** A short plain-text body naming the status. */
    static std::unique_ptr<HttpResponse> status(int status, std::string text);
    /** A redirection (303) to `location`. */
    static std::unique_ptr<HttpResponse> redirect(std::string location);

    void addHeader(std::string name, std::string value) {
        headers_.emplace_back(std::move(name), std::move(value));
    }
    /** The connection is closed after this response. */
    void setCloseConnection(bool close) { close_ = close; }

    int statusCode() const { return status_; }
    const std::string& contentType() const { return contentType_; }
    const std::string& body() const { return body_; }
    bool isFile() const { return !filePath_.empty(); }
    const std::filesystem::path& filePath() const { return filePath_; }
    const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }
    bool closeConnection() const { return close_; }

private:
    HttpResponse() = default;

    int status_ = 200;
    std::string contentType_;
    std::string body_;
    std::filesystem::path filePath_;
    std::vector<std::pair<std::string, std::string>> headers_;
    bool close_ = false;
};

} // namespace platform
