#pragma once
// One HTTP request as the server read its head.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/** The method, target, header fields and peer of a request; the body goes to the
    connection's body hook. */
struct HttpRequest {
    std::string method;
    /** The target as sent: path and query, still percent-encoded. */
    std::string target;
    /** The target's path, before any "?"; still percent-encoded. */
    std::string path;
    /** The text after "?", empty when none. */
    std::string query;
    /** Header fields in the order sent. */
    std::vector<std::pair<std::string, std::string>> headers;
    /** The peer's IPv4 address in dotted form. */
    std::string peerAddress;
    /** Content-Length, or none (also for chunked bodies). */
    std::optional<uint64_t> contentLength;
    bool hasBody = false;

    /** The first field of that name (case-insensitive). */
    std::optional<std::string> header(const std::string& name) const;
    /** The value of a cookie of the Cookie field. */
    std::optional<std::string> cookie(const std::string& name) const;
    /** The percent-decoded value of a query parameter ("+" as space). */
    std::optional<std::string> queryValue(const std::string& name) const;
};

} // namespace platform
