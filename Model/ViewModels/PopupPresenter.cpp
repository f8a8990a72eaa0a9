/*
 * Gives the model a presenter to call at any time: the installed one, or a silent stand-by that
 * displays nothing and runs none of the content's blocks.
 */
#include "Model/ViewModels/PopupPresenter.h"

#include <atomic>

namespace tonaro {
namespace {

/** Shows nothing: the model runs without views. */
class SilentPresenter final : public PopupPresenter {
    class Silent final : public Popup {
    public:
        void setText(std::string) override {}
        void offerCancel(std::string) override {}
    };

public:
    // A real object rather than nullptr, so callers can set its text without a check.
    PopupPtr showMessage(const PopupContent&, bool) override { return std::make_shared<Silent>(); }
    PopupPtr showProgress(const PopupContent&, std::function<float()>, bool) override {
        return std::make_shared<Silent>();
    }
    void dismiss(const PopupPtr&) override {}
    bool isShown(const PopupPtr&) override { return false; }
    void dismissProgressPopups() override {}
};

// Not owned: an installed presenter must stay alive until another, or nullptr, replaces it.
std::atomic<PopupPresenter*> gInstalled{nullptr};

} // namespace

PopupPresenter& PopupPresenter::shared() {
    if (PopupPresenter* presenter = gInstalled.load(std::memory_order_acquire)) return *presenter;
    static SilentPresenter silent;
    return silent;
}

PopupPresenter* PopupPresenter::install(PopupPresenter* presenter) {
    return gInstalled.exchange(presenter, std::memory_order_acq_rel);
}

} // namespace tonaro
