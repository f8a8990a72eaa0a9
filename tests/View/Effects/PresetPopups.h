#pragma once
// The preset browser's popups as a test meets them: the front popup once it has a title, a
// text popup answered, and every popup closed at the end of a test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "View/Controllers/ViewTemplate.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/RunLoop.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"

namespace tonaro::test {

/** The front popup once it has the title; nullptr when none came. */
inline std::shared_ptr<PopupView> popupTitled(const std::string& title) {
    std::shared_ptr<PopupView> found;
    waitFor([&] {
        found = PopupController::sharedInstance().getTopPopup();
        return found && found->title() == title;
    });
    return found && found->title() == title ? found : nullptr;
}

/** Answers the front text popup of the title with the text and closes it. */
inline void answerPopup(const std::string& title, const std::string& text) {
    const auto popup = std::dynamic_pointer_cast<PopupTextfieldView>(popupTitled(title));
    ASSERT_TRUE(popup) << "no popup " << title;
    PopupController::sharedInstance().closePopup(popup);
    popup->okTextFieldBlock()(text);
}

/** Closes every popup and runs the main loop until they have left the scene (what their
    closing asks of the main thread runs meanwhile). */
inline void closeAllPopups() {
    PopupController& popups = PopupController::sharedInstance();
    while (const std::shared_ptr<PopupView> popup = popups.getTopPopup())
        popups.closePopup(popup);
    platform::RunLoop::main().runUntil([] { return false; },
                                       platform::Seconds(ViewTemplate::kDeferredRemovalSeconds + 0.1));
}

} // namespace tonaro::test
