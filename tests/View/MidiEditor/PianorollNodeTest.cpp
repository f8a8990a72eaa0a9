#include "View/MidiEditor/PianorollNode.h"

#include <gtest/gtest.h>

#include <memory>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Texturing/PWFont.h"
#include "tests/Pixwell/Nodes/NodeTestSupport.h"
#include "tests/View/MidiEditor/EditorNodeTestSupport.h"

namespace tonaro {
namespace {

using test::Box;
using test::boxAt;
using test::boxCount;

/** A keyboard 100 pixels wide and 120 high showing one octave: a semitone is 10 pixels, the
    white-key gap 1, black keys 60 pixels wide. */
class Keyboard : public ::testing::Test {
protected:
    Keyboard() {
        node.setSize({100, 120});
        font->setSize(20);
    }
    void rebuild() {
        node.frame();
        rig.thread.runBlock([&] { node.updateFrame(); }); // the render thread's pre-render, under the GL lock
    }

    test::NodeRig rig;
    std::shared_ptr<PWFont> font = std::make_shared<PWFont>(PWFont::kSystem, &rig.thread);
    PianorollNode node{&rig.manager};
};

TEST_F(Keyboard, OneOctaveOfWhiteKeysWithGapsThenTheBlackKeysOverThem) {
    rebuild();
    const Box keys[] = {{0, 0.5f, 100, 14.5f},   {0, 15.5f, 100, 34.5f},  {0, 35.5f, 100, 49.5f},
                        {0, 50.5f, 100, 64.5f},  {0, 65.5f, 100, 84.5f},  {0, 85.5f, 100, 104.5f},
                        {0, 105.5f, 100, 119.5f}, {0, 10, 60, 20},        {0, 30, 60, 40},
                        {0, 60, 60, 70},         {0, 80, 60, 90},         {0, 100, 60, 110}};
    ASSERT_EQ(boxCount(node.pianorollVBO()), std::size(keys));
    for (uint32_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(boxAt(node.pianorollVBO(), i), keys[i]) << i;
}

TEST_F(Keyboard, KeysAreCutAtTheEdgesAndTheWindowMayStartBelowKeyZero) {
    struct Case {
        float keyStart;
        Box first, last;
    };
    const Case cases[] = {
        {-6, {0, 60.5f, 100, 74.5f}, {0, 120, 60, 120}},     // nothing below key 0; F sharp at the top edge
        {0.5f, {0, 0, 100, 9.5f}, {0, 115.5f, 100, 120}},    // C cut at the bottom, the next C at the top
        {2, {0, 0, 100, 14.5f}, {0, 110, 60, 120}},          // C lies below the bottom: D comes first
    };
    for (const Case& c : cases) {
        node.setKeyStart(c.keyStart);
        rebuild();
        const uint32_t n = boxCount(node.pianorollVBO());
        ASSERT_GT(n, 0u) << c.keyStart;
        EXPECT_EQ(boxAt(node.pianorollVBO(), 0), c.first) << c.keyStart;
        EXPECT_EQ(boxAt(node.pianorollVBO(), n - 1), c.last) << c.keyStart;
        for (uint32_t i = 0; i < n; ++i) {
            const Box b = boxAt(node.pianorollVBO(), i);
            EXPECT_TRUE(b.bottom >= 0 && b.top <= 120) << c.keyStart << " box " << i;
        }
    }
}

TEST_F(Keyboard, OctaveLabelsSitAtTheirCAndShrinkWhenRowsGetLow) {
    node.setLabelFont(font);
    node.setLabelPos({-6, 3});
    node.setKeyStart(-6);
    rebuild();
    const PWLabel& c2 = *node.keyLabel(0);
    EXPECT_EQ(c2.getText(), "C-2");
    EXPECT_TRUE(c2.visible());
    EXPECT_EQ(c2.position(), (platform::CGPoint{94, 63}));
    EXPECT_FLOAT_EQ(float(c2.scale().height), 0.85f); // 1.7 x 10 of a 20-pixel font
    EXPECT_FALSE(node.keyLabel(1)->visible());
    EXPECT_EQ(node.keyLabel(10)->getText(), "C8");

    node.setKeyStart(0);
    node.setKeyRange(6); // rows of 20: full height
    rebuild();
    EXPECT_FLOAT_EQ(float(node.keyLabel(0)->scale().height), 1.0f);
}

TEST_F(Keyboard, PressedKeysTakeTheirColourAndKey127StaysUp) {
    node.setWhiteKeyOnColor(PWColor::colorWithHex(0xDAE2EA));
    node.setBlackKeyOnColor(PWColor::colorWithHex(0x2B2F32));
    node.setKeyStart(60);
    node.setKey(60, true);
    node.setKey(61, true);
    rebuild();
    EXPECT_EQ(test::colorAt(node.pianorollVBO(), 0), (NoteRgba{0xDA, 0xE2, 0xEA, 255}));  // C
    EXPECT_EQ(test::colorAt(node.pianorollVBO(), 4), (NoteRgba{255, 255, 255, 255}));     // D, up
    EXPECT_EQ(test::colorAt(node.pianorollVBO(), 7 * 4), (NoteRgba{0x2B, 0x2F, 0x32, 255})); // C#

    node.setKey(127, true);
    EXPECT_FALSE(node.frameChanged());
    EXPECT_FALSE(node.keyDown(127));
    node.setAllKeysUp();
    EXPECT_TRUE(node.frameChanged());
    EXPECT_FALSE(node.keyDown(60));

    rebuild();
    node.setWhiteKeyOffColor(PWColor::colorWithHex(0x112233)); // shows at the next mark only
    EXPECT_FALSE(node.frameChanged());
    EXPECT_EQ(test::colorAt(node.pianorollVBO(), 4), (NoteRgba{255, 255, 255, 255}));
    node.setKeyStart(60.5f);
    rebuild();
    EXPECT_EQ(test::colorAt(node.pianorollVBO(), 4), (NoteRgba{0x11, 0x22, 0x33, 255}));
}

TEST_F(Keyboard, TouchesLeftOfTheBlackKeysEdgeFindBlackKeysRightOfItWhiteOnes) {
    struct Case {
        float keyStart;
        double x, y;
        uint8_t key;
    };
    const Case cases[] = {
        {0, 30, 14, 1},      // C sharp
        {0, 80, 14, 2},      // D beside it
        {0, 80, 10, 0},      // on the row's lower edge: the C below
        {0, 30, 43, 6},      // E's row at the black strip: F sharp
        {0, 80, 43, 4},      // E
        {0, 80, 3, 0},       // C
        {0, 30, 115, 13},    // B's row at the black strip: C sharp above
        {120, 80, 119, 127}, // beyond the top key
        {-5, 80, 0, 0},      // below key 0
    };
    for (const Case& c : cases) {
        node.setKeyStart(c.keyStart);
        EXPECT_EQ(int(node.getKeyFromPoint({c.x, c.y})), int(c.key)) << c.x << ", " << c.y;
    }
    EXPECT_FLOAT_EQ(node.convertPxToKeys(30), 3);
}

} // namespace
} // namespace tonaro
