// Reading, linking and the creation pass of the sub-view and control-batch sections, and the
// names of identical controls.
#include "quarvilib/controls/GUIXMLReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarvilib/controls/GUIXMLIdenticalControls.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "tests/quarvilib/gui/GuiTestXML.h"

using namespace qrQuarviV12_6_0_140;

namespace {

GUIXML::ZSSubView ReadSubView(const std::string& xml) {
    const XML::CXMLElement element = guitest::ParseXML(xml);
    GUIXML::ZSSubView subView;
    subView.LoadMembers(&element);
    return subView;
}

GUIXML::ZSControlsBatch ReadBatch(const std::string& xml) {
    const XML::CXMLElement element = guitest::ParseXML(xml);
    GUIXML::ZSControlsBatch batch;
    batch.LoadBatch(&element);
    return batch;
}

std::string Batch(const char* name, const std::string& slots) {
    return std::string("<Control_Template_Batch Name=\"") + name + "\" width=\"40\" height=\"20\">" + slots +
           "</Control_Template_Batch>";
}

std::string Slot(const char* name, const char* extra = "") {
    return std::string("<Control_Template_Data Name=\"") + name + "\" " + extra + "/>";
}

std::string SubView(const char* name, const char* batch, const char* num, const std::string& inner = "") {
    std::string xml = std::string("<SubViewRect Name=\"") + name + "\">";
    if (batch != nullptr) {
        xml += std::string("<Control_Template_Batch_Data Name=\"") + batch + "\"";
        if (num != nullptr) xml += std::string(" Num=\"") + num + "\"";
        xml += "/>";
    }
    return xml + inner + "</SubViewRect>";
}

} // namespace

// Reading.

TEST(GUIXMLReaderTest, SubViewReadsRectAlignmentsBatchAndNestedViews) {
    const GUIXML::ZSSubView view = ReadSubView(
        "<SubViewRect Name=\"Bands\"><Ignored/><Rect left=\"10\" top=\"5\" width=\"200\" height=\"50\"/>"
        "<Alignment vertical=\"top\" horizontal=\"spread\"/><Control_Template_Batch_Data Name=\"Band\" Num=\"4\"/>"
        "<SubViewRect_List><SubViewRect Name=\"A\"/><Other/><SubViewRect Name=\"B\"/></SubViewRect_List></SubViewRect>");
    EXPECT_EQ(view.m_Name, "Bands");
    EXPECT_EQ(view.m_Rect, (ZURect<short>{5, 10, 55, 210}));
    EXPECT_EQ(view.m_VerAlignment, eAlignTop);
    EXPECT_EQ(view.m_HorAlignment, eAlignSpread);
    EXPECT_EQ(view.m_BatchName, "Band");
    EXPECT_EQ(view.m_BatchNum, 4);
    EXPECT_EQ(view.m_HorStep, -1.0);
    EXPECT_EQ(view.m_VerStep, -1.0);
    ASSERT_EQ(view.m_SubViews.size(), 2u);
    EXPECT_EQ(view.m_SubViews[1].m_Name, "B");

    const GUIXML::ZSSubView empty = ReadSubView("<SubViewRect/>");
    EXPECT_EQ(empty.m_VerAlignment, eAlignNone);
    EXPECT_EQ(empty.m_HorAlignment, eAlignNone);
    EXPECT_EQ(empty.m_BatchNum, -1);
    EXPECT_TRUE(empty.m_Rect.IsAllZero());
}

