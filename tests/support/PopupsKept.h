#pragma once
// A scope that closes the popups of the shared popup queue that were shown while it lived.

#include <algorithm>
#include <memory>
#include <vector>

#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"

namespace tonaro::testing {

/** Test thread. Keeps the shared popup queue as it was: a popup a case's load or save showed
    (a missing file named, a refusal) stays in front of a later case's, which reads the front. */
class PopupsKept final {
public:
    PopupsKept() : before_(PopupController::sharedInstance().popups()) {}
    ~PopupsKept() {
        PopupController& popups = PopupController::sharedInstance();
        for (const auto& popup : popups.popups())
            if (std::find(before_.begin(), before_.end(), popup) == before_.end()) popups.closePopup(popup);
    }
    PopupsKept(const PopupsKept&) = delete;
    PopupsKept& operator=(const PopupsKept&) = delete;

private:
    std::vector<std::shared_ptr<PopupView>> before_;
};

} // namespace tonaro::testing
