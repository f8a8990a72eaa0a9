// The buffer pool of native process memory: slots, data kept in the slot or apart, chains over
// parent and child, concurrent claims, and the request and external layout asked of the plug-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "hostrel/host/ZCPluginInstanceProxy.h"
#include "hostrel/host/ZCProcessMemoryNative.h"
#include "tests/hostrel/host/ProcessMemoryTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
namespace pm = qr::ProcessMemory;
using namespace tonaro::testing;

namespace {

constexpr int32_t kCoefs = qr::ZPAPI_PROCESS_MEMORY::kCoefsSpace;
constexpr int32_t kStates = qr::ZPAPI_PROCESS_MEMORY::kStatesSpace;

// Both pointers go in as null, so a data or next pointer found in a created header was put there
// by the pool.
pm::BUFFER_HEADER Template(int32_t space, int32_t operation, int32_t length, int32_t offset = 0) {
    return MakeBuffer(nullptr, space, operation, 1, offset, length, nullptr);
}

// Each test starts on its own memory with 64 words of coefficients and 64 of states, so word 63 is
// the last valid offset in either space.
class ProcessMemoryPool : public ::testing::Test {
protected:
    void SetUp() override {
        memory.SetProcessMemoryRequest(MakeRequest(64, 64));
        ASSERT_EQ(memory.AllocateProcessMemory(), 0);
    }
    void* SlotData(pm::BUFFER_HEADER* header) { return header + 1; }

    pm::ZCProcessMemoryNative memory;
};

TEST_F(ProcessMemoryPool, PastCapacityRefusedAndTheLowestFreeSlotReused) {
    std::vector<pm::BUFFER_HEADER*> taken;
    // A fresh pool hands out its slots in index order, so claim i sits in slot i. The indices 700
    // and 300 used below need a pool of more than 700 slots.
    for (std::size_t i = 0; i < pm::ZCProcessMemoryNative::kPoolSlots; ++i) {
        taken.push_back(memory.CreateNewBuffer(Template(kStates, 0, 1)));
        ASSERT_NE(taken.back(), nullptr) << i;
        EXPECT_EQ(memory.SlotIndexOf(taken.back()), int64_t(i));
    }
    EXPECT_EQ(memory.CreateNewBuffer(Template(kStates, 0, 1)), nullptr);
    // Slot 700 goes back before slot 300. Reuse in order of return would give 700 first; taking
    // the lowest free index gives 300, then 700, and the pool is full again.
    memory.DisposeBufferSingle(taken[700]);
    memory.DisposeBufferSingle(taken[300]);
    EXPECT_EQ(memory.CreateNewBuffer(Template(kStates, 0, 1)), taken[300]);
    EXPECT_EQ(memory.CreateNewBuffer(Template(kStates, 0, 1)), taken[700]);
    EXPECT_EQ(memory.GetUsedSlotCount(), pm::ZCProcessMemoryNative::kPoolSlots);
}

TEST_F(ProcessMemoryPool, BuffersOutsideTheirBlockAreRefusedAndTheirSlotsKept) {
    struct Case {
        int32_t space;
        int32_t operation;
        int32_t length;
        int32_t offset;
    } const cases[] = {{kStates, 0, 1, 64}, {kStates, 0, 65, 0}, {kStates, 1, 2, 63}, {kCoefs, 1, 1, 64}};
    // Offset plus length is held against the 64 words: 64+1, 0+65, 63+2 and 64+1 again all end at
    // 65, while 63+1 after the loop ends exactly at 64 and is accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(memory.CreateNewBuffer(Template(c.space, c.operation, c.length, c.offset)), nullptr);
        EXPECT_EQ(memory.GetUsedSlotCount(), 0u);
    }
    pm::BUFFER_HEADER* last = memory.CreateNewBuffer(Template(kStates, 0, 1, 63));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(memory.SlotIndexOf(last), 0);
    memory.DisposeBufferSingle(last);
}

TEST_F(ProcessMemoryPool, WhereEachKindOfBufferKeepsItsData) {
    struct Case {
        const char* what;
        int32_t space, operation, length;
        enum { kSlot, kApart, kInPlace } where;
    } const cases[] = {
        {"coefficient write of 10 words", kCoefs, 0, 10, Case::kSlot},
        {"coefficient write of 11 words", kCoefs, 0, 11, Case::kApart},
        {"exchange of 10 words", kStates, 2, 10, Case::kSlot},
        {"exchange of 40 words", kStates, 2, 40, Case::kApart},
        {"fill of 60 words", kCoefs, 4, 60, Case::kSlot},
        {"state write of 10 words", kStates, 0, 10, Case::kSlot},
        {"state write of 20 words", kStates, 0, 20, Case::kApart},
        {"coefficient read", kCoefs, 1, 20, Case::kInPlace},
        {"state read of 10 words", kStates, 1, 10, Case::kSlot},
        {"state read of 20 words", kStates, 1, 20, Case::kApart},
    };
    // Length alone does not decide the place. A coefficient write leaves the slot at 11 words, yet
    // a fill of 60 words stays in it, and a coefficient read of 20 words points straight at its
    // target in the memory.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pm::BUFFER_HEADER* header = memory.CreateNewBuffer(Template(c.space, c.operation, c.length));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(pm::ZCProcessMemoryBackEnd::OwnerOf(*header), &memory);
        EXPECT_EQ(header->next, nullptr);
        if (c.where == Case::kSlot) EXPECT_EQ(header->data, SlotData(header));
        if (c.where == Case::kApart) {
            ASSERT_NE(header->data, nullptr);
            EXPECT_NE(header->data, SlotData(header));
            Words(header->data)[c.length - 1] = 1; // the whole length is there
        }
        if (c.where == Case::kInPlace) EXPECT_EQ(header->data, memory.GetDirectMemTarget(*header));
        memory.DisposeBufferSingle(header); // frees the separate block (the leak checker watches)
        // The header can still be read after its return because the slot is the pool's own
        // storage. The -1 marks and the null data show a stale header for what it is.
        EXPECT_EQ(header->memSpace, -1);
        EXPECT_EQ(header->operation, -1);
        EXPECT_EQ(header->coefFlag, -1);
        EXPECT_EQ(header->data, nullptr);
    }
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u);
}

