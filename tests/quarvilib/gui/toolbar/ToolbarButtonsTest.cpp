// Toolbar buttons: their commands, menu points, images, texts and "ToolButton" descriptions,
// and the undo and redo buttons with their history menus.
#include "quarvilib/gui/toolbar/PresetUndoButtons.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCGraphicStreamToYAML.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/ios/ZCPopupMenu.h"
#include "quarvilib/gui/standard/ControlFactory.h"
#include "quarvilib/gui/widgets/CToolReset_X.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"
#include "tests/quarvilib/gui/GuiTestXML.h"
#include "tests/quarvilib/params/presets/PresetTestSupport.h"
#include "tests/quarvilib/params/undo/FakeCommand.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using PluginViewManager::ZCEventData;
using tonaro::testing::ControlFixture;

namespace {

/** Every command it is sent, as text. */
struct CommandLog final : ZCSystemBarListener {
    // Prints the horizontal coordinate first. The expected strings in the tests below use the same
    // order.
    static std::string At(MenuPoint p) { return "(" + std::to_string(p.h) + "," + std::to_string(p.v) + ")"; }
    void System_ExecuteAbout() override { log.emplace_back("about"); }
    void System_ExecuteCopy() override { log.emplace_back("copy"); }
    void System_ExecuteHelp(MenuPoint p) override { log.push_back("help " + At(p)); }
    void System_ExecutePresetMenu(MenuPoint p) override { log.push_back("preset menu " + At(p)); }
    void System_ExecuteLoadPreset(MenuPoint p) override { log.push_back("load " + At(p)); }
    void System_ExecuteSavePreset(MenuPoint p) override { log.push_back("save " + At(p)); }
    // Both directions arrive through one callback and differ just in the flag, so the log spells
    // them out.
    void System_ExecuteNextPrevPreset(bool next) override { log.emplace_back(next ? "next" : "previous"); }
    void System_ExecuteSideChainActive(bool on) override { log.emplace_back(on ? "side chain on" : "side chain off"); }
    void System_ExecutePluginSpecific(const ZCFixedStringBase& text) override {
        log.push_back(std::string("specific ") + text.c_str());
    }
    void System_ExecuteUndo(unsigned short n) override { log.push_back("undo " + std::to_string(n)); }
    void System_ExecuteRedo(unsigned short n) override { log.push_back("redo " + std::to_string(n)); }
    void System_ExecuteSwitch() override { log.emplace_back("switch"); }
    void System_ExecuteRenameSetup() override { log.emplace_back("rename"); }
    void System_ExecuteReset() override { log.emplace_back("reset"); }
    void System_ExecuteOpenHtmlView(int view, MenuPoint p) override {
        log.push_back("html " + std::to_string(view) + " " + At(p));
    }
    void System_ExecuteSkinChange(const char* skin) override { log.push_back(std::string("skin ") + skin); }
    // Returns what was logged and leaves the log empty, so the next check sees only commands sent
    // after this one. Calling it is part of a test's sequence: a skipped call leaves old entries
    // for the next comparison.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// Creates buttons from XML, sends them mouse events directly and records the commands they
// broadcast. The log, the event and the list of buttons are shared by the helpers, so modifier
// keys, scale and offset set by a test stay in force until it changes them.
class ToolbarButtonsTest : public ::testing::Test, protected ControlFixture {
protected:
    // The chooser is static and outlives the test. A chooser that captured the fixture would be
    // left with a dangling pointer if it were not cleared here.
    ~ToolbarButtonsTest() override { ZCPopupMenu::SetChooserForTesting({}); }

