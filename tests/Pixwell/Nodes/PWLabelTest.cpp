/*
 * Checks a text label from layout to pixels. The first group of tests sets texts on a label
 * without a scene and reads back the text as laid out, its measurements and its glyph quads; it
 * also covers the change to platform-drawn text and the locks taken while a font is made. The
 * LabelDrawing tests put labels into a running scene, wait for frames from the render thread and
 * compare single pixels, some of them after settings were changed while frames were drawn.
 */
#include "Pixwell/Nodes/PWLabel.h"

#include <gtest/gtest.h>

#include <cstring>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "WidgetTestSupport.h"
#include "platform/Image.h"
#include "tests/Pixwell/Rendering/BesideTheDrawing.h"
#include "tests/Pixwell/Texturing/PwtFixtures.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestOutputs.h"

namespace tonaro {
namespace {

using platform::CGSize;
using test::Bytes;

// Each test glyph is equally wide, 10 as "abc" measures 30, so label widths below can be read as
// numbers of characters.
constexpr float kCharWidth = test::kGlyphWidth;
using test::glyphFont;

/** The pixel at (x, y from the bottom) of a frame read top row first. */
std::array<int, 4> rgbaAt(const platform::Image& frame, int x, int y) {
    // Row 0 is the top of the image, so y 0 from the bottom is row height - 1.
    const uint8_t* p = frame.at(x, frame.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
}

class Label : public ::testing::Test {
protected:
    // The default height of 100 holds ten lines of 10, so height plays no part unless a test
    // passes a smaller one.
    std::unique_ptr<PWLabel> label(double width, double height = 100) {
        auto l = std::make_unique<PWLabel>(&rig.manager, font);
        l->setSize({width, height});
        return l;
    }
    /** y of the first vertex of glyph quad `quad`. */
    static float quadBottom(const PWLabel& l, size_t quad) {
        float y;
        const PWVBO& vbo = l.textVBO();
        // Four vertices make a quad, so quad 1 starts at vertex 4. The extra sizeof(float) steps
        // over x to reach y.
        std::memcpy(&y, vbo.data + 4 * quad * vbo.dataStructSize + vbo.dataStructOffsetP + sizeof(float),
                    sizeof y);
        return y;
    }

    // The order of these members matters: the font is built from the home directory and the rig's
    // thread, so both must be constructed before it and are destroyed after it.
    testing::TempHome home;
    test::NodeRig rig;
    std::shared_ptr<PWFont> font = glyphFont(home, rig.thread);
};

TEST_F(Label, AnEqualTextIsNotLaidOutAgainAndAnEmptyOneClears) {
    auto l = label(200);
    l->setText("abc");
    EXPECT_EQ(l->textWidth(), 30);
    EXPECT_EQ(l->textHeight(), 10);
    // A new spacing alone does not lay the text out, and setting the equal text returns early.
    // Going through the empty text makes the next "abc" count as a change.
    l->setCharSpacing(5);
    l->setText("abc");
    EXPECT_EQ(l->textWidth(), 30) << "no new layout";
    l->setText("");
    EXPECT_EQ(l->getText(), "");
    l->setText("abc");
    EXPECT_GT(l->textWidth(), 30) << "laid out again with the spacing";
}

TEST_F(Label, ASingleLineTooWideKeepsHeadAndTailAroundAnEllipsis) {
    auto l = label(100);
    l->setTrimming(true);
    // Nine characters, 90 wide, remain: four from the head, three dots and two from the tail. The
    // result has to stay below the label's 100. Without trimming the text keeps its full width and
    // runs past the label.
    l->setText("ABCDEFGHIJKLMNO"); // 150 wide
    EXPECT_EQ(l->getText(), "ABCD...NO");
    EXPECT_LT(l->textWidth(), 100);
    auto untrimmed = label(100);
    untrimmed->setText("ABCDEFGHIJKLMNO");
    EXPECT_EQ(untrimmed->getText(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(untrimmed->getFrameExact().size.width, 150) << "the exact frame covers the text";
}

TEST_F(Label, AutomaticBreaksAtSpacesOrWithHyphensInsideWords) {
    struct Row {
        const char* text;
        int fittingChars;
        const char* laid;
    };
    // A break at a space replaces the space. Inside a word a hyphen is added and must fit as well:
    // "sound-" fills all six characters, and the break is taken before the capital. A word too
    // long for several lines is cut into pieces of five without hyphens.
    const Row rows[] = {
        {"AAAA BBBB", 6, "AAAA\nBBBB"},
        {"Synthesizer", 8, "Synt-\nhesizer"},
        {"soundCheck", 6, "sound-\nCheck"},
        {"one two three four", 9, "one\ntwo\nthree\nfour"}, // a word fits while its end stays below the index
        {"Overlongword next", 6, "Overl\nongwo\nrd\nnext"},
    };
    for (const Row& row : rows) {
        auto l = label(row.fittingChars * kCharWidth);
        l->setMultiline(true);
        l->setAutoLineBreaks(true);
        l->setText(row.text);
        EXPECT_EQ(l->getText(), row.laid) << row.text;
        // The count covers lines, not breaks, so it is one more than the newlines.
        EXPECT_EQ(l->multilineCount(), std::count(row.laid, row.laid + std::strlen(row.laid), '\n') + 1);
    }
}

TEST_F(Label, TheBreakLimitStopsBreakingAndTrimsTheLastLine) {
    auto l = label(60);
    l->setMultiline(true);
    l->setAutoLineBreaks(true);
    l->setAutoLineBreakLimit(2);
    l->setText("AAAA BBBB CCCC");
    // A limit of 2 means two lines, so one break is made and the rest stays together on the second
    // line, 90 wide in a label of 60.
    EXPECT_EQ(l->getText(), "AAAA\nBBBB CCCC");
    l->setTrimming(true);
    // The trailing space makes this text differ from the one before; an equal text would not be
    // laid out again and the new trimming setting would not show.
    l->setText("AAAA BBBB CCCC ");
    EXPECT_EQ(l->getText(), "AAAA\nB...C ");
    ASSERT_EQ(l->multilineWidths().size(), 2u);
    // "B...C " is six characters, trailing space included, and fills the 60 exactly.
    EXPECT_EQ(l->multilineWidths()[1], 60);
}

TEST_F(Label, TrimmingVerticallyDropsLinesThatDoNotFitAndEndsWithAnEllipsis) {
    // Two lines would need 20, so only the first is kept. It has room for the dots: "AA..." is 50
    // wide in 100.
    auto l = label(100, 15); // one and a half lines
    l->setMultiline(true);
    l->setTrimVertically(true);
    l->setText("AA\nBB\nCC");
    EXPECT_EQ(l->getText(), "AA...");
    EXPECT_EQ(l->multilineCount(), 1);
    EXPECT_EQ(l->textHeight(), 10);
}

TEST_F(Label, LineSpacingMarksWidenTheGapAndAreNotDrawn) {
    struct Row {
        const char* text;
        float secondLineBottom;
    };
    // A mark is the section sign, a digit, a point, a digit and a space at the start of a line.
    // Its number multiplies the normal drop of 10: 2.0 puts the second line at -20 and 9.9 at -99.
    // A character is turned into a digit by subtracting '0', so 'x' gives 120 - 48 = 72.
    const Row rows[] = {
        {"A\nB", -10},
        {"A\n\u00A72.0 B", -20},
        {"A\n\u00A79.9 B", -99},
        {"A\n\u00A7x.0 B", -10}, // 'x' counts as 72: above 9.9, a normal gap
    };
    for (const Row& row : rows) {
        auto l = label(100);
        l->setMultiline(true);
        l->setText(row.text);
        l->updateVBO();
        ASSERT_EQ(l->textVBO().count, 8u) << row.text << ": two glyphs, the mark skipped";
        EXPECT_EQ(quadBottom(*l, 0), 0);
        EXPECT_EQ(quadBottom(*l, 1), row.secondLineBottom) << row.text;
    }
    auto marked = label(100);
    marked->setMultiline(true);
    marked->setText("A\n\u00A72.0 B");
    EXPECT_EQ(marked->textHeight(), 25) << "half a line more for the mark";
}

TEST_F(Label, ACharacterTheGlyphsLackSendsTheTextToThePlatformDrawing) {
    auto l = label(100, 20);
    // The accented letter is absent from the test glyphs, and one such character moves the whole
    // text to platform drawing, which fills a texture instead of glyph quads.
    l->setText("Caf\u00e9");
    EXPECT_TRUE(l->overrideFontTypeToNice());
    EXPECT_EQ(l->getText(), "Caf\u00e9");
    EXPECT_GT(l->textWidth(), 0);
    l->updateVBO(); // the test thread is the main thread: the text is drawn at once
    EXPECT_EQ(l->getTextureCount(), 1);
    EXPECT_GT(rig.manager.textureMemoryByteCount(), 0);
    // The switch is decided anew for each text: "Cafe" has its four glyphs and goes back to quads,
    // 4 * 4 = 16 vertices.
    l->setText("Cafe");
    EXPECT_FALSE(l->overrideFontTypeToNice());
    l->updateVBO();
    EXPECT_EQ(l->textVBO().count, 16u);
    l->unload();
    l->updateVBO();
    EXPECT_EQ(l->getTextureCount(), 0);
    EXPECT_EQ(rig.manager.textureMemoryByteCount(), 0) << "the text texture's bytes are given back";
}

TEST_F(Label, ASizeChangeLaysATrimmedTextOutAgain) {
    auto l = label(100);
    l->setTrimming(true);
    l->setText("ABCDEFGHIJKLMNO");
    // The label must still hold the full text after trimming, since the wider size brings back all
    // 15 characters, not the shortened form.
    l->setSize({200, 100});
    EXPECT_EQ(l->getText(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(l->textWidth(), 150);
}

TEST_F(Label, StripCharactersAreMeasuredAtTheLabelsHeight) {
    auto strip = std::make_shared<PWFont>(PWFont::kCharacterStrip, &rig.thread);
    auto texture = std::make_shared<PWTexture>(&rig.thread);
    texture->setContentSize({12, 4});
    strip->loadCharactersWithWidthsFromTexture({"A", "B"}, {5, 7}, texture);
    PWLabel l(&rig.manager, strip);
    l.setSize({100, 8}); // twice the strip's height
    l.setCharSpacing(1);
    l.setText("ABA");
    EXPECT_EQ(l.textAsciiValues(), (std::vector<uint8_t>{'A', 'B', 'A'}));
    // Widths and spacing are both given at the strip's own height of 4, so the label's 8 doubles
    // them: (5 + 1) + (7 + 1) + (5 + 1) = 20 becomes 40. The last character carries its spacing
    // too.
    EXPECT_EQ(l.textWidth(), (6 + 8 + 6) * 2);
    EXPECT_EQ(l.textHeight(), 8);
    EXPECT_EQ(l.textVBO().glDesignation, 0u) << "no glyph quads for a strip font";
}

// A label made without a font makes a system font for its first text, under its text lock, which
// the drawing takes under the GL lock.
TEST_F(Label, TheFontMadeForAFirstTextWaitsForNoGlLockUnderTheTextLock) {
    ASSERT_TRUE(rig.thread.openGlContext()) << "no GL driver";
    // No font is passed, so bare.font() is first set by the setText() call that runs beside the
    // drawing.
    PWLabel bare(&rig.manager);
    bare.setSize({100, 20});
    test::runBesideTheDrawing(
        rig.thread, {nullptr, [&] { bare.render(); }}, [&] { bare.setText("Take"); },
        "the label made its font under its text lock and waited there for the GL lock, which the drawing "
        "held while it waited for that lock");
    ASSERT_TRUE(bare.font());
    EXPECT_EQ(bare.font()->type(), PWFont::kSystem);
    EXPECT_EQ(bare.getText(), "Take");
    rig.thread.runBlock([&] { bare.updateVBO(); }); // as the render pass does, under the GL lock
    EXPECT_EQ(bare.getTextureCount(), 1) << "drawn by the platform font";
}

TEST(LabelDrawing, DrawsGlyphQuadsOverTheirShadow) {
    testing::TempHome home;
    test::SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    PWLabel* l = group->addLabelAtZ(1, glyphFont(home, rig.thread));
    // With alignment 0 the position is the lower left corner, so the glyphs cover x 10 to 30 and y
    // 10 to 20. The offset moves the shadow to x 13 to 33 and y 7 to 17, and (31, 8) lies in the
    // shadow alone.
    l->setAlignment(0);
    l->setTextAlignment(PWLabel::kLeft);
    l->setSize({40, 10});
    l->setPosition({10, 10});
    l->setColor(PWColor::colorWithR(1, 0, 0));
    l->setShadowEnabled(true);
    l->setShadowOffset({3, -3});
    l->setText("AB");
    rig.root.setRunning(true);
    // The first present proves that the scene draws at all; the two further ticks let a frame with
    // the finished label come through before it is read.
    ASSERT_TRUE(test::waitFor([&] { return rig.drawable.presentCount() >= 1; }));
    ASSERT_TRUE(rig.waitTicks(2));
    const platform::Image frame = rig.readFrame();
    EXPECT_TRUE(frame.writePng(tonaro::testing::outputPath("label_shadow.png")));
    const auto pixel = [&frame](int x, int y) { return rgbaAt(frame, x, y); };
    EXPECT_EQ(pixel(15, 15), (std::array<int, 4>{255, 0, 0, 255})) << "the first glyph";
    EXPECT_EQ(pixel(28, 15), (std::array<int, 4>{255, 0, 0, 255})) << "the second glyph";
    EXPECT_EQ(pixel(31, 8), (std::array<int, 4>{0, 0, 0, 255})) << "the shadow beside and below";
    EXPECT_EQ(pixel(5, 15), (std::array<int, 4>{0, 0, 0, 0})) << "nothing left of the text";
    EXPECT_EQ(pixel(35, 15), (std::array<int, 4>{0, 0, 0, 0})) << "nothing right of the shadow";
}

TEST(LabelDrawing, AFontSetWhileTheRenderThreadDrawsTheLabelIsTakenWhole) {
    testing::TempHome home;
    test::SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    const std::shared_ptr<PWFont> fonts[] = {glyphFont(home, rig.thread), glyphFont(home, rig.thread)};
    PWLabel* l = group->addLabelAtZ(1, fonts[0]);
    l->setSize({40, 10});
    l->setPosition({10, 10});
    l->setText("AB");
    rig.root.setRunning(true);
    // Each new font is set on this thread while frames draw the label with the one before; the
    // fonts set are dropped here, so a frame that read the label's font unguarded could draw a
    // freed one (the sanitizers report either).
    for (int round = 0; round < 200; ++round) {
        // Even rounds set a font that nothing here keeps, so the label holds the reference that
        // this thread knows of and the next round's setFont() gives it up. Odd rounds return to
        // fonts[0], which lives to the end.
        l->setFont(round % 2 ? fonts[0] : glyphFont(home, rig.thread));
        // Waiting now and then lets frames overlap the changes; without it the 200 rounds could be
        // over before many frames are drawn.
        if (round % 20 == 0) ASSERT_TRUE(rig.waitTicks(1));
    }
    // fonts[1] was not used in the loop, so the check below cannot pass on a font left from an
    // earlier round.
    l->setFont(fonts[1]);
    EXPECT_EQ(l->font(), fonts[1]);
    ASSERT_TRUE(rig.waitTicks(2));
}

// The MIDI editor's value label turns from left- to right-aligned as the touched lane changes,
// while frames draw it; the settings a frame reads are stored whole (the thread sanitizer reports
// a plain field), and the last ones set are drawn.
TEST(LabelDrawing, SettingsChangedWhileTheRenderThreadDrawsTheLabelAreDrawn) {
    testing::TempHome home;
    test::SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    PWLabel* l = rig.root.addGroupAtZ(1)->addLabelAtZ(1, glyphFont(home, rig.thread));
    l->setAlignment(0);
    l->setSize({40, 10});
    l->setColor(PWColor::colorWithR(1, 0, 0));
    l->setShadowEnabled(true);
    l->setText("AB");
    rig.root.setRunning(true);
    // Even and odd rounds differ in each setting, so no call repeats the value before it and a
    // frame can meet either set of values.
    for (int round = 0; round < 200; ++round) {
        const bool even = round % 2 == 0;
        l->setTextAlignment(even ? PWLabel::kRight : PWLabel::kLeft);
        l->setCharSpacing(even ? 1.0f : 0.0f);
        l->setLineHeightFactor(even ? 1.5f : 1.0f);
        l->setShadowColor(even ? PWColor::white() : PWColor::black());
        l->setShadowOffset({even ? 2.0 : 3.0, -3});
        l->setShadowSizeFactor({even ? 1.5 : 1.0, 1});
        l->setPosition({even ? 60.0 : 61.0, 10}); // the glyphs are laid out again
        if (round % 20 == 0) ASSERT_TRUE(rig.waitTicks(1));
    }
    // The last round is odd and leaves the line height factor at 1, so that one is not set again.
    // The position comes last because its change has the glyphs laid out with the settings above.
    l->setTextAlignment(PWLabel::kLeft);
    l->setCharSpacing(0);
    l->setShadowColor(PWColor::black());
    l->setShadowOffset({3, -3});
    l->setShadowSizeFactor({1, 1});
    l->setPosition({10, 10});
    ASSERT_TRUE(rig.waitTicks(2));
    const platform::Image frame = rig.readFrame();
    const auto pixel = [&frame](int x, int y) { return rgbaAt(frame, x, y); };
    EXPECT_EQ(pixel(15, 15), (std::array<int, 4>{255, 0, 0, 255})) << "the first glyph, left-aligned";
    EXPECT_EQ(pixel(31, 8), (std::array<int, 4>{0, 0, 0, 255})) << "the shadow beside and below";
    EXPECT_EQ(pixel(5, 15), (std::array<int, 4>{0, 0, 0, 0})) << "nothing left of the text";
}

TEST(LabelDrawing, DrawsStripCharactersSideBySide) {
    testing::TempHome home;
    test::SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    test::PwtHeader header;
    header.width = 16;
    // Of the 16 pixels in width 12 are content, just the widths 5 and 7 of the two characters. The
    // pixel bytes are all 0xFF, so the label's green is drawn unchanged.
    header.contentWidth = 12;
    const std::string path = (home.path() / "strip.pwt").string();
    test::writeBytes(path,
                     test::concat({test::headerChunk(header), test::chunk("PIX", Bytes(16 * 4 * 4, 0xFF))}));
    auto texture = PWTexture::initWithFilepath(path, &rig.thread);
    texture->load();
    rig.root.textureManager().initTexture(texture.get());
    auto strip = std::make_shared<PWFont>(PWFont::kCharacterStrip, &rig.thread);
    strip->loadCharactersWithWidthsFromTexture({"A", "B"}, {5, 7}, texture);
    PWLabel* l = rig.root.addGroupAtZ(1)->addLabelAtZ(1, strip);
    l->setAlignment(0);
    l->setTextAlignment(PWLabel::kLeft);
    // The height of 8 doubles the 4 high strip, so A covers x 10 to 20 and B x 20 to 34.
    l->setSize({60, 8});
    l->setPosition({10, 10});
    l->setColor(PWColor::colorWithR(0, 1, 0));
    l->setText("AB");
    rig.root.setRunning(true);
    ASSERT_TRUE(test::waitFor([&] { return rig.drawable.presentCount() >= 1; }));
    ASSERT_TRUE(rig.waitTicks(2));
    const platform::Image frame = rig.readFrame();
    const auto pixel = [&frame](int x, int y) { return rgbaAt(frame, x, y); };
    EXPECT_EQ(pixel(15, 14), (std::array<int, 4>{0, 255, 0, 255})) << "A: 10 pixels from x 10";
    EXPECT_EQ(pixel(30, 14), (std::array<int, 4>{0, 255, 0, 255})) << "B: 14 pixels from x 20";
    EXPECT_EQ(pixel(40, 14), (std::array<int, 4>{0, 0, 0, 0})) << "nothing after the text";
}

TEST(LabelDrawing, OnlyOpaquePlainNodesInOpaqueSurroundingsAreDrawnWithoutBlending) {
    testing::TempHome home;
    test::SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    PWNodeGroup* back = rig.root.addGroupAtZ(1);
    PWNode* blue = back->addNodeWithBlankTextureAtZ(1);
    blue->setAlignment(0);
    blue->setSize({128, 64});
    blue->setColor(PWColor::colorWithR(0, 0, 1));

    const std::string clearPath = (home.path() / "clear.pwt").string();
    // The pixels are zero in colour and alpha. Blended they leave the blue below as it is; written
    // without blending they replace it with zeros, so one pixel tells which way a node was drawn.
    test::writeBytes(clearPath, test::concat({test::headerChunk({}), test::chunk("PIX", Bytes(16 * 4, 0))}));
    auto clear = PWTexture::initWithFilepath(clearPath, &rig.thread);
    clear->load();
    rig.root.textureManager().initTexture(clear.get());
    PWNodeGroup* front = rig.root.addGroupAtZ(2);
    // Places nodes 20 wide by their lower left corner at x 0, 30 and 60, so the pixels read at 10,
    // 40 and 70 are well inside them.
    const auto place = [](PWNodeTemplate* node, double x) {
        node->setAlignment(0);
        node->setPosition({x, 0});
        node->setSize({20, 10});
    };
    PWNode* opaque = front->addNodeAtZ(1, clear);
    opaque->setOpaque(true);
    place(opaque, 0);
    place(front->addNodeAtZ(1, clear), 30);
    PWLabel* label = front->addLabelAtZ(1, glyphFont(home, rig.thread, 0));
    // Marked opaque as the first node is, yet the blue must show through the label, because glyphs
    // rely on blending for what they leave uncovered.
    label->setOpaque(true);
    label->setTextAlignment(PWLabel::kLeft);
    place(label, 60);
    label->setText("AB");

    rig.root.setRunning(true);
    ASSERT_TRUE(test::waitFor([&] { return rig.drawable.presentCount() >= 1; }));
    ASSERT_TRUE(rig.waitTicks(2));
    const platform::Image frame = rig.readFrame();
    const auto pixel = [&frame](int x, int y) { return rgbaAt(frame, x, y); };
    EXPECT_EQ(pixel(10, 5), (std::array<int, 4>{0, 0, 0, 0}))
        << "an opaque plain node replaces what is below";
    EXPECT_EQ(pixel(40, 5), (std::array<int, 4>{0, 0, 255, 255})) << "a node not opaque blends";
    EXPECT_EQ(pixel(70, 5), (std::array<int, 4>{0, 0, 255, 255})) << "a label always blends";
}

} // namespace
} // namespace tonaro
