/*
 * Works out how the channels of a host bus line up with those of a stem. Tables list the speaker
 * at each position for a host layout tag or a stem format code; the order lookups copy a row out,
 * and CombineChannelOrders finds each host speaker in the stem's row. ChannelMapForBus runs the
 * whole chain from a channel count and a stem code. Results are 0 for success and negative
 * otherwise, with the answer itself in a reference argument.
 */
#include "hostrel/audiounit/ChannelLayouts.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace qrQuarviV12_6_0_140 {

namespace {

// The answer of the order lookups when there is no row for a tag, or no order for a stem code.
constexpr int32_t kUnknownOrder = -9;
constexpr uint32_t kFirstStemFormat = 100;
constexpr uint32_t kLastStemFormat = 129;

struct LayoutOrder {
    AudioChannelLayoutTag tag;
    std::initializer_list<CZSChannelType> order;
};

constexpr CZSChannelType L = kChannelL, R = kChannelR, Ls = kChannelLs, Rs = kChannelRs, C = kChannelC,
                         LFE = kChannelLFE, Cs = kChannelCs, RLs = kChannelRLs, RRs = kChannelRRs, CL = kChannelCL,
                         CR = kChannelCR;

namespace T = ChannelLayoutTags;

// Each row names the speaker at host channel 0, 1, 2 and so on: {C, L, R} puts C on channel 0 and
// L on channel 1.
const LayoutOrder kHostOrders[] = {
    {T::kMono, {L}},
    {T::kStereo, {L, R}},
    {T::kStereoHeadphones, {L, R}},
    {T::kBinaural, {L, R}},
    {T::kQuadraphonic, {L, R, Ls, Rs}},
    {T::kMPEG_3_0_A, {L, R, C}},
    {T::kMPEG_3_0_B, {C, L, R}},
    {T::kMPEG_5_0_A, {L, R, C, Ls, Rs}},
    {T::kMPEG_5_0_B, {L, R, Ls, Rs, C}},
    {T::kMPEG_5_0_C, {L, C, R, Ls, Rs}},
    {T::kMPEG_5_0_D, {C, L, R, Ls, Rs}},
    {T::kMPEG_5_1_A, {L, R, C, LFE, Ls, Rs}},
    {T::kMPEG_5_1_B, {L, R, Ls, Rs, C, LFE}},
    {T::kMPEG_5_1_C, {L, C, R, Ls, Rs, LFE}},
    {T::kMPEG_5_1_D, {C, L, R, Ls, Rs, LFE}},
    {T::kMPEG_6_1_A, {L, R, C, LFE, Ls, Rs, Cs}},
    {T::kMPEG_7_1_A, {L, R, C, LFE, Ls, Rs, CL, CR}},
    {T::kMPEG_7_1_B, {C, CL, CR, L, R, Ls, Rs, LFE}},
    {T::kMPEG_7_1_C, {L, R, C, LFE, Ls, Rs, RLs, RRs}},
    {T::kITU_2_1, {L, R, Cs}},
    {T::kITU_2_2, {L, R, Ls, Rs}},
    {T::kDVD_4, {L, R, LFE}},
    {T::kAAC_6_1, {C, L, R, Ls, Rs, Cs, LFE}},
    {T::kShellQuad, {L, R, Ls, Rs}},
    {T::kShellThreeWithLFE, {L, R, C, LFE}},
    {T::kShell5_1, {L, R, C, LFE, Ls, Rs}},
    {T::kShell6_1, {L, R, C, LFE, Ls, Rs, Cs}},
    {T::kShell7_1, {L, R, C, LFE, Ls, Rs, CL, CR}},
    {T::kShellTwelve, {}}, // no order
};

// The count stands apart from the order because a format without an order still has one: code 102
// has three channels and an empty list.
struct StemFormat {
    uint32_t channels;
    std::initializer_list<CZSChannelType> order; // empty: no order
};

// Codes 100 to 129.
const StemFormat kStemFormats[] = {
    {1, {L}},
    {2, {L, R}},
    {3, {}},
    {4, {L, R, Ls, Rs}},
    {4, {}},
    {5, {L, C, R, Ls, Rs}},
    {6, {L, C, R, Ls, Rs, LFE}},
    {6, {}},
    {7, {}},
    {7, {}},
    {8, {L, R, C, LFE, Ls, Rs, CL, CR}},
    {5, {L, R, C, Ls, Rs}},
    {6, {L, R, C, Ls, Rs, LFE}},
    {6, {}},
    {7, {}},
    {7, {}},
    {8, {}},
    {6, {}},
    {7, {}},
    {7, {}},
    {8, {}},
    {5, {L, R, Ls, Rs, C}},
    {6, {L, R, Ls, Rs, C, LFE}},
    {6, {L, R, C, LFE, Ls, Rs}},
    {8, {L, CL, C, CR, R, Ls, Rs, LFE}},
    {4, {}},
    {5, {}},
    {5, {}},
    {3, {}},
    {2, {}},
};
// A code minus 100 is its row, so codes 100 to 129 need exactly 30 rows. The check catches a
// missing row but not two swapped ones.
static_assert(std::size(kStemFormats) == kLastStemFormat - kFirstStemFormat + 1);

// Indexed by the numeric value of CZSChannelType, so the names must stay in the order of those
// values.
const char* const kChannelNames[] = {"L", "R", "Ls", "Rs", "C", "LFE", "Cs", "RLs", "RRs", "CL", "CR"};

// Never changes the size of order: surplus speakers are dropped, and a shorter row leaves the
// remaining entries as they were.
void WriteOrder(ChannelOrder& order, std::initializer_list<CZSChannelType> source) {
    std::copy_n(source.begin(), std::min(source.size(), order.size()), order.begin());
}

} // namespace

