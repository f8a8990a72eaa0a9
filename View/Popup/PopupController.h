#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/ViewModels/PopupPresenter.h"
#include "View/Popup/PopupQueueChanges.h"

namespace tonaro {

class PopupView;

/** The process-wide queue of popups: the front one is on screen, the others wait. Popups
    close themselves by posting "closePopupOnTop". Any thread may call it: a show or a close
    changes the queue and the popups on the main thread (PopupQueueChanges), at once there; the
    queue is guarded by a recursive lock, so a popup's callbacks may re-enter the controller.
    "popupClosed" is always posted later, from the low-priority global queue. */
class PopupController : public PopupPresenter {
public:
    using ShowHandler = std::function<void(const std::shared_ptr<PopupView>&, bool onTop)>;

    /** An empty queue observing "closePopupOnTop" on the main thread. */
    PopupController();
    ~PopupController() override;
    PopupController(const PopupController&) = delete;
    PopupController& operator=(const PopupController&) = delete;

    static PopupController& sharedInstance();

    // The queue

    /** With onTop the popup is shown in front and the former front waits behind it;
        otherwise it queues and shows only when it is the only one. nullptr: nothing.
        From another thread the popup joins the queue once the main thread takes the show. */
    void showPopup(std::shared_ptr<PopupView> popup, bool onTop);
    /** Hides the popup and removes every occurrence of it; a new front is shown. */
    void closePopup(const std::shared_ptr<PopupView>& popup);
    /** Closes the front popup (the handler of "closePopupOnTop"). */
    void closePopupOnTop();
    /** Closes every popup of exactly the progress class (not its subclasses). */
    void closeProgressPopups();
    /** Hides the front popup and empties the queue; always posts "popupClosed". */
    void closeAllPopups();
    /** Main thread, once per frame: visible list popups follow their scrolling. */
    void followScrolling();

    // Queries

    /** The queue is not empty (shows still waiting for the main thread aside). */
    bool isPopupVisible() const;
    /** The front popup; nullptr when none. */
    std::shared_ptr<PopupView> getTopPopup() const;
    /** The first queued popup with that title; nullptr when none. */
    std::shared_ptr<PopupView> getPopupWithTitle(const std::string& title) const;
    /** The queue, front first. */
    std::vector<std::shared_ptr<PopupView>> popups() const;

    // The model's popups

    PopupPtr showMessage(const PopupContent& content, bool onTop) override;
    PopupPtr showProgress(const PopupContent& content, std::function<float()> progress, bool onTop) override;
    PopupPtr showTextInput(const PopupContent& content, const std::string& placeholder,
                           std::function<void(const std::string&)> confirmed) override;
    void dismiss(const PopupPtr& popup) override;
    bool isShown(const PopupPtr& popup) override;
    void dismissProgressPopups() override { closeProgressPopups(); }

    /** Tests: also receives every popup asked to be shown, on the asking thread once the show is
        made or queued (an empty handler: none). */
    void setShowHandlerForTesting(ShowHandler handler);

private:
    using Queue = std::vector<std::shared_ptr<PopupView>>;

    // On the main thread
    void showNow(const std::shared_ptr<PopupView>& popup, bool onTop);
    void closeNow(const std::shared_ptr<PopupView>& popup);
    void closeFrontNow();
    void closeProgressPopupsNow();
    void closeAllPopupsNow();
    /** Shows the front popup, if any; the caller holds the lock. */
    void showFront();
    /** "popupClosed" from the low-priority global queue. */
    static void postPopupClosedLater();
    void postPopupClosedWhenEmpty() const;

    mutable std::recursive_mutex lock_;
    Queue popups_;            // guarded by lock_; index 0 is the front
    ShowHandler showHandler_; // guarded by lock_
    PopupQueueChanges changes_;
};

} // namespace tonaro
