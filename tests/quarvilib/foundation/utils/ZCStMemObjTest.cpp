#include "quarvilib/foundation/utils/ZCStMemObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZTPtr.h"
#include "tests/quarvilib/foundation/utils/FailingZTPtrs.h"

using namespace qrQuarviV12_6_0_140;
using Utils::ZCStConstMemObj;
using Utils::ZCStMemObj;

namespace {

using size_type = ZCStMemObj::size_type;

std::string bytesOf(const ZCStConstMemObj& memory) {
    return memory.Empty() ? std::string()
                          : std::string(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize());
}

/** A buffer holding `text` with room for `capacity` bytes. */
ZCStMemObj holding(const std::string& text, size_type capacity) {
    ZCStMemObj memory;
    memory.ReservePtr(capacity);
    memory.Assign(text.data(), text.size());
    return memory;
}

/** Everything a failed operation must leave as it was. */
struct State {
    const void* block;
    size_type size;
    size_type capacity;
    std::string bytes;

    explicit State(const ZCStMemObj& memory)
        : block(memory.GetPtr()), size(memory.GetPtrSize()), capacity(memory.GetAllocatedPtrSize()),
          bytes(bytesOf(memory)) {}
    bool operator==(const State&) const = default;
};

} // namespace

TEST(ZCStMemObj, EmptyBuffersHaveNoBlock) {
    const ZCStMemObj none;
    const ZCStMemObj sizeZero(size_type(0));
    for (const ZCStMemObj* memory : {&none, &sizeZero}) {
        EXPECT_EQ(memory->GetPtr(), nullptr);
        EXPECT_TRUE(memory->Empty());
        EXPECT_EQ(memory->GetPtrEnd(), memory->GetPtr());
        EXPECT_EQ(memory->GetAllocatedPtrSize(), 0u);
    }
    const ZCStMemObj fromNothing(nullptr, 5);
    EXPECT_TRUE(fromNothing.Empty());
    const ZCStConstMemObj constant(3);
    EXPECT_EQ(constant.GetPtrSize(), 3u);
    EXPECT_EQ(static_cast<const char*>(constant.GetPtrEnd()) - static_cast<const char*>(constant.GetPtr()),
              3);
}

TEST(ZCStMemObj, GrowthIsExactOrDoublesTheNeed) {
    using Operation = std::function<int(ZCStMemObj&)>;
    struct Step {
        const char* operation;
        Operation apply;
        size_type size;
        size_type capacity;
    };
    const char bytes[32] = "0123456789abcdefghijklmnopqrstu";
    const Step steps[] = {
        {"reserve-append 10", [&](ZCStMemObj& m) { return m.AppendAndReserve(bytes, 10); }, 10, 20},
        {"reserve-append 5", [&](ZCStMemObj& m) { return m.AppendAndReserve(bytes, 5); }, 15, 20},
        {"reserve-append 10 more", [&](ZCStMemObj& m) { return m.AppendAndReserve(bytes, 10); }, 25, 50},
        {"append within", [&](ZCStMemObj& m) { return m.Append(bytes, 5); }, 30, 50},
        {"append beyond", [&](ZCStMemObj& m) { return m.Append(bytes, 25); }, 55, 55},
        {"resize smaller", [](ZCStMemObj& m) { return m.ResizePtr(10); }, 10, 55},
        {"resize back", [](ZCStMemObj& m) { return m.ResizePtr(55); }, 55, 55},
        {"resize beyond", [](ZCStMemObj& m) { return m.ResizePtr(60); }, 60, 60},
        {"shrink by delta", [](ZCStMemObj& m) { return m.ResizePtrDelta(size_type(-8)); }, 52, 60},
        {"grow by delta", [](ZCStMemObj& m) { return m.ResizePtrDelta(10); }, 62, 62},
        {"reserve below", [](ZCStMemObj& m) { return m.ReservePtr(30); }, 62, 62},
        {"reserve beyond", [](ZCStMemObj& m) { return m.ReservePtr(70); }, 62, 70},
        {"headroom within", [](ZCStMemObj& m) { return m.ReserveHeadroom(8); }, 62, 70},
        {"headroom beyond", [](ZCStMemObj& m) { return m.ReserveHeadroom(10); }, 62, 72},
        {"assign within", [&](ZCStMemObj& m) { return m.Assign(bytes, 4); }, 4, 72},
        {"assign nothing", [&](ZCStMemObj& m) { return m.Assign(nullptr, 5); }, 0, 72},
        {"assign no bytes", [&](ZCStMemObj& m) { return m.Assign(bytes, 0); }, 0, 72},
        {"assign range", [&](ZCStMemObj& m) { return m.Assign(bytes + 2, bytes + 6); }, 4, 72},
        {"in-place beyond", [](ZCStMemObj& m) { return m.InPlaceAppendAndReserve(100) ? 0 : -1; }, 104, 208},
    };
    ZCStMemObj memory;
    for (const Step& step : steps) {
        const void* blockBefore = memory.GetPtr();
        const size_type capacityBefore = memory.GetAllocatedPtrSize();
        EXPECT_EQ(step.apply(memory), 0) << step.operation;
        EXPECT_EQ(memory.GetPtrSize(), step.size) << step.operation;
        EXPECT_EQ(memory.GetAllocatedPtrSize(), step.capacity) << step.operation;
        if (step.capacity == capacityBefore) EXPECT_EQ(memory.GetPtr(), blockBefore) << step.operation;
    }
    EXPECT_EQ(std::string(static_cast<const char*>(memory.GetPtr()), 4), "2345");
}