// The audio thread writes one value k over all 20 words between PreProcess and PostProcess, so a
// copy taken from a single cycle has 20 equal words. A copy mixing two cycles, say 7 in the first
// words and 8 in the rest, counts as torn.
TEST_F(ProcessMemoryPool, AStateReadGetsAWholeSavedCopyWhileTheAudioThreadRefreshesIt) {
    constexpr int32_t kWords = 20;
    std::atomic<bool> done{false};
    std::atomic<long> calls{0};
    std::thread audio([&] {
        for (int32_t k = 1; !done.load(); ++k) {
            memory.PreProcess();
            std::fill_n(Words(memory.GetStatesPtr()), kWords, k);
            memory.PostProcess();
            ++calls;
        }
    });
    const auto whole = [](const pm::BUFFER_HEADER& header) {
        const int32_t* words = Words(header.data);
        return std::all_of(words, words + kWords, [&](int32_t w) { return w == words[0]; });
    };
    long torn = 0;
    // The loop runs on past 2000 reads until the audio thread has finished 10 cycles; if that
    // thread started late, the reads could otherwise be over before any refresh.
    for (int i = 0; i < 2000 || calls.load() < 10; ++i) {
        pm::BUFFER_HEADER* read = memory.CreateNewBuffer(Template(kStates, 1, kWords));
        ASSERT_NE(read, nullptr);
        torn += whole(*read) ? 0 : 1;
        memory.ExecuteDontSwitchCoefs(read); // executing it takes a newer copy
        torn += whole(*read) ? 0 : 1;
        memory.DisposeBufferSingle(read);
    }
    done = true;
    audio.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u);
}

TEST_F(ProcessMemoryPool, ForeignTwiceReturnedAndChangedHeadersAreHarmless) {
    pm::BUFFER_HEADER foreign = Template(kCoefs, 0, 1);
    memory.DisposeBufferSingle(&foreign);
    memory.DisposeBufferSingle(nullptr);
    pm::BUFFER_HEADER* header = memory.CreateNewBuffer(Template(kCoefs, 0, 20));
    header->count = 3; // the plug-in changed it: the separate block is still freed once
    // With operation 1 the header now describes a coefficient read, which has no separate block.
    // The return must not go by this field, or the block of 20 words would leak.
    header->operation = 1;
    memory.DisposeBufferSingle(header);
    memory.DisposeBufferSingle(header);
    // This address lies inside the pool but is not the start of a slot, so a range check alone
    // would let it through.
    memory.DisposeBufferSingle(reinterpret_cast<pm::BUFFER_HEADER*>(reinterpret_cast<char*>(header) + 8));
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u);
}

TEST_F(ProcessMemoryPool, ChainsAndTheirReturnToEachOwner) {
    pm::ZSProcessMemoryAllocationResult result;
    ASSERT_EQ(memory.AllocateProcessMemoryForChild(MakeRequest(8, 8, {}, 5), result), 0);
    auto* child = dynamic_cast<pm::ZCProcessMemoryNative*>(memory.FindChildByAllocationID(5));
    ASSERT_NE(child, nullptr);
    pm::BUFFER_HEADER* a = memory.CreateNewBuffer(Template(kCoefs, 0, 1));
    pm::BUFFER_HEADER* b = memory.CreateNewBufferForChild(5, Template(kCoefs, 0, 1));
    pm::BUFFER_HEADER* c = memory.CreateNewBuffer(Template(kCoefs, 0, 1));
    EXPECT_EQ(memory.CreateNewBufferForChild(6, Template(kCoefs, 0, 1)), nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pm::ZCProcessMemoryBackEnd::OwnerOf(*b), child);
    EXPECT_EQ(memory.ChainBuffers(nullptr, a), a);
    // Buffers are added at the tail although the caller passes the head: c is chained to a, not to
    // b, and still ends up behind b.
    EXPECT_EQ(memory.ChainBuffers(a, b), a);
    EXPECT_EQ(memory.ChainBuffers(a, c), a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(memory.GetUsedSlotCount(), 2u);
    EXPECT_EQ(child->GetUsedSlotCount(), 1u);
    // One call on the parent returns all three slots, each to the pool it came from: two here and
    // one in the child.
    memory.DisposeBufferChain(a);
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u);
    EXPECT_EQ(child->GetUsedSlotCount(), 0u);
    memory.DisposeBufferChainForChild(5, nullptr);
}

