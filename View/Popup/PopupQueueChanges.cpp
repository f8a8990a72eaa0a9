#include "View/Popup/PopupQueueChanges.h"

#include <algorithm>
#include <vector>

#include "platform/Dispatch.h"

namespace tonaro {

void PopupQueueChanges::make(Change change, const PopupView* shows) {
    if (platform::isMainThread()) {
        // On what shows now: a popup's OK closes the front the user saw, not a show still waiting.
        change();
        return;
    }
    {
        const std::lock_guard guard(pending_->lock);
        pending_->changes.push_back({++pending_->lastId, std::move(change), shows});
    }
    platform::DispatchQueue::main().async([pending = std::weak_ptr<Pending>(pending_)] {
        if (const std::shared_ptr<Pending> alive = pending.lock()) makeWaiting(*alive);
    });
}

/** Takes a change off the list once it is made, however it ends. */
struct PopupQueueChanges::Unlisting {
    Pending& pending;
    uint64_t id;
    ~Unlisting() {
        const std::lock_guard guard(pending.lock);
        std::erase_if(pending.changes, [this](const Waiting& waiting) { return waiting.id == id; });
    }
};

void PopupQueueChanges::makeWaiting(Pending& pending) {
    for (;;) {
        Change change;
        uint64_t id = 0;
        {
            const std::lock_guard guard(pending.lock);
            const auto next = std::find_if(pending.changes.begin(), pending.changes.end(),
                                           [](const Waiting& waiting) { return !waiting.begun; });
            if (next == pending.changes.end()) return;
            next->begun = true;
            id = next->id;
            change = std::move(next->change); // let go of after the unlisting, outside the lock
        }
        // It stays listed while it is made, so that a show being made still counts as waiting;
        // a change it asks for meanwhile is made in its turn by this loop or a nested one.
        const Unlisting unlisting{pending, id};
        change();
    }
}

void PopupQueueChanges::dropShows(const Matcher& closed) {
    std::vector<Waiting> dropped; // their popups may end with them: outside the lock
    {
        const std::lock_guard guard(pending_->lock);
        auto& changes = pending_->changes;
        for (auto it = changes.begin(); it != changes.end();) {
            if (!it->begun && it->shows && closed(*it->shows)) {
                dropped.push_back(std::move(*it));
                it = changes.erase(it);
            } else {
                ++it;
            }
        }
    }
}

bool PopupQueueChanges::waits(const Matcher& shown) const {
    const std::lock_guard guard(pending_->lock);
    return std::any_of(pending_->changes.begin(), pending_->changes.end(),
                       [&shown](const Waiting& waiting) { return waiting.shows && shown(*waiting.shows); });
}

} // namespace tonaro
