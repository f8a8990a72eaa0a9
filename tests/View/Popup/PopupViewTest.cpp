/*
 * Builds popups on a test scene and checks their layout, their buttons, their animations and their
 * behaviour across threads. Layout can be read right after the setters on the main thread, but a
 * button's block and the closing notice come later through the main queue. The tests therefore
 * poll with waitFor() for what must happen, and call settle() before checking that nothing more
 * did. Where a worker thread takes part it is joined first and the main run loop is then drained
 * by hand, which fixes the order of the steps.
 */
#include "View/Popup/PopupView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "platform/Dispatch.h"
#include "tests/View/Popup/PopupTestSupport.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using test::PopupScene;

// Both index GuiConstants: the size under kBoard gives the board's minimum height, and kIcon gives
// the icon's width and its usual place.
constexpr uint32_t kBoard = 42;
constexpr uint32_t kIcon = 46;

/** Words of five characters, about `characters` in all. */
std::string words(size_t characters) {
    // Whole words only, so the length is rounded up to a multiple of five: 5 gives one word, 7
    // would give ten characters.
    std::string text;
    while (text.size() < characters)
        text += "word ";
    return text;
}

/** Counts its layouts. */
class CountingPopup final : public PopupView {
public:
    using PopupView::PopupView;
    // Counts, then lays out as usual. A layout made by the base constructor is not counted,
    // because a virtual call there does not reach this override.
    void autoLayout() override {
        ++layouts;
        PopupView::autoLayout();
    }
    int layouts = 0;
};

TEST(PopupView, BoardHeightStaysBetweenTheMinimumAndTheScreen) {
    PopupScene scene;
    const double minimum = GuiConstants::sharedInstance().getSize(kBoard).height;
    const struct {
        size_t characters;
        double expected; // 0: above the minimum and below the screen
    } cases[] = {{5, minimum}, {6000, test::kPopupSceneHeight}, {400, 0}};
    // One word needs less than the minimum, 6000 characters need more than the screen, and 400
    // fall between, where the height follows the text.
    for (const auto& c : cases) {
        PopupView popup(scene.root());
        popup.setText(words(c.characters));
        const double height = popup.groupPopup()->size().height;
        if (c.expected > 0) {
            EXPECT_DOUBLE_EQ(height, c.expected) << c.characters << " characters";
        } else {
            EXPECT_TRUE(height > minimum && height < test::kPopupSceneHeight) << height;
        }
        // The background has to follow the group, or the board would be drawn at another size than
        // the popup takes.
        EXPECT_EQ(popup.bg()->size(), popup.groupPopup()->size());
    }
}

TEST(PopupView, ButtonsSitWhereTheirCountSays) {
    PopupScene scene;
    const struct {
        bool ok, cancel;
        double okShift, cancelShift; // from the board's centre, in board widths
    } cases[] = {{true, false, 0, 0}, {false, true, 0, 0}, {true, true, -0.25, 0.25}};
    for (const auto& c : cases) {
        PopupView popup(scene.root());
        popup.setHasOkBtn(c.ok);
        popup.setHasCancelBtn(c.cancel);
        popup.setText("Keep the take?");
        // The centre is rounded to a whole pixel before the shift and the sum is rounded again.
        // With a width of 401 the centre is 200, OK lies at 200 - 100.25, rounded to 100, and
        // Cancel at 300.
        const double w = popup.bg()->size().width, cx = std::nearbyint(w / 2);
        EXPECT_EQ(popup.btnOk()->visible(), c.ok);
        EXPECT_EQ(popup.btnCancel()->visible(), c.cancel);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(popup.btnOk()->position().x, std::nearbyint(cx + c.okShift * w));
        }
        if (c.cancel) {
            EXPECT_DOUBLE_EQ(popup.btnCancel()->position().x, std::nearbyint(cx + c.cancelShift * w));
        }
        // Holds for a hidden button too, so both share one row whichever is shown.
        EXPECT_DOUBLE_EQ(popup.btnOk()->position().y, popup.btnCancel()->position().y);
    }
}

TEST(PopupView, TheIconGivesWayToAWideTitleButKeepsOneIconWidthFromTheEdge) {
    PopupScene scene;
    const GuiConstants& c = GuiConstants::sharedInstance();
    const double iconWidth = c.getSize(kIcon).width;
    PopupView shortTitle(scene.root());
    shortTitle.setTitle("Error");
    shortTitle.setIcon("popup_icon_error");
    EXPECT_TRUE(shortTitle.iconNode()->visible());
    EXPECT_DOUBLE_EQ(shortTitle.iconNode()->position().x, c.getPoint(kIcon).x);

    PopupView wideTitle(scene.root());
    // The icon is set before the title here, the other way round from the short title, so a change
    // of title has to move an icon already in place.
    wideTitle.setIcon("popup_icon_error");
    wideTitle.setTitle("A very long title that reaches far across the board");
    const double x = wideTitle.iconNode()->position().x;
    EXPECT_LE(x, c.getPoint(kIcon).x);
    EXPECT_GE(x, iconWidth) << "the icon's centre stays one icon width from the board's edge";

    wideTitle.setIcon("");
    EXPECT_FALSE(wideTitle.iconNode()->visible());
    EXPECT_EQ(wideTitle.iconNode()->getTextureCount(), 0);
}