std::string ChannelName(CZSChannelType type) {
    // As an unsigned number a negative value becomes very large, so one comparison covers both
    // ends.
    const auto index = static_cast<uint32_t>(type);
    return index < std::size(kChannelNames) ? kChannelNames[index] : "";
}

int32_t NumChannelsForAudioChannelLayout(AudioChannelLayoutTag tag, uint32_t& count) {
    // A Core Audio layout tag carries its channel count in the low 16 bits; the stereo tag, (101
    // << 16) | 2, gives 2. The tag is not looked up, so an unknown one is not refused.
    count = tag & 0xFFFFu;
    return 0;
}

int32_t NumChannelsForStemFormat(uint32_t code, uint32_t& count) {
    if (code < kFirstStemFormat || code > kLastStemFormat) {
        // GetStemChannelOrder does not look at the result and takes this 0 as the sign of a bad
        // code.
        count = 0;
        return -1;
    }
    count = kStemFormats[code - kFirstStemFormat].channels;
    return 0;
}

// The caller's tags array needs room for four entries, the longest list, since count is only
// written and never read as a limit. On failure tags is left untouched.
int32_t SupportedAUChannelLayouts(uint32_t channels, uint32_t& count, AudioChannelLayoutTag* tags) {
    static const std::array<std::initializer_list<AudioChannelLayoutTag>, 8> kSupported = {{
        {T::kMono},
        {T::kStereo, T::kStereoHeadphones, T::kBinaural},
        {T::kMPEG_3_0_A, T::kMPEG_3_0_B},
        {T::kQuadraphonic},
        {T::kMPEG_5_0_A, T::kMPEG_5_0_B, T::kMPEG_5_0_C, T::kMPEG_5_0_D},
        {T::kMPEG_5_1_A, T::kMPEG_5_1_B, T::kMPEG_5_1_C, T::kMPEG_5_1_D},
        {T::kMPEG_6_1_A, T::kAAC_6_1},
        {T::kMPEG_7_1_A},
    }};
    if (channels < 1 || channels > kSupported.size()) {
        count = 0;
        return -1;
    }
    const auto& list = kSupported[channels - 1];
    std::copy(list.begin(), list.end(), tags);
    count = static_cast<uint32_t>(list.size());
    return 0;
}

