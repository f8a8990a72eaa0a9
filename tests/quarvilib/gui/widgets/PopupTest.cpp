// The popup control and the dynamic popups: menus from the parameter's extension, the
// modulation-source table, and the algorithm's menus.
#include "quarvilib/gui/widgets/CPopup_X.h"
#include "quarvilib/gui/ZCDynamicPopup.h"

#include <cstring>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/standard/ControlFactory.h"
#include "quarvilib/gui/toolbar/CControlPopupMenuHandler.h"
#include "quarvilib/params/extensions/ZCParamExtensionMenu.h"
#include "tests/quarvilib/gui/widgets/WidgetTestSupport.h"
#include "tests/quarvilib/support/SilentAlgorithm.h"

using namespace qrQuarviV12_6_0_140;
using widgettest::DrawnYAML;
using widgettest::ScriptedMenuUser;

namespace {

// Popup controls are built by the fixtures, pressed through a shared event, and judged by the
// parameter state, the drawn YAML and the menus that came up. The static popup runs its menu code
// with a replaceable chooser, so a test can look at the control while the menu is up. The dynamic
// popups are wrapped in Scripted, which answers in place of a menu, and work on PopupAlgorithm,
// which supplies the source table and records the menu hooks. A popup disposes the menu it used,
// so DynamicPopupTest builds the menus again before a control is made and between two presses on
// the same one.
ZCBaseImage* ImageOf(ZTResContainerType*& container, int16_t resID) {
    auto* image = new ZCBaseImage(container);
    image->SetResID(resID);
    return image;
}

// Fixture for the static popup. Its popup() reads two items, A and B, from XML into a control 20
// high and 40 wide: the rectangle is given as top, left, bottom, right, so x = 5 lies inside and x
// = 50 outside.
class PopupTest : public widgettest::WidgetTest {
protected:
    CPopup_X& popup(std::vector<T> types) {
        return make<CPopup_X>({registration(kMode, types)}, {0, 0, 20, 40}, [](CPopup_X& control) {
            XML::CXMLElement element = guitest::ParseXML("<Class Type=\"Popup\"><MenuItemList><MenuItem>A</MenuItem>"
                                                         "<MenuItem>B</MenuItem></MenuItemList></Class>");
            control.ReadFromXMLWithAlgSelf(&element, nullptr);
        });
    }
    // Tests read `shown` for the menus that came up and set `answer` to the item to pick.
    ScriptedMenuUser user;
};

// Covers two presses that must not reach the menu: one with the Alt key on a control registered
// for OptionReset, which resets the parameter instead, and one outside the rectangle, which leaves
// the state at 3.
TEST_F(PopupTest, AResetPressOrAPressOutsideOpensNoMenu) {
    ZCParamRegistrationData reset = registration(kMode, {T::PopUp, T::OptionReset});
    CPopup_X& control = make<CPopup_X>({reset}, {0, 0, 20, 40}, [](CPopup_X& c) {
        XML::CXMLElement element = guitest::ParseXML("<Class><MenuItemList><MenuItem>A</MenuItem></MenuItemList></Class>");
        c.ReadFromXMLWithAlgSelf(&element, nullptr);
    });
    setState(kMode, 3);
    // An answer is ready, so a menu that did open would pick an item rather than close without a
    // choice.
    user.answer = "A";
    event.SetKeyModifier(PluginViewManager::eAltKey, true);
    at(5, 5);
    press(control);
    EXPECT_TRUE(user.shown.empty());
    EXPECT_EQ(state(kMode), algorithm.Params()[kMode].dResetState) << "the base press resets";
    // The event is shared by both presses. With the key still down, the second one would be a
    // reset press again and prove nothing about the position.
    event.SetKeyModifier(PluginViewManager::eAltKey, false);
    setState(kMode, 3);
    at(50, 5);
    press(control);
    release(control);
    EXPECT_TRUE(user.shown.empty());
    EXPECT_EQ(state(kMode), 3);
}

// The menu is up only during press(), so the drawing with the selected image has to be taken
// inside the chooser. The drawings before and after the press show the idle image.
TEST_F(PopupTest, TheSelectedImageShowsOnlyWhileTheMenuIsUp) {
    CPopup_X& control = popup({T::PopUp});
    control.SelectionImages().InsertImage(ImageOf(container, 40), ZCGUIControl::eIdle);
    control.SelectionImages().InsertImage(ImageOf(container, 42), ZCGUIControl::eSelected);
    std::string whileUp;
    // Runs in the middle of press() and draws the control at that moment. Returning kNoItemChosen
    // closes the menu without a choice.
    ZCPopupMenu::SetChooserForTesting([&](const ZSMenu&, ZCPopupMenu::Item&) {
        whileUp = DrawnYAML(control);
        return PluginViewManager::kNoItemChosen;
    });
    EXPECT_NE(DrawnYAML(control).find("ResID: 40"), std::string::npos);
    at(5, 5);
    press(control);
    EXPECT_NE(whileUp.find("ResID: 42"), std::string::npos) << whileUp;
    EXPECT_EQ(whileUp.find("ResID: 40"), std::string::npos);
    EXPECT_NE(whileUp.find("Selection bitmap"), std::string::npos);
    EXPECT_NE(DrawnYAML(control).find("ResID: 40"), std::string::npos) << "idle again";
    // Disabling does not fall back to the idle image: neither of the two inserted images may be
    // drawn.
    control.SetDisabled();
    const std::string disabled = DrawnYAML(control);
    EXPECT_EQ(disabled.find("ResID: 40"), std::string::npos) << disabled;
    EXPECT_EQ(disabled.find("ResID: 42"), std::string::npos);
}

// Counterpart to the test above with no image inserted: no resource ID may turn up in the drawing,
// whether the menu is up or closed.
TEST_F(PopupTest, WithoutImagesOrDefaultDrawOnlyTheWindowsAreDrawn) {
    CPopup_X& control = popup({T::PopUp});
    std::string whileUp;
    ZCPopupMenu::SetChooserForTesting([&](const ZSMenu&, ZCPopupMenu::Item&) {
        whileUp = DrawnYAML(control);
        return PluginViewManager::kNoItemChosen;
    });
    at(5, 5);
    press(control);
    EXPECT_EQ(whileUp.find("ResID"), std::string::npos) << whileUp;
    EXPECT_EQ(DrawnYAML(control).find("ResID"), std::string::npos);
}

// Pairs each class name with a dynamic_cast to the expected type. The cast also accepts a
// subclass, so it proves the family and not the exact type. Each control must start with the
// toggle direction.
TEST_F(PopupTest, TheFactoryMakesEachClassOfThisFamily) {
    const std::pair<const char*, std::function<bool(ZCGUIControl*)>> table[] = {
        {"Popup", [](ZCGUIControl* c) { return dynamic_cast<CPopup_X*>(c) != nullptr; }},
        {"DynamicPopup", [](ZCGUIControl* c) { return dynamic_cast<ZCDynamicPopup*>(c) != nullptr; }},
        {"DynamicPopupModSource", [](ZCGUIControl* c) { return dynamic_cast<ZCDynamicPopupModSource*>(c) != nullptr; }},
        {"DynamicPopupWithAlg", [](ZCGUIControl* c) { return dynamic_cast<ZCDynamicPopupWithAlg*>(c) != nullptr; }},
    };
    for (const auto& [name, isRight] : table) {
        std::unique_ptr<ZCGUIControl> made = CreateDefaultControls(ZCFixedString<63>(name), &gui);
        EXPECT_TRUE(isRight(made.get())) << name;
        EXPECT_EQ(made->GetDirection(), ZCGUIControl::eToggle) << name;
    }
}

// Dynamic popups.

/** Records the hooks; serves a modulation-source table and an algorithm menu. */
class PopupAlgorithm final : public tonaro::testing::SilentAlgorithm {
public:
    explicit PopupAlgorithm(ZTResContainerType*& container)
        : SilentAlgorithm(tonaro::testing::TestAlgorithmComponent(), container) {
        // The names stand in the order of kSource, kDepth and kAction in DynamicPopupTest, so a
        // new parameter belongs at the end. The scale of 20 lies above the highest state the tests
        // write, 17.
        for (const char* name : {"Source", "Depth", "Action"}) {
            sCONTROL_PARAM& param = Params().emplace_back();
            param.m_sName = name;
            param.SetScaleToggle(20);
        }
    }
    // Selector 1 hands out a pointer to the member table, not a copy, so a test can change the
    // table later and the reader sees it. Other selectors return -1 and leave `value` untouched.
    int GetPluginInfo_struct_Private(void* value, long selector) const override {
        if (selector != 1) return -1;
        *static_cast<const ZCModulationSourceTable**>(value) = &table;
        return 0;
    }
    // Notes which parameter the menu was asked for and adds one default item, so the menu is not
    // empty.
    void CreateMenuWithAlg(ZSMenu& menu, unsigned long param) override {
        menuFor.push_back(long(param));
        menu.items.emplace_back();
    }
    // Notes the item value and passes keepHandled back through `handled`, which decides what the
    // control does with the parameter afterwards.
    void HandleWithSelectionMenuToAlg(unsigned long param, int selection, bool& handled) override {
        handledItems.push_back(selection);
        (void)param;
        handled = keepHandled;
    }
    ZCModulationSourceTable table{};
    std::vector<long> menuFor;
    std::vector<int> handledItems;
    // With true the control goes on to set the parameter to 1; with false it leaves the state
    // alone, as the test of ZCDynamicPopupWithAlg expects.
    bool keepHandled = true;
};

/** Answers every popup with a fixed result and item value. */
template <typename Base> class Scripted final : public Base {
public:
    using Base::Base;
    // Copies the whole object, so a clone keeps the scripted answer and the popup count reached so
    // far.
    ZCBaseControl* Clone() const override { return new Scripted(*this); }
    int result = PluginViewManager::kNoItemChosen;
    // Becomes the chosen item's userData, which ZCDynamicPopup writes to the parameter: a value of
    // 4 gives state 4.
    int64_t value = 0;
    int popups = 0;

protected:
    // Takes the place of the real menu and counts the call. The value is filled in even when
    // `result` means no choice, so a test can show that the control then ignores it.
    int ActivatePopup(const PluginViewManager::ZCPopupActivateInfo&, const ZSMenu&,
                      PluginViewManager::ZCMenuItemInfo& chosen) override {
        ++popups;
        chosen.userData = value;
        return result;
    }
};

// Fixture for the dynamic popups. Source and Depth each carry a menu extension, while Action has
// none because its menu comes from CreateMenuWithAlg. `menus` is indexed by parameter number,
// which works because kSource and kDepth are 0 and 1.
class DynamicPopupTest : public widgettest::WidgetTest {
protected:
    static constexpr unsigned long kSource = 0, kDepth = 1, kAction = 2;

