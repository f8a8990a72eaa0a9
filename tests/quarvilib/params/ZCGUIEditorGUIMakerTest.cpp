// The GUI-maker tool on a running GUI: selection and drags, its menu, images chosen from files,
// deletion, one control replaced from its text, and the description written back as the GUI's
// resource and read again.
#include "quarvilib/params/ZCGUIEditorGUIMaker.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quarvilib/foundation/resources/ComponentXMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "tests/quarvilib/gui/ImageTestBundle.h"
#include "tests/quarvilib/params/GUIEditorTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using guitest::Mark;
using Maker = editortest::Scripted<ZCGUIEditorGUIMaker>;

namespace {

/** "A 10,10,30,30 | B ..." (left, top, right, bottom) */
std::string Layout(const CStandardGUI_X& gui) {
    // Controls appear in the GUI's own order, where a later one lies on top: a click where A and C
    // overlap finds C.
    std::string out;
    for (const ZCGUIControl* control : gui.Controls()) {
        const auto& r = control->GetDrawableRect();
        out += (out.empty() ? "" : " | ") + std::string(control->GetName().c_str()) + " " + std::to_string(r.left) + "," +
               std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
    }
    return out;
}

// Two pictures fill four places: 301 is foreground and idle, 302 is background and selected. The
// list without a "Type" holds the selection images.
const std::string kImages = "<ImageList Type=\"ForeGround\"><Image ResID=\"301\"/></ImageList>"
                            "<ImageList Type=\"BackGround\"><Image ResID=\"302\"/></ImageList>"
                            "<ImageList><Selection><Image Type=\"Idle\" ResID=\"301\"/>"
                            "<Image Type=\"Selected\" ResID=\"302\"/></Selection></ImageList>";

/** A over C in part, B apart; A has foreground, background, idle and selected images. */
class GUIMakerTest : public guitest::ImageBundleTest {
protected:
    // The order matters: the algorithm and the GUI are made on the container of the base fixture,
    // build() hands the algorithm to the GUI, and the view's two pointers are filled before the
    // GUI gets it. The library folder must exist before touch() can put files there.
    void SetUp() override {
        ImageBundleTest::SetUp();
        algorithm = std::make_unique<tonaro::testing::TestAlgorithm>(container);
        gui = build();
        nativeView.nativeView = &view;
        nativeView.dialogHost = &view;
        gui->SetPluginView(&nativeView);
        std::filesystem::create_directories(platform::libraryFolder());
    }
    void TearDown() override {
        // Both GUIs go before the algorithm they were initialised with, and the base fixture goes
        // last. The second GUI is null in most tests, hence the check; it is still set when an
        // ASSERT leaves the ending test halfway. std::ref is needed because a unique_ptr cannot be
        // copied into the list.
        for (auto& g : {std::ref(gui), std::ref(again)})
            if (g.get()) g.get()->Dispose();
        gui.reset();
        again.reset();
        algorithm.reset();
        ImageBundleTest::TearDown();
    }
    // The description is a member, so the element whose address the GUI receives outlives this
    // function. The next build() overwrites it.
    std::unique_ptr<guitest::MarkGUI> build() {
        auto made = std::make_unique<guitest::MarkGUI>(container, "Primary");
        description = guitest::ParseXML(
            "<GUI version=\"4\"><ViewRect_List><Rect " + guitest::RectAttributes(0, 0, 600, 300) + "/></ViewRect_List>"
            "<Control_List>" + Mark("A", 10, 10, 30, 30, kImages) + Mark("C", 20, 20, 40, 40) + Mark("B", 100, 10, 120, 30) +
            "</Control_List></GUI>");
        EXPECT_EQ(made->InitGuiFromXML(algorithm.get(), &description), 0);
        made->FinishCreate();
        return made;
    }
    /** A fresh GUI in place of the current one. */
    void rebuild() {
        // The old GUI is disposed before build() overwrites the description, but its object is
        // destroyed only by the assignment, after the new one has been made on the same container.
        // The view is attached again because build() does not do that.
        gui->Dispose();
        gui = build();
        gui->SetPluginView(&nativeView);
    }
    // The maker gets a plain pointer to the current GUI, so make it after rebuild() and do not use
    // it past the next one.
    Maker make() { return Maker(&editModes, gui.get(), algorithm.get()); }
    // One event member serves all clicks and is reset on each call. The returned reference
    // therefore shows the latest click alone, and a test can read what MouseDown left in it, such
    // as fConsumed. A menu click is one with both the Shift and the secondary modifier set.
    PluginViewManager::ZCEventData& at(short x, short y, bool menu = false) {
        event = PluginViewManager::ZCEventData();
        event.SetMouseLocation({x, y});
        event.SetKeyModifier(PluginViewManager::eShiftKey, menu);
        event.SetKeyModifier(PluginViewManager::eSecondaryKey, menu);
        return event;
    }
    /** A menu click on the point choosing the item. */
    void choose(Maker& maker, short x, short y, const char* item) {
        // The answer is queued before the click, because the menu opens and is answered inside
        // MouseDown. A text such as "Reposition" occurs once for each control under the point, so
        // the tests click where B lies alone to choose it.
        maker.answers.push_back({0, item});
        maker.MouseDown(&at(x, y, true));
    }
    // The result is dereferenced without a check, so the name must belong to a control that is
    // still in the GUI.
    ZCGUIControl& control(const char* name) { return *gui->GetGUIControlPtrByName(name); }
    // The content is just the three letters "png", so only the file's name carries information; a
    // picture's size cannot come from here.
    static void touch(const std::string& name) { std::ofstream(platform::libraryFolder() / name) << "png"; }

