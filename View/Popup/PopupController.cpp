/*
 * Keeps popups in a queue whose front entry is on screen while the rest wait behind it. Public
 * shows and closes hand a closure to changes_, which ends in the matching "...Now" method; those
 * methods edit popups_ and the popups' visibility under lock_. Closes that can tell their targets
 * in advance first drop matching shows that are still waiting, so a popup closed early doesn't
 * turn up afterwards. The model's calls build a popup, fill it from a PopupContent and join the
 * same path through showPopup().
 */
#include "View/Popup/PopupController.h"

#include <algorithm>
#include <typeinfo>

#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupListView.h"
#include "View/Popup/PopupProgressView.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/Popup/PopupView.h"
#include "platform/MainThreadWaitForbidden.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

/** The queue's lock. Its holder never waits for the main thread, which takes it too. */
class PopupQueueLock final {
public:
    explicit PopupQueueLock(std::recursive_mutex& lock) : guard_(lock) {}

private:
    // Declared before noWait_, so the lock is taken before the ban on waiting starts and is
    // released after the ban ends.
    std::lock_guard<std::recursive_mutex> guard_;
    platform::MainThreadWaitForbidden noWait_{"the popup queue"};
};

// Compares the dynamic type, so a class derived from PopupProgressView gives false where a
// dynamic_cast would accept it.
bool isExactlyProgress(const PopupView& popup) {
    return typeid(popup) == typeid(PopupProgressView);
}

void fillPopupFromContent(PopupView& popup, const PopupContent& content) {
    // Without wide buttons the style is left alone, and the popup keeps the one it already has.
    if (content.wideButtons) popup.setBtnStyle(GuiConstants::sharedInstance().btnStylePopupWide());
    popup.setHasOkBtn(content.hasOkBtn);
    popup.setHasCancelBtn(content.hasCancelBtn);
    popup.setOkButtonText(content.okButtonText);
    popup.setCancelButtonText(content.cancelButtonText);
    popup.setOkBlock(content.okBlock);
    popup.setCancelBlock(content.cancelBlock);
    popup.setTitle(content.title);
    popup.setText(content.text);
    popup.setIcon(content.icon);
}

} // namespace

PopupController::PopupController() {
    // A popup's job posts it from its own thread: the popups hide on the main thread, which owns them.
    platform::NotificationCenter::defaultCenter().addMainObserver(
        this, "closePopupOnTop", nullptr, [this](const platform::Notification&) { closePopupOnTop(); });
}

