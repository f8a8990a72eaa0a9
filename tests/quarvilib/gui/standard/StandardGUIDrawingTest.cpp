// The standard GUI's picture: full and partial redraws, base pictures and pages, the selection
// rectangle, the rectangle lists of partial redraws and the stream dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "quarvilib/gui/standard/DrawRects.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"

using namespace qrQuarviV12_6_0_140;
using guitest::Count;
using guitest::Mark;
using R = ZURect<short>;

namespace {

// A GUI 200 wide and 100 high with two picture sets: set 0 holds picture 2000 and set 1, from the
// additional list, 2001. Both arguments go into the XML as they are, so they have to be
// well-formed elements or empty.
std::string Description(const std::string& flags, const std::string& controls) {
    return "<GUI version=\"4\"><ViewRect_List><Rect left=\"0\" top=\"0\" right=\"200\" bottom=\"100\"/></ViewRect_List>"
           "<Pict_List><Image Type=\"Base\" ResID=\"2000\"/><AdditionalImageList><Image Type=\"Base\" ResID=\"2001\"/>"
           "</AdditionalImageList></Pict_List>"
           "<Flag_List>" + flags + "</Flag_List><Control_List>" + controls + "</Control_List></GUI>";
}

class StandardGUIDrawingTest : public ::testing::Test, protected guitest::StandardGUIFixture {
protected:
    /** A GUI that draws only what changed, after its two full redraws. */
    CStandardGUI_X& partial(const std::string& controls) {
        // A fresh GUI has a redraw counter of 2 and a frame takes one off, so the two frames below
        // use it up. With the NoAlwaysDraw flag the third frame is then the first partial one.
        CStandardGUI_X& g = build(Description("<NoAlwaysDraw/>", controls));
        frame();
        frame();
        return g;
    }
    // The lookup result is dereferenced unchecked, so the name has to be one from the current
    // description.
    ZCGUIControl& control(const char* name) { return *gui->GetGUIControlPtrByName(name); }
};

} // namespace

