// Process memory: sizes and layout, buffer execution with and without a coefficient switch, the
// audio thread's hand-over, children by allocation id and disposal.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "hostrel/host/ZCProcessMemoryBackEnd.h"
#include "tests/hostrel/host/EqwellHost.h"
#include "tests/hostrel/host/ProcessMemoryTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
namespace pm = qr::ProcessMemory;
using namespace tonaro::testing;

namespace {

constexpr int32_t kCoefs = qr::ZPAPI_PROCESS_MEMORY::kCoefsSpace;
constexpr int32_t kStates = qr::ZPAPI_PROCESS_MEMORY::kStatesSpace;

uintptr_t At(const void* address) {
    return reinterpret_cast<uintptr_t>(address);
}

class ProcessMemoryLayout : public ::testing::TestWithParam<EqwellHostVariant> {};

TEST_P(ProcessMemoryLayout, SizesAndAlignedBlocksOfEachEqualiserVariant) {
    const EqwellHostVariant variant = GetParam();
    const uint64_t coefs = EqualiserCoefWords(variant.bands, variant.channels);
    const uint64_t states = EqualiserStateWords(variant.bands, variant.channels);
    pm::ZSProcessMemoryRequest request = MakeRequest(coefs, states);
    if (EqwellLoader().IsLoaded()) { // the sizes the equaliser's algorithm asks for itself
        EqwellHostInstance plugin(variant);
        ASSERT_EQ(plugin.Start(), 0);
        ASSERT_EQ(plugin.GetPluginInfo_struct(pm::ZCProcessMemoryNative::kRequestSelector, &request), 0);
        EXPECT_EQ(request.numCoefs, coefs);
        EXPECT_EQ(request.numStates, states);
        EXPECT_TRUE(request.extBuffs.empty());
    }
    request.execRefCon = 77;
    pm::ZCProcessMemoryBackEnd memory;
    memory.SetProcessMemoryRequest(request);
    ASSERT_EQ(memory.AllocateProcessMemory(), 0);
    const pm::ZSProcessMemoryAllocationResult& result = memory.GetProcessMemoryAllocationResult();

    EXPECT_EQ(result.coefsBytes, 4 * coefs);
    EXPECT_EQ(result.statesBytes, 4 * states);
    EXPECT_EQ(result.externalsBytes, 0u);
    EXPECT_EQ(result.totalBytes, 8 * (coefs + states) + 5 * 64);
    EXPECT_EQ(memory.GetAllocatedSize(), result.totalBytes);
    EXPECT_EQ(result.externs, nullptr);
    EXPECT_EQ(result.allocationID, 77);
    const void* blocks[] = {result.coefs[0], result.coefs[1], result.states, result.savedStates};
    const uint64_t sizes[] = {result.coefsBytes, result.coefsBytes, result.statesBytes, result.statesBytes};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(blocks[i]) % 64, 0u);
        if (i > 0) EXPECT_GE(At(blocks[i]), At(blocks[i - 1]) + sizes[i - 1]);
    }
    EXPECT_LE(At(result.savedStates) + result.statesBytes, At(result.coefs[0]) + result.totalBytes);
    ASSERT_NE(result.activeCoefsIndex, nullptr);
    EXPECT_EQ(*result.activeCoefsIndex, 0u);
    EXPECT_EQ(memory.GetActiveCoefsPtr(), result.coefs[0]);
    EXPECT_EQ(memory.GetPassiveCoefsPtr(), result.coefs[1]);
}

INSTANTIATE_TEST_SUITE_P(EqualiserVariants, ProcessMemoryLayout, ::testing::ValuesIn(EqwellHostVariants()),
                         [](const auto& info) { return std::string(info.param.subType); });

