// The list, text-field, button-matrix and progress popups.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Popup/PopupBtnMatrixView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupListView.h"
#include "View/Popup/PopupProgressView.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/RunLoop.h"
#include "platform/Dispatch.h"
#include "tests/View/Popup/GlobalQueuesAlone.h"
#include "tests/View/Popup/PopupTestSupport.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using test::PopupScene;

// One text cell and one sort key, which fits a list without the icon column.
std::shared_ptr<PWListRow> listRow(const std::string& text, int32_t sort = 0, bool disabled = false) {
    auto row = std::make_shared<PWListRow>();
    row->setData({text});
    row->setSortData({sort});
    row->setDisabled(disabled);
    return row;
}

/** A list popup of `rows` rows named "row N", the second one disabled. */
std::shared_ptr<PopupListView> listPopup(PopupScene& scene, int rows) {
    auto popup = std::make_shared<PopupListView>(scene.root());
    popup->setTitle("Inputs");
    // Captures the number by value, because the popup keeps the block after this function has
    // returned.
    popup->setAddRowsBlock([rows](PWList& list) {
        for (int i = 0; i < rows; ++i)
            list.addRow(listRow("row " + std::to_string(i), 0, i == 1));
    });
    // Ends at 660 by 540, well inside the 1024 by 768 scene, so the popup is not moved and the
    // touch points hold.
    popup->setFrame({{300, 100}, {360, 440}});
    popup->setVisible(true);
    return popup;
}

/** The centre of visible row `index` of the list, in scene pixels. */
CGPoint rowCentre(PopupListView& popup, uint32_t index) {
    // The row's rect gives the height within the popup's group, while x comes from the middle of
    // the list, so the point keeps clear of the scrollbar at the side.
    const CGRect row = popup.list()->getRectOfRowIndex(index);
    const CGRect group = popup.rootGroup()->getAbsoluteFrame();
    return {group.origin.x + popup.list()->frame().origin.x + popup.list()->size().width / 2,
            group.origin.y + row.origin.y + row.size.height / 2};
}

TEST(PopupListView, TheScrollbarHandleShowsOnlyWhenTheRowsOverflow) {
    PopupScene scene;
    auto probe = listPopup(scene, 1);
    // The cast drops the part of a row that does not fit: a list 7.3 rows high gives 7. So 7 rows
    // must hide the handle and 8 must show it, whatever the real sizes are.
    const int fitting = int(probe->list()->size().height / probe->list()->rowHeight());
    for (const auto& [rows, shown] : {std::pair{fitting, false}, std::pair{fitting + 1, true}}) {
        auto popup = listPopup(scene, rows);
        EXPECT_EQ(popup->scrollbarHandle()->visible(), shown) << rows << " rows";
        EXPECT_EQ(popup->list()->getRowCount(), uint32_t(rows));
    }
}

// Taps a disabled row, a free row and a row that is already selected, in that order. The
// controller shows the popup, so a close can be seen in isPopupVisible().
TEST(PopupListView, RowTouchesSelectTellTheDisabledBlockOrCloseAsSet) {
    PopupScene scene;
    PopupController popups;
    auto popup = listPopup(scene, 4);
    popups.showPopup(popup, false);
    std::atomic<int> selections{0}, disabledTouches{0};
    popup->setRowSelectionBlock([&](PWList&) { ++selections; });
    popup->setDisabledRowSelectionBlock([&] { ++disabledTouches; });

    // Row 1 is the disabled one. Pressing and releasing at the same point makes a tap and not a
    // drag.
    scene.tap(*popup, rowCentre(*popup, 1), rowCentre(*popup, 1));
    ASSERT_TRUE(test::waitFor([&] { return disabledTouches == 1; }));
    EXPECT_FALSE(popup->closing()) << "a disabled row leaves the popup open";

    scene.tap(*popup, rowCentre(*popup, 2), rowCentre(*popup, 2));
    // The selection block has to run before the popup is gone, so the count can be read right
    // after this wait.
    ASSERT_TRUE(test::waitFor([&] { return !popups.isPopupVisible(); }));
    EXPECT_EQ(selections.load(), 1);
    EXPECT_EQ(popup->list()->getSelectedRowIndex(), 2);

    // The selected row again: no block, but the popup closes.
    popups.showPopup(popup, false);
    // Marked by hand after the second show, so the tap surely lands on a selected row.
    popup->list()->getRowAtIndex(2)->setSelected(true);
    scene.tap(*popup, rowCentre(*popup, 2), rowCentre(*popup, 2));
    ASSERT_TRUE(test::waitFor([&] { return !popups.isPopupVisible(); }));
    EXPECT_EQ(selections.load(), 1);
}

