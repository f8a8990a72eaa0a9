/*
 * Builds the responses that connections hand to the server. The in-memory kinds go through data(),
 * while file() stores just a path and a content type; the server opens the file when it sends the
 * response and answers 404 if that fails.
 */
#include "platform/HttpResponse.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

std::string contentTypeOf(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Lower case lets ".PNG" match the table; the unsigned char parameter keeps bytes above 127
    // within the range tolower accepts.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".gif", "image/gif"},
        {".png", "image/png"},
        {".wav", "audio/wav"},
        {".mp3", "audio/mpeg"},
        {".m4a", "audio/mp4"},
        {".ogg", "audio/ogg"},
        {".flac", "audio/flac"},
        {".mid", "audio/midi"},
        {".midi", "audio/midi"},
        {".zip", "application/zip"},
    };
    for (const auto& [extension, type] : kTypes)
        if (ext == extension) return type;
    return "application/octet-stream";
}

} // namespace

std::unique_ptr<HttpResponse> HttpResponse::data(std::string body, std::string contentType, int status) {
    std::unique_ptr<HttpResponse> response(new HttpResponse());
    response->status_ = status;
    response->body_ = std::move(body);
    response->contentType_ = std::move(contentType);
    return response;
}

std::unique_ptr<HttpResponse> HttpResponse::file(std::filesystem::path path) {
    std::unique_ptr<HttpResponse> response(new HttpResponse());
    // Must precede the move, which may leave `path` empty.
    response->contentType_ = contentTypeOf(path);
    response->filePath_ = std::move(path);
    return response;
}

std::unique_ptr<HttpResponse> HttpResponse::status(int status, std::string text) {
    return data(std::move(text) + "\n", "text/plain; charset=utf-8", status);
}

std::unique_ptr<HttpResponse> HttpResponse::redirect(std::string location) {
    // After a 303 the client fetches the location with GET, so a posted form is not sent again.
    auto response = data({}, "text/plain; charset=utf-8", 303);
    response->addHeader("Location", std::move(location));
    return response;
}

} // namespace platform
