/*
 * Routes each check to a telling or a silent refusal by one flag, which gestureEnded() clears.
 */
#include "View/Popup/EditRefusalPerGesture.h"

#include <memory>
#include <utility>

namespace tonaro {

// telling_ is declared first, so it copies rebuilding before silent_ moves it away.
EditRefusalPerGesture::EditRefusalPerGesture(EditRefusalWhileRebuilding::Rebuilding rebuilding,
                                             EditRefusalWhileRebuilding::ShowPopup showPopup)
    : telling_(rebuilding, std::move(showPopup)),
      silent_(std::move(rebuilding), [](std::shared_ptr<PopupView>) {}) {}

bool EditRefusalPerGesture::refused() {
    const bool refused = (told_ ? silent_ : telling_).refused();
    told_ = told_ || refused;
    return refused;
}

} // namespace tonaro
