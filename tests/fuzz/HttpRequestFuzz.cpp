// The Wi-Fi server's request heads: the request line and header fields read with the
// server's parser and limit, then the request's field, cookie and query look-ups and the
// path it names inside the document root.
#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "platform/HttpConnection.h"
#include "platform/HttpRequest.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace http = boost::beast::http;

constexpr uint32_t kHttpFuzzHeaderLimit = 64 * 1024; // the server's

std::string httpFuzzText(boost::beast::string_view view) {
    return std::string(view.data(), view.size());
}

/** The request as the server describes it after reading its head; false when refused. */
bool readHttpFuzzHead(const uint8_t* data, size_t size, platform::HttpRequest& request) {
    http::request_parser<http::empty_body> parser;
    parser.header_limit(kHttpFuzzHeaderLimit);
    parser.eager(false);
    boost::beast::error_code ec;
    parser.put(boost::asio::buffer(data, size), ec);
    if (ec && ec != http::error::need_more) return false;
    if (!parser.is_header_done()) return false;
    const auto& message = parser.get();
    request.method = httpFuzzText(message.method_string());
    request.target = httpFuzzText(message.target());
    const size_t query = request.target.find('?');
    request.path = request.target.substr(0, query);
    if (query != std::string::npos) request.query = request.target.substr(query + 1);
    for (const auto& field : message) request.headers.emplace_back(httpFuzzText(field.name_string()), httpFuzzText(field.value()));
    if (parser.content_length()) request.contentLength = *parser.content_length();
    request.hasBody = parser.chunked() || (request.contentLength && *request.contentLength > 0);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& root = tonaro::fuzz::documentsRoot();
    platform::HttpRequest request;
    if (!readHttpFuzzHead(data, size, request)) return 0;
    request.header("Content-Type");
    request.cookie("session");
    request.queryValue("folder");
    platform::HttpConnection::containedPath(root, request.path);
    return 0;
}
