/*
 * Remembers the last error told, so that a run of equal failures opens one popup, and words that
 * popup from the errno. failed() and succeeded() change told_ and pending_ under one lock; the
 * static text functions need none.
 */
#include "Model/File/WriteFailureNotice.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "Model/File/FileRefusalNotice.h"
#include "platform/FileSystem.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr const char* kOutOfSpace = "not enough free disk space";
constexpr const char* kFreeUpSpace = "Free up space by deleting e.g. large media files (video, audio) from your device.";

/** strerror's text with a small first letter, to follow a colon. */
std::string systemReason(int error) {
    std::string reason = std::strerror(error);
    // std::tolower is undefined for negative values, so the char is made unsigned first.
    if (!reason.empty()) reason[0] = char(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

} // namespace

WriteFailureNotice::WriteFailureNotice(std::string failure) : failure_(std::move(failure)) {}

void WriteFailureNotice::failed(int error) {
    {
        // The guard's block ends before the popup, so show() runs without the lock.
        std::lock_guard guard(lock_);
        pending_ = true;
        // Only the last error told is compared: errors 1, 1, 2, 1 without a success between them
        // show three popups.
        if (told_ == error) return;
        told_ = error;
    }
    FileRefusalNotice::show(text(platform::L(failure_), error));
}

void WriteFailureNotice::succeeded() {
    std::lock_guard guard(lock_);
    pending_ = false;
    told_.reset();
}

bool WriteFailureNotice::pending() const {
    std::lock_guard guard(lock_);
    return pending_;
}

std::string WriteFailureNotice::text(const std::string& failure, int error) {
    if (platform::fs::isOutOfSpace(error))
        return failure + ": " + platform::L(kOutOfSpace) + ". " + platform::L(kFreeUpSpace);
    if (error != 0) return failure + ": " + systemReason(error) + ".";
    return failure + ".";
}

std::string WriteFailureNotice::textUnlessOutOfSpace(const std::string& usual, const std::string& failure, int error) {
    return platform::fs::isOutOfSpace(error) ? text(failure, error) : usual;
}

} // namespace tonaro