// Rectangles are top, left, bottom, right. One that lies wholly inside another is dropped,
// whichever comes first; those that merely overlap are neither merged nor reordered. Empty means
// no height or width, also when the edges are reversed, as in 5, 5, 4, 9 where the bottom is above
// the top.
TEST_F(StandardGUIDrawingTest, RectangleListsDropWhatLiesInsideOthers) {
    struct Case {
        const char* what;
        std::vector<R> rects;
        std::vector<R> expected;
    };
    const Case cases[] = {
        {"one inside another", {{0, 0, 50, 50}, {10, 10, 20, 20}}, {{0, 0, 50, 50}}},
        {"the earlier inside the later", {{10, 10, 20, 20}, {0, 0, 50, 50}}, {{0, 0, 50, 50}}},
        {"equal ones keep the first", {{0, 0, 5, 5}, {0, 0, 5, 5}}, {{0, 0, 5, 5}}},
        {"overlapping ones stay in order", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 10, 10}, {5, 5, 15, 15}}},
        {"empty ones go", {{0, 0, 0, 10}, {3, 3, 4, 4}, {5, 5, 4, 9}}, {{3, 3, 4, 4}}},
        {"a single empty one goes", {{0, 0, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<R> rects = c.rects;
        RemoveRedundantRects(rects);
        EXPECT_EQ(rects, c.expected) << c.what;
    }
    std::vector<R> out;
    // The result holds the overlaps with the first rectangle: 5, 5, 10, 10 from the first of the
    // list, nothing from the far one, and 6, 6, 8, 8 from the last, which goes because it lies
    // inside the first overlap.
    EXPECT_TRUE(RectInRects({0, 0, 10, 10}, {{5, 5, 20, 20}, {50, 50, 60, 60}, {6, 6, 8, 8}}, out));
    EXPECT_EQ(out, (std::vector<R>{{5, 5, 10, 10}}));
    out.clear();
    EXPECT_FALSE(RectInRects({0, 0, 10, 10}, {{10, 0, 20, 10}}, out)) << "touching edges do not overlap";
}

// Zero bytes means that even the stream header is left out, unlike an idle partial frame, which
// still carries its header.
TEST_F(StandardGUIDrawingTest, NoImagesWritesNothingAtAll) {
    build(Description("<NoImages/>", Mark("A", 0, 0, 10, 10)));
    qrGS::ZCGraphicStreamBinaryWriter writer(0);
    gui->GetDrawInstructions(writer);
    EXPECT_EQ(writer.GetStreamMemObj().GetPtrSize(), 0u);
}

// Three controls are described but one is drawn: B is hidden, and C is marked as a child, which
// leaves its drawing to a parent. The counter falls from 2 to 1 even though this GUI draws all its
// frames in full.
TEST_F(StandardGUIDrawingTest, AFullRedrawDrawsBackgroundPicturesAndEveryShownControl) {
    CStandardGUI_X& g = build(Description("", Mark("A", 0, 0, 10, 10) + Mark("B", 20, 0, 30, 10) + Mark("C", 40, 0, 50, 10)));
    control("B").Hide();
    control("C").ControlFlags().set(ZCBaseControl::ChildControl);
    const std::string yaml = frame();
    EXPECT_EQ(Count(yaml, "stream:"), 1) << yaml;
    EXPECT_EQ(Count(yaml, "resources_base_url"), 1) << yaml;
    EXPECT_EQ(Count(yaml, "ResID: 2000"), 1) << "set 0 only";
    EXPECT_EQ(Count(yaml, "ResID: 2001"), 0);
    EXPECT_EQ(Count(yaml, "draw A"), 1);
    EXPECT_EQ(Count(yaml, "frame:"), 1) << "the drawn control's frame" << yaml;
    EXPECT_EQ(Count(yaml, "draw B"), 0) << "hidden";
    EXPECT_EQ(Count(yaml, "draw C"), 0) << "a child control is drawn by its parent";
    EXPECT_EQ(g.GetRedrawCounter(), 1u);
}

// The count of "draw " covers A and B together, so 2 is a full frame and 0 an idle one. A new
// request after the idle frame has to start the pair of full frames again.
TEST_F(StandardGUIDrawingTest, ARedrawRequestGivesTwoFullRedrawsThenOnlyChanges) {
    CStandardGUI_X& g = build(Description("<NoAlwaysDraw/>", Mark("A", 0, 0, 10, 10) + Mark("B", 20, 0, 30, 10)));
    EXPECT_EQ(Count(frame(), "draw "), 2);
    EXPECT_EQ(Count(frame(), "draw "), 2);
    const std::string idle = frame();
    EXPECT_EQ(Count(idle, "draw "), 0) << "nothing changed";
    EXPECT_EQ(Count(idle, "ResID"), 0) << idle;
    EXPECT_EQ(Count(idle, "stream:"), 1) << "the header and the resources' address remain";
    EXPECT_EQ(Count(idle, "resources_base_url"), 1);
    g.SetNeedToRedrawGUI();
    EXPECT_EQ(Count(frame(), "draw "), 2);
    EXPECT_EQ(Count(frame(), "draw "), 2);
    EXPECT_EQ(Count(frame(), "draw "), 0);
}

// The change is what triggers the redraws, in either direction. The third frame of each round has
// to be idle, or the next switch would not start from a GUI at rest.
TEST_F(StandardGUIDrawingTest, SwitchingTheFullScreenStateGivesTwoFullRedraws) {
    partial(Mark("A", 0, 0, 10, 10));
    for (bool fullScreen : {true, false}) {
        gui->fullScreen = fullScreen;
        EXPECT_EQ(Count(frame(), "draw A"), 1) << fullScreen;
        EXPECT_EQ(Count(frame(), "draw A"), 1) << fullScreen;
        EXPECT_EQ(Count(frame(), "draw A"), 0) << fullScreen;
    }
}

// Four frames go past the two that the redraw counter accounts for, so the third and fourth are
// full only because the flag is missing.
TEST_F(StandardGUIDrawingTest, WithoutNoAlwaysDrawEveryFrameIsFull) {
    build(Description("", Mark("A", 0, 0, 10, 10)));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Count(frame(), "draw A"), 1) << i;
}