TEST(ProcessMemoryExternals, TableAndDataAreaOfEachKind) {
    pm::ZCProcessMemoryBackEnd memory;
    memory.SetProcessMemoryRequest(MakeRequest(4, 4, {{"LMEM", 8}, {"XMEM", 8}, {"YMEM", 0}, {"XMEM", 3}}));
    ASSERT_EQ(memory.AllocateProcessMemory(), 0);
    const pm::ZSProcessMemoryAllocationResult& result = memory.GetProcessMemoryAllocationResult();
    EXPECT_EQ(result.externalsBytes, 4 * 24 + 64 + 32 + 0 + 12);
    EXPECT_EQ(result.totalBytes, result.externalsBytes + 2 * 16 + 2 * 16 + 5 * 64 + 4 * 64);
    ASSERT_NE(result.externs, nullptr);
    ASSERT_EQ(result.externals.size(), 4u);
    EXPECT_EQ(At(result.externs) % 64, 0u);

    struct Expected {
        int32_t bytes;
        bool hasData;
    } const expected[] = {{64, true}, {32, true}, {0, false}, {12, true}};
    uintptr_t previousEnd = At(result.externs) + 4 * 24;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const pm::ExternStruct& entry = result.externs[i];
        const pm::sEXT_BUFF& description = result.externals[i];
        EXPECT_EQ(description.refCon, int64_t(i));
        EXPECT_EQ(description.Offset, 0);
        EXPECT_EQ(memory.GetExternsPtr(i), &entry);
        if (!expected[i].hasData) {
            EXPECT_EQ(entry.data, nullptr);
            EXPECT_EQ(description.localOfs, -1);
            continue;
        }
        EXPECT_EQ(entry.sizeInBytes, expected[i].bytes);
        EXPECT_EQ(At(entry.data) % 64, 0u);
        EXPECT_GE(At(entry.data), previousEnd);
        EXPECT_EQ(description.localOfs, int64_t(At(entry.data) - At(result.externs)));
        previousEnd = At(entry.data) + uint64_t(entry.sizeInBytes);
    }
    EXPECT_EQ(memory.GetExternsPtr(4), nullptr);
}

bool SharedObjectExistsFor(const char* code) {
    const std::string prefix = std::string("tonaro.qrExtMem_") + code + "_" + std::to_string(::getpid()) + "_";
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm"))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(ProcessMemoryExternals, SimpleSharedMemoryLivesInAPrivateObjectOfThisProcess) {
    pm::ZCProcessMemoryBackEnd memory;
    memory.SetProcessMemoryRequest(MakeRequest(2, 2, {{"SMEM", 16}, {"XMEM", 2}}));
    ASSERT_EQ(memory.AllocateProcessMemory(), 0);
    const pm::ZSProcessMemoryAllocationResult& result = memory.GetProcessMemoryAllocationResult();
    EXPECT_EQ(result.externalsBytes, 2 * 24 + 8u);
    ASSERT_NE(result.externs[0].data, nullptr);
    EXPECT_EQ(At(result.externs[0].data) % 64, 0u);
    EXPECT_EQ(result.externals[0].localOfs, -1);
    Words(result.externs[0].data)[15] = 5; // the whole object is writable
    EXPECT_TRUE(SharedObjectExistsFor("SMEM"));
    memory.DisposeProcessMemory();
    EXPECT_FALSE(SharedObjectExistsFor("SMEM"));
}

TEST(ProcessMemoryExternals, SharedMemoryNamesAreNeverTheSameTwice) {
    const qr::ZCFourCC code(qr::MakeFourCC("SMEM"));
    const std::string first = pm::ZCProcessMemoryBackEnd::MakeSharedMemoryName(code).c_str();
    const std::string second = pm::ZCProcessMemoryBackEnd::MakeSharedMemoryName(code).c_str();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind("qrExtMem_SMEM_" + std::to_string(::getpid()) + "_", 0), 0u);
}

class ProcessMemoryBuffers : public ::testing::Test {
protected:
    void SetUp() override {
        memory.SetProcessMemoryRequest(MakeRequest(16, 8, {{"LMEM", 4}}));
        ASSERT_EQ(memory.AllocateProcessMemory(), 0);
    }
    int32_t* Active() { return Words(memory.GetActiveCoefsPtr()); }
    int32_t* Passive() { return Words(memory.GetPassiveCoefsPtr()); }
    int32_t* States() { return Words(memory.GetStatesPtr()); }
    int32_t* Saved() { return Words(memory.GetReadStatesPtr()); }

