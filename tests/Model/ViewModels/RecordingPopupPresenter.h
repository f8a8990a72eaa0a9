#pragma once
// A popup presenter for tests: remembers what it was asked to show, shows nothing. The code
// under test may ask from its own threads (the Wi-Fi server's connections).

#include <functional>
#include <mutex>
#include <vector>

#include "Model/ViewModels/PopupPresenter.h"

namespace tonaro::testing {

class RecordingPopupPresenter final : public PopupPresenter {
public:
    /** A copy of what was asked so far, oldest first. */
    std::vector<PopupContent> shown() const {
        std::lock_guard guard(lock_);
        return shown_;
    }

    PopupPtr showMessage(const PopupContent& content, bool) override {
        record(content);
        return nullptr;
    }
    PopupPtr showProgress(const PopupContent& content, std::function<float()>, bool) override {
        record(content);
        return nullptr;
    }
    void dismiss(const PopupPtr&) override {}
    bool isShown(const PopupPtr&) override { return false; }
    void dismissProgressPopups() override {}

private:
    void record(const PopupContent& content) {
        std::lock_guard guard(lock_);
        shown_.push_back(content);
    }

    mutable std::mutex lock_;
    std::vector<PopupContent> shown_; // guarded by lock_
};

} // namespace tonaro::testing
