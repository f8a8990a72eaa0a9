// The equaliser through its C API: creation and deletion, the variants' memory sizes, rates.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/utils/ZCStConstMemObj.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/scan/ZSProcessMemoryRequest.h"
#include "tests/plugins/EqwellInstance.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::EqwellApi;
using tonaro::testing::EqwellInstance;
using tonaro::testing::EqwellVariants;
using tonaro::testing::ResourceManagerScope;

namespace {

// The scope is a fixture member, so it is made before the test body and destroyed after it.
// Instances local to a test are thus gone before the manager is disposed.
class EqwellInstanceTest : public ::testing::Test {
protected:
    ResourceManagerScope resources_;
};

TEST_F(EqwellInstanceTest, EverySubTypeBuildsItsBandsChannelsAndMemorySizes) {
    for (const auto& variant : EqwellVariants()) {
        EqwellInstance eq(variant, 48000);
        ASSERT_EQ(eq.Created(), 0) << variant.subType;
        ASSERT_EQ(eq.Bound(), 0) << variant.subType;
        qr::ProcessMemory::ZSProcessMemoryRequest request;
        ASSERT_EQ(eq.Algorithm().GetProcessMemoryRequest(request), 0);
        const int n = variant.bands;
        const int c = variant.channels;
        // With two bands and two channels this is 10 * 2 * 2 + 4 * 2 + 2 = 50; the same bands in
        // mono give 20 + 4 + 2 = 26.
        EXPECT_EQ(request.numCoefs, uint64_t(10 * c * n + 4 * c + 2)) << variant.subType;
        // The constant part is not proportional to the channels, hence two formulas: two bands
        // need 36 * 2 + 9 = 81 in stereo and 18 * 2 + 5 = 41 in mono.
        EXPECT_EQ(request.numStates, uint64_t(c == 2 ? 36 * n + 9 : 18 * n + 5)) << variant.subType;
        EXPECT_EQ(eq.Algorithm().GetNumInputs(), c) << variant.subType;
        EXPECT_EQ(eq.Algorithm().GetNumOutputs(), c) << variant.subType;
        // This and the parameter count below are the same for one band as for ten; the variant's
        // size does not change the parameter numbering.
        EXPECT_EQ(eq.Algorithm().GetEqGraphParam(), 108) << variant.subType;
        EXPECT_EQ(eq.Algorithm().GetNumParams(), 121u) << variant.subType;
        // Each buffer taken from the host during construction has been given back.
        EXPECT_EQ(eq.Host().liveBuffers, 0) << variant.subType;
    }
}

TEST_F(EqwellInstanceTest, FailedCreationsLeaveTheRecordEmpty) {
    struct Case {
        const char* name;
        const char* subType;
        bool withLibrary;
        int expected;
    };
    // An expected value of 0 stands for "some error, whichever it is", not for success; the check
    // below turns it into a test for non-zero.
    const Case cases[] = {{"unknown sub-type", "EQ5M", true, qr::ePluginSubComponentNotFound},
                          {"no resource container", "EQ2S", false, 0}};
    for (const Case& c : cases) {
        qr::PluginInstance record;
        record.m_component.componentType = qr::ZCFourCC("aufx");
        record.m_component.componentSubType = qr::ZCFourCC(c.subType);
        record.m_plugin_file = c.withLibrary ? tonaro::testing::EqwellModule::Get().Handle() : nullptr;
        const int result = EqwellApi::Get().CreateInstance(&record);
        if (c.expected != 0) EXPECT_EQ(result, c.expected) << c.name;
        else EXPECT_NE(result, 0) << c.name;
        // EqwellInstance's destructor relies on this: a null algorithm tells it that there is
        // nothing to delete.
        EXPECT_EQ(record.m_algorithm, nullptr) << c.name;
        EXPECT_EQ(record.m_reporter, nullptr) << c.name;
        EXPECT_EQ(record.m_alg_resources, nullptr) << c.name;
    }
}

TEST_F(EqwellInstanceTest, DeletingTwiceIsHarmless) {
    EqwellInstance eq(EqwellVariants()[3], 48000);
    ASSERT_EQ(eq.Created(), 0);
    // Deletion clears the record's pointers, which is what lets the second call, and later the
    // destructor of eq, find nothing to do.
    EXPECT_EQ(EqwellApi::Get().DeleteInstance(&eq.Record()), 0);
    EXPECT_EQ(eq.Record().m_algorithm, nullptr);
    EXPECT_EQ(eq.Record().m_reporter, nullptr);
    EXPECT_EQ(eq.Record().m_alg_resources, nullptr);
    EXPECT_EQ(EqwellApi::Get().DeleteInstance(&eq.Record()), 0);
    EXPECT_EQ(eq.Record().m_algorithm, nullptr);
}

TEST_F(EqwellInstanceTest, RateChangesAtTheSameRateOrAboveTheMaximumChangeNothing) {
    EqwellInstance eq(EqwellVariants()[13], 48000);
    ASSERT_EQ(eq.Created(), 0);
    EXPECT_EQ(EqwellApi::Get().ChangeSampleRate(&eq.Record(), 48000), 0);
    // A rejected rate must leave the old one in force, which the next line checks before a
    // permitted rate shows that changes do take effect.
    EXPECT_EQ(EqwellApi::Get().ChangeSampleRate(&eq.Record(), 384000), qr::cALGORITHM::kSampleRateTooHigh);
    EXPECT_EQ(eq.Algorithm().GetSampleRate(), 48000);
    EXPECT_EQ(EqwellApi::Get().ChangeSampleRate(&eq.Record(), 96000), 0);
    EXPECT_EQ(eq.Algorithm().GetSampleRate(), 96000);
}

TEST_F(EqwellInstanceTest, TheProcessLockIsRecursiveAndExcludesOtherThreads) {
    EqwellInstance eq(EqwellVariants()[13], 48000);
    ASSERT_EQ(eq.Created(), 0);
    auto* record = &eq.Record();
    EXPECT_EQ(EqwellApi::Get().ProcessFunctionLock(record, 1), 0);
    // The second lock on the same thread must return rather than deadlock, and it needs its own
    // unlock below.
    EXPECT_EQ(EqwellApi::Get().ProcessFunctionLock(record, 1), 0);
    bool freeElsewhere = true;
    // The attempt has to come from another thread, since a recursive lock would be granted again
    // to its holder. Joining at once makes the result ready to read.
    std::thread([&] { freeElsewhere = eq.Algorithm().GetProcessSemaphoreIDPtr()->tryobtain(); }).join();
    EXPECT_FALSE(freeElsewhere);
    EXPECT_EQ(EqwellApi::Get().ProcessFunctionLock(record, 0), 0);
    EXPECT_EQ(EqwellApi::Get().ProcessFunctionLock(record, 0), 0);
    std::thread([&] {
        freeElsewhere = eq.Algorithm().GetProcessSemaphoreIDPtr()->tryobtain();
        // A successful attempt must be released by the thread that made it, or the semaphore would
        // stay held after that thread ends.
        if (freeElsewhere) eq.Algorithm().GetProcessSemaphoreIDPtr()->release();
    }).join();
    EXPECT_TRUE(freeElsewhere);
}

TEST_F(EqwellInstanceTest, InitialisingWritesNoStatesIntoABufferTooSmallOrWithoutData) {
    struct Case {
        const char* name;
        int grantedWords;
    } const cases[] = {{"no data", 0}, {"four words", 4}};
    for (const Case& c : cases) {
        EqwellInstance eq(EqwellVariants()[13], 48000);
        ASSERT_EQ(eq.Created(), 0) << c.name;
        // Taken after construction, whose own InitAlg ran before the grant was limited, so any
        // later difference comes from the call under test.
        const std::vector<uint8_t> before = eq.Host().fStates;
        eq.Host().grantedWords = c.grantedWords;
        // A grant that is too small is not reported as an error: the call returns 0 and just
        // leaves the states alone.
        EXPECT_EQ(EqwellApi::Get().InitAlg(&eq.Record()), 0) << c.name;
        EXPECT_EQ(eq.Host().liveBuffers, 0) << c.name; // the granted buffer went back
        EXPECT_EQ(eq.Host().fStates, before) << c.name;
    }
}

TEST_F(EqwellInstanceTest, SetupAndChunkCodes) {
    EqwellInstance eq(EqwellVariants()[13], 48000);
    ASSERT_EQ(eq.Created(), 0);
    const EqwellApi& api = EqwellApi::Get();
    auto* record = &eq.Record();
    // Converts the text to the unsigned code that the exports take, by way of 32 bits so that no
    // sign extension can creep in.
    const auto code = [](const char* text) { return unsigned(uint32_t(qr::ZCFourCC(text))); };
    unsigned active = 0;
    EXPECT_EQ(api.SetActiveSetupType(record, code("setB")), 0);
    EXPECT_EQ(api.GetActiveSetupType(record, &active), 0);
    EXPECT_EQ(active, code("setB"));
    // An unknown setup type also returns 0, so the result alone doesn't tell whether the switch
    // happened; the active type read back does.
    EXPECT_EQ(api.SetActiveSetupType(record, code("xxxx")), 0);
    EXPECT_EQ(api.GetActiveSetupType(record, &active), 0);
    EXPECT_EQ(active, code("setB"));
    EXPECT_EQ(api.SetActiveSetupType(record, code("setA")), 0);
    EXPECT_EQ(api.GetActiveSetupType(record, &active), 0);
    EXPECT_EQ(active, code("setA"));

    qr::Utils::ZCStMemObj data;
    // The "pref" chunk is accepted in both directions but holds no data, while an unknown chunk
    // type gives -1 for reading and writing alike.
    EXPECT_EQ(api.GetChunk(record, code("pref"), &data, false), 0);
    EXPECT_EQ(data.GetPtrSize(), 0u);
    EXPECT_EQ(api.GetChunk(record, code("abcd"), &data, false), -1);
    qr::Utils::ZCStConstMemObj none;
    EXPECT_EQ(api.SetChunk(record, code("pref"), &none), 0);
    EXPECT_EQ(api.SetChunk(record, code("abcd"), &none), -1);
}

TEST_F(EqwellInstanceTest, TheGUIExportsMakeAndDisposeThePrimaryGUIAndTheBaseHooksAnswerAsTheBase) {
    EqwellInstance eq(EqwellVariants()[0], 48000);
    ASSERT_EQ(eq.Created(), 0);
    auto* record = &eq.Record();
    const auto& module = tonaro::testing::EqwellModule::Get();
    using Plain = int(qr::PluginInstance*);
    struct Case {
        const char* name;
        int expected;
        bool guiAfter;
    };
    // The calls run in sequence on one instance, so each row starts from the state the previous
    // one left. Creating twice keeps the GUI, and reordering rows would change the expected
    // values.
    for (const Case c : {Case{"ZP_DeactivateWindow", 0, false}, Case{"ZP_CreateGUI", 0, true},
                         Case{"ZP_CreateGUI", 0, true}, Case{"ZP_DeactivateWindow", 0, true},
                         Case{"ZP_ClearTouchEventsMap", 0, true}, Case{"ZP_CreateAdditionalGUIs", 0, true},
                         Case{"ZP_DisposeGUI", 0, false}, Case{"ZP_CreateGUI", 0, true},
                         Case{"ZP_DisposeAdditionalGUIs", 0, false}, Case{"ZP_DisposeGUI", 0, false}}) {
        auto* function = module.Function_<Plain>(c.name);
        ASSERT_NE(function, nullptr) << c.name;
        EXPECT_EQ(function(record), c.expected) << c.name;
        EXPECT_EQ(eq.Algorithm().GetGUIPtr(qr::cALGORITHM::kPrimaryGUIName) != nullptr, c.guiAfter) << c.name;
        // The GUI resources outlive the GUI in one case: ZP_DisposeAdditionalGUIs removes the
        // primary GUI but leaves them open, and the ZP_DisposeGUI that follows closes them.
        EXPECT_EQ(record->m_gui_resources != nullptr, c.guiAfter || std::string(c.name) == "ZP_DisposeAdditionalGUIs")
            << c.name;
    }
    // The table ends with no GUI, so one is made again for the control call below.
    ASSERT_EQ(module.Function_<Plain>("ZP_CreateGUI")(record), 0);
    // Starts as true so that the check for false proves that the call wrote it.
    bool accepted = true;
    using FromText = int(qr::PluginInstance*, int, const char*, bool*);
    EXPECT_EQ(module.Function_<FromText>("ZP_SetControllerValueFromText")(record, 100000, nullptr, &accepted),
              qr::cALGORITHM::kNoSuchControl);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(module.Function_<Plain>("ZP_DisposeGUI")(record), 0);
    EXPECT_EQ(record->m_gui_resources, nullptr);
    EXPECT_EQ(EqwellApi::Get().CallProcessSideAlloc(record), -25);
}

} // namespace

