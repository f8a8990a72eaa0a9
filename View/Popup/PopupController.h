#pragma once

#include <functional>
#include <memory>

namespace tonaro {

class PopupView;

/** Shows the app's popups one at a time. Minimal form: showing hands the popup to the
    handler installed for testing; the popup views come with the popup subsystem. */
class PopupController {
public:
    using ShowHandler = std::function<void(const std::shared_ptr<PopupView>&, bool onTop)>;

    static PopupController& sharedInstance();

    /** In front of all others with onTop, else queued behind the current popup. */
    void showPopup(std::shared_ptr<PopupView> popup, bool onTop);
    /** Tests: receives every popup shown (an empty handler: none). */
    void setShowHandlerForTesting(ShowHandler handler) { showHandler_ = std::move(handler); }

private:
    ShowHandler showHandler_;
};

} // namespace tonaro