    pm::ZCProcessMemoryBackEnd memory;
};

TEST_F(ProcessMemoryBuffers, DirectTargetsOfEachSpace) {
    const auto& result = memory.GetProcessMemoryAllocationResult();
    struct Case {
        int32_t space, operation, offset, length;
        int64_t external;
        void* expected;
    } const cases[] = {
        {kCoefs, 0, 3, 2, 0, Passive() + 3},
        {kStates, 0, 1, 1, 0, States() + 1},
        {kStates, 1, 2, 1, 0, Saved() + 2},
        {100, 0, 1, 2, 0, Words(result.externs[0].data) + 1},
        {500, 0, 0, 4, 0, Words(result.externs[0].data) + 4},
        {2, 0, 0, 1, 0, nullptr},      // code space has no target
        {100, 0, 0, 1, 3, nullptr},    // no such external
        {kCoefs, 0, 15, 2, 0, nullptr}, // past the block's end
        {kCoefs, 0, -1, 1, 0, nullptr},
        {kStates, 0, 0, -1, 0, nullptr},
        {500, 0, 1, 4, 0, nullptr},    // past the second half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.space << "/" << c.operation << "@" << c.offset << "+" << c.length);
        const pm::BUFFER_HEADER header = MakeBuffer(&memory, c.space, c.operation, 0, c.offset, c.length, nullptr, c.external);
        EXPECT_EQ(memory.GetDirectMemTarget(header), c.expected);
    }
    memory.SetStatesDoubleBuffering(false);
    const pm::BUFFER_HEADER read = MakeBuffer(&memory, kStates, 1, 0, 2, 1, nullptr);
    EXPECT_EQ(memory.GetDirectMemTarget(read), States() + 2);
}

TEST_F(ProcessMemoryBuffers, WriteWithoutSwitchReachesTheProcessAfterTheNextSwitch) {
    int32_t data[3] = {7, 8, 9};
    pm::BUFFER_HEADER buffer = MakeBuffer(&memory, kCoefs, 0, 0, 2, 3, data);
    memory.ExecuteDontSwitchCoefs(&buffer);
    EXPECT_EQ(Passive()[2], 7);
    EXPECT_EQ(Passive()[4], 9);
    EXPECT_EQ(Active()[2], 0);
    memory.MarkForSwitch();
    memory.PreProcess();
    EXPECT_EQ(Active()[3], 8);
    memory.PostProcess();
}

TEST_F(ProcessMemoryBuffers, SwitchWhileNothingProcessesIsImmediateAndLeavesBothBlocksEqual) {
    int32_t data[2] = {11, 12};
    pm::BUFFER_HEADER buffer = MakeBuffer(&memory, kCoefs, 0, 1, 5, 2, data);
    memory.ExecuteAndSwitchCoefs(&buffer);
    EXPECT_EQ(*memory.GetProcessMemoryAllocationResult().activeCoefsIndex, 1u);
    EXPECT_EQ(Active()[5], 11);
    EXPECT_EQ(Passive()[5], 11);
    EXPECT_EQ(Passive()[6], 12);
    EXPECT_EQ(memory.GetPendingSwitchChain(), nullptr);
}

TEST_F(ProcessMemoryBuffers, FillExchangeAndOtherOperations) {
    int32_t fill = 42;
    pm::BUFFER_HEADER fillBuffer = MakeBuffer(&memory, kCoefs, 4, 0, 1, 5, &fill);
    memory.ExecuteDontSwitchCoefs(&fillBuffer);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(Passive()[i], 42) << i;
    EXPECT_EQ(Passive()[6], 0);

    States()[0] = 100;
    memory.PostProcess(); // the saved copy holds 100
    States()[0] = 200;    // processed since
    int32_t exchange = 300;
    pm::BUFFER_HEADER exchangeBuffer = MakeBuffer(&memory, kStates, 2, 0, 0, 1, &exchange);
    memory.ExecuteDontSwitchCoefs(&exchangeBuffer);
    EXPECT_EQ(exchange, 100); // the last saved value
    EXPECT_EQ(States()[0], 300);

    int32_t written[2] = {5, 6};
    pm::BUFFER_HEADER stateWrite = MakeBuffer(&memory, kStates, 0, 0, 3, 2, written);
    EXPECT_EQ(States()[3], 0);
    memory.ExecuteDontSwitchCoefs(&stateWrite); // a state write reaches the states when executed
    EXPECT_EQ(States()[3], 5);
    EXPECT_EQ(States()[4], 6);
    EXPECT_EQ(Saved()[3], 0); // until the next process call saves them
}

