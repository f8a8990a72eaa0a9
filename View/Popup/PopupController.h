#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/ViewModels/PopupPresenter.h"

namespace tonaro {

class PopupView;

/** Changes to the popup queue and to its popups' nodes, made on the main thread in the order they
    were asked: there at once, after the changes still waiting; from another thread queued for it,
    the asker never waiting. A close asked before a waiting show is made drops that show. Ends on
    the main thread; a queued change whose owner ended is dropped. */
class PopupQueueChanges final {
public:
    using Change = std::function<void()>;
    using Matcher = std::function<bool(const PopupView&)>;

    /** `shows`: the popup the change shows (kept by the change), for dropShows() and waits(). */
    void make(Change change, const PopupView* shows = nullptr);
    /** Drops the waiting shows, not yet begun, of the popups `closed` matches. */
    void dropShows(const Matcher& closed);
    /** A show of a popup `shown` matches waits or is being made. */
    bool waits(const Matcher& shown) const;

private:
    struct Waiting {
        uint64_t id;
        Change change;
        const PopupView* shows;
        bool begun = false;
    };
    struct Pending {
        mutable std::mutex lock;
        std::deque<Waiting> changes; // guarded by lock, the oldest first; each until it is made
        uint64_t lastId = 0;         // guarded by lock
    };
    struct Unlisting;
    /** Main thread: makes the waiting changes, the oldest first, and those asked meanwhile. */
    static void makeWaiting(Pending& pending);

    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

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
