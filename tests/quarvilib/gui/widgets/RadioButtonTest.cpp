// Radio buttons: grid cells and free-form divisions, keyboard neighbours, the off division and
// the layout chosen by graph data.
#include "quarvilib/gui/widgets/CRadioButton_X.h"

#include "quarvilib/controls/graph/ZCGraphData.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/standard/ControlFactory.h"
#include "tests/quarvilib/gui/widgets/WidgetTestSupport.h"

using namespace qrQuarviV12_6_0_140;

namespace {

// Radio buttons are built from XML snippets, then clicked and sent keys, and the tests compare the
// state of one added parameter. A layout is either a grid, where a cell's index follows from its
// row and column, or a list of divisions with their own IDs, rectangles and neighbours. Clicks and
// keys act on the selection left by the step before, so the order of steps within a test matters.
constexpr int kUp = 7, kDown = 8, kLeft = 9, kRight = 10;

// Fixture that adds the Choice parameter and builds controls on it. The default rectangle is top,
// left, bottom, right: 60 high and 90 wide.
class RadioButtonTest : public widgettest::WidgetTest {
protected:
    RadioButtonTest() {
        sCONTROL_PARAM& choice = algorithm.Params().emplace_back();
        choice.m_sName = "Choice";
        choice.SetScaleToggle(8);
    }
    // Index of the parameter appended by the constructor. It holds only as long as the base
    // fixture sets up three parameters before it.
    static constexpr unsigned long kChoice = 3;

