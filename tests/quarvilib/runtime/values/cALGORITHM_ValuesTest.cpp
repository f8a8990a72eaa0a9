// The algorithm's plug-in values and export items, on the test algorithm.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/support/TestValueGUI.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::TestAlgorithm;
using tonaro::testing::TestValueGUI;

namespace {

// Stands in for the GUI's controls with two controls, each leading the parameter of the same
// number. Other control numbers and names are refused, by false and by -1.
class ControlsDouble final : public qr::ZCPluginValueControls {
public:
    uint32_t GetNumAutomationControllers() const override { return 2; }
    bool GetControlLeadParam(unsigned long control, unsigned long& param) const override {
        if (control > 1) return false;
        param = control; // control n leads parameter n
        return true;
    }
    int32_t GetControlIndexByName(const char* name) const override {
        return std::strcmp(name, "Gain knob") == 0 ? 0 : -1;
    }
};

class cALGORITHM_ValuesTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    // Most tests start here, as the container's keys answer only once FinishCreate has run.
    TestAlgorithm& finished() {
        TestAlgorithm& algorithm = make();
        algorithm.FinishCreate();
        return algorithm;
    }
    // Reads a key as text and checks the status on the way. The start text is what the caller's
    // string already holds, which shows whether a key appends or replaces.
    static std::string Str(qr::cALGORITHM& algorithm, const char* key, int expected = qr::eNoErr,
                           const char* start = "") {
        qr::ZCFixedString<1023> text(start);
        EXPECT_EQ(algorithm.GetPluginValueStr(key, text), expected) << key;
        return text.c_str();
    }
    template <typename T> static T Binary(qr::cALGORITHM& algorithm, const char* key, int expected = qr::eNoErr) {
        // Zeroed first, so a refused read returns 0 and tests can check that nothing was written.
        T value{};
        EXPECT_EQ(algorithm.GetPluginValueBinary(key, &value, sizeof value), expected) << key;
        return value;
    }
};

} // namespace

TEST_F(cALGORITHM_ValuesTest, ContainerKeysAnswerOnlyAfterFinishCreate) {
    TestAlgorithm& algorithm = make();
    EXPECT_EQ(Str(algorithm, "samplerate", qr::eValueNotFound), "");
    // Before FinishCreate there is not even a generic item, so writes to unknown keys are refused.
    // Afterwards the generic hooks accept them.
    EXPECT_EQ(algorithm.SetPluginValueStr("anything", "1"), qr::eValueNotFound);
    algorithm.FinishCreate();
    EXPECT_EQ(Str(algorithm, "samplerate"), "44100");
    algorithm.SetSampleRate(48000);
    EXPECT_EQ(Binary<int32_t>(algorithm, "samplerate"), 48000) << "bound to the variable";
    EXPECT_EQ(Str(algorithm, "params:num"), "3");
    // The number of parameters is read here as eight bytes, unlike the four-byte counts below.
    // Byte reads must match the registered type's size.
    EXPECT_EQ(Binary<uint64_t>(algorithm, "params:num"), 3u);
    EXPECT_TRUE(Binary<bool>(algorithm, "has_link_groups"));
    algorithm.SetThroughDelay(64);
    algorithm.SetNumInputs(2);
    EXPECT_EQ(Binary<int32_t>(algorithm, "through_delay"), 64);
    EXPECT_EQ(Binary<int32_t>(algorithm, "inputs:num"), 2);
    EXPECT_EQ(Binary<int32_t>(algorithm, "channels:num:max"), 0);
    algorithm.SetEqCurveRanges(20.0f, 20000.0f, -18.0f, 18.0f);
    // Floats print with five decimals, while the doubles in the later tests print with ten.
    EXPECT_EQ(Str(algorithm, "EqCurveData:freq:max"), "20000.00000");
    EXPECT_EQ(Binary<float>(algorithm, "EqCurveData:gain:min"), -18.0f);
}