TEST(PopupView, AnEqualTitleOrTextLaysOutOnce) {
    PopupScene scene;
    CountingPopup popup(scene.root());
    popup.setTitle("Error");
    popup.setTitle("Error");
    popup.setText("Gone");
    popup.setText("Gone");
    // Four calls give two layouts, one for the title and one for the text; repeating an equal
    // value adds none.
    EXPECT_EQ(popup.layouts, 2);
}

enum class Chosen { None, Ok, Cancel };

TEST(PopupView, AButtonCountsOnlyWhenTheTouchStartsAndEndsOnIt) {
    PopupScene scene;
    const CGPoint outside{20, 20};
    struct Case {
        const char* what;
        bool closesOnOutsideTouch;
        int heldFingers;
        // Indices into `points` below, where the touch begins and where it ends.
        int from, to; // 0 OK, 1 Cancel, 2 outside the board, 3 on the board's text
        Chosen expected;
    };
    // A touch that wanders on or off a button chooses nothing. An outside touch that closes the
    // popup counts as Cancel and runs the cancel block, but not while another finger is down.
    const Case cases[] = {
        {"OK", false, 0, 0, 0, Chosen::Ok},
        {"Cancel", false, 0, 1, 1, Chosen::Cancel},
        {"from OK to outside", false, 0, 0, 2, Chosen::None},
        {"from outside onto OK", false, 0, 2, 0, Chosen::None},
        {"outside, closing on outside touches", true, 0, 2, 2, Chosen::Cancel},
        {"outside with a second finger down", true, 1, 2, 2, Chosen::None},
        {"outside, not closing on outside touches", false, 0, 2, 2, Chosen::None},
        {"on the board", true, 0, 3, 3, Chosen::None},
    };
    for (const Case& c : cases) {
        auto popup = std::make_shared<PopupView>(scene.root());
        popup->setHasCancelBtn(true);
        popup->setText("Replace the file?");
        popup->setClosesOnOutsideTouch(c.closesOnOutsideTouch);
        std::atomic<int> oks{0}, cancels{0};
        popup->setOkBlock([&] { ++oks; });
        popup->setCancelBlock([&] { ++cancels; });
        // Made anew for each case, so the count below covers this popup alone.
        test::NoticeRecorder notices({"closePopupOnTop"});
        const CGPoint points[] = {PopupScene::centreOf(popup->btnOk()),
                                  PopupScene::centreOf(popup->btnCancel()), outside,
                                  PopupScene::centreOf(popup->bg())};
        scene.tap(*popup, points[c.from], points[c.to], c.heldFingers);
        if (c.expected == Chosen::None) {
            // With nothing expected there is no condition to poll for, so the queue gets time to
            // deliver a wrong block or notice before the counts are read.
            test::settle();
        } else {
            ASSERT_TRUE(test::waitFor([&] { return oks + cancels > 0; })) << c.what;
        }
        EXPECT_EQ(oks.load(), c.expected == Chosen::Ok ? 1 : 0) << c.what;
        EXPECT_EQ(cancels.load(), c.expected == Chosen::Cancel ? 1 : 0) << c.what;
        // Either choice closes the popup with a single notice, and a touch that chooses nothing
        // must not close it.
        EXPECT_EQ(notices.count("closePopupOnTop"), c.expected == Chosen::None ? 0u : 1u) << c.what;
    }
}

TEST(PopupView, EachBlockRunsOnceOnTheMainQueueAfterItsTouchAndASecondPressDoesNothing) {
    PopupScene scene;
    auto popup = std::make_shared<PopupView>(scene.root());
    popup->setHasCancelBtn(true);
    std::atomic<int> oks{0}, cancels{0};
    std::atomic<bool> onMain{false};
    popup->setOkBlock([&] {
        // Stored before the count goes up, so that whoever sees `oks` at 1 also sees the right
        // thread.
        onMain = platform::isMainThread();
        ++oks;
    });
    popup->setCancelBlock([&] { ++cancels; });
    test::NoticeRecorder notices({"closePopupOnTop"});
    popup->setVisible(true);
    scene.tap(*popup, PopupScene::centreOf(popup->btnOk()), PopupScene::centreOf(popup->btnOk()));
    EXPECT_EQ(oks.load(), 0) << "the block ran inside the touch";
    // These further presses arrive before the first block has run. The popup must already be
    // closing from the first touch, not only from the moment its block runs.
    scene.tap(*popup, PopupScene::centreOf(popup->btnOk()), PopupScene::centreOf(popup->btnOk()));
    scene.tap(*popup, PopupScene::centreOf(popup->btnCancel()), PopupScene::centreOf(popup->btnCancel()));
    popup->cancelBtnTouched();
    ASSERT_TRUE(test::waitFor([&] { return oks == 1; }));
    // Waiting for the first block is not enough: a second one queued by the later presses would
    // run only now.
    test::settle();
    EXPECT_EQ(oks.load(), 1);
    EXPECT_EQ(cancels.load(), 0);
    EXPECT_TRUE(onMain.load()) << "the block ran off the main thread, which owns the views";
    EXPECT_EQ(notices.count("closePopupOnTop"), 1u);

    // Shown again, the popup takes a press once more.
    popup->setVisible(false);
    // Showing clears the closing state. Without that, a popup used twice would ignore its buttons
    // the second time.
    popup->setVisible(true);
    EXPECT_FALSE(popup->closing());
    popup->cancelBtnTouched();
    ASSERT_TRUE(test::waitFor([&] { return cancels == 1; }));
}

