/*
 * Checks the arithmetic between key numbers and white or black key indices, the key names, the
 * notices of the setters and the keyboard's values in a saved project. The index functions are
 * static and need no state; the name and setter cases use a Keyboard of their own. The save and
 * load case works on the shared instance, which is the one a project file is written from and
 * loaded into.
 */
#include <gtest/gtest.h>

#include "Model/File/ProjectFileIO.h"
#include "Model/ViewModels/Keyboard.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

TEST(KeyboardModel, WhiteAndBlackIndexArithmetic) {
    struct Case {
        unsigned key, white, black;
    };
    // A black key has the white index of the key to its left: 61 gives 35, like 60. A white key
    // has the black index of the black key to its right, so 2 gives 1, the index of key 3. Keys 4
    // and 11 have no black key directly above and keep the one below: 4 gives 1, and 5 moves on to
    // 2.
    const Case cases[] = {
        {0, 0, 0},   {1, 0, 0},   {2, 1, 1},   {4, 2, 1},   {5, 3, 2},  {10, 5, 4}, {11, 6, 4},
        {12, 7, 5},  {13, 7, 5},  {59, 34, 24}, {60, 35, 25}, {61, 35, 25}, {84, 49, 35}, {85, 49, 35},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Keyboard::getWhiteKeyIndexOfKey(c.key), c.white) << "key " << c.key;
        EXPECT_EQ(Keyboard::getBlackKeyIndexOfKey(c.key), c.black) << "key " << c.key;
    }
    // An octave has 7 white and 5 black keys, so white index 35 is five octaves up, key 60, and
    // black index 25 is key 61.
    const std::pair<unsigned, unsigned> whiteKeys[] = {{0, 0}, {6, 11}, {7, 12}, {35, 60}, {49, 84}};
    for (const auto& [white, key] : whiteKeys)
        EXPECT_EQ(Keyboard::getKeyIndexOfWhiteKey(white), key) << "white index " << white;
    const std::pair<unsigned, unsigned> blackKeys[] = {{0, 1}, {4, 10}, {5, 13}, {25, 61}};
    for (const auto& [black, key] : blackKeys)
        EXPECT_EQ(Keyboard::getKeyIndexOfBlackKey(black), key) << "black index " << black;
    // The keyboard's positions 0..84 hold 50 white keys.
    unsigned whites = 0;
    // Seven full octaves give 49 white keys, and position 84 adds the C on top.
    for (uint8_t p = 0; p < Keyboard::kKeyCount; ++p)
        whites += Keyboard::sharedInstance().isKeyWhite(p);
    EXPECT_EQ(whites, 50u);
}

// The whole part is converted and the fraction added again; a negative key gives 0. The two
// directions aren't inverse on black keys: 61.5 becomes 35.5, which leads back to 60.5, on the
// white key.
TEST(KeyboardModel, FloatFormsCarryTheFractionAcross) {
    EXPECT_FLOAT_EQ(Keyboard::getWhiteKeyIndexOfFloatKey(-0.5f), 0);
    EXPECT_FLOAT_EQ(Keyboard::getWhiteKeyIndexOfFloatKey(61.5f), 35.5f); // inside a black key
    EXPECT_FLOAT_EQ(Keyboard::getWhiteKeyIndexOfFloatKey(62.25f), 36.25f);
    EXPECT_FLOAT_EQ(Keyboard::getKeyIndexOfWhiteFloatKey(35.5f), 60.5f);
    EXPECT_FLOAT_EQ(Keyboard::getKeyIndexOfWhiteFloatKey(7.0f), 12.0f);
}

TEST(KeyboardModel, KeyNamesWithAndWithoutGermanNames) {
    struct Case {
        int32_t key;
        const char* english;
        const char* german;
    };
    // The octave is the key divided by 12, rounded down, minus 2: 60 gives 5 - 2 = 3. Key -1 still
    // has a note name, while -13 yields the octave number alone. In German naming A# becomes B and
    // B becomes H.
    const Case cases[] = {
        {0, "C-2", "C-2"}, {24, "C0", "C0"},   {58, "A#2", "B2"},  {59, "B2", "H2"}, {60, "C3", "C3"},
        {22, "A#-1", "B-1"}, {127, "G8", "G8"}, {-1, "B-3", "H-3"}, {-13, "-4", "-4"},
    };
    Keyboard keyboard;
    for (const Case& c : cases) {
        keyboard.setKeylabelsGerman(false);
        EXPECT_EQ(keyboard.getStringForKey(c.key), c.english) << "key " << c.key;
        keyboard.setKeylabelsGerman(true);
        EXPECT_EQ(keyboard.getStringForKey(c.key), c.german) << "key " << c.key;
    }
}