namespace {

TEST_F(EqwellInstanceTest, ProcessActiveAndBypassActOnlyWhenTheyChange) {
    EqwellInstance eq(EqwellVariants()[13], 48000); // constructed active, not bypassed
    ASSERT_EQ(eq.Bound(), 0);
    const EqwellApi& api = EqwellApi::Get();
    qr::ZCParamExtensionMeter* meter = eq.Algorithm().MeterManager().GetExtensionMeter(0);
    ASSERT_NE(meter, nullptr);
    meter->ResetValue();
    // The value after a reset is the reference; it is read from the meter rather than assumed to
    // be zero.
    const double origin = meter->GetStateValue();
    struct Case {
        bool flag;
        bool acts; // a real change: the process-active change resets the meters
    };
    // From the active state the flags run true, false, false, true, so the second and fourth calls
    // are changes and the other two are repeats.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}, Case{true, true}}) {
        // Moves the meter off its reset value, so that a reset, or the lack of one, shows in the
        // reading.
        meter->SetValue(origin + 0.5);
        EXPECT_EQ(api.SetProcessActive(&eq.Record(), c.flag), 0);
        EXPECT_EQ(eq.Algorithm().GetProcessActive(), c.flag);
        EXPECT_EQ(meter->GetStateValue(), c.acts ? origin : origin + 0.5) << c.flag << c.acts;
    }
    const auto flagSent = [&] {
        int32_t flag;
        // Reads the flag from the image currently active, looked up at each call because an update
        // may switch images. The memory is bytes, so the value is copied out rather than read
        // through a cast pointer.
        std::memcpy(&flag, eq.Host().fCoefs[eq.Host().activeCoefImage].data() + eq.Layout().BypassFlag(), sizeof flag);
        return flag;
    };
    // Covers both directions of change and a repeat of each setting; a toggle in place of an
    // assignment would fail at the second true.
    for (const bool bypass : {false, true, true, false, false, true}) {
        EXPECT_EQ(api.SetBypass(&eq.Record(), bypass), 0);
        EXPECT_EQ(eq.Algorithm().GetBypass(), bypass);
        // The flag is checked in the host's memory, so the new setting has to be sent there first.
        api.UpdateAlg(&eq.Record());
        EXPECT_EQ(flagSent(), bypass ? 1 : 0) << "a repeated setting never toggles";
    }
}

