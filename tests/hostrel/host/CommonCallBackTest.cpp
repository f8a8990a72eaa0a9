// The host callback: each selector's handler and answer, the number converters at their range
// ends, requests passed on to a target callback, and the audio unit's notifications.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/host/DSPConverters.h"
#include "hostrel/host/ZCCallBackNativeAUv3.h"
#include "hostrel/host/ZCProcessMemoryNative.h"
#include "tests/hostrel/host/ProcessMemoryTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
namespace pm = qr::ProcessMemory;
using namespace tonaro::testing;

namespace {

// Packs an integer into a pointer parameter, the way the callback receives indices, flags and IDs.
// The result must never be dereferenced.
void* IntArg(intptr_t value) {
    return reinterpret_cast<void*>(value);
}

// Writes each notification as one line of text, so a single comparison checks arguments, order and
// the absence of extra calls. std::to_string prints six decimals, hence "0.250000" for 0.25.
class RecordingAudioUnit : public tonaro::QuarviAudioUnit {
public:
    void setParameterFromPlugin(int index, double value) override {
        log.push_back("parameter " + std::to_string(index) + " " + std::to_string(value));
    }
    void touchControl(int index) override { log.push_back("touch " + std::to_string(index)); }
    void releaseControl(int index) override { log.push_back("release " + std::to_string(index)); }
    void startDrawingIdle() override { log.push_back("start idle"); }
    void stopDrawingIdle() override { log.push_back("stop idle"); }
    void forceDoIdle() override { log.push_back("force idle"); }
    void optimalViewSizeChanged(const qr::ZURect<short>& r) override {
        log.push_back("size " + std::to_string(r.Width()) + "x" + std::to_string(r.Height()));
    }
    void latencyChanged(int latency) override { log.push_back("latency " + std::to_string(latency)); }
    void newPresetLoading(bool loading) override { log.push_back(std::string("preset ") + (loading ? "1" : "0")); }
    void refreshAutomation() override { log.push_back("automation"); }
    std::vector<std::string> log;
};

// The callback is built from the addresses of the unit and memory, so both are declared before it.
// The memory is allocated in SetUp, ahead of any request.
class ShellCallBack : public ::testing::Test {
protected:
    void SetUp() override {
        memory.SetProcessMemoryRequest(MakeRequest(16, 16));
        ASSERT_EQ(memory.AllocateProcessMemory(), 0);
    }
    // RefCon() is how the free function finds its callback object; parameters left out arrive as
    // null.
    int Call(int selector, void* p1 = nullptr, void* p2 = nullptr, void* p3 = nullptr) {
        return qr::CommonCallBack(selector, callback.RefCon(), p1, p2, p3);
    }