TEST(PopupListView, ATappedRowIsMarkedAndToldOnTheMainThread) {
    PopupScene scene;
    auto popup = listPopup(scene, 4);
    // Keeps the popup open after the tap, so its list can still be read at the end.
    popup->setClosesAfterRowSelection(false);
    std::atomic<int> selections{0}, onMain{0};
    popup->setRowSelectionBlock([&](PWList&) {
        // Counted before selections, so onMain is final once the wait below sees a selection.
        onMain += platform::isMainThread() ? 1 : 0;
        ++selections;
    });
    scene.tap(*popup, rowCentre(*popup, 2), rowCentre(*popup, 2));
    // Lets the global queues finish while the main queue stands still. If the tap marked the row
    // on a global queue, the next line would see it.
    ASSERT_TRUE(test::globalQueuesRanAlone());
    EXPECT_NE(popup->list()->getSelectedRowIndex(), 2) << "marked off the main thread";
    // Now the main queue runs too, and the marking and the block follow there.
    ASSERT_TRUE(test::waitFor([&] { return selections == 1; }));
    EXPECT_EQ(onMain.load(), 1);
    EXPECT_EQ(popup->list()->getSelectedRowIndex(), 2);
}

TEST(PopupListView, AVerticalDragScrollsAndNeverSelects) {
    PopupScene scene;
    auto popup = listPopup(scene, 40);
    std::atomic<int> selections{0};
    popup->setRowSelectionBlock([&](PWList&) { ++selections; });
    const CGPoint from = rowCentre(*popup, 3);
    // Starts on row 3 and ends 120 away at the same x. Forty rows leave the list something to
    // scroll.
    scene.tap(*popup, from, {from.x, from.y + 120});
    // A selection would come late, so the zero below counts only after this pause.
    test::settle();
    EXPECT_EQ(selections.load(), 0);
    EXPECT_FALSE(popup->closing());
}

// The popup is 360 by 440 on a 1024 by 768 screen. An x of 900 becomes 664, a y of 500 becomes 328
// and a y of -30 becomes 0, but an x of -40 is kept.
TEST(PopupListView, AFrameBeyondTheScreenIsPulledInsideButANegativeXStays) {
    PopupScene scene;
    const double w = 360, h = 440;
    const struct {
        CGPoint asked, placed;
    } cases[] = {
        {{900, 100}, {1024 - w, 100}}, {{100, 500}, {100, 768 - h}}, {{100, -30}, {100, 0}}, {{-40, 50}, {-40, 50}}};
    for (const auto& c : cases) {
        PopupListView popup(scene.root());
        popup.setFrame({c.asked, {w, h}});
        EXPECT_EQ(popup.rootGroup()->position(), c.placed) << c.asked.x << ", " << c.asked.y;
        // The correction moves the root group; the inner group stays at its origin, so the offset
        // is not applied twice.
        EXPECT_EQ(popup.groupPopup()->position(), (CGPoint{0, 0}));
    }
}

TEST(PopupListView, RowsGroupByTheIconColumnThenByName) {
    PopupScene scene;
    PopupListView popup(scene.root());
    popup.setLeftIconColumnVisible(true);
    popup.setAddRowsBlock([](PWList& list) {
        for (const auto& [name, group] : {std::pair{"Delta", 1}, {"Alpha", 2}, {"Charlie", 1}, {"Bravo", 2}}) {
            auto row = std::make_shared<PWListRow>();
            // The first cell belongs to the icon column and is left empty, which puts the name at
            // index 1.
            row->setData({std::monostate{}, std::string(name)});
            // One key for each column. The name's key is 0 in each row, so within a group the text
            // decides.
            row->setSortData({group, 0});
            list.addRow(row);
        }
    });
    popup.setFrame({{100, 100}, {360, 440}});
    popup.setVisible(true);
    std::string order;
    for (uint32_t i = 0; i < popup.list()->getRowCount(); ++i)
        order += std::get<std::string>(popup.list()->getRowAtIndex(i)->data()[1]).substr(0, 1);
    // Group 1 gives Charlie and Delta, group 2 Alpha and Bravo. Sorting by name alone would give
    // ABCD, and the order of adding DACB.
    EXPECT_EQ(order, "CDAB");
}

