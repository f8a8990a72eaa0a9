// The algorithm's side of the host execution callback over the test host's process memory.
#include "quarvilib/runtime/ZCProcessMemoryLink.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/quarvilib/support/TestProcessHost.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::TestProcessHost;

namespace {

// Binds the link to the host in its constructor, so the host has already been queried when a test
// body starts. Declare the host before the Bound: the link keeps using the host's refCon, and
// locals are destroyed in reverse order.
struct Bound {
    explicit Bound(TestProcessHost& host) { link.SetExecCallBack(TestProcessHost::Callback, host.RefCon()); }
    qr::ZCProcessMemoryLink link;
};

// 0.25 survives the trip through a 4-byte float exactly, so plain equality works; 0.1 would not,
// which is why it goes through the 8-byte double converter.
TEST(ZPAPI_PROCESS_MEMORYTest, DefaultConvertersUseFloatsIntsAndDoublesOfTheirOwnSize) {
    unsigned char word[8] = {};
    double fraction = 0;
    int32_t integer = 0;
    EXPECT_EQ(qr::DefaultConvertFrac(0.25, word), 4);
    EXPECT_EQ(qr::DefaultUnConvertFrac(word, fraction), 4);
    EXPECT_EQ(fraction, 0.25);
    EXPECT_EQ(qr::DefaultConvertInt(-7, word), 4);
    EXPECT_EQ(qr::DefaultUnConvertInt(word, integer), 4);
    EXPECT_EQ(integer, -7);
    EXPECT_EQ(qr::DefaultConvertDFrac(0.1, word, nullptr), 8);
    EXPECT_EQ(qr::DefaultUnConvertDFrac(word, nullptr, fraction), 8);
    EXPECT_EQ(fraction, 0.1);
    EXPECT_EQ(sizeof(qr::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER), 56u);
}

TEST(ZCProcessMemoryLinkTest, BindingAsksTheHostInOrderAndKeepsDefaultsWhenItAnswersNothing) {
    TestProcessHost host(4, 4);
    Bound bound(host);
    EXPECT_EQ(host.operations, (std::vector<int>{11, 12, 7, 8, 20, 9, 10, 21, 13, 14}));
    EXPECT_EQ(bound.link.GetDSPWordSize(), 4);
    EXPECT_EQ(bound.link.GetProcessorType(), 0);
    const qr::ZSConverters& converters = bound.link.Converters();
    EXPECT_EQ(converters.convertFrac, &qr::DefaultConvertFrac);
    EXPECT_EQ(converters.convertFrac2, &qr::DefaultConvertFrac);
    EXPECT_EQ(converters.unconvertFrac2, &qr::DefaultUnConvertFrac);
    EXPECT_EQ(converters.convertInt, &qr::DefaultConvertInt);
    EXPECT_EQ(converters.unconvertDFrac, &qr::DefaultUnConvertDFrac);
}

TEST(ZCProcessMemoryLinkTest, AnsweredQueriesReplaceTheDefaults) {
    TestProcessHost host(4, 4);
    // The answers must be set before Bound is constructed, because binding is the moment the link
    // asks for them.
    host.answeredWordSize = 8;
    host.answeredProcessorType = 11;
    Bound bound(host);
    EXPECT_EQ(bound.link.GetDSPWordSize(), 8);
    EXPECT_EQ(bound.link.GetProcessorType(), 11);
}

TEST(ZCProcessMemoryLinkTest, NewBufferFillsTheHeaderAndARefusalGivesNull) {
    TestProcessHost host(8, 4);
    Bound bound(host);
    // The base given here shifts the operation codes: with 10, read-write becomes 12 and first
    // word becomes 14.
    bound.link.SetMemOperationEnums(10);
    auto* buffer = bound.link.NewBuffer(100, bound.link.ReadWriteOperation(), 1, 6, 3, 77);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->memSpace, 100);
    EXPECT_EQ(buffer->operation, 12);
    EXPECT_EQ(buffer->coefFlag, 1);
    EXPECT_EQ(buffer->refCon, host.RefCon());
    EXPECT_EQ(buffer->extRefCon, 77);
    EXPECT_EQ(buffer->address, 6);
    EXPECT_EQ(buffer->count, 3);
    EXPECT_EQ(bound.link.FirstWordOperation(), 14);
    // FreeBuffers takes the pointer by reference and nulls it, so the caller cannot keep using a
    // freed buffer.
    EXPECT_EQ(bound.link.FreeBuffers(buffer), 0);
    EXPECT_EQ(buffer, nullptr);
    // 5 is the code NewBuffer sends to the host, so refusing it makes the allocation fail and
    // nothing is left to free.
    host.refused.insert(5);
    EXPECT_EQ(bound.link.NewBuffer(0, 0, 0, 0, 1, 0), nullptr);
    EXPECT_EQ(host.liveBuffers, 0);
}

