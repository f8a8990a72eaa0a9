/*
 * Collects subjects in a list under a lock and posts them from the main queue. changed() queues a
 * turn only when it puts the first entry in an empty list; postTold() empties the list, so the
 * next call queues another. The index in places points into told, so the two must change together.
 */
#include "Model/Project/MainTurnNotices.h"

#include "platform/Dispatch.h"

namespace tonaro {

MainTurnNotices::MainTurnNotices(const char* name, const char* subjectKey, const char* detailKey)
    : state_(std::make_shared<State>()) {
    state_->name = name;
    state_->subjectKey = subjectKey;
    state_->detailKey = detailKey;
}

MainTurnNotices::MainTurnNotices(const char* name) : MainTurnNotices(name, nullptr, nullptr) {}

MainTurnNotices::MainTurnNotices(const char* name, BySender) : MainTurnNotices(name, nullptr, nullptr) {
    state_->bySender = true;
}

void MainTurnNotices::changed(int64_t subject, int64_t detail) {
    {
        std::lock_guard guard(state_->lock);
        const auto [place, added] = state_->places.try_emplace(subject, state_->told.size());
        if (!added) {
            Told& told = state_->told[place->second];
            // Details 5 and then 7 leave kSeveral, and another 7 after that keeps it.
            if (told.detail != detail) told.detail = kSeveral;
            return;
        }
        state_->told.push_back({subject, detail});
        if (state_->told.size() > 1) return; // the turn is queued already
    }
    platform::DispatchQueue::main().async([state = state_] { state->postTold(); });
}

void MainTurnNotices::State::postTold() {
    std::vector<Told> notices;
    {
        std::lock_guard guard(lock);
        notices.swap(told);
        places.clear();
    }
    // The lock is released before posting, so an observer may call changed() without deadlock.
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const Told& notice : notices) {
        platform::UserInfo info;
        if (subjectKey) info = {{subjectKey, notice.subject}, {detailKey, notice.detail}};
        const void* sender = bySender ? reinterpret_cast<const void*>(intptr_t(notice.subject)) : nullptr;
        center.post(name, sender, info);
    }
}

} // namespace tonaro