// After FinishCreate an unregistered key is no longer an error for text: the generic hook succeeds
// and adds nothing.
TEST_F(cALGORITHM_ValuesTest, UnregisteredKeysReachTheGenericHooks) {
    TestAlgorithm& algorithm = finished();
    EXPECT_EQ(Str(algorithm, "nobody:knows", qr::eNoErr, "kept"), "kept");
    // The generic value has size 0, so a four-byte read fails on its size although the text read
    // succeeds.
    EXPECT_EQ(Binary<int32_t>(algorithm, "nobody:knows", qr::eValueWrongSize), 0);
    qr::ZCFixedString<63> type;
    std::size_t size = 7;
    EXPECT_EQ(algorithm.GetPluginValueInfo("nobody:knows", type, size), qr::eNoErr);
    EXPECT_STREQ(type.c_str(), "const char*");
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(algorithm.SetPluginValueStr("nobody:knows", "1"), qr::eNoErr);
}

// The same call reaches two places with different habits: values in the algorithm's store
// overwrite the caller's text, container items add to it.
TEST_F(cALGORITHM_ValuesTest, StoreKeysReplaceTheTextContainerKeysAppend) {
    TestAlgorithm& algorithm = finished();
    algorithm.SetPluginValue_c_str("shell_file_name", "Host.app");
    EXPECT_EQ(Str(algorithm, "shell_file_name", qr::eNoErr, "old "), "Host.app");
    EXPECT_EQ(Str(algorithm, "samplerate", qr::eNoErr, "rate "), "rate 44100");
    char bytes[16] = {};
    // A store text may be read into a larger buffer, whereas container items demand their exact
    // size.
    EXPECT_EQ(algorithm.GetPluginValueBinary("shell_file_name", bytes, sizeof bytes), qr::eNoErr);
    EXPECT_STREQ(bytes, "Host.app");
    EXPECT_EQ(algorithm.GetPluginValueBinary("shell_file_name", nullptr, 4), qr::eMemNullPointer);
    EXPECT_EQ(algorithm.SetPluginValueBinary("shell_file_name", nullptr, 4), qr::eMemNullPointer);
}

// Separates a missing key, which gives the caller's default, from a key that holds another kind of
// value, which gives zero.
TEST_F(cALGORITHM_ValuesTest, TypedStoreReadsGiveDefaultsForMissingKeysAndZeroForOtherKinds) {
    TestAlgorithm& algorithm = finished();
    EXPECT_EQ(algorithm.GetPluginValue_int32_t("missing", 17), 17);
    EXPECT_STREQ(algorithm.GetPluginValue_c_str("missing", "fallback"), "fallback");
    EXPECT_FALSE(algorithm.HasPluginValue("missing"));
    // The key exists but holds a bool, so the answer is 0 and not the default 17.
    EXPECT_EQ(algorithm.GetPluginValue_int32_t("GUI_screen_oversize_supported", 17), 0);
    EXPECT_TRUE(algorithm.GetPluginValue_bool("GUI_screen_oversize_supported", false));
    EXPECT_EQ(algorithm.GetPluginValue_uint64_t("GetNumParams", 0), 3u);
    EXPECT_EQ(algorithm.GetPluginValue_uint32_t("optimalRefreshRate", 0), 80u);
    algorithm.CountDoIdleCall();
    algorithm.CountDoIdleCall();
    EXPECT_EQ(algorithm.GetPluginValue_uint64_t("num_DoIdle_calls", 0), 2u);
    algorithm.InitData();
    EXPECT_EQ(algorithm.GetPluginValue_uint64_t("num_InitData_calls", 0), 1u);
    // Reading as text converts the counter, so a number kept in the store need not be read by its
    // own type.
    EXPECT_STREQ(algorithm.GetPluginValue_c_str("num_InitData_calls", nullptr), "1");
    qr::ZCFixedString<3> cut("x");
    EXPECT_TRUE(algorithm.GetPluginValueStrFromKeyValue("GUI_screen_oversize_supported", cut));
    // "true" is cut to the three characters that fit and the call still succeeds, unlike the byte
    // read below, which refuses four bytes for an eight-byte value.
    EXPECT_STREQ(cut.c_str(), "tru");
    uint64_t small = 0;
    EXPECT_FALSE(algorithm.GetPluginValueBinaryFromKeyValue("GetNumParams", &small, 4)) << "does not fit";
}

