// What the popups look like: a question, a list popup and a button matrix with its arrow,
// each compared with a small stored image.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Popup/PopupBtnMatrixView.h"
#include "View/Popup/PopupListView.h"
#include "View/Popup/PopupQuantizeView.h"
#include "View/Popup/PopupSnapView.h"
#include "View/Popup/PopupTransposeView.h"
#include "View/Popup/PopupView.h"
#include "Model/Project/Project.h"
#include "Model/Project/QuantParams.h"
#include "platform/Image.h"
#include "platform/RunLoop.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Popup/PopupTestSupport.h"

namespace tonaro {
namespace {

using platform::CGRect;
using test::drawn;
using test::grown;
using test::PopupScene;

// Each drawing case passes this to matchesGolden, so a change here makes all the comparisons
// looser or stricter at once.
constexpr int kGoldenTolerance = 12;

TEST(PopupDrawing, AQuestionWithIconAndTwoButtons) {
    PopupScene scene;
    // Without a layer there is nothing to draw into, so the case stops here.
    ASSERT_TRUE(scene.rig.attachLayer());
    // Comes before the popup is built, so the constants are in place, with this scene's texture
    // manager, for whatever the popup reads from them.
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &scene.root().textureManager());
    PopupView popup(scene.root());
    // Only Cancel is asked for; the picture counts on OK being there without a call.
    popup.setHasCancelBtn(true);
    popup.setIcon("popup_icon_warning");
    popup.setTitle("Replace file?");
    popup.setText("A file named Loop.wav is already in the song's folder.");
    // The frame is absolute and read after the texts are set, and the extra 4 keep the popup's
    // edges inside the picture.
    const platform::Image image = drawn(scene, popup, grown(popup.groupPopup()->getAbsoluteFrame(), 4));
    EXPECT_TRUE(test::matchesGolden(image, "popup_question.png", kGoldenTolerance));
}

// The scrollbar handle shows only when the rows overflow the list, so fewer rows or a taller frame
// could take it out of the picture.
TEST(PopupDrawing, AListPopupWithItsCoversAndScrollbar) {
    PopupScene scene;
    ASSERT_TRUE(scene.rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &scene.root().textureManager());
    PopupListView popup(scene.root());
    popup.setTitle("Inputs");
    popup.setAddRowsBlock([](PWList& list) {
        for (int i = 1; i <= 14; ++i) {
            auto row = std::make_shared<PWListRow>();
            row->setData({"Input " + std::to_string(i)});
            row->setSortData({0});
            // Counting starts at 1, so the marked row is "Input 3", the third one added.
            row->setSelected(i == 3);
            list.addRow(row);
        }
    });
    popup.setFrame({{40, 40}, {300, 360}});
    const platform::Image image = drawn(scene, popup, popup.rootGroup()->getAbsoluteFrame());
    EXPECT_TRUE(test::matchesGolden(image, "popup_list.png", kGoldenTolerance));
}

TEST(PopupDrawing, AButtonMatrixWithItsArrow) {
    PopupScene scene;
    ASSERT_TRUE(scene.rig.attachLayer());
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &scene.root().textureManager());
    PopupBtnMatrixView popup(scene.root());
    popup.setHasOkBtn(false);
    popup.setButtonSize({88, 36});
    popup.setLastButtonSpansColumns(true);
    // With the last button spanning the columns, 9 buttons in 4 columns make three rows: 8 buttons
    // in two rows and the ninth alone across the third.
    popup.setButtonCount(9, 4);
    // Index 8 is the ninth button. The title comes after the count, because an index without a
    // button is ignored.
    popup.setButton(8, "ALL");
    popup.setGetBtnStateBlock([](uint16_t i) { return i == 2 ? 1 : 0; });
    popup.setAnchor({60, 200});
    // The arrow sticks out of the popup, so the margin is 24 here and not 4.
    const platform::Image image = drawn(scene, popup, grown(popup.rootGroup()->getAbsoluteFrame(), 24));
    EXPECT_TRUE(test::matchesGolden(image, "popup_matrix.png", kGoldenTolerance));
}

/** The tool popups hang under the tool bar with their arrow up at the button at x 300. */
constexpr double kToolButtonX = 300;

TEST(PopupDrawing, TheQuantizePopupWithItsControls) {
    PopupScene scene;
    ASSERT_TRUE(scene.rig.attachLayer());
    // Starts from the shared project's values and replaces five of them before the popup is built
    // on that project.
    QuantParams q = Project::sharedInstance().quantization();
    q.grid = 8;
    q.tuplet = 3;
    q.ends = true;
    q.autoQ = false;
    q.swing = 0.4f;
    Project::sharedInstance().setQuantization(q);
    auto popup = std::make_shared<PopupQuantizeView>(Project::sharedInstance(), scene.root());
    popup->setX(kToolButtonX);
    // The crop is taken after setX, so it follows the popup to its place under the tool button.
    const platform::Image image = drawn(scene, *popup, grown(popup->groupPopup()->getAbsoluteFrame(), 24));
    EXPECT_TRUE(test::matchesGolden(image, "popup_quantize.png", kGoldenTolerance));
}

TEST(PopupDrawing, TheSnapPopupWithTheEighthLit) {
    PopupScene scene;
    ASSERT_TRUE(scene.rig.attachLayer());
    // Both snap values are written, so the lit button does not depend on what another case left in
    // the shared project.
    Project::sharedInstance().setSnapTicks(24);
    Project::sharedInstance().setSnapTuplet(1);
    auto popup = std::make_shared<PopupSnapView>(Project::sharedInstance(), scene.root());
    popup->setX(kToolButtonX);
    const platform::Image image = drawn(scene, *popup, grown(popup->groupPopup()->getAbsoluteFrame(), 24));
    EXPECT_TRUE(test::matchesGolden(image, "popup_snap.png", kGoldenTolerance));
}

TEST(PopupDrawing, TheTransposePopupWithItsSlidersAndOk) {
    PopupScene scene;
    ASSERT_TRUE(scene.rig.attachLayer());
    auto popup = std::make_shared<PopupTransposeView>(Project::sharedInstance(), scene.root());
    popup->setApplyImmediately(false);
    // An x of 1,000,000 is far to the right of any slider. The case counts on the touch being held
    // at the slider's end and needs no slider width.
    popup->semitoneSliderTouchedAt({1e6, 0});
    popup->setX(kToolButtonX);
    const platform::Image image = drawn(scene, *popup, grown(popup->groupPopup()->getAbsoluteFrame(), 24));
    EXPECT_TRUE(test::matchesGolden(image, "popup_transpose.png", kGoldenTolerance));
}

} // namespace
} // namespace tonaro
