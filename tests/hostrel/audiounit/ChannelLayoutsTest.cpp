/*
 * Checks the channel layout functions against fixed tables: the channel count behind a layout tag
 * or stem format code, the channel order it stands for, the layouts offered and chosen for a
 * channel count, and the map from host channels to stem channels. The later tables build on the
 * earlier ones, because a bus map follows from the order of the default layout and that of the
 * stem format. Results come back through reference parameters beside a status, so several tests
 * preset them with odd values to tell a written result from an untouched one.
 */
#include "hostrel/audiounit/ChannelLayouts.h"

#include <gtest/gtest.h>

namespace qr = qrQuarviV12_6_0_140;
namespace T = qr::ChannelLayoutTags;

namespace {

using qr::ChannelMap;
using qr::ChannelOrder;

// L is the channel type of value 0, so an entry that was only value-initialised also reads as L.
// The runs of L in the tables below are such entries, not real orders.
constexpr auto L = qr::kChannelL, R = qr::kChannelR, Ls = qr::kChannelLs, Rs = qr::kChannelRs, C = qr::kChannelC,
               LFE = qr::kChannelLFE, Cs = qr::kChannelCs, CL = qr::kChannelCL, CR = qr::kChannelCR,
               RLs = qr::kChannelRLs, RRs = qr::kChannelRRs;

TEST(ChannelLayoutsTest, TagsCarryTheirChannelCountAndChannelsTheirNames) {
    // A tag holds its channel count in the low 16 bits: 100 * 65536 + 1 is 6553601, and 101 *
    // 65536 + 2 is 6619138.
    EXPECT_EQ(T::kMono, 6553601u);
    EXPECT_EQ(T::kStereo, 6619138u);
    uint32_t count = 0;
    EXPECT_EQ(qr::NumChannelsForAudioChannelLayout(T::kShellTwelve, count), 0);
    EXPECT_EQ(count, 12u);
    const char* const names[] = {"L", "R", "Ls", "Rs", "C", "LFE", "Cs", "RLs", "RRs", "CL", "CR"};
    for (int32_t i = 0; i <= 10; ++i) EXPECT_EQ(qr::ChannelName(static_cast<qr::CZSChannelType>(i)), names[i]);
    // The names cover the values 0 to 10; one step outside at either end gives an empty name, not
    // an error.
    EXPECT_EQ(qr::ChannelName(static_cast<qr::CZSChannelType>(11)), "");
    EXPECT_EQ(qr::ChannelName(static_cast<qr::CZSChannelType>(-1)), "");
}

TEST(ChannelLayoutsTest, HostOrdersByTag) {
    struct Case {
        qr::AudioChannelLayoutTag tag;
        ChannelOrder order;
    };
    const Case cases[] = {
        {T::kMono, {L}},
        {T::kBinaural, {L, R}},
        {T::kMPEG_3_0_B, {C, L, R}},
        {T::kMPEG_5_0_B, {L, R, Ls, Rs, C}},
        {T::kMPEG_5_1_D, {C, L, R, Ls, Rs, LFE}},
        {T::kMPEG_6_1_A, {L, R, C, LFE, Ls, Rs, Cs}},
        {T::kMPEG_7_1_B, {C, CL, CR, L, R, Ls, Rs, LFE}},
        {T::kMPEG_7_1_C, {L, R, C, LFE, Ls, Rs, RLs, RRs}},
        {T::kITU_2_1, {L, R, Cs}},
        {T::kDVD_4, {L, R, LFE}},
        {T::kAAC_6_1, {C, L, R, Ls, Rs, Cs, LFE}},
        {T::kShellThreeWithLFE, {L, R, C, LFE}},
        {T::kShell7_1, {L, R, C, LFE, Ls, Rs, CL, CR}},
        {T::kShellTwelve, ChannelOrder(12, L)}, // no order: twelve new entries
    };
    for (const auto& c : cases) {
        // A fresh order for each tag, so that entries of the case before cannot make this one
        // pass.
        ChannelOrder order;
        EXPECT_EQ(qr::GetAUChannelOrder(order, c.tag), 0) << c.tag;
        EXPECT_EQ(order, c.order) << c.tag;
    }
    ChannelOrder unknown = {R};
    // An unknown tag still yields its count of 3, so the order grows from one entry to three
    // before the call fails with -9. A caller must go by the result, not by the size.
    EXPECT_EQ(qr::GetAUChannelOrder(unknown, qr::MakeChannelLayoutTag(999, 3)), -9);
    EXPECT_EQ(unknown, (ChannelOrder{R, L, L})); // resized, not written
}

TEST(ChannelLayoutsTest, StemFormatsAndTheirOrders) {
    struct Case {
        uint32_t code, channels;
        int32_t result;
        ChannelOrder order;
    };
    // A code can have a channel count and yet no order: 102, 116 and 129 give -9 with the order
    // sized to the count. Codes 99 and 130, outside the known range, have neither.
    const Case cases[] = {
        {100, 1, 0, {L}},
        {101, 2, 0, {L, R}},
        {102, 3, -9, {L, L, L}},
        {105, 5, 0, {L, C, R, Ls, Rs}},
        {106, 6, 0, {L, C, R, Ls, Rs, LFE}},
        {110, 8, 0, {L, R, C, LFE, Ls, Rs, CL, CR}},
        {116, 8, -9, ChannelOrder(8, L)},
        {121, 5, 0, {L, R, Ls, Rs, C}},
        {124, 8, 0, {L, CL, C, CR, R, Ls, Rs, LFE}},
        {129, 2, -9, {L, L}},
        {99, 0, -9, {}},
        {130, 0, -9, {}},
    };
    for (const auto& c : cases) {
        // The count is preset to 77 because an unknown code must set it to 0 as well as return -1.
        uint32_t channels = 77;
        EXPECT_EQ(qr::NumChannelsForStemFormat(c.code, channels), c.channels ? 0 : -1) << c.code;
        EXPECT_EQ(channels, c.channels) << c.code;
        ChannelOrder order;
        EXPECT_EQ(qr::GetStemChannelOrder(order, c.code), c.result) << c.code;
        EXPECT_EQ(order, c.order) << c.code;
    }
}

TEST(ChannelLayoutsTest, SupportedAndDefaultLayoutsPerChannelCount) {
    struct Case {
        uint32_t channels;
        std::vector<qr::AudioChannelLayoutTag> supported;
        int32_t defaultResult;
        qr::AudioChannelLayoutTag defaultTag;
        int32_t stemResult;
        uint32_t stem;
    };
    // For 3 to 8 channels the stem call returns -1 and still writes a format, while for 0, 9 and
    // 12 it leaves the preset value. Twelve channels have a default layout but no supported ones.
    const Case cases[] = {
        {1, {T::kMono}, 0, T::kMono, 0, 100},
        {2, {T::kStereo, T::kStereoHeadphones, T::kBinaural}, 0, T::kStereo, 0, 101},
        {3, {T::kMPEG_3_0_A, T::kMPEG_3_0_B}, 0, T::kShellThreeWithLFE, -1, 102},
        {4, {T::kQuadraphonic}, 0, T::kShellQuad, -1, 103},
        {5, {T::kMPEG_5_0_A, T::kMPEG_5_0_B, T::kMPEG_5_0_C, T::kMPEG_5_0_D}, 0, T::kMPEG_5_0_B, -1, 111},
        {6, {T::kMPEG_5_1_A, T::kMPEG_5_1_B, T::kMPEG_5_1_C, T::kMPEG_5_1_D}, 0, T::kShell5_1, -1, 112},
        {7, {T::kMPEG_6_1_A, T::kAAC_6_1}, 0, T::kShell6_1, -1, 114},
        {8, {T::kMPEG_7_1_A}, 0, T::kShell7_1, -1, 116},
        {0, {}, -1, 0xBEEF, -1, 0xBEEF},
        {9, {}, -1, 0xBEEF, -1, 0xBEEF},
        {12, {}, 0, T::kShellTwelve, -1, 0xBEEF},
    };
    for (const auto& c : cases) {
        qr::AudioChannelLayoutTag tags[4] = {};
        // The count must be written on failure too: the range compared below is built from it and
        // has to come out empty.
        uint32_t count = 99;
        EXPECT_EQ(qr::SupportedAUChannelLayouts(c.channels, count, tags), c.supported.empty() ? -1 : 0);
        EXPECT_EQ(std::vector<qr::AudioChannelLayoutTag>(tags, tags + count), c.supported) << c.channels;
        qr::AudioChannelLayoutTag tag = 0xBEEF;
        EXPECT_EQ(qr::DefaultChannelLayoutForNumChannels(c.channels, tag), c.defaultResult) << c.channels;
        EXPECT_EQ(tag, c.defaultTag) << c.channels;
        uint32_t stem = 0xBEEF;
        EXPECT_EQ(qr::DefaultStemFormatForNumChannels(c.channels, stem), c.stemResult) << c.channels;
        EXPECT_EQ(stem, c.stem) << c.channels;
    }
}

TEST(ChannelLayoutsTest, ChannelMapOfABusPlacesEveryHostChannel) {
    struct Case {
        uint32_t channels, stem;
        ChannelMap map;
    };
    // The index is the host channel and the value its place in the stem order. For 8 channels on
    // 124, the host's second channel R stands fifth in L CL C CR R Ls Rs LFE, so entry 1 is 4.
    const Case cases[] = {
        {1, 100, {0}},
        {2, 101, {0, 1}},
        {5, 105, {0, 2, 3, 4, 1}},    // L R Ls Rs C onto L C R Ls Rs
        {6, 106, {0, 2, 1, 5, 3, 4}}, // L R C LFE Ls Rs onto L C R Ls Rs LFE
        {6, 123, {0, 1, 2, 3, 4, 5}},
        {8, 124, {0, 4, 2, 7, 5, 6, 1, 3}},
        {6, 107, {0, -1, -1, -1, -1, -1}}, // no stem order: only the L channel finds a place
        {3, 102, {}},                       // default layout of 3 has 4 channels: no map
        {2, 100, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(qr::ChannelMapForBus(c.channels, c.stem), c.map) << c.channels << " " << c.stem;

    ChannelMap kept = {7, 7};
    // Orders of different length are refused and the map passed in keeps its contents.
    EXPECT_EQ(qr::CombineChannelOrders({L, R}, {L}, kept), -1);
    EXPECT_EQ(kept, (ChannelMap{7, 7}));
    // Both L entries of the first order find the L at index 1 of the second, so a repeated channel
    // shares one place and index 2 stays unused.
    EXPECT_EQ(qr::CombineChannelOrders({L, L, R}, {R, L, L}, kept), 0);
    EXPECT_EQ(kept, (ChannelMap{1, 1, 0})); // the first match
}

} // namespace
