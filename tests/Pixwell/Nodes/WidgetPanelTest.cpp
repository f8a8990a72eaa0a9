// One panel with every widget kind, drawn headless and compared with its stored image.

#include <gtest/gtest.h>

#include <cmath>

#include "Pixwell/Nodes/PWBox.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWButtonStyle.h"
#include "Pixwell/Nodes/PWComboBox.h"
#include "Pixwell/Nodes/PWGauge.h"
#include "Pixwell/Nodes/PWGraph.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "WidgetTestSupport.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"

namespace tonaro {
namespace {

/** Drawing differs slightly between GL drivers; text and edges stay put. */
constexpr int kTolerance = 8;

// Builds the widgets into a group that it does not own; each add method makes one widget kind with
// fixed places, sizes and colours. The positions form three bands in the 256 x 160 frame, starting
// near y 4, 56 and 104. The stored image depends on these numbers, so a visible change to one of
// them needs a newly stored image.
class Panel {
public:
    Panel(PWNodeGroup& group, PWTextureManager& manager, std::shared_ptr<PWFont> font)
        : group_(group), manager_(manager), font_(std::move(font)) {}

    void addButton() {
        PWButtonStyle style;
        style.setSize({60, 30});
        style.setIconSize({8, 8});
        style.setFont(font_);
        style.setLabelAlignment(1);
        style.addStateWithBoard(texture("board", 0x4A5A66), std::nullopt, {10, 15}, PWColor::colorWithHex(0xFFCC00),
                                {0, 10}, PWColor::colorWithHex(0xFFFFFF));
        // The button is given its icon by name only, so the texture is registered under that name
        // first and the returned pointer is not needed.
        test::solidTexture(manager_, "icon", 4, 4, 0xFFFFFF);
        PWButton* button = group_.addButtonAtZ(1, &style, "icon");
        button->setPosition({8, 122});
        button->setText("OK");
    }

    void addBox() {
        PWBox* box = group_.addBoxAtZ(1);
        box->setFont(font_);
        box->setSize({84, 48});
        box->setPosition({76, 104});
        box->setLineColor(PWColor::colorWithHex(0x80C0FF));
        box->setLabelColor(PWColor::colorWithHex(0xFFFFFF));
        box->setLabelAlignment(PWBox::kLabelLeft);
        box->setEdgeTex(texture("edge", 0x80C0FF, 6, 6));
        box->setText("Box");
    }

    void addSlider() {
        PWSlider* slider = group_.addSliderAtZ(1);
        slider->setAlignment(0);
        slider->setPosition({176, 136});
        slider->setSize({68, 6});
        slider->setBoardSize({68, 6});
        slider->addBoard(texture("track", 0x303840), texture("handle", 0xE0E0E0, 4, 4));
        slider->setHandleSize({8, 16});
        slider->setProgressBarVisible(true);
        // The bar is told not to start at the value 0, unlike the sliders in the slider's own
        // test, which leave this setting alone and get a bar from zero.
        slider->setProgressBarStartsAtZero(false);
        slider->setProgressBarColor(PWColor::colorWithHex(0xFF6030));
        slider->setValue(0.6f);
    }

    void addKnob() {
        PWKnob* knob = group_.addKnobAtZ(1);
        knob->setAlignment(0);
        knob->setPosition({8, 56});
        knob->setSize({40, 40});
        knob->setScaleTex(texture("scale", 0x203040));
        knob->setKnobBaseTex(texture("knobbase", 0x607080));
        knob->setKnobBaseSize({24, 24});
        knob->setKnobTex(texture("pointer", 0xFFFFFF, 4, 16));
        knob->setKnobSize({4, 20});
        knob->setValue(0.75f); // 67.5 degrees clockwise
    }

    void addGauge() {
        PWGauge* gauge = group_.addGaugeAtZ(1, 1, 0);
        gauge->setAlignment(0);
        gauge->setPosition({56, 56});
        // No size is set for the gauge. The dial texture is 60 x 40, so at that size it ends at x
        // 116, short of the graph, which starts at 124.
        gauge->setTextureForBoard(texture("dial", 0x102040, 60, 40));
        gauge->setTextureForNeedle(texture("needle", 0xFF3030, 2, 30), 1);
        gauge->setTextureForKnob(texture("hub", 0xFFFFFF));
        gauge->setKnobScale(0.2f);
        gauge->initNeedle(1, -40, 0.95f, 0.1f, 1);
    }