// B spans x 20 to 30 and y 0 to 10, which as top, left, bottom, right is 0, 20, 10, 30. A and C
// are clean and lie outside it, so they stay undrawn. The control asks for two frames, and the
// third is idle again.
TEST_F(StandardGUIDrawingTest, APartialRedrawDrawsTheDirtyControlsClippedAndCachesTheClips) {
    CStandardGUI_X& g = partial(Mark("A", 0, 0, 10, 10) + Mark("B", 20, 0, 30, 10) + Mark("C", 100, 50, 110, 60));
    control("B").SetNeedToRedrawControlOnly();
    const std::string first = frame();
    EXPECT_EQ(Count(first, "draw B"), 1);
    EXPECT_EQ(Count(first, "draw A") + Count(first, "draw C"), 0);
    EXPECT_EQ(g.BaseClipRects(), (std::vector<R>{{0, 20, 10, 30}}));
    // Stops the test here when the list has another size, since its first element is read next.
    ASSERT_EQ(g.ControlRects().size(), 1u);
    EXPECT_EQ(g.ControlRects()[0].control, &control("B"));
    EXPECT_EQ(Count(first, "ClipRect"), 1) << "the view's only: a dirty rectangle covering the control gives no clip\n" << first;

    const std::string second = frame();
    EXPECT_EQ(Count(second, "draw B"), 1) << "the redraw counter asks twice";
    EXPECT_EQ(g.LastDirtyRects(), (std::vector<R>{{0, 20, 10, 30}}));
    EXPECT_EQ(Count(frame(), "draw "), 0);
}

// Half was not marked, yet it has to be drawn because Big paints over part of it. Half is 40, 90,
// 60, 110 and the dirty area 0, 0, 50, 100, so its clip is their overlap 40, 90, 50, 100. Big and
// Small lie wholly inside the dirty area and need no clip of their own.
TEST_F(StandardGUIDrawingTest, AControlInsideADirtyControlIsRedrawnClippedToIt) {
    CStandardGUI_X& g = partial(Mark("Big", 0, 0, 100, 50) + Mark("Small", 10, 10, 20, 20) + Mark("Half", 90, 40, 110, 60));
    control("Big").SetNeedToRedrawControlOnly();
    control("Small").SetNeedToRedrawControlOnly();
    const std::string yaml = frame();
    EXPECT_EQ(g.BaseClipRects(), (std::vector<R>{{0, 0, 50, 100}})) << "the small rectangle is dropped";
    EXPECT_EQ(Count(yaml, "draw Big"), 1);
    EXPECT_EQ(Count(yaml, "draw Small"), 1);
    EXPECT_EQ(Count(yaml, "draw Half"), 1) << "it overlaps the dirty area";
    EXPECT_EQ(Count(yaml, "ClipRect"), 2) << "the view's, and the control sticking out\n" << yaml;
    for (const auto& record : g.ControlRects())
        if (record.control == &control("Half")) EXPECT_EQ(record.clips, (std::vector<R>{{40, 90, 50, 100}}));
}

// Top stands between A and B in the description, so its ordinary turn comes before B. A last "draw
// Top" found after the last "draw B" therefore has to be the extra pass.
TEST_F(StandardGUIDrawingTest, TheTopmostControlIsDrawnTwiceInAFullRedraw) {
    build(Description("", Mark("A", 0, 0, 10, 10) + Mark("Top", 20, 0, 30, 10) + Mark("B", 40, 0, 50, 10)));
    // The cast holds because the controls described by Mark are of the test's own class, whose
    // `topmost` the test can set directly.
    static_cast<guitest::MarkControl&>(control("Top")).topmost = true;
    const std::string yaml = frame();
    EXPECT_EQ(Count(yaml, "draw Top"), 2);
    EXPECT_LT(yaml.rfind("draw B"), yaml.rfind("draw Top")) << "once more at the end";
}

// Page 2 gives set 1, while page 3, past the two sets of the description, gives set 0, as page 0
// does. A control without a page is shown on all four pages; B and C appear only on their own.
TEST_F(StandardGUIDrawingTest, PagesChooseThePictureSetAndTheShownControls) {
    struct Case {
        int page;
        int set;
        const char* shown;
    };
    const Case cases[] = {{0, 0, "A"}, {1, 0, "AB"}, {2, 1, "AC"}, {3, 0, "A"}};
    for (const Case& c : cases) {
        CStandardGUI_X& g = build(Description("", Mark("A", 0, 0, 10, 10) + Mark("B", 20, 0, 30, 10, "") +
                                                      Mark("C", 40, 0, 50, 10)));
        // Pages: A on every page, B on 1, C on 2.
        XML::CXMLElement b = guitest::ParseXML("<cCONTROLLER Page=\"1\"/>");
        XML::CXMLElement cpage = guitest::ParseXML("<cCONTROLLER Page=\"2\"/>");
        // The page is read into a control that already exists, and takes effect on visibility with
        // the SwitchPages call below.
        control("B").ReadFromXMLWithAlg(&b, &algorithm, true);
        control("C").ReadFromXMLWithAlg(&cpage, &algorithm, true);
        g.SwitchPages(c.page);
        EXPECT_EQ(g.GetCurrentBasePictVec(), c.set) << c.page;
        std::string shown;
        for (const char* name : {"A", "B", "C"})
            if (!control(name).IsHidden(true)) shown += name;
        EXPECT_EQ(shown, c.shown) << c.page;
        EXPECT_EQ(g.GetRedrawCounter(), 2u);
    }
    // Works on the GUI of the last case. A set chosen directly is drawn in the next frame, and an
    // index beyond the sets, such as 7, falls back to 0 instead of being kept.
    gui->SetCurrentBasePictVec(1);
    EXPECT_EQ(Count(frame(), "2001"), 1);
    gui->SetCurrentBasePictVec(7);
    EXPECT_EQ(gui->GetCurrentBasePictVec(), 0);
}