// The container is asked first whether it supports the key. If not, the bytes go to the store,
// which updates a value of that name or makes a new one.
TEST_F(cALGORITHM_ValuesTest, ByteWritesGoToTheStoreUnlessTheContainerSupportsTheKey) {
    TestAlgorithm& algorithm = finished();
    const unsigned char one = 1;
    algorithm.SetPluginValue_bool("IsTempoListener", false);
    EXPECT_EQ(algorithm.SetPluginValueBinary("IsTempoListener", &one, 1), qr::eNoErr);
    EXPECT_TRUE(algorithm.GetPluginValue_bool("IsTempoListener", false));
    const int32_t word = 5;
    EXPECT_EQ(algorithm.SetPluginValueBinary("brand_new", &word, 4), qr::eNoErr);
    EXPECT_TRUE(algorithm.HasPluginValue("brand_new"));
    // A value created from raw bytes has no known type to print, so its text is a placeholder.
    EXPECT_STREQ(algorithm.GetPluginValue_c_str("brand_new", nullptr), "no_VAL");
    EXPECT_EQ(algorithm.SetPluginValueBinary("samplerate", &word, 4), qr::eValueWrongSize)
        << "a read-only container key takes the generic write item's size";
    EXPECT_EQ(Binary<int32_t>(algorithm, "samplerate"), 44100);
}

// Writing and reading these keys are not symmetric: a write reaches the algorithm, while a read
// gives the value held at registration, an empty name and a zero volume.
TEST_F(cALGORITHM_ValuesTest, TrackItemsKeepTheirRegistrationValues) {
    TestAlgorithm& algorithm = finished();
    EXPECT_EQ(algorithm.SetPluginValueStr("track_name", "Lead\r\nVocal\nTake"), qr::eNoErr);
    // Each line break becomes one space, and "\r\n" counts as one break, not two.
    EXPECT_STREQ(algorithm.GetTrackName().c_str(), "Lead Vocal Take");
    EXPECT_EQ(Str(algorithm, "track_name"), "");
    EXPECT_EQ(algorithm.SetPluginValueStr("track_volume", "-6.5"), qr::eNoErr);
    EXPECT_EQ(algorithm.GetTrackVolume(), -6.5);
    EXPECT_EQ(Str(algorithm, "track_volume"), "0.0000000000");
    // A byte write reaches the algorithm as a bounded, terminated text.
    const char bytes[] = {'B', 'u', 's', '\r', 'X', 'Y', 'Z', 'W', 'V', 'U'};
    // The byte write below passes ten bytes, which is also the length of the key name. The
    // assertion keeps the array at that length if either is edited.
    ASSERT_EQ(sizeof bytes, std::strlen("track_name"));
    EXPECT_EQ(algorithm.SetPluginValueBinary("track_name", bytes, sizeof bytes), qr::eNoErr);
    // The array has no terminator, so the name must end after exactly ten bytes. The lone '\r'
    // becomes a space as well.
    EXPECT_STREQ(algorithm.GetTrackName().c_str(), "Bus XYZWVU");
}

// Parameter keys are matched by a pattern and answered from the three test parameters, with valid
// indices 0 to 2.
TEST_F(cALGORITHM_ValuesTest, ParameterKeysReadPropertiesAndReportRanges) {
    TestAlgorithm& algorithm = finished();
    struct Case {
        const char* key;
        const char* text;
    };
    // A bad index is reported in the text itself while the status stays eNoErr. The very long
    // index does not fit 64 bits, and the answer repeats its digits instead of a wrapped number.
    // An unknown property or a non-numeric index gives empty text.
    for (const Case c : {Case{"param:0:name", "Gain"}, Case{"param:2:name", "Mix"},
                         Case{"param:0:scale-type", "linear"}, Case{"param:0:realworld", "-24.0000000000"},
                         Case{"param:0:state", "0.0000000000"}, Case{"param:12:name", "param 12 out of range [0, 3)"},
                         Case{"param:99999999999999999999999:name", "param 99999999999999999999999 out of range [0, 3)"},
                         Case{"param:1:bogus", ""}, Case{"param:x:name", ""}})
        EXPECT_EQ(Str(algorithm, c.key), c.text) << c.key;
    // These keys have no byte form: their size is 0, so four bytes are refused, and a zero-byte
    // read succeeds without touching the buffer.
    EXPECT_EQ(Binary<int32_t>(algorithm, "param:0:name", qr::eValueWrongSize), 0);
    char none = 'n';
    EXPECT_EQ(algorithm.GetPluginValueBinary("param:0:name", &none, 0), qr::eNoErr);
    EXPECT_EQ(none, 'n');
    qr::ZCFixedString<63> type;
    std::size_t size = 9;
    algorithm.GetPluginValueInfo("param:0:realworld", type, size);
    EXPECT_STREQ(type.c_str(), "d");
    EXPECT_EQ(size, 0u);
    algorithm.GetPluginValueInfo("param:0:name", type, size);
    EXPECT_STREQ(type.c_str(), "");
}

