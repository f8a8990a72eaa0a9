// The standard GUI's life: building, finishing, activation, disposal; the published values,
// the undo manager, the GUI sizes file and the control factory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/standard/ControlFactory.h"
#include "quarvilib/gui/standard/GuiSizes.h"
#include "quarvilib/gui/widgets/CToolReset_X.h"
#include "quarvilib/gui/widgets/MFMultiField.h"
#include "quarvilib/gui/widgets/Toggles.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"

using namespace qrQuarviV12_6_0_140;
using guitest::Mark;

namespace {

// Adds to the shared fixture a description with two controls and a look into the algorithm's
// listener list.
class StandardGUILifecycleTest : public ::testing::Test, protected guitest::StandardGUIFixture {
protected:
    const std::string kTwo = "<GUI version=\"4\"><Control_List>" + Mark("A", 0, 0, 10, 10) + Mark("B", 20, 0, 30, 10) +
                             "</Control_List></GUI>";
    // Tells whether the GUI is registered with the algorithm. The const_cast is there to call
    // Broadcaster() from a const method; the list is only read.
    bool listening() const {
        const auto& listeners = const_cast<tonaro::testing::TestAlgorithm&>(algorithm).Broadcaster().GetListeners();
        // The list holds pointers to the listener base, whose address inside the GUI may differ
        // from that of the GUI itself, so the pointer is converted before it is compared.
        return std::find(listeners.begin(), listeners.end(), static_cast<ZCAlgorithmListener*>(gui.get())) != listeners.end();
    }
};

/** A temporary folder, removed with everything in it. */
struct TempFolder {
    // The process id separates test programs running at once, and the counter separates the
    // folders made within one of them.
    TempFolder() : path(std::filesystem::temp_directory_path() / ("gui-sizes-" + std::to_string(::getpid()) + "-" + std::to_string(++n))) {
        std::filesystem::create_directories(path);
    }
    // A test may end while its folder is read-only, for example at a failed assertion, and its
    // contents could then not be removed. The mode is therefore restored first, whatever state the
    // test left.
    ~TempFolder() {
        ::chmod(path.c_str(), 0755);
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;
    static inline int n = 0;
};

} // namespace

// Follows one GUI through building, finishing and disposal. Values are published while building,
// but the GUI listens to the algorithm only from FinishCreate on. Dispose has to undo both and
// empty the control lists, while the object itself stays usable until it is deleted.
TEST_F(StandardGUILifecycleTest, BuildingPublishesTheGUIsValuesAndDisposingWithdrawsThem) {
    // The false leaves out FinishCreate, so the state between the two steps can be checked.
    build(kTwo, false);
    EXPECT_TRUE(algorithm.HasPluginValue("Primary:GUI_needs_redraw"));
    EXPECT_FALSE(algorithm.HasPluginValue("Primary:GUI_scaling_factor")) << "resizing is not supported";
    EXPECT_EQ(gui->GetScalingFactor(), 1.0);
    EXPECT_EQ(gui->OwnedControls().size(), 2u);
    EXPECT_FALSE(listening()) << "not before FinishCreate";

    gui->FinishCreate();
    EXPECT_TRUE(listening());
    // The published value follows the GUI's own redraw counter: 2 after finishing and 1 after one
    // frame.
    EXPECT_EQ(algorithm.GetPluginValue_uint32_t("Primary:GUI_needs_redraw", 0), 2u) << "two full redraws";
    EXPECT_EQ(gui->GetSelectables().size(), 2u);
    frame();
    EXPECT_EQ(algorithm.GetPluginValue_uint32_t("Primary:GUI_needs_redraw", 0), 1u) << "each frame takes one";

    gui->Dispose();
    EXPECT_FALSE(listening());
    // Sets the counter of the disposed GUI again. The published value has to stay at 0; a 2 would
    // mean that it still reads the GUI's memory, and 77 that the name is gone altogether.
    gui->SetNeedToRedrawGUI();
    EXPECT_EQ(algorithm.GetPluginValue_uint32_t("Primary:GUI_needs_redraw", 77), 0u) << "no longer the GUI's counter";
    // The callback would receive the GUI bound to that name; false says that there is none to
    // pass.
    EXPECT_FALSE(algorithm.UseValueGUI("Primary", [](ZCPluginValueGUI&) {}));
    EXPECT_TRUE(gui->Controls().empty());
    EXPECT_TRUE(gui->OwnedControls().empty());
    EXPECT_FALSE(gui->IsGUIResourceLoaded());
    gui.reset();
}

// The default factor is 0.5 with the half-scale flag and 1.0 without it, and the GUI uses it
// whether or not resizing is supported. Support decides only if the algorithm publishes the value;
// without it the lookup returns the fallback of -1.
TEST_F(StandardGUILifecycleTest, TheScalingFactorIsPublishedOnlyWhenResizingIsSupported) {
    struct Case {
        bool resizable;
        const char* flags;
        double factor;
    };
    for (const Case& c : {Case{false, "", 1.0}, Case{false, "<UseHalfGuiScaleAsDefault/>", 0.5},
                          Case{true, "<UseHalfGuiScaleAsDefault/>", 0.5}, Case{true, "", 1.0}}) {
        // Set before building, which is when the GUI decides whether to publish the factor.
        algorithm.SetPluginValue_bool("GUI_resize_supported", c.resizable);
        build(std::string("<GUI version=\"4\"><Flag_List>") + c.flags + "</Flag_List></GUI>");
        EXPECT_EQ(gui->GetScalingFactor(), c.factor) << c.resizable << c.flags << ": no sizes file gives 1 x the default";
        EXPECT_EQ(algorithm.GetPluginValue_double("Primary:GUI_scaling_factor", -1), c.resizable ? c.factor : -1)
            << c.resizable << c.flags;
        // Withdraws the values before the next case, which uses the same algorithm and GUI name.
        gui->Dispose();
        gui.reset();
    }
}

// InitGui returns 0 although nothing was loaded, so success alone doesn't mean there is a
// description; IsGUIResourceLoaded tells the two apart. The HTML manager exists in either case,
// and callers need no null check for want of a description.
TEST_F(StandardGUILifecycleTest, AGUIWithoutDescriptionHasNoControlsButWorks) {
    gui = std::make_unique<guitest::MarkGUI>(container, "Primary");
    EXPECT_EQ(gui->InitGui(&algorithm, 1000), 0) << "a missing resource is tolerated";
    EXPECT_FALSE(gui->IsGUIResourceLoaded());
    EXPECT_EQ(gui->FinishCreate(), 0);
    EXPECT_EQ(gui->GetNumGUIControllers(), 0u);
    EXPECT_NE(gui->GetHtmlManager(), nullptr);
}

// A names B as its dependent. Finishing the controls turns that name into an entry of the
// dependents list, so its size shows whether this step ran. With NoImages the controls still exist
// and can be found, but their lists stay empty.
TEST_F(StandardGUILifecycleTest, FinishCreateWithNoImagesLeavesTheControlsUnfinished) {
    struct Case {
        const char* flags;
        bool finished;
    };
    for (const Case& c : {Case{"", true}, Case{"<NoImages/>", false}}) {
        build(std::string("<GUI version=\"4\"><Flag_List>") + c.flags + "</Flag_List><Control_List>" +
              Mark("A", 0, 0, 10, 10, "<DependentsList><Dependent>B</Dependent></DependentsList>") + Mark("B", 20, 0, 30, 10) +
              "</Control_List></GUI>");
        EXPECT_EQ(gui->GetGUIControlPtrByName("A")->GetDependents().size(), c.finished ? 1u : 0u) << c.flags;
    }
}

// The undo manager appears with the first activation and not while building. It survives
// deactivation and a second activation, so the user's history is kept when the window is closed
// and reopened, and it goes away with Dispose.
TEST_F(StandardGUILifecycleTest, ActivationMakesTheUndoManagerWithItsInitialEntryOnce) {
    build(kTwo);
    EXPECT_EQ(gui->GetUndoManager(), nullptr);
    // No object lives at this address. Activation may store the pointer and pass it on, but
    // following it would crash this test.
    auto* view = reinterpret_cast<PluginViewManager::ZSPluginView*>(0x10);
    gui->ActivateWindow(view);
    EXPECT_TRUE(gui->IsWindowActivated());
    ASSERT_NE(gui->GetUndoManager(), nullptr);
    // Remembered to show by its address that the second activation has not made another manager.
    Undo::ZTUndoManagerType* manager = gui->GetUndoManager();
    EXPECT_TRUE(Undo::API::IsPresetCommand(manager)) << "the initial settings are the current snapshot";
    EXPECT_EQ(Undo::API::GetNumEvents(manager), 0u) << "the initial entry took the pending event";
    uint16_t level = 0;
    Undo::API::GetUndoLevel(manager, level);
    // The level is narrowed to 16 bits to match the type the undo manager reports it in.
    EXPECT_EQ(level, uint16_t(algorithm.GetUndoLevel()));
    // No frame has been drawn since building, and activation must leave both full redraws due.
    EXPECT_EQ(gui->GetRedrawCounter(), 2u);

    gui->DeactivateWindow();
    EXPECT_FALSE(gui->IsWindowActivated());
    gui->ActivateWindow(view);
    EXPECT_EQ(gui->GetUndoManager(), manager) << "made once";
    gui->Dispose();
    EXPECT_EQ(gui->GetUndoManager(), nullptr);
    EXPECT_FALSE(gui->IsWindowActivated()) << "Dispose deactivates first";
}

// Here the algorithm's map makes and owns the GUI instead of the fixture. Once it is removed from
// the map, `made` must not be used any more, so the last check goes through the name.
TEST_F(StandardGUILifecycleTest, TheAlgorithmsGUIMapBuildsAndDisposesStandardGUIs) {
    ASSERT_EQ(algorithm.CreateGuiAndAddToMap(container, 1000, "Primary"), 0);
    CStandardGUI_X* made = algorithm.GetGUIPtr("Primary");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(algorithm.HasPluginValue("Primary:GUI_needs_redraw"));
    // The callback has to run with the very object the map returned, which proves that the name is
    // bound to this GUI and not to another one.
    EXPECT_TRUE(algorithm.UseValueGUI("Primary", [&](ZCPluginValueGUI& bound) { EXPECT_EQ(&bound, made); }));
    EXPECT_EQ(algorithm.DisposeGuiAndRemoveFromMap("Primary"), 0);
    EXPECT_FALSE(algorithm.UseValueGUI("Primary", [](ZCPluginValueGUI&) {}));
}

// A lookup takes the entry of the type, then that of "AllPlugins", then 1.0. The last argument of
// a write says whether to start from an empty file (true) or to keep the other entries (false).
TEST(GuiSizesTest, SizesAreReadByTypeThenForAllPluginsThenOne) {
    TempFolder folder;
    const GuiSizes sizes((folder.path / "SizesPreferences").string());
    EXPECT_EQ(sizes.ReadGuiSizeFromPrefs("TsAl"), 1.0) << "no file";
    ASSERT_EQ(sizes.WriteGuiSizeToPrefs("AllPlugins", 1.5, true), 0);
    EXPECT_EQ(sizes.ReadGuiSizeFromPrefs("TsAl"), 1.5) << "every type";
    // Kept apart from the entry for all plug-ins: from now on TsAl reads 0.75 and Othr, without an
    // entry of its own, still 1.5.
    ASSERT_EQ(sizes.WriteGuiSizeToPrefs("TsAl", 0.75, false), 0);
    EXPECT_EQ(sizes.ReadGuiSizeFromPrefs("TsAl"), 0.75) << "the type wins";
    EXPECT_EQ(sizes.ReadGuiSizeFromPrefs("Othr"), 1.5);
    ASSERT_EQ(sizes.WriteGuiSizeToPrefs("TsAl", 2.0, false), 0);
    XML::CXMLElement root;
    sizes.ReadGuiSizeXMLPrefs(root);
    EXPECT_EQ(root.GetName(), "GuiSizes");
    // Three writes have left two entries, because the second write for TsAl replaced the first.
    EXPECT_EQ(guitest::ChildNames(root), "Alg Alg") << "an entry is replaced, not added";
    // The replaced entry keeps its place after the one for all plug-ins. The number is stored as
    // text with six decimals.
    EXPECT_EQ(root.GetSubElements()[1]->GetText(), "2.000000");
    // Starting empty also drops the entry for all plug-ins, so Othr falls through to 1.0.
    ASSERT_EQ(sizes.WriteGuiSizeToPrefs("TsAl", 1.25, true), 0);
    EXPECT_EQ(sizes.ReadGuiSizeFromPrefs("Othr"), 1.0) << "started empty";
    EXPECT_EQ(std::filesystem::status(folder.path / "SizesPreferences").permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
}

// The text holds a complete entry value of 2.0 but lacks the closing tags. The result has to be
// 1.0, so nothing may be salvaged from a file that is broken further on.
TEST(GuiSizesTest, AFileThatDoesNotParseGivesOne) {
    TempFolder folder;
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the file is read.
    std::ofstream(folder.path / "SizesPreferences") << "<GuiSizes><Alg Type=\"TsAl\">2.0";
    const GuiSizes sizes((folder.path / "SizesPreferences").string());
    EXPECT_EQ(sizes.ReadGuiSizeFromPrefs("TsAl"), 1.0);
}

// In a read-only folder no new file can be made, which lets the replacement fail. The old size
// must still be readable afterwards.
TEST(GuiSizesTest, AFailedWriteLeavesTheOldFileWhole) {
    TempFolder folder;
    const GuiSizes sizes((folder.path / "SizesPreferences").string());
    ASSERT_EQ(sizes.WriteGuiSizeToPrefs("TsAl", 0.5, true), 0);
    ::chmod(folder.path.c_str(), 0555);
    // As root the folder's mode would not count and the write would succeed, so it is run without
    // privileges.
    EXPECT_EQ(guitest::AsUnprivileged([&] { return sizes.WriteGuiSizeToPrefs("TsAl", 2.0, false); }), 1);
    EXPECT_EQ(sizes.ReadGuiSizeFromPrefs("TsAl"), 0.5);
    // The default-made iterator marks the end, so this counts the folder's entries: the
    // preferences file and nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1) << "no temporary file is left";
}

// The names have to match exactly, including letter case and trailing blanks. An unknown name
// gives null and no substitute class.
TEST(ControlFactoryTest, EveryControlNameOfTheTableAndOnlyThoseInTheirLetterCase) {
    // Written out in full because class names can't be derived from control names: TextKnob gives
    // CButton_X, and Scrollbar gives CScroller.
    const std::pair<const char*, const char*> table[] = {
        {"TextKnob", "CButton_X"}, {"MFTextKnob", "X_CMultiField"}, {"Toggle", "CToggle_X"}, {"Slider", "CSlider_X"},
        {"SliderModStripes", "CSliderModStripes_X"}, {"Popup", "CPopup_X"}, {"DynamicPopup", "ZCDynamicPopup"},
        {"DynamicPopupModSource", "ZCDynamicPopupModSource"}, {"DynamicPopupWithAlg", "ZCDynamicPopupWithAlg"},
        {"Marker", "CMarker_X"}, {"Graph", "ZCGraph"}, {"VU", "CVuMeter_X"}, {"PolygonVU", "ZCPolygonMeter"},
        {"RotationKnob", "CRotationKnob"}, {"RotationKnobMeter", "CRotationKnobMeter"},
        {"RotationKnobModRings", "CRotationKnobModRings"}, {"RadioButton", "CRadioButton_X"},
        {"DigitDisplay", "CDigitDisplay_X"}, {"IncDec", "CIncDec"}, {"ScrollerButton", "CScrollerButton"},
        {"Scrollbar", "CScroller"}, {"LRB", "CLRB_X"}, {"ZoomVerticesGraph", "ZCZoomVerticesGraph"},
        {"MultiThumbSlider", "ZCMultiThumbSlider"}, {"ControlForAutomation", "CControlForAutomation_X"},
        {"AutoTrim", "ZCAutoTrimButton"}, {"FixedStateToggleWithOff", "CFixedStateToggleWithOff"}, {"NoGUI", "CNoGUI"},
        {"Arc", "CArc_X"}, {"ArcMarker", "CArcMarker_X"}, {"Bar", "CBar_X"}, {"BarMarker", "CBarMarker_X"},
        {"TextEntry", "CTextEntry_X"}, {"QuantizedSlider", "CQuantizedSlider"}, {"DragHandle", "CDragHandle"},
        {"Tab", "ZCTab"}, {"MultipartVU", "CMultipartVuMeter"},
    };
    for (const auto& [name, className] : table) EXPECT_STREQ(DefaultControlClassName(name), className) << name;
    // "Button" resembles several class names but is not a control name of the table.
    for (const char* name : {"textknob", "TEXTKNOB", "Toggle ", "", "Button"}) EXPECT_EQ(DefaultControlClassName(name), nullptr) << name;
}

// A failed dynamic_cast and a null result of the factory both end up as null, so each check covers
// two things: that a control was made and that it has the expected class.
TEST(ControlFactoryTest, TheBuiltClassesAreMadeAndTheOthersGiveNull) {
    qrQuarviV12_6_0_140::ZTResContainerType* container = nullptr;
    // Declared before the controls kept below, so it is destroyed after them; they refer to it as
    // their owner.
    CStandardGUI_X gui(container, "Primary");
    auto make = [&](const char* name) { return CreateDefaultControls(ZCFixedString<63>(name), &gui); };
    EXPECT_NE(dynamic_cast<CButton_X*>(make("TextKnob").get()), nullptr);
    EXPECT_NE(dynamic_cast<CToggle_X*>(make("Toggle").get()), nullptr);
    EXPECT_NE(dynamic_cast<CFixedStateToggleWithOff*>(make("FixedStateToggleWithOff").get()), nullptr);
    EXPECT_NE(dynamic_cast<ZCAutoTrimButton*>(make("AutoTrim").get()), nullptr);
    EXPECT_NE(dynamic_cast<X_CMultiField*>(make("MFTextKnob").get()), nullptr);
    EXPECT_EQ(make("textknob"), nullptr);
    // Both are kept alive while their addresses are compared. Had the first been destroyed, the
    // second could be given the same address.
    auto first = make("Toggle");
    auto second = make("Toggle");
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->GetOwnerGUI(), &gui);
    // Toolbar buttons have a factory of their own, which is as strict about letter case as the one
    // for controls.
    auto button = [&](const char* kind) { return CreateDefaultToolbarButtons(ZCFixedString<63>(kind), &gui); };
    EXPECT_NE(dynamic_cast<CToolReset_X*>(button("Reset").get()), nullptr);
    EXPECT_EQ(button("reset"), nullptr);
}

// The flag for the new preset mechanism changes two kinds: Switch becomes the preset menu button,
// and Load takes over the class that Switch had before. The remaining kinds give the same class
// either way.
TEST(ControlFactoryTest, ToolbarKindsAndTheNewPresetMechanismSwap) {
    struct Case {
        const char* kind;
        const char* without;
        const char* with;
    };
    const Case cases[] = {
        {"Switch", "X_CSwitchButton", "X_CPresetMenuButton"}, {"Load", "X_CLoadButton", "X_CSwitchButton"},
        {"Copy", "X_CCopyButton", "X_CCopyButton"},           {"Save", "X_CSaveButton", "X_CSaveButton"},
        {"About", "X_CAboutButton", "X_CAboutButton"},        {"Undo", "X_CUndoButton", "X_CUndoButton"},
        {"Redo", "X_CRedoButton", "X_CRedoButton"},           {"Help", "X_CHelpButton", "X_CHelpButton"},
        {"PluginSpecific", "X_CPluginSpecificButton", "X_CPluginSpecificButton"},
        {"Reset", "CToolReset_X", "CToolReset_X"},            {"PrevPreset", "X_CPrevPresetButton", "X_CPrevPresetButton"},
        {"NextPreset", "X_CNextPresetButton", "X_CNextPresetButton"},
        {"SideChain", "X_CSideChainButton", "X_CSideChainButton"},
        {"PresetLoader", "X_CPresetLoader", "X_CPresetLoader"}, {"Skins", "ZCSkinsLoaderButton", "ZCSkinsLoaderButton"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(DefaultToolbarButtonClassName(c.kind, false), c.without) << c.kind;
        EXPECT_STREQ(DefaultToolbarButtonClassName(c.kind, true), c.with) << c.kind;
    }
    EXPECT_EQ(DefaultToolbarButtonClassName("switch", false), nullptr);
    // A valid control name but not a toolbar kind: the two tables are looked up separately.
    EXPECT_EQ(DefaultToolbarButtonClassName("Toggle", false), nullptr);
}
