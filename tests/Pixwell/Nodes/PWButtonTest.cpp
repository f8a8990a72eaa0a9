/*
 * Checks button styles, the label a button creates for its font, temporary state overrides and the
 * off-screen test. A style collects boards, colours and shifts state by state, and a node group
 * applies it when it creates a button. The button places its icon and label in updateVBO(), so
 * tests call that before they read positions.
 */
#include "Pixwell/Nodes/PWButton.h"

#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWButtonStyle.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "WidgetTestSupport.h"

namespace tonaro {
namespace {

class Button : public ::testing::Test {
protected:
    testing::TempHome home;
    test::NodeRig rig;
    // Font and textures depend on the home and the rig above, so these members must stay below
    // them.
    std::shared_ptr<PWFont> font = test::glyphFont(home, rig.thread);
    std::shared_ptr<PWTexture> board = test::solidTexture(rig.manager, "board", 4, 4, 0x808080);
    std::shared_ptr<PWTexture> icon = test::solidTexture(rig.manager, "icon", 4, 4, 0xFFFFFF);
};

TEST_F(Button, AStyleBoardFillsTheStatesBeforeItAndMissingColoursAreWhite) {
    PWButtonStyle style;
    const PWColor red = PWColor::colorWithHex(0xFF0000);
    style.addStateWithBoard(nullptr, std::nullopt, {1, 1}, std::nullopt, {2, 2}, red);
    // Without a board the colours and shifts are still recorded, but the list of boards stays
    // empty until a state brings one, which then also serves the earlier states.
    style.addStateWithBoard(nullptr, red, {1, 1}, std::nullopt, {2, 2}, std::nullopt);
    EXPECT_TRUE(style.boards().empty());
    style.addStateWithBoard(board, std::nullopt, {3, 3}, std::nullopt, {4, 4}, std::nullopt);
    ASSERT_EQ(style.boards().size(), 3u);
    for (const auto& b : style.boards())
        EXPECT_EQ(b, board);
    EXPECT_TRUE(style.boardColors()[0].isWhite());
    EXPECT_EQ(style.boardColors()[1], red);
    EXPECT_TRUE(style.boardColors()[2].isWhite());
    EXPECT_EQ(style.labelColors()[0], red);

    style.duplicateState();
    EXPECT_EQ(style.boards().size(), 4u);
    ASSERT_EQ(style.iconShifts().size(), 4u);
    // The copy is taken from the last state, the one with shifts of 3 and 4, not from the first.
    EXPECT_EQ(style.iconShifts()[3], (platform::CGPoint{3, 3}));
    EXPECT_EQ(style.labelShifts()[3], (platform::CGPoint{4, 4}));
}

TEST_F(Button, TheStyleReachesTheButtonAndItsLabel) {
    PWButtonStyle style;
    style.setSize({100, 40});
    style.setIconSize({15, 15});
    style.setFont(font);
    style.setLabelAlignment(4);
    style.addStateWithBoard(board, std::nullopt, {20, 20}, std::nullopt, {0, 10}, std::nullopt);
    PWNodeGroup group(&rig.manager);
    // The name is the one under which the fixture created its icon texture. The group's button is
    // used only while the group lives.
    PWButton* button = group.addButtonAtZ(3, &style, "icon");
    EXPECT_EQ(button->z(), 3);
    EXPECT_EQ(button->alignment(), 0);
    EXPECT_EQ(button->getTextureCount(), 3) << "the icon for every state";
    EXPECT_EQ(button->size(), (platform::CGSize{100, 40}));
    ASSERT_NE(button->label(), nullptr);
    EXPECT_EQ(button->label()->alignment(), 4);
    EXPECT_EQ(button->label()->textAlignment(), PWLabel::kCentre);
    EXPECT_EQ(button->label()->size(), (platform::CGSize{100, 10}));
    button->setText("OK");
    button->updateVBO();
    EXPECT_EQ(button->label()->position(), (platform::CGPoint{50, 10})) << "centred across the width";
    // The icon is centred on its shift of 20: half of 15 is 7.5, rounded to 8, and 20 - 8 = 12.
    EXPECT_EQ(button->iconRect(), (platform::CGRect{{12, 12}, {15, 15}})) << "7.5 rounds to 8";
    EXPECT_TRUE(button->currentBoardColor()->isWhite());
}

TEST_F(Button, TheFirstFontGivesALabelAlignedLeftWhateverTheStoredAlignment) {
    PWButton button(&rig.manager);
    EXPECT_EQ(button.labelAlignment(), 1);
    EXPECT_EQ(button.getText(), "") << "no label yet";
    button.setFont(font);
    // The stored alignment of 1 is not passed on when the label is created; it takes a later
    // setLabelAlignment() to change the label.
    EXPECT_EQ(button.label()->alignment(), 0);
    EXPECT_EQ(button.label()->textAlignment(), PWLabel::kLeft);
    struct Row {
        int32_t code;
        int32_t text;
    };
    // For codes 0 to 8 in this table the text alignment equals the remainder by 3, so 5 gives 2
    // and 7 gives 1. Code 9 is the exception and gives 1, not 0.
    for (const Row row : {Row{0, 0}, Row{3, 0}, Row{7, 1}, Row{5, 2}, Row{8, 2}, Row{9, 1}}) {
        button.setLabelAlignment(row.code);
        EXPECT_EQ(button.label()->textAlignment(), row.text) << row.code;
    }
}

TEST_F(Button, StatesAreNotLimitedToTheTexturesAndAStateSetDuringAnOverrideWinsAfterIt) {
    PWButton button(&rig.manager);
    button.setState(5);
    EXPECT_EQ(button.state(), 5) << "no icon textures, yet the state is taken";
    button.setState(0);
    button.overrideState(2, 0.3);
    EXPECT_EQ(button.state(), 2);
    button.setState(1);
    EXPECT_EQ(button.state(), 2) << "only the state to return to changes";
    // The override ends by itself without a call from the test, and a negative overridenState()
    // tells that it is over.
    ASSERT_TRUE(test::waitFor([&] { return button.overridenState() < 0; }));
    EXPECT_EQ(button.state(), 1);
}

TEST_F(Button, ALabelWiderThanTheButtonKeepsItOnScreen) {
    PWButton button(&rig.manager);
    button.setSize({40, 20});
    button.setFont(font);
    button.setText("ABCDEFGHIJKLMNOPQRST"); // 200 pixels
    button.setPosition({-100, 10});
    button.updateVBO();
    EXPECT_EQ(button.getFrameIncludingText().size.width, 220) << "label at x 20 (centred shift) plus 200";
    button.updateIsOffScreen();
    // The button alone would cover x -100 to -60 and be out of sight, but its text runs from -80
    // to 120. At -300 the text ends at -80, so nothing is left on screen.
    EXPECT_FALSE(button.offScreen()) << "the text reaches x 120";
    button.setPosition({-300, 10});
    button.updateIsOffScreen();
    EXPECT_TRUE(button.offScreen());
}

} // namespace
} // namespace tonaro