TEST(ZCProcessMemoryLinkTest, StatesAreWrittenAtOnceSentAndFreed) {
    TestProcessHost host(8, 4);
    Bound bound(host);
    // The offset is added to each state index: index 0 lands in word 2, index 2 in word 4 and
    // index 4 in word 6.
    bound.link.SetStatesOfs(2);
    host.operations.clear();
    const std::vector<int32_t> ints = {5, -6};
    const std::vector<double> doubles = {0.5, -0.25};
    // Null here means success: the buffer was already sent and freed, so there is nothing to hand
    // back.
    EXPECT_EQ(bound.link.InitStatesBuffer(0, ints), nullptr);
    EXPECT_EQ(bound.link.InitStatesBuffer(2, doubles), nullptr);
    EXPECT_EQ(bound.link.InitOneState(4, 1.5f), nullptr);
    EXPECT_EQ(host.StateInt(2), 5);
    EXPECT_EQ(host.StateInt(3), -6);
    EXPECT_EQ(host.StateFloat(4), 0.5f);
    EXPECT_EQ(host.StateFloat(5), -0.25f);
    EXPECT_EQ(host.StateFloat(6), 1.5f);
    // Three rounds of allocate (5), send (0) and free (4), one for each call. The log was cleared
    // after binding, so the binding queries do not show up.
    EXPECT_EQ(host.operations, (std::vector<int>{5, 0, 4, 5, 0, 4, 5, 0, 4}));
    EXPECT_EQ(host.liveBuffers, 0);
}

TEST(ZCProcessMemoryLinkTest, RefusalsWriteNothingAndLeaveNoBuffer) {
    TestProcessHost host(8, 4);
    Bound bound(host);
    host.refused.insert(5);
    host.operations.clear();
    EXPECT_EQ(bound.link.InitOneState(0, int32_t(9)), nullptr);
    EXPECT_EQ(host.StateInt(0), 0);
    // The lone 5 shows that a refused allocation stops the call: neither a send nor a free
    // follows.
    EXPECT_EQ(host.operations, (std::vector<int>{5}));
    EXPECT_EQ(bound.link.PrepareStatesBuffer(false, 0, 0, 1), nullptr);
}

TEST(ZCProcessMemoryLinkTest, ARefusedJoinFreesBothBuffers) {
    TestProcessHost host(8, 4);
    Bound bound(host);
    auto* first = bound.link.NewBuffer(0, 0, 0, 0, 1, 0);
    auto* second = bound.link.NewBuffer(0, 0, 0, 1, 1, 0);
    // 3 is the join code. When it is refused, ChainOrFree frees both buffers itself, so the caller
    // must not touch either pointer afterwards.
    host.refused.insert(3);
    EXPECT_EQ(bound.link.ChainOrFree(first, second), nullptr);
    EXPECT_EQ(host.liveBuffers, 0);
    host.refused.clear();
    first = bound.link.NewBuffer(0, 0, 0, 0, 1, 0);
    second = bound.link.NewBuffer(0, 0, 0, 1, 1, 0);
    auto* chain = bound.link.ChainOrFree(first, second);
    ASSERT_EQ(chain, first);
    EXPECT_EQ(chain->next, second);
    // Freeing the head of the chain also frees the buffer linked behind it, as the live count of 0
    // shows.
    EXPECT_EQ(bound.link.FreeBuffers(chain), 0);
    EXPECT_EQ(host.liveBuffers, 0);
}

TEST(ZCProcessMemoryLinkTest, SendAndFreeSendsOnlyWhenAskedAndNothingForNull) {
    struct Case {
        bool send;
        std::vector<int> operations;
    };
    for (const Case& c : {Case{true, {1, 4}}, Case{false, {4}}}) {
        TestProcessHost host(8, 4);
        Bound bound(host);
        qr::ZCProcessMemoryLink::Buffer* none = nullptr;
        // A null buffer counts as success even when sending is requested.
        EXPECT_EQ(bound.link.SendAndFreeBuffers(none, 1, true), 0);
        auto* buffer = bound.link.NewBuffer(0, 1, 0, 0, 2, 0);
        // Drops the binding and allocation codes, leaving just what SendAndFreeBuffers does: 1
        // then 4 when sending, 4 alone when not.
        host.operations.clear();
        EXPECT_EQ(bound.link.SendAndFreeBuffers(buffer, 1, c.send), 0);
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(host.operations, c.operations);
        EXPECT_EQ(host.liveBuffers, 0);
    }
}

} // namespace
