#pragma once
// HTTP requests of the app's own clients over libcurl: form and multipart POSTs with the
// file part streamed, progress and cancel. Synchronous: call from a worker queue.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class HttpClient {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct Response {
        long status = 0;   // 0: no answer
        std::string body;  // the answer's body
        std::string error; // why there was no answer
    };
    struct FilePart {
        std::string field;
        std::filesystem::path file;
        std::string fileName;
    };
    /** Sent share 0..1; answers false to cancel. */
    using Progress = std::function<bool(double)>;

    virtual ~HttpClient() = default;
    /** The libcurl client. */
    static HttpClient& shared();

    /** `headers` as "Name: value". */
    virtual Response postForm(const std::string& url, const Fields& fields, const std::vector<std::string>& headers);
    virtual Response postMultipart(const std::string& url, const Fields& fields, const std::optional<FilePart>& file,
                                   const std::vector<std::string>& headers, const Progress& progress);
};

} // namespace platform
