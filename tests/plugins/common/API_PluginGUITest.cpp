// The GUI and event exports of the plug-in C API, called in the equaliser's module as the shell
// calls them, on a test algorithm whose GUI is built from a small GUI-XML description.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ZSPluginView.h"
#include "quarvilib/params/ZCParamRegistrationData.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "tests/plugins/EqwellModule.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"
#include "tests/quarvilib/support/SilentAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"
#include "tests/support/TempHome.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
using Event = qr::PluginViewManager::ZCEventData;
using tonaro::testing::EqwellModule;
using tonaro::testing::TestProcessHost;

/** A control that draws as a mark, logs its presses and takes typed text with a set answer. */
class ProbeControl final : public guitest::MarkControl {
public:
    ProbeControl(qr::CStandardGUI_X* gui, std::vector<std::string>& log) : MarkControl(gui), log_(log) {}
    bool CanEnterText() const override { return true; }
    Buffer* EnterTextSelf(const char* text, int& result) override {
        log_.push_back(std::string(GetName().c_str()) + " text '" + text + "'");
        result = textResult;
        return nullptr;
    }
    Buffer* MouseDown(Event&, qr::ZURect<double>&, bool&) override {
        log_.push_back(std::string(GetName().c_str()) + " down");
        return nullptr;
    }
    int textResult = 1;

private:
    std::vector<std::string>& log_;
};

/** Counts its instances; answers keys, touches and drags as the test sets. */
class ProbeGUI final : public qr::CStandardGUI_X {
public:
    ProbeGUI(qr::ZTResContainerType*& container, const char* name, std::vector<std::string>& log, int& live)
        : CStandardGUI_X(container, name), log_(log), live_(live) {
        ++live_;
    }
    ~ProbeGUI() override { --live_; }
    qr::ZCGUIControl* CreateSpecificControls(const qr::ZCFixedStringBase& name) override {
        if (name == "Mark") return new ProbeControl(this, log_);
        return CStandardGUI_X::CreateSpecificControls(name);
    }
    int DoKey(Event& event, bool& handled) override {
        handled = event.GetKeyChar() == 'k';
        log_.push_back(std::string("key ") + char(event.GetKeyChar()));
        return 0;
    }
    int DoTouch(qr::Utils::ZCStMemObj& records, bool& handled) override {
        handled = true;
        log_.push_back("touch " + std::to_string(records.GetPtrSize()));
        return 0;
    }
    int DoMouseDown(Event& event) override { return logged("down", event, 11); }
    int DoMouseMove(Event& event) override { return logged("move", event, 12); }
    int DoMouseUp(Event& event) override { return logged("up", event, 13); }
    int DoMouseWheel(Event& event) override { return logged("wheel", event, 14); }
    void DragDropStart(Event&) override { log_.push_back("drag start"); }
    Buffer* DragDropMove(Event&) override { return dragChain(); }
    Buffer* DragDropStop(Event&) override { return dragChain(); }
    /** The drag writes this value into state word 1; 0: no chain. */
    int32_t dragValue = 0;

private:
    int logged(const char* what, Event& event, int answer) {
        log_.push_back(std::string(what) + " " + std::to_string(event.GetMouseLocation().h) + " " +
                       GetName().c_str());
        return answer;
    }
    Buffer* dragChain() { return dragValue != 0 ? GetAlgorithm()->SetSingleStateInt(1, dragValue) : nullptr; }
    std::vector<std::string>& log_;
    int& live_;
};

/** Makes its GUIs on the description's own container; keeps the container it was handed. */
class GUIAlgorithm final : public tonaro::testing::SilentAlgorithm {
public:
    GUIAlgorithm(qr::ZTResContainerType*& description, std::vector<std::string>& log)
        : SilentAlgorithm(tonaro::testing::TestAlgorithmComponent(), description), description_(description),
          log_(log) {}
    qr::CStandardGUI_X* CreateGUI(qr::ZTResContainerType*& container, const char*) override {
        handed = &container;
        return makeNone ? nullptr : new ProbeGUI(description_, "Made", log_, liveGUIs);
    }
    bool makeNone = false; // CreateGUI answers null
    qr::ZTResContainerType** handed = nullptr;
    int liveGUIs = 0;

private:
    qr::ZTResContainerType*& description_;
    std::vector<std::string>& log_;
};