TEST(ZCStMemObj, AppendedBytesFollowTheContents) {
    ZCStMemObj memory("ab", 2);
    memory.Append("cd", 2);
    memory.AppendAndReserve(ZCStMemObj("ef", 2));
    memory.Append(ZCStConstMemObj("g", 1));
    EXPECT_EQ(bytesOf(memory), "abcdefg");
    memory.Append(memory); // itself, although the block moves as it grows
    EXPECT_EQ(bytesOf(memory), "abcdefgabcdefg");
    memory.AppendAndReserve(memory.GetPtr(), 3);
    EXPECT_EQ(bytesOf(memory), "abcdefgabcdefgabc");
    memory.Assign(static_cast<const char*>(memory.GetPtr()) + 14, 3);
    EXPECT_EQ(bytesOf(memory), "abc");
    EXPECT_EQ(memory.Append(nullptr, 0), 0);
    EXPECT_EQ(memory.Append(nullptr, 4), eMemNullPointer);
    EXPECT_EQ(memory.AppendAndReserve(nullptr, 4), eMemNullPointer);
    EXPECT_EQ(bytesOf(memory), "abc");
}

TEST(ZCStMemObj, InPlaceRecordsAreWrittenWhereTheAddressPoints) {
    ZCStMemObj memory;
    for (std::uint32_t i = 0; i < 100; ++i) {
        void* record = memory.InPlaceAppendAndReserve(sizeof i);
        ASSERT_NE(record, nullptr);
        std::memcpy(record, &i, sizeof i);
    }
    ASSERT_EQ(memory.GetPtrSize(), 400u);
    for (std::uint32_t i = 0; i < 100; ++i) {
        std::uint32_t value;
        std::memcpy(&value, static_cast<const char*>(memory.GetPtr()) + 4 * i, sizeof value);
        EXPECT_EQ(value, i);
    }
}

TEST(ZCStMemObj, AlignmentPadsWithTheFillByte) {
    ZCStMemObj memory("123456789", 9);
    EXPECT_EQ(memory.ResizePtrAlign(4, '_'), 0);
    EXPECT_EQ(bytesOf(memory), "123456789___");
    EXPECT_EQ(memory.GetAllocatedPtrSize(), 12u);
    for (size_type alignment : {size_type(4), size_type(1), size_type(0), size_type(6)}) {
        EXPECT_EQ(memory.ResizePtrAlign(alignment, '*'), 0);
        EXPECT_EQ(memory.GetPtrSize(), 12u) << alignment;
    }
    EXPECT_EQ(memory.ResizePtrAlign(5, '*'), 0);
    EXPECT_EQ(bytesOf(memory), "123456789___***");
}

