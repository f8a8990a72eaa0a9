// The GUI and the automation manager read the plug-in's "GUIXML" resource with its templates
// expanded.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"

using namespace qrQuarviV12_6_0_140;

namespace {

// Adds a way to put a GUI description into the bundle; the tests call it before make() so that the
// resource is there when the algorithm is made.
class StandardGUIResourceTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    // The folder is the resource's type and the file name its id, matching the 1000 given to
    // InitGui. The temporary stream closes at the end of its statement, so the whole text is
    // written when the function returns.
    void writeGUIXML(const std::string& text) {
        std::filesystem::create_directories(bundle_ / "TheResources" / "GUIXML");
        std::ofstream(bundle_ / "TheResources" / "GUIXML" / "1000", std::ios::binary) << text;
    }
};

TEST_F(StandardGUIResourceTest, TemplatedControlsReachTheGUIAndTheAutomationManager) {
    // The array counts i from 1, which gives Knob1 to Knob3. The digit is pasted in front of the
    // rest, so for i=2 the left edge "$(i)0" becomes 20 and the right edge "$(i)5" becomes 25.
    writeGUIXML("<GUITree version=\"4\"><Template Name=\"Knob\"><cCONTROLLER Name=\"Knob$(i)\"><Class Type=\"Mark\"/>"
                "<ControlRect left=\"$(i)0\" top=\"0\" right=\"$(i)5\" bottom=\"5\"/></cCONTROLLER></Template>"
                "<InstanceArray Template=\"Knob\" ArraySize=\"3\" ArrayVar=\"i\" i=\"1\"/></GUITree>");
    auto& algorithm = make();
    guitest::MarkGUI gui(container_, "Primary");
    ASSERT_EQ(gui.InitGui(&algorithm, 1000), 0);
    EXPECT_TRUE(gui.IsGUIResourceLoaded());
    ASSERT_EQ(gui.GetNumGUIControllers(), 3u);
    EXPECT_EQ(std::string(gui.Controls()[2]->GetName().c_str()), "Knob3");
    // The rectangle's fields run top, left, bottom, right, so this is the second knob with left 20
    // and right 25.
    EXPECT_EQ(gui.Controls()[1]->GetDrawableRect(), (ZURect<short>{0, 20, 5, 25}));

    // The manager gets the algorithm and not the GUI, so its three controls show that it expands
    // the template by itself.
    ZCAutomationManager manager;
    manager.Init(&algorithm);
    ASSERT_EQ(manager.GetNumControls(), 3u);
    EXPECT_EQ(std::string(manager.GetAutomationControl(0)->GetName().c_str()), "Knob1");
    gui.Dispose();
}

TEST_F(StandardGUIResourceTest, ADescriptionWrittenOverTheLoadedOneIsReadBackAndReleasedOnce) {
    writeGUIXML("<GUITree version=\"4\"><cCONTROLLER Name=\"K\"><Class Type=\"Mark\"/>"
                "<ControlRect left=\"0\" top=\"0\" right=\"5\" bottom=\"5\"/></cCONTROLLER></GUITree>");
    auto& algorithm = make();
    // Names the same resource as the InitGui calls below, to look it up after the GUIs are gone.
    const ZCResKey key("GUIXML", int16_t(1000));
    {
        guitest::MarkGUI gui(container_, "Primary");
        ASSERT_EQ(gui.InitGui(&algorithm, 1000), 0);
        // Takes x before y: the control goes to left 40 and top 50 and keeps its size of 5 by 5.
        gui.Controls()[0]->Move(40, 50);
        ASSERT_EQ(gui.WriteGUIXMLResource(), 0);
        // Built while the first GUI still holds the resource, so it has to see the description
        // just written and not the one from the bundle.
        guitest::MarkGUI again(container_, "Second");
        ASSERT_EQ(again.InitGui(&algorithm, 1000), 0);
        ASSERT_EQ(again.GetNumGUIControllers(), 1u);
        EXPECT_EQ(again.Controls()[0]->GetDrawableRect(), (ZURect<short>{50, 40, 55, 45}));
        again.Dispose();
        gui.Dispose();
    }
    // Looked up only after the block, when both GUIs are disposed. One reference too many would
    // leave the resource loaded.
    ZTResourceType* loaded = nullptr;
    EXPECT_FALSE(RM::IsResourceLoaded(container_, key, loaded)) << "every reference was given back";
}

} // namespace