const std::string kDescription =
    "<GUITree version=\"4\"><ViewRect_List><Rect left=\"0\" top=\"0\" right=\"300\" "
    "bottom=\"200\"/></ViewRect_List>" +
    guitest::Mark("Gain", 10, 10, 50, 50) + guitest::Mark("Mix", 60, 10, 100, 50) +
    "<ControlOrder_List><ControlOrder><Control Name=\"Gain\"/><Control Name=\"Mix\"/></ControlOrder>"
    "</ControlOrder_List><AutomationControlOrder_List><ControlOrder><Control Name=\"Mix\"/>"
    "<Control Name=\"Gain\"/></ControlOrder></AutomationControlOrder_List></GUITree>";

/** The exports in the equaliser's module, by name. */
template <typename Function> Function* Export(const char* name) {
    auto* function = EqwellModule::Get().Function_<Function>(name);
    EXPECT_NE(function, nullptr) << name;
    return function;
}
using Plain = int(qr::PluginInstance*);
using Named = int(qr::PluginInstance*, const char*);
using Stream = int(qr::PluginInstance*, qr::Utils::ZCStMemObj*);
using NamedStream = int(qr::PluginInstance*, const char*, qr::Utils::ZCStMemObj*);
using WithEvent = int(qr::PluginInstance*, void*);
using WithFlag = int(qr::PluginInstance*, void*, bool*);
using Touches = int(qr::PluginInstance*, qr::Utils::ZCStMemObj*, bool*);
using FromText = int(qr::PluginInstance*, int, const char*, bool*);
using ViewRect = int(qr::PluginInstance*, const char*, void*);
using Activate = int(qr::PluginInstance*, void*);

class PluginGUIExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(qr::RM::Init(0, "Tests"), 0);
        const auto bundle = home_.path() / "GUITest.bundle";
        std::filesystem::create_directories(bundle / "TheResources" / "GUIXML");
        std::ofstream(bundle / "TheResources" / "GUIXML" / "1000", std::ios::binary) << kDescription;
        ASSERT_EQ(qr::RM::OpenResContainer(qr::FM::ZCStPath(bundle.c_str()), 0, description_, 0), 0);
        algorithm_ = std::make_unique<GUIAlgorithm>(description_, log_);
        ASSERT_EQ(algorithm_->SetExecCallBack(&TestProcessHost::Callback, host_.RefCon()), 0);
        record_.m_plugin_file = EqwellModule::Get().Handle();
        record_.m_algorithm = algorithm_.get();
    }
    void TearDown() override {
        if (record_.m_algorithm != nullptr) Export<Plain>("ZP_DisposeGUI")(&record_);
        EXPECT_EQ(record_.m_gui_resources, nullptr);
        EXPECT_EQ(algorithm_->liveGUIs, 0);
        EXPECT_EQ(host_.liveBuffers, 0);
        algorithm_.reset();
        qr::RM::CloseResContainer(description_);
        qr::RM::Dispose();
    }
    /** Creates and initialises the primary GUI as the shell does; each control drives a
        parameter of its own. */
    ProbeGUI& open() {
        EXPECT_EQ(Export<Plain>("ZP_CreateGUI")(&record_), 0);
        EXPECT_EQ(Export<int(qr::PluginInstance*, bool)>("ZP_InitGUI")(&record_, false), 0);
        for (qr::ZCGUIControl* control : primary().Controls()) {
            qr::sCONTROL_PARAM& param = algorithm_->Params().emplace_back();
            param.m_sName = control->GetName().c_str();
            param.SetScaleLin(0, 1000, 1);
            qr::ZCRegisterInfo info(false);
            info.registerTypes.set(qr::RegisterTypeBit(qr::ERegisterType::MouseVertical));
            control->Register(
                qr::ZCParamRegistrationData(algorithm_.get(), algorithm_->Params().size() - 1, true, info));
        }
        return primary();
    }
    ProbeGUI& primary() { return *static_cast<ProbeGUI*>(algorithm_->GetGUIPtr("Primary")); }
    std::string joined() {
        std::string out;
        for (const auto& line : log_)
            out += line + "|";
        log_.clear();
        return out;
    }
    static std::string bytes(const qr::Utils::ZCStMemObj& stream) {
        return std::string(static_cast<const char*>(stream.GetPtr()), stream.GetPtrSize());
    }

    tonaro::testing::TempHome home_;
    qr::ZTResContainerType* description_ = nullptr;
    std::vector<std::string> log_;
    TestProcessHost host_{8, 8};
    std::unique_ptr<GUIAlgorithm> algorithm_;
    qr::PluginInstance record_;
};