TEST_F(ProcessMemoryBuffers, BuffersWithoutOwnerOrOutsideTheirBlockAreSkipped) {
    int32_t data[4] = {1, 2, 3, 4};
    pm::BUFFER_HEADER orphan = MakeBuffer(nullptr, kCoefs, 0, 1, 0, 4, data);
    pm::BUFFER_HEADER past = MakeBuffer(&memory, kCoefs, 0, 0, 14, 4, data);
    pm::BUFFER_HEADER fillPast = MakeBuffer(&memory, kCoefs, 4, 0, 0, 1 << 20, data);
    orphan.next = &past;
    past.next = &fillPast;
    memory.ExecuteAndSwitchCoefs(&orphan);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Passive()[i], 0) << i;
}

TEST_F(ProcessMemoryBuffers, StatesSavedAfterEachProcessCallOnlyWithDoubleBuffering) {
    States()[4] = 9;
    memory.PreProcess();
    EXPECT_TRUE(memory.IsProcessRunning());
    memory.PostProcess();
    EXPECT_FALSE(memory.IsProcessRunning());
    EXPECT_EQ(Saved()[4], 9);
    memory.SetStatesDoubleBuffering(false);
    States()[4] = 10;
    memory.CopyStatesSaved();
    EXPECT_EQ(Saved()[4], 9);
}

TEST_F(ProcessMemoryBuffers, RunningProcessTakesTheSwitchAtItsNextCall) {
    std::atomic<uint8_t> running{1};
    memory.SetProcessRunningPtr(&running);
    int32_t data = 77;
    pm::BUFFER_HEADER buffer = MakeBuffer(&memory, kCoefs, 0, 1, 0, 1, &data);
    std::atomic<bool> returned{false};
    std::thread writer([&] {
        memory.ExecuteAndSwitchCoefs(&buffer);
        returned = true;
    });
    while (memory.GetPendingSwitchChain() == nullptr) std::this_thread::yield();
    EXPECT_EQ(Active()[0], 0); // the running call still sees the old set
    EXPECT_FALSE(returned.load());
    memory.PreProcess();
    EXPECT_EQ(Active()[0], 77);
    writer.join();
    EXPECT_EQ(Passive()[0], 77);
    memory.PostProcess();
}