    std::unique_ptr<tonaro::testing::TestAlgorithm> algorithm;
    XML::CXMLElement description;
    std::unique_ptr<guitest::MarkGUI> gui;
    std::unique_ptr<guitest::MarkGUI> again;
    platform::View view;
    PluginViewManager::ZSPluginView nativeView;
    CQuarviEditModes_X editModes{nullptr, &view};
    PluginViewManager::ZCEventData event;
};

} // namespace

TEST_F(GUIMakerTest, TheTopmostControlUnderTheMouseIsSelectedAndDraggedAsTheMenuSays) {
    Maker maker = make();
    EXPECT_EQ(maker.GetDragMode(), ZCGUIEditorGUIMaker::kNoDrag);
    struct Click {
        short x, y;
        const char* selected;
    };
    // The point 25,25 lies in both A and C, and the later C wins; 12,12 lies in A alone. The last
    // click hits nothing and clears the selection, which the drag check after the loop relies on.
    for (const Click& c : {Click{25, 25, "C"}, Click{12, 12, "A"}, Click{300, 200, nullptr}}) {
        maker.MouseDown(&at(c.x, c.y));
        EXPECT_EQ(maker.GetSelectedControl(), c.selected != nullptr ? &control(c.selected) : nullptr) << c.x << "," << c.y;
    }
    maker.MouseDrag(&at(200, 200));
    EXPECT_EQ(Layout(*gui), "A 10,10,30,30 | C 20,20,40,40 | B 100,10,120,30") << "nothing without a selection";

    struct Drag {
        const char* item;
        short x, y;
        const char* layoutOfB;
    };
    // The rows build on each other. Repositioning keeps the grab offset and the size: the mouse at
    // 150,60 less 5,5 puts the corner at 145,55, and 20 by 20 makes the far corner 165,75.
    // Resizing then starts from that place, leaves 145,55 alone and sets the far corner to the
    // mouse itself, with no offset.
    const Drag drags[] = {
        {"Reposition", 150, 60, "B 145,55,165,75"}, // grabbed 5, 5 inside B
        {"Resize", 180, 100, "B 145,55,180,100"},   // the far corner follows
    };
    short grabX = 105, grabY = 15;
    for (const Drag& d : drags) {
        choose(maker, grabX, grabY, d.item);
        EXPECT_TRUE(event.fConsumed) << d.item;
        EXPECT_FALSE(maker.ShouldExit()) << d.item;
        EXPECT_EQ(maker.GetSelectedControl(), &control("B")) << d.item;
        maker.MouseDrag(&at(d.x, d.y));
        EXPECT_EQ(Layout(*gui), std::string("A 10,10,30,30 | C 20,20,40,40 | ") + d.layoutOfB) << d.item;
        // B has left 105,15, so the next menu click must aim at its new rectangle, in which 150,60
        // lies.
        grabX = 150, grabY = 60;
    }
    maker.MouseUp(&at(0, 0));
    // Releasing the button does not reset the mode; the one chosen last stays.
    EXPECT_EQ(maker.GetDragMode(), ZCGUIEditorGUIMaker::kResize);
}