TEST_F(PluginGUIExportsTest, CreatingNamesTheGUIPrimaryOnTheRecordsContainerAndASecondCreationLeavesOne) {
    EXPECT_EQ(Export<Plain>("ZP_CreateGUI")(&record_), 0);
    ASSERT_NE(record_.m_gui_resources, nullptr);
    EXPECT_EQ(algorithm_->handed, &record_.m_gui_resources);
    EXPECT_EQ(std::string(primary().GetName().c_str()), "Primary");
    const int retained = qr::RM::GetRetainCount(record_.m_gui_resources);
    EXPECT_EQ(Export<Plain>("ZP_CreateGUI")(&record_), 0);
    EXPECT_EQ(qr::RM::GetRetainCount(record_.m_gui_resources), retained)
        << "the first attachment was given back";
    EXPECT_EQ(algorithm_->liveGUIs, 1);
    EXPECT_NE(algorithm_->GetGUIPtr("Primary"), nullptr);
    EXPECT_EQ(Export<int(qr::PluginInstance*, bool)>("ZP_InitGUI")(&record_, true), 0);
    EXPECT_EQ(primary().GetNumGUIControllers(), 2u) << "the description comes from the GUI's container";

    EXPECT_EQ(Export<Plain>("ZP_DisposeGUI")(&record_), 0);
    EXPECT_EQ(algorithm_->GetGUIPtr("Primary"), nullptr);
    EXPECT_EQ(algorithm_->liveGUIs, 0);
    EXPECT_EQ(record_.m_gui_resources, nullptr);
}

TEST_F(PluginGUIExportsTest, AFailedAttachmentOrCreationLeavesNoGUIAndNoAttachment) {
    struct Case {
        bool noLibrary;
        bool makeNone;
        int expected; // 1: any failure code
    };
    for (const Case c : {Case{true, false, 1}, Case{false, true, qr::eMemNewFailed}}) {
        record_.m_plugin_file = c.noLibrary ? nullptr : EqwellModule::Get().Handle();
        algorithm_->makeNone = c.makeNone;
        const int created = Export<Plain>("ZP_CreateGUI")(&record_);
        if (c.expected == 1)
            EXPECT_NE(created, 0);
        else
            EXPECT_EQ(created, c.expected);
        EXPECT_EQ(algorithm_->GetGUIPtr("Primary"), nullptr);
        EXPECT_EQ(algorithm_->liveGUIs, 0);
        EXPECT_EQ(record_.m_gui_resources, nullptr);
    }
}

TEST_F(PluginGUIExportsTest, WithoutAGUIWindowExportsDoNothingAndTheOthersAnswerNoGUI) {
    EXPECT_EQ(Export<Plain>("ZP_DeactivateWindow")(&record_), 0);
    EXPECT_EQ(Export<Named>("ZP_DeactivateWindowForGui")(&record_, "Primary"), 0);
    EXPECT_EQ(Export<Activate>("ZP_ActivateWindow")(&record_, nullptr), 0);
    EXPECT_EQ(Export<Plain>("ZP_ClearTouchEventsMap")(&record_), qr::cALGORITHM::kNoPrimaryGUI);
    qr::Utils::ZCStMemObj stream;
    EXPECT_EQ(Export<Stream>("ZP_GetDrawInstructions")(&record_, &stream), qr::cALGORITHM::kNoPrimaryGUI);
    EXPECT_EQ(stream.GetPtrSize(), 0u);
    bool flag = true;
    EXPECT_EQ(Export<FromText>("ZP_SetControllerValueFromText")(&record_, 0, "1", &flag),
              qr::cALGORITHM::kNoPrimaryGUI);
    EXPECT_FALSE(flag);
    EXPECT_EQ(joined(), "");
}