TEST(GUIXMLReaderTest, AlignmentWordsPerAxis) {
    struct Case {
        const char* attributes;
        ZEAllignmentType vertical;
        ZEAllignmentType horizontal;
    };
    const Case cases[] = {
        {"vertical=\"bottom\" horizontal=\"right\"", eAlignBottom, eAlignRight},
        {"vertical=\"center\" horizontal=\"left\"", eAlignCenter, eAlignLeft},
        {"vertical=\"spread\"", eAlignSpread, eAlignNone},
        {"horizontal=\"center\"", eAlignNone, eAlignCenter},
        {"vertical=\"left\" horizontal=\"top\"", eAlignNone, eAlignNone}, // words of the other axis
        {"vertical=\"Top\" horizontal=\"middle\"", eAlignNone, eAlignNone},
    };
    for (const Case& c : cases) {
        const GUIXML::ZSSubView view = ReadSubView(std::string("<SubViewRect><Alignment ") + c.attributes + "/></SubViewRect>");
        EXPECT_EQ(view.m_VerAlignment, c.vertical) << c.attributes;
        EXPECT_EQ(view.m_HorAlignment, c.horizontal) << c.attributes;
    }
}

TEST(GUIXMLReaderTest, BatchCountIsReadOnlyWithItsName) {
    EXPECT_EQ(ReadSubView("<SubViewRect><Control_Template_Batch_Data Num=\"3\"/></SubViewRect>").m_BatchNum, -1);
    EXPECT_EQ(ReadSubView(SubView("V", "B", nullptr)).m_BatchNum, -1);
    EXPECT_EQ(ReadSubView(SubView("V", "B", "-5")).m_BatchNum, -5);
    EXPECT_EQ(ReadSubView(SubView("V", "B", "0")).m_BatchNum, 0);
}

TEST(GUIXMLReaderTest, BatchReadsSlotsInOrderAndPlaceHoldersHaveNoSlots) {
    const GUIXML::ZSControlsBatch batch = ReadBatch(
        "<Control_Template_Batch Name=\"Band\" width=\"60\" height=\"120\">"
        "<Control_Template_Data Name=\"Knob\" VerticalMove=\"5\" HorizontalMove=\"-3\"/><Other Name=\"x\"/>"
        "<Control_Template_Data Type=\"PlaceHolder\"/><Control_Template_Data Name=\"Label\"/></Control_Template_Batch>");
    EXPECT_EQ(batch.m_Name, "Band");
    EXPECT_EQ(batch.m_Width, 60);
    EXPECT_EQ(batch.m_Height, 120);
    EXPECT_FALSE(batch.m_IsPlaceHolder);
    ASSERT_EQ(batch.m_Controls.size(), 3u);
    EXPECT_EQ(batch.m_Controls[0].m_Name, "Knob");
    EXPECT_EQ(batch.m_Controls[0].m_VerMove, 5);
    EXPECT_EQ(batch.m_Controls[0].m_HorMove, -3);
    EXPECT_TRUE(batch.m_Controls[1].m_IsPlaceHolder);
    EXPECT_FALSE(batch.m_Controls[2].m_IsPlaceHolder);
    EXPECT_EQ(batch.m_Controls[2].m_VerMove, 0);

    const GUIXML::ZSControlsBatch holder = ReadBatch(
        "<Control_Template_Batch Name=\"Gap\" Type=\"PlaceHolder\" width=\"9\"><Control_Template_Data Name=\"Knob\"/>"
        "</Control_Template_Batch>");
    EXPECT_TRUE(holder.m_IsPlaceHolder);
    EXPECT_EQ(holder.m_Name, "Gap");
    EXPECT_EQ(holder.m_Width, 0);
    EXPECT_TRUE(holder.m_Controls.empty());
}

// Linking.