/** A process-code file in the module's bundle for the test's length; removed afterwards. */
class BundleProcessCode {
public:
    // Writes the code to Contents/Linux64 inside the container that the record's resources came
    // from, so the record must belong to a created instance. The name should not be in use there,
    // as the file is overwritten and later removed.
    BundleProcessCode(qr::PluginInstance& record, const char* name, const std::string& code) {
        qr::FM::ZCStPath bundle;
        EXPECT_EQ(qr::RM::GetContainerPath(record.m_alg_resources, bundle), 0);
        const std::filesystem::path contents = std::filesystem::path(bundle.c_str()) / "Contents";
        folder_ = contents / "Linux64";
        // Goes from the outer folder to the inner one and keeps the first that is missing: with
        // Contents present and Linux64 absent, created_ is Linux64. This has to come before
        // create_directories, after which neither would be missing.
        for (const auto& made : {contents, folder_})
            if (created_.empty() && !std::filesystem::exists(made)) created_ = made;
        std::filesystem::create_directories(folder_);
        file_ = folder_ / name;
        // The stream is a temporary, closed at the end of the statement, so the content is on file
        // before the constructor returns.
        std::ofstream(file_, std::ios::binary) << code;
    }
    ~BundleProcessCode() {
        std::filesystem::remove(file_);
        // Removes the topmost folder made here with all it holds; folders that existed before are
        // kept.
        if (!created_.empty()) std::filesystem::remove_all(created_);
    }
    // A copy would remove the file and folders while the other object still needs them.
    BundleProcessCode(const BundleProcessCode&) = delete;
    BundleProcessCode& operator=(const BundleProcessCode&) = delete;

private:
    std::filesystem::path folder_, file_;
    std::filesystem::path created_; // the first folder this file needed made, empty when none
};

