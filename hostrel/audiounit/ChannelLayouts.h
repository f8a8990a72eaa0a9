#pragma once
// Channel layouts of the host (layout tags: index in the high 16 bits, channel count in the low
// 16) and stem formats of the plug-ins (channel-set codes 100 to 129), both mapped onto one set of
// channel types, and the channel map that places every host channel where the plug-in expects it.
// Free functions without state; results go into caller-owned arrays.
// Any thread: nothing here holds state or allocates; the busses map their channels on the main
// thread.

#include <cstdint>
#include <string>
#include <vector>

#include "hostrel/host/HostrelExport.h"

namespace qrQuarviV12_6_0_140 {

enum CZSChannelType : int32_t {
    kChannelL = 0,
    kChannelR = 1,
    kChannelLs = 2,
    kChannelRs = 3,
    kChannelC = 4,
    kChannelLFE = 5,
    kChannelCs = 6,
    kChannelRLs = 7,
    kChannelRRs = 8,
    kChannelCL = 9,
    kChannelCR = 10,
};

using AudioChannelLayoutTag = uint32_t;
using ChannelOrder = std::vector<CZSChannelType>;
/** Per host channel, its position in the plug-in's order, or -1. */
using ChannelMap = std::vector<int32_t>;

constexpr AudioChannelLayoutTag MakeChannelLayoutTag(uint32_t index, uint32_t channels) {
    return (index << 16) | channels;
}

namespace ChannelLayoutTags {
constexpr AudioChannelLayoutTag kMono = MakeChannelLayoutTag(100, 1);
constexpr AudioChannelLayoutTag kStereo = MakeChannelLayoutTag(101, 2);
constexpr AudioChannelLayoutTag kStereoHeadphones = MakeChannelLayoutTag(102, 2);
constexpr AudioChannelLayoutTag kBinaural = MakeChannelLayoutTag(106, 2);
constexpr AudioChannelLayoutTag kQuadraphonic = MakeChannelLayoutTag(108, 4);
constexpr AudioChannelLayoutTag kMPEG_3_0_A = MakeChannelLayoutTag(113, 3);
constexpr AudioChannelLayoutTag kMPEG_3_0_B = MakeChannelLayoutTag(114, 3);
constexpr AudioChannelLayoutTag kMPEG_5_0_A = MakeChannelLayoutTag(117, 5);
constexpr AudioChannelLayoutTag kMPEG_5_0_B = MakeChannelLayoutTag(118, 5);
constexpr AudioChannelLayoutTag kMPEG_5_0_C = MakeChannelLayoutTag(119, 5);
constexpr AudioChannelLayoutTag kMPEG_5_0_D = MakeChannelLayoutTag(120, 5);
constexpr AudioChannelLayoutTag kMPEG_5_1_A = MakeChannelLayoutTag(121, 6);
constexpr AudioChannelLayoutTag kMPEG_5_1_B = MakeChannelLayoutTag(122, 6);
constexpr AudioChannelLayoutTag kMPEG_5_1_C = MakeChannelLayoutTag(123, 6);
constexpr AudioChannelLayoutTag kMPEG_5_1_D = MakeChannelLayoutTag(124, 6);
constexpr AudioChannelLayoutTag kMPEG_6_1_A = MakeChannelLayoutTag(125, 7);
constexpr AudioChannelLayoutTag kMPEG_7_1_A = MakeChannelLayoutTag(126, 8);
constexpr AudioChannelLayoutTag kMPEG_7_1_B = MakeChannelLayoutTag(127, 8);
constexpr AudioChannelLayoutTag kMPEG_7_1_C = MakeChannelLayoutTag(128, 8);
constexpr AudioChannelLayoutTag kITU_2_1 = MakeChannelLayoutTag(131, 3);
constexpr AudioChannelLayoutTag kITU_2_2 = MakeChannelLayoutTag(132, 4);
constexpr AudioChannelLayoutTag kDVD_4 = MakeChannelLayoutTag(133, 3);
constexpr AudioChannelLayoutTag kAAC_6_1 = MakeChannelLayoutTag(142, 7);
// The shell's own tags; their index is not a platform layout.
constexpr AudioChannelLayoutTag kShellQuad = MakeChannelLayoutTag(20, 4);
constexpr AudioChannelLayoutTag kShellThreeWithLFE = MakeChannelLayoutTag(21, 4);
constexpr AudioChannelLayoutTag kShell5_1 = MakeChannelLayoutTag(22, 6);
constexpr AudioChannelLayoutTag kShell6_1 = MakeChannelLayoutTag(23, 7);
constexpr AudioChannelLayoutTag kShell7_1 = MakeChannelLayoutTag(24, 8);
constexpr AudioChannelLayoutTag kShellTwelve = MakeChannelLayoutTag(25, 12);
} // namespace ChannelLayoutTags

/** The short name ("L", "LFE", ...); empty above 10. */
HOSTREL_API std::string ChannelName(CZSChannelType type);

/** count = the tag's low 16 bits; 0. */
HOSTREL_API int32_t NumChannelsForAudioChannelLayout(AudioChannelLayoutTag tag, uint32_t& count);
/** 0, or -1 with count 0 for codes outside 100 to 129. */
HOSTREL_API int32_t NumChannelsForStemFormat(uint32_t code, uint32_t& count);
/** The host layouts offered for a channel count into tags[0..3]; -1 with count 0 outside 1 to 8. */
HOSTREL_API int32_t SupportedAUChannelLayouts(uint32_t channels, uint32_t& count, AudioChannelLayoutTag* tags);
/** 0, or -1 with the tag untouched for counts other than 1 to 8 and 12. */
HOSTREL_API int32_t DefaultChannelLayoutForNumChannels(uint32_t channels, AudioChannelLayoutTag& tag);
/** Sets the code for 1 to 8 channels: 0 for 1 and 2, -1 (a suggestion only) for 3 to 8; other
    counts -1 with nothing set. */
HOSTREL_API int32_t DefaultStemFormatForNumChannels(uint32_t channels, uint32_t& code);

/** The order resized to the tag's channel count, then the tag's order; -9 for an unknown tag. */
HOSTREL_API int32_t GetAUChannelOrder(ChannelOrder& order, AudioChannelLayoutTag tag);
/** The order resized to the code's channel count (all L), then the code's order; -9 for a code
    without an order. */
HOSTREL_API int32_t GetStemChannelOrder(ChannelOrder& order, uint32_t code);
/** map[i] = the first position of host[i] in the stem order, or -1; -1 with the map untouched
    when the orders differ in length. */
HOSTREL_API int32_t CombineChannelOrders(const ChannelOrder& host, const ChannelOrder& stem, ChannelMap& map);

/** The map of a bus: the default layout of its channel count against its stem format's order.
    The steps' codes are not examined. */
HOSTREL_API ChannelMap ChannelMapForBus(uint32_t channels, uint32_t stemFormat);

} // namespace qrQuarviV12_6_0_140