TEST(ZCStMemObj, ComparisonOrdersBySizeFirst) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
        int exact; // the answer when the sizes differ
    };
    const Case cases[] = {
        {"zzz", "aaaaa", -1, -2}, {"aaaaa", "zzz", 1, 2}, {"abc", "abd", -1, 0}, {"abd", "abc", 1, 0},
        {"abc", "abc", 0, 0},     {"", "", 0, 0},         {"", "a", -1, -1},
    };
    for (const Case& c : cases) {
        const ZCStMemObj a(c.a, std::strlen(c.a));
        const ZCStMemObj b(c.b, std::strlen(c.b));
        const int answer = ZCStConstMemObj::Compare(a, b);
        EXPECT_EQ((answer > 0) - (answer < 0), c.sign) << c.a << " vs " << c.b;
        if (c.exact != 0) EXPECT_EQ(answer, c.exact);
        EXPECT_EQ(a == b, c.sign == 0);
        EXPECT_EQ(a != b, c.sign != 0);
    }
}

TEST(ZCStMemObj, CopiesTakeTheSizeNotTheCapacity) {
    const ZCStMemObj original = holding("abcd", 64);
    const ZCStMemObj copy(original);
    EXPECT_EQ(copy.GetPtrSize(), 4u);
    EXPECT_EQ(copy.GetAllocatedPtrSize(), 4u);
    EXPECT_NE(copy.GetPtr(), original.GetPtr());
    EXPECT_EQ(copy, original);
    const ZCStMemObj fromConstant(static_cast<const ZCStConstMemObj&>(original));
    EXPECT_EQ(fromConstant.GetAllocatedPtrSize(), 4u);

    ZCStMemObj roomy = holding("xy", 64);
    const void* block = roomy.GetPtr();
    roomy = original; // fits: the block stays
    EXPECT_EQ(bytesOf(roomy), "abcd");
    EXPECT_EQ(roomy.GetPtr(), block);
    EXPECT_EQ(roomy.GetAllocatedPtrSize(), 64u);
    ZCStMemObj small = holding("x", 1);
    small = static_cast<const ZCStConstMemObj&>(original); // grows exactly
    EXPECT_EQ(bytesOf(small), "abcd");
    EXPECT_EQ(small.GetAllocatedPtrSize(), 4u);
    ZCStMemObj& same = small;
    small = same;
    EXPECT_EQ(bytesOf(small), "abcd");
}

TEST(ZCStMemObj, OwnershipMovesWithoutCopies) {
    ZCStMemObj source = holding("abc", 16);
    const void* block = source.GetPtr();
    ZCStMemObj moved(std::move(source));
    EXPECT_EQ(moved.GetPtr(), block);
    EXPECT_EQ(moved.GetAllocatedPtrSize(), 16u);
    EXPECT_EQ(source.GetPtr(), nullptr);
    EXPECT_EQ(source.GetPtrSize(), 0u);
    EXPECT_EQ(source.GetAllocatedPtrSize(), 0u);

    ZCStMemObj target = holding("old", 8); // its block is freed by the move (the leak check sees it)
    target = std::move(moved);
    EXPECT_EQ(target.GetPtr(), block);
    EXPECT_EQ(moved.GetPtr(), nullptr);
    ZCStMemObj& same = target;
    target = std::move(same);
    EXPECT_EQ(target.GetPtr(), block);

    ZCStMemObj other = holding("zz", 2);
    ZCStMemObj::Swap(target, other);
    EXPECT_EQ(bytesOf(target), "zz");
    EXPECT_EQ(bytesOf(other), "abc");
    EXPECT_EQ(other.GetAllocatedPtrSize(), 16u);

    target.TakeOver(other);
    EXPECT_EQ(bytesOf(target), "abc");
    EXPECT_TRUE(other.Empty());
    target.TakeOver(target);
    EXPECT_EQ(bytesOf(target), "abc");

    void* given = nullptr;
    size_type givenSize = 0;
    target.GiveAway(given, givenSize);
    EXPECT_EQ(given, block);
    EXPECT_EQ(givenSize, 3u);
    EXPECT_EQ(target.GetPtr(), nullptr);
    EXPECT_EQ(target.GetAllocatedPtrSize(), 0u);
    std::free(given); // the caller owns it now

    ZCStMemObj empty;
    given = &empty;
    givenSize = 9;
    empty.GiveAway(given, givenSize);
    EXPECT_EQ(given, nullptr);
    EXPECT_EQ(givenSize, 0u);

    ZCStMemObj forgetful = holding("f", 4);
    void* kept = forgetful.GetPtr();
    forgetful.Forget();
    EXPECT_EQ(forgetful.GetPtr(), nullptr);
    Utils::DisposeZTPtr(kept);
    ZCStMemObj disposed = holding("d", 4);
    disposed.DisposePtr();
    EXPECT_EQ(disposed.GetPtr(), nullptr);
    EXPECT_EQ(disposed.GetAllocatedPtrSize(), 0u);
}