    // The listener is added before the XML is read, so the log would also show a command sent
    // during reading.
    template <typename Button> Button& make(const std::string& element = "<ToolButton type=\"x\"/>") {
        auto button = std::make_unique<Button>(&gui);
        button->AddListener(&commands);
        const XML::CXMLElement parsed = guitest::ParseXML(element);
        button->ReadFromXMLWithAlg(&parsed, &algorithm, true);
        // An element with neither a Name nor a ControlRect gets a rectangle 40 wide and 20 high,
        // starting at the origin. An element with a Name keeps what it has read, so such tests set
        // the rectangle themselves.
        if (!parsed.AttribExists("Name") && parsed.SubElement("ControlRect") == nullptr)
            button->SetDrawableRect({0, 0, 20, 40});
        // The reference stays valid when `owned` grows, because the vector moves the pointers and
        // not the buttons.
        Button& made = *button;
        owned.push_back(std::move(button));
        return made;
    }
    // Calls the button's handler directly, so nothing checks beforehand that the point lies
    // inside. The buttons are reset first so that the primary one is the sole button held.
    void press(X_CToolbarButton& button, short x = 5, short y = 5) {
        event.SetMouseLocation({x, y});
        event.ResetMouseButtonState();
        event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, true);
        button.MouseDownSelf(event, range, track);
    }
    // The location is set before the call because a button decides by it whether the release
    // counts. The mouse buttons are cleared afterwards, so the handler still sees the primary
    // button as held.
    void release(X_CToolbarButton& button, short x = 5, short y = 5) {
        event.SetMouseLocation({x, y});
        button.MouseUpSelf(event);
        event.ResetMouseButtonState();
    }
    void click(X_CToolbarButton& button, short x = 5, short y = 5) {
        press(button, x, y);
        release(button, x, y);
    }
    // Records the drawing instructions into memory and turns them into YAML, so a test can look
    // for resource numbers, texts and remarks without comparing pixels.
    static std::string drawn(X_CToolbarButton& button) {
        qrGS::ZCGraphicStreamBinaryWriter writer(0);
        // The image test searches for remarks, so the writer has to include them.
        writer.m_WriteRemarks = true;
        {
            // The inner block makes the structure writer go out of scope before the bytes are
            // read, so that anything its destructor writes is in the stream.
            qrGS::ZCStGSStreamStructWriter stream(writer, qrGS::MakeStreamHeader({0, 0, 40, 20}, "t"));
            button.GetDrawInstructions(writer);
        }
        qrGS::ZCGraphicStreamToYAML yaml;
        yaml.ExecStream(static_cast<const char*>(writer.GetStreamMemObj().GetPtr()), writer.GetStreamMemObj().GetPtrSize());
        return yaml.GetYamlStr();
    }

    // Declared before `owned`, so it is destroyed after it: the buttons hold a pointer to this log
    // for their whole life.
    CommandLog commands;
    ZCEventData event;
    ZURect<double> range{1000, 1000, 0, 0};
    // MouseDownSelf changes this, and the menu button test checks the result.
    bool track = true;
    // Keeps the buttons alive to the end of the test, since `make` hands out plain references.
    std::vector<std::unique_ptr<ZCGUIControl>> owned;
};

} // namespace

TEST(ZCSystemBarBroadcasterTest, EachBroadcastReachesEveryListenerInOrder) {
    struct Case {
        std::function<void(ZCSystemBarBroadcaster&)> send;
        const char* expected;
    };
    // The coordinates differ, so swapping them on the way to the listener would show in the log as
    // "(4,3)".
    const ZCPoint2D<short> at{3, 4};
    const Case cases[] = {
        {[](auto& b) { b.Broadcast_ExecuteAbout(); }, "about"},
        {[](auto& b) { b.Broadcast_ExecuteCopy(); }, "copy"},
        {[&](auto& b) { b.Broadcast_ExecuteHelp(at); }, "help (3,4)"},
        {[&](auto& b) { b.Broadcast_ExecutePresetMenu(at); }, "preset menu (3,4)"},
        {[&](auto& b) { b.Broadcast_ExecuteLoadPreset(at); }, "load (3,4)"},
        {[&](auto& b) { b.Broadcast_ExecuteSavePreset(at); }, "save (3,4)"},
        {[](auto& b) { b.Broadcast_ExecuteNextPreset(); }, "next"},
        {[](auto& b) { b.Broadcast_ExecutePrevPreset(); }, "previous"},
        {[](auto& b) { b.Broadcast_ExecutePluginSpecific(ZCFixedString<127>("go")); }, "specific go"},
        {[](auto& b) { b.Broadcast_ExecuteUndo(2); }, "undo 2"},
        {[](auto& b) { b.Broadcast_ExecuteRedo(3); }, "redo 3"},
        {[](auto& b) { b.Broadcast_ExecuteSideChainActive(true); }, "side chain on"},
        {[](auto& b) { b.Broadcast_ExecuteSwitch(); }, "switch"},
        {[](auto& b) { b.Broadcast_ExecuteRenameSetup(); }, "rename"},
        {[](auto& b) { b.Broadcast_ExecuteReset(); }, "reset"},
        {[&](auto& b) { b.Broadcast_ExecuteOpenHtmlView(7, at); }, "html 7 (3,4)"},
        {[](auto& b) { b.Broadcast_ExecuteSkinChange("Dark"); }, "skin Dark"},
    };
    for (const Case& c : cases) {
        // Fresh logs for each case, so each can be compared with exactly one entry. They are
        // declared before the broadcaster and so outlive it.
        CommandLog first, second;
        ZCSystemBarBroadcaster broadcaster;
        broadcaster.AddListener(&first);
        // A null listener sits between the two real ones. It must neither crash the broadcast nor
        // keep it from reaching the second log.
        broadcaster.AddListener(nullptr);
        broadcaster.AddListener(&second);
        c.send(broadcaster);
        EXPECT_EQ(first.log, Log{c.expected});
        EXPECT_EQ(second.log, Log{c.expected});
    }
}