TEST_F(PluginGUIExportsTest, AnUnknownGUINameDrawsThePrimaryGUIAndANullNameGivesItsRectangle) {
    open();
    qr::Utils::ZCStMemObj primaryStream, unknownStream, controlStream;
    EXPECT_EQ(Export<Stream>("ZP_GetDrawInstructions")(&record_, &primaryStream), 0);
    EXPECT_EQ(Export<NamedStream>("ZP_GetDrawInstructionsForGui")(&record_, "Nowhere", &unknownStream), 0);
    qr::qrGS::ZCGraphicStreamToYAML converter;
    ASSERT_EQ(
        converter.ExecStream(static_cast<const char*>(primaryStream.GetPtr()), primaryStream.GetPtrSize()),
        0);
    const std::string frame = converter.GetYamlStr();
    EXPECT_NE(frame.find("draw Gain"), std::string::npos) << frame;
    EXPECT_NE(frame.find("draw Mix"), std::string::npos) << frame;
    EXPECT_EQ(bytes(unknownStream), bytes(primaryStream));

    using ControlDraw = int(qr::PluginInstance*, unsigned long, qr::Utils::ZCStMemObj*);
    EXPECT_EQ(Export<ControlDraw>("ZP_GetDrawInstructionsForControl")(&record_, 1, &controlStream), 0);
    const std::string control = bytes(controlStream);
    EXPECT_NE(control.find("draw Mix"), std::string::npos);
    EXPECT_EQ(control.find("draw Gain"), std::string::npos);

    qr::ZURect<short> rect{};
    EXPECT_EQ(Export<ViewRect>("ZP_GetViewRectForGui")(&record_, nullptr, &rect), 0);
    EXPECT_EQ(rect, (qr::ZURect<short>{0, 0, 200, 300}));
}

TEST_F(PluginGUIExportsTest, WindowsBindAndUnbindTheHostView) {
    ProbeGUI& gui = open();
    qr::PluginViewManager::ZSPluginView view{};
    EXPECT_EQ(Export<Activate>("ZP_ActivateWindow")(&record_, &view), 0);
    EXPECT_EQ(gui.GetPluginView(), &view);
    EXPECT_EQ(Export<Named>("ZP_DeactivateWindowForGui")(&record_, "Primary"), 0);
    EXPECT_FALSE(gui.IsWindowActivated());
}

TEST_F(PluginGUIExportsTest, EventsReachTheGUIsDispatchAndFlagsCarryItsAnswers) {
    ProbeGUI& gui = open();
    ProbeGUI& second = *new ProbeGUI(description_, "Second", log_, algorithm_->liveGUIs);
    algorithm_->SetGUIPointer("Second", &second);
    using NamedEvent = int(qr::PluginInstance*, const char*, void*);
    struct MouseCase {
        const char* name;
        bool named;
        int expected;
        const char* logged;
    };
    short x = 70;
    for (const MouseCase c : {MouseCase{"ZP_DoMouseDown", false, 11, "down 70 Primary|"},
                              MouseCase{"ZP_DoMouseMove", false, 0, "move 71 Primary|"},
                              MouseCase{"ZP_DoMouseUp", false, 13, "up 72 Primary|"},
                              MouseCase{"ZP_DoMouseWheel", false, 14, "wheel 73 Primary|"},
                              MouseCase{"ZP_DoMouseDownForGui", true, 11, "down 74 Second|"},
                              MouseCase{"ZP_DoMouseMoveForGui", true, 0, "move 75 Second|"},
                              MouseCase{"ZP_DoMouseUpForGui", true, 13, "up 76 Second|"},
                              MouseCase{"ZP_DoMouseWheelForGui", true, 14, "wheel 77 Second|"}}) {
        Event mouse;
        mouse.SetMouseLocation({x++, 20});
        const int answer = c.named ? Export<NamedEvent>(c.name)(&record_, "Second", &mouse)
                                   : Export<WithEvent>(c.name)(&record_, &mouse);
        EXPECT_EQ(answer, c.expected) << c.name;
        EXPECT_EQ(joined(), c.logged);
    }
    (void)gui;

    struct KeyCase {
        char key;
        bool handled;
    };
    for (const KeyCase c : {KeyCase{'k', true}, KeyCase{'x', false}}) {
        Event key;
        key.SetKeyChar(c.key);
        bool handled = !c.handled;
        EXPECT_EQ(Export<WithFlag>("ZP_DoKeyDown")(&record_, &key, &handled), 0);
        EXPECT_EQ(handled, c.handled) << c.key;
    }
    EXPECT_EQ(joined(), "key k|key x|");
    EXPECT_EQ(Export<WithEvent>("ZP_DoKeyUp")(&record_, nullptr), 0);

    qr::Utils::ZCStMemObj touches;
    bool handled = false;
    EXPECT_EQ(Export<Touches>("ZP_DoTouch")(&record_, &touches, &handled), 0);
    EXPECT_TRUE(handled);
    EXPECT_EQ(joined(), "touch 0|");
    EXPECT_EQ(Export<Plain>("ZP_ClearTouchEventsMap")(&record_), 0);
}