// The key carries a control number and a real-world value. The control leads to a parameter, whose
// range turns the value into a state.
TEST_F(cALGORITHM_ValuesTest, RealWorldToStateUsesTheControlsLeadParameter) {
    TestAlgorithm& algorithm = finished();
    EXPECT_EQ(Str(algorithm, "GUI:control:realworld_to_state:0:0.5"), "-1.0000000000") << "no controls";
    ControlsDouble controls;
    algorithm.SetValueControls(&controls);
    // The two answers fit a linear scale starting at -24, the real-world value of state 0: 24
    // above the start gives 500 and 36 above gives 750, so 12 units are 250 states.
    EXPECT_EQ(Str(algorithm, "GUI:control:realworld_to_state:0:0"), "500.0000000000");
    EXPECT_EQ(Binary<double>(algorithm, "GUI:control:realworld_to_state:0:12"), 750.0);
    // GetControlLeadParam refuses control 5, and the answer is the same -1 as without controls.
    EXPECT_EQ(Str(algorithm, "GUI:control:realworld_to_state:5:0.5"), "-1.0000000000");
    EXPECT_EQ(algorithm.GetPluginValue_uint32_t("GetNumAutomationControls", 0), 2u);
    // The algorithm keeps a pointer to this local object, so it is detached before the object goes
    // out of scope.
    algorithm.SetValueControls(nullptr);
}

// These keys have the form command, GUI name, additional data. One table checks the text, type and
// size for each of them.
TEST_F(cALGORITHM_ValuesTest, GUIValuesAnswerPerCommand) {
    TestAlgorithm& algorithm = finished();
    ControlsDouble controls;
    algorithm.SetValueControls(&controls);
    TestValueGUI gui(algorithm, "Primary");
    struct Case {
        const char* key;
        const char* text;
        const char* type;
        std::size_t size;
    };
    // Type and size follow from the command alone, so they are given even when the data is
    // malformed or the GUI is unknown. The text is empty in those cases. The rectangle's 32 bytes
    // are four doubles.
    const Case cases[] = {
        {"GUI:get_value:GUI_is_toolbar_under_point:Primary:10:20", ":true", "b", 1},
        {"GUI:get_value:GUI_is_toolbar_under_point:Primary:11:20", ":false", "b", 1},
        {"GUI:get_value:GUI_is_toolbar_under_point:Primary:eleven", "", "b", 1},
        {"GUI:get_value:GUI_scaling_factor:Primary:", ":1.5000000000", "d", 8},
        {"GUI:get_value:GUI_limit_rect:Primary:1", ":(L6.0000000000, R8.0000000000, T5.0000000000, B7.0000000000)",
         "6ZURectIdE", 32},
        {"GUI:get_value:GUI_limit_rect:Primary:2", "", "6ZURectIdE", 32},
        {"GUI:get_value:GUI_inside_which_control:Primary:-3:4", ":0", "i", 4},
        {"GUI:get_value:GUI_inside_which_control:Primary:0:0", ":-1", "i", 4},
        {"GUI:get_value:GUI_is_control_selected:Primary:Gain knob", ":true", "b", 1},
        {"GUI:get_value:GUI_scaling_factor:Other:", "", "d", 8},
        {"GUI:get_value:GUI_unknown:Primary:", "", "undefined", 0},
    };
    for (const Case& c : cases) {
        // A good answer repeats the whole key before the value, which lets a reader match it to
        // the request. A failed one is entirely empty, still with eNoErr.
        const std::string expected = std::strlen(c.text) == 0 ? "" : std::string(c.key) + c.text;
        EXPECT_EQ(Str(algorithm, c.key), expected) << c.key;
        qr::ZCFixedString<63> type;
        std::size_t size = 99;
        EXPECT_EQ(algorithm.GetPluginValueInfo(c.key, type, size), qr::eNoErr);
        EXPECT_STREQ(type.c_str(), c.type) << c.key;
        EXPECT_EQ(size, c.size) << c.key;
    }
    EXPECT_EQ(Binary<uint8_t>(algorithm, "GUI:get_value:GUI_is_toolbar_under_point:Primary:10:20"), 1);
    EXPECT_EQ(Binary<uint8_t>(algorithm, "GUI:get_value:GUI_is_toolbar_under_point:Primary:10:21"), 0);
    // The trailing "x" is additional data that the scaling command does not need and ignores.
    EXPECT_EQ(Binary<double>(algorithm, "GUI:get_value:GUI_scaling_factor:Primary:x"), 1.5);
    const auto rect = Binary<qr::ZURect<double>>(algorithm, "GUI:get_value:GUI_limit_rect:Primary:0");
    EXPECT_EQ(rect, (qr::ZURect<double>{1, 2, 3, 4}));

    // Reading such a key runs the function stored under it and returns its result; the counters
    // below show that each ran once on the GUI.
    EXPECT_EQ(algorithm.GetPluginValue_int32_t("GUI_System_ExecuteCopy", -1), 0);
    EXPECT_EQ(algorithm.GetPluginValue_int32_t("GUI_System_ExecuteSwitch", -1), 0);
    // The HTML panels are the primary GUI's of the GUI map, which this test does not make.
    EXPECT_EQ(algorithm.GetPluginValue_int32_t("ShowAllHTMLs", -1), qr::cALGORITHM::kNoPrimaryGUI);
    EXPECT_EQ(gui.copies, 1);
    EXPECT_EQ(gui.switches, 1);
    algorithm.SetValueControls(nullptr);
}