    DynamicPopupTest() {
        for (unsigned long param : {kSource, kDepth}) {
            auto menu = std::make_unique<ZCParamExtensionMenu>(container);
            sCONTROL_PARAM& record = plugin.GetParam(param);
            // The record must hold the data before the menu is pointed at it: SetDataPtr takes the
            // record's own data, not what CreateData returned.
            record.SetParamExtensionData(eSetupA, menu->CreateData());
            menu->SetDataPtr(record.GetParamExtensionData(eSetupA));
            // Kept as a plain pointer before the move below, which leaves `menu` empty. The
            // parameter owns the extension from then on.
            menus[param] = menu.get();
            record.SetParamExtension(std::move(menu));
        }
    }
    // Builds a registration bound to `plugin`, with one bit set for each register type.
    ZCParamRegistrationData on(unsigned long param, std::vector<T> types) {
        ZCRegisterInfo info(false);
        for (T type : types) info.registerTypes.set(RegisterTypeBit(type));
        return ZCParamRegistrationData(&plugin, param, true, info);
    }
    /** The plug-in's menus, built anew (each popup disposes them). */
    void rearm() {
        for (ZCParamExtensionMenu* menu : menus) {
            // The old menu goes before the pointer is replaced, otherwise nothing would refer to
            // it any more.
            menu->DestroyMenu();
            menu->GetZCMenuRef() = new ZSMenu;
        }
    }
    template <typename Control> Control& popup(std::vector<ZCParamRegistrationData> registrations) {
        rearm();
        return make<Control>(std::move(registrations));
    }
    // Fills the table from its first entry, so entries[0] is source number 1. At most 4 characters
    // are copied and no terminator is added; behind a shorter name the old bytes stay, which are
    // zero in a fresh table. `count` is set apart from the number of entries.
    void setTable(uint32_t count, std::vector<std::pair<const char*, ZCRGBAColor>> entries) {
        plugin.table.count = count;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::memcpy(plugin.table.sources[i].shortName, entries[i].first, std::min<std::size_t>(4, std::strlen(entries[i].first)));
            plugin.table.sources[i].color = entries[i].second;
        }
    }
    ~DynamicPopupTest() override {
        owned.clear(); // they are registered with the plug-in, which goes first
        // Must run here, while `plugin` still owns the extensions these pointers refer to.
        for (ZCParamExtensionMenu* menu : menus) menu->DestroyMenu();
    }