TEST_F(GUIMakerTest, TheMenuListsEachControlUnderTheMouseWithItsRectangleAndImages) {
    Maker maker = make();
    maker.answers.push_back({PluginViewManager::kNoItemChosen, nullptr});
    maker.MouseDown(&at(25, 25, true));
    EXPECT_TRUE(maker.ShouldExit()) << "a dismissed menu chooses no code";
    using Info = PluginViewManager::ZCMenuItemInfo;
    struct Item {
        const char* text;
        int64_t code;
        uint32_t flags;
    };
    // The menu has one block for each control under the point, in GUI order and not topmost first,
    // followed by a common end. Both blocks use the same codes, so a code alone does not tell
    // which control is meant. The position and size lines carry 0, just as "Exit" does, although
    // they are not disabled. Background and foreground lines appear even without an image, while
    // idle and selected lines appear just where there is one: C has the bare heading.
    const Item expected[] = {
        {"A", 0, Info::kDisabled}, {"Reposition", 1, 0}, {"Resize", 2, 0}, {"Position X\t= 10", 0, 0},
        {"Position Y\t= 10", 0, 0}, {"Width\t= 20", 0, 0}, {"Height\t= 20", 0, 0}, {"Separator", 0, Info::kSeparator},
        {"Images", 0, Info::kDisabled}, {"bmpBKG\t= 302", 4, 0}, {"bmpFG\t= 301", 3, 0}, {"Bmp Selection:", 0, 0},
        {"Idle\t= 301", 5, 0}, {"Selected\t= 302", 7, 0}, {"Delete \"A\"", 10, 0},
        {"C", 0, Info::kDisabled}, {"Reposition", 1, 0}, {"Resize", 2, 0}, {"Position X\t= 20", 0, 0},
        {"Position Y\t= 20", 0, 0}, {"Width\t= 20", 0, 0}, {"Height\t= 20", 0, 0}, {"Separator", 0, Info::kSeparator},
        {"Images", 0, Info::kDisabled}, {"bmpBKG\t= No image", 4, 0}, {"bmpFG\t= No image", 3, 0},
        {"Bmp Selection:", 0, 0}, {"Delete \"C\"", 10, 0},
        {"New Control (Not Implemented)", 11, 0}, {"Separator", 0, Info::kSeparator}, {"Exit", 0, 0},
    };
    // The loop indexes the shown items by the length of the expected list, so a differing count
    // has to stop the test here.
    ASSERT_EQ(maker.shownItems.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(std::string(maker.shownItems[i].text.c_str()), expected[i].text) << i;
        EXPECT_EQ(maker.shownItems[i].userData, expected[i].code) << i;
        EXPECT_EQ(maker.shownItems[i].flags, expected[i].flags) << i;
    }
    EXPECT_EQ(maker.Menu(), nullptr) << "the menu goes once acted on";
}

