// The information selectors the primary GUI answers: its counts, its selection, its marks and
// its settings, on the test algorithm whose GUI-XML names three controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "plugins/common/ZP_PluginInfo.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/support/SilentAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

// The return converts the ZCFourCC built from the text into the plain number the dispatchers take,
// so the tests can spell selectors as text.
unsigned code4(const char* text) {
    return qr::ZCFourCC(text);
}

// Fixture with a live GUI: the bundle gets a description with three marks, the GUI is built from
// it and handed to the algorithm, and instance_ points at that algorithm for the selector calls.
class GUISelectorsTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    void SetUp() override {
        AlgorithmBundleTest::SetUp();
        // Written before the container is opened, so the description is in place when InitGui asks
        // for 1000, the name of the file.
        std::filesystem::create_directories(bundle_ / "TheResources" / "GUIXML");
        std::ofstream(bundle_ / "TheResources" / "GUIXML" / "1000", std::ios::binary)
            << "<GUITree version=\"4\">" + guitest::Mark("Low", 0, 0, 10, 10) +
                   guitest::Mark("Mid", 20, 0, 30, 10) + guitest::Mark("High", 40, 0, 50, 10) + "</GUITree>";
        ASSERT_EQ(qr::RM::OpenResContainer(qr::FM::ZCStPath(bundle_.c_str()), 0, container_, 0), 0);
        algorithm_ = std::make_unique<tonaro::testing::SilentAlgorithm>(
            tonaro::testing::TestAlgorithmComponent(), container_);
        algorithm_->FinishCreate();
        gui_ = new guitest::MarkGUI(container_, "Primary");
        ASSERT_EQ(gui_->InitGui(algorithm_.get(), 1000), 0);
        gui_->FinishCreate();
        // Selectable as the dispatch's controls are: up to the home level.
        gui_->SetSelectionLevels();
        for (qr::ZCGUIControl* control : gui_->Controls())
            control->SetMinMax(0, 3);
        gui_->GoHome(true);
        algorithm_->SetGUIPointer("Primary", gui_);
        // The instance holds a plain pointer while algorithm_ owns the object, so instance_ is
        // usable only until TearDown resets algorithm_.
        instance_.m_algorithm = algorithm_.get();
        instance_.m_component = tonaro::testing::TestAlgorithmComponent();
    }
    void TearDown() override {
        // The GUI goes first, while the algorithm that owns it and the container it was built from
        // still exist; the base tears down last.
        algorithm_->DisposeGuiAndRemoveFromMap("Primary");
        algorithm_.reset();
        AlgorithmBundleTest::TearDown();
    }
    // The value starts at 99, which no test expects, so a selector that reports success without
    // writing shows up in the caller's comparison.
    unsigned unsignedOf(const char* code) {
        unsigned value = 99;
        EXPECT_EQ(qr::ZP_GetPluginInfo_uint32_t(instance_, code4(code), value, 0), 0) << code;
        return value;
    }
    // Starts at 99 because -1 is a real answer here: it means that no control is selected.
    int selected() {
        int value = 99;
        EXPECT_EQ(qr::ZP_GetPluginInfo_int32_t(instance_, code4("Ctrl"), value, 0), 0);
        return value;
    }
    // Starts at true so that a false answer must have been written by the dispatcher.
    bool presetChanged() {
        bool value = true;
        EXPECT_EQ(qr::ZP_GetPluginInfo_bool(instance_, code4("PrCh"), value, 0), 0);
        return value;
    }

    std::unique_ptr<tonaro::testing::SilentAlgorithm> algorithm_;
    guitest::MarkGUI* gui_ = nullptr; // owned by the algorithm's map
    qr::PluginInstance instance_;
};