TEST(PopupView, ShowingFadesAndScalesInAndHidingFadesOut) {
    PopupScene scene;
    PopupView popup(scene.root());
    EXPECT_FALSE(popup.rootGroup()->visible());
    popup.setVisible(true);
    EXPECT_TRUE(popup.rootGroup()->visible());
    EXPECT_TRUE(popup.screenCover()->visible());
    // Two animations on two nodes: the whole group fades, cover included, while only the board
    // scales.
    EXPECT_TRUE(popup.rootGroup()->isAnimationTypeActive(PWAnimation::kFade));
    EXPECT_TRUE(popup.groupPopup()->isAnimationTypeActive(PWAnimation::kScale));
    popup.setVisible(false);
    // The group must stay visible while it fades, or there would be nothing left to see fading.
    EXPECT_TRUE(popup.rootGroup()->visible()) << "the fade hides the group when it ends";
    EXPECT_TRUE(popup.rootGroup()->isAnimationTypeActive(PWAnimation::kFade));

    PopupView plain(scene.root());
    // With the animations off, showing and hiding take full effect inside the call, so the results
    // can be read at once.
    plain.setDimScreen(false);
    plain.setAnimateFadeIn(false);
    plain.setAnimateFadeOut(false);
    plain.setAnimateScaling(false);
    plain.setVisible(true);
    EXPECT_FLOAT_EQ(plain.rootGroup()->getAlpha(), 1.0f);
    EXPECT_FALSE(plain.screenCover()->visible());
    EXPECT_FALSE(plain.groupPopup()->isAnimationTypeActive(PWAnimation::kScale));
    plain.setVisible(false);
    EXPECT_FALSE(plain.rootGroup()->visible());
}

TEST(PopupView, AnIconOnItsWayToAPopupClosedMeanwhileGoesWithItsTextureManager) {
    constexpr const char* kIconName = "popup_icon_warning";
    PopupScene scene;
    PWTextureManager& textures = scene.root().textureManager();
    // The name must not be loaded yet, or the steps below would not show this popup's own load.
    ASSERT_EQ(textures.getTextureNamed(kIconName), nullptr);
    auto popup = std::make_unique<PopupView>(scene.root());
    // Set off the main thread: loaded on a global queue, attached on the main queue, which
    // does not turn here.
    std::thread([&] { popup->setIcon(kIconName); }).join();
    ASSERT_TRUE(test::waitFor([&] { return platform::globalQueuesIdleForTesting(); }))
        << "the icon was not loaded";
    // A weak pointer watches the texture without becoming one of its owners, which would spoil the
    // check below.
    const std::weak_ptr<PWTexture> icon = textures.getTextureNamed(kIconName);
    ASSERT_FALSE(icon.expired());
    // The attachment is still waiting on the main queue at this point, so it outlives the popup it
    // was meant for.
    popup.reset();
    // As a scene's manager does when it goes: the texture must go with it, before the render
    // thread it unloads on.
    textures.removeTextureNamed(kIconName);
    EXPECT_TRUE(icon.expired()) << "the queued attachment keeps the icon of the closed popup";
    platform::RunLoop::main().drain(); // the attachment finds the popup gone
}

TEST(PopupView, BuiltOnAJobsThreadItsNodesChangeOnTheMainThreadOnlyOnceShown) {
    PopupScene scene;
    std::shared_ptr<PopupView> popup;
    // As an error after a background job: built and filled on the job's thread, which may still
    // be at it while the main thread turns.
    std::thread([&] {
        popup = std::make_shared<PopupView>(scene.root());
        popup->setAnimateFadeIn(false);
        popup->setTitle("Saving Failed");
    }).join();
    platform::RunLoop::main().drain();
    EXPECT_EQ(popup->titleLabel()->getText(), "") << "the main thread changed the popup while its builder held it";
    // Showing on the main thread carries out the steps that have waited since the popup was built.
    popup->setVisible(true);
    EXPECT_EQ(popup->titleLabel()->getText(), "Saving Failed");
    popup->setVisible(false);
    // One let go of before it was shown: the steps that were to wait go with it (no leak).
    std::thread([&] {
        popup = std::make_shared<PopupView>(scene.root());
        popup->setTitle("Never Shown");
    }).join();
    // The last owner lets go while steps still wait. A step holding the popup strongly would keep
    // both alive, and the drain below must find nothing that touches the popup.
    popup.reset();
    platform::RunLoop::main().drain();
}

} // namespace
} // namespace tonaro