    PopupAlgorithm plugin{container};
    ZCParamExtensionMenu* menus[2] = {};
};

// PopUp answers to the primary button and PopUpRightButton to the secondary one. When the menu
// opens, the state goes from 0 to the scripted 4; otherwise it stays 0.
TEST_F(DynamicPopupTest, OnlyAPressInsideWithTheAskedButtonOpensTheMenu) {
    struct Case {
        const char* what;
        short x;
        PluginViewManager::ZEMouseButton button;
        T type;
        int popups;
    };
    const Case cases[] = {
        {"primary on PopUp", 5, PluginViewManager::ePrimaryButton, T::PopUp, 1},
        {"secondary on PopUpRightButton", 5, PluginViewManager::eSecondaryButton, T::PopUpRightButton, 1},
        {"secondary on PopUp", 5, PluginViewManager::eSecondaryButton, T::PopUp, 0},
        {"outside", 50, PluginViewManager::ePrimaryButton, T::PopUp, 0},
    };
    for (const Case& c : cases) {
        plugin.GetParam(kSource).dState[0] = 0;
        auto& control = popup<Scripted<ZCDynamicPopup>>({on(kSource, {c.type})});
        control.result = 0;
        control.value = 4;
        at(c.x, 5);
        // Set to true so that the check below proves the press cleared it, also when no menu
        // opened.
        track = true;
        press(control, c.button);
        EXPECT_EQ(control.popups, c.popups) << c.what;
        EXPECT_EQ(plugin.GetParamState(kSource), c.popups == 1 ? 4 : 0) << c.what;
        EXPECT_FALSE(track) << c.what << ": the cursor stays visible";
        EXPECT_FALSE(control.IsMenuShown());
    }
}