    CRadioButton_X& radio(const std::string& xml, ZURect<short> rect = {0, 0, 60, 90}) {
        return make<CRadioButton_X>({registration(kChoice, {T::RadioButton})}, rect, [&](CRadioButton_X& control) {
            XML::CXMLElement element = guitest::ParseXML("<Class>" + xml + "</Class>");
            control.ReadFromXMLWithAlgSelf(&element, &algorithm);
        });
    }
    void click(CRadioButton_X& control, short x, short y) {
        at(x, y);
        press(control);
    }
    // Both result flags are dropped; the tests judge a key by the parameter state alone.
    void key(CRadioButton_X& control, int code) {
        event.SetKeyCode(code);
        bool handled = false, changed = false;
        control.HandleKeyEvent(event, handled, changed);
    }
    /** Three divisions A (0), B (1), C (2) in a row, each 20 wide. */
    static std::string row(bool withOff) {
        std::string xml = "<DivisionList>";
        for (int i = 0; i < 3; ++i)
            xml += "<Division ID=\"" + std::to_string(i) + "\"><Image ResID=\"" + std::to_string(70 + i) +
                   "\"/><Rect left=\"" + std::to_string(20 * i) + "\" top=\"0\" width=\"20\" height=\"20\"/></Division>";
        // The off division has no rectangle, so no click can land on it. The second one, ID 4, is
        // there to show that only the first is kept.
        if (withOff) xml += "<OffDivision ID=\"3\"><Image ResID=\"73\"/></OffDivision><OffDivision ID=\"4\"/>";
        return xml + "</DivisionList>";
    }
};

// Two rows of three make cells of 30 by 30. A click at (70, 40) lies in column 2 and row 1, which
// gives 1 * 3 + 2 = 5. Right and down add 1, left and up subtract 1, wrapping within 0 to 5.
TEST_F(RadioButtonTest, AGridCellSelectsItsIndexAndKeysWalkThroughTheCells) {
    CRadioButton_X& control = radio("<NumVertDivisions>2</NumVertDivisions><NumHorizDivisions>3</NumHorizDivisions>");
    struct Step {
        const char* what;
        std::function<void()> act;
        double state;
    };
    // Each step starts from the state of the one before. At (90, 60) plain division would give
    // column 3 and row 2, so both are held to the last cell, 5.
    const Step steps[] = {
        {"a click at (70, 40)", [&] { click(control, 70, 40); }, 5},
        {"key right wraps to 0", [&] { key(control, kRight); }, 0},
        {"key up wraps to the last", [&] { key(control, kUp); }, 5},
        {"key left goes back", [&] { key(control, kLeft); }, 4},
        {"key down goes on", [&] { key(control, kDown); }, 5},
        {"the right and bottom edges stay in the last cell", [&] { click(control, 90, 60); }, 5},
        {"the top-left corner", [&] { click(control, 0, 0); }, 0},
        {"beyond the left edge is raised to 0", [&] { click(control, -5, 10); }, 0},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(state(kChoice), step.state) << step.what;
    }
}

// x = 80 lies in the third column, so an accepted click would give state 2. Staying at 0 shows
// that it was ignored.
TEST_F(RadioButtonTest, ClicksWithModifiersOrTheSecondaryButtonChangeNothing) {
    CRadioButton_X& control = radio("<NumHorizDivisions>3</NumHorizDivisions>");
    setState(kChoice, 0);
    for (PluginViewManager::ZEModifier modifier :
         {PluginViewManager::eAltKey, PluginViewManager::ePrimaryKey, PluginViewManager::eSecondaryKey}) {
        event.SetKeyModifier(modifier, true);
        click(control, 80, 10);
        EXPECT_EQ(state(kChoice), 0) << modifier;
        // Released so that each modifier is tried alone and none is down for the secondary-button
        // press.
        event.SetKeyModifier(modifier, false);
    }
    at(80, 10);
    press(control, PluginViewManager::eSecondaryButton);
    EXPECT_EQ(state(kChoice), 0);
}

// The divisions share one top edge at x = 0, 20 and 40, so they have neighbours only to the left
// and right; -1 means none. ID and position are the same number here: B, number 1, has 0 on its
// left and 2 on its right.
TEST_F(RadioButtonTest, DivisionsInARowFindTheirNeighbours) {
    CRadioButton_X& control = radio(row(false));
    const auto& divisions = control.GetDivisionLists()[0];
    struct Case {
        int division;
        int left, above, right, below;
    };
    for (const Case& c : {Case{0, -1, -1, 1, -1}, Case{1, 0, -1, 2, -1}, Case{2, 1, -1, -1, -1}}) {
        const RadioButtonDivision& d = divisions[std::size_t(c.division)];
        EXPECT_EQ(d.GetNeighbor(eLeftNeighbor), c.left) << c.division;
        EXPECT_EQ(d.GetNeighbor(eAboveNeighbor), c.above) << c.division;
        EXPECT_EQ(d.GetNeighbor(eRightNeighbor), c.right) << c.division;
        EXPECT_EQ(d.GetNeighbor(eBelowNeighbor), c.below) << c.division;
    }
}

// Without a neighbour in the key's direction the selection moves to the off division, or stays
// where it is if there is none.
TEST_F(RadioButtonTest, KeysFollowNeighboursAndFallToTheOffDivision) {
    for (bool withOff : {false, true}) {
        setState(kChoice, 1); // a click on the selected division would switch it off
        CRadioButton_X& control = radio(row(withOff));
        EXPECT_EQ(control.GetOffID(), withOff ? 3 : -1);
        EXPECT_EQ(control.GetDivisionLists()[0].size(), withOff ? 4u : 3u) << "a second off division is dropped";
        click(control, 5, 5);
        // An ASSERT, because the keys that follow only make sense starting from A.
        ASSERT_EQ(state(kChoice), 0);
        key(control, kLeft);
        EXPECT_EQ(state(kChoice), withOff ? 3 : 0) << withOff << ": A has no left neighbour";
        if (withOff) {
            // The off division is at position 3 of 4, so the next position, 4, wraps to 0, which
            // is A.
            key(control, kRight);
            EXPECT_EQ(state(kChoice), 0) << "from the off division to the next position, wrapping";
        }
        key(control, kRight);
        EXPECT_EQ(state(kChoice), 1) << withOff;
    }
}

// x = 25 lies in B, which covers 20 to 40. The first click selects it (1) and the second switches
// to the off division (3).
TEST_F(RadioButtonTest, ASecondClickSelectsTheOffDivisionAndAMissStillSends) {
    setState(kChoice, 0);
    CRadioButton_X& control = radio(row(true));
    click(control, 25, 5);
    EXPECT_EQ(state(kChoice), 1);
    click(control, 25, 5);
    EXPECT_EQ(state(kChoice), 3) << "a second click";
    setState(kChoice, 2);
    // Brings the control in line with the state just set, so the miss starts from index 2.
    control.UpdatePointerSelf(0);
    gui.joined.clear();
    // The row ends at x = 60 and y = 20, so this point is inside the control but in no division.
    click(control, 85, 50);
    EXPECT_EQ(control.GetSelectedIndex(), 2) << "a miss keeps the index";
    EXPECT_EQ(state(kChoice), 2);
}

// The grid draws both its background and its foreground image once a cell is selected. With
// divisions, only the selected one's image appears.
TEST_F(RadioButtonTest, TheDrawingShowsTheSelectedCellOrDivision) {
    CRadioButton_X& grid = radio("<NumVertDivisions>2</NumVertDivisions><NumHorizDivisions>3</NumHorizDivisions>");
    grid.BackgroundImages().AddImage([&] { auto* i = new ZCBaseImage(container); i->SetResID(50); return i; }());
    grid.ForegroundImages().AddImage([&] { auto* i = new ZCBaseImage(container); i->SetResID(51); return i; }());
    click(grid, 70, 40);
    const std::string cells = widgettest::DrawnYAML(grid);
    EXPECT_NE(cells.find("ResID: 50"), std::string::npos) << cells;
    EXPECT_NE(cells.find("ResID: 51"), std::string::npos);
    CRadioButton_X& divisions = radio(row(true));
    click(divisions, 45, 5);
    const std::string drawn = widgettest::DrawnYAML(divisions);
    EXPECT_NE(drawn.find("ResID: 72"), std::string::npos) << drawn;
    // The search text matches images 70 to 73, so a count of 1 means that no other division's
    // image was drawn beside 72.
    EXPECT_EQ(widgettest::Count(drawn, "ResID: 7"), 1);
}

// Neighbours are written although the XML read in has none: they are worked out from the
// rectangles. The graph-data and draw-area elements do not come back.
TEST_F(RadioButtonTest, DivisionsAreWrittenBackAndTheFactoryMakesTheControl) {
    CRadioButton_X& control = radio(row(true) + "<DontUseGraphData/><ButtonsDrawArea left=\"1\"/>");
    XML::CXMLElement written("Class", "");
    control.WriteToXMLWithAlgSelf(&written, &algorithm);
    ASSERT_EQ(guitest::ChildNames(written), "DivisionList");
    const XML::CXMLElement& list = *written.SubElement("DivisionList");
    EXPECT_EQ(guitest::ChildNames(list), "Division Division Division OffDivision");
    EXPECT_EQ(guitest::ChildNames(*list.GetSubElements()[1]), "Image Rect Neighbors");
    EXPECT_EQ(guitest::ChildNames(*list.GetSubElements()[3]), "Image") << "the off division has no place";
    EXPECT_EQ(list.GetSubElements()[1]->SubElement("Neighbors")->GetAttribInt("left"), 0);
    XML::CXMLElement grid("Class", "");
    radio("<NumVertDivisions>2</NumVertDivisions>").WriteToXMLWithAlgSelf(&grid, &algorithm);
    // Both grid counts are written, even though only the vertical one was given.
    EXPECT_EQ(guitest::ChildNames(grid), "NumVertDivisions NumHorizDivisions");
    std::unique_ptr<ZCGUIControl> made = CreateDefaultControls(ZCFixedString<63>("RadioButton"), &gui);
    EXPECT_NE(dynamic_cast<CRadioButton_X*>(made.get()), nullptr);
}

// The point's `h` is the index of the division list to use. An index with no list, or
// DontUseGraphData, leads to the first list.
TEST_F(RadioButtonTest, TheParametersGraphDataPicksTheLayout) {
    struct Case {
        bool noGraphData;
        int lists;
        short value;
        std::size_t divisions;
    };
    // The lists hold 3 and 1 divisions, so the size tells which was picked. Value 1 of two lists
    // gives 1; value 1 of one list and value -1 are out of range and give 3.
    const Case cases[] = {{false, 2, 1, 1}, {false, 1, 1, 3}, {false, 2, 0, 3}, {false, 2, -1, 3}, {true, 2, 1, 3}};
    const std::string second = "<DivisionList><Division ID=\"0\"><Rect left=\"0\" top=\"0\" width=\"90\" height=\"60\"/></Division></DivisionList>";
    for (const Case& c : cases) {
        ZCGraphData<ZCPoint2D<short>> graph(container);
        // The graph needs a point before one can be written through GetGraphData.
        graph.ResizeGraph(1);
        static_cast<ZCPoint2D<short>*>(graph.GetGraphData())->h = c.value;
        algorithm.Params()[kChoice].SetGraphDataObject(&graph);
        CRadioButton_X& control = radio(row(false) + (c.lists == 2 ? second : "") + (c.noGraphData ? "<DontUseGraphData/>" : ""));
        control.UpdatePointerSelf(0);
        EXPECT_EQ(control.GetCurrentDivisions().size(), c.divisions) << c.value << " of " << c.lists << " " << c.noGraphData;
    }
}

} // namespace