// A GUI binds its own variables to store keys that start with its name. The keys outlive the GUI,
// so disposal must cut the binding while leaving something harmless to read.
TEST_F(cALGORITHM_ValuesTest, DisposedGUIsLeaveNoBoundValues) {
    TestAlgorithm& algorithm = finished();
    algorithm.SetPluginValue_bool("GUI_resize_supported", true);
    auto gui = std::make_unique<TestValueGUI>(algorithm, "Primary");
    gui->redraw = 7;
    // The variable was changed directly after binding, so 7 shows that the read goes to the
    // variable and not to a copy.
    EXPECT_EQ(algorithm.GetPluginValue_uint32_t("Primary:GUI_needs_redraw", 0), 7u);
    EXPECT_EQ(Binary<double>(algorithm, "Primary:GUI_scaling_factor"), 1.5);
    const uint32_t request = 0;
    EXPECT_EQ(algorithm.SetPluginValueBinary("Primary:GUI_needs_redraw", &request, 4), qr::eNoErr);
    EXPECT_EQ(gui->redraw, 0u) << "the host writes into the GUI's variable";
    gui.reset();
    // Reads after the GUI is gone must not touch its memory (the address sanitizer checks).
    EXPECT_EQ(algorithm.GetPluginValue_uint32_t("Primary:GUI_needs_redraw", 9), 0u);
    EXPECT_STREQ(algorithm.GetPluginValue_c_str("Primary:GUI_scaling_factor", nullptr), "no_VAL");
    const uint32_t again = 1;
    // The write is still accepted, but now lands in the store and not in the freed variable.
    EXPECT_EQ(algorithm.SetPluginValueBinary("Primary:GUI_needs_redraw", &again, 4), qr::eNoErr);
    // The GUI is also gone from the lookup by name, so the command answers as for an unknown GUI.
    EXPECT_EQ(Str(algorithm, "GUI:get_value:GUI_scaling_factor:Primary:"), "");
    EXPECT_EQ(algorithm.GetPluginValue_int32_t("GUI_System_ExecuteCopy", -1), 0) << "no primary GUI: nothing";
}

// Looks for a read that catches a GUI halfway through disposal. The reader goes through a bound
// number, a command on the GUI and a bound byte value.
TEST_F(cALGORITHM_ValuesTest, GUIsDisposedWhileAnotherThreadReadsTheirValues) {
    TestAlgorithm& algorithm = finished();
    algorithm.SetPluginValue_bool("GUI_resize_supported", true);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done) {
            const uint32_t redraw = algorithm.GetPluginValue_uint32_t("Primary:GUI_needs_redraw", 0);
            // Whether a GUI is bound at this moment is a matter of timing, so both outcomes are
            // allowed. Another number would mean that freed or half-written memory was read.
            if (redraw != 0 && redraw != 1) ++wrong;
            qr::ZCFixedString<127> text;
            algorithm.GetPluginValueStr("GUI:get_value:GUI_scaling_factor:Primary:", text);
            // Reset on each pass, so that a refused read leaves 0 and not the scaling from the
            // pass before.
            double scaling = 0;
            algorithm.GetPluginValueBinary("Primary:GUI_scaling_factor", &scaling, sizeof scaling);
            if (scaling != 0 && scaling != 1.5) ++wrong;
        }
    });
    for (int n = 0; n < 300; ++n) {
        auto gui = std::make_unique<TestValueGUI>(algorithm, "Primary");
        std::this_thread::yield();
    } // each GUI is freed right after it unbinds
    done = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
}

