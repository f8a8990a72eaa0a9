/*
 * Checks the stored forms of phrases, user patterns and grooves, byte by byte. Helpers build or
 * write a stream, a test changes single fields at known offsets, and setData then has to accept,
 * clamp or refuse the result. A refused stream must leave the object as it was, which is why
 * objects are filled before a bad read. Offsets count from the start of the stream unless they are
 * named as header offsets, which begin 2 bytes later. The multi-byte values are copied in the byte
 * order of the machine running the test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "sonvar/voice/PhraseData.h"
#include "sonvar/voice/PhraseDataValues.h"

namespace {

using Sonvar::ArpeggioData;
using Sonvar::PhraseEvent;
using Sonvar::PhraseHeader;
using Sonvar::UserStep;
using Sonvar::UsrArpData;
using Sonvar::UsrQuanData;

// getDataSize has to be asked first, because getData writes into a buffer that the caller has
// already sized.
std::vector<uint8_t> bytesOf(const ArpeggioData& data) {
    std::vector<uint8_t> bytes(size_t(data.getDataSize()));
    data.getData(bytes.data());
    return bytes;
}

// Copies through memcpy because many of these offsets, such as 322, are not aligned for a 32-bit
// access.
void putInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

int32_t headerWord(const std::vector<uint8_t>& bytes, int32_t offset) {
    int32_t value;
    // The 2 skips the flag byte and the version byte in front of the header.
    std::memcpy(&value, bytes.data() + 2 + offset, 4);
    return value;
}

TEST(PhraseDataTest, AnEmptyPhraseIs326BytesWithTheResetHeader) {
    ArpeggioData data;
    const std::vector<uint8_t> bytes = bytesOf(data);
    // The size is made of 2 leading bytes, a header of 320 and the 4-byte event count at 322.
    // Events follow from byte 326.
    ASSERT_EQ(bytes.size(), 326u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    struct Field {
        int32_t offset;
        int32_t value;
    };
    const Field fields[] = {{0, 0},   {40, 1},  {44, 1},  {48, 1},    {52, 120}, {56, 4},  {60, 4},  {64, 0},
                            {68, 1},  {72, 1},  {76, 48}, {80, 0},    {84, 0},   {92, 48}, {96, 2},  {100, 1},
                            {108, 1}, {112, 1}, {124, 2}, {136, 4},   {148, 8},  {152, 65535}, {156, 60},
                            {160, 1}, {164, 4}, {168, 4}, {220, 4},   {224, 4},  {228, 0},  {292, 48}, {296, 1},
                            {300, 0}, {304, 1}, {308, 2}, {312, 0},   {316, 0}};
    for (const Field& f : fields) EXPECT_EQ(headerWord(bytes, f.offset), f.value) << "offset " << f.offset;
    // Starts at -1 so that the 0 checked below must have come from the stream.
    int32_t count = -1;
    std::memcpy(&count, bytes.data() + 322, 4);
    EXPECT_EQ(count, 0);
}

TEST(PhraseDataTest, PhraseEventsRoundTripAndAShortBufferKeepsTheWholeEvents) {
    ArpeggioData data;
    PhraseEvent event;
    event.start = 240;
    event.data1 = 60;
    event.data2 = 100;
    event.end = 359;
    data.phrase().appendEvent(event);
    event.start = 480;
    data.phrase().appendEvent(event);
    std::vector<uint8_t> bytes = bytesOf(data);
    // Two events of 20 bytes each follow the 326 bytes of an empty phrase.
    ASSERT_EQ(bytes.size(), 366u);
    ArpeggioData read;
    ASSERT_TRUE(read.setData(bytes.data(), int32_t(bytes.size())));
    ASSERT_EQ(read.phrase().eventCount(), 2);
    EXPECT_EQ(read.phrase().eventAt(1).start, 480);
    EXPECT_EQ(read.phrase().eventAt(0).end, 359);
    // A count that promises more than the bytes hold: only whole events are taken.
    ASSERT_TRUE(read.setData(bytes.data(), int32_t(bytes.size()) - 5));
    // Without the last 5 bytes, 35 are left for events. One event of 20 fits, and the partial
    // second one is dropped although the count still says 2.
    EXPECT_EQ(read.phrase().eventCount(), 1);
    // The byte-order flag reverses the count only.
    putInt32(bytes, 322, int32_t(0x02000000));
    // Byte 0 set to 1 means that the count is stored in reversed order: 0x02000000 is read as 2.
    // The events behind it are still in the order in which they were written.
    bytes[0] = 1;
    ASSERT_TRUE(read.setData(bytes.data(), int32_t(bytes.size())));
    EXPECT_EQ(read.phrase().eventCount(), 2);
}

TEST(PhraseDataTest, RefusesPhrasesThePlayerCouldNotTime) {
    ArpeggioData data;
    const std::vector<uint8_t> good = bytesOf(data);
    struct Case {
        const char* what;
        int32_t offset; // in the stream
        int32_t value;
    };
    const Case cases[] = {
        {"negative count", 322, -1},   {"zero bars", 2 + 48, 0},         {"negative bars", 2 + 48, -2},
        {"numerator 0", 2 + 56, 0},    {"numerator 33", 2 + 56, 33},      {"denominator 0", 2 + 60, 0},
        {"denominator 3", 2 + 60, 3},  {"denominator 64", 2 + 60, 64},    {"negative denominator", 2 + 60, -4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        putInt32(bytes, size_t(c.offset), c.value);
        ArpeggioData read;
        // The stream holds no events, so an event added beforehand shows whether a refused read
        // has cleared or replaced anything.
        read.phrase().appendEvent(PhraseEvent{});
        EXPECT_FALSE(read.setData(bytes.data(), int32_t(bytes.size()))) << c.what;
        EXPECT_EQ(read.phrase().eventCount(), 1) << c.what << ": a refused stream changes nothing";
    }
    std::vector<uint8_t> bytes = good;
    // Byte 1 is the version, which is 1 for phrases.
    bytes[1] = 2;
    EXPECT_FALSE(ArpeggioData().setData(bytes.data(), int32_t(bytes.size())));
    // One byte less than an empty phrase. A short event list is tolerated, but an incomplete
    // header or count is not.
    EXPECT_FALSE(ArpeggioData().setData(good.data(), 325));
    // Denominators are powers of two up to 32, so both 3 and 64 are refused above.
    for (int32_t denominator : {1, 2, 4, 8, 16, 32}) {
        bytes = good;
        putInt32(bytes, 2 + 60, denominator);
        EXPECT_TRUE(ArpeggioData().setData(bytes.data(), int32_t(bytes.size()))) << denominator;
    }
}

TEST(PhraseDataTest, AConvertedUserPatternWrittenAsAPhraseKeepsTwentyBytesPerStep) {
    std::vector<UserStep> steps(3);
    steps[1].transpose = 5;
    steps[1].length = 0.5f;
    steps[2].legato = 1;
    steps[2].controller3 = 0.75f;
    // The unique_ptr owns the converted phrase. Its content is copied into data further down, so
    // the two do not share events.
    std::unique_ptr<Sonvar::PhrasorArpeggio> converted(Sonvar::convertUserPattern(steps));
    ASSERT_TRUE(converted->hasStepEvents());
    ASSERT_EQ(converted->eventCount(), 3);
    EXPECT_EQ(converted->stepAt(1).start, 120);
    // Steps lie 120 ticks apart, and keys count from 36, so a transpose of 5 gives 41.
    EXPECT_EQ(converted->stepAt(1).data1, 41);
    // Half a step is 60 ticks, and the end is the last tick inside the note: 120 + 60 - 1. The
    // full-length step after it ends at 240 + 120 - 1 = 359.
    EXPECT_EQ(converted->stepAt(1).end, 179);
    EXPECT_EQ(converted->stepAt(2).end, 359);
    EXPECT_EQ(converted->stepAt(2).legato, 1);
    EXPECT_FLOAT_EQ(converted->stepAt(2).controllers[2], 0.75f);
    EXPECT_EQ(converted->header().bars(), 1);
    EXPECT_EQ(converted->header().numerator(), 4);
    ArpeggioData data;
    static_cast<Sonvar::PhrasorArpeggio&>(data.phrase()) = *converted;
    const std::vector<uint8_t> bytes = bytesOf(data);
    // In memory a step event also carries legato and controllers, but the phrase stream has room
    // for the 20 bytes of a plain event. Reading it back gives ordinary events, so these extras do
    // not survive, while start, end and data bytes do.
    EXPECT_EQ(bytes.size(), 326u + 3 * 20);
    ArpeggioData read;
    ASSERT_TRUE(read.setData(bytes.data(), int32_t(bytes.size())));
    EXPECT_FALSE(read.phrase().hasStepEvents());
    ASSERT_EQ(read.phrase().eventCount(), 3);
    EXPECT_EQ(read.phrase().eventAt(1).data1, 41);
}

// Builds a pattern stream with an 8-byte header, version in byte 1 and count at byte 4, followed
// by equal steps. Within a step, the on byte is at 0, the velocity at 4 and the length at 8, and
// the other fields stay zero. The step size is passed separately from the version, so a test can
// make the two disagree.
std::vector<uint8_t> userPatternStream(int32_t version, int32_t count, int32_t stepBytes) {
    std::vector<uint8_t> bytes(8 + size_t(stepBytes) * size_t(count), 0);
    bytes[1] = uint8_t(version);
    putInt32(bytes, 4, count);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* step = bytes.data() + 8 + stepBytes * i;
        step[0] = 1;
        // Rising velocities tell the steps apart: step 2 has 92.
        const int32_t velocity = 90 + i;
        std::memcpy(step + 4, &velocity, 4);
        const float length = 1.0f;
        std::memcpy(step + 8, &length, 4);
    }
    return bytes;
}

TEST(PhraseDataTest, OlderUserPatternsKeepTheFieldsTheyDoNotStore) {
    struct Case {
        int32_t version;
        int32_t stepBytes;
        bool keepsLegato;
        bool keepsThirdController;
    };
    // Each version adds 4 bytes to a step: version 3 brings legato at byte 28, version 4 the third
    // controller at byte 32. A field that the version lacks keeps the value already in the object.
    const Case cases[] = {{2, 28, true, true}, {3, 32, false, true}, {4, 36, false, false}};
    for (const Case& c : cases) {
        UsrArpData data;
        // Five steps are prepared and three are read, so the list has to shrink while the
        // remaining steps keep their marks.
        data.steps().resize(5);
        for (UserStep& step : data.steps()) {
            step.legato = 1;
            step.controller3 = 0.5f;
        }
        const std::vector<uint8_t> bytes = userPatternStream(c.version, 3, c.stepBytes);
        ASSERT_TRUE(data.setData(bytes.data(), int32_t(bytes.size()))) << c.version;
        ASSERT_EQ(data.steps().size(), 3u);
        EXPECT_EQ(data.steps()[2].velocity, 92);
        EXPECT_EQ(data.steps()[0].legato, c.keepsLegato ? 1 : 0) << c.version;
        EXPECT_FLOAT_EQ(data.steps()[0].controller3, c.keepsThirdController ? 0.5f : 0.0f) << c.version;
    }
    const std::vector<uint8_t> v2 = userPatternStream(2, 3, 28);
    EXPECT_EQ(v2.size(), 92u);
}

TEST(PhraseDataTest, RefusesUserPatternsWithABadHeaderCountOrSize) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // For a user pattern byte 0 must be zero. Unlike in a phrase, a reversed byte order is not
    // accepted here.
    std::vector<uint8_t> flagged = userPatternStream(4, 2, 36);
    flagged[0] = 1;
    std::vector<uint8_t> negative = userPatternStream(4, 0, 36);
    putInt32(negative, 4, -1);
    std::vector<uint8_t> huge = userPatternStream(4, 0, 36);
    // At 36 bytes a step this count goes far beyond 32 bits, so the size check must not wrap
    // around to a small number that matches the stream.
    putInt32(huge, 4, 0x7FFFFFFF);
    const Case cases[] = {
        {"byte 0 set", flagged},
        {"version 1", userPatternStream(1, 2, 36)},
        {"version 5", userPatternStream(5, 2, 36)},
        {"negative count", negative},
        {"count whose size overflows 32 bits", huge},
        {"33 steps", userPatternStream(4, 33, 36)},
        {"one byte short", [] {
             std::vector<uint8_t> b = userPatternStream(4, 2, 36);
             b.pop_back();
             return b;
         }()},
        {"version 3 sized as 4", userPatternStream(3, 2, 36)},
    };
    for (const Case& c : cases) {
        // The object starts with 32 steps, a number that none of the refused streams declares, so
        // a partial read would show in the step count.
        UsrArpData data = UsrArpData::defaultPattern();
        EXPECT_FALSE(data.setData(c.bytes.data(), int32_t(c.bytes.size()))) << c.what;
        EXPECT_EQ(data.steps().size(), 32u) << c.what;
    }
    UsrArpData data;
    // The largest pattern that is accepted, next to the refused one with 33 steps. The size has to
    // fit exactly: version 3 with two steps needs 72 bytes and is refused when given 80.
    const std::vector<uint8_t> full = userPatternStream(4, 32, 36);
    EXPECT_TRUE(data.setData(full.data(), int32_t(full.size())));
}

TEST(PhraseDataTest, StoredStepFieldsAreClampedIntoTheirRanges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        size_t offset;
        uint32_t bits; // the stored 32 bits of the field
        UserStep expected;
    };
    const auto asBits = [](float f) { return std::bit_cast<uint32_t>(f); };
    // Starts from a default step with velocity 90, which is what the stream builder writes for
    // step 0, and changes the one field under test. All other fields are thereby checked to stay
    // unharmed.
    const auto with = [](auto change) {
        UserStep step;
        step.velocity = 90;
        change(step);
        return step;
    };
    // The ranges are velocity 0 to 127, length 0.01 to 32, transpose -36 to 36, controllers 0 to 1
    // and key selection 0 to 10. A value that is not a number cannot be clamped and becomes the
    // field's default, while a nonzero on or legato byte becomes 1.
    const Case cases[] = {
        {"velocity above 127", 4, 500u, with([](UserStep& s) { s.velocity = 127; })},
        {"negative velocity", 4, uint32_t(-3), with([](UserStep& s) { s.velocity = 0; })},
        {"length beyond int", 8, asBits(3e20f), with([](UserStep& s) { s.length = 32.0f; })},
        {"negative length", 8, asBits(-1e30f), with([](UserStep& s) { s.length = 0.01f; })},
        {"length not a number", 8, asBits(nan), with([](UserStep&) {})},
        {"transpose INT_MAX", 12, 0x7FFFFFFFu, with([](UserStep& s) { s.transpose = 36; })},
        {"transpose INT_MIN", 12, 0x80000000u, with([](UserStep& s) { s.transpose = -36; })},
        {"controller above 1", 16, asBits(64.0f), with([](UserStep& s) { s.controller1 = 1.0f; })},
        {"controller not a number", 20, asBits(nan), with([](UserStep&) {})},
        {"key selection 11", 24, 11u, with([](UserStep& s) { s.keySelection = 10; })},
        {"negative key selection", 24, uint32_t(-1), with([](UserStep& s) { s.keySelection = 0; })},
        {"legato byte 7", 28, 7u, with([](UserStep& s) { s.legato = 1; })},
        {"on byte 200", 0, 200u, with([](UserStep&) {})},
        {"third controller below 0", 32, asBits(-2.0f), with([](UserStep& s) { s.controller3 = 0.0f; })},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = userPatternStream(4, 1, 36);
        // Overwrites four bytes behind the 8-byte header. For the one-byte fields on and legato
        // this needs a little-endian machine, where the low byte of the value comes first.
        std::memcpy(bytes.data() + 8 + c.offset, &c.bits, 4);
        UsrArpData data;
        ASSERT_TRUE(data.setData(bytes.data(), int32_t(bytes.size()))) << c.what;
        const UserStep& step = data.steps()[0];
        EXPECT_EQ(step.on, c.expected.on) << c.what;
        EXPECT_EQ(step.velocity, c.expected.velocity) << c.what;
        EXPECT_FLOAT_EQ(step.length, c.expected.length) << c.what;
        EXPECT_EQ(step.transpose, c.expected.transpose) << c.what;
        EXPECT_FLOAT_EQ(step.controller1, c.expected.controller1) << c.what;
        EXPECT_FLOAT_EQ(step.controller2, c.expected.controller2) << c.what;
        EXPECT_FLOAT_EQ(step.controller3, c.expected.controller3) << c.what;
        EXPECT_EQ(step.keySelection, c.expected.keySelection) << c.what;
        EXPECT_EQ(step.legato, c.expected.legato) << c.what;
    }
}

TEST(PhraseDataTest, StoredPhraseFieldsThePlayerComputesWithAreClamped) {
    ArpeggioData data;
    PhraseEvent event;
    data.phrase().appendEvent(event);
    std::vector<uint8_t> bytes = bytesOf(data);
    struct Field {
        int32_t offset; // in the header
        int32_t stored;
        int32_t read;
    };
    // Out-of-range values are pulled to the nearest limit, for example 99 at offset 120 to 18.
    // Offset 52 is there as the opposite case: it comes back unchanged, so clamping must not
    // spread to the whole header.
    const Field fields[] = {{72, INT32_MIN, 1},  {76, INT32_MIN, 0},  {80, INT32_MAX, 128}, {84, INT32_MIN, 0},
                            {92, INT32_MAX, 127}, {108, -5, 1},       {120, 99, 18},        {52, INT32_MIN, INT32_MIN}};
    for (const Field& f : fields) putInt32(bytes, size_t(2 + f.offset), f.stored);
    // The data bytes sit at 7 and 8 within an event. Both values have the top bit set and must
    // become 127; masking that bit off would turn 0x80 into 0.
    bytes[326 + 7] = 0xFF; // data 1
    bytes[326 + 8] = 0x80; // data 2
    ArpeggioData read;
    ASSERT_TRUE(read.setData(bytes.data(), int32_t(bytes.size())));
    // The header is checked by writing the phrase out again, which shows the clamped values at the
    // same offsets at which the bad ones were stored.
    const std::vector<uint8_t> kept = bytesOf(read);
    for (const Field& f : fields) EXPECT_EQ(headerWord(kept, f.offset), f.read) << "offset " << f.offset;
    EXPECT_EQ(read.phrase().eventAt(0).data1, 127);
    EXPECT_EQ(read.phrase().eventAt(0).data2, 127);
}

TEST(PhraseDataTest, TheDefaultUserPatternIs32DefaultSteps) {
    const UsrArpData pattern = UsrArpData::defaultPattern();
    ASSERT_EQ(pattern.steps().size(), 32u);
    // An 8-byte header and 32 steps of 36 bytes, 1160 in all, which is the size of the version 4
    // layout.
    EXPECT_EQ(pattern.getDataSize(), 8 + 36 * 32);
    const UserStep& step = pattern.steps()[7];
    EXPECT_EQ(step.on, 1);
    EXPECT_EQ(step.velocity, 127);
    EXPECT_FLOAT_EQ(step.length, 1.0f);
    EXPECT_EQ(step.transpose, 0);
    EXPECT_EQ(step.keySelection, 0);
    EXPECT_EQ(step.legato, 0);
}

// Builds a groove stream: version in byte 1, resolution at 4, length at 8, count at 12, then one
// double per point from byte 16. The extra bytes go unannounced at the end, to make a stream that
// is too long.
std::vector<uint8_t> grooveStream(int32_t count, size_t extra = 0) {
    // A negative count must not enter the size, where the conversion to size_t would turn it into
    // a huge number.
    std::vector<uint8_t> bytes(16 + 8 * size_t(count > 0 ? count : 0) + extra, 0);
    bytes[1] = 1;
    putInt32(bytes, 4, 240);
    putInt32(bytes, 8, 960);
    putInt32(bytes, 12, count);
    for (int32_t i = 0; i < count; ++i) {
        const double point = 60.0 * i;
        std::memcpy(bytes.data() + 16 + 8 * i, &point, 8);
    }
    return bytes;
}

TEST(PhraseDataTest, TheGrooveNeedsItsExactSize) {
    UsrQuanData groove;
    const std::vector<uint8_t> good = grooveStream(3);
    ASSERT_TRUE(groove.setData(good.data(), int32_t(good.size())));
    EXPECT_EQ(groove.resolution(), 240);
    EXPECT_EQ(groove.length(), 960);
    ASSERT_EQ(groove.points().size(), 3u);
    EXPECT_DOUBLE_EQ(groove.points()[2], 120.0);
    std::vector<uint8_t> written(size_t(groove.getDataSize()));
    groove.getData(written.data());
    // Reading and writing again must give the same 40 bytes, 16 for the header and 3 points of 8.
    EXPECT_EQ(written, good);

    std::vector<uint8_t> negative = grooveStream(0);
    putInt32(negative, 12, -2);
    // A groove without points is exactly 16 bytes long, the same as the wrapped size. A check done
    // in 32 bits would therefore accept this stream and expect over 500 million points.
    std::vector<uint8_t> overflow = grooveStream(0);
    putInt32(overflow, 12, 0x20000000); // 16 + 8 x count wraps to 16 in 32 bits
    std::vector<uint8_t> badVersion = grooveStream(1);
    badVersion[1] = 2;
    const std::vector<uint8_t> longer = grooveStream(3, 1);
    std::vector<uint8_t> noResolution = grooveStream(1);
    putInt32(noResolution, 4, 0);
    std::vector<uint8_t> negativeLength = grooveStream(1);
    putInt32(negativeLength, 8, -960);
    // The size and the header are valid here, so the refusal has to come from looking at the point
    // itself.
    std::vector<uint8_t> infinitePoint = grooveStream(1);
    const double infinity = std::numeric_limits<double>::infinity();
    std::memcpy(infinitePoint.data() + 16, &infinity, 8);
    const std::vector<uint8_t>* refused[] = {&longer,       &negative,       &overflow,     &badVersion,
                                             &noResolution, &negativeLength, &infinitePoint};
    for (const std::vector<uint8_t>* bytes : refused) {
        // Each bad stream gets a new copy of the good groove, so one failed read cannot affect the
        // next check.
        UsrQuanData kept = groove;
        EXPECT_FALSE(kept.setData(bytes->data(), int32_t(bytes->size())));
        EXPECT_EQ(kept.points().size(), 3u);
    }
}

TEST(PhraseDataTest, ValuesAnnounceASuccessfulReadAndTypesHaveNoText) {
    // The value is reference counted: it is created with new and given up through release, not
    // with delete.
    auto* value = new Sonvar::UsrArpDataValue;
    const UsrArpData pattern = UsrArpData::defaultPattern();
    std::vector<uint8_t> bytes(size_t(pattern.getDataSize()));
    pattern.getData(bytes.data());
    EXPECT_TRUE(value->setData(bytes.data(), int32_t(bytes.size())));
    EXPECT_EQ(value->content().steps().size(), 32u);
    std::vector<uint8_t> bad = bytes;
    bad[0] = 3;
    EXPECT_FALSE(value->setData(bad.data(), int32_t(bad.size())));
    value->release();
    Sonvar::ParameterTypeArpeggioData arp;
    Sonvar::ParameterTypeUsrQuanData groove;
    // A type answers to its own name, and the groove type below also to that of its base class.
    EXPECT_TRUE(arp.isTypeOf("ParameterTypeArpeggioData"));
    EXPECT_TRUE(groove.isTypeOf("ParameterTypeData"));
    double normalized = 0.25;
    // Text cannot describe such data, so the conversion fails and leaves the caller's number as it
    // was.
    EXPECT_FALSE(arp.fromString(u"1", normalized));
    EXPECT_DOUBLE_EQ(normalized, 0.25);
    // createValue hands a reference to the caller, who has to release it.
    Brimvale::Binding::Value* made = groove.createValue();
    ASSERT_NE(made, nullptr);
    made->release();
}

} // namespace