TEST(PopupListView, ARowHeightFactorBelowOneGivesTheTitleTheMediumFont) {
    PopupScene scene;
    PopupListView popup(scene.root());
    const GuiConstants& c = GuiConstants::sharedInstance();
    popup.setRowHeightFactor(0.8f);
    EXPECT_EQ(popup.titleLabel()->font(), c.fontMedium());
    EXPECT_FLOAT_EQ(popup.list()->rowHeight(), float(c.getSize(55).height) * 0.8f);
    // Going back to 1 restores the big font, so the smaller one does not stick.
    popup.setRowHeightFactor(1.0f);
    EXPECT_EQ(popup.titleLabel()->font(), c.fontBig());
}

// Text field

TEST(PopupTextfieldView, OkAndDoneDeliverANonEmptyTextAndKeepTheKeyboardForAnEmptyOne) {
    PopupScene scene;
    PopupController popups;
    auto popup = std::make_shared<PopupTextfieldView>(scene.root());
    std::string delivered;
    std::atomic<int> deliveries{0};
    popup->setOkTextFieldBlock([&](const std::string& text) {
        delivered = text;
        // Counted after the text is stored, so whoever sees the count may read the text.
        ++deliveries;
    });
    platform::TextField& field = popup->textfield();
    EXPECT_FALSE(field.becomeFirstResponder()) << "no editing while the popup is hidden";
    popups.showPopup(popup, false);
    // The field gets the keyboard through the main queue, so that work has to run before the
    // checks.
    platform::MainLoop::drain();
    EXPECT_TRUE(field.isFirstResponder()) << "showing opens the keyboard";
    EXPECT_FALSE(field.hidden());

    // Tries both ways to finish, OK and the keyboard's Done, while the text is still empty.
    popup->okBtnTouched();
    field.pressReturn();
    platform::MainLoop::drain();
    // The first drain may start work on other queues and that work may come back to the main one,
    // so the pause sits between two drains before anything is held to have stayed the same.
    test::settle();
    platform::MainLoop::drain();
    EXPECT_TRUE(popups.isPopupVisible()) << "an empty text leaves the popup open";
    EXPECT_EQ(deliveries.load(), 0);
    EXPECT_FALSE(field.isFirstResponder()) << "Done closes the keyboard";

    // The empty Done ended the editing, so the field must be made first responder again before it
    // takes any typing.
    ASSERT_TRUE(field.becomeFirstResponder());
    ASSERT_TRUE(field.typeText("Bass line"));
    field.pressReturn();
    // The condition drains the main queue at each check, so steps that run there can go on during
    // the wait.
    ASSERT_TRUE(test::waitFor([&] {
        platform::MainLoop::drain();
        return deliveries == 1;
    }));
    EXPECT_EQ(delivered, "Bass line");
    // The popup closes on the main queue, after the block that delivered the text.
    EXPECT_TRUE(test::waitFor([&] {
        platform::MainLoop::drain();
        return !popups.isPopupVisible();
    }));
    platform::MainLoop::drain();
    EXPECT_TRUE(field.hidden());
    EXPECT_DOUBLE_EQ(field.lastFadeSeconds(), 0.2);
}

TEST(PopupTextfieldView, TheKeyboardTypesIntoTheShownFieldWhoseLabelDrawsTheTextOrThePlaceholder) {
    PopupScene scene;
    PopupController popups;
    auto popup = std::make_shared<PopupTextfieldView>(scene.root());
    std::string delivered;
    std::atomic<int> deliveries{0}; // counted after the text is stored, on the block's queue
    popup->setOkTextFieldBlock([&](const std::string& text) {
        delivered = text;
        ++deliveries;
    });
    popup->setTextfieldPlaceholder("Enter an instrument name");
    using Key = platform::TextField::Key;
    // Typing goes to whichever field is being edited and is refused when there is none, which is
    // how this case tells that editing is off.
    EXPECT_FALSE(platform::TextField::typeIntoEditingField("x")) << "no field edits while the popup is hidden";
    popups.showPopup(popup, false);
    platform::MainLoop::drain();
    EXPECT_EQ(popup->textfieldLabel()->getText(), "Enter an instrument name");

    EXPECT_TRUE(platform::TextField::typeIntoEditingField("Pian"));
    // Makes the text "Pianoé", whose last letter is two bytes in UTF-8. One Backspace must remove
    // both, or half a letter would be left behind "Piano".
    EXPECT_TRUE(platform::TextField::typeIntoEditingField("o\u00e9"));
    EXPECT_TRUE(platform::TextField::pressKeyOfEditingField(Key::Backspace)); // the two bytes of one letter
    EXPECT_EQ(popup->textfield().text(), "Piano");
    EXPECT_EQ(popup->textfieldLabel()->getText(), "Piano");
    // Six presses for the five letters of "Piano": the last one meets an empty text and must
    // change nothing.
    for (int i = 0; i < 6; ++i)
        platform::TextField::pressKeyOfEditingField(Key::Backspace);
    EXPECT_EQ(popup->textfieldLabel()->getText(), "Enter an instrument name") << "empty again";
    platform::TextField::typeIntoEditingField("Bass");

    EXPECT_TRUE(platform::TextField::pressKeyOfEditingField(Key::Return));
    ASSERT_TRUE(test::waitFor([&] {
        platform::MainLoop::drain();
        return deliveries == 1;
    }));
    EXPECT_EQ(delivered, "Bass");
    EXPECT_FALSE(platform::TextField::typeIntoEditingField("x")) << "Return ended the editing";
}