TEST(ProcessMemoryNoTearing, TheProcessNeverSeesAMixedCoefficientSet) {
    constexpr int kWords = 12;
    constexpr int kWrites = 5000;
    constexpr long kCallsAmongWrites = 5000;
    pm::ZCProcessMemoryBackEnd memory;
    memory.SetProcessMemoryRequest(MakeRequest(kWords, 4));
    ASSERT_EQ(memory.AllocateProcessMemory(), 0);
    std::atomic<bool> done{false};
    std::atomic<long> mixed{0};
    std::atomic<long> calls{0};
    std::atomic<int32_t> lastSeen{0};
    int32_t data[kWords];
    // Two buffers: the set is only whole when both reached the block.
    pm::BUFFER_HEADER low = MakeBuffer(&memory, kCoefs, 0, 1, 0, kWords / 2, data);
    pm::BUFFER_HEADER high = MakeBuffer(&memory, kCoefs, 0, 1, kWords / 2, kWords / 2, data + kWords / 2);
    low.next = &high;
    const auto write = [&](int32_t k) {
        for (int i = 0; i < kWords; ++i) data[i] = k * 16 + i;
        memory.ExecuteAndSwitchCoefs(&low);
    };
    write(0);
    std::thread audio([&] {
        while (!done.load()) {
            memory.PreProcess();
            const int32_t* block = Words(memory.GetActiveCoefsPtr());
            const int32_t first = block[0];
            for (int i = 1; i < kWords; ++i)
                if (block[i] != first + i) ++mixed;
            if (first < lastSeen.load()) ++mixed; // never back to an older set
            lastSeen = first;
            // Nor does the set change during the call.
            for (int i = 0; i < kWords; ++i)
                if (block[i] != first + i) ++mixed;
            memory.PostProcess();
            ++calls;
        }
    });
    // The writes start once the process runs and go on until it has run often among them: a
    // loaded machine may start the audio thread late or leave it waiting for a while.
    while (calls.load() == 0) std::this_thread::yield();
    const long callsBefore = calls.load();
    int32_t writes = 0;
    while (writes < kWrites || calls.load() - callsBefore < kCallsAmongWrites) write(++writes);
    done = true;
    audio.join();
    EXPECT_EQ(mixed.load(), 0);
    const int32_t* active = Words(memory.GetActiveCoefsPtr());
    const int32_t* passive = Words(memory.GetPassiveCoefsPtr());
    for (int i = 0; i < kWords; ++i) {
        EXPECT_EQ(active[i], writes * 16 + i) << i;
        EXPECT_EQ(passive[i], active[i]) << i;
    }
}

struct DeallocRecord {
    static inline int calls = 0;
    static inline void* coefs = nullptr;
    static inline void* states = nullptr;
    static void Function(void* c, void* s, pm::ExternStruct*) {
        ++calls;
        coefs = c;
        states = s;
    }
};

TEST(ProcessMemoryDispose, CallsTheDeallocFunctionOnceAndEmptiesTheResult) {
    DeallocRecord::calls = 0;
    pm::ZCProcessMemoryBackEnd memory;
    memory.SetProcessMemoryRequest(MakeRequest(4, 4));
    ASSERT_EQ(memory.AllocateProcessMemory(), 0);
    void* const active = memory.GetActiveCoefsPtr();
    void* const states = memory.GetStatesPtr();
    memory.SetDeallocFunc(&DeallocRecord::Function);
    memory.DisposeProcessMemory();
    memory.DisposeProcessMemory();
    EXPECT_EQ(DeallocRecord::calls, 1);
    EXPECT_EQ(DeallocRecord::coefs, active);
    EXPECT_EQ(DeallocRecord::states, states);
    EXPECT_EQ(memory.GetProcessMemoryAllocationResult().totalBytes, 0u);
    EXPECT_EQ(memory.GetAllocatedSize(), 0u);
    EXPECT_EQ(memory.AllocateProcessMemory(), 0); // may be allocated again
}