// Checks the text listing of the container and the JSON dump of the store, two separate views of
// the values.
TEST_F(cALGORITHM_ValuesTest, ListingAndDumpDescribeEverything) {
    TestAlgorithm& algorithm = finished();
    const std::string listing = Str(algorithm, "plugin_value:keys");
    for (const char* key : {"__generic__\n", "plugin_value:keys\n", "plugin_value:patterns\n", "samplerate\n"})
        EXPECT_NE(listing.find(key), std::string::npos) << key;
    const std::string patterns =
        "GUI:control:realworld_to_state: GUI:control:realworld:to:state::17:3.97\n"
        "GUI:get_value: GUI:get_value:specific_command:[GUI_NAME]:[ADDITIONAL_DATA]\n"
        "param: params:(realworld|name|state|reset-state|initial-state|scale-type|param-type|num-states|"
        "value-string|label-string|unit-string):\\d+\n";
    // Stops the test if the listing is too short, as the unsigned subtraction below would
    // otherwise wrap round.
    ASSERT_GE(listing.size(), patterns.size());
    EXPECT_EQ(listing.substr(listing.size() - patterns.size()), patterns);

    int shown = 0;
    // Replaces the stored function with a counting one, so that the dump can be shown not to call
    // it.
    algorithm.SetPluginValue_int32_t_func("ShowAllHTMLs", [&] { return ++shown; });
    qr::Utils::ZCStMemObj memory;
    EXPECT_EQ(algorithm.GetAllPluginValues(memory), 0);
    // Built from pointer and size, so the block need not end in a terminator.
    const std::string text(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize());
    const nlohmann::json dump = nlohmann::json::parse(text);
    EXPECT_EQ(shown, 0) << "callables are not run";
    // Compares the raw text and not the parsed form, because the line breaks are part of what is
    // fixed here.
    EXPECT_NE(text.find("[\n\"FinishCreateWasCalled\",\n\"bool\",\n\"true\"\n]"), std::string::npos) << text;
    bool found = false;
    std::string previous;
    for (const nlohmann::json& entry : dump) {
        // Strictly ascending names mean that the dump is sorted and that no name appears twice.
        EXPECT_LT(previous, entry[0].get<std::string>());
        previous = entry[0].get<std::string>();
        if (entry[0] == "ShowAllHTMLs") {
            found = true;
            // A callable has a name and a type but no third element, whereas plain values carry
            // their text there.
            EXPECT_EQ(entry, (nlohmann::json{"ShowAllHTMLs", "int32_t()"}));
        }
    }
    EXPECT_TRUE(found);
}

// The reader uses three ways in, through the container, a typed store read and a store text read,
// while the main thread keeps adding to the store.
TEST_F(cALGORITHM_ValuesTest, StoreReadersOnOtherThreadsMeetInsertions) {
    TestAlgorithm& algorithm = finished();
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done) {
            int32_t rate = 0;
            if (algorithm.GetPluginValueBinary("samplerate", &rate, 4) != 0 || rate != 44100) ++wrong;
            if (!algorithm.GetPluginValue_bool("FinishCreateWasCalled", false)) ++wrong;
            qr::ZCFixedString<127> text;
            if (!algorithm.GetPluginValueStrFromKeyValue("GUI_screen_oversize_supported", text)) ++wrong;
        }
    });
    for (int n = 0; n < 3000; ++n) {
        // The names are new in each round, so the store really grows by two entries instead of
        // overwriting old ones.
        const std::string key = "inserted " + std::to_string(n);
        algorithm.SetPluginValue_int32_t(key.c_str(), n);
        algorithm.SetPluginValue_c_str(("text " + key).c_str(), key.c_str());
    }
    done = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
    // Checks that the last insertion survived, beyond the reader having seen no wrong value.
    EXPECT_EQ(algorithm.GetPluginValue_int32_t("inserted 2999", 0), 2999);
}