    void addGraph() {
        PWGraph* graph = group_.addGraphAtZ(1);
        graph->setPosition({124, 56});
        graph->setSize({124, 40});
        // Leaves a margin of 4 on every side: 4 + 116 + 4 = 124 and 4 + 32 + 4 = 40.
        graph->setCanvasRect({{4, 4}, {116, 32}});
        graph->setFont(font_); // without one the labels would wait for the main queue
        graph->setDrawArea(true);
        graph->setAreaColor(PWColor::colorWithHex(0x205030));
        graph->setLineColor(PWColor::colorWithHex(0x60FF90));
        graph->setDrawDots(true);
        graph->setDotColor(PWColor::colorWithHex(0xFFFFFF));
        graph->setDrawAxes(true);
        graph->setAxisColor(PWColor::colorWithHex(0x909090));
        constexpr uint32_t kPoints = 12;
        float x[kPoints], y[kPoints];
        // The curve runs between 1 and 3 around 2. The last angle is 11 * 0.6 = 6.6, a little over
        // one full turn of 6.28, so the graph shows both a crest and a trough.
        for (uint32_t i = 0; i < kPoints; ++i) {
            x[i] = float(i);
            y[i] = 2 + std::sin(float(i) * 0.6f);
        }
        // The count goes first because setDataX() and setDataY() get bare pointers that carry no
        // length. The automatic scaling comes after both, when there is data to scale to.
        graph->setDataCount(kPoints);
        graph->setDataX(x);
        graph->setDataY(y);
        graph->autoScaleX();
        graph->autoScaleY();
    }

    void addList() {
        PWList* list = group_.addListAtZ(1);
        list->setPosition({8, 4});
        list->setSize({120, 40});
        // Four rows of 12 need 48 pixels but the list is 40 high, so the rows do not all fit and
        // the clamping set below has something to cut off.
        list->setRowHeight(12);
        list->setRowBgVisible(true, nullptr, PWColor::colorWithHex(0x202830));
        list->setRowBgAltVisible(true, nullptr, PWColor::colorWithHex(0x303A44));
        list->setSelectedRowBgVisible(true, nullptr, PWColor::colorWithHex(0x3070C0));
        auto icons = std::make_shared<PWListColumn>(&manager_);
        icons->setWidth(16);
        icons->setIconSize({8, 8});
        icons->setAlignment(PWListColumn::kCentre);
        list->addColumn(icons);
        auto names = std::make_shared<PWListColumn>(&manager_);
        names->setType(PWListColumn::kText);
        names->setWidth(100);
        names->setFont(font_);
        names->setColorSelected(PWColor::colorWithHex(0xFFFF00));
        list->addColumn(names);
        const auto icon = texture("dot", 0x90FF90);
        for (const char* name : {"Bass", "Drums", "Keys", "Vox"}) {
            auto row = std::make_shared<PWListRow>();
            // The entries follow the order in which the columns were added: the icon for the
            // first, the text for the second.
            row->setData({icon, std::string(name)});
            list->addRow(row);
        }
        list->getRowAtIndex(1)->setSelected(true);
        list->setClampingEnabled(true);
        // The rectangle repeats the list's own position and size, so it must be changed together
        // with them.
        list->setClampingRect({{8, 4}, {120, 40}});
    }

    void addPulldown() {
        // These three are registered for their names alone: setClosedTextures() below looks for
        // "pd_l", "pd_m" and "pd_r", so the spelling must match.
        texture("pd_l", 0x506070, 4, 16);
        texture("pd_m", 0x405060, 4, 16);
        texture("pd_r", 0x708090, 8, 16);
        PWPulldown* pulldown = group_.addPulldownAtZ(1);
        pulldown->setAlignment(0);
        pulldown->setPosition({136, 24});
        pulldown->setSize({60, 16});
        pulldown->setClosedTextures({"pd_l", "pd_m", "pd_r"});
        pulldown->setFont(font_);
        pulldown->setLabelColorOff(PWColor::colorWithHex(0xFFFFFF));
        pulldown->setLabelClosedOffset({4, 3});
        pulldown->setItemNames({"Mix", "Solo"});
    }