TEST_F(PluginGUIExportsTest, DragAndDropChainsAreExecutedByTheHostAndReturned) {
    ProbeGUI& gui = open();
    Event event;
    EXPECT_EQ(Export<WithEvent>("ZP_DragDropStart")(&record_, &event), 0);
    EXPECT_EQ(joined(), "drag start|");
    const std::size_t before = host_.executedChains.size();
    EXPECT_EQ(Export<WithEvent>("ZP_DragDropMove")(&record_, &event), 0);
    EXPECT_EQ(host_.executedChains.size(), before) << "no chain, nothing sent";

    struct Case {
        const char* step;
        int32_t value;
    };
    for (const Case c : {Case{"ZP_DragDropMove", 41}, Case{"ZP_DragDropStop", 42}}) {
        gui.dragValue = c.value;
        EXPECT_EQ(Export<WithEvent>(c.step)(&record_, &event), 0);
        EXPECT_EQ(host_.StateInt(1), c.value) << c.step;
        EXPECT_EQ(host_.liveBuffers, 0) << c.step;
    }
}

TEST_F(PluginGUIExportsTest, TypedTextIsCutAndAcceptedOnlyWhenTheControlAppliesIt) {
    ProbeGUI& gui = open();
    const std::string longText(200, 'a');
    struct Case {
        int control;
        const char* text;
        int controlResult;
        int expected;
        bool accepted;
        std::string logged;
    };
    // The host's index is the automation order's: Mix first.
    for (const Case& c :
         {Case{1, "-3 dB", 1, 0, true, "Gain text '-3 dB'|"},
          Case{0, "loud", 0, 0, false, "Mix text 'loud'|"}, Case{0, nullptr, 1, 0, true, "Mix text ''|"},
          Case{1, longText.c_str(), 1, 0, true, "Gain text '" + longText.substr(0, 127) + "'|"},
          Case{2, "1", 1, qr::cALGORITHM::kNoSuchControl, false, ""},
          Case{-1, "1", 1, qr::cALGORITHM::kNoSuchControl, false, ""}}) {
        for (qr::ZCGUIControl* control : gui.Controls())
            static_cast<ProbeControl*>(control)->textResult = c.controlResult;
        bool accepted = !c.accepted;
        EXPECT_EQ(Export<FromText>("ZP_SetControllerValueFromText")(&record_, c.control, c.text, &accepted),
                  c.expected);
        EXPECT_EQ(accepted, c.accepted) << c.control;
        EXPECT_EQ(joined(), c.logged);
    }
}

/** Control orders of a description: each name a Control element. */
std::string Order(const char* list, std::initializer_list<const char*> names) {
    std::string out = std::string("<") + list + "><ControlOrder>";
    for (const char* name : names)
        out += std::string("<Control Name=\"") + name + "\"/>";
    return out + "</ControlOrder></" + list + ">";
}

TEST(AutomatedControlIndexTest, TheAutomationOrdersNameIsLookedUpInTheControlOrder) {
    const std::string controls = guitest::Mark("A", 0, 0, 5, 5) + guitest::Mark("B", 10, 0, 15, 5) +
                                 guitest::Mark("C", 20, 0, 25, 5) +
                                 Order("ControlOrder_List", {"A", "B", "C"});
    struct Case {
        std::string automation;
        int index;
        int expected;
    };
    const std::string mixed = Order("AutomationControlOrder_List", {"C", "Dummy", "A", "B"});
    for (const Case& c : {Case{mixed, 0, 2}, Case{mixed, 1, 1}, Case{mixed, 2, 0}, Case{mixed, 3, 1},
                          Case{mixed, 4, 4}, Case{mixed, -1, -1}, Case{"", 2, 2}, Case{"", 0, 0}}) {
        guitest::StandardGUIFixture fixture;
        qr::CStandardGUI_X& gui =
            fixture.build("<GUITree version=\"4\">" + controls + c.automation + "</GUITree>");
        EXPECT_EQ(gui.ConvertToAutomatedControlIndex(c.index), c.expected) << c.automation << " " << c.index;
    }
}

} // namespace
