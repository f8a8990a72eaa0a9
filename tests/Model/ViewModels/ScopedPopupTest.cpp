/*
 * Checks that a popup stays open exactly as long as some ScopedPopup holds it, using a recorder
 * that counts open popups and keeps the titles shown.
 */
#include "Model/ViewModels/ScopedPopup.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/PopupRecorder.h"

namespace tonaro {
namespace {

TEST(ScopedPopup, ThePopupClosesWhenTheJobEndsWhetherItFinishesThrowsOrHandsItOn) {
    testing::PopupRecorder popups;
    PopupContent working;
    working.title = "Working";
    const auto show = [&] { return ScopedPopup(popups, popups.showProgress(working, {}, true)); };

    { const ScopedPopup finished = show(); }
    EXPECT_EQ(popups.openCount(), 0u) << "finished";

    try {
        const ScopedPopup failing = show();
        throw std::runtime_error("the job failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(popups.openCount(), 0u) << "thrown out of";

    ScopedPopup handedOn;
    {
        ScopedPopup first = show();
        // Moving takes the popup away from first, so the end of this block closes nothing.
        handedOn = std::move(first);
    }
    EXPECT_EQ(popups.openCount(), 1u) << "the new holder keeps it";
    handedOn.dismiss();
    // A second dismiss has nothing left to close and must do no harm.
    handedOn.dismiss();
    EXPECT_EQ(popups.openCount(), 0u);
    // Three calls of show() give three titles; the move did not show the popup again.
    EXPECT_EQ(popups.shownTitles().size(), 3u);
}

} // namespace
} // namespace tonaro