TEST(GUIXMLReaderTest, SubViewsLinkToTheFirstBatchOfTheirNameThroughTheWholeTree) {
    GUIXML::ZCReader reader(nullptr);
    const XML::CXMLElement views = guitest::ParseXML(
        "<SubViewRect_List>" + SubView("Top", "Band", "2", "<SubViewRect_List>" + SubView("Inner", "Strip", "1") + "</SubViewRect_List>") +
        SubView("Lost", "Nothing", "2") + SubView("Plain", nullptr, nullptr) + "<Junk/></SubViewRect_List>");
    const XML::CXMLElement batches = guitest::ParseXML("<Control_Template_Batch_List>" + Batch("Band", "") +
                                                       Batch("Strip", "") + Batch("Band", Slot("Second")) +
                                                       "</Control_Template_Batch_List>");
    reader.Read_SubViewRectList(&views);
    reader.Read_ControlsBatchList(&batches);
    ASSERT_EQ(reader.GetSubViews().size(), 3u);
    ASSERT_EQ(reader.GetControlsBatches().size(), 3u);
    EXPECT_EQ(reader.LinkSubViewsWithControlsBatches(), 0);
    const auto& all = reader.GetControlsBatches();
    EXPECT_EQ(reader.GetSubViews()[0].m_pBatch, &all[0]);
    EXPECT_EQ(reader.GetSubViews()[0].m_SubViews[0].m_pBatch, &all[1]);
    EXPECT_EQ(reader.GetSubViews()[1].m_pBatch, nullptr);
    EXPECT_EQ(reader.GetSubViews()[2].m_pBatch, nullptr);
}

TEST(GUIXMLReaderTest, SlotsLinkToTheFirstTemplateOfTheirName) {
    GUIXML::ZCReader reader(nullptr);
    const XML::CXMLElement batches = guitest::ParseXML(
        "<Control_Template_Batch_List>" + Batch("A", Slot("Knob") + Slot("") + Slot("Label")) + Batch("B", Slot("Knob")) +
        "</Control_Template_Batch_List>");
    reader.Read_ControlsBatchList(&batches);
    ZCGUIControl first;
    ZCGUIControl second;
    ZCGUIControl unnamed;
    EXPECT_EQ(reader.LinkControlsWithTheirTemplates("Knob", &first), 0);
    reader.LinkControlsWithTheirTemplates("Knob", &second);
    reader.LinkControlsWithTheirTemplates("", &unnamed);
    reader.LinkControlsWithTheirTemplates(nullptr, &unnamed);
    reader.LinkControlsWithTheirTemplates("Label", nullptr);
    const auto& all = reader.GetControlsBatches();
    EXPECT_EQ(all[0].m_Controls[0].m_pTemplate, &first);
    EXPECT_EQ(all[0].m_Controls[1].m_pTemplate, nullptr);
    EXPECT_EQ(all[0].m_Controls[2].m_pTemplate, nullptr);
    EXPECT_EQ(all[1].m_Controls[0].m_pTemplate, &first);
}

// Identical controls.

TEST(GUIXMLReaderTest, IdenticalControlsExpandOnlyWithACountAboveOneAndAFirstIndex) {
    struct Case {
        const char* attributes;
        int expectedCount;
        unsigned expectedFirst;
        int answer;
    };
    const Case cases[] = {
        {"Num=\"4\" InitIndex=\"1\"", 4, 1u, 1},
        {"Num=\"4\"", 1, ~0u, 0},
        {"Num=\"1\" InitIndex=\"3\"", 1, ~0u, 1},
        {"Num=\"0\" InitIndex=\"3\"", 1, ~0u, 1},
        {"Num=\"-2\" InitIndex=\"3\"", 1, ~0u, 1},
        {"", 7, ~0u, 0}, // the caller's count stays
    };
    for (const Case& c : cases) {
        const XML::CXMLElement element = guitest::ParseXML(std::string("<Control Name=\"Gain\" ") + c.attributes + "/>");
        ZCFixedString<63> name;
        int count = 7;
        unsigned first = 0;
        EXPECT_EQ(GUIXML::ReadXML_IdenticalControlAttr(&element, name, count, first), c.answer) << c.attributes;
        EXPECT_EQ(name, "Gain");
        EXPECT_EQ(count, c.expectedCount) << c.attributes;
        EXPECT_EQ(first, c.expectedFirst) << c.attributes;
    }
}

