#pragma once
// Streaming reader of multipart/form-data bodies: parts are handed on as they arrive, so
// an uploaded file goes to disk without the body ever being held whole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

/** Splits a multipart body fed in pieces of any size into its parts. */
class MultipartParser final {
public:
    /** The head of one part. */
    struct Part {
        /** The header lines as sent, without their line breaks. */
        std::vector<std::string> headerLines;
        /** The Content-Disposition's field name. */
        std::string name;
        /** The Content-Disposition's file name as sent; none for a plain field. */
        std::optional<std::string> filename;
    };

    /** Receives the parts in order. */
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void partBegan(const Part& part) = 0;
        virtual void partData(std::span<const uint8_t> bytes) = 0;
        virtual void partEnded() = 0;
    };

    MultipartParser(std::string boundary, Handler& handler);

    /** The boundary parameter of a multipart/form-data Content-Type; none for another type. */
    static std::optional<std::string> boundaryOf(const std::string& contentType);

    /** Reads the next piece of the body. Nothing more is reported after a failure. */
    void feed(std::span<const uint8_t> bytes);
    /** The closing boundary was read. */
    bool finished() const { return state_ == State::Done; }
    /** The body broke the format (headers too long or malformed). */
    bool failed() const { return state_ == State::Failed; }

private:
    enum class State { Preamble, AfterDelimiter, Headers, Data, Done, Failed };

    /** Each step consumes from buffer_ and answers false when it needs more bytes. */
    bool skipPreamble();
    bool readDelimiterEnd();
    bool readHeaders();
    bool readData();
    void parseHeaderLines(const std::string& block);

    const std::string delimiter_; // CR LF "--" boundary
    Handler& handler_;
    State state_ = State::Preamble;
    std::string buffer_;
    size_t consumed_ = 0;
    Part part_;
};

} // namespace platform