TEST(PopupTextfieldView, APopupShownOnTopHidesTheField) {
    PopupScene scene;
    PopupController popups;
    auto popup = std::make_shared<PopupTextfieldView>(scene.root());
    popups.showPopup(popup, false);
    popups.showPopup(std::make_shared<PopupView>(scene.root()), true);
    // The field is checked after the main queue has run, so hiding it may be queued work.
    platform::MainLoop::drain();
    EXPECT_TRUE(popup->textfield().hidden());
}

// Button matrix

TEST(PopupBtnMatrixView, ALastButtonSpanningTheColumnsTakesTheBottomRow) {
    // The last button takes a row for itself. Of 17 buttons, 16 fill four rows and the last makes
    // the fifth; of 16, the other 15 still need four rows, so there are five again and not four.
    PopupScene scene;
    const struct {
        uint16_t count, rows;
    } cases[] = {{17, 5}, {16, 5}};
    for (const auto& c : cases) {
        PopupBtnMatrixView popup(scene.root());
        popup.setButtonSize({40, 30});
        popup.setLastButtonSpansColumns(true);
        popup.setButtonCount(c.count, 4);
        EXPECT_EQ(popup.rowCount(), c.rows) << c.count;
        const auto& buttons = popup.buttons();
        ASSERT_EQ(buttons.size(), c.count);
        const double bottom = buttons.back()->position().y;
        // A greater y is higher on the screen, so each other button must lie above the last one.
        for (size_t i = 0; i + 1 < buttons.size(); ++i) EXPECT_GT(buttons[i]->position().y, bottom) << i;
        EXPECT_DOUBLE_EQ(buttons.back()->position().x, buttons[0]->position().x);
        // Four buttons of 40 and the three gaps of 12 between them: 196.
        EXPECT_DOUBLE_EQ(buttons.back()->size().width, 4 * 40 + 3 * 12.0);
        // Buttons without a title of their own are numbered from 1, although their indexes start
        // at 0.
        EXPECT_EQ(buttons[0]->getText(), "1");
    }
    PopupBtnMatrixView popup(scene.root());
    popup.setButtonCount(17, 4);
    // One title for 17 buttons is allowed and goes to the first.
    popup.setButtonTitles({"ALL"});
    // Index 40 lies beyond the 17 buttons and must be ignored, not written past the end.
    popup.setButton(40, "ignored");
    // Buttons built anew would be numbered again and the first would read "1", so the title that
    // survives shows they were kept.
    popup.setButtonCount(17, 4);
    EXPECT_EQ(popup.buttons()[0]->getText(), "ALL") << "the same count keeps the buttons";
}

TEST(PopupBtnMatrixView, AnAnchorNearTheEdgesIsMovedInsideTheScreen) {
    PopupScene scene;
    PopupBtnMatrixView popup(scene.root());
    popup.setButtonSize({40, 30});
    popup.setButtonCount(16, 4);
    // Close to the right and upper edges of the 1024 by 768 scene, so the popup has to be moved
    // along both axes.
    popup.setAnchor({1000, 760});
    const CGRect f = popup.rootGroup()->frame();
    EXPECT_LE(f.origin.x + f.size.width, test::kPopupSceneWidth);
    EXPECT_LE(f.origin.y + f.size.height, test::kPopupSceneHeight);
    popup.setAnchor({100, 0});
    // The lower edge is held exactly at 0, and the arrow still shows after the move.
    EXPECT_DOUBLE_EQ(popup.rootGroup()->frame().origin.y, 0);
    EXPECT_TRUE(popup.arrow()->visible());
}