TEST_F(ToolbarButtonsTest, ReleaseButtonsActOnlyWhenReleasedInside) {
    struct Case {
        const char* what;
        // A function and not a button, so each one is built when its turn comes.
        std::function<X_CToolbarButton&()> make;
        Log inside;
    };
    // The return type is spelled out because a lambda would otherwise return the button by value,
    // and the test would click a copy.
    const Case cases[] = {
        {"about", [&]() -> X_CToolbarButton& { return make<X_CAboutButton>(); }, {"about"}},
        {"copy", [&]() -> X_CToolbarButton& { return make<X_CCopyButton>(); }, {"copy"}},
        {"previous", [&]() -> X_CToolbarButton& { return make<X_CPrevPresetButton>(); }, {"previous"}},
        {"next", [&]() -> X_CToolbarButton& { return make<X_CNextPresetButton>(); }, {"next"}},
        {"switch", [&]() -> X_CToolbarButton& { return make<X_CSwitchButton>(); }, {"switch"}},
        {"reset", [&]() -> X_CToolbarButton& { return make<CToolReset_X>(); }, {"reset"}},
    };
    for (const Case& c : cases) {
        X_CToolbarButton& button = c.make();
        press(button);
        // The pressed image appears at once although the command waits for the release.
        EXPECT_EQ(button.GetBMPMode(), X_CToolbarButton::eBmpPressed) << c.what;
        EXPECT_TRUE(commands.take().empty()) << c.what << ": nothing at the press";
        release(button);
        EXPECT_EQ(commands.take(), c.inside) << c.what;
        EXPECT_EQ(button.GetBMPMode(), X_CToolbarButton::eBmpIdle) << c.what;
        press(button);
        // At 50 the pointer is beyond the right edge at 40, so letting go there cancels the click.
        release(button, 50, 5);
        EXPECT_TRUE(commands.take().empty()) << c.what << ": released outside";
    }
}

TEST_F(ToolbarButtonsTest, DraggingOutAndBackInSwitchesThePressedImage) {
    X_CAboutButton& about = make<X_CAboutButton>();
    press(about);
    // The button is 20 high, so 30 is below it while the primary button is still held.
    event.SetMouseLocation({5, 30});
    about.MouseDragSelf(event, range, 0, 0);
    EXPECT_EQ(about.GetBMPMode(), X_CToolbarButton::eBmpIdle);
    event.SetMouseLocation({5, 6});
    about.MouseDragSelf(event, range, 0, 0);
    EXPECT_EQ(about.GetBMPMode(), X_CToolbarButton::eBmpPressed);
    // With no button held the pointer moves out again. The image stays pressed, whereas the first
    // drag to the same point made it idle.
    event.ResetMouseButtonState();
    event.SetMouseLocation({5, 30});
    about.MouseDragSelf(event, range, 0, 0);
    EXPECT_EQ(about.GetBMPMode(), X_CToolbarButton::eBmpPressed) << "only while the primary button is held";
}

TEST_F(ToolbarButtonsTest, MenuButtonsSendTheirMenuPointAtThePressOrOnTouchAtTheRelease) {
    struct Case {
        const char* what;
        std::function<X_CToolbarButton&()> make;
        const char* expected;
    };
    // The bottom-left corner lies at 100, 40. The expected menu points are worked out from it.
    const std::string at = "<ToolButton type=\"x\"><ControlRect left=\"100\" top=\"20\" right=\"140\" bottom=\"40\"/></ToolButton>";
    // With scale 2 and a parent offset of 10, 10, the corner 100, 40 becomes 100 / 2 - 10 = 40 and
    // 40 / 2 - 10 = 10. The help button's point is 5 further right and 5 further down, hence 45,
    // 15.
    const Case cases[] = {
        {"help", [&]() -> X_CToolbarButton& { return make<X_CHelpButton>(at); }, "help (45,15)"},
        {"save", [&]() -> X_CToolbarButton& { return make<X_CSaveButton>(at); }, "save (40,10)"},
        {"load", [&]() -> X_CToolbarButton& { return make<X_CLoadButton>(at); }, "load (40,10)"},
        {"preset menu", [&]() -> X_CToolbarButton& { return make<X_CPresetMenuButton>(at); }, "preset menu (40,10)"},
    };
    event.fScale = 2;
    event.SetParentOffset({10, 10});
    for (const Case& c : cases) {
        X_CToolbarButton& button = c.make();
        // Reset for each button, because the previous one has left it set.
        event.fConsumed = false;
        press(button, 110, 30);
        EXPECT_EQ(commands.take(), Log{c.expected}) << c.what;
        EXPECT_TRUE(event.fConsumed) << c.what;
        EXPECT_FALSE(track) << c.what << ": the cursor stays";
        // The command is sent from within the press, so by the time MouseDownSelf returns the
        // image is already back.
        EXPECT_EQ(button.GetBMPMode(), X_CToolbarButton::eBmpIdle) << c.what << ": idle once the menu is closed";
        release(button, 110, 30);
        EXPECT_TRUE(commands.take().empty()) << c.what;
        // The event still carries the point 110, 30 from the release, which lies inside the
        // button. The touch sends the same menu point as the mouse, but later.
        button.TouchDown(event, range, track);
        EXPECT_TRUE(commands.take().empty()) << c.what << ": a touch acts at its release";
        button.TouchUp(event);
        EXPECT_EQ(commands.take(), Log{c.expected}) << c.what;
    }
    // Without scale and offset the menu point is the corner itself, which checks the start of the
    // calculation on its own.
    event.fScale = 1;
    event.SetParentOffset({0, 0});
    X_CSaveButton& plain = make<X_CSaveButton>(at);
    press(plain, 110, 30);
    EXPECT_EQ(commands.take(), Log{"save (100,40)"}) << "the bottom-left corner";
}

