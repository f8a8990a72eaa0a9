// The phrase player's stored data: a loaded phrase, a user pattern and a groove, read from the
// input and played with a held chord. The first input byte picks the settings the notes are
// chosen by; the rest is the stream, handed to all three readers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sonvar/voice/PhrasorState.h"
#include "tests/sonvar/voice/PhrasorTesting.h"

namespace {

using Sonvar::PhrasorAlgo;
using Sonvar::PhrasorState;

constexpr int32_t kBlockSamples = 480;
constexpr int32_t kBlocks = 24;
constexpr int16_t kChord[] = {48, 52, 55, 59};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t settings = data[0];
    const std::vector<uint8_t> stream(data + 1, data + size);
    for (const bool userMode : {false, true}) {
        phrasortest::PlayerRig rig;
        rig.set(PhrasorState::kUserModeId, userMode ? 1.0 : 0.0);
        rig.set(PhrasorState::kUserArpModeId, settings % 9);
        rig.set(PhrasorState::kOctaveRangeId, int32_t(settings / 9 % 7) - 3);
        rig.set(PhrasorState::kKeyReplaceId, settings / 63 % 6);
        rig.set(PhrasorAlgo::kQuantizeAmountId, 1.0);
        for (const int32_t id : {int32_t(PhrasorState::kArpDataId), int32_t(PhrasorState::kUserArpDataId),
                                 int32_t(PhrasorAlgo::kQuantizeDataId)})
            rig.setData(id, stream);
        std::vector<Brimvale::Kmx::Event> chord;
        for (const int16_t key : kChord) chord.push_back(phrasortest::noteOn(0, key));
        rig.run(chord, kBlockSamples);
        rig.runUntil(rig.position + kBlocks * kBlockSamples, kBlockSamples);
    }
    return 0;
}