TEST(PopupBtnMatrixView, TapsReachTheBlockExceptOnDisabledButtonsAndOutsideClosesThroughOk) {
    PopupScene scene;
    PopupController popups;
    auto popup = std::make_shared<PopupBtnMatrixView>(scene.root());
    popup->setButtonSize({40, 30});
    popup->setButtonCount(8, 4);
    popup->setAnchor({200, 300});
    popup->setHasOkBtn(false);
    popup->setClosesOnOutsideTouch(true);
    std::vector<int> taps;
    std::atomic<int> oks{0};
    // Button 3 gets state 2, the disabled one, and button 0 state 1; the rest stay at 0.
    popup->setGetBtnStateBlock([](uint16_t i) { return i == 3 ? 2 : (i == 0 ? 1 : 0); });
    popup->setBtnTapBlock([&](uint16_t i) { taps.push_back(i); });
    popup->setOkBlock([&] { ++oks; });
    popups.showPopup(popup, false);
    EXPECT_EQ(popup->buttons()[0]->state(), 1);
    const auto& b = popup->buttons();
    scene.tap(*popup, PopupScene::centreOf(b[5]), PopupScene::centreOf(b[5]));
    scene.tap(*popup, PopupScene::centreOf(b[3]), PopupScene::centreOf(b[3]));
    // Pressed on button 1 and released on button 2, which counts as a tap on neither.
    scene.tap(*popup, PopupScene::centreOf(b[1]), PopupScene::centreOf(b[2]));
    // Read without waiting, so the tap block has to run within the tap itself. Button 5 alone gets
    // through.
    EXPECT_EQ(taps, (std::vector<int>{5}));
    // Well outside the popup anchored at 200, 300. The OK block runs although the popup has no OK
    // button.
    scene.tap(*popup, {900, 700}, {900, 700});
    ASSERT_TRUE(test::waitFor([&] { return oks == 1; }));
    EXPECT_FALSE(popups.isPopupVisible());
}

// Progress

TEST(PopupProgressView, TheBarFollowsTheClampedBlockAndThePollingStopsWhenHidden) {
    // The block's value is held between 0 and 1 before it becomes a width: 1.7 fills the bar, -0.5
    // empties it and 0.5 gives half.
    PopupScene scene;
    const double full = GuiConstants::sharedInstance().getSize(49).width;
    const struct {
        float value;
        double width;
    } cases[] = {{1.7f, full}, {-0.5f, 0}, {0.5f, full / 2}};
    for (const auto& c : cases) {
        auto popup = std::make_shared<PopupProgressView>(scene.root());
        // Copies the number into the block, so the popup's block does not depend on the loop
        // variable.
        popup->setProgressBlock([v = c.value] { return v; });
        popup->setVisible(true);
        EXPECT_TRUE(popup->progressBar()->visible());
        // Read right after the show, so the first value must be on the bar before any later poll.
        EXPECT_DOUBLE_EQ(popup->progressBar()->size().width, c.width) << c.value;
        popup->setVisible(false);
    }

    auto polled = std::make_shared<PopupProgressView>(scene.root());
    std::atomic<int> calls{0};
    polled->setProgressBlock([&] { return float(++calls) / 100; });
    polled->setVisible(true);
    // One call could come from the show itself; a third proves that the polling repeats.
    ASSERT_TRUE(test::waitFor([&] { return calls >= 3; })) << "polled every 100 ms while shown";
    polled->setVisible(false);
    // Longer than one period of 100 ms, so a poll that was already on its way when the popup was
    // hidden has ended before the count is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const int stopped = calls.load();
    // Spans three periods, in which a poll that was still running would raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(calls.load(), stopped);
}

// With no block there is no value to draw, so both the bar and its background stay hidden. OK is
// hidden and the icon is set without the case asking for either.
TEST(PopupProgressView, WithoutABlockOnlyTheSpinnerShows) {
    PopupScene scene;
    PopupProgressView popup(scene.root());
    popup.setHasSpinner(true);
    popup.setVisible(true);
    EXPECT_FALSE(popup.progressBg()->visible());
    EXPECT_FALSE(popup.progressBar()->visible());
    EXPECT_TRUE(popup.spinner()->visible());
    // Being visible is not enough: the spinner must also have been set turning by the show.
    EXPECT_NE(popup.spinner()->rotationVelocity(), 0.0f);
    EXPECT_FALSE(popup.btnOk()->visible());
    EXPECT_EQ(popup.icon(), "popup_icon_progress");
}

} // namespace
} // namespace tonaro