PopupController::~PopupController() {
    // The observer's block captures this, so it has to be gone before the members are destroyed.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

PopupController& PopupController::sharedInstance() {
    // The initialiser runs once even if several threads race for the first call. As the object is
    // never deleted, code that runs during static destruction can still reach it.
    static PopupController* instance = [] {
        auto* controller = new PopupController(); // lives for the process
        // The model's popups are shown here unless the app installs another presenter.
        PopupPresenter::install(controller);
        return controller;
    }();
    return *instance;
}

// Linked wherever the popup views are: their controller presents the model's popups.
[[maybe_unused]] const bool kPresenterInstalled = (PopupController::sharedInstance(), true);

// The queue

void PopupController::showPopup(std::shared_ptr<PopupView> popup, bool onTop) {
    if (!popup) return;
    // The closure keeps the popup alive until the change has run. The raw pointer beside it
    // identifies the show for dropShows() and waits().
    changes_.make([this, popup, onTop] { showNow(popup, onTop); }, popup.get());
    ShowHandler handler;
    {
        // The handler is copied under the lock and called after its release, so it may replace
        // itself or wait for a thread that needs the queue.
        const PopupQueueLock guard(lock_);
        handler = showHandler_;
    }
    if (handler) handler(popup, onTop);
}

void PopupController::closePopup(const std::shared_ptr<PopupView>& popup) {
    if (!popup) return;
    // Dropping comes first: a show that is still waiting disappears, and closeNow() then deals
    // with a popup that has already reached the queue.
    changes_.dropShows([closed = popup.get()](const PopupView& shown) { return &shown == closed; });
    changes_.make([this, popup] { closeNow(popup); });
}

void PopupController::closePopupOnTop() {
    // No waiting show is dropped here, because which popup is in front is settled when the change
    // runs, not when it is requested.
    changes_.make([this] { closeFrontNow(); });
}

void PopupController::closeProgressPopups() {
    changes_.dropShows(isExactlyProgress);
    changes_.make([this] { closeProgressPopupsNow(); });
}

void PopupController::closeAllPopups() {
    changes_.dropShows([](const PopupView&) { return true; });
    changes_.make([this] { closeAllPopupsNow(); });
}

void PopupController::showNow(const std::shared_ptr<PopupView>& popup, bool onTop) {
    platform::post("closeTimeStretch");
    platform::post("closeHelp");
    {
        const PopupQueueLock guard(lock_);
        // With [A, B] queued, showing C on top hides A and leaves [C, A, B], so A returns once C
        // is closed. An empty queue takes the other branch even with onTop.
        if (onTop && !popups_.empty()) {
            popups_.front()->setVisible(false);
            popup->setVisible(true);
            if (popup->visible()) popups_.insert(popups_.begin(), popup);
        } else {
            popups_.push_back(popup);
            // A size of 1 means the queue was empty before; otherwise the popup stays hidden until
            // showFront() reaches it.
            if (popups_.size() == 1) popup->setVisible(true);
        }
    }
    platform::post("hideAUViewAndRack");
}

void PopupController::closeNow(const std::shared_ptr<PopupView>& popup) {
    {
        const PopupQueueLock guard(lock_);
        // Read before hiding, since visible() would no longer tell whether this popup was the one
        // on screen. Closing a waiting popup leaves the front as it is.
        const bool wasInFront = !popups_.empty() && popups_.front() == popup && popup->visible();
        popup->setVisible(false);
        // Removes duplicates too: closing A in [A, B, A] leaves [B], and B is then shown.
        popups_.erase(std::remove(popups_.begin(), popups_.end(), popup), popups_.end());
        if (wasInFront) showFront();
    }
    postPopupClosedWhenEmpty();
}

void PopupController::closeFrontNow() {
    const PopupQueueLock guard(lock_);
    if (popups_.empty()) return;
    // A copy rather than a reference, so the popup outlives the erasing of its queue entry.
    const std::shared_ptr<PopupView> closed = popups_.front();
    closed->setVisible(false);
    const bool reopen = closed->reopenClosedViews();
    // Just the front entry goes; a second entry of the same popup stays queued, unlike in
    // closeNow().
    popups_.erase(popups_.begin());
    // An emptied queue posts "popupClosed" here only if the popup's reopenClosedViews() agreed,
    // whereas closeNow() posts it regardless.
    if (!popups_.empty())
        showFront();
    else if (reopen)
        postPopupClosedLater();
}

void PopupController::closeProgressPopupsNow() {
    {
        const PopupQueueLock guard(lock_);
        // Collected first and removed afterwards, because erasing inside the range-for would
        // invalidate its iterators.
        Queue closed;
        for (const auto& popup : popups_)
            if (isExactlyProgress(*popup)) {
                popup->setVisible(false);
                closed.push_back(popup);
            }
        popups_.erase(std::remove_if(popups_.begin(), popups_.end(),
                                     [&closed](const std::shared_ptr<PopupView>& popup) {
                                         return std::find(closed.begin(), closed.end(), popup) !=
                                                closed.end();
                                     }),
                      popups_.end());
        // Runs even if no progress popup was found, so a front that is already visible can get
        // setVisible(true) again.
        showFront();
    }
    postPopupClosedWhenEmpty();
}

void PopupController::closeAllPopupsNow() {
    {
        const PopupQueueLock guard(lock_);
        if (!popups_.empty()) popups_.front()->setVisible(false);
        popups_.clear();
    }
    postPopupClosedLater();
}

void PopupController::followScrolling() {
    const PopupQueueLock guard(lock_);
    for (const auto& popup : popups_) {
        if (!popup->visible()) continue;
        // The cast also accepts classes derived from PopupListView; other popups have no scrollbar
        // to follow.
        if (auto* list = dynamic_cast<PopupListView*>(popup.get())) list->updateScrollbar();
    }
}

void PopupController::showFront() {
    if (!popups_.empty()) popups_.front()->setVisible(true);
}

void PopupController::postPopupClosedLater() {
    platform::NotificationCenter::defaultCenter().postAsync("popupClosed", nullptr, {},
                                                            platform::QueuePriority::Low);
}

void PopupController::postPopupClosedWhenEmpty() const {
    bool empty = false;
    {
        const PopupQueueLock guard(lock_);
        empty = popups_.empty();
    }
    if (empty) postPopupClosedLater();
}

// Queries

bool PopupController::isPopupVisible() const {
    const PopupQueueLock guard(lock_);
    return !popups_.empty();
}

std::shared_ptr<PopupView> PopupController::getTopPopup() const {
    const PopupQueueLock guard(lock_);
    // The returned pointer keeps the popup alive, but it may leave the queue as soon as the lock
    // is released.
    return popups_.empty() ? nullptr : popups_.front();
}

std::shared_ptr<PopupView> PopupController::getPopupWithTitle(const std::string& title) const {
    const PopupQueueLock guard(lock_);
    for (const auto& popup : popups_)
        if (popup->title() == title) return popup;
    return nullptr;
}

std::vector<std::shared_ptr<PopupView>> PopupController::popups() const {
    const PopupQueueLock guard(lock_);
    return popups_;
}

// The model's popups

PopupPresenter::PopupPtr PopupController::showMessage(const PopupContent& content, bool onTop) {
    auto popup = std::make_shared<PopupView>();
    fillPopupFromContent(*popup, content);
    showPopup(popup, onTop);
    return popup;
}

PopupPresenter::PopupPtr PopupController::showProgress(const PopupContent& content,
                                                       std::function<float()> progress, bool onTop) {
    auto popup = std::make_shared<PopupProgressView>();
    popup->setProgressBlock(std::move(progress));
    // The content is const, so a copy is adjusted: no OK button, and the default icon where none
    // was given. The cancel button stays as requested.
    PopupContent withoutButtons = content;
    withoutButtons.hasOkBtn = false;
    if (withoutButtons.icon.empty()) withoutButtons.icon = PopupProgressView::kIconName;
    fillPopupFromContent(*popup, withoutButtons);
    showPopup(popup, onTop);
    return popup;
}

PopupPresenter::PopupPtr PopupController::showTextInput(const PopupContent& content,
                                                        const std::string& placeholder,
                                                        std::function<void(const std::string&)> confirmed) {
    auto popup = std::make_shared<PopupTextfieldView>();
    PopupContent withOk = content;
    // A text input needs its OK button to confirm the text, whatever the content asks for.
    withOk.hasOkBtn = true;
    if (withOk.icon.empty()) withOk.icon = PopupTextfieldView::kIconName;
    fillPopupFromContent(*popup, withOk);
    popup->setTextfieldPlaceholder(placeholder);
    popup->setOkTextFieldBlock(std::move(confirmed));
    showPopup(popup, false);
    return popup;
}

void PopupController::dismiss(const PopupPtr& popup) {
    // A null pointer or a popup that is no PopupView makes the cast return nullptr, and nothing is
    // closed.
    if (auto view = std::dynamic_pointer_cast<PopupView>(popup)) closePopup(view);
}

bool PopupController::isShown(const PopupPtr& popup) {
    // The waiting shows first: one made meanwhile is in the queue by the second look.
    if (changes_.waits([asked = popup.get()](const PopupView& shown) {
            // Both sides are compared as the model's base type, since a PopupView's address may
            // differ from that of its Popup base.
            return static_cast<const PopupPresenter::Popup*>(&shown) == asked;
        }))
        return true;
    const PopupQueueLock guard(lock_);
    return std::find(popups_.begin(), popups_.end(), popup) != popups_.end();
}

void PopupController::setShowHandlerForTesting(ShowHandler handler) {
    const PopupQueueLock guard(lock_);
    showHandler_ = std::move(handler);
}

} // namespace tonaro