// The GUI has no controls and its full redraws are used up, so the stroke in the second frame can
// come from nothing but the selection rectangle. Setting it is enough to have it drawn in a
// partial frame, without a redraw request by the test.
TEST_F(StandardGUIDrawingTest, TheSelectionRectangleIsDrawnWhenNotEmpty) {
    CStandardGUI_X& g = partial("");
    EXPECT_EQ(Count(frame(), "draw_rect"), 0);
    g.SetSelectionRect({5, 5, 20, 30});
    const std::string yaml = frame();
    EXPECT_EQ(Count(yaml, "stroke_width"), 1) << yaml;
    EXPECT_EQ(g.GetLastDrawnSelectionRect(), (R{5, 5, 20, 30}));
}

TEST_F(StandardGUIDrawingTest, StreamDumpsReplaceTheirFileWholeOrNotAtAll) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("gui-dump-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    build(Description("", Mark("A", 0, 0, 10, 10)));
    gui->SetDumpFolder(FM::ZCStPath(folder.c_str()));
    qrGS::ZCGraphicStreamBinaryWriter writer(0);
    gui->GetDrawInstructions(writer);
    // A file that can't be opened reads as an empty string, so a missing dump fails the searches
    // below instead of throwing.
    auto read = [&](const char* name) {
        std::ifstream file(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string prefix = algorithm.GetAlgName().c_str();
    struct Case {
        const char* format;
        const char* expected;
    };
    // The format name doubles as the file extension. One stream is written in all four formats, so
    // writing must not use it up.
    for (const Case& c : {Case{"gs", "draw A"}, Case{"yaml", "draw A"}, Case{"graph_data", "draw A"}, Case{"svg", "<svg"}}) {
        EXPECT_EQ(gui->WriteGraphicStreamToFile(writer, c.format, "_dump"), 0) << c.format;
        EXPECT_NE(read((prefix + "_dump." + c.format).c_str()).find(c.expected), std::string::npos) << c.format;
        // The mask keeps the nine permission bits of owner, group and others and leaves special
        // bits out of the comparison.
        EXPECT_EQ(std::filesystem::status(folder / (prefix + "_dump." + c.format)).permissions() &
                      std::filesystem::perms::all,
                  std::filesystem::perms(0644))
            << c.format;
    }
    // A format that is not known counts as success but must not leave a file, so a caller can't
    // tell from the result that nothing was written.
    EXPECT_EQ(gui->WriteGraphicStreamToFile(writer, "png", "_dump"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / (prefix + "_dump.png")));

    const std::string before = read((prefix + "_dump.yaml").c_str());
    ::chmod(folder.c_str(), 0555);
    // An empty stream, whose dump would differ from the one on disk. Had the failing write touched
    // the old file, the comparison with `before` would show it.
    qrGS::ZCGraphicStreamBinaryWriter other(0);
    // Run without privileges because root ignores the permission bits of the folder, and the write
    // would then succeed.
    EXPECT_EQ(guitest::AsUnprivileged([&] { return gui->WriteGraphicStreamToFile(other, "yaml", "_dump"); }), 1)
        << "a read-only folder fails";
    EXPECT_EQ(read((prefix + "_dump.yaml").c_str()), before) << "the old file stays whole";
    ::chmod(folder.c_str(), 0755);
    // Files can be removed only from a folder that is writable, hence the mode given back just
    // before.
    std::filesystem::remove_all(folder);
}
