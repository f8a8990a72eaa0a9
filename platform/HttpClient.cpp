#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform {
namespace {

constexpr long kConnectTimeoutSeconds = 20;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t appendBody(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

struct Easy {
    Easy() : handle(curl_easy_init()) {}
    ~Easy() {
        if (headers) curl_slist_free_all(headers);
        if (handle) curl_easy_cleanup(handle);
    }
    CURL* handle;
    curl_slist* headers = nullptr;
};

HttpClient::Response perform(Easy& easy, const std::string& url, const std::vector<std::string>& headers,
                             const HttpClient::Progress* progress) {
    HttpClient::Response response;
    for (const std::string& header : headers)
        easy.headers = curl_slist_append(easy.headers, header.c_str());
    curl_easy_setopt(easy.handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.handle, CURLOPT_HTTPHEADER, easy.headers);
    curl_easy_setopt(easy.handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy.handle, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(easy.handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy.handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.handle, CURLOPT_PROTOCOLS_STR, "https,http");
    if (progress && *progress) {
        curl_easy_setopt(easy.handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy.handle, CURLOPT_XFERINFODATA, progress);
        curl_easy_setopt(easy.handle, CURLOPT_XFERINFOFUNCTION,
                         +[](void* data, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent) -> int {
                             const auto& report = *static_cast<const HttpClient::Progress*>(data);
                             return report(total > 0 ? double(sent) / double(total) : 0.0) ? 0 : 1;
                         });
    }
    const CURLcode code = curl_easy_perform(easy.handle);
    if (code != CURLE_OK) {
        response.error = curl_easy_strerror(code);
        return response;
    }
    curl_easy_getinfo(easy.handle, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

} // namespace

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::Response HttpClient::postForm(const std::string& url, const Fields& fields,
                                          const std::vector<std::string>& headers) {
    initCurlOnce();
    Easy easy;
    if (!easy.handle) return {0, {}, "no HTTP handle"};
    std::string body;
    for (const auto& [name, value] : fields) {
        char* n = curl_easy_escape(easy.handle, name.c_str(), int(name.size()));
        char* v = curl_easy_escape(easy.handle, value.c_str(), int(value.size()));
        if (!body.empty()) body += '&';
        body += std::string(n ? n : "") + "=" + (v ? v : "");
        curl_free(n);
        curl_free(v);
    }
    curl_easy_setopt(easy.handle, CURLOPT_POSTFIELDS, body.c_str());
    return perform(easy, url, headers, nullptr);
}

HttpClient::Response HttpClient::postMultipart(const std::string& url, const Fields& fields,
                                               const std::optional<FilePart>& file,
                                               const std::vector<std::string>& headers, const Progress& progress) {
    initCurlOnce();
    Easy easy;
    if (!easy.handle) return {0, {}, "no HTTP handle"};
    std::unique_ptr<curl_mime, void (*)(curl_mime*)> mime(curl_mime_init(easy.handle), curl_mime_free);
    for (const auto& [name, value] : fields) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, name.c_str());
        curl_mime_data(part, value.c_str(), value.size());
    }
    if (file) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, file->field.c_str());
        if (curl_mime_filedata(part, file->file.c_str()) != CURLE_OK) return {0, {}, "the file cannot be read"};
        curl_mime_filename(part, file->fileName.c_str());
    }
    curl_easy_setopt(easy.handle, CURLOPT_MIMEPOST, mime.get());
    return perform(easy, url, headers, &progress);
}

} // namespace platform
