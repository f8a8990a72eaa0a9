#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace tonaro {

/** Tells the user that files of one kind could not be written, and why, once: the first
    failure shows an error popup, the same failure again shows none until a write of that
    kind succeeded. Any thread. */
class WriteFailureNotice final {
public:
    /** `failure`: what failed, the popup's text up to its reason ("The project could not be saved"). */
    explicit WriteFailureNotice(std::string failure);

    /** A write failed with `error` (its errno, 0 when not known): the popup, unless this
        failure was told since the last success. */
    void failed(int error);
    /** A write succeeded: the next failure is told again. */
    void succeeded();
    /** The last write failed: what it should have kept waits for the next one. */
    bool pending() const;

    /** "<failure>: not enough free disk space. Free up space by …" when the filesystem or the
        quota is full, "<failure>: <the system's reason>." for another errno, "<failure>." for 0. */
    static std::string text(const std::string& failure, int error);
    /** For a write whose failure has a text of its own: text() when the disk was full, else `usual`. */
    static std::string textUnlessOutOfSpace(const std::string& usual, const std::string& failure, int error);

private:
    const std::string failure_;
    mutable std::mutex lock_;
    std::optional<int> told_; // the error told since the last success; guarded by lock_
    bool pending_ = false;    // guarded by lock_
};

} // namespace tonaro
