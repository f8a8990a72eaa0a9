// After each case of the view tests, the popups it left queued (one a background task of the
// case showed late) are closed and named: a later case's popup shown behind one in front stays
// hidden, and the front popup takes the touches meant for the views below it. Main thread.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"

namespace tonaro {
namespace {

class LeftPopupsClosed final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& info) override {
        PopupController& popups = PopupController::sharedInstance();
        for (const auto& popup : popups.popups()) {
            std::fprintf(stderr, "%s.%s left the popup \"%s\" open; closed\n", info.test_suite_name(), info.name(),
                         popup->title().c_str());
            popups.closePopup(popup);
        }
    }
};

[[maybe_unused]] const bool leftPopupsClosedInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftPopupsClosed);
    return true;
}();

} // namespace
} // namespace tonaro