    pm::ZCProcessMemoryNative memory;
    RecordingAudioUnit unit;
    qr::ZCCallBackNativeAUv3 callback{&unit, memory};
};

TEST_F(ShellCallBack, QueriesAnswered) {
    struct Case {
        int selector;
        int32_t expected;
    } const cases[] = {{11, 3509}, {12, 4}, {100, 11}, {103, 3}};
    for (const Case& c : cases) {
        // -7 is none of the expected answers, so an output left untouched would show.
        int32_t out = -7;
        EXPECT_EQ(Call(c.selector, nullptr, nullptr, &out), 0) << c.selector;
        EXPECT_EQ(out, c.expected) << c.selector;
    }
    // Both flags start as the opposite of the expected answer.
    bool smem = false, gfs = true;
    Call(88, nullptr, nullptr, &smem);
    Call(82, nullptr, nullptr, &gfs);
    EXPECT_TRUE(smem);
    EXPECT_FALSE(gfs);
}

// These selectors return a function's address through the third parameter. Comparing addresses
// proves that the right converter comes out, as several of them share a signature and could be
// swapped unnoticed.
TEST_F(ShellCallBack, ConvertersHandedOut) {
    struct Case {
        int selector;
        void* expected;
    } const cases[] = {
        {7, reinterpret_cast<void*>(&qr::Double_to_DSP)},     {8, reinterpret_cast<void*>(&qr::Long_to_DSP)},
        {9, reinterpret_cast<void*>(&qr::DSP_to_Double)},     {10, reinterpret_cast<void*>(&qr::DSP_to_Long)},
        {13, reinterpret_cast<void*>(&qr::Double_to_DSPFix)}, {14, reinterpret_cast<void*>(&qr::DSPFix_to_Double)},
        {20, reinterpret_cast<void*>(&qr::Double_to_DNative)}, {21, reinterpret_cast<void*>(&qr::DNative_to_Double)},
    };
    for (const Case& c : cases) {
        void* out = nullptr;
        EXPECT_EQ(Call(c.selector, nullptr, nullptr, &out), 0) << c.selector;
        EXPECT_EQ(out, c.expected) << c.selector;
    }
}

TEST_F(ShellCallBack, UnansweredQueriesLeaveTheirOutputs) {
    qr::ZPAPI_PROCESS_MEMORY::sNativeShellInfo info;
    // A marker value: the query reports success yet must leave the caller's structure as it was.
    info.lSampleRate = 1234;
    EXPECT_EQ(Call(26, nullptr, nullptr, &info), 0);
    EXPECT_EQ(info.lSampleRate, 1234);
    int32_t rate = 5;
    Call(50, nullptr, nullptr, &rate);
    EXPECT_EQ(rate, 5);
    // Unknown selectors such as -1 and 5000 are answered with 0, not an error. The arguments 1, 2
    // and 3 are not valid addresses, so a handler that followed one would crash here.
    for (int selector : {28, 31, 53, 77, 96, 104, -1, 5000}) {
        EXPECT_EQ(Call(selector, IntArg(1), IntArg(2), IntArg(3)), 0) << selector;
    }
    EXPECT_EQ(Call(69, IntArg(3), nullptr), 0);
    EXPECT_EQ(Call(99, IntArg(3), nullptr), 0);
    EXPECT_TRUE(unit.log.empty());
}

TEST_F(ShellCallBack, NotificationsReachTheAudioUnit) {
    double value = 0.25;
    // Top, left, bottom, right: the width is 320 - 20 = 300 and the height 110 - 10 = 100.
    qr::ZURect<short> rectangle{10, 20, 110, 320};
    // The index travels in the pointer itself, while the double is passed by address.
    Call(16, IntArg(7), &value);
    Call(17, IntArg(3));
    Call(18, IntArg(3));
    Call(72, const_cast<char*>("Primary"));
    Call(73, const_cast<char*>("Primary"));
    Call(34, const_cast<char*>("Primary"));
    Call(52, &rectangle, const_cast<char*>("Primary"));
    Call(43, IntArg(64));
    Call(78, IntArg(1));
    // A null first parameter is the integer 0, so it reads as false.
    Call(78, nullptr);
    Call(37, IntArg(2));
    // The last four calls must add no line; the exact comparison below would reveal one.
    Call(36, IntArg(1), IntArg(2)); // nothing
    Call(51, IntArg(1), nullptr);   // nothing
    Call(66, IntArg(1), IntArg(2)); // nothing
    Call(67, IntArg(1));            // nothing
    const std::vector<std::string> expected{"parameter 7 0.250000", "touch 3", "release 3", "start idle", "stop idle",
                                            "force idle", "size 300x100", "latency 64", "preset 1", "preset 0",
                                            "automation"};
    EXPECT_EQ(unit.log, expected);
}

TEST_F(ShellCallBack, BufferRequestsGoToProcessMemory) {
    // Both buffers come from this one header and therefore aim at the same place, word 2 of the
    // coefficients.
    pm::BUFFER_HEADER request = MakeBuffer(nullptr, qr::ZPAPI_PROCESS_MEMORY::kCoefsSpace, 0, 1, 2, 1, nullptr);
    pm::BUFFER_HEADER* first = nullptr;
    pm::BUFFER_HEADER* second = nullptr;
    EXPECT_EQ(Call(5, &request, nullptr, &first), 0);
    EXPECT_EQ(Call(5, &request, nullptr, &second), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    pm::BUFFER_HEADER* chain = nullptr;
    EXPECT_EQ(Call(3, first, second, &chain), 0);
    EXPECT_EQ(chain, first);
    EXPECT_EQ(first->next, second);
    Words(first->data)[0] = 17;
    // Chained buffers are applied in order, so the second one's 18 overwrites the 17 of the first.
    Words(second->data)[0] = 18;
    EXPECT_EQ(Call(0, chain), 0); // real time: switched at once, nothing processes
    EXPECT_EQ(Words(memory.GetActiveCoefsPtr())[2], 18);
    Words(first->data)[0] = 19;
    // Cuts the chain, otherwise the second buffer would be applied too and put 18 over the 19.
    first->next = nullptr;
    EXPECT_EQ(Call(1, first), 0); // stand-by: the passive block only
    EXPECT_EQ(Words(memory.GetPassiveCoefsPtr())[2], 19);
    EXPECT_EQ(Words(memory.GetActiveCoefsPtr())[2], 18);
    // Linked again so that one release call frees both slots; with the chain still cut, the second
    // would remain in use.
    first->next = second;
    EXPECT_EQ(Call(4, first), 0);
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u);

    // States written by processing appear in the separate read block only after selector 35 has
    // refreshed it.
    Words(memory.GetStatesPtr())[1] = 8;
    EXPECT_EQ(Call(35), 0);
    EXPECT_EQ(Words(memory.GetReadStatesPtr())[1], 8);
}

TEST_F(ShellCallBack, ChildRequestsGoToTheChild) {
    // 31 is the allocation ID by which the later calls find this child; they pass it as the first
    // parameter.
    pm::ZSProcessMemoryRequest request = MakeRequest(4, 4, {}, 31);
    pm::ZSProcessMemoryAllocationResult result;
    EXPECT_EQ(Call(38, &request, nullptr, &result), 0);
    EXPECT_EQ(result.allocationID, 31);
    pm::ZCProcessMemoryBackEnd* child = memory.FindChildByAllocationID(31);
    ASSERT_NE(child, nullptr);
    pm::BUFFER_HEADER templateHeader = MakeBuffer(nullptr, qr::ZPAPI_PROCESS_MEMORY::kCoefsSpace, 0, 1, 1, 1, nullptr);
    pm::BUFFER_HEADER* buffer = nullptr;
    EXPECT_EQ(Call(40, IntArg(31), &templateHeader, &buffer), 0);
    ASSERT_NE(buffer, nullptr);
    Words(buffer->data)[0] = 4;
    // 70 writes the child's passive block and 42 its active one, as 1 and 0 do for the parent
    // memory.
    EXPECT_EQ(Call(70, IntArg(31), buffer), 0);
    EXPECT_EQ(Words(child->GetPassiveCoefsPtr())[1], 4);
    Words(buffer->data)[0] = 5;
    EXPECT_EQ(Call(42, IntArg(31), buffer), 0);
    EXPECT_EQ(Words(child->GetActiveCoefsPtr())[1], 5);
    EXPECT_EQ(Call(41, IntArg(31), buffer), 0);
    // Static because a lambda can become a plain function pointer only when it captures nothing.
    static int deallocs = 0;
    pm::ZTDeallocFunc dealloc = [](void*, void*, pm::ExternStruct*) { ++deallocs; };
    // Has to be registered before selector 39 frees the child, as that is when it runs.
    EXPECT_EQ(Call(76, IntArg(31), reinterpret_cast<void*>(dealloc)), 0);
    EXPECT_EQ(Call(39, IntArg(31)), 0);
    EXPECT_EQ(deallocs, 1);
    // Looked up again by ID, since the pointer held above is no longer valid once the child is
    // gone.
    EXPECT_EQ(memory.FindChildByAllocationID(31), nullptr);
}

// The value is multiplied by 2^31 and held within 32 bits: 0.5 gives 1073741824, while 1.0 would
// give 2147483648, one too many, and becomes 2147483647. Infinity stops at the top and NaN goes to
// the bottom. The converters return the size of a word in bytes, 4 here.
TEST(DSPConverters, FixedPointAtTheRangeEnds) {
    struct Case {
        double value;
        int32_t expected;
    } const cases[] = {
        {1.0, 2147483647},   {-1.0, -2147483647 - 1}, {0.5, 1073741824}, {-0.75, -1610612736},
        {2.0, 2147483647},   {-3.0, -2147483647 - 1}, {0.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 2147483647},
    };
    for (const Case& c : cases) {
        int32_t out = 0;
        EXPECT_EQ(qr::Double_to_DSPFix(c.value, &out), 4);
        EXPECT_EQ(out, c.expected) << c.value;
    }
    double back = 0;
    // The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit int.
    const int32_t top = 2147483647, bottom = -2147483647 - 1;
    EXPECT_EQ(qr::DSPFix_to_Double(&top, back), 4);
    EXPECT_DOUBLE_EQ(back, 0.9999999995348987);
    qr::DSPFix_to_Double(&bottom, back);
    // The way back is not an exact inverse: its factor is slightly larger than 1 / 2^31, so the
    // bottom value lands just beyond -1.
    EXPECT_DOUBLE_EQ(back, -1.00000000000056);
}

TEST(DSPConverters, FloatIntAndDoubleWords) {
    float word = 0;
    EXPECT_EQ(qr::Double_to_DSP(0.1, &word), 4);
    double back = 0;
    EXPECT_EQ(qr::DSP_to_Double(&word, back), 4);
    // A 4-byte word keeps only float precision, so 0.1 returns as 0.1f widened to double. The
    // 8-byte words below return 0.1 exactly.
    EXPECT_EQ(back, double(0.1f));
    int32_t integer = 0, readBack = 0;
    EXPECT_EQ(qr::Long_to_DSP(-77, &integer), 4);
    EXPECT_EQ(qr::DSP_to_Long(&integer, readBack), 4);
    EXPECT_EQ(readBack, -77);
    double wide = 0;
    EXPECT_EQ(qr::Double_to_DNative(0.1, &wide, nullptr), 8);
    EXPECT_EQ(qr::DNative_to_Double(&wide, nullptr, back), 8);
    EXPECT_EQ(back, 0.1);
}

/** A target host recording what reaches it. */
struct TargetHost {
    // Static to fit the plain callback type; the recorder itself arrives as refCon. Answers are
    // chosen to differ from the built-in ones, 12 instead of 11 for selector 100, and only
    // selector 69 returns a nonzero result, so a test can tell who answered.
    static int Callback(int selector, int64_t refCon, void* p1, void* p2, void* p3) {
        auto* self = reinterpret_cast<TargetHost*>(refCon);
        self->selectors.push_back(selector);
        if (selector == 100) *static_cast<int32_t*>(p3) = 12;
        if (selector == 16) self->value = *static_cast<double*>(p2), self->index = int(intptr_t(p1));
        if (selector == 24) self->flag = intptr_t(p1);
        if (selector == 3) *static_cast<void**>(p3) = p1;
        return selector == 69 ? 5 : 0;
    }
    std::vector<int> selectors;
    double value = 0;
    int index = 0;
    // Starts at -1 so that an arriving 0 can be told from no call.
    intptr_t flag = -1;
};

TEST(CallBackChain, DefaultsPassRequestsToTheTarget) {
    TargetHost target;
    qr::ZCCallBackCommon common(&TargetHost::Callback, reinterpret_cast<int64_t>(&target));
    const int64_t refCon = common.RefCon();
    int32_t version = 0;
    qr::CommonCallBack(100, refCon, nullptr, nullptr, &version);
    EXPECT_EQ(version, 12); // the target's answer, not the built-in 11
    double value = 0.5;
    qr::CommonCallBack(16, refCon, IntArg(9), &value, nullptr);
    EXPECT_EQ(target.value, 0.5);
    EXPECT_EQ(target.index, 9);
    // Only bit 32 is set, so a target that receives 0 shows that the flag is narrowed to 32 bits
    // before it is passed on.
    qr::CommonCallBack(24, refCon, IntArg(0x100000000LL), nullptr, nullptr); // low 32 bits are 0
    EXPECT_EQ(target.flag, 0);
    pm::BUFFER_HEADER header;
    pm::BUFFER_HEADER* chained = nullptr;
    qr::CommonCallBack(3, refCon, &header, nullptr, &chained);
    EXPECT_EQ(chained, &header);
    // The target's return value comes back to the caller for 69.
    EXPECT_EQ(qr::CommonCallBack(69, refCon, IntArg(1), nullptr, nullptr), 5);
    EXPECT_EQ(qr::CommonCallBack(99, refCon, IntArg(1), nullptr, nullptr), 0);
    EXPECT_EQ(qr::CommonCallBack(28, refCon, nullptr, nullptr, nullptr), 0);
    // Each request reached the target once and in order, including 28, which is unanswered when
    // there is no target.
    EXPECT_EQ(target.selectors, (std::vector<int>{100, 16, 24, 3, 69, 99, 28}));

    // Without a target the built-in answers return, so version changes from 12 back to 11.
    common.SetTargetCallback(nullptr, 0);
    qr::CommonCallBack(100, refCon, nullptr, nullptr, &version);
    EXPECT_EQ(version, 11);
    bool smem = false;
    qr::CommonCallBack(88, refCon, nullptr, nullptr, &smem);
    EXPECT_TRUE(smem);
    // Set to a non-null pointer first, so the null below proves that selector 3 writes its output
    // even when nothing can link the buffers.
    chained = &header;
    qr::CommonCallBack(3, refCon, &header, nullptr, &chained);
    EXPECT_EQ(chained, nullptr);
    // Both outputs start non-empty, to show that the cleared target is really reported.
    qr::ZTExecCallBack got = &TargetHost::Callback;
    int64_t gotRefCon = 1;
    common.GetTargetCallback(got, gotRefCon);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(gotRefCon, 0);
}

TEST(CallBackChain, ForWhomCutAt63) {
    qr::ZCCallBackCommon common;
    // The 127-character string holds all 80 letters, so the cut to 63 happens in the callback
    // object and not in the argument.
    common.SetForWhom(qr::ZCFixedString<127>(std::string(80, 'e').c_str()));
    EXPECT_EQ(std::string(common.GetForWhom().c_str()), std::string(63, 'e'));
}

} // namespace