TEST(GUIXMLReaderTest, CopyNamesReplaceTheMarkerOrAppendTheIndex) {
    struct Case {
        const char* name;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {"Band ReplaceByIndex Gain", 1, "Band 1 Gain"},
        {"Band ReplaceByIndex Gain", 4, "Band 4 Gain"},
        {"Gain", 3, "Gain3"},
        {"Gain", -2, "Gain-2"},
        {"ReplaceByIndex", 12, "12"},
        {"Band ReplaceByIndex ReplaceByIndex", 5, "Band 5 ReplaceByIndex"},
    };
    for (const Case& c : cases) {
        ZCFixedString<63> out("stale");
        EXPECT_EQ(GUIXML::ChangeNameAccordingToIndex(ZCFixedString<63>(c.name), c.index, out), c.expected) << c.name;
    }
    ZCFixedString<8> small;
    EXPECT_EQ(GUIXML::ChangeNameAccordingToIndex(ZCFixedString<63>("LongNameReplaceByIndexTail"), 42, small), "LongName");
}

// The creation pass.

namespace {

/** Records every callback and clones the templates it is offered. */
class RecordingCallbacks final : public GUIXML::ZISubViewCallbacks {
public:
    ~RecordingCallbacks() override {
        for (ZCBaseControl* control : made) delete control;
    }
    int64_t OnFixWindowPos(const GUIXML::ZSSubView& view, void* data) override {
        EXPECT_EQ(data, this);
        calls.push_back("fix " + std::string(view.m_Name.c_str()));
        return 0;
    }
    ZCBaseControl* OnCreateControl(const GUIXML::ZSSubView& view, const char* postfix, uint64_t instance,
                                   uint64_t control, ZCBaseControl* templateControl, void*) override {
        calls.push_back("create " + std::string(view.m_Name.c_str()) + " " + std::to_string(instance) + "." +
                        std::to_string(control) + " '" + postfix + "'");
        if (templateControl == nullptr) return nullptr;
        made.push_back(templateControl->Clone());
        return made.back();
    }
    int64_t MoveControl(const GUIXML::ZSSubView& view, uint64_t instance, uint64_t control, ZCBaseControl* created) override {
        calls.push_back("move " + std::string(view.m_Name.c_str()) + " " + std::to_string(instance) + "." +
                        std::to_string(control) + " " + created->GetName().c_str());
        return 0;
    }

    std::vector<std::string> calls;
    std::vector<ZCBaseControl*> made;
};

class CreationPassTest : public ::testing::Test {
protected:
    void read(const std::string& views, const std::string& batches) {
        const XML::CXMLElement viewList = guitest::ParseXML("<SubViewRect_List>" + views + "</SubViewRect_List>");
        const XML::CXMLElement batchList =
            guitest::ParseXML("<Control_Template_Batch_List>" + batches + "</Control_Template_Batch_List>");
        reader.Read_SubViewRectList(&viewList);
        reader.Read_ControlsBatchList(&batchList);
        reader.LinkSubViewsWithControlsBatches();
        knob.SetName("Knob");
        label.SetName("Label");
        reader.LinkControlsWithTheirTemplates("Knob", &knob);
        reader.LinkControlsWithTheirTemplates("Label", &label);
    }
    std::vector<std::string> created() {
        std::vector<std::string> names;
        for (ZCBaseControl* control : callbacks.made) names.emplace_back(control->GetName().c_str());
        return names;
    }

    GUIXML::ZCReader reader{nullptr};
    ZCGUIControl knob;
    ZCGUIControl label;
    RecordingCallbacks callbacks;
};

} // namespace

