// The shell's process memory and host callback under the equaliser's own algorithm and process
// functions: the memory it asks for, its buffers landing there, and its audio never seeing a
// half-written coefficient set.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "quarvilib/runtime/src/QuarviSoundBuf.h"
#include "tests/hostrel/host/EqwellHost.h"
#include "tests/hostrel/host/ProcessMemoryTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
namespace pm = qr::ProcessMemory;
namespace zp = qr::ZPAPI_PROCESS_MEMORY;
using namespace tonaro::testing;

namespace {

/** The equaliser's output gain parameter, folded into its coefficient set. */
constexpr unsigned long kOutGain = 102;

// Copies the bytes out, so the snapshot keeps its values when the block is written again.
std::vector<char> Image(const void* block, std::size_t bytes) {
    const char* at = static_cast<const char*>(block);
    return std::vector<char>(at, at + bytes);
}

// Compares only as many bytes as the image has, so the block must be at least that long.
bool Holds(const void* block, const std::vector<char>& image) {
    return std::memcmp(block, image.data(), image.size()) == 0;
}

class EqwellProcessMemory : public ::testing::TestWithParam<EqwellHostVariant> {};

// Runs once per variant with no audio thread, so the blocks can be compared directly after each
// call.
TEST_P(EqwellProcessMemory, AllocatedAsTheAlgorithmAsksAndFilledByItsBuffers) {
    TONARO_REQUIRE_EQWELL();
    const EqwellHostVariant variant = GetParam();
    EqwellHostInstance plugin(variant);
    ASSERT_EQ(plugin.Created(), 0);
    ASSERT_EQ(plugin.Start(), 0);
    pm::ZCProcessMemoryNative& memory = plugin.Memory();
    const pm::ZSProcessMemoryAllocationResult& result = memory.GetProcessMemoryAllocationResult();
    // The formulas count 32-bit words and the result counts bytes, hence the factor 4. One band in
    // stereo gives 10 * 2 * 1 + 4 * 2 + 2 = 30 coefficient words, so 120 bytes.
    EXPECT_EQ(result.coefsBytes, 4 * EqualiserCoefWords(variant.bands, variant.channels));
    EXPECT_EQ(result.statesBytes, 4 * EqualiserStateWords(variant.bands, variant.channels));
    EXPECT_EQ(result.externs, nullptr);
    EXPECT_EQ(std::string(result.ownerName.c_str()), "Eqwell");

    // Nothing processes yet: every set reached both blocks and every buffer went back to the pool.
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u);
    // An active block that is still all zeros would also equal a zeroed passive one, so the match
    // between the blocks means something only after this check.
    const std::vector<char> zeros(result.coefsBytes, 0);
    EXPECT_FALSE(Holds(memory.GetActiveCoefsPtr(), zeros));
    EXPECT_TRUE(Holds(memory.GetPassiveCoefsPtr(), Image(memory.GetActiveCoefsPtr(), result.coefsBytes)));

    // SetState executes and disposes of its chain before it returns, so the change can be looked
    // for at once in both blocks.
    const std::vector<char> before = Image(memory.GetActiveCoefsPtr(), result.coefsBytes);
    ASSERT_EQ(plugin.SetState(kOutGain, 250), 0);
    EXPECT_FALSE(Holds(memory.GetActiveCoefsPtr(), before));
    EXPECT_TRUE(Holds(memory.GetPassiveCoefsPtr(), Image(memory.GetActiveCoefsPtr(), result.coefsBytes)));
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u);
}

// The sub-type becomes the test name, so it must be unique among the variants and made of
// characters that gtest accepts.
INSTANTIATE_TEST_SUITE_P(EqualiserVariants, EqwellProcessMemory, ::testing::ValuesIn(EqwellHostVariants()),
                         [](const auto& info) { return std::string(info.param.subType); });

