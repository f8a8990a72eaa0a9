// Conversions between stem formats that hold the same channel set in another channel order.
#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "quarvilib/runtime/selectors/PluginInfoSelectors.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// One direction of a conversion. Entries of `channels` that a row leaves out are 0, which looks
// like a real target, so a lookup has to stop at the channel count of `from`. Channel 1 of 105
// goes to channel 4 of 121, because that row reads {0, 4, 1, 2, 3}.
struct StemMapping {
    int from;
    int to;
    std::array<int, 8> channels; // channel i of `from` goes to channels[i] of `to`
};

constexpr std::array<int, 8> kSameOrder{0, 1, 2, 3, 4, 5, 6, 7};

// Each row serves one direction only: 120 to 116 is listed but 116 to 120 is not, so the latter
// gives -1. This table and kConvertible are read by different functions, so a new pair has to be
// entered in both.
constexpr StemMapping kMappings[] = {
    {105, 111, {0, 2, 1, 3, 4}},          {111, 105, {0, 2, 1, 3, 4}},
    {105, 121, {0, 4, 1, 2, 3}},          {121, 105, {0, 2, 3, 4, 1}},
    {111, 121, {0, 1, 4, 2, 3}},          {121, 111, {0, 1, 3, 4, 2}},
    {106, 112, {0, 2, 1, 3, 4, 5}},       {112, 106, {0, 2, 1, 3, 4, 5}},
    {106, 122, {0, 4, 1, 2, 3, 5}},       {122, 106, {0, 2, 3, 4, 1, 5}},
    {106, 123, {0, 2, 1, 4, 5, 3}},       {123, 106, {0, 2, 1, 5, 3, 4}},
    {112, 122, {0, 1, 4, 2, 3, 5}},       {122, 112, {0, 1, 3, 4, 2, 5}},
    {112, 123, {0, 1, 2, 4, 5, 3}},       {123, 112, {0, 1, 2, 5, 3, 4}},
    {122, 123, {0, 1, 4, 5, 2, 3}},       {123, 122, {0, 1, 4, 5, 2, 3}},
    {107, 117, kSameOrder},               {117, 107, kSameOrder},
    {108, 118, kSameOrder},               {118, 108, kSameOrder},
    {115, 119, kSameOrder},               {119, 115, kSameOrder},
    {110, 116, {0, 5, 2, 6, 1, 3, 4, 7}}, {116, 110, {0, 4, 2, 5, 6, 1, 3, 7}},
    {110, 132, {0, 6, 2, 7, 1, 4, 5, 3}}, {132, 110, {0, 4, 2, 7, 5, 6, 1, 3}},
    {110, 124, {0, 2, 1, 4, 5, 6, 7, 3}}, {124, 110, {0, 4, 2, 7, 5, 6, 1, 3}},
    {124, 116, {0, 1, 2, 7, 3, 4, 5, 6}}, {120, 116, kSameOrder},
};

// Convertible pairs, in both directions; some have no channel mapping (ConvertInternalStem: -1).
constexpr std::pair<int, int> kConvertible[] = {
    {105, 111}, {105, 121}, {111, 121}, {106, 112}, {106, 122}, {106, 123}, {112, 122}, {112, 123}, {122, 123},
    {107, 117}, {108, 118}, {115, 119}, {110, 116}, {110, 124}, {110, 132}, {116, 120}, {116, 124}, {120, 124}};

/** Channels of the formats from 100 to 129, and of 132; 0 for any other code. */
int channelCount(int format) {
    constexpr int kCounts[] = {1, 2, 3, 4, 4, 5, 6, 6, 7, 7, 8, 5, 6, 6, 7, 7, 8, 6, 7, 7, 8, 5, 6, 6, 8, 4, 5, 5, 3, 2};
    // 132 lies beyond the end of the table and is answered on its own; 110 reads kCounts[10],
    // which is 8.
    if (format == 132) return 8;
    return format >= 100 && format < 100 + int(std::size(kCounts)) ? kCounts[format - 100] : 0;
}

} // namespace

// Equal codes are accepted without a look at the table, even codes it does not know. Other pairs
// are stored once and compared both ways round.
bool QuarviCanConvertStem(int from, int to) {
    if (from == to) return true;
    return std::any_of(std::begin(kConvertible), std::end(kConvertible), [&](const std::pair<int, int>& pair) {
        return (pair.first == from && pair.second == to) || (pair.first == to && pair.second == from);
    });
}

int ConvertInternalStem(int from, int to, int channel) {
    // The same format hands the channel back before the range check, so even a negative channel
    // comes back unchanged.
    if (from == to) return channel;
    // An unknown `from` counts 0 channels, so every channel is refused. Without this bound,
    // channel 5 of 105 would read a filler entry and land on channel 0.
    if (channel < 0 || channel >= channelCount(from)) return -1;
    for (const StemMapping& mapping : kMappings)
        if (mapping.from == from && mapping.to == to) return mapping.channels[std::size_t(channel)];
    return -1;
}

} // namespace qrQuarviV12_6_0_140