TEST_F(CreationPassTest, ChildrenComeFirstAndEveryCallbackSeesItsInstanceAndSlot) {
    read(SubView("Top", "Band", "2", "<SubViewRect_List>" + SubView("Inner", "Band", "1") + "</SubViewRect_List>"),
         Batch("Band", Slot("Knob") + Slot("", "Type=\"PlaceHolder\"") + Slot("Missing")));
    reader.CreateControls(&callbacks, &callbacks);
    const std::vector<std::string> expected = {
        "fix Inner",          "create Inner 0.0 ' 1'", "move Inner 0.0 Knob 1", "create Inner 0.1 ' 1'",
        "create Inner 0.2 ' 1'", "fix Top",             "create Top 0.0 ' 2'",  "move Top 0.0 Knob 2",
        "create Top 0.1 ' 1'", "create Top 0.2 ' 1'",  "create Top 1.0 ' 3'",  "move Top 1.0 Knob 3",
        "create Top 1.1 ' 1'", "create Top 1.2 ' 1'",
    };
    EXPECT_EQ(callbacks.calls, expected);
}

TEST_F(CreationPassTest, ClonesAreNumberedPerTemplateOverTheWholePass) {
    read(SubView("First", "Band", "2") + SubView("Second", "Band", "3"), Batch("Band", Slot("Knob") + Slot("Label")));
    reader.CreateControls(&callbacks, &callbacks);
    EXPECT_EQ(created(), (std::vector<std::string>{"Knob 1", "Label 1", "Knob 2", "Label 2", "Knob 3", "Label 3",
                                                    "Knob 4", "Label 4", "Knob 5", "Label 5"}));
}

TEST_F(CreationPassTest, CloneNamesAreCutTo63Characters) {
    const std::string longName(62, 'k');
    read(SubView("V", "Band", "1"), Batch("Band", Slot(longName.c_str())));
    ZCGUIControl longTemplate;
    longTemplate.SetName(longName.c_str());
    reader.LinkControlsWithTheirTemplates(longName.c_str(), &longTemplate);
    reader.CreateControls(&callbacks, &callbacks);
    ASSERT_EQ(created().size(), 1u);
    EXPECT_EQ(created()[0], longName + " ");
}

TEST_F(CreationPassTest, CountsOutsideZeroToTheCapGiveNoInstances) {
    struct Case {
        const char* num;
        std::size_t clones;
        bool logged; // a count above the cap is refused with a log line
    };
    const Case cases[] = {{nullptr, 0, false}, {"-1", 0, false},   {"-7", 0, false},        {"0", 0, false},
                          {"1025", 0, true},   {"2147483647", 0, true}, {"1024", 1024, false}, {"3", 3, false}};
    for (const Case& c : cases) {
        GUIXML::ZCReader local(nullptr);
        const XML::CXMLElement views = guitest::ParseXML("<SubViewRect_List>" + SubView("V", "Band", c.num) + "</SubViewRect_List>");
        const XML::CXMLElement batches = guitest::ParseXML("<Control_Template_Batch_List>" + Batch("Band", Slot("Knob")) +
                                                           "</Control_Template_Batch_List>");
        local.Read_SubViewRectList(&views);
        local.Read_ControlsBatchList(&batches);
        local.LinkSubViewsWithControlsBatches();
        local.LinkControlsWithTheirTemplates("Knob", &knob);
        RecordingCallbacks recording;
        ::testing::internal::CaptureStderr();
        local.CreateControls(&recording, &recording);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("refused") != std::string::npos, c.logged) << log;
        EXPECT_EQ(recording.made.size(), c.clones) << (c.num != nullptr ? c.num : "no count");
        EXPECT_EQ(recording.calls.empty() ? "" : recording.calls.front(), c.clones == 0 ? "" : "fix V");
    }
}

TEST_F(CreationPassTest, SubViewsWithoutBatchOrCountCreateNothingButTheirChildrenDo) {
    read(SubView("NoBatch", nullptr, nullptr, "<SubViewRect_List>" + SubView("Child", "Band", "1") + "</SubViewRect_List>") +
             SubView("Unknown", "Nothing", "2") + SubView("Zero", "Band", "0"),
         Batch("Band", Slot("Knob")));
    reader.CreateControls(&callbacks, &callbacks);
    EXPECT_EQ(callbacks.calls, (std::vector<std::string>{"fix Child", "create Child 0.0 ' 1'", "move Child 0.0 Knob 1"}));
}
