/*
 * Answers a request from the document root unless a subclass overrides the hooks. The URI path is
 * percent-decoded, joined to the root and checked for containment before the entry's kind is
 * looked up. A path that fails one of these steps ends in nullptr, which the server turns into a
 * 404.
 */
#include "platform/HttpConnection.h"

#include <system_error>

#include "platform/HttpResponse.h"
#include "platform/WebText.h"

namespace platform {
namespace stdfs = std::filesystem;

namespace {

/** `inner` equals `outer` or lies below it; both normalised. */
bool isWithin(const stdfs::path& inner, const stdfs::path& outer) {
    auto i = inner.begin();
    // Whole components are compared, so /srv/www2 does not count as lying below /srv/www, as it
    // would with a comparison of text prefixes.
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty() && std::next(o) == outer.end()) break; // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

} // namespace

bool HttpConnection::isBrowseable(const std::string& path) {
    (void)path;
    return false;
}

std::string HttpConnection::directoryListing(const stdfs::path& folder) {
    (void)folder;
    return {};
}

bool HttpConnection::supportsMethod(const std::string& method, const std::string& path) {
    (void)path;
    return method == "GET";
}

std::unique_ptr<HttpResponse> HttpConnection::httpResponseForMethod(const std::string& method,
                                                                    const std::string& path) {
    if (method != "GET") return nullptr;
    const std::optional<stdfs::path> entry = filePathForURI(path);
    if (!entry) return nullptr;
    std::error_code ec;
    // The error_code overloads report a missing entry as false instead of throwing.
    if (stdfs::is_regular_file(*entry, ec)) return HttpResponse::file(*entry);
    if (!path.empty() && path.back() == '/' && stdfs::is_directory(*entry, ec)) {
        const std::string decoded = percentDecode(path).value_or(std::string());
        if (isBrowseable(decoded)) {
            std::string page = directoryListing(*entry);
            if (!page.empty()) return HttpResponse::data(std::move(page));
        }
    }
    return nullptr;
}

std::optional<stdfs::path> HttpConnection::filePathForURI(const std::string& uriPath) const {
    const std::optional<std::string> decoded = percentDecode(uriPath);
    if (!decoded) return std::nullopt;
    return containedPath(documentRoot_, *decoded);
}

std::optional<stdfs::path> HttpConnection::containedPath(const stdfs::path& root,
                                                         const std::string& relativePath) {
    if (root.empty()) return std::nullopt;
    std::string relative = relativePath;
    // Joining with an absolute path would replace the root, so leading slashes go first.
    while (!relative.empty() && relative.front() == '/')
        relative.erase(relative.begin());
    const stdfs::path lexicalRoot = root.lexically_normal();
    const stdfs::path joined = (lexicalRoot / relative).lexically_normal();
    // With the root /srv/www, "a/../../x" normalises to /srv/x and ends here.
    if (!isWithin(joined, lexicalRoot)) return std::nullopt;
    std::error_code ec;
    const stdfs::path realRoot = stdfs::canonical(root, ec);
    if (ec) return std::nullopt;
    // Resolves the links of the part that exists and appends the rest, so a file yet to be created
    // passes too.
    const stdfs::path realEntry = stdfs::weakly_canonical(joined, ec);
    if (ec || !isWithin(realEntry, realRoot)) return std::nullopt;
    return joined;
}

} // namespace platform