TEST_F(ToolbarButtonsTest, SwitchRenamesWithTheFirstModifierAndOtherwiseSwitches) {
    X_CSwitchButton& button = make<X_CSwitchButton>("<ToolButton type=\"Switch\"><TextString>A</TextString></ToolButton>");
    button.SetDrawableRect({0, 0, 20, 40});
    // The modifier is kept in the event and covers the whole click, until it is taken away again
    // below.
    event.SetKeyModifier(PluginViewManager::ePrimaryKey, true);
    click(button);
    EXPECT_EQ(commands.take(), Log{"rename"});
    event.SetKeyModifier(PluginViewManager::ePrimaryKey, false);
    click(button);
    EXPECT_EQ(commands.take(), Log{"switch"});
    // The text string "A" was read but never made current, and a click does not change that here.
    EXPECT_TRUE(button.GetCurrentText().empty()) << "without the new mechanism the text stays";
}

TEST_F(ToolbarButtonsTest, WithTheNewPresetMechanismLoadIsASwitchBetweenTheTwoSetups) {
    tonaro::testing::TempHome home;
    // The flag file has to exist before the button is created, because it makes the factory return
    // a switch button for "Load".
    tonaro::testing::WriteTextFile(platform::libraryFolder() / "FeatureFlags.yaml",
                                   "FeatureFlags:\n  UseNewPresetMechanism: on\n");
    // This button comes from the factory and not from `make`, so the listener, the reading and the
    // ownership are handled in the test itself.
    std::unique_ptr<ZCGUIControl> made = CreateDefaultToolbarButtons(ZCFixedString<63>("Load"), &gui);
    auto* button = dynamic_cast<X_CSwitchButton*>(made.get());
    ASSERT_NE(button, nullptr);
    button->AddListener(&commands);
    const XML::CXMLElement element = guitest::ParseXML(
        "<ToolButton type=\"Load\"><ControlRect left=\"0\" top=\"0\" right=\"40\" bottom=\"20\"/><TextWin/>"
        "<TextString>Third</TextString></ToolButton>");
    button->ReadFromXMLWithAlg(&element, &algorithm, true);
    // Three strings, with "Setup A" at index 0: the button brings its two setup names and the
    // string from the XML is added after them.
    EXPECT_EQ(button->GetTextStrings().size(), 3u);
    button->UpdateTextFromIndex(0);
    EXPECT_EQ(button->GetCurrentText(), "Setup A");
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        click(*button);
        shown.emplace_back(button->GetCurrentText().c_str());
    }
    // Starting from "Setup A", three clicks give B, A, B. "Third" never comes up, so the clicks
    // alternate between the first two strings instead of running through the list.
    EXPECT_EQ(shown, (Log{"Setup B", "Setup A", "Setup B"}));
    EXPECT_EQ(commands.take(), (Log{"switch", "switch", "switch"}));
    event.SetKeyModifier(PluginViewManager::ePrimaryKey, true);
    click(*button);
    EXPECT_EQ(commands.take(), Log{"rename"});
    EXPECT_EQ(button->GetCurrentText(), "Setup B") << "renaming leaves the text";
    ZCFixedString<127> window;
    // The text window has to follow the current text, since the two are read through different
    // objects.
    button->GetTextWindow()->GetText(window);
    EXPECT_EQ(window, "Setup B");
}

