/*
 * Builds the suffix in a local string, starting with a space, and appends it to the name in one
 * step. The room left in the name picks long or short words, first for the inputs and then, with
 * what remains, for the outputs. A shortened input word opens a bracket that is closed after the
 * output word, so one input and two outputs give " Mono/Stereo" with ample room and " [M/S]" with
 * 7 characters of room.
 */
#include "quarvilib/runtime/shell/AddMonoStereoToPluginName.h"

#include <cstring>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr long kMinimumRoom = 3;
constexpr long kRoomForMono = 8;
constexpr long kRoomForStereo = 10;
constexpr long kLeftForMono = 4;
constexpr long kLeftForStereo = 6;

/** The words shared by inputs and outputs; null for 1 and 2, whose forms depend on room. */
const char* LayoutWord(unsigned channels) {
    switch (channels) {
    case 4: return "Quad";
    case 5: return "5.0";
    case 6: return "5.1";
    case 7: return "7.0";
    case 8: return "7.1";
    default: return "?";
    }
}

/** Appends the input word; true when it opened a bracket. */
bool AppendInputWord(ZCFixedStringBase& suffix, unsigned inputs, long room) {
    // Without inputs the suffix is the output word alone, with no slash or bracket.
    if (inputs == 0) return false;
    if (inputs == 1) {
        suffix << (room < kRoomForMono ? "[M" : "Mono");
        return room < kRoomForMono;
    }
    if (inputs == 2) {
        suffix << (room < kRoomForStereo ? "[S" : "Stereo");
        return room < kRoomForStereo;
    }
    suffix << LayoutWord(inputs);
    return false;
}

void AppendOutputWord(ZCFixedStringBase& suffix, unsigned outputs, long left) {
    if (outputs == 1)
        suffix << (left >= kLeftForMono ? "Mono" : "M");
    else if (outputs == 2)
        suffix << (left >= kLeftForStereo ? "Stereo" : "S");
    else
        suffix << LayoutWord(outputs);
}

// The strict size test keeps the start of the comparison inside the name; a name that is nothing
// but the suffix does not count as ending with it.
bool EndsWith(const ZCFixedStringBase& name, const ZCFixedStringBase& suffix) {
    return name.size() > suffix.size() &&
           std::strcmp(name.c_str() + (name.size() - suffix.size()), suffix.c_str()) == 0;
}

} // namespace

void AddMonoStereoToPluginName(ZCFixedStringBase& name, unsigned inputs, unsigned outputs) {
    // Signed arithmetic lets a full name give a room of -1, which the next test rejects; an
    // unsigned difference would wrap to a huge value.
    const long free = long(name.capacity()) - long(name.size());
    const long room = free - 1;
    if (room < kMinimumRoom) return;
    ZCFixedString<63> suffix(" ");
    const bool bracket = AppendInputWord(suffix, inputs, room);
    // Equal counts are named once, as in " Stereo".
    if (outputs != inputs) {
        if (inputs != 0) suffix << '/';
        // The suffix is measured after the slash: with 10 characters free, " Mono/" leaves 4, so
        // two outputs become "S".
        AppendOutputWord(suffix, outputs, free - long(suffix.size()));
    }
    if (bracket) suffix << ']';
    if (EndsWith(name, suffix)) return;
    name << suffix;
}

} // namespace qrQuarviV12_6_0_140
