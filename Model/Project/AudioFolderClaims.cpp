/*
 * Keeps two lists of file names under one mutex, those being placed and those being taken, and
 * keeps a name from being in both. place() blocks until its choice is in neither list, while
 * startTaking() fails at once; either ending wakes the waiters. Paths are compared as plain
 * strings, so both sides must spell a path alike.
 */
#include "Model/Project/AudioFolderClaims.h"

#include <algorithm>
#include <utility>

namespace tonaro {

// The source is left with a null owner, so its destructor does not let go of the claim that moved
// here.
AudioFolderClaims::Placement::Placement(Placement&& other) noexcept
    : claims_(std::exchange(other.claims_, nullptr)), file_(std::move(other.file_)) {}

AudioFolderClaims::Placement::~Placement() {
    if (claims_) claims_->letGo(file_);
}

AudioFolderClaims::Placement AudioFolderClaims::place(const std::function<Path()>& choose) {
    std::unique_lock guard(lock_);
    for (;;) {
        Path file = choose();
        if (!isPlacedLocked(file) && !isTakenLocked(file)) {
            placing_.push_back(file.string());
            return Placement(*this, std::move(file));
        }
        // Waiting gives up the lock, so the folder may change meanwhile and the name is chosen
        // afresh.
        released_.wait(guard);
    }
}

void AudioFolderClaims::decide(
    const std::function<void(const std::function<bool(const Path&)>& isPlaced)>& decision) {
    std::lock_guard guard(lock_);
    // The mutex is already held and not recursive: the decision must use this callback and not
    // call place(), startTaking() or endTaking().
    decision([this](const Path& file) { return isPlacedLocked(file); });
}

bool AudioFolderClaims::startTaking(std::vector<Path> files) {
    std::lock_guard guard(lock_);
    if (std::any_of(files.begin(), files.end(), [this](const Path& file) { return isPlacedLocked(file); }))
        return false;
    taking_.clear();
    for (const Path& file : files)
        taking_.push_back(file.string());
    return true;
}

void AudioFolderClaims::endTaking() {
    {
        std::lock_guard guard(lock_);
        taking_.clear();
    }
    released_.notify_all();
}

bool AudioFolderClaims::isPlacedLocked(const Path& file) const {
    return std::find(placing_.begin(), placing_.end(), file.string()) != placing_.end();
}

bool AudioFolderClaims::isTakenLocked(const Path& file) const {
    return std::find(taking_.begin(), taking_.end(), file.string()) != taking_.end();
}

void AudioFolderClaims::letGo(const Path& file) {
    {
        std::lock_guard guard(lock_);
        if (const auto at = std::find(placing_.begin(), placing_.end(), file.string()); at != placing_.end())
            placing_.erase(at);
    }
    released_.notify_all();
}

} // namespace tonaro
