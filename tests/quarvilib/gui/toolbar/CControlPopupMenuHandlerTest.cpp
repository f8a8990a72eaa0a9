// The menu of values a control offers for its parameter, answered by a scripted user.
#include "quarvilib/gui/toolbar/CControlPopupMenuHandler.h"

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/widgets/CPopup_X.h"
#include "quarvilib/params/extensions/ZCParamExtensionMenu.h"
#include "tests/quarvilib/gui/widgets/WidgetTestSupport.h"

using namespace qrQuarviV12_6_0_140;
using widgettest::ScriptedMenuUser;
using Handler = CControlPopupMenuHandler;
using MenuItem = PluginViewManager::ZCMenuItemInfo;

namespace {

// Builds popups over the Mode parameter from a registration type and a piece of XML, clicks them,
// and turns menus into short strings, so that a table of cases can state its expectation in one
// line.
class ControlPopupMenuHandlerTest : public widgettest::WidgetTest {
protected:
    // The display texts are set before a popup is made, so a menu filled from the parameter shows
    // "Mode 0" to "Mode 3" and a test can choose an entry by that text.
    ControlPopupMenuHandlerTest() {
        algorithm.Params()[kMode].SetDisplayFunc(
            [](double state, double, ZCFixedStringBase& text) { text = ("Mode " + std::to_string(int(state))).c_str(); });
    }
    /** A popup over Mode (four states) with the given registration types and XML. */
    CPopup_X& popup(std::vector<T> types, const std::string& xml = "<Class Type=\"Popup\"/>",
                    const std::function<void(CPopup_X&)>& before = {}) {
        // The rectangle is top 10, left 20, bottom 30, right 60; the click point and the menu
        // location below depend on it. The `before` function runs after the XML has been read, so
        // flags it sets are not overwritten by the description.
        return make<CPopup_X>({registration(kMode, types)}, {10, 20, 30, 60}, [&](CPopup_X& control) {
            XML::CXMLElement element = guitest::ParseXML(xml);
            control.ReadFromXMLWithAlgSelf(&element, &algorithm);
            if (before) before(control);
        });
    }
    /** Presses and releases inside the popup; answers the shown menus. */
    void click(CPopup_X& control, PluginViewManager::ZEMouseButton button = PluginViewManager::ePrimaryButton) {
        // The point 30, 15 lies within left 20 to right 60 and top 10 to bottom 30. Press and
        // release are both needed, because a choice made in the menu is checked after the release.
        at(30, 15);
        press(control, button);
        release(control);
    }
    // Works on the items as the user was shown them. A separator becomes a bar and each other item
    // its text with a semicolon.
    static std::string titles(const std::vector<MenuItem>& items) {
        std::string text;
        for (const MenuItem& item : items) text += (item.flags & MenuItem::kSeparator) != 0 ? std::string("|") : item.text.c_str() + std::string(";");
        return text;
    }
    // Works on the handler's own data and needs no click. Each item gives the state it stands for,
    // which need not be its position.
    static std::string states(const Handler& handler) {
        std::string text;
        for (const auto& item : handler.GetPopupMenuData().children)
            text += item->kind == PluginViewManager::ZCPopupMenuItemData::kSeparator ? "|" : std::to_string(item->state) + " ";
        return text;
    }
    // Stands in for the person at the menu: `shown` collects the menus that were opened, and
    // `answer` is the text of the entry to pick. An empty answer closes the menu.
    ScriptedMenuUser user;
};

TEST_F(ControlPopupMenuHandlerTest, MenuItemListPositionsCountEveryChild) {
    struct Case {
        const char* list;
        const char* states;
    };
    // The state of an item defaults to its position among all children of the list. A separator at
    // position 1 makes B state 2, and so does an element with Separator="false", which yields no
    // item itself. A foreign element counts as well, so in the last case B gets 3. An explicit
    // State, such as 7, replaces the position.
    const Case cases[] = {
        {"<MenuItem>A</MenuItem><MenuItem Separator=\"true\"/><MenuItem>B</MenuItem>", "0 |2 "},
        {"<MenuItem>A</MenuItem><MenuItem Separator=\"false\"/><MenuItem>B</MenuItem>", "0 2 "},
        {"<Comment/><MenuItem>A</MenuItem><MenuItem State=\"7\">B</MenuItem>", "1 7 "},
        {"<MenuItem>A</MenuItem><MenuItem Separator=\"yes\"/><Other/><MenuItem>B</MenuItem>", "0 3 "},
    };
    for (const Case& c : cases) {
        CPopup_X& control = popup({T::PopUp}, std::string("<Class Type=\"Popup\"><MenuItemList>") + c.list + "</MenuItemList></Class>");
        EXPECT_EQ(states(*control.GetControlPopupMenuHandler()), c.states) << c.list;
    }
}

TEST_F(ControlPopupMenuHandlerTest, AMenuFromTheParameterChecksTheCurrentStateUnlessAskedNotTo) {
    for (bool noCheckmark : {false, true}) {
        setState(kMode, 2);
        // The user object is shared by both rounds, so its record is emptied for the count of one
        // below to hold.
        user.shown.clear();
        CPopup_X& control = popup({T::PopUp}, "<Class Type=\"Popup\"><PopulateMenuFromParameter/></Class>",
                                  [&](CPopup_X& c) { c.ControlFlags().set(ZCBaseControl::PopupNoCheckmark, noCheckmark); });
        // The four states are there with and without the check mark, since the flag affects how
        // the menu is shown and not what it holds.
        EXPECT_EQ(states(*control.GetControlPopupMenuHandler()), "0 1 2 3 ");
        click(control);
        ASSERT_EQ(user.shown.size(), 1u);
        std::string checked;
        for (const MenuItem& item : user.shown[0]) checked += (item.flags & MenuItem::kChecked) != 0 ? "x" : ".";
        // Mode was set to 2, so the mark belongs on the third item.
        EXPECT_EQ(checked, noCheckmark ? "...." : "..x.") << noCheckmark;
        EXPECT_EQ(titles(user.shown[0]), "Mode 0;Mode 1;Mode 2;Mode 3;") << "titled with the value texts";
    }
}

TEST_F(ControlPopupMenuHandlerTest, TheMenuExtensionsListDisablesItemsOnlyWhenLongEnough) {
    auto menu = std::make_unique<ZCParamExtensionMenu>(container);
    // The reference is taken before the extension is handed to the parameter. It stays valid
    // because moving the pointer does not move the object.
    ZCParamExtensionMenu& extension = *menu;
    algorithm.Params()[kMode].SetParamExtension(std::move(menu));
    // A nonzero entry disables the item at the same position. The menu has four items, so a list
    // of three is ignored as a whole, even though its second entry is 1. A list of five is long
    // enough and its surplus entry has no effect.
    const std::pair<std::vector<int32_t>, const char*> cases[] = {
        {{0, 1, 0, 0}, ".d.."}, {{0, 1, 0}, "...."}, {{1, 1, 1, 1, 1}, "dddd"}, {{}, "...."}};
    for (const auto& [list, disabled] : cases) {
        extension.ItemEnabledStates() = list;
        user.shown.clear();
        CPopup_X& control = popup({T::PopUp}, "<Class Type=\"Popup\"><PopulateMenuFromParameter/></Class>");
        click(control);
        ASSERT_EQ(user.shown.size(), 1u);
        std::string marks;
        for (const MenuItem& item : user.shown[0]) marks += (item.flags & MenuItem::kDisabled) != 0 ? "d" : ".";
        EXPECT_EQ(marks, disabled) << list.size();
    }
}

TEST_F(ControlPopupMenuHandlerTest, TheButtonMustBeTheOneARegistrationAsksFor) {
    struct Case {
        std::vector<T> types;
        PluginViewManager::ZEMouseButton button;
        bool shows;
    };
    // PopUp answers to the primary button and PopUpRightButton to the secondary one. MouseDown is
    // a registration without any menu, so even a filled item list is not shown.
    const Case cases[] = {
        {{T::PopUp}, PluginViewManager::ePrimaryButton, true},
        {{T::PopUp}, PluginViewManager::eSecondaryButton, false},
        {{T::PopUpRightButton}, PluginViewManager::eSecondaryButton, true},
        {{T::PopUpRightButton}, PluginViewManager::ePrimaryButton, false},
        {{T::MouseDown}, PluginViewManager::ePrimaryButton, false},
    };
    for (const Case& c : cases) {
        user.shown.clear();
        user.answer = "B";
        // Starting from 0 makes a choice visible: "B" is item 1, so the state becomes 1 when the
        // menu opens and stays 0 when it does not.
        setState(kMode, 0);
        CPopup_X& control = popup(c.types, "<Class Type=\"Popup\"><MenuItemList><MenuItem>A</MenuItem>"
                                           "<MenuItem>B</MenuItem></MenuItemList></Class>");
        click(control, c.button);
        EXPECT_EQ(user.shown.size(), c.shows ? 1u : 0u) << int(c.types[0]) << " " << c.button;
        EXPECT_EQ(state(kMode), c.shows ? 1 : 0) << int(c.types[0]) << " " << c.button;
    }
}

TEST_F(ControlPopupMenuHandlerTest, AChoiceIsAppliedOnceAndAClosedMenuChangesNothing) {
    CPopup_X& control = popup({T::PopUp}, "<Class Type=\"Popup\"><PopulateMenuFromParameter/></Class>");
    setState(kMode, 0);
    user.answer = "Mode 3";
    click(control);
    EXPECT_EQ(state(kMode), 3);
    EXPECT_EQ(control.GetControlPopupMenuHandler()->GetLastCommand(), Handler::kNoCommand) << "spent";
    // The state is moved away from 3 by hand. If the handler still held its last command, the lone
    // release that follows would set it back to 3.
    setState(kMode, 1);
    release(control);
    EXPECT_EQ(state(kMode), 1) << "a later release does not apply the old choice again";
    user.answer.clear();
    click(control);
    EXPECT_EQ(state(kMode), 1) << "closed without a choice";
    // The event counts as used once a menu has been open, even if nothing was chosen.
    EXPECT_TRUE(event.fConsumed);
}

TEST_F(ControlPopupMenuHandlerTest, TheMenuOpensBelowTheControlOrAtThePointer) {
    for (bool atPointer : {false, true}) {
        CPopup_X& control = popup({T::PopUp}, "<Class Type=\"Popup\"/>", [&](CPopup_X& c) {
            c.ControlFlags().set(ZCBaseControl::PopupAppearOnMousePos, atPointer);
        });
        // The pointer is at 33, 17, away from the control's corner, so the two answers differ in
        // both coordinates. Without the flag the menu starts at left 20 and bottom 30 of the
        // control.
        at(33, 17);
        const ZCPoint2D<short> where = control.GetControlPopupMenuHandler()->GetMenuLocation(&event);
        EXPECT_EQ(where.h, atPointer ? 33 : 20) << atPointer;
        EXPECT_EQ(where.v, atPointer ? 17 : 30) << atPointer;
    }
}

TEST_F(ControlPopupMenuHandlerTest, AnEmptyMenuOpensNothingAndLeavesTheEventAlone) {
    // The default description has no item list, which leaves the handler's menu empty.
    CPopup_X& control = popup({T::PopUp});
    // Set by hand so that the last check depends on ShowPopupMenu alone.
    event.fConsumed = false;
    at(30, 15);
    EXPECT_EQ(control.GetControlPopupMenuHandler()->ShowPopupMenu(event), Handler::kNoCommand);
    EXPECT_TRUE(user.shown.empty());
    EXPECT_FALSE(event.fConsumed);
}

TEST_F(ControlPopupMenuHandlerTest, TheListIsWrittenBackAndCopiedWithTheControl) {
    // State 5 differs from the item's position 0, so the written attribute must come from the
    // stored state.
    CPopup_X& control = popup({T::PopUp}, "<Class Type=\"Popup\"><MenuItemList>"
                                          "<MenuItem State=\"5\">A<Image Type=\"IdleBitmap\" ResID=\"200\"/>"
                                          "<Image Type=\"SelectBitmap\" ResID=\"201\"/></MenuItem>"
                                          "<MenuItem Separator=\"true\"/></MenuItemList></Class>");
    XML::CXMLElement written("Class", "");
    control.WriteToXMLWithAlgSelf(&written, &algorithm);
    ASSERT_EQ(guitest::ChildNames(written), "MenuItemList");
    const XML::CXMLElement& list = *written.SubElement("MenuItemList");
    ASSERT_EQ(guitest::ChildNames(list), "MenuItem MenuItem");
    const XML::CXMLElement& first = *list.GetSubElements()[0];
    EXPECT_EQ(first.GetText(), "A");
    EXPECT_EQ(first.GetAttribInt("State"), 5);
    // The images are written in a fixed order, idle before selected, and the lines below rely on
    // it.
    ASSERT_EQ(guitest::ChildNames(first), "Image Image");
    EXPECT_EQ(first.GetSubElements()[0]->GetAttribString("Type"), "IdleBitmap");
    EXPECT_EQ(first.GetSubElements()[0]->GetAttribInt("ResID"), 200);
    EXPECT_EQ(first.GetSubElements()[1]->GetAttribInt("ResID"), 201);
    EXPECT_EQ(list.GetSubElements()[1]->GetAttribString("Separator"), "true");

    // Clone hands over ownership, hence the unique_ptr.
    std::unique_ptr<ZCBaseControl> copy(control.Clone());
    auto& clone = dynamic_cast<CPopup_X&>(*copy);
    Handler& copied = *clone.GetControlPopupMenuHandler();
    EXPECT_NE(&copied, control.GetControlPopupMenuHandler());
    // The copied handler has to refer to the clone. If it kept the original, a choice made in the
    // clone's menu would reach the wrong control.
    EXPECT_EQ(copied.GetControl(), &clone);
    ASSERT_EQ(copied.GetPopupMenuData().children.size(), 2u);
    // The items are copied and not shared, and their images come along, as the 201 below shows.
    EXPECT_NE(copied.GetPopupMenuData().children[0].get(), control.GetControlPopupMenuHandler()->GetPopupMenuData().children[0].get());
    ASSERT_NE(copied.GetPopupMenuData().children[0]->selectedImage.image, nullptr);
    EXPECT_EQ(copied.GetPopupMenuData().children[0]->selectedImage.image->GetResID(), 201);
}

TEST_F(ControlPopupMenuHandlerTest, ImagesAreNotReadForAGUIWithoutImages) {
    // The flag has to be set before the popup is made, because images are read or skipped while
    // the XML is being read.
    gui.SetGUIFlags(CStandardGUI_X::kNoImages);
    CPopup_X& control = popup({T::PopUp}, "<Class Type=\"Popup\"><MenuItemList><MenuItem>A"
                                          "<Image Type=\"IdleBitmap\" ResID=\"200\"/></MenuItem></MenuItemList></Class>");
    EXPECT_EQ(control.GetControlPopupMenuHandler()->GetPopupMenuData().children[0]->normalImage.image, nullptr);
}

} // namespace
