// The plug-in side of the process-memory protocol (the algorithm's link) against the shell's host
// callback: what the algorithm learns when it binds, and its buffers landing in process memory.
// Also meant to run with the equaliser's algorithm once its library is built.
#include <gtest/gtest.h>

#include <array>

#include "hostrel/host/DSPConverters.h"
#include "hostrel/host/ZCCallBackNative.h"
#include "hostrel/host/ZCProcessMemoryNative.h"
#include "quarvilib/runtime/ZCProcessMemoryLink.h"
#include "tests/hostrel/host/ProcessMemoryTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
namespace pm = qr::ProcessMemory;
using namespace tonaro::testing;

namespace {

// Binds a link to a real host callback over a small process memory. The callback is built from the
// memory, so the memory must be declared before it; destruction then runs in reverse, with the
// link going first.
class PluginSideLink : public ::testing::Test {
protected:
    void SetUp() override {
        // 32 words of each kind are enough: the highest word the tests touch is 21. The memory is
        // allocated before the link binds.
        memory.SetProcessMemoryRequest(MakeRequest(32, 32));
        ASSERT_EQ(memory.AllocateProcessMemory(), 0);
        ASSERT_EQ(link.SetExecCallBack(&qr::CommonCallBack, callback.RefCon()), 0);
    }
    pm::ZCProcessMemoryNative memory;
    qr::ZCCallBackNative callback{memory};
    qr::ZCProcessMemoryLink link;
};

TEST_F(PluginSideLink, BindingLearnsTheHostsWordFormat) {
    EXPECT_EQ(link.GetProcessorType(), 3509);
    EXPECT_EQ(link.GetDSPWordSize(), 4);
    // These compare function addresses, so a different function with equal results would fail too.
    EXPECT_EQ(link.Converters().convertFrac, &qr::Double_to_DSP);
    EXPECT_EQ(link.Converters().convertFrac2, &qr::Double_to_DSPFix);
    EXPECT_EQ(link.Converters().unconvertFrac2, &qr::DSPFix_to_Double);
    EXPECT_EQ(link.Converters().convertDFrac, &qr::Double_to_DNative);
}

TEST_F(PluginSideLink, StateAndCoefficientBuffersLandInProcessMemory) {
    // Three values from word 2 on fill words 2 to 4, so word 2 holds 4 and word 4 holds 6.
    const std::array<int32_t, 3> states{4, 5, 6};
    link.InitStatesBuffer(2, std::span<const int32_t>(states));
    EXPECT_EQ(Words(memory.GetStatesPtr())[2], 4);
    EXPECT_EQ(Words(memory.GetStatesPtr())[4], 6);
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u); // sent and returned

    // Twelve words from word 10 on cover words 10 to 21. The last gets 100 + 11 = 111, which the
    // real-time send must put in both blocks.
    auto* coefs = link.NewBuffer(qr::ZPAPI_PROCESS_MEMORY::kCoefsSpace, 0, 1, 10, 12, 0);
    ASSERT_NE(coefs, nullptr);
    for (int i = 0; i < 12; ++i) Words(coefs->data)[i] = 100 + i;
    EXPECT_EQ(link.SendAndFreeBuffers(coefs, qr::ZPAPI_PROCESS_MEMORY::kExecuteRealTime, true), 0);
    EXPECT_EQ(Words(memory.GetActiveCoefsPtr())[21], 111);
    EXPECT_EQ(Words(memory.GetPassiveCoefsPtr())[21], 111);
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u);

    auto* first = link.NewBuffer(qr::ZPAPI_PROCESS_MEMORY::kCoefsSpace, 0, 0, 0, 1, 0);
    auto* second = link.NewBuffer(qr::ZPAPI_PROCESS_MEMORY::kCoefsSpace, 0, 0, 1, 1, 0);
    // The two one-word buffers are joined so that one send carries both. Their data is filled in
    // after chaining but before the send, which also frees them, so neither pointer may be used
    // after that.
    pm::BUFFER_HEADER* chain = link.ChainOrFree(first, second);
    EXPECT_EQ(chain, first);
    Words(first->data)[0] = 7;
    Words(second->data)[0] = 8;
    link.SendAndFreeBuffers(chain, qr::ZPAPI_PROCESS_MEMORY::kExecuteStandBy, true);
    // The stand-by send reaches the passive block alone. Active word 1 is still 0 because the
    // earlier buffer began at word 10.
    EXPECT_EQ(Words(memory.GetPassiveCoefsPtr())[1], 8);
    EXPECT_EQ(Words(memory.GetActiveCoefsPtr())[1], 0);
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u);
}

} // namespace