// Tells three results apart. 0 is a choice and sets state 6; kNoItemChosen leaves the state at 1
// but consumes the event; -1 leaves both the state and the event alone.
TEST_F(DynamicPopupTest, OnlyAChoiceChangesTheParametersButAClosedMenuIsConsumed) {
    for (int result : {0, PluginViewManager::kNoItemChosen, -1}) {
        plugin.GetParam(kSource).dState[0] = 1;
        auto& control = popup<Scripted<ZCDynamicPopup>>({on(kSource, {T::PopUp})});
        control.result = result;
        control.value = 6;
        // The event lives across the loop, so the flag of the round before has to be cleared.
        event.fConsumed = false;
        at(5, 5);
        press(control);
        EXPECT_EQ(plugin.GetParamState(kSource), result == 0 ? 6 : 1) << result;
        EXPECT_EQ(event.fConsumed, result != -1) << result;
    }
}

// The state is a source number counted from 1, and 0 means none. State 4 of 3 lies past the count.
// With a count of 40, source 16 still connects, with an empty name because it was never filled,
// while 17 does not: the count alone is not trusted. "VELO" is cut to "VEL".
TEST_F(DynamicPopupTest, TheModulationSourceTableIsReadSafely) {
    setTable(3, {{"LFO", {1, 2, 3, 255}}, {"ENV", {4, 5, 6, 255}}, {"VELO", {7, 8, 9, 255}}});
    struct Case {
        double state;
        uint32_t count;
        bool connected;
        const char* name;
    };
    const Case cases[] = {
        {0, 3, false, ""},       {1, 3, true, "LFO"},  {2, 3, true, "ENV"},
        {3, 3, true, "VEL"},     {4, 3, false, ""},    {17, 40, false, ""},
        {16, 40, true, ""},
    };
    for (const Case& c : cases) {
        plugin.table.count = c.count;
        plugin.GetParam(kSource).dState[0] = c.state;
        // The order matters: the depth registration comes first and the source second.
        auto& control = popup<Scripted<ZCDynamicPopupModSource>>({on(kDepth, {T::MouseVertical}), on(kSource, {T::PopUpRightButton})});
        EXPECT_EQ(control.IsModSourceConnected(), c.connected) << c.state << " of " << c.count;
        EXPECT_EQ(control.GetSourceShortName(), c.name) << c.state << ": at most three characters";
    }
}