TEST_F(ToolbarButtonsTest, TheSideChainButtonAsksForTheOtherStateAndLeavesItsImageToTheGUI) {
    X_CSideChainButton& button = make<X_CSideChainButton>();
    // The command goes out at the press. The button asks for the opposite of what its image shows:
    // idle means off, so it asks for on.
    press(button);
    EXPECT_EQ(commands.take(), Log{"side chain on"});
    // Still idle after asking. The image changes when somebody reports the new state, as the
    // SetBMPMode call below does.
    EXPECT_EQ(button.GetBMPMode(), X_CToolbarButton::eBmpIdle);
    release(button);
    EXPECT_TRUE(commands.take().empty());
    button.SetBMPMode(X_CToolbarButton::eBmpPressed); // the side chain is active
    press(button);
    EXPECT_EQ(commands.take(), Log{"side chain off"});
}

TEST_F(ToolbarButtonsTest, APluginSpecificButtonSendsItsTextOrItsName) {
    X_CPluginSpecificButton& named = make<X_CPluginSpecificButton>("<ToolButton Name=\"Flip\" type=\"PluginSpecific\"/>");
    // An element with a Name gets no default rectangle from `make`, and a click needs one to count
    // as inside.
    named.SetDrawableRect({0, 0, 20, 40});
    click(named);
    EXPECT_EQ(commands.take(), Log{"specific Flip"});
    X_CPluginSpecificButton& texted = make<X_CPluginSpecificButton>(
        "<ToolButton Name=\"Flip\" type=\"PluginSpecific\"><TextString>invert</TextString></ToolButton>");
    texted.SetDrawableRect({0, 0, 20, 40});
    click(texted);
    // This click is outside, so the log must hold a single entry from the click before it. That
    // entry is the text string, which takes precedence over the name "Flip".
    click(texted, 50, 5);
    EXPECT_EQ(commands.take(), Log{"specific invert"}) << "not when released outside";

    // The two flags are independent: the first changes how the button reacts to a click, the
    // second whether its text is drawn.
    X_CPluginSpecificButton& toggle = make<X_CPluginSpecificButton>(
        "<ToolButton Name=\"T\" type=\"PluginSpecific\"><Flags><SpecificToolbarActsLikeToggle/>"
        "<ReceiveEmptyTextEntry/></Flags><TextWin/></ToolButton>");
    toggle.SetDrawableRect({0, 0, 20, 40});
    ASSERT_TRUE(toggle.ActsLikeToggle());
    click(toggle, 50, 5);
    EXPECT_EQ(commands.take(), Log{"specific T"}) << "a toggle sends wherever it is released";
    EXPECT_EQ(toggle.GetBMPMode(), X_CToolbarButton::eBmpPressed) << "until the plug-in sets its state";
    // The toggle state and the image mode go together, so clearing the state also brings back the
    // idle image.
    toggle.SetToggleState(false);
    EXPECT_EQ(toggle.GetBMPMode(), X_CToolbarButton::eBmpIdle);
    toggle.ToggleState();
    EXPECT_TRUE(toggle.GetToggleState());
    EXPECT_EQ(toggle.GetBMPMode(), X_CToolbarButton::eBmpPressed);
    // The text is set in the normal way and there is a TextWin to draw it in, so its absence is
    // due to the flag.
    toggle.UpdateText("shown?");
    EXPECT_EQ(drawn(toggle).find("shown?"), std::string::npos) << "ReceiveEmptyTextEntry hides the text";
}

TEST_F(ToolbarButtonsTest, TheImageFollowsTheModeAndTheDisabledState) {
    X_CToolbarButton& button = make<X_CAboutButton>(
        "<ToolButton type=\"About\"><ImageList><Selection><Image Type=\"Idle\" ResID=\"10\"/>"
        "<Image Type=\"Selected\" ResID=\"11\"/><Image Type=\"Disabled\" ResID=\"12\"/><Image Type=\"Other\" ResID=\"13\"/>"
        "</Selection></ImageList></ToolButton>");
    // Checks the resource number together with the remark, so that the right image drawn for the
    // wrong reason fails too. The image of type "Other" carries 13 and must not appear in any of
    // these drawings.
    auto shows = [&](const char* id, const char* remark) {
        const std::string yaml = drawn(button);
        return yaml.find(std::string("ResID: ") + id) != std::string::npos && yaml.find(remark) != std::string::npos &&
               yaml.find("ResID: 13") == std::string::npos;
    };
    // The remark is compared as a literal text, brackets included, so it has to change together
    // with the drawing code.
    EXPECT_TRUE(shows("10", "m_bmps.GetImagePtr(e_bmpIdle]"));
    press(button);
    EXPECT_TRUE(shows("11", "m_bmps.GetImagePtr(eBMPSelectionMode]"));
    // The mode is still pressed from the step before, so this also shows that being disabled
    // outranks the mode.
    button.SetDisabled();
    EXPECT_TRUE(shows("12", "m_bmps.GetImagePtr(e_bmpDisabled]"));
    button.ClearDisabled();
    // Five is a mode for which the description gives no image. The disabled state is cleared
    // first, since it would otherwise choose the image.
    button.SetBMPMode(X_CToolbarButton::enumBmpModeType(5));
    EXPECT_EQ(drawn(button).find("ResID"), std::string::npos) << "another mode draws no image";
    // There is no ImageList here, so the text must not depend on an image being drawn.
    X_CToolbarButton& bare = make<X_CAboutButton>("<ToolButton type=\"About\"><TextWin/></ToolButton>");
    bare.UpdateText("About");
    const std::string yaml = drawn(bare);
    EXPECT_EQ(yaml.find("DrawPNG"), std::string::npos);
    EXPECT_NE(yaml.find("About"), std::string::npos) << "the text is drawn without images";
}