// tag is written only on success, so the caller's value survives a failure. Counts 1 to 8 come
// from the table and 12 is handled apart; 9 to 11 have no default.
int32_t DefaultChannelLayoutForNumChannels(uint32_t channels, AudioChannelLayoutTag& tag) {
    static const AudioChannelLayoutTag kDefaults[] = {T::kMono,       T::kStereo,   T::kShellThreeWithLFE,
                                                      T::kShellQuad,  T::kMPEG_5_0_B, T::kShell5_1,
                                                      T::kShell6_1,   T::kShell7_1};
    if (channels == 12) {
        tag = T::kShellTwelve;
        return 0;
    }
    if (channels < 1 || channels > std::size(kDefaults)) return -1;
    tag = kDefaults[channels - 1];
    return 0;
}

// For 3 to 8 channels the code is written although the answer is -1: six channels give code 112
// and -1. Outside 1 to 8 the code is left alone.
int32_t DefaultStemFormatForNumChannels(uint32_t channels, uint32_t& code) {
    static const uint32_t kDefaults[] = {100, 101, 102, 103, 111, 112, 114, 116};
    if (channels < 1 || channels > std::size(kDefaults)) return -1;
    code = kDefaults[channels - 1];
    return channels <= 2 ? 0 : -1;
}

int32_t GetAUChannelOrder(ChannelOrder& order, AudioChannelLayoutTag tag) {
    uint32_t channels = 0;
    NumChannelsForAudioChannelLayout(tag, channels);
    // Sized before the search, so order has the tag's channel count even when the tag is unknown.
    // Entries added here start as kChannelL.
    order.resize(channels, kChannelL);
    const auto found = std::find_if(std::begin(kHostOrders), std::end(kHostOrders),
                                    [tag](const LayoutOrder& entry) { return entry.tag == tag; });
    if (found == std::end(kHostOrders)) return kUnknownOrder;
    WriteOrder(order, found->order);
    return 0;
}

int32_t GetStemChannelOrder(ChannelOrder& order, uint32_t code) {
    uint32_t channels = 0;
    NumChannelsForStemFormat(code, channels);
    order.resize(channels, kChannelL);
    // The count is tested first because a bad code leaves it at 0, and code - 100 would then point
    // outside the table.
    if (channels == 0 || kStemFormats[code - kFirstStemFormat].order.size() == 0) return kUnknownOrder;
    WriteOrder(order, kStemFormats[code - kFirstStemFormat].order);
    return 0;
}

// map[i] is the stem channel with the speaker of host channel i, or -1 when the stem lacks it.
// Host {L, R, C, LFE, Ls, Rs} against stem code 106, {L, C, R, Ls, Rs, LFE}, gives {0, 2, 1, 5, 3,
// 4}. Orders of different length leave map unchanged.
int32_t CombineChannelOrders(const ChannelOrder& host, const ChannelOrder& stem, ChannelMap& map) {
    if (host.size() != stem.size()) return -1;
    map.assign(host.size(), -1);
    for (size_t i = 0; i < host.size(); ++i) {
        const auto found = std::find(stem.begin(), stem.end(), host[i]);
        if (found != stem.end()) map[i] = static_cast<int32_t>(found - stem.begin());
    }
    return 0;
}

// Does not test the results of the steps. A count without a default leaves tag at 0 and so an
// empty host order, and orders of different length leave the map empty: two channels with stem
// code 100 give no entries, with code 101 they give {0, 1}.
ChannelMap ChannelMapForBus(uint32_t channels, uint32_t stemFormat) {
    AudioChannelLayoutTag tag = 0;
    DefaultChannelLayoutForNumChannels(channels, tag);
    ChannelOrder hostOrder, stemOrder;
    GetAUChannelOrder(hostOrder, tag);
    GetStemChannelOrder(stemOrder, stemFormat);
    ChannelMap map;
    CombineChannelOrders(hostOrder, stemOrder, map);
    return map;
}

} // namespace qrQuarviV12_6_0_140