// Eight threads hold at most one slot each, so no more than 8 are claimed at once and a refusal
// means that free slots were overlooked or lost.
TEST_F(ProcessMemoryPool, ConcurrentClaimsAndReturnsLoseNothing) {
    constexpr int kThreads = 8;
    constexpr int kClaims = 10000;
    std::atomic<long> refused{0};
    std::atomic<long> shared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kClaims; ++i) {
                pm::BUFFER_HEADER* header = memory.CreateNewBuffer(Template(kCoefs, 4, 1));
                if (header == nullptr) {
                    ++refused;
                    continue;
                }
                // A slot belongs to one claimer until it is returned.
                Words(header->data)[0] = t * kClaims + i;
                // The mark belongs to one claim alone, for example 3 * 10000 + 17 = 30017 for
                // thread 3. The yield gives another thread time to overwrite it, should it have
                // been handed the same slot.
                std::this_thread::yield();
                if (Words(header->data)[0] != t * kClaims + i) ++shared;
                memory.DisposeBufferSingle(header);
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(shared.load(), 0);
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u);
    // The whole pool is claimed once more after the threads have ended. A slot handed out twice
    // shrinks the set. A single lost slot yields one null, which still brings the set to the
    // expected size, so null is counted separately.
    std::set<pm::BUFFER_HEADER*> all;
    for (std::size_t i = 0; i < pm::ZCProcessMemoryNative::kPoolSlots; ++i)
        all.insert(memory.CreateNewBuffer(Template(kCoefs, 4, 1)));
    EXPECT_EQ(all.size(), pm::ZCProcessMemoryNative::kPoolSlots);
    EXPECT_EQ(all.count(nullptr), 0u);
}

/** A plug-in answering the request selector with a fixed request and recording the layout. */
class RequestingPlugin : public qr::ZCPluginInstanceProxy {
public:
    explicit RequestingPlugin(pm::ZSProcessMemoryRequest request, int32_t answer = 0)
        : fRequest(std::move(request)), fAnswer(answer) {
        fShortName = "Eqwell 10 Band Stereo Equaliser with a name far longer than sixty-three characters";
    }
    // The cast holds only for the request selector; the test checks that no other was asked. With
    // a nonzero answer the caller's request stays as it was.
    int32_t GetPluginInfo_struct(uint32_t selector, void* value) override {
        asked.push_back(selector);
        if (fAnswer == 0) *static_cast<pm::ZSProcessMemoryRequest*>(value) = fRequest;
        return fAnswer;
    }
    int32_t SetPluginInfo_struct(uint32_t selector, const void* value) override {
        told.push_back(selector);
        layout = *static_cast<const pm::ExtBuffVector*>(value);
        return 0;
    }
    std::vector<uint32_t> asked, told;
    pm::ExtBuffVector layout;

private:
    pm::ZSProcessMemoryRequest fRequest;
    int32_t fAnswer;
};

TEST(ProcessMemoryForPlugin, AsksForTheRequestAndHandsBackTheExternalLayout) {
    RequestingPlugin plugin(MakeRequest(8, 4, {{"XMEM", 4}}, 99));
    pm::ZCProcessMemoryNative memory;
    ASSERT_EQ(memory.AllocateProcessMemoryForPlugin(plugin), 0);
    EXPECT_EQ(plugin.asked, std::vector<uint32_t>{qr::MakeFourCC("PmRq")});
    EXPECT_EQ(plugin.told, std::vector<uint32_t>{qr::MakeFourCC("exbf")});
    ASSERT_EQ(plugin.layout.size(), 1u);
    EXPECT_EQ(plugin.layout[0].refCon, 0);
    EXPECT_EQ(plugin.layout[0].localOfs, 64);
    const auto& result = memory.GetProcessMemoryAllocationResult();
    EXPECT_EQ(result.coefsBytes, 32u);
    EXPECT_EQ(result.allocationID, 99);
    EXPECT_EQ(std::string(result.ownerName.c_str()).size(), 63u);
}

TEST(ProcessMemoryForPlugin, NoExternalsNothingToldAndThePluginsCodeReturned) {
    RequestingPlugin plain(MakeRequest(8, 4));
    pm::ZCProcessMemoryNative memory;
    EXPECT_EQ(memory.AllocateProcessMemoryForPlugin(plain), 0);
    EXPECT_TRUE(plain.told.empty());
    RequestingPlugin failing(MakeRequest(8, 4), -5016);
    pm::ZCProcessMemoryNative other;
    // The plug-in's code comes back unchanged, and as it supplied no request, nothing is
    // allocated.
    EXPECT_EQ(other.AllocateProcessMemoryForPlugin(failing), -5016);
    EXPECT_EQ(other.GetAllocatedSize(), 0u);
}

} // namespace