TEST_F(GUIMakerTest, ImageLinesTakeTheNumberOfTheChosenFileAndSomeResizeTheControl) {
    touch("1234.png");
    touch("301 idle.png");
    touch("99999.png");
    struct Case {
        const char* what;
        const char* item;
        const char* answer; // null: cancelled
        int resID;
        const char* layoutOfA;
        bool folderTaken;
    };
    // Each failure leaves the image with number 0 and not with its former 301 or 302. The folder
    // is remembered once an existing file inside it has been chosen, even if its number is then
    // refused, as with 99999. In "301 idle.png" the words after the number do no harm. The resize
    // rows shrink A from 20 by 20 to 8 by 6, with its top left corner kept at 10,10.
    const Case cases[] = {
        {"foreground", "bmpFG\t= 301", "1234.png", 1234, "A 10,10,30,30", true},
        {"background", "bmpBKG\t= 302", "1234.png", 1234, "A 10,10,30,30", true},
        {"idle resizes to the picture", "Idle\t= 301", "301 idle.png", 301, "A 10,10,18,16", true},
        {"selected resizes to the picture", "Selected\t= 302", "301 idle.png", 301, "A 10,10,18,16", true},
        {"a cancelled choice", "bmpFG\t= 301", nullptr, 0, "A 10,10,30,30", false},
        {"a file that does not exist", "bmpFG\t= 301", "4321.png", 0, "A 10,10,30,30", false},
        {"a number too big for an id", "bmpFG\t= 301", "99999.png", 0, "A 10,10,30,30", true},
        {"a name leaving the folder", "bmpFG\t= 301", "../1234.png", 0, "A 10,10,30,30", false},
    };
    for (const Case& c : cases) {
        // A fresh GUI for each row brings back the images and the size of A that the row before
        // may have changed.
        rebuild();
        // The dialog's answer must be scripted before the menu click, since the prompt comes up
        // while that click is handled.
        platform::ScriptedDialogs dialogs;
        if (c.answer != nullptr) dialogs.confirmPrompt(c.answer);
        else dialogs.cancelPrompt();
        Maker maker = make();
        choose(maker, 12, 12, c.item);
        ASSERT_EQ(dialogs.prompts().size(), 1u) << c.what;
        EXPECT_EQ(dialogs.prompts()[0].message, "Please Select Image To Open:") << c.what;
        ZCGUIControl& a = control("A");
        // The line chosen decides where to look. Among the selection images index 0 is the idle
        // one and 2 the selected one.
        ZCBaseImage* image = std::string(c.item).starts_with("bmpFG")    ? a.ForegroundImages().GetCurrentImage()
                             : std::string(c.item).starts_with("bmpBKG") ? a.BackgroundImages().GetCurrentImage()
                             : std::string(c.item).starts_with("Idle")   ? a.SelectionImages().GetImagePtr(0, 0)
                                                                         : a.SelectionImages().GetImagePtr(2, 0);
        EXPECT_EQ(image->GetOwnResID(), c.resID) << c.what;
        // A comes first in the layout, so comparing the leading part is enough to check it alone.
        EXPECT_EQ(Layout(*gui).substr(0, std::string(c.layoutOfA).size()), c.layoutOfA) << c.what;
        EXPECT_EQ(std::string(maker.GetImageFolder().c_str()), c.folderTaken ? platform::libraryFolder().string() : "")
            << c.what;
        EXPECT_FALSE(maker.ShouldExit()) << c.what;
    }
}

TEST_F(GUIMakerTest, DeletingTakesTheControlOutOfTheGUI) {
    Maker maker = make();
    // Both A and C lie under this point, and the menu has a delete line for each; the name in the
    // line decides which one goes.
    choose(maker, 25, 25, "Delete \"C\"");
    EXPECT_EQ(maker.GetSelectedControl(), nullptr);
    EXPECT_EQ(Layout(*gui), "A 10,10,30,30 | B 100,10,120,30");
    EXPECT_EQ(gui->GetSelectables().size(), 2u) << "the selection lists are rebuilt";
    EXPECT_FALSE(maker.ShouldExit());
}

TEST_F(GUIMakerTest, EndingWritesTheEditedGUIIntoItsResourceWhichReadsBackToTheSameLayout) {
    for (const char* ending : {"Exit", "New Control (Not Implemented)", "Position X\t= 100"}) {
        rebuild();
        Maker maker = make();
        // B is grabbed 5,5 inside its corner, so dragging to 205,115 puts that corner at 200,110.
        // The ending click below aims at this new corner.
        choose(maker, 105, 15, "Reposition");
        maker.MouseDrag(&at(205, 115));
        choose(maker, 200, 110, ending);
        EXPECT_TRUE(maker.ShouldExit()) << ending;
        const std::string edited = "A 10,10,30,30 | C 20,20,40,40 | B 200,110,220,130";
        ASSERT_EQ(Layout(*gui), edited) << ending;

        // The user object stays in scope for as long as root is read.
        RM::ZCResContainerUser user(container);
        XML::CXMLElement* root = nullptr;
        ASSERT_EQ(GetAndFilterXMLResourceByComponentInfoAfterResolvingTemplates(user, ZCResKey("GUIXML", int16_t(1000)),
                                                                                algorithm->GetCD(), root),
                  0)
            << ending;
        EXPECT_EQ(std::string(root->GetName().c_str()), "GUITree") << ending;
        EXPECT_EQ(std::string(root->GetAttribString("version").c_str()), "4") << ending;
        // The second GUI is initialised from resource 1000 and not from the description member, so
        // an equal layout shows that the edit reached the resource.
        again = std::make_unique<guitest::MarkGUI>(container, "Primary");
        ASSERT_EQ(again->InitGui(algorithm.get(), 1000), 0) << ending;
        EXPECT_TRUE(again->IsGUIResourceLoaded()) << ending;
        EXPECT_EQ(Layout(*again), edited) << ending;
        again->Dispose();
        again.reset();
    }
    // Beyond the resource read above, the file itself must be in the test's own copy of the
    // bundle.
    EXPECT_TRUE(std::filesystem::exists(bundleCopy() / "TheResources" / "GUIXML" / "1000")) << "written to storage";
}

