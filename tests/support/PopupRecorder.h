#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Model/ViewModels/PopupPresenter.h"

namespace tonaro::testing {

/** A presenter that records what is shown and dismissed, from any thread. With
    `failTextUpdates` a popup's text update throws, as a job failing while it reports
    progress. Install() makes it the shared presenter until it goes. */
class PopupRecorder final : public PopupPresenter {
public:
    struct Shown final : Popup {
        PopupContent content;
        bool failTextUpdates = false;
        void setText(std::string text) override {
            if (failTextUpdates) throw std::runtime_error("the job failed");
            content.text = std::move(text);
        }
        void offerCancel(std::string) override {}
    };

    ~PopupRecorder() override {
        if (installedOver_) PopupPresenter::install(previous_);
    }

    /** Shown by PopupPresenter::shared() until this recorder goes; then the presenter installed before. */
    void install() {
        previous_ = PopupPresenter::install(this);
        installedOver_ = true;
    }

    bool failTextUpdates = false;

    PopupPtr showMessage(const PopupContent& content, bool) override { return add(content); }
    PopupPtr showProgress(const PopupContent& content, std::function<float()>, bool) override { return add(content); }
    void dismiss(const PopupPtr& popup) override {
        std::lock_guard guard(lock_);
        std::erase(open_, popup);
    }
    bool isShown(const PopupPtr& popup) override {
        std::lock_guard guard(lock_);
        return std::find(open_.begin(), open_.end(), popup) != open_.end();
    }
    void dismissProgressPopups() override {
        std::lock_guard guard(lock_);
        open_.clear();
    }

    /** Titles of the popups shown, in order. */
    std::vector<std::string> shownTitles() const {
        std::lock_guard guard(lock_);
        return titles_;
    }
    /** Texts of the popups shown, in order. */
    std::vector<std::string> shownTexts() const {
        std::lock_guard guard(lock_);
        return texts_;
    }
    /** Popups shown and not dismissed. */
    size_t openCount() const {
        std::lock_guard guard(lock_);
        return open_.size();
    }

private:
    PopupPtr add(const PopupContent& content) {
        auto popup = std::make_shared<Shown>();
        popup->content = content;
        popup->failTextUpdates = failTextUpdates;
        std::lock_guard guard(lock_);
        titles_.push_back(content.title);
        texts_.push_back(content.text);
        open_.push_back(popup);
        return popup;
    }

    mutable std::mutex lock_;
    std::vector<std::string> titles_; // guarded by lock_
    std::vector<std::string> texts_;  // guarded by lock_
    std::vector<PopupPtr> open_;      // guarded by lock_
    PopupPresenter* previous_ = nullptr;
    bool installedOver_ = false;
};

} // namespace tonaro::testing
