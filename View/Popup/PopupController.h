#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Model/ViewModels/PopupPresenter.h"

namespace tonaro {

class PopupView;

/** Shows popups one at a time. Minimal form: keeps the shown popups in order, newest
    last; drawing and closing by the user come with the popup views. Main thread. */
class PopupController : public PopupPresenter {
public:
    using ShowHandler = std::function<void(const std::shared_ptr<PopupView>&, bool onTop)>;

    static PopupController& sharedInstance();

    /** With onTop the popup goes in front of all others; else it queues behind them. */
    void showPopup(std::shared_ptr<PopupView> popup, bool onTop);
    void closePopup(const std::shared_ptr<PopupView>& popup);
    /** Closes every popup with a progress bar. */
    void closeProgressPopups();

    // The model's popups

    PopupPtr showMessage(const PopupContent& content, bool onTop) override;
    PopupPtr showProgress(const PopupContent& content, std::function<float()> progress, bool onTop) override;
    void dismiss(const PopupPtr& popup) override;
    bool isShown(const PopupPtr& popup) override;
    void dismissProgressPopups() override { closeProgressPopups(); }
    /** A popup is shown. */
    bool isPopupVisible() const;
    /** The front popup; nullptr when none. */
    std::shared_ptr<PopupView> getTopPopup() const;
    /** The popups shown, front first. */
    std::vector<std::shared_ptr<PopupView>> popups() const;
    /** Tests: also receives every popup shown (an empty handler: none). */
    void setShowHandlerForTesting(ShowHandler handler);

private:
    mutable std::mutex lock_;
    std::vector<std::shared_ptr<PopupView>> popups_; // guarded by lock_
    ShowHandler showHandler_;                        // guarded by lock_
};

} // namespace tonaro
