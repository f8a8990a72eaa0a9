/*
 * Sends form and multipart POST requests through libcurl, which is opened at run time. A request
 * first checks that the library was found, then makes a handle, builds its body and passes both to
 * perform, which sets the common options, blocks until the transfer ends and fills the response.
 * The body stays with the calling method until then, because the handle refers to it during the
 * transfer. Failures come back as text in the response's error.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <memory>

#include "platform/SharedLibraries.h"

namespace platform {
namespace {

constexpr long kConnectTimeoutSeconds = 20;

// clang-format off
#define TONARO_CURL_FUNCTIONS(X) \
    X(curl_easy_cleanup) X(curl_easy_escape) X(curl_easy_getinfo) X(curl_easy_init) X(curl_easy_perform) \
    X(curl_easy_setopt) X(curl_easy_strerror) X(curl_free) X(curl_global_init) X(curl_mime_addpart) \
    X(curl_mime_data) X(curl_mime_filedata) X(curl_mime_filename) X(curl_mime_free) X(curl_mime_init) \
    X(curl_mime_name) X(curl_slist_append) X(curl_slist_free_all)
// clang-format on

struct CurlFunctions {
    TONARO_LIBRARY_FUNCTIONS(TONARO_CURL_FUNCTIONS)
};

// libcurl, loaded and set up at the first request: a program that sends none maps neither it
// nor the some thirty libraries it links. Null when it cannot be loaded.
const CurlFunctions* loadedCurl() {
    // The static is initialised once, even when threads race, and its result is kept: a failed
    // load is not tried again.
    static const CurlFunctions* const loaded = []() -> const CurlFunctions* {
        static const SharedLibraries library{"libcurl.so.4"};
        static CurlFunctions functions;
        if (!library.loaded() || !functions.findIn(library)) return nullptr;
        functions.curl_global_init(CURL_GLOBAL_DEFAULT);
        return &functions;
    }();
    return loaded;
}

// Valid once a request has found the library loaded.
const CurlFunctions& api() {
    return *loadedCurl();
}

// libcurl may call this several times for one response, with data that is not null-terminated.
// Returning a different number of bytes than it passed would abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// Owns one handle and its header list, which libcurl does not copy, so both must last until the
// transfer is over. Make one only after loadedCurl() returned non-null, and check handle before
// use.
struct Easy {
    Easy() : handle(api().curl_easy_init()) {}
    ~Easy() {
        if (headers) api().curl_slist_free_all(headers);
        if (handle) api().curl_easy_cleanup(handle);
    }
    CURL* handle;
    curl_slist* headers = nullptr;
};

HttpClient::Response perform(Easy& easy, const std::string& url, const std::vector<std::string>& headers,
                             const HttpClient::Progress* progress) {
    HttpClient::Response response;
    for (const std::string& header : headers)
        easy.headers = api().curl_slist_append(easy.headers, header.c_str());
    api().curl_easy_setopt(easy.handle, CURLOPT_URL, url.c_str());
    api().curl_easy_setopt(easy.handle, CURLOPT_HTTPHEADER, easy.headers);
    api().curl_easy_setopt(easy.handle, CURLOPT_WRITEFUNCTION, appendBody);
    api().curl_easy_setopt(easy.handle, CURLOPT_WRITEDATA, &response.body);
    // Bounds only the connecting phase, so it does not cut off a long upload.
    api().curl_easy_setopt(easy.handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // Keeps libcurl from using signals for timeouts, which would affect the whole process when
    // requests run on several threads.
    api().curl_easy_setopt(easy.handle, CURLOPT_NOSIGNAL, 1L);
    api().curl_easy_setopt(easy.handle, CURLOPT_PROTOCOLS_STR, "https,http");
    if (progress && *progress) {
        api().curl_easy_setopt(easy.handle, CURLOPT_NOPROGRESS, 0L);
        api().curl_easy_setopt(easy.handle, CURLOPT_XFERINFODATA, progress);
        api().curl_easy_setopt(
            easy.handle, CURLOPT_XFERINFOFUNCTION,
            +[](void* data, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent) -> int {
                const auto& report = *static_cast<const HttpClient::Progress*>(data);
                // Reports the uploaded share: 250 of 1000 bytes give 0.25, and an unknown total
                // gives 0. A false answer returns 1, which makes libcurl abort the request with an
                // error.
                return report(total > 0 ? double(sent) / double(total) : 0.0) ? 0 : 1;
            });
    }
    const CURLcode code = api().curl_easy_perform(easy.handle);
    // Covers failed transfers only. An HTTP status such as 404 is a completed transfer and comes
    // back in status, with error left unset.
    if (code != CURLE_OK) {
        response.error = api().curl_easy_strerror(code);
        return response;
    }
    api().curl_easy_getinfo(easy.handle, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

} // namespace

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::Response HttpClient::postForm(const std::string& url, const Fields& fields,
                                          const std::vector<std::string>& headers) {
    if (!loadedCurl()) return {0, {}, "no HTTP library"};
    Easy easy;
    if (!easy.handle) return {0, {}, "no HTTP handle"};
    std::string body;
    for (const auto& [name, value] : fields) {
        // Names and values are escaped so that separators inside them survive: a with "b c" and
        // then d with "&" make a=b%20c&d=%26.
        char* n = api().curl_easy_escape(easy.handle, name.c_str(), int(name.size()));
        char* v = api().curl_easy_escape(easy.handle, value.c_str(), int(value.size()));
        if (!body.empty()) body += '&';
        body += std::string(n ? n : "") + "=" + (v ? v : "");
        api().curl_free(n);
        api().curl_free(v);
    }
    // libcurl keeps this pointer without copying the text, so body must outlive perform.
    api().curl_easy_setopt(easy.handle, CURLOPT_POSTFIELDS, body.c_str());
    return perform(easy, url, headers, nullptr);
}

HttpClient::Response HttpClient::postMultipart(const std::string& url, const Fields& fields,
                                               const std::optional<FilePart>& file,
                                               const std::vector<std::string>& headers,
                                               const Progress& progress) {
    if (!loadedCurl()) return {0, {}, "no HTTP library"};
    Easy easy;
    if (!easy.handle) return {0, {}, "no HTTP handle"};
    // Held until this method returns, since the handle reads the parts during the transfer; early
    // returns free it too.
    std::unique_ptr<curl_mime, void (*)(curl_mime*)> mime(api().curl_mime_init(easy.handle),
                                                          api().curl_mime_free);
    for (const auto& [name, value] : fields) {
        curl_mimepart* part = api().curl_mime_addpart(mime.get());
        api().curl_mime_name(part, name.c_str());
        api().curl_mime_data(part, value.c_str(), value.size());
    }
    if (file) {
        curl_mimepart* part = api().curl_mime_addpart(mime.get());
        api().curl_mime_name(part, file->field.c_str());
        if (api().curl_mime_filedata(part, file->file.c_str()) != CURLE_OK)
            return {0, {}, "the file cannot be read"};
        // Set after curl_mime_filedata, which puts the local file's base name in as the remote
        // name; this replaces it.
        api().curl_mime_filename(part, file->fileName.c_str());
    }
    api().curl_easy_setopt(easy.handle, CURLOPT_MIMEPOST, mime.get());
    return perform(easy, url, headers, &progress);
}

} // namespace platform
