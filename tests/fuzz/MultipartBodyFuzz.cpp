// Posted multipart bodies in pieces of the sizes the input's first byte gives, and the
// upload paths their file parts name, as the Wi-Fi server checks them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Model/File/MyHTTPConnection.h"
#include "platform/HttpConnection.h"
#include "platform/MultipartParser.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Checks the file names of a multipart body while the parser runs over it. The fuzz entry cuts the
// input into pieces and feeds them to one parser, which calls the handler back for the parts it
// finds. The handler only tests names and counts bytes; it stores no upload.
class MultipartFuzzHandler final : public platform::MultipartParser::Handler {
public:
    explicit MultipartFuzzHandler(const std::filesystem::path& root) : root_(root) {}
    void partBegan(const platform::MultipartParser::Part& part) override {
        if (!part.filename) return;
        const std::string& name = *part.filename;
        // Both dot names are left out before the join, since under "Songs" they would mean the
        // folder itself or its parent.
        if (tonaro::MyHTTPConnection::isFilenameValid(name) && name != "." && name != "..")
            platform::HttpConnection::containedPath(root_, (std::filesystem::path("Songs") / name).string());
    }
    void partData(std::span<const uint8_t> bytes) override { received_ += bytes.size(); }
    void partEnded() override {}

private:
    const std::filesystem::path& root_;
    size_t received_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& root = tonaro::fuzz::documentsRoot();
    if (size < 1) return 0;
    const size_t piece = size_t(data[0]) + 1;
    const auto boundary = platform::MultipartParser::boundaryOf("multipart/form-data; boundary=FuzzBoundary");
    if (!boundary) return 0;
    MultipartFuzzHandler handler(root);
    platform::MultipartParser parser(*boundary, handler);
    // With size 10 and a first byte of 3, pieces start at 1, 5 and 9 and hold 4, 4 and 1 bytes.
    for (size_t at = 1; at < size && !parser.failed(); at += piece)
        parser.feed(std::span(data + at, std::min(piece, size - at)));
    return 0;
}