TEST_F(ToolbarButtonsTest, TextsComeFromTheTextStringsAndTheWindowSitsInsideTheButton) {
    X_CToolbarButton& button = make<X_CToolbarButton>(
        "<ToolButton type=\"Switch\"><ControlRect left=\"10\" top=\"0\" right=\"50\" bottom=\"20\"/><TextWin/>"
        "<TextString>one</TextString><TextString>two</TextString></ToolButton>");
    button.UpdateTextDrawableRect();
    // The button spans left 10 to right 50, and the window 12 to 48: two units in from each side,
    // with the full height from 0 to 20.
    EXPECT_EQ(button.GetTextWindow()->GetDrawableRect(), (ZURect<short>{0, 12, 20, 48}));
    button.UpdateTextFromIndex(1);
    EXPECT_EQ(button.GetCurrentText(), "two");
    button.UpdateTextFromIndex(2);
    EXPECT_EQ(button.GetCurrentText(), "two") << "an index past the strings keeps the text";
    // Asking for a string past the end gives an empty one, while updating from such an index, as
    // above, leaves the text alone.
    EXPECT_EQ(button.GetText(5), "");
    // Null is accepted and clears the text.
    button.UpdateText(nullptr);
    EXPECT_EQ(button.GetCurrentText(), "");
    // The class type is taken from the element's type attribute, here on a plain toolbar button.
    EXPECT_EQ(button.GetClassType(), "Switch");
}