TEST_F(GUIMakerTest, AControlIsReplacedFromItsText) {
    struct Case {
        const char* what;
        const char* text;
        bool parsed;
        const char* layout;
        const char* selected;
    };
    // The table below keeps a pointer into this string, so it has to live as long as the table.
    const std::string replacement = Mark("N", 50, 50, 60, 60);
    // Once the text parses, the selected A is taken out, even if no control can be made in its
    // place; the selection is then null. A text that does not parse changes neither the layout nor
    // the selection. The new control goes to the end of the list.
    const Case cases[] = {
        {"a known class", replacement.c_str(), true, "C 20,20,40,40 | B 100,10,120,30 | N 50,50,60,60", "N"},
        {"an unknown class", "<cCONTROLLER Name=\"N\"><Class Type=\"NoSuchClass\"/></cCONTROLLER>", true,
         "C 20,20,40,40 | B 100,10,120,30", nullptr},
        {"no class", "<cCONTROLLER Name=\"N\"/>", true, "C 20,20,40,40 | B 100,10,120,30", nullptr},
        {"a text that does not parse", "<cCONTROLLER Name=\"N\">", false,
         "A 10,10,30,30 | C 20,20,40,40 | B 100,10,120,30", "A"},
        {"an empty text", "", false, "A 10,10,30,30 | C 20,20,40,40 | B 100,10,120,30", "A"},
    };
    for (const Case& c : cases) {
        rebuild();
        Maker maker = make();
        maker.MouseDown(&at(12, 12));
        const int result = maker.UpdateControllerFromXMLBuffer(ZCFixedString<255>(c.text));
        EXPECT_EQ(result == 0, c.parsed) << c.what;
        EXPECT_EQ(Layout(*gui), c.layout) << c.what;
        EXPECT_EQ(maker.GetSelectedControl(), c.selected != nullptr ? &control(c.selected) : nullptr) << c.what;
    }
    // The last row left its GUI unchanged, so A can be selected here without another rebuild.
    Maker maker = make();
    maker.MouseDown(&at(12, 12));
    // With no text to apply, OnOK returns false and OnApply a nonzero code, and neither they nor
    // OnCancel touch the selection. Only OnClose clears it.
    EXPECT_FALSE(maker.OnOK());
    EXPECT_NE(maker.OnApply(), 0);
    maker.OnCancel();
    EXPECT_EQ(maker.GetSelectedControl(), &control("A")) << "the editor window holds no text here";
    maker.OnClose();
    EXPECT_EQ(maker.GetSelectedControl(), nullptr);
}

TEST_F(GUIMakerTest, TheEditorTextOfAControlHasWindowsLineEndsAndNoTabs) {
    Maker maker = make();
    // The text is produced for the control passed in; nothing has been selected in this maker.
    maker.PopulateEditorWindow(&control("A"));
    const std::string& text = maker.GetEditorText();
    EXPECT_TRUE(text.starts_with("<cController")) << text;
    EXPECT_NE(text.find("ResID=\"301\""), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    EXPECT_EQ(text.find('\t'), std::string::npos);
    // Each line feed needs a carriage return just before it. The text begins with "<", so the
    // index before a line feed stays in range. Within the loop, the position hides the fixture's
    // function of the same name.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        EXPECT_EQ(text[at - 1], '\r') << at;
    EXPECT_LE(text.size(), ZCGUIEditorGUIMaker::kMaxEditorText);
    // A null control empties the text left from the call before.
    maker.PopulateEditorWindow(nullptr);
    EXPECT_EQ(maker.GetEditorText(), "");
}