// With three sources in the table, state 3 is connected and state 4 is not, so each round walks
// through one of the two behaviours: label, buttons and dragging.
TEST_F(DynamicPopupTest, AConnectedSourceIsShownAndDraggedAndOpensOnlyOnTheSecondaryButton) {
    setTable(3, {{"LFO", {1, 2, 3, 255}}, {"ENV", {4, 5, 6, 255}}, {"MOD", {7, 8, 9, 255}}});
    for (double source : {3.0, 4.0}) {
        const bool connected = source == 3;
        plugin.GetParam(kSource).dState[0] = source;
        plugin.GetParam(kDepth).dState[0] = 5;
        ZCParamRegistrationData sourceRegistration = on(kSource, {T::PopUpRightButton});
        sourceRegistration.SetLabelWin(new ZCStaticText(container));
        auto& control = popup<Scripted<ZCDynamicPopupModSource>>({on(kDepth, {T::MouseVertical}), sourceRegistration});
        DrawnYAML(control);
        ZCFixedString<31> label;
        // Index 1 is the source registration, the one that was given the label.
        control.GetRegistrations()[1].GetLabelWin()->GetText(label);
        EXPECT_EQ(label, connected ? "MOD" : "") << source;

        at(5, 5);
        press(control);
        EXPECT_EQ(control.popups, connected ? 0 : 1) << source << ": the primary button opens only while unconnected";
        // The press before may have used up the menu, so it is built again for the second press.
        rearm();
        press(control, PluginViewManager::eSecondaryButton);
        // The count adds up over both presses: 0 + 1 when connected, 1 + 1 when not.
        EXPECT_EQ(control.popups, connected ? 1 : 2) << source;

        // Drops the secondary button left from the press, so the drag sees only the primary one.
        event.ResetMouseButtonState();
        event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, true);
        // Unconnected, the drag must return null and leave the depth at 5. Connected, it is enough
        // that one of the two differs.
        EXPECT_EQ(control.MouseDrag(event, 0, 10, range) == nullptr && plugin.GetParamState(kDepth) == 5, !connected)
            << source << ": dragging works only while connected";
    }
}

// The item value 9 reaches the algorithm but never the parameter. Starting from 0, the state ends
// at 1 if the algorithm passes back true in `handled`, and stays 0 if it passes back false.
TEST_F(DynamicPopupTest, TheAlgorithmBuildsTheMenuAndMayKeepTheControlFromSettingIt) {
    for (bool handled : {true, false}) {
        plugin.keepHandled = handled;
        plugin.menuFor.clear();
        plugin.GetParam(kAction).dState[0] = 0;
        auto& control = popup<Scripted<ZCDynamicPopupWithAlg>>({on(kAction, {T::MouseDown})});
        control.result = 0;
        control.value = 9;
        at(5, 5);
        press(control);
        EXPECT_EQ(plugin.menuFor, std::vector<long>{long(kAction)});
        EXPECT_EQ(plugin.handledItems.back(), 9);
        EXPECT_EQ(plugin.GetParamState(kAction), handled ? 1 : 0) << handled;
    }
    // Emptied so that the size of 1 below counts this control's press alone.
    plugin.menuFor.clear();
    auto& without = popup<Scripted<ZCDynamicPopupWithAlg>>({on(kAction, {T::PopUp})});
    press(without);
    EXPECT_EQ(plugin.menuFor.size(), 1u) << "the menu is built in every case";
    EXPECT_EQ(without.popups, 0) << "but shown only with a MouseDown registration";
}

// With no menu up, the Released image (60) is drawn and the Pushed one (61) is not. Writing the
// control to XML adds no child elements, although it was read from some.
TEST_F(DynamicPopupTest, PushedAndReleasedImagesFollowTheMenu) {
    auto& control = popup<Scripted<ZCDynamicPopup>>({on(kSource, {T::PopUp})});
    XML::CXMLElement element = guitest::ParseXML("<Class><Image Type=\"Pushed\" ResID=\"61\"/>"
                                                 "<Image Type=\"Released\" ResID=\"60\"/><Image Type=\"Other\" ResID=\"62\"/></Class>");
    control.ReadFromXMLWithAlgSelf(&element, &plugin);
    const std::string idle = DrawnYAML(control);
    EXPECT_NE(idle.find("ResID: 60"), std::string::npos) << idle;
    EXPECT_EQ(idle.find("ResID: 61"), std::string::npos);
    XML::CXMLElement written("Class", "");
    control.WriteToXMLWithAlgSelf(&written, &plugin);
    EXPECT_EQ(guitest::ChildNames(written), "") << "nothing is written back";
}

} // namespace