TEST(KeyboardModel, KeyClassesAndWhiteBeyondTheMidiRange) {
    Keyboard keyboard;
    EXPECT_TRUE(keyboard.isKeyWhite(60));
    EXPECT_FALSE(keyboard.isKeyWhite(61));
    // Key 200 lies 8 above a C, where the octave pattern has a black key, so the answer comes from
    // the range and not from the pattern.
    EXPECT_TRUE(keyboard.isKeyWhite(200));
    EXPECT_TRUE(Keyboard::isKeyC(36) && !Keyboard::isKeyC(37));
    EXPECT_TRUE(Keyboard::isKeyCorF(41) && Keyboard::isKeyCorF(48) && !Keyboard::isKeyCorF(43));
    EXPECT_TRUE(Keyboard::isKeyEorB(40) && Keyboard::isKeyEorB(47) && !Keyboard::isKeyEorB(45));
}

TEST(KeyboardModel, TouchSettersPostOnlyOnAChange) {
    Keyboard keyboard;
    EXPECT_FALSE(keyboard.velocityEnabled());
    EXPECT_FALSE(keyboard.touchBetweenBlackKeys());
    testing::NoticeCounter changed("settingChanged");
    // Both settings are already false, so these calls change nothing and must stay silent. Of the
    // three calls further down, the last repeats a value, which leaves two notices.
    keyboard.setVelocityEnabled(false);
    keyboard.setTouchBetweenBlackKeys(false);
    EXPECT_EQ(changed.count(), 0);
    keyboard.setVelocityEnabled(true);
    keyboard.setTouchBetweenBlackKeys(true);
    keyboard.setTouchBetweenBlackKeys(true);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.onTestThread(), 2);
}

class KeyboardChunkTest : public ::testing::Test, public testing::ProjectFileFixture {};

TEST_F(KeyboardChunkTest, StoredValuesAreClampedOnLoadAndVelocityIsNotRestored) {
    Keyboard& keyboard = Keyboard::sharedInstance();
    keyboard.setNumRows(7);
    keyboard.setLowerRowLeftKey(3);
    keyboard.setLowerRowRightKey(99);
    keyboard.setShowAllKeylabels(true);
    keyboard.setVelocityEnabled(true);
    keyboard.setTransposition(-100);
    const auto path = projectFile("Keys.tqp");
    ASSERT_TRUE(io.writeProjectToFile(path));

    // Values unlike both the stored and the expected ones, so a match after loading must come from
    // the file. Velocity is the exception: it was true when saved and has to be false after the
    // load.
    keyboard.setNumRows(1);
    keyboard.setLowerRowLeftKey(50);
    keyboard.setLowerRowRightKey(64);
    keyboard.setShowAllKeylabels(false);
    keyboard.setVelocityEnabled(false);
    keyboard.setTransposition(0);
    testing::NoticeCounter applied("applyKeyboardViewParams");
    ASSERT_TRUE(io.loadProjectFromFile(path)) << io.lastLoadError();
    // 7 rows come back as 2, and a transposition of -100 as -48.
    EXPECT_EQ(keyboard.numRows(), 2);
    EXPECT_EQ(keyboard.lowerRowLeftKey(), 3);
    EXPECT_EQ(keyboard.lowerRowRightKey(), 99);
    EXPECT_TRUE(keyboard.showAllKeylabels());
    EXPECT_EQ(keyboard.transposition(), -48);
    EXPECT_FALSE(keyboard.velocityEnabled());
    EXPECT_EQ(applied.count(), 1);

    // The second round takes the opposite limits: 0 rows become 1, and 100 becomes 48.
    keyboard.setNumRows(0);
    keyboard.setTransposition(100);
    ASSERT_TRUE(io.writeProjectToFile(path));
    ASSERT_TRUE(io.loadProjectFromFile(path)) << io.lastLoadError();
    EXPECT_EQ(keyboard.numRows(), 1);
    EXPECT_EQ(keyboard.transposition(), 48);
}

} // namespace
} // namespace tonaro