TEST_F(EqwellInstanceTest, TheProcessCodeIsTheBundlesFileForTheProcessorAndSystem) {
    EqwellInstance eq(EqwellVariants()[0], 48000);
    ASSERT_EQ(eq.Created(), 0);
    const auto& module = tonaro::testing::EqwellModule::Get();
    auto* getSize = module.Function_<int(qr::PluginInstance*, int, int, std::size_t*)>("ZP_GetNSProcessSize");
    auto* retrieve = module.Function_<int(qr::PluginInstance*, int, int, char*)>("ZP_RetrieveNSProcessCode");
    ASSERT_NE(getSize, nullptr);
    ASSERT_NE(retrieve, nullptr);
    const std::string code = "avx process code";
    // Must stay in scope until the last retrieval, since its destructor takes the file away.
    const BundleProcessCode file(eq.Record(), "AVXProcessor", code);
    struct Case {
        int processor, os;
        int sizeResult;
        std::size_t size;
        int retrieveResult;
    };
    // Processor 11 finds the file under systems 1 and 3, with a size of 16 bytes. The remaining
    // rows each fail for a reason of their own, with -1 from both exports.
    const Case cases[] = {{11, 1, 0, code.size(), 0}, {11, 3, 0, code.size(), 0},
                          {10, 1, -1, 0, -1} /* no "GenericMultiCoreProcessor" file */,
                          {11, 2, -1, 0, -1} /* a system without process-code names */,
                          {11, 4, -1, 0, -1} /* "XLAV" is absent */};
    for (const Case& c : cases) {
        // Starts at a value no row expects, so a failed lookup must really write 0 to pass.
        std::size_t size = 99;
        EXPECT_EQ(getSize(&eq.Record(), c.processor, c.os, &size), c.sizeResult) << c.processor << "/" << c.os;
        EXPECT_EQ(size, c.size) << c.processor << "/" << c.os;
        // Exactly the size of the code, with no room for a terminator, so the text is compared by
        // range and not as a C string.
        std::vector<char> destination(code.size(), '\0');
        EXPECT_EQ(retrieve(&eq.Record(), c.processor, c.os, destination.data()), c.retrieveResult)
            << c.processor << "/" << c.os;
        if (c.retrieveResult == 0) EXPECT_EQ(std::string(destination.begin(), destination.end()), code);
    }
    // Uses the pair that succeeded above, so the error can only come from the null destination.
    EXPECT_EQ(retrieve(&eq.Record(), 11, 1, nullptr), qr::cALGORITHM::kWrongFHRequest);
}

} // namespace