TEST(ZCStMemObj, MemsetFillsEverySizedByte) {
    ZCStMemObj memory = holding("abcd", 8);
    memory.Memset('z');
    EXPECT_EQ(bytesOf(memory), "zzzz");
    ZCStMemObj().Memset('z');
}

TEST(ZCStMemObj, AFailedGrowthAnswersItsCodeAndChangesNothing) {
    using Operation = std::function<int(ZCStMemObj&)>;
    struct Case {
        const char* operation;
        Operation apply;
    };
    const char bytes[64] = {};
    const ZCStMemObj larger(bytes, 40);
    const Case cases[] = {
        {"ResizePtr", [](ZCStMemObj& m) { return m.ResizePtr(40); }},
        {"ResizePtrDelta", [](ZCStMemObj& m) { return m.ResizePtrDelta(30); }},
        {"ResizePtrAlign", [](ZCStMemObj& m) { return m.ResizePtrAlign(32, '_'); }},
        {"ReservePtr", [](ZCStMemObj& m) { return m.ReservePtr(40); }},
        {"ReserveHeadroom", [](ZCStMemObj& m) { return m.ReserveHeadroom(30); }},
        {"Assign", [&](ZCStMemObj& m) { return m.Assign(bytes, 40); }},
        {"Append", [&](ZCStMemObj& m) { return m.Append(bytes, 30); }},
        {"AppendAndReserve", [&](ZCStMemObj& m) { return m.AppendAndReserve(bytes, 30); }},
        {"InPlaceAppendAndReserve",
         [](ZCStMemObj& m) { return m.InPlaceAppendAndReserve(30) ? 0 : int(eMemNewTPtrFailed); }},
        {"copy assignment",
         [&](ZCStMemObj& m) {
             m = larger; // cannot report: leaves the buffer as it was
             return int(eMemNewTPtrFailed);
         }},
        {"headroom past the largest size",
         [](ZCStMemObj& m) { return m.ReserveHeadroom(std::numeric_limits<size_type>::max()); }},
        {"append past the largest size",
         [&](ZCStMemObj& m) { return m.Append(bytes, std::numeric_limits<size_type>::max()); }},
    };
    for (const Case& c : cases) {
        ZCStMemObj memory = holding("0123456789", 16);
        const State before(memory);
        const quarvitest::FailingZTPtrs failing(17);
        EXPECT_EQ(c.apply(memory), eMemNewTPtrFailed) << c.operation;
        EXPECT_TRUE(State(memory) == before) << c.operation;
    }
}

TEST(ZCStMemObj, DoublingFallsBackToExactGrowth) {
    ZCStMemObj memory = holding("0123456789", 10);
    {
        const quarvitest::FailingZTPtrs failing(21); // twice the need is refused, the need is not
        EXPECT_EQ(memory.AppendAndReserve("abcde", 5), 0);
        EXPECT_EQ(memory.GetAllocatedPtrSize(), 15u);
        EXPECT_NE(memory.InPlaceAppendAndReserve(5), nullptr);
        EXPECT_EQ(memory.GetAllocatedPtrSize(), 20u);
    }
    EXPECT_EQ(memory.GetPtrSize(), 20u);
    EXPECT_EQ(bytesOf(memory).substr(0, 15), "0123456789abcde");
}

TEST(ZCStMemObj, ConstructionWithoutMemoryGivesAnEmptyBuffer) {
    const ZCStMemObj source = holding("0123456789", 10);
    const quarvitest::FailingZTPtrs failing(5);
    const ZCStMemObj sized(size_type(8));
    const ZCStMemObj copied(source);
    const ZCStMemObj fromBytes("abcdef", 6);
    const ZCStConstMemObj constant(source);
    for (const ZCStConstMemObj* memory :
         {static_cast<const ZCStConstMemObj*>(&sized), static_cast<const ZCStConstMemObj*>(&copied),
          static_cast<const ZCStConstMemObj*>(&fromBytes), &constant}) {
        EXPECT_EQ(memory->GetPtr(), nullptr);
        EXPECT_EQ(memory->GetPtrSize(), 0u);
        EXPECT_TRUE(memory->Empty());
    }
    EXPECT_EQ(copied.GetAllocatedPtrSize(), 0u);
}