TEST(EqwellProcessMemory, NoChildrenAndOneDisposal) {
    TONARO_REQUIRE_EQWELL();
    EqwellHostInstance plugin(EqwellHostVariants().back());
    ASSERT_EQ(plugin.Start(), 0);
    pm::ZSProcessMemoryRequest request;
    // Asks the algorithm for its request a second time: the execRefCon it gives must be the ID
    // under which Start's allocation was recorded.
    ASSERT_EQ(plugin.GetPluginInfo_struct(pm::ZCProcessMemoryNative::kRequestSelector, &request), 0);
    EXPECT_EQ(plugin.Memory().GetProcessMemoryAllocationResult().allocationID, request.execRefCon);
    EXPECT_EQ(plugin.Memory().FindChildByAllocationID(request.execRefCon), nullptr);
    // The memory goes while the algorithm still exists; the instance's destructor deletes the
    // algorithm afterwards.
    plugin.Memory().DisposeProcessMemory();
    EXPECT_EQ(plugin.Memory().GetAllocatedSize(), 0u);
}

// This thread keeps switching the gain between two states while another renders. Each render must
// find one of the two complete sets, and find the same one when the call ends.
TEST(EqwellNoTearing, TheProcessFunctionNeverRunsOnAMixedCoefficientSet) {
    constexpr int kWrites = 5000;
    constexpr int kFrames = 32;
    TONARO_REQUIRE_EQWELL();
    EqwellHostInstance plugin(EqwellHostVariants().back()); // ten bands, stereo
    ASSERT_EQ(plugin.Start(), 0);
    const zp::NativeProcessFunction process = plugin.Process();
    ASSERT_NE(process, nullptr);
    pm::ZCProcessMemoryNative& memory = plugin.Memory();
    const std::size_t bytes = memory.GetProcessMemoryAllocationResult().coefsBytes;
    const int gains[2] = {250, 750}; // either side of 0 dB (state 500)
    // Both sets are captured before the audio thread starts. The loop leaves sets[1] active, so
    // that is what the first render can meet.
    std::vector<char> sets[2];
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(plugin.SetState(kOutGain, gains[k]), 0);
        sets[k] = Image(memory.GetActiveCoefsPtr(), bytes);
    }
    // With equal sets a mixture could not be told from a whole one.
    ASSERT_NE(sets[0], sets[1]);

    std::atomic<bool> done{false};
    std::atomic<long> mixed{0};
    std::atomic<long> calls{0};
    std::thread audio([&] {
        std::vector<float> in(kFrames, 0.25f), left(kFrames), right(kFrames);
        zp::QuarviSoundBuf inputs[2], outputs[2];
        inputs[0].pData = inputs[1].pData = in.data();
        outputs[0].pData = left.data();
        outputs[1].pData = right.data();
        zp::sNativeShellInfo shell;
        while (!done.load()) {
            // The active pointer is fetched again after each PreProcess, so the check does not
            // rely on the block staying the same from one call to the next.
            memory.PreProcess();
            void* coefs = memory.GetActiveCoefsPtr();
            // -1 stands for a block that matches neither set. The test after the call looks at the
            // sign first, so -1 is never used as an index.
            const int held = Holds(coefs, sets[0]) ? 0 : Holds(coefs, sets[1]) ? 1 : -1;
            int processed = 0;
            process(inputs, 2, kFrames, outputs, 2, &processed, coefs, memory.GetStatesPtr(), nullptr, &shell);
            // The set stays whole and the same for the whole call.
            if (held < 0 || !Holds(coefs, sets[held])) ++mixed;
            memory.PostProcess();
            ++calls;
        }
    });
    // Even writes set 250 and odd ones 750. The first write therefore already changes the set, and
    // the last, k = 4999, leaves sets[1].
    for (int k = 0; k < kWrites; ++k) plugin.SetState(kOutGain, gains[k % 2]);
    done = true;
    audio.join();
    // The block comparisons below come after the join, when no other thread is using the memory.
    EXPECT_EQ(mixed.load(), 0);
    // Without a single call the zero count of mixed sets would prove nothing.
    EXPECT_GT(calls.load(), 0);
    EXPECT_TRUE(Holds(memory.GetActiveCoefsPtr(), sets[(kWrites - 1) % 2]));
    EXPECT_TRUE(Holds(memory.GetPassiveCoefsPtr(), sets[(kWrites - 1) % 2]));
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u);
}

} // namespace