    void addComboBox() {
        PWComboBox* box = group_.addComboboxAtZ(1);
        box->setAlignment(0);
        box->setPosition({212, 4});
        box->setSize({30, 0});
        // No call says which part its texture is for, so the order start, middle, end is all that
        // tells them apart.
        box->addTexture(texture("cb_start", 0x806020, 4, 6));
        box->addTexture(texture("cb_middle", 0x604010, 4, 4));
        box->addTexture(texture("cb_end", 0xA08030, 4, 8));
        box->setButtonSize({30, 12});
        box->setButtonCount(3);
    }

private:
    // Textures are plain colours, so a 4 x 4 one can be stretched to a widget's size without
    // changing its colour. The names used in the panel are all different; keep it so, since the
    // manager registers each texture by name.
    std::shared_ptr<PWTexture> texture(const std::string& name, uint32_t rgb, int w = 4, int h = 4) {
        return test::solidTexture(manager_, name, w, h, rgb);
    }

    // Held by reference, so the group and the manager must outlive the panel. The widgets belong
    // to the group and stay when the panel goes out of scope.
    PWNodeGroup& group_;
    PWTextureManager& manager_;
    std::shared_ptr<PWFont> font_;
};

/** The panel on a backdrop in the rig's root. */
void addWidgetPanel(test::SceneRig& rig, const testing::TempHome& home) {
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    // Lies at z 0 below the widgets at z 1 and spans the whole 256 x 160 frame, so pixels beside
    // the widgets have a known colour too. Its size must follow the rig's.
    PWNode* backdrop = group->addNodeWithBlankTextureAtZ(0);
    backdrop->setAlignment(0);
    backdrop->setSize({256, 160});
    backdrop->setColor(PWColor::colorWithHex(0x101418));
    Panel panel(*group, rig.root.textureManager(), test::glyphFont(home, rig.thread));
    panel.addButton();
    panel.addBox();
    panel.addSlider();
    panel.addKnob();
    panel.addGauge();
    panel.addGraph();
    panel.addList();
    panel.addPulldown();
    panel.addComboBox();
}

TEST(WidgetPanel, DrawsEveryWidgetKindAsStored) {
    // Declared before the rig and so removed after it; the glyph font's file is written in this
    // folder.
    testing::TempHome home;
    test::SceneRig rig({256, 160, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    addWidgetPanel(rig, home);
    rig.root.setRunning(true);
    // The wait is bounded, so a scene that never presents fails here instead of hanging. Three
    // more ticks pass before the frame is read.
    ASSERT_TRUE(test::waitFor([&] { return rig.drawable.presentCount() >= 1; }));
    ASSERT_TRUE(rig.waitTicks(3));
    const platform::Image frame = rig.readFrame();
    rig.root.setRunning(false);
    // A channel stored as 100 passes from 92 to 108, and a single pixel outside that fails the
    // test. After an intended change of the panel, a run with TONARO_UPDATE_GOLDEN set stores the
    // new image and fails on purpose; the next run without it compares.
    EXPECT_TRUE(test::matchesGolden(frame, "widget_panel.png", kTolerance));
}

TEST(WidgetPanel, DrawsTheSamePixelsBatchedAsDrawnOneByOne) {
    testing::TempHome home;
    test::SceneRig rig({256, 160, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    addWidgetPanel(rig, home);
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(3));
    const platform::Image single = rig.drawFrame(false);
    // Read before the next drawFrame(), as the rig reports the statistics of the last frame only.
    const PWRenderBatch::FrameStats singleStats = rig.lastFrameStats();
    const platform::Image batched = rig.drawFrame(true);
    const PWRenderBatch::FrameStats batchedStats = rig.lastFrameStats();
    rig.root.setRunning(false);
    // The reference is the frame just drawn one by one, not a stored file. Both come from the same
    // driver, so no tolerance is needed and one differing byte fails.
    EXPECT_TRUE(test::matchesImage(batched, single, "widget_panel_batched", 0));
    // Equal pictures alone would also pass if batching did nothing; fewer draw calls show that
    // widgets were really joined.
    EXPECT_LT(batchedStats.drawCalls, singleStats.drawCalls);
}

} // namespace
} // namespace tonaro