TEST_F(GUISelectorsTest, SelectingAControlIsCountedAndNamedByItsAutomationIndex) {
    EXPECT_EQ(unsignedOf("gCon"), 3u);
    EXPECT_EQ(int(unsignedOf("rgpr")), algorithm_->GetNumRegisteredParamsForControl(0));
    EXPECT_EQ(unsignedOf("selc"), 0u);
    EXPECT_EQ(selected(), -1);
    struct Case {
        unsigned control;
        const char* name;
    };
    // Each selection replaces the one before, so the count stays at 1. The order matters: control
    // 0 comes last, and the check after the loop expects "Low" to be still selected.
    for (const Case c : {Case{1, "Mid"}, Case{2, "High"}, Case{0, "Low"}}) {
        EXPECT_EQ(qr::ZP_SetPluginInfo_uint32_t(instance_, code4("sctr"), c.control, 0), 0) << c.name;
        EXPECT_EQ(unsignedOf("selc"), 1u) << c.name;
        EXPECT_EQ(selected(), algorithm_->GetAutomationControlIndexByName(c.name)) << c.name;
        // Keeps the equality above from passing on two negative answers.
        EXPECT_GE(selected(), 0) << c.name;
    }
    EXPECT_EQ(qr::ZP_SetPluginInfo_uint32_t(instance_, code4("sctr"), 7, 0), 0)
        << "past the controls: nothing";
    EXPECT_EQ(selected(), algorithm_->GetAutomationControlIndexByName("Low"));

    // A control is selected again for each code, otherwise the second code would have nothing to
    // clear.
    for (const char* code : {"dsac", "ghom"}) {
        EXPECT_EQ(qr::ZP_SetPluginInfo_uint32_t(instance_, code4("sctr"), 1, 0), 0);
        EXPECT_EQ(qr::ZP_SetPluginInfo_bool(instance_, code4(code), true, 0), 0) << code;
        EXPECT_EQ(unsignedOf("selc"), 0u) << code;
        EXPECT_EQ(selected(), -1) << code;
    }
}

TEST_F(GUISelectorsTest, ThePresetMarkDirectTextAndIconPathAreTheGUIs) {
    EXPECT_FALSE(presetChanged());
    gui_->PresetModified(qr::eCurrentSetup);
    EXPECT_TRUE(presetChanged());

    // On and then off, so the second pass shows that the setter can also take the mode back.
    for (const bool on : {true, false}) {
        EXPECT_EQ(qr::ZP_SetPluginInfo_bool(instance_, code4("stxt"), on, 0), 0);
        EXPECT_EQ(gui_->IsDirectText(), on);
    }

    qr::ZCFixedString<255> path("untouched");
    EXPECT_EQ(qr::ZP_GetPluginInfo_ZCFixedString(instance_, code4("icnf"), path, 0), qr::eRMResNotFound)
        << "the description names no icon";
    EXPECT_EQ(std::string(path.c_str()), "untouched");
}

TEST_F(GUISelectorsTest, TheGUIEditorSelectorsGoToTheGUIsEditModes) {
    // Without a running GUI maker, move, resize and exit change nothing; the algorithm's hook
    // (which answers -25) is not asked.
    for (const char* code : {"gemc", "gerc", "gued"})
        EXPECT_EQ(qr::ZP_SetPluginInfo_bool(instance_, code4(code), true, 0), 0) << code;
}

TEST_F(GUISelectorsTest, AGUIWithoutItsDescriptionSelectsNothingAndIsNotInitialised) {
    // The GUI from SetUp leaves the map so that the name "Primary" is free. From here gui_ must
    // not be used, and TearDown disposes the bare GUI registered under the same name.
    algorithm_->DisposeGuiAndRemoveFromMap("Primary");
    auto* bare = new guitest::MarkGUI(container_, "Primary");
    algorithm_->SetGUIPointer("Primary", bare);
    EXPECT_EQ(bare->GetSelectedController(), -1);
    EXPECT_EQ(bare->GetNumSelectedControllers(), 0);
    // The values 5 here and 6 below are markers: a refused query must leave the caller's variable
    // as it was.
    int selectedIndex = 5;
    EXPECT_EQ(qr::ZP_GetPluginInfo_int32_t(instance_, code4("Ctrl"), selectedIndex, 0),
              qr::kGUINotInitialised);
    EXPECT_EQ(selectedIndex, 5);
    for (const char* code : {"gCon", "selc", "rgpr"}) {
        unsigned value = 6;
        EXPECT_EQ(qr::ZP_GetPluginInfo_uint32_t(instance_, code4(code), value, 0), qr::kGUINotInitialised)
            << code;
        EXPECT_EQ(value, 6u) << code;
    }
}

} // namespace
