// The streaming multipart reader, fed whole and in pieces of every size.

#include "platform/MultipartParser.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Recorded {
    std::string name;
    std::optional<std::string> filename;
    std::string data;
    bool ended = false;
};

// Relies on the parser's order of calls: partBegan adds an entry, and the data and end that follow
// go to the last one. Data is appended because one part may arrive in several calls.
class Recorder final : public MultipartParser::Handler {
public:
    std::vector<Recorded> parts;
    void partBegan(const MultipartParser::Part& part) override {
        parts.push_back({part.name, part.filename, {}, false});
    }
    void partData(std::span<const uint8_t> bytes) override {
        parts.back().data.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    void partEnded() override { parts.back().ended = true; }
};

// Starts with four dashes of its own, so a delimiter line in the body begins with six.
const std::string kBoundary = "----form7MA4YWxkTrZu0gW";

/** A body as browsers post it; the file holds line breaks and a near-boundary. */
std::string formBody(const std::string& fileData) {
    return "preamble\r\n--" + kBoundary +
           "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\nabc123\r\n--" + kBoundary +
           "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"My Song.wav\"\r\n"
           "Content-Type: audio/wav\r\n\r\n" +
           fileData + "\r\n--" + kBoundary + "--\r\nepilogue";
}

// Feeds the body in pieces of pieceSize bytes, the last one possibly shorter; pieceSize must not
// be 0, or the loop never advances. The recorder comes first because the parser calls into it.
std::vector<Recorded> parse(const std::string& body, size_t pieceSize, bool* finished = nullptr) {
    Recorder recorder;
    MultipartParser parser(kBoundary, recorder);
    for (size_t at = 0; at < body.size(); at += pieceSize)
        parser.feed(
            {reinterpret_cast<const uint8_t*>(body.data()) + at, std::min(pieceSize, body.size() - at)});
    if (finished) *finished = parser.finished();
    return recorder.parts;
}

TEST(MultipartParser, PartsComeOutWholeForEveryPieceSize) {
    // After a line break and two dashes come the first 10 of the boundary's 23 characters, so the
    // parser must take back a delimiter it seemed to have found and give those bytes out as data.
    // The zero byte is added apart, as it would end a literal.
    const std::string fileData =
        "RIFF\r\n\r\n--" + kBoundary.substr(0, 10) + "\r\n-\r" + std::string(1, '\0') + "end";
    const std::string body = formBody(fileData);
    for (size_t piece = 1; piece <= body.size(); ++piece) {
        bool finished = false;
        const std::vector<Recorded> parts = parse(body, piece, &finished);
        ASSERT_EQ(parts.size(), 2u) << piece;
        EXPECT_TRUE(finished);
        EXPECT_EQ(parts[0].name, "token");
        EXPECT_FALSE(parts[0].filename);
        EXPECT_EQ(parts[0].data, "abc123");
        EXPECT_EQ(parts[1].name, "file");
        EXPECT_EQ(parts[1].filename, "My Song.wav");
        EXPECT_EQ(parts[1].data, fileData) << piece;
        EXPECT_TRUE(parts[0].ended && parts[1].ended);
    }
}

TEST(MultipartParser, TruncatedAndMalformedBodiesDoNotFinish) {
    const std::string body = formBody("data");
    bool finished = true;
    // The last boundary is followed by 12 characters, so cutting 20 also removes 8 of the boundary
    // itself: the second part has begun but its end is never seen.
    const std::vector<Recorded> parts = parse(body.substr(0, body.size() - 20), 7, &finished);
    EXPECT_FALSE(finished);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_FALSE(parts[1].ended);

    Recorder recorder;
    MultipartParser parser(kBoundary, recorder);
    // Neither a line break nor the two closing dashes follow the boundary, which the parser must
    // report as an error.
    const std::string junk = "--" + kBoundary + "xx\r\n";
    parser.feed({reinterpret_cast<const uint8_t*>(junk.data()), junk.size()});
    EXPECT_TRUE(parser.failed());

    MultipartParser endless(kBoundary, recorder);
    // The second header line runs for 20000 characters without a line break; the parser must give
    // up rather than wait for its end.
    const std::string head =
        "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"x\"\r\n" + std::string(20000, 'h');
    endless.feed({reinterpret_cast<const uint8_t*>(head.data()), head.size()});
    EXPECT_TRUE(endless.failed());
}

TEST(MultipartParser, BoundaryOfReadsTheContentType) {
    EXPECT_EQ(MultipartParser::boundaryOf("multipart/form-data; boundary=abc"), "abc");
    EXPECT_EQ(MultipartParser::boundaryOf("Multipart/Form-Data; charset=utf-8; boundary=\"a b\""), "a b");
    EXPECT_FALSE(MultipartParser::boundaryOf("application/x-www-form-urlencoded"));
    EXPECT_FALSE(MultipartParser::boundaryOf("multipart/form-data"));
}

} // namespace
} // namespace platform
