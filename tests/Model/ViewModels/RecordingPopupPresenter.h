#pragma once
// A popup presenter for tests: remembers what it was asked to show, shows nothing.

#include <functional>
#include <vector>

#include "Model/ViewModels/PopupPresenter.h"

namespace tonaro::testing {

class RecordingPopupPresenter final : public PopupPresenter {
public:
    std::vector<PopupContent> shown;

    PopupPtr showMessage(const PopupContent& content, bool) override {
        shown.push_back(content);
        return nullptr;
    }
    PopupPtr showProgress(const PopupContent& content, std::function<float()>, bool) override {
        shown.push_back(content);
        return nullptr;
    }
    void dismiss(const PopupPtr&) override {}
    bool isShown(const PopupPtr&) override { return false; }
    void dismissProgressPopups() override {}
};

} // namespace tonaro::testing