TEST(ProcessMemoryChildren, FoundByAllocationIdAndReleased) {
    pm::ZCProcessMemoryBackEnd parent;
    parent.SetProcessMemoryRequest(MakeRequest(4, 4));
    ASSERT_EQ(parent.AllocateProcessMemory(), 0);
    pm::ZSProcessMemoryAllocationResult result;

    EXPECT_EQ(parent.AllocateProcessMemoryForChild(MakeRequest(8, 2, {}, 0), result), 0);
    EXPECT_TRUE(parent.GetActiveChildrenVec().empty());

    ASSERT_EQ(parent.AllocateProcessMemoryForChild(MakeRequest(8, 2, {}, 41), result), 0);
    pm::ZSProcessMemoryAllocationResult again;
    ASSERT_EQ(parent.AllocateProcessMemoryForChild(MakeRequest(8, 2, {}, 41), again), 0);
    ASSERT_EQ(parent.AllocateProcessMemoryForChild(MakeRequest(2, 2, {}, 42), again), 0);
    EXPECT_EQ(parent.GetActiveChildrenVec().size(), 2u);
    EXPECT_EQ(parent.GetPassiveChildrenVec(), parent.GetActiveChildrenVec());

    pm::ZCProcessMemoryBackEnd* child = parent.FindChildByAllocationID(41);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), &parent);
    EXPECT_EQ(result.allocationID, 41);
    EXPECT_EQ(result.coefsBytes, 32u);
    EXPECT_EQ(result.coefs[0], child->GetProcessMemoryAllocationResult().coefs[0]);
    EXPECT_EQ(parent.FindChildByAllocationID(43), nullptr);

    int32_t data = 5;
    pm::BUFFER_HEADER buffer = MakeBuffer(child, kCoefs, 0, 1, 7, 1, &data);
    parent.ExecuteAndSwitchCoefsForChild(41, &buffer);
    EXPECT_EQ(Words(child->GetActiveCoefsPtr())[7], 5);
    parent.ExecuteAndSwitchCoefsForChild(43, &buffer); // no such child: nothing

    DeallocRecord::calls = 0;
    parent.SetDeallocFuncForChild(41, &DeallocRecord::Function);
    EXPECT_EQ(parent.DeallocateProcessMemoryForChild(41), 0);
    EXPECT_EQ(DeallocRecord::calls, 1);
    EXPECT_EQ(parent.FindChildByAllocationID(41), nullptr);
    EXPECT_EQ(parent.GetActiveChildrenVec().size(), 1u);
    EXPECT_EQ(parent.DeallocateProcessMemoryForChild(41), 0);
}

TEST(ProcessMemoryChildren, AChildSwitchesWithTheParentsProcessCall) {
    pm::ZCProcessMemoryBackEnd parent;
    parent.SetProcessMemoryRequest(MakeRequest(4, 4));
    ASSERT_EQ(parent.AllocateProcessMemory(), 0);
    pm::ZSProcessMemoryAllocationResult result;
    ASSERT_EQ(parent.AllocateProcessMemoryForChild(MakeRequest(4, 4, {}, 9), result), 0);
    pm::ZCProcessMemoryBackEnd* child = parent.FindChildByAllocationID(9);
    Words(child->GetStatesPtr())[2] = 6;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        while (!done.load()) {
            parent.PreProcess();
            parent.PostProcess();
        }
    });
    int32_t data = 3;
    pm::BUFFER_HEADER buffer = MakeBuffer(child, kCoefs, 0, 1, 1, 1, &data);
    child->ExecuteAndSwitchCoefs(&buffer);
    // The saved copy is read as the plug-in reads it: through a read buffer, under its lock.
    int32_t saved[4] = {};
    pm::BUFFER_HEADER read = MakeBuffer(child, kStates, 1, 0, 0, 4, saved);
    do child->ExecuteDontSwitchCoefs(&read);
    while (saved[2] != 6);
    done = true;
    audio.join();
    EXPECT_EQ(Words(child->GetActiveCoefsPtr())[1], 3);
    EXPECT_EQ(Words(child->GetPassiveCoefsPtr())[1], 3);
}

TEST(ProcessMemoryReports, ComposedOnlyWhenTracing) {
    pm::ZCProcessMemoryBackEnd memory;
    memory.SetOwnerNameOfRequest("Eqw4S");
    memory.SetProcessMemoryRequest(MakeRequest(4, 4, {}, 5));
    ASSERT_EQ(memory.AllocateProcessMemory(), 0);
    EXPECT_TRUE(memory.GetLastReport().empty());
    pm::ZCProcessMemoryBackEnd::SetTraceTraceProcessMemory(1);
    ASSERT_EQ(memory.AllocateProcessMemory(), 0);
    pm::ZCProcessMemoryBackEnd::SetTraceTraceProcessMemory(0);
    const std::string& report = memory.GetLastReport();
    EXPECT_NE(report.find("Process memory request for Eqw4S; AllocationID: 5\nNum coefs: 4\nNum states: 4\nNo externals"),
              std::string::npos);
    EXPECT_NE(report.find("Total allocations 384 bytes"), std::string::npos);
    EXPECT_EQ(memory.GetProcessMemoryAllocationResult().ownerName, "Eqw4S");
}

} // namespace