TEST_F(ToolbarButtonsTest, ADescriptionIsWrittenBackInItsOrderWithoutADefaultTextRectangle) {
    const std::string element =
        "<ToolButton Name=\"B\" type=\"Copy\"><ControlRect left=\"10\" top=\"0\" right=\"50\" bottom=\"20\"/><TextWin/>"
        "<ImageList><Selection><Image Type=\"Selected\" ResID=\"11\"/></Selection></ImageList>"
        "<TextString>one</TextString><TextString></TextString></ToolButton>";
    X_CToolbarButton& button = make<X_CCopyButton>(element);
    // Puts the text window at its default place, which is the condition for leaving PositionRect
    // out.
    button.UpdateTextDrawableRect();
    // Writes into a fresh element on each call, so that the output before and after the window is
    // moved can be compared.
    auto written = [&] {
        XML::CXMLElement out("ToolButton", "");
        button.WriteToXMLWithAlg(&out, &algorithm);
        return out;
    };
    const XML::CXMLElement first = written();
    std::vector<std::string> order;
    for (const XML::CXMLElement* child : first.GetSubElements()) order.emplace_back(child->GetName().c_str());
    // ControlRect was first in the input and comes third here, so the order is the writer's own
    // and not remembered from reading.
    EXPECT_EQ(order, (Log{"TextWin", "ImageList", "ControlRect", "TextString"})) << "empty text strings are left out";
    EXPECT_EQ(first.GetAttribString("Name"), "B");
    EXPECT_EQ(first.GetAttribString("type"), "Copy");
    EXPECT_EQ(first.SubElement("TextWin")->SubElement("PositionRect"), nullptr);
    const XML::CXMLElement* image = first.SubElement("ImageList")->SubElement("Selection")->SubElement("Image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetAttribString("Type"), "Selected");

    ZURect<short> moved = button.GetTextWindow()->GetDrawableRect();
    // One unit is enough to differ from the default place, and the rectangle must then be written
    // out.
    moved.left = short(moved.left + 1);
    button.GetTextWindow()->SetDrawableRect(moved);
    EXPECT_NE(written().SubElement("TextWin")->SubElement("PositionRect"), nullptr);

    X_CToolbarButton& again = make<X_CCopyButton>();
    const XML::CXMLElement back = written();
    // The button was already filled from a bare element by `make`; reading again has to replace
    // its rectangle and bring in the rest.
    again.ReadFromXMLWithAlg(&back, &algorithm, true);
    EXPECT_EQ(again.GetDrawableRect(), button.GetDrawableRect());
    // Two strings were read at first, but the empty one was not written, so one comes back. A
    // round trip therefore does not keep the number of strings.
    EXPECT_EQ(again.GetTextStrings().size(), 1u);
    EXPECT_TRUE(again.Images().IsImageLoadable(X_CToolbarButton::eBMPSelectionMode));
    // The shifted place survives because PositionRect was written, and it is not replaced by the
    // default one.
    EXPECT_EQ(again.GetTextWindow()->GetDrawableRect(), moved);
}

TEST_F(ToolbarButtonsTest, ThePresetLoaderShowsItsLastTextAndOnlyChangesItsImage) {
    X_CPresetLoader& loader = make<X_CPresetLoader>(
        "<ToolButton type=\"PresetLoader\"><TextString>first</TextString><TextString>last</TextString></ToolButton>");
    loader.SetDrawableRect({0, 0, 20, 80});
    // The text window is filled in this step, after the XML has been read, and takes the last of
    // the strings.
    loader.FinishCreate();
    ZCFixedString<127> text;
    loader.GetTextWindow()->GetText(text);
    EXPECT_EQ(text, "last");
    click(loader);
    // A complete click inside the button sends no command at all.
    EXPECT_TRUE(commands.take().empty());
    X_CPresetLoader& empty = make<X_CPresetLoader>();
    empty.FinishCreate();
    // The variable still holds "last", so an empty result shows that the window's text was really
    // fetched.
    empty.GetTextWindow()->GetText(text);
    EXPECT_EQ(text, "");
}

// Undo and redo.

namespace {

// Adds an undo manager to the GUI, helpers to fill it, and a scripted answer to the history menu
// in place of a real one.
class HistoryButtonsTest : public ToolbarButtonsTest {
protected:
    HistoryButtonsTest() {
        gui.CreateUndoManager();
        // A depth of 32 leaves room for the few commands a test records. One test lowers it to 1
        // to keep the menu from opening.
        Undo::API::SetUndoLevel(gui.GetUndoManager(), 32);
    }
    // Runs before the base class members are destroyed, so the GUI is disposed of while the
    // buttons and the log still exist.
    ~HistoryButtonsTest() override { gui.Dispose(); }
    void record(const char* name) {
        // The counter goes up with each call, so no two commands get the same number.
        Undo::API::InsertCommand(gui.GetUndoManager(), new tonaro::testing::FakeCommand(++recorded, 2, nullptr, name),
                                 Undo::eInsertNew);
    }
    /** The menu's texts, answered by choosing entry `choice` (-1: closed without a choice). */
    void answerMenusWith(int choice) {
        // The function captures the fixture and replaces any earlier answer. The texts are
        // recorded before the answer is given, so a menu that is closed without a choice is
        // recorded too.
        ZCPopupMenu::SetChooserForTesting([this, choice](const ZSMenu& menu, ZCPopupMenu::Item& chosen) {
            shownMenus.emplace_back();
            for (const auto& item : menu.items) shownMenus.back().emplace_back(item.text.c_str());
            // An entry past the end counts as no choice, which keeps the lookup below within the
            // list.
            if (choice < 0 || std::size_t(choice) >= menu.items.size()) return PluginViewManager::kNoItemChosen;
            chosen = menu.items[std::size_t(choice)];
            return 0;
        });
    }
    std::vector<Log> shownMenus;
    int recorded = 0;
};

} // namespace

TEST_F(HistoryButtonsTest, WithoutAHistoryMenuAClickSendsOneStep) {
    record("A");
    X_CUndoButton& undo = make<X_CUndoButton>();
    X_CRedoButton& redo = make<X_CRedoButton>();
    // The buttons were made without a HistoryMenu element, so they send a single step without
    // asking.
    click(undo);
    click(redo);
    EXPECT_EQ(commands.take(), (Log{"undo 1", "redo 1"}));
}

TEST_F(HistoryButtonsTest, TheHistoryMenuListsNewestFirstAndAChoiceSendsItsDepth) {
    for (const char* name : {"first", "second", "third", "fourth"}) record(name);
    const std::size_t size = Undo::API::GetUndoStackSize(gui.GetUndoManager());
    // Four recorded commands leave three steps on the stack. The size is asserted because the
    // depth sent below depends on it.
    ASSERT_EQ(size, 3u);
    Log newestFirst;
    // Runs through 2, 1, 0. The index is tested before it is lowered, so the unsigned value ends
    // the loop instead of wrapping round. The newest command has the highest index.
    for (std::size_t n = size; n-- > 0;) {
        ZCFixedString<255> name;
        Undo::API::GetUndoCommandName(gui.GetUndoManager(), n, name);
        newestFirst.emplace_back(name.c_str());
    }
    X_CUndoButton& undo = make<X_CUndoButton>("<ToolButton type=\"Undo\"><HistoryMenu/></ToolButton>");
    ASSERT_TRUE(undo.ShouldDisplayHistoryMenu());
    // The menu is first closed without a choice, which must leave the stack whole for the second
    // click.
    answerMenusWith(-1);
    click(undo);
    ASSERT_EQ(shownMenus.size(), 1u);
    EXPECT_EQ(shownMenus[0], newestFirst);
    EXPECT_TRUE(commands.take().empty()) << "a menu closed without a choice sends nothing";
    EXPECT_EQ(undo.GetBMPMode(), X_CToolbarButton::eBmpIdle);

    // Entry 2 is the third from the top, so going back to it takes three steps: the depth is the
    // index plus one.
    answerMenusWith(2);
    click(undo);
    EXPECT_EQ(commands.take(), Log{"undo 3"}) << "and nothing more at the release";
    EXPECT_TRUE(event.fConsumed);
    EXPECT_EQ(Undo::API::GetUndoStackSize(gui.GetUndoManager()), 0u) << "the GUI ran the three steps";
}

TEST_F(HistoryButtonsTest, APressWhoseMenuCannotBeShownSendsOneStepAtTheRelease) {
    record("A");
    // With a limit of 1 neither button has a history to list.
    Undo::API::SetUndoLevel(gui.GetUndoManager(), 1);
    X_CUndoButton& undo = make<X_CUndoButton>("<ToolButton type=\"Undo\"><HistoryMenu/></ToolButton>");
    X_CRedoButton& redo = make<X_CRedoButton>("<ToolButton type=\"Redo\"><HistoryMenu/></ToolButton>");
    // The chooser would pick the first entry if it were asked, so an empty record of menus proves
    // that none was opened.
    answerMenusWith(0);
    click(undo);
    click(redo);
    EXPECT_TRUE(shownMenus.empty());
    // A button with a history menu normally acts at the press. When no menu could be opened there,
    // the release falls back to one step, so the click is not lost.
    EXPECT_EQ(commands.take(), (Log{"undo 1", "redo 1"}));
}

TEST_F(HistoryButtonsTest, TheButtonsAreDrawnDisabledWithNothingToGoTo) {
    const std::string images = "<ImageList><Selection><Image Type=\"Idle\" ResID=\"10\"/>"
                               "<Image Type=\"Disabled\" ResID=\"12\"/></Selection></ImageList>";
    X_CUndoButton& undo = make<X_CUndoButton>("<ToolButton type=\"Undo\">" + images + "</ToolButton>");
    X_CRedoButton& redo = make<X_CRedoButton>("<ToolButton type=\"Redo\">" + images + "</ToolButton>");
    // The disabled state is worked out when the button is drawn; the test never sets it.
    EXPECT_NE(drawn(redo).find("ResID: 12"), std::string::npos) << "an empty redo stack";
    record("A");
    // The second command is what gives the undo button something to go back to, as four commands
    // gave three steps above.
    record("B");
    EXPECT_NE(drawn(undo).find("ResID: 10"), std::string::npos);
    EXPECT_FALSE(undo.IsDisabled());
    // Takes the undo manager away under an existing button, which must still be drawable. The
    // fixture's destructor disposes of the GUI once more, so Dispose has to bear being called
    // twice.
    gui.Dispose();
    EXPECT_NE(drawn(undo).find("ResID: 12"), std::string::npos) << "no undo manager";
}

TEST_F(HistoryButtonsTest, TheHistoryMenuFlagIsWrittenBackAndReplacesTheButtonKeys) {
    // The element works by being present. Its text is not kept, as the empty text in the output
    // shows.
    X_CRedoButton& redo = make<X_CRedoButton>("<ToolButton type=\"Redo\"><HistoryMenu>ignored</HistoryMenu></ToolButton>");
    XML::CXMLElement out("ToolButton", "");
    redo.WriteToXMLWithAlg(&out, &algorithm);
    ASSERT_NE(out.SubElement("HistoryMenu"), nullptr);
    EXPECT_EQ(out.SubElement("HistoryMenu")->GetText(), "");
    // HistoryMenu is written in place of this key, not beside it.
    EXPECT_EQ(out.SubElement("SupportMouseDown"), nullptr);
}
